// Help pages, the interface-state queries, the usability questionnaire at close and the
// debug utilities. Addresses reach the program's stand-in opener.
#include "mainwindowfixture.h"

#include "gui/commands/uitexts.h"
#include "app/shell/debugutils.h"
#include "app/support/help.h"
#include "app/profile/usabilityenquete.h"
#include "gui/widgets/messagedialog.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/os.h"
#include "model/message/message.h"
#include "support/standinopener.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A key that doesn't resolve to an https address ends the test at the fatal assertion, since
// opening it and comparing addresses would then prove nothing about the browser.
TEST(Help, AKnownTopicReachesTheBrowserWithItsAddress)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(KvLoadEditorTranslations(1));
    for (const char* key : {"urlHelpMainIndex", "UrlShortcutListPage"}) {
        // Made afresh for each key and before the open, so that the address waited for below
        // belongs to this key and not to the one before.
        const kvtest::OpenedAddresses browser;
        const std::string address = KvGetURLString(key);
        ASSERT_EQ(address.rfind("https://", 0), 0u) << key;
        EXPECT_TRUE(KvHelp::open(key)) << key;
        EXPECT_EQ(browser.waitForLast(), address) << key;
    }
}

TEST(DialogState, ModalDialogsAndPopupMenusAreSeenWhileTheyAreOpen)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    EXPECT_FALSE(KvDialogState::IsAnyDialogShowModal());
    EXPECT_FALSE(KvDialogState::IsShowsPopupMenu());
    EXPECT_FALSE(KvDialogState::IsMouseDragging());
    {
        // Shown with show() and left at its default modality, this dialog must not count as modal.
        // The inner scope destroys it before the modal one is tried.
        QDialog modeless;
        modeless.show();
        QTest::qWait(20);
        EXPECT_FALSE(KvDialogState::IsAnyDialogShowModal());
    }
    QDialog modal;
    bool seen = false;
    // exec() doesn't return while the dialog is open, so the query has to run from a timer inside
    // the dialog's own event loop. The reject() there is also what ends that loop; without it the
    // test would hang.
    QTimer::singleShot(50, &modal, [&] {
        seen = KvDialogState::IsAnyDialogShowModal();
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(KvDialogState::IsAnyDialogShowModal());

    QMenu menu;
    menu.addAction("entry");
    menu.popup(QPoint(100, 100));
    // popup() returns at once, unlike exec(), so the menu's appearance has to be waited for before
    // the state is asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    EXPECT_TRUE(KvDialogState::IsShowsPopupMenu());
    menu.close();
    QTest::qWait(20);
    EXPECT_FALSE(KvDialogState::IsShowsPopupMenu());
    EXPECT_EQ(getEncodedMUID(), KvGetMachineUniqueID());
}

class Enquete : public MainWindow {
protected:
    // The defaults describe a run in which no box came up: the table's unshown cases expect just
    // these values, false and 0 buttons.
    struct Seen {
        bool shown = false;
        int buttons = 0;
        QString text;
    };
    // Writes the profile, runs the evaluation, presses the custom button `press` (1 based,
    // 0 closes the box) and reads the profile back.
    Seen evaluate(const std::string& profile, int press)
    {
        kvtest::writeFile(KvUserProfile::filePath(), profile);
        Seen seen;
        QTimer watch;
        watch.setInterval(20);
        // The box is handled from a timer because the evaluation holds the caller while the box is
        // open. The lambda captures locals by reference; `seen` is declared before `watch`, so the
        // timer is destroyed first and can't fire into a dead local.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!gMessageDialog || !gMessageDialog->isVisible())
                return;
            // Stopped before any button is pressed, so that events handled during the press can't
            // bring a second press.
            watch.stop();
            seen.shown = true;
            seen.text = gMessageDialog->findChild<QWidget*>("Memo")->property("plainText").toString();
            // A button may be missing or merely hidden; both count as not offered.
            for (KvMsgDlgBtn bit : {KvMsgDlgBtn_Custom1, KvMsgDlgBtn_Custom2, KvMsgDlgBtn_Custom3})
                if (gMessageDialog->getButton(bit) && gMessageDialog->getButton(bit)->isVisible())
                    ++seen.buttons;
            if (press == 0)
                gMessageDialog->reject();
            else
                gMessageDialog->getButton(static_cast<KvMsgDlgBtn>(KvMsgDlgBtn_Custom1 << (press - 1)))->click();
        });
        watch.start();
        KvShowUsabilityEnquete();
        return seen;
    }
    static pjson::pjson enquete()
    {
        return pjson::getChild(KvUserProfile::instance()->root(), "usabilityEnquete");
    }
    // A missing record, a missing key and a value that is no boolean all read as false, so a case
    // expecting false also covers a profile without the record. The type is checked before the
    // value is taken.
    static bool flag(const char* key)
    {
        const pjson::pjson e = enquete();
        return e.contains(key) && e.get(key).is<bool>() && e.get(key).get<bool>();
    }
};

std::string dayText(int daysAgo)
{
    // Both the profiles written here and the date read back after an evaluation use this one text
    // form; a difference in format would look like another day.
    return QDate::currentDate().addDays(-daysAgo).toString(Qt::TextDate).toStdString();
}

// Builds the profile by hand. ("7.04.01", 60, 1, false, false) gives a boot record with 60 minutes
// and that version, and a questionnaire record with both flags false and yesterday's date. An
// empty version leaves its key out.
std::string profileText(const std::string& version, int minutes, int lastDaysAgo, bool skipped,
                        bool answered)
{
    std::string boot = R"("totalRunningTime":)" + std::to_string(minutes);
    if (!version.empty())
        boot += R"(,"firstBootEditorVersion":")" + version + "\"";
    std::string text = R"({"boot":{)" + boot + "}";
    // With a negative day count and both flags false the whole record is left out, which is how
    // "no record yet" differs from a record that lacks only its date.
    if (lastDaysAgo >= 0 || skipped || answered) {
        text += R"(,"usabilityEnquete":{"skipped":)" + std::string(skipped ? "true" : "false") +
                R"(,"answered":)" + (answered ? "true" : "false");
        if (lastDaysAgo >= 0)
            text += R"(,"lastShowDate":")" + dayText(lastDaysAgo) + "\"";
        text += "}";
    }
    return text + "}";
}

TEST_F(Enquete, ThePromptComesOnlyToLongUsersOfRecentVersionsOncePerDueDay)
{
    build();
    struct Case {
        const char* what;
        std::string profile;
        int press;
        bool shown;
        int buttons;
        bool answered;
        bool skipped;
    };
    // The rows sit on both sides of each limit: 59 and 60 minutes, 7.04.00 and 7.04.01, six and
    // seven days. A profile that chose later before is asked again even with 0 minutes, and then
    // gets a third button. Button 2 sets skipped; buttons 1 and 3 set answered and leave an
    // earlier skipped in place.
    const Case cases[] = {
        {"59 minutes", profileText("7.04.01", 59, 1, false, false), 0, false, 0, false, false},
        {"60 minutes, yesterday", profileText("7.04.01", 60, 1, false, false), 2, true, 2, false, true},
        {"60 minutes, already today", profileText("7.04.01", 60, 0, false, false), 0, false, 0, false, false},
        {"no record yet", profileText("7.05.00", 600, -1, false, false), 0, true, 2, false, false},
        {"an older first version", profileText("7.04.00", 600, 3, false, false), 0, false, 0, false, false},
        {"no first version", profileText("", 600, 3, false, false), 0, false, 0, false, false},
        {"answered", profileText("8.00.00", 600, 3, false, true), 0, false, 0, true, false},
        {"later, six days ago", profileText("7.04.01", 600, 6, true, false), 0, false, 0, false, true},
        {"later, a week ago", profileText("7.04.01", 0, 7, true, false), 3, true, 3, true, true},
        {"later, a week ago, answer", profileText("7.04.01", 0, 9, true, false), 1, true, 3, true, true},
    };
    for (const Case& c : cases) {
        const kvtest::OpenedAddresses browser;
        const Seen seen = evaluate(c.profile, c.press);
        EXPECT_EQ(seen.shown, c.shown) << c.what;
        EXPECT_EQ(seen.buttons, c.buttons) << c.what;
        if (seen.shown) {
            EXPECT_EQ(seen.text.toStdString(), KvGetMessageDirect_("Info_UsabilityEnquete")) << c.what;
        }
        EXPECT_EQ(flag("answered"), c.answered) << c.what;
        EXPECT_EQ(flag("skipped"), c.skipped) << c.what;
        // Every evaluation rewrites the date.
        EXPECT_EQ(pjson::getChildString(enquete(), "lastShowDate", ""), dayText(0)) << c.what;
        // The first button is the one that leads to the questionnaire's page, so the address is
        // waited for in its case alone.
        if (c.press == 1) {
            EXPECT_EQ(browser.waitForLast(), KvGetURLString("UrlUsabilityEnquetePage")) << c.what;
        }
    }
    // The same day again: no second prompt.
    const Seen again = evaluate(profileText("7.04.01", 600, 1, false, false), 0);
    EXPECT_TRUE(again.shown);
    // The input is the file the evaluation above just wrote. Its date is now today, which holds
    // the prompt back although the box was closed without a choice.
    EXPECT_FALSE(evaluate(kvtest::readFile(KvUserProfile::filePath()), 0).shown);
}

TEST(DebugUtilities, PlacesNoiseAndTheLiveObjectDump)
{
    EXPECT_EQ(__func_line("Save", 120), "Save_120");
    // An empty format leaves the place by itself; any other text is formatted first and joined to
    // the place with " in ".
    EXPECT_EQ(__format_func_line("Save", 120, ""), "Save_120");
    EXPECT_EQ(__format_func_line("Save", 120, "%d files", 3), "3 files in Save_120");
    EXPECT_EQ(__format_func_line("Load", 7, "%s", "x"), "x in Load_7");

    _test_sound::NoiseWave noise;
    ASSERT_TRUE(noise.open(QIODevice::ReadOnly));
    EXPECT_EQ(noise.size(), 10000);
    EXPECT_GE(noise.bytesAvailable(), 10000);
    std::string first(20000, '\0');
    // The request for 20000 bytes is cut to the 10000 the device holds.
    EXPECT_EQ(noise.read(first.data(), 20000), 10000);
    std::string second(100, '\0');
    EXPECT_EQ(noise.read(second.data(), 100), 100);
    // Every read starts at the beginning of the same buffer.
    EXPECT_EQ(second, first.substr(0, 100));
    EXPECT_EQ(noise.write("x", 1), -1);

    kvtest::LogLines log;
    EXPECT_TRUE(KvDebugEndo(1));
    EXPECT_TRUE(log.lines.empty());
    __kv_log_debug("a debug line");
    EXPECT_EQ(log.lines.back(), "0:a debug line");
    // Level 1 above wrote nothing, while level 2 writes the dump. The line is searched for
    // anywhere in the log because the debug line is already there and others may follow.
    EXPECT_TRUE(KvDebugEndo(2));
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.rfind("0:Alive objects:", 0) == 0;
    }));
}

} // namespace
