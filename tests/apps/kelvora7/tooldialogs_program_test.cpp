// The tool dialogs as the started editor opens them from their commands, on a fixture project.
#include "app/commands/undoplaybackcommands.h"
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "app/tools/aboutform.h"
#include "app/tools/attributeselector.h"
#include "app/tools/convertdeprecatedfeaturesdialog.h"
#include "app/tools/oldversionexporterdialog.h"
#include "edit/controllers/controller.h"
#include "gui/widgets/messagedialog.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/message/message.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "windowstack.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A file that can't be opened reads as an empty string, the same as an empty file. Comparing two
// reads therefore shows a change in content, not whether the file exists.
std::string readAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The fixture project, opened as the user opens one; its folder.
std::string openFixture()
{
    // The folder name is the same on each run, so what an earlier run left is removed first. The
    // copy has no overwrite option and would fail on files already there.
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-tooldialogs";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    // The folder comes from the controller, not from dir, so an empty string tells the caller that
    // no project is open after the command.
    return gController.getProject() ? gController.getProject()->projectDir() : std::string();
}

// Runs the command; step runs once on the dialog of class T when it shows and must close it.
// Any other modal window is rejected, but a message box's text goes into boxes when given and
// the box is accepted. True when the dialog showed.
template <class T>
bool runCommand(const char* command, std::function<void(T&)> step,
                std::vector<QString>* boxes = nullptr)
{
    // Shared by reference with the timer's handler below. Both live on this stack frame, and the
    // connection ends with the timer when the function returns.
    bool shown = false;
    QTimer timer;
    timer.setInterval(10);
    // The handler looks the modal window up anew at each tick, since the dialog doesn't exist yet
    // when the timer starts. A tick that finds none, or one not yet visible, leaves the work to a
    // later tick.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // The flag is set before step runs, so step gets one call at most. If step leaves its
        // dialog open, a later tick finds shown already true, falls through to the last branch and
        // rejects it.
        if (auto* dialog = qobject_cast<T*>(modal); dialog && !shown) {
            shown = true;
            step(*dialog);
        } else if (auto* box = qobject_cast<KvMessageDialog*>(modal); box && boxes) {
            // The text is taken before accept closes the box. A box without a plain text field
            // adds nothing to boxes but is still accepted.
            if (auto* text = box->findChild<QPlainTextEdit*>())
                boxes->push_back(text->toPlainText());
            box->accept();
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            other->reject();
        }
    });
    // Must start before the command: a modal dialog holds the command up in its own event loop,
    // and these ticks are what closes it there.
    timer.start();
    kvshell::executeCommand(QString::fromLatin1(command), gMainFormUnit, QString());
    QCoreApplication::processEvents();
    return shown;
}

// Keeps handling events for at least ms milliseconds. A plain sleep would leave the window
// system's messages waiting in the queue.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Finds a widget at any depth below the dialog by its object name. A wrong name or type is
// reported as a test failure with the name, and null is returned, since a function that returns a
// value can't use ASSERT_NE.
template <class W> W* child(QWidget& dialog, const char* name)
{
    W* widget = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Each test gets a freshly copied and reopened project, so changes to its files don't carry over.
// The options belong to a single shared instance and do carry over, which is why the tests set
// them back at their end.
class ToolDialogsInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        projectDir = openFixture();
        // A fatal failure here keeps the test body from running without a project.
        ASSERT_FALSE(projectDir.empty());
    }
    std::string projectDir;
};

TEST_F(ToolDialogsInTheProgram, ExportOutputStoresTheOptionsAndExportsIntoTheTypedFolder)
{
    // A reference to the live options, while before is a copy. The checks on settings therefore
    // see what the dialog stored.
    KvOldVersionExporterSettings& settings = KvOption::getInstance()->oldVersionExporterSettings;
    const KvOldVersionExporterSettings before = settings;
    const std::string optionFile = KvOption::defaultFilePath();

    // Cancel changes neither the option file nor any folder.
    const std::string unchanged = readAll(optionFile);
    EXPECT_TRUE(runCommand<OldVersionExporterDialog>(
        "ExportProjectWithVersion", [](OldVersionExporterDialog& d) {
            child<QLineEdit>(d, "editOutputFolder")->setText(QStringLiteral("./Cancelled/"));
            child<QComboBox>(d, "comboNewPlatform")->setCurrentIndex(0);
            child<QPushButton>(d, "buttonCancel")->click();
        }));
    EXPECT_EQ(readAll(optionFile), unchanged);
    EXPECT_EQ(settings, before);
    EXPECT_FALSE(std::filesystem::exists(projectDir + "/Cancelled"));

    EXPECT_TRUE(runCommand<OldVersionExporterDialog>(
        "ExportProjectWithVersion", [](OldVersionExporterDialog& d) {
            auto* edit = child<QLineEdit>(d, "editOutputFolder");
            edit->setText(QStringLiteral(" ./Old58/ "));
            // setText doesn't emit editingFinished, so the signal is sent by hand to stand for the
            // user leaving the field.
            emit edit->editingFinished();
            child<QCheckBox>(d, "checkOpenOutputFolder")->setChecked(false);
            child<QPushButton>(d, "buttonOK")->click();
        }));
    // The blanks around the typed " ./Old58/ " are gone, while the leading "./" and the closing
    // slash stay.
    EXPECT_EQ(settings.outputFolder, "./Old58/");
    const std::string stored = readAll(optionFile);
    EXPECT_NE(stored.find("./Old58/"), std::string::npos);
    EXPECT_EQ(stored.find(projectDir + "/Old58"), std::string::npos) << "kept relative";
    // The relative folder is resolved against the project's folder, not the process's working
    // directory.
    for (const char* file : {"game.kvpj", "hero.kvae"})
        EXPECT_TRUE(std::filesystem::exists(projectDir + "/Old58/" + file)) << file;
    settings = before;
}

TEST_F(ToolDialogsInTheProgram, ConversionOpensCentredForTheProjectCheckElseAtTheCursor)
{
    // A reference into the shared options, so each assignment in the loop changes what the next
    // dialog reads.
    bool& centred = KvOption::getInstance()->deprecatedFeatureConverterSettings.openCentered;
    // A known pointer place for the uncentred case. The short wait lets the move take effect
    // before the first dialog opens.
    QCursor::setPos(QPoint(333, 222));
    settle(50);
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        centred = wanted;
        for (const char* command : {"ConvertDeprecatedFeatures", "ConvertDeprecatedFeaturesInFolder"})
            EXPECT_TRUE(runCommand<ConvertDeprecatedFeaturesDialog>(
                command, [&](ConvertDeprecatedFeaturesDialog& d) {
                    // Once framed, the frame's top-left corner is where the dialog's size
                    // centred in the screen's available area puts it, or at the pointer.
                    const QRect area = d.screen()->availableGeometry();
                    // For an available area of 1920 by 1040 at (0, 0) and a dialog of 600 by 400,
                    // the centred corner is (660, 320). Adding the area's own corner keeps this
                    // right on a screen that doesn't start at the origin.
                    const QPoint expected =
                        wanted ? area.topLeft() + QPoint((area.width() - d.width()) / 2,
                                                         (area.height() - d.height()) / 2)
                               : QCursor::pos();
                    EXPECT_TRUE(kvprogram::waitForFrameAt(&d, expected))
                        << kvprogram::serverFrame(&d).x() << "," << kvprogram::serverFrame(&d).y() << " for "
                        << expected.x() << "," << expected.y();
                    d.reject();
                }))
                << command;
    }
    centred = false;
}

TEST_F(ToolDialogsInTheProgram, ConvertingTheOpenProjectConvertsItsFlipsAndShowsTheCounts)
{
    KvProject* project = gController.getProject();
    KvAnimePack* pack = nullptr;
    // Keeps the first file that really is a KvAnimePack. The cast gives null for other kinds, so
    // the search goes on past them.
    for (const auto& [path, file] : project->animePacks())
        pack = pack ? pack : dynamic_cast<KvAnimePack*>(file);
    ASSERT_NE(pack, nullptr);
    KvAnimation* animation = nullptr;
    for (const auto& [name, a] : pack->animes())
        animation = animation || a->isSetup ? animation : a;
    ASSERT_NE(animation, nullptr);
    KvPart* part = pack->model()->findPart("arm");
    ASSERT_NE(part, nullptr);
    KvTAttrValue<bool> flipped(true);
    // The flip key at 3 is what the conversion has to replace. It must not become an undo step of
    // its own, as the test expects it back after a single Undo.
    animation->createPartAnime(part, -1)->addKeyframeNonUndo(KvAttributeKind::FLPH, 3, &flipped);

    KvDeprecatedFeaturesConverterSettings& settings =
        KvOption::getInstance()->deprecatedFeatureConverterSettings;
    const KvDeprecatedFeaturesConverterSettings before = settings;
    settings.logFailedOnly = true;
    // This choice is why the checks below look for an LSCX key at 3 in place of the FLPH one.
    settings.flipConvertType = KvFlipConvertType::localScale;
    std::vector<QString> boxes;
    // Passing boxes has message boxes accepted and their text kept, where they would otherwise be
    // rejected.
    const bool converted = runCommand<ConvertDeprecatedFeaturesDialog>(
        "ConvertDeprecatedFeatures",
        [](ConvertDeprecatedFeaturesDialog& d) { child<QPushButton>(d, "buttonOK")->click(); },
        &boxes);

    EXPECT_TRUE(converted);
    KvPartAnime* pa = animation->anime(part);
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(pa->keyframe(KvAttributeKind::FLPH, 3), nullptr);
    EXPECT_NE(pa->keyframe(KvAttributeKind::LSCX, 3), nullptr);
    // The expected text is built after the run because settings refers to the live options, whose
    // counts are compared with the ones shown.
    const QString result = QString::fromStdString(KvGetMessageDirect_(
        "Message_InfoConversionResult", settings.successCount, settings.failureCount));
    EXPECT_GT(settings.successCount, 0);
    // The result may be any of the collected boxes. On failure the last one's text is printed.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), result), boxes.end())
        << (boxes.empty() ? std::string("no box") : boxes.back().toStdString());
    // One undo takes the whole conversion back.
    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    QCoreApplication::processEvents();
    EXPECT_NE(pa->keyframe(KvAttributeKind::FLPH, 3), nullptr);
    settings = before;
}

TEST_F(ToolDialogsInTheProgram, FindAttributeKeepsTheTickedKindsWithoutPresets)
{
    std::vector<KvAttributeKind>& kept = KvOption::getInstance()->findAttributes;
    const std::vector<KvAttributeKind> before = kept;
    // Starts with one kind ticked, so the result shows that the earlier choice is kept as well as
    // the new one added.
    kept = {KvAttributeKind::ROTZ};
    EXPECT_TRUE(runCommand<AttributeSelector>("FindAttribute", [](AttributeSelector& d) {
        EXPECT_FALSE(child<QGroupBox>(d, "PresetGroupBox")->isVisible());
        // The check boxes are named by number: "1" is POSX here, and "2" is POSY in the next test.
        d.findChild<QCheckBox*>(QStringLiteral("1"))->click();
        child<QPushButton>(d, "Button_OK")->click();
    }));
    // POSX comes first although it was ticked last, so the kept list doesn't follow the order of
    // clicking.
    EXPECT_EQ(kept, (std::vector<KvAttributeKind>{KvAttributeKind::POSX, KvAttributeKind::ROTZ}));
    kept = before;
}

TEST_F(ToolDialogsInTheProgram, TheKeyCopyWindowCallOpensTheSelectorWithTheProjectsPresets)
{
    KvProjectSettings& settings = gController.getProject()->settings();
    settings.attrSelPresetName[0] = "Moves";
    settings.attrSelPreset[0] = {KvAttributeKind::POSX, KvAttributeKind::POSY};
    // Selects the preset filled in just above, whose name and kinds the dialog should then show.
    settings.selectedAttrSelPreset = 0;
    bool shown = false;
    // The dialog is opened by callWindow, not by a command, so runCommand can't be used and its
    // timer scheme is repeated here.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<AttributeSelector*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || shown)
            return;
        shown = true;
        EXPECT_EQ(d->parentWidget(), gMainFormUnit);
        EXPECT_TRUE(child<QGroupBox>(*d, "PresetGroupBox")->isVisible());
        EXPECT_EQ(child<QLineEdit>(*d, "PresetNameEdit")->text(), QStringLiteral("Moves"));
        auto* posY = d->findChild<QCheckBox*>(QStringLiteral("2"));
        ASSERT_NE(posY, nullptr);
        // "2" is ticked because the selected preset holds POSX and POSY.
        EXPECT_TRUE(posY->isChecked());
        child<QPushButton>(*d, "Button_Cansel")->click();
    });
    timer.start();
    // Cancelled: the launcher copies nothing and says so.
    EXPECT_FALSE(KvGetUndoPlaybackViews().callWindow(
        {"shell", "OpenAttributeSelector", {}, "CopyAttribute"}));
    EXPECT_TRUE(shown);
    // Cancelling leaves the stored preset name as it was.
    EXPECT_EQ(settings.attrSelPresetName[0], "Moves");
}

TEST_F(ToolDialogsInTheProgram, AboutOpensOnTheMainWindow)
{
    EXPECT_TRUE(runCommand<AboutForm>("About", [](AboutForm& d) {
        // The parent is checked while the dialog is still open, before the click closes it.
        EXPECT_EQ(d.parentWidget(), gMainFormUnit);
        child<QPushButton>(d, "button_ok")->click();
    }));
}

} // namespace
