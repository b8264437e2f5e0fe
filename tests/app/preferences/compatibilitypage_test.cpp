// The project compatibility page under Xvfb on a record of its own: the player choice with
// its warnings and what it does to features, kinds and premultiplied alpha, the image and
// instance limits it saves, and the signal settings files it creates, deletes, exports and
// edits. The application's message box answers from a script; the players come from a
// capability file of a Ver.4, a Ver.5 and a current player in the user's plugins folder.

#include "app/preferences/compatibilitypages.h"
#include "app/preferences/projectsettingcompatibilitypage.h"
#include "app/signals/signalsettingseditor.h"
#include "edit/controllers/filechooser.h"
#include "edit/signals/signal.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/uitexts.h"
#include "gui/tools/inputboxunit.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/messagedialog.h"
#include "gui/widgets/pushbutton.h"
#include "imaging/encoder/lineoutput.h"
#include "model/image/bitmap.h"
#include "model/message/message.h"
#include "model/project/filesethooks.h"
#include "model/project/imagelimits.h"

#include "backupdialogtest.h"
#include "projectsettingstestsupport.h"
#include "support/hookscope.h"
#include "support/messageboxanswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace projsettingstest;

namespace {

using K = KvAttributeKind;

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }
std::string message(KvMessageId id) { return KvGetMessage_(id); }

// Ends in a slash because signalFile() appends the name directly. SetUp deletes this folder with
// everything in it, so a test begins with no signal settings file but those it writes itself.
std::string signalFolder() { return KvGetUserBaseDirectory(false) + "/plugins/signal_settings/"; }
// The name goes in without its extension: "abc" gives .../signal_settings/abc.kv-signalsettings.
// That bare name is also what the page lists and what the record stores in signal.
std::string signalFile(const std::string& name) { return signalFolder() + name + ".kv-signalsettings"; }

// A signal settings file holding one command of that id.
void writeSignalFile(const std::string& path, const std::string& command)
{
    KvSignal file;
    // The same text fills the first two members and the third stays empty, so commandsIn() can
    // find the command again by its id.
    file.commands.push_back({command, command, ""});
    // SetUp has removed the folder, so it has to be made again before the save.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // An ASSERT that fails in a helper leaves the helper alone. The calling test runs on and then
    // fails at its own expectations.
    ASSERT_TRUE(file.saveToFile(path, KvFileObject::s_defaultFileIoOption, false));
}

// Loads the file into a KvSignal of its own, so gSignal is not touched by the check. A file that
// cannot be loaded gives an empty list, the same as one without commands, so callers compare with
// ids they expect to be there.
std::vector<std::string> commandsIn(const std::string& path)
{
    KvSignal file;
    std::vector<std::string> ids;
    if (file.loadFromFile(path, KvFileObject::s_defaultFileIoOption))
        for (const auto& command : file.commands)
            ids.push_back(command.id);
    return ids;
}

// Every box the application's message box shows, answered on screen: from the script, then
// with Yes where the box has it and OK otherwise.
struct AskedBoxes : kvtest::MessageBoxAnswers {
    // Takes the application's message dialog if there is one and creates one otherwise. The
    // members are initialised in the order of their declaration, not of this list, so owned has to
    // be declared first: gMessageDialog is read for appBox after the dialog was made.
    AskedBoxes()
        : owned(gMessageDialog ? nullptr : new KvMessageDialog(nullptr)),
          appBox(&KvSetMessageBoxHook, static_cast<KvMessageBoxHook*>(gMessageDialog))
    {
        KvInitMessage();
    }
    // Null when the dialog existed before, which is then left to its owner. Declared before
    // appBox, so it is also destroyed after it and the dialog outlives the scope that was given
    // its pointer.
    std::unique_ptr<KvMessageDialog> owned;
    kvtest::HookScopeOf<&KvSetMessageBoxHook> appBox;
};

// The records of the capability fixture: a Ver.4, a Ver.5 (official) and a current player.
std::string fixtureRecords()
{
    // Returns the bare records, without the list around them, in the form the Players fixture
    // takes.
    std::ifstream in(KV_FIXTURES_DIR "/app/preferences/players.kv-playersettings");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // Six is the length of "<list>", so begin is the first character after the tag. In
    // "a<list>bc</list>" the tag is at 1, begin is 7, the closing tag is at 9 and the length 9 - 7
    // = 2 leaves "bc". The file must hold both tags.
    const size_t begin = text.find("<list>") + 6;
    return text.substr(begin, text.rfind("</list>") - begin);
}

// Answers the editor's input boxes as they come up: each entry is typed and confirmed, an
// empty optional cancels; past the script every box is cancelled.
class InputScript {
public:
    // An input box runs an event loop of its own inside the button click that opens it, so the
    // test cannot act until the click returns. The timer still fires in that inner loop and
    // answers from there. The script must therefore exist before the click.
    explicit InputScript(std::deque<std::optional<std::string>> script) : m_script(std::move(script))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A tick with no input box on top returns before it takes an entry, so the script
            // advances by boxes and not by time. A message box is no InputBoxUnit and is left to
            // AskedBoxes.
            auto* box = qobject_cast<InputBoxUnit*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Overwritten with every box, so the last one counts; it stays -1 when none came up.
            maxLength = box->lineEdit()->maxLength();
            ++asked;
            // Stays empty both for an entry that cancels and once the script has run out. With
            // {"abc", nullopt} the first box gets abc, the second is cancelled, and so would be a
            // third, which keeps a page that asks too often from blocking the test.
            std::optional<std::string> next;
            if (!m_script.empty()) {
                next = m_script.front();
                m_script.pop_front();
            }
            if (!next) {
                box->reject();
                return;
            }
            // The text replaces what the box proposes, and OK is clicked as a user would, so the
            // check of the name behind the button runs too.
            box->lineEdit()->setText(QString::fromStdString(*next));
            box->okButton()->click();
        });
        m_timer.start();
    }
    int asked = 0;
    int maxLength = -1;

private:
    std::deque<std::optional<std::string>> m_script;
    // The handler captures this, so the object must stay where it was built. Declared after
    // m_script, the timer is destroyed first and no tick can find the script gone.
    QTimer m_timer;
};

// Holds the record, the message boxes and the page for one test. A test fills the record, calls
// open(), works on the page's widgets and then looks at the record, at boxes->shown and at the
// files. The page is reached through the helpers below because open() replaces it.
class CompatibilityPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setUpProgram(); }
    void SetUp() override
    {
        // A skip here leaves SetUp before boxes is made. TearDown still runs, and resetting the
        // two empty pointers does nothing.
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // Reads the player list anew from what is on disk now. A test that wants the three players
        // creates its Players fixture afterwards and before open().
        KvPlayerCapabilities::loadFromFile();
        // Leftover files would show up as entries of the signal list, whose counts the tests
        // check: 1 for the default entry alone, 2 with one file. A folder that does not exist is
        // no error.
        std::filesystem::remove_all(signalFolder());
        boxes = std::make_unique<AskedBoxes>();
    }
    void TearDown() override
    {
        // The page goes first, while the message boxes still have their answers, so a box shown on
        // its way out could not wait for a user.
        page.reset();
        boxes.reset();
    }
    // A page on the record, initialised as the dialog does.
    ProjectSettingCompatibilityPage& open()
    {
        // The new page is built before the assignment destroys the old one, so both exist for a
        // moment on the same record. Widgets fetched from the old page must not be used
        // afterwards.
        page = std::make_unique<ProjectSettingCompatibilityPage>(nullptr, &record);
        // Loading can already show warnings, and they land in boxes->shown. Tests that count the
        // boxes of a later step clear the list after open().
        page->initialize();
        return *page;
    }
    QComboBox* players() const { return page->attributePage()->PlayerPopupBox; }
    // The underscore is needed because signals is a macro in Qt's headers.
    QComboBox* signals_() const { return page->signalPage()->SignalPopupBox; }
    void choosePlayer(const QString& caption)
    {
        // Matches the end of the entry, so text that comes before the player's name does not
        // matter. Without a match the index is -1 and the assertion stops this helper.
        const int index = players()->findText(caption, Qt::MatchEndsWith);
        ASSERT_GE(index, 0) << caption.toStdString();
        // The page reacts within this call, message boxes included, so the record and the widgets
        // can be checked as soon as it returns. Selecting the entry that is already current emits
        // no change and would test nothing.
        players()->setCurrentIndex(index);
    }
    // Looks the box up by the name the record uses in availableFeatures. Null for a name without a
    // box, such as "mesh", which follows "bone".
    QCheckBox* feature(const std::string& name) const
    {
        for (const auto& [box, feature] : page->function()->checkboxes)
            if (feature == name)
                return box;
        return nullptr;
    }
    int checkedKinds() const
    {
        int n = 0;
        // TCHG is taken as the last kind, here and in the other loops over kinds; one added behind
        // it would not be counted. The page must be initialised, since attributeItem() gives null
        // before that.
        for (int k = 0; k <= int(K::TCHG); ++k)
            n += page->attributeItem(K(k))->checkState() == Qt::Checked;
        return n;
    }

    // The page gets the address of this record, so it is declared before the page and outlives it.
    // Tests assign new contents to it while an old page is still there and call open() next.
    KvProjectSettings record;
    std::unique_ptr<AskedBoxes> boxes;
    std::unique_ptr<ProjectSettingCompatibilityPage> page;
};

TEST_F(CompatibilityPageTest, TheFunctionBoxHoldsTenFeaturesShowsNineAndMasksGovernTheirThreeKinds)
{
    QWidget holder;
    // The holder owns the box as its parent and deletes it at the end of the test.
    auto* function = new CompatibilityPageFunction(&holder);
    holder.show();
    std::set<std::string> names;
    int visible = 0;
    for (const auto& [box, name] : function->checkboxes) {
        names.insert(name);
        // Counts boxes that would show whenever the holder does, so the result depends on the
        // box's own hidden state and not on the screen.
        visible += box->isVisibleTo(&holder);
        EXPECT_EQ(box->text().toStdString(),
                  KvGUIStringArgs(("proj.settings.compatibility.expander.function." + name).c_str()));
        // Only the write mask has a hint.
        EXPECT_EQ(box->toolTip().isEmpty(), name != "writeMask") << name;
    }
    // The set alone would hide a name used twice. Ten boxes and ten different names together show
    // that each feature has one box.
    EXPECT_EQ(function->checkboxes.size(), 10u);
    EXPECT_EQ(names, (std::set<std::string>{"effect", "mask", "clippingMask", "softMask", "writeMask",
                                            "bone", "text", "sound", "shape", "nines"}));
    EXPECT_EQ(visible, 9);
    EXPECT_FALSE(function->CB_EnableSoftMaskFeature->isVisibleTo(&holder));
    EXPECT_EQ(function->CB_EnableWriteMaskFeature->toolTip().toStdString(),
              KvGUIStringArgs("proj.settings.compatibility.expander.function.writeMask.hint"));

    // The soft mask box is hidden but is governed like the other two, so it is checked with them.
    QCheckBox* const kinds[] = {function->CB_EnableClippingMaskFeature,
                                function->CB_EnableSoftMaskFeature, function->CB_EnableWriteMaskFeature};
    for (QCheckBox* kind : kinds)
        EXPECT_FALSE(kind->isEnabled());
    function->CB_EnableMaskFeature->setChecked(true);
    for (QCheckBox* kind : kinds)
        EXPECT_TRUE(kind->isEnabled());
    // Checked before masks are turned off, to show below that the kinds are disabled but not
    // cleared: the earlier choice is still there when masks come back.
    function->CB_EnableClippingMaskFeature->setChecked(true);
    function->CB_EnableMaskFeature->setChecked(false);
    for (QCheckBox* kind : kinds)
        EXPECT_FALSE(kind->isEnabled());
    EXPECT_TRUE(function->CB_EnableClippingMaskFeature->isChecked());
}

TEST_F(CompatibilityPageTest, WithoutCapabilityFilesAnyShowsTheBasicKindsDisabledAndMarksTheDeprecated)
{
    ASSERT_TRUE(KvPlayerCapabilities::list().empty());
    open();
    // With no player known, just "any" and "custom" remain.
    ASSERT_EQ(players()->count(), 2);
    EXPECT_EQ(players()->itemText(0), uiText("PlatformAny"));
    EXPECT_EQ(players()->itemText(1), uiText("PlatformCustom"));
    EXPECT_EQ(page->attributePage()->AttributeListBox->count(), 43);
    // The list has 43 kinds and 5 of them are deprecated, which leaves 43 - 5 = 38 checked.
    EXPECT_EQ(checkedKinds(), 38);
    const std::set<K> deprecated = {K::FLPH, K::FLPV, K::VCOL, K::ANCX, K::ANCY};
    for (int k = 0; k <= int(K::TCHG); ++k) {
        QListWidgetItem* item = page->attributeItem(K(k));
        SCOPED_TRACE(KvToString(K(k)));
        // Under "any" the kinds are only shown; they can be edited once "custom" is chosen.
        EXPECT_FALSE(item->flags() & Qt::ItemIsEnabled);
        EXPECT_EQ(!item->icon().isNull(), deprecated.count(K(k)) != 0);
        EXPECT_EQ(item->checkState() == Qt::Checked, deprecated.count(K(k)) == 0);
    }
    // "any" stands for no player record, so there is no file to open.
    EXPECT_FALSE(page->attributePage()->customFileOpenButton->isEnabled());
    EXPECT_TRUE(page->pmaPage()->CB_convertImageToPMA->isEnabled());
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(CompatibilityPageTest, TheVer4PlayerWarnsAndTurnsStrictOnButNotWhenTheProjectAlreadyNamesIt)
{
    // Has to exist before open(), since the page fills its player choice while it initialises.
    Players fixture(fixtureRecords());
    open();
    // "any", the official player, the others in file order, "custom".
    ASSERT_EQ(players()->count(), 5);
    EXPECT_TRUE(players()->itemText(1).endsWith("Five Player"));
    EXPECT_TRUE(players()->itemText(2).endsWith("Old Player"));
    EXPECT_TRUE(boxes->shown.empty());

    choosePlayer("Old Player");
    // Its one feature leaves the others to turn off, which it says as well.
    ASSERT_EQ(boxes->texts(), (std::vector<std::string>{message(KvMessageId::WarningNoVer5Player),
                                                         message(KvMessageId::WarningTurnedOffNotAvailableFeature)}));
    EXPECT_TRUE(page->strictVer4Box()->isChecked());
    // The choice of a player reaches the record at once; slot_save() is not called here.
    EXPECT_TRUE(record.strictVer4);
    EXPECT_EQ(record.player, "oldplayer");
    EXPECT_TRUE(page->rootPartBox()->isEnabled());
    // Its file fixes premultiplied alpha.
    EXPECT_FALSE(page->pmaPage()->CB_convertImageToPMA->isEnabled());
    EXPECT_TRUE(page->pmaPage()->CB_convertImageToPMA->isChecked());
    EXPECT_TRUE(page->pmaPage()->CB_unpremultiplyAlpha->isChecked());
    EXPECT_TRUE(page->attributePage()->customFileOpenButton->isEnabled());

    boxes->shown.clear();
    KvProjectSettings named;
    named.player = "oldplayer";
    // Replaces the whole record, strictVer4 included, so nothing of the first half is left when
    // the page opens again.
    record = named;
    open();
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(players()->currentText().endsWith("Old Player"));
}

TEST_F(CompatibilityPageTest, TheVer5PlayerTellsOfTurnedOffFeaturesOnceAlsoWhenNoneWasAndAtOpening)
{
    Players fixture(fixtureRecords());
    // Catches the addresses the page opens, so that no browser starts.
    UrlSink sink;
    const std::string notice = message(KvMessageId::WarningTurnedOffNotAvailableFeature);
    struct Case {
        const char* name;
        std::set<std::string> features;
        bool turnedOff;
    };
    // The first case starts from the default features, so "text" and others must go. The second
    // already has exactly the four the player knows, so no feature changes, and the notice is
    // expected all the same.
    const Case cases[] = {
        {"several boxes turned off", KvProjectSettings().availableFeatures, true},
        {"nothing to turn off", {"effect", "mask", "bone", "mesh"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = KvProjectSettings();
        record.availableFeatures = c.features;
        open();
        boxes->shown.clear();
        // Help opens the page on compatibility and ends the notice; the text is expected once, not
        // again after the help. Two cases with one Help each give the two addresses counted after
        // the loop.
        boxes->answers = {KvQueryResult_Help};
        choosePlayer("Five Player");
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{notice});
        EXPECT_EQ(record.player, "fiveplayer");
        EXPECT_EQ(record.availableFeatures, (std::set<std::string>{"effect", "mask", "bone", "mesh"}));
        EXPECT_FALSE(feature("text")->isChecked());
        EXPECT_TRUE(feature("bone")->isChecked());
        // Its seven kinds, and nothing but them.
        EXPECT_EQ(checkedKinds(), 7);
        // This player's file does not fix premultiplied alpha, unlike the Ver.4 one, so the box
        // stays free.
        EXPECT_TRUE(page->pmaPage()->CB_convertImageToPMA->isEnabled());
    }
    ASSERT_EQ(sink.urls.size(), 2u);
    EXPECT_EQ(sink.urls[0].toString().toStdString(), KvGetURLString("urlProjectSetting_CompatibilityWarning"));

    // Opened on it: the notice, and the boxes as loaded.
    boxes->shown.clear();
    record = KvProjectSettings();
    // Set in the record instead of chosen in the list. The notice appears here too, but the
    // features are left as loaded, so "text" stays checked although the player lacks it.
    record.player = "fiveplayer";
    open();
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{notice});
    EXPECT_TRUE(feature("text")->isChecked());
}

TEST_F(CompatibilityPageTest, APlayersNotificationIsShownOnTwoLinesUnderTheWarningCaption)
{
    Players fixture(fixtureRecords());
    open();
    choosePlayer("Note Player");
    // One box: the notification comes alone, without a notice about features turned off.
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "Read this\nfirst");
    EXPECT_EQ(boxes->shown[0].caption, KvGUIStringArgs("Warning"));
    EXPECT_EQ(boxes->shown[0].icon, kvtest::MessageBoxAnswers::iconOf(":/consoleicons/warning32"));
    EXPECT_EQ(record.player, "noteplayer");
}

TEST_F(CompatibilityPageTest, CustomEnablesEveryKindClearsStrictSilentlyAndBoneBringsMesh)
{
    record.strictVer4 = true;
    // Two kinds only, so that "custom" can be seen to keep the record's choice while it makes the
    // whole list editable.
    record.availableAttributes = {K::POSX, K::ROTZ};
    open();
    EXPECT_TRUE(page->strictVer4Box()->isChecked());
    choosePlayer(uiText("PlatformCustom"));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_FALSE(page->strictVer4Box()->isChecked());
    EXPECT_FALSE(record.strictVer4);
    EXPECT_EQ(record.player, "custom");
    EXPECT_FALSE(page->rootPartBox()->isEnabled());
    EXPECT_FALSE(page->matrixBox()->isChecked());
    for (int k = 0; k <= int(K::TCHG); ++k)
        EXPECT_TRUE(page->attributeItem(K(k))->flags() & Qt::ItemIsEnabled) << k;
    // Enabling the kinds does not check them: the two from the record are still the only ones.
    EXPECT_EQ(checkedKinds(), 2);
    EXPECT_EQ(page->attributeItem(K::POSX)->checkState(), Qt::Checked);

    // The custom choice is the checked kinds, ascending.
    page->attributeItem(K::CELL)->setCheckState(Qt::Checked);
    EXPECT_EQ(record.availableAttributes, (KvProjectSettings::KindList{K::CELL, K::POSX, K::ROTZ}));

    // "mesh" has no box of its own. It leaves and returns with "bone", so the record must change
    // by both names.
    feature("bone")->setChecked(false);
    EXPECT_FALSE(record.availableFeatures.count("bone"));
    EXPECT_FALSE(record.availableFeatures.count("mesh"));
    feature("bone")->setChecked(true);
    EXPECT_TRUE(record.availableFeatures.count("bone"));
    EXPECT_TRUE(record.availableFeatures.count("mesh"));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(CompatibilityPageTest, CheckingAFeatureUnderStrictVer4WarnsOnceAndClearingStrictBringsEveryFeatureBack)
{
    record.strictVer4 = true;
    record.availableFeatures = {"effect"};
    open();
    // The record already opened the page with strict on, and setting a box to the state it has
    // emits nothing. Turning it off first makes the next line a real change that runs the page's
    // handler.
    page->strictVer4Box()->setChecked(false);
    page->strictVer4Box()->setChecked(true);
    for (const auto& [box, name] : page->function()->checkboxes) {
        EXPECT_FALSE(box->isChecked()) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
    }
    boxes->shown.clear();
    // Strict has just disabled this box. It is enabled by hand so that a check under strict can
    // happen at all in the test.
    feature("effect")->setEnabled(true);
    feature("effect")->setChecked(true);
    // Clearing strict checks the remaining boxes as well, yet the warning comes once: the boxes
    // the page turns on itself must not warn again.
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{message(KvMessageId::WarningNotAvailableFeature)});
    EXPECT_FALSE(page->strictVer4Box()->isChecked());
    for (const auto& [box, name] : page->function()->checkboxes) {
        EXPECT_TRUE(box->isChecked()) << name;
        EXPECT_TRUE(box->isEnabled()) << name;
    }
    EXPECT_FALSE(record.strictVer4);
}

TEST_F(CompatibilityPageTest, SaveStoresTheLimitsItsEntriesStandForAndSetsBothImageLoadersAtOnce)
{
    struct Case {
        int loaded;
        int entry;
        int saved;
    };
    // Entry 0 stands for 4096 and entry 1 for 8192. A value above 4096 shows entry 1, so 4097 is
    // saved as 8192; 100 is raised to 4096 and 20000 lowered to 8192.
    const Case cases[] = {{4096, 0, 4096}, {4097, 1, 8192}, {8192, 1, 8192}, {100, 0, 4096}, {20000, 1, 8192}};
    // The limits belong to the process and not to the page. They are kept here and put back after
    // the loop, so later tests load images under the limits they expect.
    const int before[] = {DNI_MAX_LOADABLE_WIDTH.load(), DNI_MAX_LOADABLE_HEIGHT.load()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        record = KvProjectSettings();
        record.maxLoadableImageWidth = c.loaded;
        record.maxLoadableImageHeight = 4096;
        // The page has no entry for the file size. The 1 is there to show that a save replaces it
        // with the fixed limit.
        record.maxLoadableImageFileSize = 1;
        open();
        EXPECT_EQ(page->otherPage()->ImageWidthMaxPopupBox->currentIndex(), c.entry);
        EXPECT_EQ(page->otherPage()->ImageWidthMaxPopupBox->count(), 2);
        // Only the height is moved, so the saved width shows what became of the loaded value
        // without any action by the user.
        page->otherPage()->ImageHeightMaxPopupBox->setCurrentIndex(1);
        page->slot_save();
        EXPECT_EQ(record.maxLoadableImageWidth, c.saved);
        EXPECT_EQ(record.maxLoadableImageHeight, 8192);
        EXPECT_EQ(record.maxLoadableImageFileSize, 73400320);
        // There are two pairs of limits, these read with load() and the plain variables of
        // kvimglib. A save has to set both to the same values.
        EXPECT_EQ(DNI_MAX_LOADABLE_WIDTH.load(), c.saved);
        EXPECT_EQ(DNI_MAX_LOADABLE_HEIGHT.load(), 8192);
        EXPECT_EQ(kvimglib::MAX_LOADABLE_WIDTH, c.saved);
        EXPECT_EQ(kvimglib::MAX_LOADABLE_HEIGHT, 8192);
        EXPECT_EQ(kvimglib::MAX_LOADABLE_FSIZE, 73400320);
    }
    KvSetImageLoadLimits(before[0], before[1], 73400320);

    // The stack limit within 1 to 9999, shown as stored.
    for (const auto& [entered, stored] : {std::pair{0, 1}, {12000, 9999}, {250, 250}}) {
        // 0 becomes 1, 12000 becomes 9999 and 250 stays. After the save the field is expected to
        // show the stored number, not the one that was entered.
        page->otherPage()->Edit_InstanceStackMax->setValue(entered);
        page->slot_save();
        EXPECT_EQ(record.instanceStackMax, stored);
        EXPECT_EQ(page->otherPage()->Edit_InstanceStackMax->value(), stored);
    }
}

TEST_F(CompatibilityPageTest, ResetShowsTheDefaultsAndTheRecordWaitsForSave)
{
    record.vertexAnimeFloat = true;
    record.player = "custom";
    record.availableFeatures = {"effect"};
    open();
    // A copy of the record taken before the reset. Comparing whole records catches a write to a
    // member this test does not name.
    const KvProjectSettings shown = record;
    page->slot_reset();
    EXPECT_FALSE(page->otherPage()->CB_VertexFloat->isChecked());
    EXPECT_EQ(players()->currentIndex(), 0);
    EXPECT_TRUE(feature("text")->isChecked());
    // Unlike the choice of a player, which is written at once, a reset changes the widgets alone
    // until slot_save().
    EXPECT_TRUE(record == shown);
    page->slot_save();
    EXPECT_FALSE(record.vertexAnimeFloat);
    EXPECT_EQ(record.player, "any");
    EXPECT_TRUE(record.availableFeatures.count("text"));
}

TEST_F(CompatibilityPageTest, UpdateSettingBeforeTheFirstLoadLeavesTheRecordUntouched)
{
    // Constructed but never initialised, so its controls hold no loaded values. Written out, they
    // would replace settings the user never saw.
    ProjectSettingCompatibilityPage fresh(nullptr, &record);
    KvProjectSettings other;
    other.player = "elsewhere";
    other.availableFeatures = {"x"};
    const KvProjectSettings before = other;
    fresh.UpdateSetting(other);
    EXPECT_TRUE(other == before);
    EXPECT_EQ(fresh.attributeItem(K::POSX), nullptr);
}

// ---- signal settings files

TEST_F(CompatibilityPageTest, CreateWritesTheNamedFileAndAsksAgainForAnEmptyBadOrTakenName)
{
    open();
    ASSERT_EQ(page->signalFiles().size(), 1u);
    const std::string defaultText = KvGUIStringArgs("ProjectOptionTreeHeader2");
    EXPECT_EQ(page->signalFiles()[0], defaultText);
    {
        // The first name is empty, the next three are refused as invalid, the fifth is the caption
        // of the default entry and counts as taken, and the sixth is accepted. Six boxes therefore
        // give the five messages compared below.
        InputScript input({"", "a:b", "sub/x", ".hidden", defaultText, "abc"});
        page->signalPage()->SignalCreateButton->click();
        EXPECT_EQ(input.asked, 6);
        EXPECT_EQ(input.maxLength, 64);
    }
    const std::string invalid = KvGetMessage_(KvMessageId::ErrorFilePathInvalid, KvPath::unusablePathLetters().c_str());
    EXPECT_EQ(boxes->texts(),
              (std::vector<std::string>{KvGetMessageDirect_("Message_ErrorFileNameEmpty"), invalid, invalid,
                                        invalid,
                                        KvGetMessage_(KvMessageId::WarningSameNameFileExists, defaultText.c_str())}));
    EXPECT_TRUE(std::filesystem::exists(signalFile("abc")));
    EXPECT_EQ(signals_()->currentText(), "abc");
    EXPECT_EQ(record.signal, "abc");
    ASSERT_NE(gSignal, nullptr);
    // The new file becomes the current signal settings straight away, before any save of the page.
    EXPECT_EQ(gSignal->filePath, signalFile("abc"));
    EXPECT_EQ(std::filesystem::directory_iterator(signalFolder())->path().filename(), "abc.kv-signalsettings");

    // A listed name again; then cancelled: nothing changes.
    boxes->shown.clear();
    {
        // The name is refused as taken, the box comes up again, and the empty entry cancels it.
        // That leaves the default entry and the one file made before.
        InputScript input({"abc", std::nullopt});
        page->signalPage()->SignalCreateButton->click();
    }
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{KvGetMessage_(KvMessageId::WarningSameNameFileExists, "abc")});
    EXPECT_EQ(signals_()->count(), 2);
    page->slot_save();
    EXPECT_EQ(record.signal, "abc");
}

TEST_F(CompatibilityPageTest, ANamedFileThatIsGoneShowsTheDefaultEntryAndSavesTheEmptyName)
{
    writeSignalFile(signalFile("kept"), "k");
    // Names a file that is not there, while "kept" exists. The page must fall back to the default
    // entry and not to the first file it finds.
    record.signal = "gone";
    open();
    EXPECT_EQ(signals_()->count(), 2);
    EXPECT_EQ(signals_()->currentIndex(), 0);
    page->slot_save();
    EXPECT_EQ(record.signal, "");
}

TEST_F(CompatibilityPageTest, DeleteWithoutTheQueryTrashesTheFileAndSelectsTheDefaultEntry)
{
    // The options are shared by the whole process, so the setting is kept here and put back at the
    // end.
    KvOption* option = KvOption::getInstance();
    const bool asked = option->dontQueryDeleteFile;
    option->dontQueryDeleteFile = true;
    writeSignalFile(signalFile("gone"), "g");
    record.signal = "gone";
    open();
    ASSERT_EQ(signals_()->currentText(), "gone");
    page->signalPage()->SignalDeleteButton->click();
    EXPECT_FALSE(std::filesystem::exists(signalFile("gone")));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(signals_()->count(), 1);
    EXPECT_EQ(signals_()->currentIndex(), 0);
    page->slot_save();
    // With its file gone the name must leave the record too, or the project would still refer to
    // it.
    EXPECT_EQ(record.signal, "");
    // The default entry is never deleted.
    page->signalPage()->SignalDeleteButton->click();
    EXPECT_TRUE(boxes->shown.empty());
    option->dontQueryDeleteFile = asked;
}

TEST_F(CompatibilityPageTest, DeleteAnsweredNoWithTheBoxTickedKeepsTheFileAndAsksNoMore)
{
    KvOption* option = KvOption::getInstance();
    option->dontQueryDeleteFile = false;
    writeSignalFile(signalFile("kept"), "k");
    record.signal = "kept";
    open();
    boxes->answers = {KvQueryResult_No};
    // Ticks the box's "do not ask again" choice along with the answer No.
    boxes->tick = true;
    page->signalPage()->SignalDeleteButton->click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, KvGetMessage_(KvMessageId::QueryDeleteFile,
                                                  KvPath::convertSeparatorToNative(signalFile("kept")).c_str()));
    EXPECT_TRUE(boxes->shown[0].checkBox);
    EXPECT_TRUE(std::filesystem::exists(signalFile("kept")));
    // The tick is stored although the answer was No: it governs later questions and not this file.
    EXPECT_TRUE(option->dontQueryDeleteFile);
    EXPECT_EQ(signals_()->currentText(), "kept");

    boxes->shown.clear();
    // The No is not remembered as an answer. With the question switched off, the second click
    // deletes the file without a box.
    page->signalPage()->SignalDeleteButton->click();
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_FALSE(std::filesystem::exists(signalFile("kept")));
    option->dontQueryDeleteFile = false;
}

TEST_F(CompatibilityPageTest, ADeleteQuestionClosedWithoutAnAnswerKeepsTheFile)
{
    KvOption::getInstance()->dontQueryDeleteFile = false;
    writeSignalFile(signalFile("kept"), "k");
    record.signal = "kept";
    open();
    // Cancel is neither Yes nor No; only an explicit Yes may delete.
    boxes->answers = {KvQueryResult_Cancel};
    page->signalPage()->SignalDeleteButton->click();
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(signalFile("kept")));
    EXPECT_EQ(signals_()->currentText(), "kept");
}

TEST_F(CompatibilityPageTest, ExportOfTheDefaultEntryWritesACopyWhereTheUserChose)
{
    // The default entry stands for the file at the default path, so that file needs contents the
    // copy can be recognised by.
    writeSignalFile(KvSignal::getDefaultFilePath(), "shared");
    open();
    const std::string target = kvtest::makeTempDir("export") + "/copy.kv-signalsettings";
    KvOpenFileDialogOption asked;
    // Stands in for the file dialog. It keeps what the page asked for, supplies the target path,
    // and returns true as if the user had confirmed.
    kvtest::HookScope chooser(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& option) {
        asked = option;
        option.path = target;
        return true;
    });
    page->signalPage()->SignalExportButton->click();
    EXPECT_TRUE(asked.saveMode);
    EXPECT_EQ(asked.initialPath, KvSignal::getDefaultFilePath());
    EXPECT_EQ(asked.defaultExtension, "kv-signalsettings");
    EXPECT_EQ(asked.filter, KvSignal::fileFilter());
    EXPECT_EQ(asked.title, KvGUIStringArgs("FileDialogTitleSaveAs"));
    EXPECT_EQ(commandsIn(target), std::vector<std::string>{"shared"});
    ASSERT_NE(gSignal, nullptr);
    // Export writes a copy and does not move to it: the current settings keep their own path.
    EXPECT_EQ(gSignal->filePath, KvSignal::getDefaultFilePath());
    EXPECT_EQ(signals_()->currentIndex(), 0);
    page->slot_save();
    EXPECT_EQ(record.signal, "");
}

TEST_F(CompatibilityPageTest, EditingAnotherFileLeavesTheEditorWithTheProjectsDefinitions)
{
    writeSignalFile(KvSignal::getDefaultFilePath(), "project");
    writeSignalFile(signalFile("other"), "o");
    // Drops settings an earlier test may have left, so gSignal really comes from the file written
    // above.
    KvSignal::destroy();
    KvSignal::createFromFile(KvSignal::getDefaultFilePath(), KvFileObject::s_defaultFileIoOption);
    open();
    signals_()->setCurrentIndex(signals_()->findText("other"));
    std::vector<std::string> edited;
    // The click on the edit button does not return before the editor closes, so the work inside it
    // is queued first and runs in the editor's own event loop. It captures edited by reference,
    // which therefore lives outside.
    QTimer::singleShot(0, [&] {
        auto* editor = waitForModal<SignalSettingsEditor>();
        ASSERT_NE(editor, nullptr);
        for (const auto& command : editor->commands())
            edited.push_back(command.id);
        // Adds a second command to the one in the file, so the count of 2 read back below proves
        // that OK saved to the file.
        editor->findChild<QPushButton*>("ButtonAddCommand")->click();
        editor->findChild<QPushButton*>("ButtonOK")->click();
    });
    page->signalPage()->SignalEditButton->click();
    EXPECT_EQ(edited, std::vector<std::string>{"o"});
    EXPECT_EQ(commandsIn(signalFile("other")).size(), 2u);
    ASSERT_NE(gSignal, nullptr);
    // The editor worked on the other file's commands. Afterwards the path, the commands and the
    // lookup by id must all be the project's again.
    EXPECT_EQ(gSignal->filePath, KvSignal::getDefaultFilePath());
    ASSERT_EQ(gSignal->commands.size(), 1u);
    EXPECT_EQ(gSignal->commands[0].id, "project");
    EXPECT_EQ(gSignal->commandMap.count("project"), 1u);
}

TEST_F(CompatibilityPageTest, RestoringPutsBackTheSignalSettingsHeldWhenThePageWasShown)
{
    writeSignalFile(KvSignal::getDefaultFilePath(), "project");
    // The page remembers the settings that are current when it is shown, so they have to be loaded
    // before open().
    KvSignal::destroy();
    KvSignal::createFromFile(KvSignal::getDefaultFilePath(), KvFileObject::s_defaultFileIoOption);
    open();
    {
        InputScript input({"fresh"});
        page->signalPage()->SignalCreateButton->click();
    }
    // Creating a file has switched the current settings to it, and they are empty. Without this
    // step there would be nothing to restore.
    ASSERT_EQ(gSignal->filePath, signalFile("fresh"));
    EXPECT_TRUE(gSignal->commands.empty());
    page->restoreProjectSignal();
    ASSERT_NE(gSignal, nullptr);
    EXPECT_EQ(gSignal->filePath, KvSignal::getDefaultFilePath());
    // The path is also held in a global of its own, which has to go back together with gSignal.
    EXPECT_EQ(gSignalFilePath, KvSignal::getDefaultFilePath());
    ASSERT_EQ(gSignal->commands.size(), 1u);
    // The file made stays.
    EXPECT_TRUE(std::filesystem::exists(signalFile("fresh")));
}

// ---- the player's own file

TEST_F(CompatibilityPageTest, TheEditButtonOpensTheUsersPlayerFileOnTheDesktopAndElseWithTheNamedEditor)
{
    Players fixture(fixtureRecords());
    // One opener serves the whole process and keeps what it was asked to open, so the list is
    // cleared before the count starts.
    backuptest::Opener& opener = backuptest::Opener::instance();
    opener.clear();
    const std::string bin = kvtest::makeTempDir("bin");
    const std::string editor = bin + "/my-editor";
    // A shell script that writes each argument it receives on a line of its own into
    // my-editor.args. One file gives one line; a second argument would add a line and break the
    // comparison at the end of the test.
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << editor << ".args\"\n";
    // The script needs the execute permission, or it could not be started as an editor.
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    open();
    choosePlayer("Five Player");
    ASSERT_TRUE(page->attributePage()->customFileOpenButton->isEnabled());
    page->attributePage()->customFileOpenButton->click();
    EXPECT_EQ(opener.wait(1),
              std::vector<std::string>{QUrl::fromLocalFile(QString::fromStdString(Players::file()))
                                           .toString()
                                           .toStdString()});

    // The desktop cannot open it: the editor the options name, given the file alone.
    KvOption::getInstance()->getValues<std::string>()["textEditorCommand"] = editor;
    // Without the execute permission the desktop's opener cannot start, which makes the page turn
    // to the editor named in the options.
    std::filesystem::permissions(opener.program(), std::filesystem::perms::owner_read);
    page->attributePage()->customFileOpenButton->click();
    std::string args;
    (void)QTest::qWaitFor(
        [&] {
            // The editor is a process of its own and writes some time after the click. The file is
            // read anew at each poll until it has contents, for at most five seconds.
            std::ifstream in(editor + ".args");
            args.assign(std::istreambuf_iterator<char>(in), {});
            return !args.empty();
        },
        5000);
    // Both changes reach beyond this test, so the opener gets its permission back and the editor
    // command is emptied.
    std::filesystem::permissions(opener.program(), std::filesystem::perms::owner_all);
    KvOption::getInstance()->getValues<std::string>()["textEditorCommand"] = "";
    EXPECT_EQ(args, Players::file() + "\n");
}

} // namespace
