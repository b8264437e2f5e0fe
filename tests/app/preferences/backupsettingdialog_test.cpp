// The automatic backup's settings dialog under Xvfb: what opening and every way of closing do
// to the record, the option file and the automatic backup.

#include "app/preferences/backupsettingdialog.h"
#include "edit/preferences/backup.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/time/timer.h"
#include "gui/widgets/integeredit.h"
#include "model/options/option.h"

#include "backupdialogtest.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <filesystem>

namespace {

using backuptest::child;

// The option object and the automatic backup are shared by the whole program, so the fixture
// resets what the dialog touches: no option file on disk, and a new automatic backup that is
// already running.
class BackupSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog's texts are compared in English below.
        backuptest::loadEnglish();
        optionFile = KvOption::defaultFilePath();
        std::filesystem::create_directories(std::filesystem::path(optionFile).parent_path());
        // Removed so that finding the file after a test proves that closing the dialog wrote it.
        std::filesystem::remove(optionFile);
        // Where start-up reads it from.
        KvOption::getInstance()->filePath = optionFile;
        // Drops the instance an earlier test may have left with its settings and timer; the next
        // instance() call then starts anew.
        KvAutoBackup::destroy();
        // Running, as the main window's first paint leaves it.
        KvAutoBackup* backup = KvAutoBackup::instance();
        // The settings have to be in place before start, which takes the timer's interval from
        // them.
        backup->init(KvBackupSettings());
        backup->start();
    }
    void TearDown() override { KvAutoBackup::destroy(); }

    // Opens the dialog on the record; step runs once it shows and must close it.
    void run(KvBackupSettings* settings, std::function<void(BackupSettingDialog&)> step)
    {
        // The step is registered before Open, because Open returns only after the dialog has
        // closed. By then the edits should be in the record passed in.
        BackupSettingDialog dialog;
        bool ran = false;
        backuptest::whenShown<BackupSettingDialog>([&](BackupSettingDialog& d) {
            ran = true;
            step(d);
        });
        dialog.Open(settings);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog.isVisible());
    }
    std::string optionFile;
};

// Every edit the dialog offers, made once it shows.
void editAll(BackupSettingDialog& d)
{
    EXPECT_FALSE(KvAutoBackup::instance()->started()) << "no backup while the dialog is open";
    child<QCheckBox>(d, "PerformWhenCrashed_CheckBox")->setChecked(false);
    child<QCheckBox>(d, "PerformWhileIdling_CheckBox")->setChecked(false);
    child<QCheckBox>(d, "Enabled_CheckBox")->setChecked(true);
    child<KvIntegerEdit>(d, "Interval_SpinBox")->setValue(7);
    child<QSpinBox>(d, "numOfHistorySavedSpinBox")->setValue(3);
}

// One way to close the dialog, with the name that SCOPED_TRACE prints when a check fails in its
// round.
struct CloseWay {
    const char* name;
    std::function<void(BackupSettingDialog&)> close;
};

TEST_F(BackupSetting, EveryWayOfClosingAppliesSavesTheOptionFileAndRestartsTheBackup)
{
    const CloseWay ways[] = {
        {"Escape", [](BackupSettingDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Escape in the interval box",
         [](BackupSettingDialog& d) {
             // The key goes to the edit field and not to the dialog, so the field must not swallow
             // it.
             QTest::keyClick(child<KvIntegerEdit>(d, "Interval_SpinBox"), Qt::Key_Escape);
         }},
        {"title bar", [](BackupSettingDialog& d) { d.close(); }},
        {"the Close button",
         [](BackupSettingDialog& d) { QTest::mouseClick(child<QPushButton>(d, "CloseButton"), Qt::LeftButton); }},
        {"reject", [](BackupSettingDialog& d) { d.reject(); }},
    };
    for (const CloseWay& way : ways) {
        SCOPED_TRACE(way.name);
        // Each round starts without the file, or the one saved by the round before would satisfy
        // the check.
        std::filesystem::remove(optionFile);
        // A reference to the shared option object's own record, not a copy. The dialog edits it in
        // place, so the option file written on closing contains these values.
        KvBackupSettings& settings = KvOption::getInstance()->backupSettings;
        settings = KvBackupSettings();
        // Differs from what editAll sets, so the check for enabled below sees a real change.
        settings.enabled = false;
        // The dialog has no field for this value; it must come through the edit and the save
        // untouched.
        settings.timeToReady = 9;
        run(&settings, [&](BackupSettingDialog& d) {
            editAll(d);
            way.close(d);
        });
        EXPECT_EQ(settings.interval, 7);
        EXPECT_EQ(settings.numOfHistorySaved, 3);
        EXPECT_FALSE(settings.performWhenCrashed);
        EXPECT_TRUE(settings.enabled);
        EXPECT_FALSE(settings.performWhileIdling);
        EXPECT_EQ(settings.timeToReady, 9) << "not the dialog's";
        EXPECT_EQ(settings.folder, "backups");

        ASSERT_TRUE(std::filesystem::exists(optionFile));
        // A second option object filled only from the file, so the comparison does not lean on
        // what the shared one holds in memory.
        KvOption stored;
        ASSERT_TRUE(stored.loadFromFile(optionFile, KvFileObject::s_defaultFileIoOption));
        EXPECT_EQ(stored.backupSettings, settings);

        KvAutoBackup* backup = KvAutoBackup::instance();
        EXPECT_EQ(backup->getSettings(), settings);
        EXPECT_TRUE(backup->started());
        ASSERT_TRUE(backup->timer);
        // The timer counts in milliseconds: 7 minutes are 7 * 60000 = 420000.
        EXPECT_EQ(backup->timer->interval(), 7u * 60000u);
        EXPECT_TRUE(std::filesystem::is_directory(backup->savePath()));
    }
}

// Closing restarts the backup only when it is enabled, but the settings are handed over and the
// option file is saved either way.
TEST_F(BackupSetting, UncheckedEnabledLeavesTheBackupStopped)
{
    KvBackupSettings settings;
    run(&settings, [](BackupSettingDialog& d) {
        child<QCheckBox>(d, "Enabled_CheckBox")->setChecked(false);
        d.close();
    });
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(KvAutoBackup::instance()->getSettings(), settings);
    EXPECT_FALSE(KvAutoBackup::instance()->started());
    EXPECT_TRUE(std::filesystem::exists(optionFile));
}

TEST_F(BackupSetting, StoredValuesOutsideTheRangesShowAndComeBackAtTheNearestBound)
{
    // The interval runs from 1 to 720 and the history from 1 to 30. So 0 and 50 show as 1 and 30,
    // 1000 and 0 as 720 and 1, while 720 and 30 lie on the bounds and stay.
    struct Case {
        int interval, history, shownInterval, shownHistory;
    } cases[] = {{0, 50, 1, 30}, {1000, 0, 720, 1}, {720, 30, 720, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        KvBackupSettings settings;
        settings.interval = c.interval;
        settings.numOfHistorySaved = c.history;
        run(&settings, [&](BackupSettingDialog& d) {
            EXPECT_EQ(child<KvIntegerEdit>(d, "Interval_SpinBox")->value(), c.shownInterval);
            EXPECT_EQ(child<QSpinBox>(d, "numOfHistorySavedSpinBox")->value(), c.shownHistory);
            d.close();
        });
        // Nothing was edited, yet the record now holds the bounded values, because closing writes
        // back what the fields show.
        EXPECT_EQ(settings.interval, c.shownInterval);
        EXPECT_EQ(settings.numOfHistorySaved, c.shownHistory);
    }
}

TEST_F(BackupSetting, ATypedIntervalCountsOnEscapeAndReturnKeepsTheDialogOpen)
{
    KvBackupSettings settings;
    run(&settings, [](BackupSettingDialog& d) {
        auto* interval = child<KvIntegerEdit>(d, "Interval_SpinBox");
        // Typing below relies on the interval having the focus from the start.
        ASSERT_EQ(d.focusWidget(), interval);
        // Selecting first makes the typed digits replace the old value instead of joining it.
        interval->selectAll();
        QTest::keyClicks(interval, QStringLiteral("42"));
        // Both keys are sent to the field and to the dialog itself, since a QDialog normally
        // answers either by pressing its default button.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(interval, key);
            QTest::keyClick(&d, key);
            // Lets a close that was merely queued take effect before visibility is checked.
            QApplication::processEvents();
            EXPECT_TRUE(d.isVisible()) << key;
        }
        interval->selectAll();
        // A new number with no Return after it, so 36 can reach the record only if Escape takes
        // over the typed text.
        QTest::keyClicks(interval, QStringLiteral("36"));
        QTest::keyClick(interval, Qt::Key_Escape);
    });
    EXPECT_EQ(settings.interval, 36);
    EXPECT_EQ(KvAutoBackup::instance()->timer->interval(), 36u * 60000u);
}

TEST_F(BackupSetting, ClosingWithoutAChangeStillSavesAndRestartsTheIntervalCount)
{
    // As the timer leaves itself while it waits for an idle user.
    KvAutoBackup* backup = KvAutoBackup::instance();
    // One second instead of the interval from the settings. Closing must bring back 5 minutes, 5 *
    // 60000 = 300000 milliseconds, even though no setting changed.
    backup->timer->setInterval(1000);
    KvBackupSettings settings;
    // A copy taken before the dialog opens, to show that an untouched dialog writes back equal
    // values.
    const KvBackupSettings before = settings;
    run(&settings, [](BackupSettingDialog& d) { d.close(); });
    EXPECT_EQ(settings, before);
    EXPECT_TRUE(std::filesystem::exists(optionFile));
    EXPECT_TRUE(backup->started());
    EXPECT_EQ(backup->timer->interval(), 5u * 60000u);
}

TEST_F(BackupSetting, TheFolderButtonOpensTheBackupRootOnce)
{
    backuptest::Opener& opener = backuptest::Opener::instance();
    opener.clear();
    KvBackupSettings settings;
    // Taken before the dialog opens, as the folder the button is expected to hand over.
    const std::string root = KvAutoBackup::instance()->savePath();
    EXPECT_EQ(root, KvPath::combine(qtliblayer::getApplicationDataFolder().toStdString(), "backups"));
    run(&settings, [](BackupSettingDialog& d) {
        QTest::mouseClick(child<QPushButton>(d, "OpenSaveFolderButton"), Qt::LeftButton);
        d.close();
    });
    // Waits because the address comes from a separate program and may arrive after the dialog has
    // closed.
    const std::vector<std::string> opened = opener.wait(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(root)).toString().toStdString());
}

TEST_F(BackupSetting, OpensAtTheMouseWithTheIntervalFocusedAtAFixedSize)
{
    const QPoint mouse(321, 234);
    // Has to happen before the dialog opens, since it takes its position from the cursor.
    QCursor::setPos(mouse);
    KvBackupSettings settings;
    run(&settings, [&](BackupSettingDialog& d) {
        EXPECT_EQ(d.pos(), mouse);
        EXPECT_EQ(d.focusWidget(), child<KvIntegerEdit>(d, "Interval_SpinBox"));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_EQ(d.size(), d.minimumSize());
        EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Backup Settings"));
        EXPECT_EQ(child<QCheckBox>(d, "Enabled_CheckBox")->text(), QStringLiteral("Enabled"));
        EXPECT_EQ(child<QLabel>(d, "numOfHistorySavedLabel")->text(), QStringLiteral("Backups kept"));
        // The interval's unit, and the buttons that make a backup now and close the dialog.
        EXPECT_EQ(child<QLabel>(d, "Interval_Label")->text(), QStringLiteral("Interval (minutes)"));
        EXPECT_EQ(child<QPushButton>(d, "BackupNowButton")->text(), QStringLiteral("Back up now"));
        EXPECT_EQ(child<QPushButton>(d, "CloseButton")->text(), QStringLiteral("Close"));
        // Without a project there is nothing to back up.
        EXPECT_FALSE(child<QPushButton>(d, "BackupNowButton")->isEnabled());
        for (const char* name : {"OpenSaveFolderButton", "BackupNowButton", "CloseButton"}) {
            auto* button = child<QPushButton>(d, name);
            // Push buttons in a QDialog are auto-default unless told otherwise, and Return would
            // then press one. Turning that off is part of what keeps the dialog open on Return.
            EXPECT_FALSE(button->autoDefault()) << name;
            // The size is fixed, so a button reaching past the edge or narrower than its text
            // needs could not be uncovered by enlarging the window.
            EXPECT_TRUE(d.rect().contains(button->geometry())) << name;
            EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        }
        EXPECT_LE(child<QSpinBox>(d, "numOfHistorySavedSpinBox")->width(), 40);
        // The tab order runs down the form.
        QWidget* w = child<QCheckBox>(d, "PerformWhenCrashed_CheckBox");
        for (const char* next : {"Enabled_CheckBox", "PerformWhileIdling_CheckBox", "Interval_SpinBox",
                                 "numOfHistorySavedSpinBox", "OpenSaveFolderButton", "BackupNowButton",
                                 "CloseButton"}) {
            // Moves on at least once per name; the loop after it then skips widgets that take no
            // focus and Qt's internal ones, whose names begin with qt_.
            w = w->nextInFocusChain();
            // The spin boxes' own line edits sit inside them.
            while (w && (w->focusPolicy() == Qt::NoFocus || w->objectName().startsWith(QLatin1String("qt_"))))
                w = w->nextInFocusChain();
            ASSERT_TRUE(w);
            EXPECT_EQ(w->objectName().toStdString(), next);
        }
        d.close();
    });
}

} // namespace
