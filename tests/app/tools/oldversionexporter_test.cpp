// The export-to-an-older-version dialog over the fixture project, under Xvfb.

#include "app/tools/oldversionexporterdialog.h"
#include "support/standinopener.h"
#include "foundation/files/path.h"
#include "gui/commands/uitexts.h"
#include "model/options/oldversionexportersettings.h"
#include "model/options/option.h"

#include "support/controltexts.h"
#include "support/shownboxes.h"
#include "support/testenv.h"
#include "support/textsfit.h"
#include "support/wholefile.h"
#include "tooldialogtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using tooltest::child;

// Each test gets a data folder and a loaded project, then drives the dialog through its child
// widgets by object name.
class OldVersionExporter : public ::testing::Test {
protected:
    // The pack member is built before SetUp runs. A failed assert here makes the test framework
    // skip the test body, so the bodies can use pack.project without checking it.
    void SetUp() override
    {
        tooltest::makeDataFolder();
        ASSERT_TRUE(pack.loaded);
    }
    // Runs the dialog on the record with step applied once it shows.
    bool run(KvOldVersionExporterSettings* settings,
             std::function<void(OldVersionExporterDialog&)> step)
    {
        // A new dialog is made for each run. The step is queued before Open(), which returns once
        // the step has closed the dialog: true after the OK button, false after a reject.
        OldVersionExporterDialog dialog;
        tooltest::whenShown(std::move(step));
        return dialog.Open(settings);
    }
    tooltest::EnglishTexts english;
    edittest::CurrentPack pack;
};

// All seven option boxes. checkDontPerform is the one that starts unticked, and the test of fresh
// options treats it as the exception.
const char* const kAllBoxes[] = {"checkOpenOutputFolder", "checkDontPerform",
                                 "checkLogWarningOnly",   "checkRemoveSetup",
                                 "cb_createKVWFile",      "cb_reverseZRotSignForNegativeScale",
                                 "cb_convertZRotCurveParamAsRadian"};
// The subset that is visible while the first entry, 4.2 (kvax), is selected and hidden for the
// later versions tried below.
const char* const kKvaxBoxes[] = {"cb_createKVWFile", "cb_reverseZRotSignForNegativeScale",
                                  "cb_convertZRotCurveParamAsRadian"};

TEST_F(OldVersionExporter, FreshOptionsAndTheVersionRulesForTheBoxes)
{
    KvOldVersionExporterSettings settings;
    const std::string projectDir = pack.project->projectDir();
    const bool accepted = run(&settings, [&](OldVersionExporterDialog& d) {
        auto* combo = child<QComboBox>(d, "comboNewPlatform");
        // A fresh record selects 5.8, which is not the first entry, so this also tells a real
        // match from the fallback to index 0.
        EXPECT_EQ(combo->currentText(), QStringLiteral("5.8"));
        // The entries run from index 0, 4.2 (kvax), to index 13, 7.4.0. The count is asserted
        // because the item texts are read by position.
        ASSERT_EQ(combo->count(), 14);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("4.2 (kvax)"));
        EXPECT_EQ(combo->itemText(13), QStringLiteral("7.4.0"));
        EXPECT_EQ(combo->findText(QStringLiteral("7.5.0")), -1);
        EXPECT_EQ(child<QLineEdit>(d, "editOutputFolder")->text(), QStringLiteral("./Exported/"));
        // The edit field keeps the folder as written in the record, while this second field shows
        // where it leads on disk. The prefix check below does not depend on makeAbsolute() being
        // right.
        const QString shown = child<QLineEdit>(d, "textOutputFolder")->text();
        EXPECT_EQ(shown.toStdString(), KvPath::makeAbsolute(projectDir, "./Exported/"));
        EXPECT_TRUE(shown.startsWith(QString::fromStdString(projectDir))) << shown.toStdString();
        // The three kvax boxes are hidden at this point but already carry their ticks, so they
        // appear ticked when their version is chosen.
        for (const char* name : kAllBoxes)
            EXPECT_EQ(child<QCheckBox>(d, name)->isChecked(), std::string(name) != "checkDontPerform")
                << name;
        auto* removeSetup = child<QCheckBox>(d, "checkRemoveSetup");
        EXPECT_TRUE(removeSetup->isVisible());
        EXPECT_TRUE(removeSetup->isEnabled());
        EXPECT_EQ(removeSetup->text(), QStringLiteral("Remove Setup data."));
        EXPECT_EQ(child<QCheckBox>(d, "checkDontPerform")->text(),
                  QStringLiteral("Do not save the files, test only."));
        for (const char* name : kKvaxBoxes)
            EXPECT_FALSE(child<QCheckBox>(d, name)->isVisible()) << name;

        // From here the same dialog is switched between versions, so each block also checks that
        // nothing lingers from the version before.
        combo->setCurrentIndex(0);
        for (const char* name : kKvaxBoxes)
            EXPECT_TRUE(child<QCheckBox>(d, name)->isVisible()) << name;
        // This version has no setup option: the box is hidden, disabled and unticked as well, so a
        // hidden tick cannot take effect. The entry is found by its text because its position does
        // not matter here.
        combo->setCurrentIndex(combo->findText(QStringLiteral("6.0 ~ 6.1")));
        EXPECT_FALSE(removeSetup->isVisible());
        EXPECT_FALSE(removeSetup->isChecked());
        EXPECT_FALSE(removeSetup->isEnabled());
        for (const char* name : kKvaxBoxes)
            EXPECT_FALSE(child<QCheckBox>(d, name)->isVisible()) << name;
        // Back on a version that has the option, the box is ticked again. The untick came from the
        // version rule and not from the user, so it must not stick.
        combo->setCurrentIndex(1);
        EXPECT_TRUE(removeSetup->isVisible());
        EXPECT_TRUE(removeSetup->isChecked());
        d.reject();
    });
    EXPECT_FALSE(accepted);
    // The version and the boxes changed while the dialog was open, yet a rejected dialog leaves
    // the record equal to a fresh one.
    EXPECT_EQ(settings, KvOldVersionExporterSettings());
}

// The kvax version's three extra boxes, chosen in the open dialog or stored from before (the
// dialog's saved place and size restored), under the program's style sheets: every text
// whole, the dialog inside the screen.
TEST_F(OldVersionExporter, TheKvaxBoxesShowTheirTextsWhole)
{
    // The style is in place before the dialog is built and stays for the whole test, since fonts
    // and paddings decide how much room the texts need.
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first pass opens on the default version and switches to kvax in the open dialog, so the
    // dialog has to grow. The second opens with kvax in the record, where selecting index 0 again
    // changes nothing.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "chosen");
        KvOldVersionExporterSettings settings;
        if (stored)
            settings.destVersion = KvEditorVersionId::v4_2;
        run(&settings, [&](OldVersionExporterDialog& d) {
            child<QComboBox>(d, "comboNewPlatform")->setCurrentIndex(0);
            // Showing three more boxes changes the layout through queued events. They have to run
            // before texts and frame are measured.
            QTest::qWait(50);
            for (const char* name : kKvaxBoxes)
                EXPECT_TRUE(child<QCheckBox>(d, name)->isVisible()) << name;
            EXPECT_EQ(child<QCheckBox>(d, "cb_reverseZRotSignForNegativeScale")->text(),
                      QStringLiteral("Flip ZRot sign when the part is flipped by negative scale.(Ver.4 compatible)"));
            const std::vector<std::string> cut = kvtest::cutTexts(d);
            EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
            // frameGeometry() includes the window frame, which geometry() leaves out, and the
            // available area leaves out panels that the desktop reserves.
            EXPECT_TRUE(screen.contains(d.frameGeometry()));
            d.reject();
        });
    }
}

TEST_F(OldVersionExporter, AStoredVersionOutsideTheListSelectsTheFirst)
{
    KvOldVersionExporterSettings settings;
    // The value 20 matches no entry in the list, so the dialog falls back to index 0 and applies
    // that version's rules, as the visible kvax box shows.
    settings.destVersion = static_cast<KvEditorVersionId>(20);
    run(&settings, [](OldVersionExporterDialog& d) {
        EXPECT_EQ(child<QComboBox>(d, "comboNewPlatform")->currentText(),
                  QStringLiteral("4.2 (kvax)"));
        EXPECT_TRUE(child<QCheckBox>(d, "cb_createKVWFile")->isVisible());
        d.reject();
    });
    // The fallback exists in the dialog alone. Rejecting must not replace the stored value with
    // the version that was displayed.
    EXPECT_EQ(static_cast<int>(settings.destVersion), 20);
}

TEST_F(OldVersionExporter, TheFolderIsNormalisedWhenTheFieldIsLeft)
{
    const std::string projectDir = pack.project->projectDir();
    // The text typed, the text the field keeps, and the absolute folder shown beside it. An empty
    // entry turns into the default folder, outer spaces are dropped, and an absolute path is kept
    // and shown as it is.
    const struct {
        const char* typed;
        const char* kept;
        std::string shown;
    } cases[] = {
        {"", "./Exported/", KvPath::makeAbsolute(projectDir, "./Exported/")},
        {"  out/old  ", "out/old", KvPath::makeAbsolute(projectDir, "out/old")},
        {"/srv/exports", "/srv/exports", "/srv/exports"},
    };
    KvOldVersionExporterSettings settings;
    run(&settings, [&](OldVersionExporterDialog& d) {
        auto* edit = child<QLineEdit>(d, "editOutputFolder");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            edit->setText(QString::fromUtf8(c.typed));
            // setText() does not emit editingFinished, so the signal is sent by hand to stand for
            // leaving the field.
            emit edit->editingFinished();
            EXPECT_EQ(edit->text().toStdString(), c.kept);
            EXPECT_EQ(child<QLineEdit>(d, "textOutputFolder")->text().toStdString(), c.shown);
        }
        d.reject();
    });
}

TEST_F(OldVersionExporter, OutputWritesTheRecordAndTheOptionFileWithTheFolderAsTyped)
{
    // This is a reference to the program's own options and not a copy, because pressing OK also
    // writes the option file from them.
    KvOldVersionExporterSettings& settings = KvOption::getInstance()->oldVersionExporterSettings;
    // The options object outlives this test, so its values are kept here and put back at the end.
    const KvOldVersionExporterSettings before = settings;
    const bool accepted = run(&settings, [](OldVersionExporterDialog& d) {
        auto* edit = child<QLineEdit>(d, "editOutputFolder");
        // Not there yet: the export makes it.
        edit->setText(QStringLiteral("  ./NotYet/Old/  "));
        emit edit->editingFinished();
        child<QComboBox>(d, "comboNewPlatform")->setCurrentIndex(0);
        child<QCheckBox>(d, "checkDontPerform")->setChecked(true);
        child<QCheckBox>(d, "cb_createKVWFile")->setChecked(false);
        child<QPushButton>(d, "buttonOK")->click();
    });
    EXPECT_TRUE(accepted);
    // Only the outer spaces are gone: the leading ./ and the closing slash stay as typed, and the
    // folder is not turned into an absolute path.
    EXPECT_EQ(settings.outputFolder, "./NotYet/Old/");
    EXPECT_EQ(settings.destVersion, KvEditorVersionId::v4_2);
    EXPECT_TRUE(settings.dontPerform);
    EXPECT_FALSE(settings.createKVWFile);
    // This box was not touched, so its tick passes through unchanged.
    EXPECT_TRUE(settings.removeSetup);
    const std::string file = kvtest::readFile(KvOption::defaultFilePath());
    EXPECT_NE(file.find("./NotYet/Old/"), std::string::npos);
    // The file stores the version by its name, v4_2, and not as a number.
    EXPECT_NE(file.find("v4_2"), std::string::npos);
    settings = before;
}

TEST_F(OldVersionExporter, AnExistingFolderThatCannotBeWrittenIsRefusedAndTheDialogStays)
{
    // Root may write anywhere: the check runs in a child under another user.
    const std::string locked = kvtest::makeTempDir("locked");
    // Read and execute without write lets the folder be found and entered, so writing is the one
    // thing that fails. The bits for others matter because the child process runs as a different
    // user, and replace drops whatever was set before.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::replace);
    // The statement runs in a child process, whose failed expectations would not reach this one,
    // so the outcome travels as an exit code. Bit 1 means the dialog closed, 2 that it was
    // accepted, 4 that the message was wrong, so closed and accepted gives 3. A 10 means the
    // change of user failed, and 0 is the one passing result.
    EXPECT_EXIT(
        {
            if (!kvtest::dropRootPrivileges())
                std::_Exit(10);
            edittest::Boxes boxes(KvQueryResult_Ok);
            int fails = 0;
            KvOldVersionExporterSettings settings;
            settings.outputFolder = locked;
            const bool accepted = run(&settings, [&](OldVersionExporterDialog& d) {
                // The error box is recorded and answered by boxes, so the click returns here and
                // the dialog can be checked for still being open.
                child<QPushButton>(d, "buttonOK")->click();
                if (!d.isVisible())
                    fails |= 1;
                d.reject();
            });
            if (accepted)
                fails |= 2;
            if (boxes.shown.size() != 1 || boxes.shown[0].type != KvMsgDlgType_Error ||
                boxes.shown[0].text.find("Cannot write in the folder.") != 0 ||
                boxes.shown[0].text.find(locked) == std::string::npos)
                fails |= 4;
            std::_Exit(fails);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OldVersionExporter, BrowseKeepsTheChosenFolderRelativeToTheProject)
{
    const std::string projectDir = pack.project->projectDir();
    const std::string chosen = projectDir + "/exports/old";
    // The folder is made beforehand so that the file dialog has something real to select.
    std::filesystem::create_directories(chosen);
    KvOldVersionExporterSettings settings;
    run(&settings, [&](OldVersionExporterDialog& d) {
        // The click on the browse button does not return until the file dialog closes, so the step
        // that answers it is queued first.
        tooltest::whenShown<QFileDialog>([&](QFileDialog& files) {
            files.setDirectory(QString::fromStdString(chosen));
            files.selectFile(QString::fromStdString(chosen));
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog&>(files).accept();
        });
        child<QPushButton>(d, "buttonOutputFolder")->click();
        const std::string typed = child<QLineEdit>(d, "editOutputFolder")->text().toStdString();
        // The exact spelling of the relative path is left open. What counts is that it is not
        // absolute and leads back to the chosen folder.
        EXPECT_FALSE(KvPath::isAbsolute(typed)) << typed;
        EXPECT_EQ(KvPath::makeAbsolute(projectDir, typed), chosen);
        EXPECT_EQ(child<QLineEdit>(d, "textOutputFolder")->text().toStdString(), chosen);
        d.reject();
    });
}

TEST_F(OldVersionExporter, HelpOpensTheExportPage)
{
    // This must exist before the click so that it catches the address the dialog opens.
    const kvtest::OpenedAddresses browser;
    KvOldVersionExporterSettings settings;
    run(&settings, [](OldVersionExporterDialog& d) {
        child<QPushButton>(d, "buttonHelp")->click();
        d.reject();
    });
    EXPECT_EQ(browser.waitForLast(), KvGetURLString("urlOldVersionExporter"));
}

TEST_F(OldVersionExporter, ANullRecordShowsNothing)
{
    // The dialog is used directly instead of through run(), whose step waits for a dialog to show,
    // which must not happen here.
    OldVersionExporterDialog dialog;
    bool shown = false;
    // If the dialog did open, the reject() would end it and the test would fail instead of
    // hanging. The dialog is the timer's context, so the timer cannot fire after the dialog is
    // gone.
    QTimer::singleShot(100, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_FALSE(dialog.Open(nullptr));
    // Open() returns at once for a null record, before the 100 ms timer has fired. Waiting 150 ms
    // lets it look at the dialog while that still exists.
    QTest::qWait(150);
    EXPECT_FALSE(shown);
}

} // namespace
