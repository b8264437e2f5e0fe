// The project settings dialog under Xvfb, driven from inside its modal loop: what it copies
// in, what OK, Cancel, Reset, Set as default and the close button write back to a project
// made for the test and to the option store, the signal settings it loads, and the page it
// remembers in the layout file. Then the viewport page on its own.

#include "app/preferences/compatibilitypages.h"
#include "app/preferences/projectoptionunit.h"
#include "app/preferences/projectsettingcompatibilitypage.h"
#include "app/preferences/projectsettingbasefolderpage.h"
#include "app/preferences/projectsettingotherspage.h"
#include "app/preferences/projectsettingviewportpage.h"
#include "edit/controllers/editorviewport.h"
#include "edit/signals/signal.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/uitexts.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "model/project/filesethooks.h"
#include "playback/opengl/opengltexture.h"

#include "projectsettingstestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/shownboxes.h"
#include "urlsink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace projsettingstest;

namespace {

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// What the dialog asks of the views.
class ViewsSeen : public KvEditorViewPort {
public:
    // Keeps each project pointer in call order, so one comparison with a vector checks both which
    // project was rebuilt and how often.
    void attributePanelRebuild(KvProject* project) override { rebuilt.push_back(project); }
    void mainWindowUpdateVisibility() override { ++visibility; }
    // Shares its counter with the template view refresh below, so a total of 2 does not tell which
    // of the two views was refreshed.
    void cellListsRefreshItemHeight() override { ++itemHeights; }
    void templateViewRefreshItemHeight() override { ++itemHeights; }
    std::vector<KvProject*> rebuilt;
    int visibility = 0;
    int itemHeights = 0;
};

// An in-memory image that counts the reloads an invalidated texture asks for.
class CountedImage : public KvOpenGLImage {
public:
    explicit CountedImage(QImage* image) : KvOpenGLImage(image) {}
    // Touches no pixels and reports success. Only the count matters to the test.
    bool reload(const KvFileIoOption*) override
    {
        ++reloads;
        return true;
    }
    int reloads = 0;
};

// The fixture puts its own views and message boxes in place of the program's for the length of a
// test. views is declared ahead of viewScope, which takes its address: members are destroyed in
// reverse order, so the scope ends while views still exists.
class ProjectOptionUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setUpProgram(); }
    void SetUp() override
    {
        // A skip here leaves SetUp at once and the test body does not run, but GoogleTest still
        // calls TearDown.
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // Removes layout files left on disk, so a page stored by an earlier test or run is not
        // read back from there.
        QDir(QtlWindowStateFile::getInstance()->getLayoutFolderPath()).removeRecursively();
        // A copy by value, because several tests write to the option store, either directly or
        // through the dialog. It also marks that SetUp got this far.
        savedOptions = std::make_unique<KvProjectSettings>(gOption->projectSettings);
    }
    void TearDown() override
    {
        // savedOptions is still null when SetUp skipped the test, so there is nothing to put back.
        if (savedOptions)
            gOption->projectSettings = *savedOptions;
    }

    // Opens a fresh dialog in mode, runs act inside its loop and answers what execDialog did.
    bool run(ProjectOptionUnit::ProjectOptionMode mode, std::function<void(ProjectOptionUnit&)> act)
    {
        // Each call builds a new dialog, so whatever a second run shows came from the project, the
        // option store or the remembered window state, not from leftover widgets. The dialog dies
        // on return, so act must not keep the reference.
        ProjectOptionUnit dialog(nullptr);
        return insideLoop<ProjectOptionUnit>(dialog, act, [&] { return dialog.execDialog(mode); });
    }
    // Has the signature run expects of act, so a test can pass ok itself when it has nothing to do
    // but confirm. The button is found by object name; findChild gives null if that name changes,
    // and the click would then go through a null pointer.
    static void ok(ProjectOptionUnit& d) { d.findChild<QPushButton*>("button_ok")->click(); }
    static void cancel(ProjectOptionUnit& d) { d.findChild<QPushButton*>("button_cancel")->click(); }

    ViewsSeen views;
    kvtest::HookScopeOf<&KvSetEditorViewPort> viewScope{&KvSetEditorViewPort, &views};
    // Answers Yes to every box and records it in shown. A test that needs another answer puts its
    // own Boxes on top.
    edittest::Boxes boxes{KvQueryResult_Yes};
    std::unique_ptr<KvProjectSettings> savedOptions;
};

TEST_F(ProjectOptionUnitTest, ProjectModeWithoutAProjectAnswersFalseAndShowsNothing)
{
    gController.SetCurrentProject(nullptr, true);
    bool shown = false;
    EXPECT_FALSE(run(ProjectOptionUnit::project, [&](ProjectOptionUnit&) { shown = true; }));
    // Delivers events still queued after the refused opening, so a callback left waiting would run
    // before the check that nothing was shown.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST_F(ProjectOptionUnitTest, TheTreeListsTheSixPagesInTwoGroupsAndOpensOnTheFirst)
{
    CurrentProject open;
    run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        EXPECT_EQ(d.windowTitle(), uiText("ProjectOptionTitle"));
        QTreeWidget* tree = d.tree();
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
        EXPECT_EQ(tree->topLevelItem(1)->childCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "General");
        EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0).toStdString(), "Misc");
        EXPECT_EQ(tree->topLevelItem(1)->text(0).toStdString(), "Default Settings");
        EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0).toStdString(), "New Animation");
        EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0).toStdString(), "Cell Map");
        EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ProjectSetting_Compatibility");
        // The tab widget only stacks the pages. With its bar hidden, the tree is what the user
        // navigates by.
        EXPECT_FALSE(d.tabs()->tabBar()->isVisible());
        const char* const names[] = {"ProjectSetting_Compatibility", "ProjectSetting_Others",
                                     "ProjectSetting_BaseFolder", "ProjectSetting_Viewport",
                                     "ProjectSetting_Default_Animation", "ProjectSetting_Default_Cellmap"};
        // Runs on across both groups and is not reset between them: the first group takes names[0]
        // to names[3], the second names[4] and names[5]. The order of the tree items is therefore
        // tested together with the page each one opens.
        int n = 0;
        for (int group = 0; group < 2; ++group)
            for (int i = 0; i < tree->topLevelItem(group)->childCount(); ++i) {
                tree->setCurrentItem(tree->topLevelItem(group)->child(i));
                EXPECT_EQ(d.tabs()->currentWidget()->objectName(), names[n++]);
            }
        // A group item keeps the page.
        tree->setCurrentItem(tree->topLevelItem(0));
        // The loop ended on the last item of the second group, so this page must still be showing
        // after the group item of the first is selected.
        EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ProjectSetting_Default_Cellmap");
        cancel(d);
    });
}

TEST_F(ProjectOptionUnitTest, OkWithoutAChangeStillAppliesEverythingToTheProject)
{
    CurrentProject open;
    KvProject* p = open.project;
    // Builds the restriction tables from the settings as they are now, with ROTZ enabled. The
    // edits below go straight into the settings and leave these tables behind until OK rebuilds
    // them.
    p->initRestrictions_();
    ASSERT_TRUE(p->isAttributeEnabled(KvAttributeKind::ROTZ));
    // Settings the restriction tables do not know yet.
    p->settings().player = "custom";
    p->settings().availableAttributes = {KvAttributeKind::POSX};
    // The flag is cleared after the direct edits, so a dirty project at the end can only be the
    // work of OK.
    p->setDirty_(false);
    // A path that OK would not produce, so finding the default path afterwards proves that the
    // signal settings were loaded again.
    gSignalFilePath = "elsewhere";
    EXPECT_TRUE(run(ProjectOptionUnit::project, ok));
    EXPECT_TRUE(p->isDirty());
    EXPECT_FALSE(p->isAttributeEnabled(KvAttributeKind::ROTZ));
    EXPECT_TRUE(p->isAttributeEnabled(KvAttributeKind::POSX));
    EXPECT_EQ(gSignalFilePath, KvSignal::getDefaultFilePath());
    ASSERT_NE(gSignal, nullptr);
    // Equal only if there was exactly one rebuild and it was for this project.
    EXPECT_EQ(views.rebuilt, std::vector<KvProject*>{p});
    EXPECT_EQ(views.visibility, 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(p->hasLateSettings());
}

// A changed folder must not take effect while the project is open. OK leaves the current settings
// with "img", puts "pictures" into the late settings and shows a warning.
TEST_F(ProjectOptionUnitTest, ANewBaseFolderWaitsInThePendingSettingsAndShowsAtTheNextOpening)
{
    CurrentProject open;
    KvProject* p = open.project;
    p->settings().imageBaseDirectory = "img";
    EXPECT_TRUE(run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        d.baseFolderPage()->field(2)->setText("pictures");
        ok(d);
    }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, KvGetMessage_(KvMessageId::WarningBaseDirChanged));
    // Checked with ASSERT because the lines below read the late settings.
    ASSERT_TRUE(p->hasLateSettings());
    EXPECT_EQ(p->lateSettings().imageBaseDirectory, "pictures");
    EXPECT_EQ(p->settings().imageBaseDirectory, "img");

    // Pending settings present, no folder changed: replaced without a word.
    boxes.shown.clear();
    EXPECT_TRUE(run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        // The page is filled from the pending record when there is one. If it were filled from the
        // current settings it would show "img", and this OK would lose the folder chosen before.
        EXPECT_EQ(d.baseFolderPage()->field(2)->text(), "pictures");
        // Changes a value that is not a folder, to tell the two kinds apart. The width 512 reaches
        // both the pending and the current settings at once, while "pictures" stays in the pending
        // ones alone.
        d.viewportPage()->findChild<KvIntegerEdit*>("spinBoxSimulatePixelArtWidth")->setValue(512);
        ok(d);
    }));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(p->lateSettings().simulatePixelArtWidth, 512);
    EXPECT_EQ(p->lateSettings().imageBaseDirectory, "pictures");
    EXPECT_EQ(p->settings().simulatePixelArtWidth, 512);
    EXPECT_EQ(p->settings().imageBaseDirectory, "img");
}

TEST_F(ProjectOptionUnitTest, TransparentIndexesAskForAReopeningAndOnlyPremultipliedAlphaReloadsTextures)
{
    CurrentProject open;
    QImage pixels(4, 4, QImage::Format_RGBA8888);
    pixels.fill(Qt::red);
    CountedImage image(&pixels);
    KvOpenGLTextureManager* textures = KvOpenGLTextureManager::instance();

    // The manager is shared by the whole process, and a count of exactly 1 is expected further
    // down, so no other texture may be registered when this test starts.
    textures->newTexture(&image);
    EXPECT_TRUE(run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        d.othersPage()->findChild<QCheckBox*>("TransColorIndexCheckBox")->setChecked(true);
        ok(d);
    }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Information);
    EXPECT_EQ(boxes.shown[0].text, KvGetMessageDirect_("InfoReopeningProjectRequiredToApplyChange"));
    // The ticked box is stored as a list holding index 0, not as a flag.
    EXPECT_EQ(open.project->settings().transparentColorIndexes, std::vector<int>{0});
    // The texture is still registered and was not reloaded: this change takes effect only when the
    // project is opened again, which is what the message asks for.
    EXPECT_EQ(image.reloads, 0);
    EXPECT_EQ(textures->registeredCount(), 1u);

    EXPECT_TRUE(run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        d.compatibilityPage()->pmaPage()->CB_convertImageToPMA->setChecked(true);
        ok(d);
    }));
    // Switching premultiplied alpha changes the pixels a texture needs, so OK invalidates it: the
    // image is asked for one reload and the manager no longer lists the texture.
    EXPECT_EQ(image.reloads, 1);
    EXPECT_EQ(textures->registeredCount(), 0u);
    EXPECT_TRUE(open.project->settings().convertImageToPMA);
}

TEST_F(ProjectOptionUnitTest, TheSignalSettingsComeFromTheNamedFileInsideThePluginsFolderOnly)
{
    CurrentProject open;
    const std::string folder = KvGetUserBaseDirectory(false) + "/plugins/signal_settings/";
    // Does not fail when the folder is already there, so the test can be repeated in the same user
    // directory.
    std::filesystem::create_directories(folder);
    struct Case {
        std::string name;
        std::string path;
        bool warned;
    };
    // An empty name means the default file and is no error. "abc" becomes folder +
    // "abc.kv-signalsettings". "../abc" and "sub/abc" contain a separator and could lead out of
    // the folder or below it, so they fall back to the default file and leave a log line.
    const Case cases[] = {
        {"", KvSignal::getDefaultFilePath(), false},
        {"abc", folder + "abc.kv-signalsettings", false},
        {"../abc", KvSignal::getDefaultFilePath(), true},
        {"sub/abc", KvSignal::getDefaultFilePath(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open.project->settings().signal = c.name;
        // Created anew for each case, so a warning from "../abc" cannot count for "sub/abc".
        kvtest::LogLines log;
        // The page stores only names it lists; the name comes back after its save, as a
        // project file could give it.
        EXPECT_TRUE(run(ProjectOptionUnit::project, [&c](ProjectOptionUnit& d) {
            // Qt calls slots in the order they were connected, so this one depends on the page
            // having connected its save first. Connected earlier, it would have its name
            // overwritten by the page.
            QObject::connect(&d, &ProjectOptionUnit::signal_save, &d,
                             [&d, &c] { d.workingSettings().signal = c.name; });
            ok(d);
        }));
        // The test writes no abc file, so this checks how the name is turned into a path, not what
        // is loaded from it.
        EXPECT_EQ(gSignalFilePath, c.path);
        bool warned = false;
        for (const std::string& line : log.lines)
            warned = warned || line.find("is not a plain file name") != std::string::npos;
        EXPECT_EQ(warned, c.warned);
    }
}

TEST_F(ProjectOptionUnitTest, ThePlayerChosenOnTheCompatibilityPageLimitsTheOthersPageAtOnce)
{
    CurrentProject open;
    // The list has no effect while the player is "any", which is why ROTZ is still enabled when
    // the dialog opens. It starts to count once the custom player is chosen.
    open.project->settings().availableAttributes = {KvAttributeKind::POSX};
    run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        ProjectSettingOthersPage* others = d.othersPage();
        EXPECT_TRUE(ProjectSettingOthersPage::getItemEnabled(others->attributeItem(KvAttributeKind::ROTZ)));
        QComboBox* players = d.compatibilityPage()->attributePage()->PlayerPopupBox;
        // Picks the custom player by its place as the last entry. The check of
        // workingSettings().player below fails if the order of the list changes.
        players->setCurrentIndex(players->count() - 1);
        // Nothing has been saved yet: the others page follows the choice while the dialog is still
        // open.
        EXPECT_FALSE(ProjectSettingOthersPage::getItemEnabled(others->attributeItem(KvAttributeKind::ROTZ)));
        EXPECT_TRUE(ProjectSettingOthersPage::getItemEnabled(others->attributeItem(KvAttributeKind::POSX)));
        EXPECT_EQ(d.workingSettings().player, "custom");
        cancel(d);
    });
    // The choice went into the dialog's working copy, which Cancel drops, so the project keeps
    // "any".
    EXPECT_EQ(open.project->settings().player, "any");
}

TEST_F(ProjectOptionUnitTest, CancelPutsBackTheProjectsSignalSettingsThatThePageReplaced)
{
    CurrentProject open;
    const std::string other = KvGetUserBaseDirectory(false) + "/plugins/signal_settings/other.kv-signalsettings";
    // Starts from the default file, so that Cancel has a known state to return to.
    KvReloadSignalSettings("");
    ASSERT_NE(gSignal, nullptr);
    EXPECT_FALSE(run(ProjectOptionUnit::project, [&](ProjectOptionUnit& d) {
        // As the page's create and export leave it.
        KvSignal::destroy();
        // gSignal is one global object, not part of the working copy, so dropping that copy would
        // not undo this. Cancel has to load the project's own signal settings again.
        KvSignal::createFromFile(other, KvFileObject::s_defaultFileIoOption);
        cancel(d);
    }));
    ASSERT_NE(gSignal, nullptr);
    // Both the loaded object and the global path must be back. Checking only one would miss a path
    // that was reset without a reload.
    EXPECT_EQ(gSignal->filePath, KvSignal::getDefaultFilePath());
    EXPECT_EQ(gSignalFilePath, KvSignal::getDefaultFilePath());
}

TEST_F(ProjectOptionUnitTest, SetAsDefaultCopiesWithoutCellTagsAndSurvivesCancel)
{
    CurrentProject open;
    KvProject* p = open.project;
    // Two tags give the copy something to leave out. They must be missing from the option store
    // yet still be in the project, which the comparison with before covers.
    p->settings().cellTags.resize(2);
    p->settings().useDecimalDigit = 3;
    p->animeSettings().fps = 12;
    p->setDirty_(false);
    // Taken after the edits above, so it describes the project exactly as the dialog finds it.
    const KvProjectSettings before = p->settings();
    EXPECT_FALSE(run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        // Writes to the option store as soon as it is clicked and leaves the dialog open. Cancel
        // afterwards discards the working copy but does not take the new defaults back.
        d.findChild<QPushButton*>("button_ProjDef")->click();
        EXPECT_TRUE(d.isVisible());
        cancel(d);
    }));
    EXPECT_EQ(gOption->projectSettings.useDecimalDigit, 3);
    EXPECT_TRUE(gOption->projectSettings.cellTags.empty());
    EXPECT_EQ(gOption->animeSettings.fps, 12);
    EXPECT_TRUE(p->settings() == before);
    EXPECT_FALSE(p->isDirty());
    EXPECT_TRUE(views.rebuilt.empty());
}

TEST_F(ProjectOptionUnitTest, CancelAfterResetLeavesEveryRecordAsItWas)
{
    CurrentProject open;
    KvProject* p = open.project;
    p->settings().useDecimalDigit = 0;
    p->settings().exportBaseDirectory = "out";
    p->animeSettings().frameCount = 60;
    // The three snapshots are copies by value, taken before the dialog opens. References would
    // follow any change and the comparisons below would hold regardless.
    const KvProjectSettings before = p->settings();
    const KvAnimationSettings animation = p->animeSettings();
    const KvProjectSettings defaults = gOption->projectSettings;
    EXPECT_FALSE(run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        d.findChild<QPushButton*>("button_reset")->click();
        // Shows that the reset did reach the pages: the field went from "out" to "Export". Without
        // this, the unchanged records below would prove nothing.
        EXPECT_EQ(d.baseFolderPage()->field(4)->text(), "Export");
        cancel(d);
    }));
    // The one box is the question before the reset, answered Yes by the fixture.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Question);
    EXPECT_TRUE(p->settings() == before);
    EXPECT_TRUE(p->animeSettings() == animation);
    EXPECT_TRUE(gOption->projectSettings == defaults);
    EXPECT_FALSE(p->hasLateSettings());
}

TEST_F(ProjectOptionUnitTest, ResetAnsweredNoKeepsWhatThePagesShow)
{
    CurrentProject open;
    open.project->settings().exportBaseDirectory = "out";
    // Takes over from the fixture's Boxes until the end of the test, so the question is answered
    // No and recorded here, not in boxes.
    edittest::Boxes no(KvQueryResult_No);
    run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        d.findChild<QPushButton*>("button_reset")->click();
        EXPECT_EQ(d.baseFolderPage()->field(4)->text(), "out");
        cancel(d);
    });
    EXPECT_EQ(no.shown.size(), 1u);
}

TEST_F(ProjectOptionUnitTest, TheCloseButtonSetsOnlyTheDefaultInterpolationType)
{
    CurrentProject open;
    KvProject* p = open.project;
    p->settings().interpolationType = KvInterpolationType::linear;
    p->setDirty_(false);
    EXPECT_FALSE(run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        // Two working values are changed, but closing hands over only the first. The project gets
        // bezier while its decimal digits stay at 2, and it is not marked dirty.
        d.workingSettings().interpolationType = KvInterpolationType::bezier;
        d.workingSettings().useDecimalDigit = 0;
        // Closes the window itself instead of clicking Cancel, because the two ways out treat the
        // interpolation type differently.
        d.close();
    }));
    EXPECT_EQ(p->settings().interpolationType, KvInterpolationType::bezier);
    EXPECT_EQ(p->settings().useDecimalDigit, 2);
    EXPECT_FALSE(p->isDirty());
    EXPECT_TRUE(views.rebuilt.empty());
}

TEST_F(ProjectOptionUnitTest, DefaultModeEditsTheOptionsDefaultsAndLeavesTheProjectAlone)
{
    CurrentProject open;
    // Differs from the project's 2, so the value 1 on the page proves that this mode reads the
    // option store. TearDown restores it.
    gOption->projectSettings.useDecimalDigit = 1;
    EXPECT_TRUE(run(ProjectOptionUnit::projectDefault, [](ProjectOptionUnit& d) {
        EXPECT_EQ(d.windowTitle(), uiText("EnvironmentDefProjTitle"));
        EXPECT_EQ(d.othersPage()->findChild<KvIntegerEdit*>("Edit_UseDecimalDigit")->value(), 1);
        d.othersPage()->findChild<KvIntegerEdit*>("Edit_UseDecimalDigit")->setValue(3);
        ok(d);
    }));
    EXPECT_EQ(gOption->projectSettings.useDecimalDigit, 3);
    EXPECT_EQ(open.project->settings().useDecimalDigit, 2);
    // The shared counter stands at 2 after a single OK in this mode, while the attribute panel is
    // not rebuilt because no project changed.
    EXPECT_EQ(views.itemHeights, 2);
    EXPECT_TRUE(views.rebuilt.empty());
}

TEST_F(ProjectOptionUnitTest, ThePageShownLastComesBackAndACallersRequestWinsOverIt)
{
    CurrentProject open;
    run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        // The fourth item of the first group is the viewport page. Cancel does not prevent it from
        // being remembered.
        d.tree()->setCurrentItem(d.tree()->topLevelItem(0)->child(3));
        cancel(d);
    });
    // The state outlives its dialog in the registry; a later save of every window keeps the page.
    QtlWindowStateFile::getInstance()->saveToJson(QStringLiteral("default.json"), -1);
    QFile layout(QtlWindowStateFile::getInstance()->getLayoutFolderPath() + "/default.json");
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    // Searches the raw text, so it also depends on the writer putting one space after the colon.
    EXPECT_TRUE(layout.readAll().contains("\"lastpage\": \"ProjectSetting_Viewport\""));
    layout.close();

    run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ProjectSetting_Viewport");
        // The tree selection has to return along with the page, or the two would disagree when the
        // dialog opens.
        EXPECT_EQ(d.tree()->currentItem(), d.tree()->topLevelItem(0)->child(3));
        cancel(d);
    });

    // Built by hand instead of through run, because the page has to be requested before execDialog
    // starts.
    ProjectOptionUnit dialog(nullptr);
    // Answers false before the dialog has been opened, yet the request is kept: the first check
    // inside the loop finds this page and not the remembered viewport page.
    EXPECT_FALSE(dialog.changePage("ProjectSetting_Default_Cellmap"));
    insideLoop<ProjectOptionUnit>(
        dialog,
        [](ProjectOptionUnit& d) {
            EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ProjectSetting_Default_Cellmap");
            EXPECT_TRUE(d.changePage("ProjectSetting_Others"));
            EXPECT_EQ(d.tabs()->currentWidget()->objectName(), "ProjectSetting_Others");
            // An unknown name is refused and changes nothing, so lastPage still gives the page set
            // just before.
            EXPECT_FALSE(d.changePage("NoSuchPage"));
            EXPECT_EQ(d.lastPage(), "ProjectSetting_Others");
            cancel(d);
        },
        [&] { return dialog.execDialog(ProjectOptionUnit::project); });
}

TEST_F(ProjectOptionUnitTest, HelpOpensTheProjectSettingsPageOfTheManual)
{
    CurrentProject open;
    // In place before the dialog opens, so the address requested by the help button ends up in
    // sink.urls, where the test can read it.
    UrlSink sink;
    run(ProjectOptionUnit::project, [](ProjectOptionUnit& d) {
        d.findChild<QPushButton*>("button_help")->click();
        EXPECT_TRUE(d.isVisible());
        cancel(d);
    });
    ASSERT_EQ(sink.urls.size(), 1u);
    EXPECT_EQ(sink.urls[0].toString().toStdString(), KvGetURLString("urlProjectSetting"));
}

// The viewport page alone, on a record of its own.
class ViewportPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setUpProgram(); }
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // The page gets the address of record, which is declared before it and so outlives it.
        // There is no parent widget, so page alone owns it. Tests fill record first and then call
        // initialize to bring the values into the widgets.
        page = std::make_unique<ProjectSettingViewportPage>(nullptr, &record);
        check = page->findChild<QCheckBox*>("checkBoxSimulatePixelArt");
        width = page->findChild<KvIntegerEdit*>("spinBoxSimulatePixelArtWidth");
        height = page->findChild<KvIntegerEdit*>("spinBoxSimulatePixelArtHeight");
        label = page->findChild<QLabel*>("labelSimulatePixelArtSize");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them. The widgets belong to page.
        ASSERT_TRUE(check && width && height && label);
    }
    KvProjectSettings record;
    std::unique_ptr<ProjectSettingViewportPage> page;
    QCheckBox* check = nullptr;
    KvIntegerEdit* width = nullptr;
    KvIntegerEdit* height = nullptr;
    QLabel* label = nullptr;
};

// The check box governs whether the size can be edited, not whether it is kept: 512 and 256 are
// shown greyed out and come through a save unchanged.
TEST_F(ViewportPageTest, AnUncheckedSizeShowsDisabledAndIsSavedAsItIs)
{
    record.simulatePixelArtWidth = 512;
    record.simulatePixelArtHeight = 256;
    page->initialize();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(width->value(), 512);
    EXPECT_EQ(height->value(), 256);
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(height->isEnabled());
    EXPECT_FALSE(label->isEnabled());
    check->setChecked(true);
    EXPECT_TRUE(width->isEnabled() && height->isEnabled() && label->isEnabled());
    check->setChecked(false);
    page->slot_save();
    EXPECT_FALSE(record.simulatePixelArt);
    EXPECT_EQ(record.simulatePixelArtWidth, 512);
    EXPECT_EQ(record.simulatePixelArtHeight, 256);
}

TEST_F(ViewportPageTest, ResetShowsTheDefaultsAndTheRecordChangesOnlyAtSave)
{
    record.simulatePixelArt = true;
    record.simulatePixelArtWidth = 100;
    record.simulatePixelArtHeight = 200;
    page->initialize();
    EXPECT_TRUE(width->isEnabled());
    // Works on the widgets alone. They show 2048 by 2048 and unchecked, while record keeps its own
    // values until slot_save copies the widgets into it.
    page->slot_reset();
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(width->isEnabled());
    EXPECT_EQ(width->value(), 2048);
    EXPECT_EQ(height->value(), 2048);
    EXPECT_TRUE(record.simulatePixelArt);
    EXPECT_EQ(record.simulatePixelArtWidth, 100);
    page->slot_save();
    EXPECT_FALSE(record.simulatePixelArt);
    EXPECT_EQ(record.simulatePixelArtWidth, 2048);
    EXPECT_EQ(record.simulatePixelArtHeight, 2048);
}

// The size fields accept 16 to 4096. A stored 8000 is shown as 4096 and a stored 3 as 16, and
// since saving reads the fields, record is changed even though nobody edited anything.
TEST_F(ViewportPageTest, StoredSizesOutsideTheRangeAreShownAndSavedAtItsEnds)
{
    record.simulatePixelArtWidth = 8000;
    record.simulatePixelArtHeight = 3;
    page->initialize();
    EXPECT_EQ(width->value(), 4096);
    EXPECT_EQ(height->value(), 16);
    page->slot_save();
    EXPECT_EQ(record.simulatePixelArtWidth, 4096);
    EXPECT_EQ(record.simulatePixelArtHeight, 16);
}

} // namespace
