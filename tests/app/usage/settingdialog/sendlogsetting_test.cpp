// The log-sending setting dialog shown for real under a temporary HOME: the choice it shows,
// what OK and the keys store on disk and in the running client, its folder button and its
// size limits.

#include "app/usage/sendlogsetting.h"

#include "app/usage/usagehooks.h"
#include "app/usage/usagetest.h"
#include "foundation/qtsupport/translations.h"
#include "gui/widgets/lineedit.h"
#include "model/options/option.h"
#include "support/standinopener.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

using kvtest::ClientScope;
using kvtest::RecordSink;

// The option for one test, and the option file removed before and after it.
class OptionScope {
public:
    // The initialiser list reads the current value into m_old before the body overwrites it. With
    // the option file gone, storedOnDisk() gives "" until the code under test saves, so a "0" or
    // "1" found later was written during the test.
    explicit OptionScope(bool on) : m_old(KvOption::getInstance()->sendUsageStatistics)
    {
        KvOption::getInstance()->sendUsageStatistics = on;
        const std::filesystem::path file = KvOption::defaultFilePath();
        // A file that is not there is no error for remove(); it just returns false.
        std::filesystem::remove(file);
        // The editor's start-up makes its data folder.
        std::filesystem::create_directories(file.parent_path());
    }
    ~OptionScope()
    {
        // The old value goes back before the update call, so that call runs with the restored
        // option and not the test's. Whatever the test saved is deleted last and cannot reach the
        // next test.
        KvOption::getInstance()->sendUsageStatistics = m_old;
        KvLogsenderSettingUpdate();
        std::filesystem::remove(KvOption::defaultFilePath());
    }

private:
    bool m_old;
};

// "1", "0", or "" without an option file or its member.
std::string storedOnDisk()
{
    const std::string path = KvOption::defaultFilePath();
    if (!std::filesystem::exists(path))
        return {};
    // The group takes everything up to the next "<", so
    // `<sendUsageStatistics>0</sendUsageStatistics>` gives "0". An empty element gives "", the
    // same as a missing one.
    static const std::regex member("<sendUsageStatistics>([^<]*)</sendUsageStatistics>");
    std::smatch m;
    // The text needs a name of its own: the match holds iterators into it, and they must stay
    // valid until m[1].str() has copied the result.
    const std::string text = kvtest::readFile(path);
    return std::regex_search(text, m, member) ? m[1].str() : std::string();
}

// The dialog is a member and so is built before the constructor's body runs. An OptionScope has to
// be declared before a Shown for the dialog to see the test's option, and the dialog is then also
// destroyed before the option is put back.
struct Shown {
    Shown()
    {
        dialog.show();
        // An EXPECT and not an ASSERT, since a fatal assertion returns from the function and
        // cannot be used in a constructor. The tests send mouse and key events straight
        // afterwards, so the window has to be exposed first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    QPushButton* button(const char* name)
    {
        // findChild() gives null when no push button below the dialog has this object name.
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    SendLogSetting dialog;
};

TEST(SendLogSetting, TheChoiceShownFollowsTheOption)
{
    for (bool on : {true, false}) {
        OptionScope option(on);
        Shown shown;
        EXPECT_EQ(shown.dialog.sendButton()->isChecked(), on);
        EXPECT_EQ(shown.dialog.notUseButton()->isChecked(), !on);
        // Focus is on the folder button whichever choice is checked. focusWidget() asks the dialog
        // for its own focus child, so the answer does not depend on the window being the active
        // one.
        EXPECT_EQ(shown.dialog.focusWidget(), shown.button("BtnFind"));
    }
}

TEST(SendLogSetting, NotSendingAndOkWritesTheFileAndTheClientHandsOverNoFurtherRecord)
{
    ClientScope client;
    RecordSink sink;
    ASSERT_EQ(kvtest::initClient(), 0);
    // Declared after the client, so its destructor, with the update call in it, runs before
    // ClientScope resets the client.
    OptionScope option(true);
    // OptionScope's constructor only assigns the option; the update call has to be made here.
    KvLogsenderSettingUpdate();
    dnlogLogAdd("operation", R"({"n":1})");
    // The sink never drops a record, so this one stays in all later counts.
    ASSERT_EQ(sink.envelopes(1).size(), 1u) << "sending while on";

    Shown shown;
    EXPECT_EQ(shown.dialog.folderField()->text(), QStringLiteral("/data/Statistics"));
    QRadioButton* notUse = shown.dialog.notUseButton();
    // A radio button reacts only over its indicator and text, not over its whole width. The click
    // therefore lands 8 pixels from the left edge at half height, where a click in the centre of a
    // wide button could miss.
    QTest::mouseClick(notUse, Qt::LeftButton, {}, QPoint(8, notUse->height() / 2));
    ASSERT_TRUE(notUse->isChecked());
    QTest::mouseClick(shown.button("OkButton"), Qt::LeftButton);
    EXPECT_EQ(shown.dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(KvOption::getInstance()->sendUsageStatistics);
    EXPECT_EQ(storedOnDisk(), "0") << "saved at once";
    dnlogLogAdd("operation", R"({"n":2})");
    // Asking for two envelopes makes the sink wait its full 10 s for a second one. A size still at
    // 1 means that only the record from before the choice arrived.
    EXPECT_EQ(sink.envelopes(2).size(), 1u) << "no record after the choice";
}

TEST(SendLogSetting, ReturnAndEscapeCancelWhileTheKeypadEnterStores)
{
    // Qt has separate codes for the main Return key and the keypad's Enter. Each is tried with the
    // event sent to the dialog itself and, where onFind is set, to the folder button, so the
    // outcome must not depend on which of them receives it.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool onFind;
        bool stored;
    } cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false, false},
        {"Return on BtnFind", Qt::Key_Return, Qt::NoModifier, true, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, false},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {"keypad Enter on BtnFind", Qt::Key_Enter, Qt::KeypadModifier, true, true},
    };
    for (const auto& c : cases) {
        OptionScope option(true);
        Shown shown;
        // The choice is moved away from the option before the key is pressed. Otherwise storing
        // and cancelling would both leave the option true and could not be told apart.
        shown.dialog.notUseButton()->setChecked(true);
        // The casts give both branches one type; a button pointer and a dialog pointer do not
        // convert to each other.
        QWidget* target = c.onFind ? static_cast<QWidget*>(shown.button("BtnFind"))
                                   : static_cast<QWidget*>(&shown.dialog);
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_FALSE(shown.dialog.isVisible()) << c.what;
        EXPECT_EQ(shown.dialog.result(), c.stored ? QDialog::Accepted : QDialog::Rejected)
            << c.what;
        EXPECT_EQ(KvOption::getInstance()->sendUsageStatistics, !c.stored) << c.what;
        // Cancelling must leave no file at all, since OptionScope removed it beforehand; storing
        // the "not use" choice writes "0".
        EXPECT_EQ(storedOnDisk(), c.stored ? "0" : "") << c.what;
    }
}

TEST(SendLogSetting, TheFolderButtonHandsTheSpoolFolderToTheFileBrowser)
{
    // Created before the click so that it is there to catch the address.
    const kvtest::OpenedAddresses opened;
    const std::string spool = kvtest::makeTempDir("spool");
    ClientScope client;
    RecordSink sink;
    // The last argument replaces initClient()'s default data path, so the field and the button are
    // checked against a folder that really exists.
    ASSERT_EQ(kvtest::initClient("/bin/true", "kv7", 0, spool.c_str()), 0);
    OptionScope option(true);
    Shown shown;
    EXPECT_EQ(shown.dialog.folderField()->text().toStdString(), spool);
    EXPECT_TRUE(shown.dialog.folderField()->isReadOnly());
    QTest::mouseClick(shown.button("BtnFind"), Qt::LeftButton);
    EXPECT_EQ(opened.waitForLast(), "file://" + spool);
    EXPECT_TRUE(shown.dialog.isVisible()) << "the dialog stays";
}

TEST(SendLogSetting, AClientThatDidNotStartLeavesTheFolderEmpty)
{
    // ClientScope only resets the client. Without an initClient() call there is no data path to
    // show.
    ClientScope client;
    OptionScope option(true);
    Shown shown;
    EXPECT_TRUE(shown.dialog.folderField()->text().isEmpty());
}

TEST(SendLogSetting, OnlyTheWidthChangesAndOnlyBetween650And689)
{
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    OptionScope option(true);
    Shown shown;
    EXPECT_EQ(shown.dialog.size(), QSize(689, 320));
    EXPECT_EQ(shown.dialog.minimumSize(), QSize(650, 320));
    EXPECT_EQ(shown.dialog.maximumSize(), QSize(689, 320));
    // Qt limits resize() to the minimum and maximum size. Width 600 is raised to 650, 670 is kept
    // and 900 is cut to 689, while the heights 200 and 500 both end at 320 because minimum and
    // maximum height are equal.
    for (const auto& [asked, got] : {std::pair{QSize(600, 200), QSize(650, 320)},
                                     std::pair{QSize(670, 500), QSize(670, 320)},
                                     std::pair{QSize(900, 320), QSize(689, 320)}}) {
        shown.dialog.resize(asked);
        EXPECT_EQ(shown.dialog.size(), got) << asked.width() << "x" << asked.height();
    }
    EXPECT_FALSE(shown.dialog.isSizeGripEnabled());
    EXPECT_FALSE(shown.dialog.windowTitle().startsWith(QStringLiteral("ID:")));
    EXPECT_TRUE(shown.dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

} // namespace
