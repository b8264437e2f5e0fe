// The shell's small services: the captured-log box, the box of runs without a window, the
// option upgrade, the first-boot test, the callback timer and the translations.
#include "app/shell/startup/application.h"
#include "app/shell/startup/bootlock.h"
#include "edit/controllers/capturedlog.h"
#include "gui/shell/headlessmessagebox.h"
#include "app/support/optionupgrade.h"
#include "app/shell/startup/startup.h"

#include "foundation/log/logcapture.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "model/options/option.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileOpenEvent>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <regex>
#include <string>
#include <vector>

namespace {

// Matches whole lines only, with the level digit and colon in front, so "1:Upgraded option file
// for new features." is found only in exactly that form.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Takes the place of the real message box through the hook. It shows nothing, keeps what the last
// Open was given and counts the calls, so a test can also prove that no box came up.
struct RecordingBox final : KvMessageBoxHook {
    int Open(KvMsgDlgType t, const std::string& caption, const std::string& text, unsigned b,
             KvMsgDlgBtn focus, const std::vector<std::string>* l, KvMsgDlgHandler* h, QWidget*) override
    {
        ++opened;
        type = t;
        shownCaption = caption;
        shownText = text;
        buttons = b;
        defaultButton = focus;
        // The labels are copied, so a test can compare them after the caller's vector is gone. A
        // null pointer, meaning no labels of its own, becomes an empty list and clears those of
        // the call before.
        labels = l ? *l : std::vector<std::string>();
        // Only the pointer is kept. The first test calls through it after KvShowCapturedLog has
        // returned, so the handler has to outlive that call.
        handler = h;
        // Answers as if the second button had been pressed, the one the captured-log box labels
        // "Close".
        return KvQueryResult_Custom2;
    }
    int opened = 0;
    KvMsgDlgType type = KvMsgDlgType_Plain;
    std::string shownCaption, shownText;
    unsigned buttons = 0;
    KvMsgDlgBtn defaultButton = KvMsgDlgBtn(0);
    std::vector<std::string> labels;
    KvMsgDlgHandler* handler = nullptr;
};

// Each test begins its own capture, logs into it and then asks for the box. The fixture supplies
// the language, the recording box and the closing of the capture.
class CapturedLog : public ::testing::Test {
protected:
    // The expected texts below are English, so the language is set before each test instead of
    // relying on what an earlier one loaded.
    void SetUp() override { KvLoadEditorTranslations(1); }
    void TearDown() override
    {
        // The tests leave their capture open, and the capture depth outlives the fixture. Looping
        // down to zero also ends nested captures, so no test's lines can reach the next one.
        while (KvLogGetCaptureDepth() > 0)
            KvLogEndCapture();
    }
    kvtest::LogLines started;
    RecordingBox box;
    // Declared after box, so it is built after it and destroyed before it. In the other order the
    // hook could still point at a box already destroyed.
    kvtest::HookScopeOf<&KvSetMessageBoxHook> scope{&KvSetMessageBoxHook, &box};
};

} // namespace

TEST_F(CapturedLog, ErrorsListEveryLineInOrderWithNoButtonFocused)
{
    KvLogBeginCapture(15, 0);
    KvLog(WRN, "a warning");
    KvLog(ERR, "an error");
    // The result is the number of lines listed. The empty message id leaves the choice of heading
    // to the function, which takes the "warning or error" text here because an error was captured.
    EXPECT_EQ(KvShowCapturedLog(false, ""), 2);
    ASSERT_EQ(box.opened, 1);
    EXPECT_EQ(box.type, KvMsgDlgType_Error);
    EXPECT_EQ(box.shownCaption, "");
    EXPECT_EQ(box.shownText,
              "Some warning or error messages are reported during this operation.\n\na warning\nan error\n");
    EXPECT_EQ(box.buttons, unsigned(KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2));
    // Minus one stands for no button at all, unlike the warnings-only box below, which focuses
    // Close.
    EXPECT_EQ(box.defaultButton, KvMsgDlgBtn(-1));
    EXPECT_EQ(box.labels, (std::vector<std::string>{"Open Logfile", "Close"}));
    // Any button but the first closes the box.
    ASSERT_NE(box.handler, nullptr);
    EXPECT_TRUE(box.handler->onButtonClicked(KvMsgDlgBtn_Custom2));
}

TEST_F(CapturedLog, WarningsAloneListTheWarningsWithCloseFocused)
{
    // This capture holds both lines, the information and the warning. The first call lists one of
    // them and the second lists two, so the choice is made when the box is shown, not while
    // capturing.
    KvLogBeginCapture(6, 0);
    KvLog(INF, "info");
    KvLog(WRN, "careful");
    // Showing the log does not use it up: the same capture is asked again further down. The id
    // given here replaces the heading the function would pick itself.
    EXPECT_EQ(KvShowCapturedLog(false, "Message_InfoSomeMessagesReportedDuringOperation"), 1);
    EXPECT_EQ(box.type, KvMsgDlgType_Warning);
    EXPECT_EQ(box.defaultButton, KvMsgDlgBtn_Custom2);
    EXPECT_EQ(box.shownText, "Some messages are reported during this operation.\n\ncareful\n");
    // showAll lists every line.
    EXPECT_EQ(KvShowCapturedLog(true, ""), 2);
    EXPECT_NE(box.shownText.find("info\ncareful\n"), std::string::npos);
}

TEST_F(CapturedLog, InformationIsShownOnlyWhenAllIsAsked)
{
    KvLogBeginCapture(2, 0);
    KvLog(INF, "just so you know");
    // With nothing worse than information the call returns 0 and must not open a box, so an
    // ordinary operation ends without interrupting the user.
    EXPECT_EQ(KvShowCapturedLog(false, ""), 0);
    EXPECT_EQ(box.opened, 0);
    EXPECT_EQ(KvShowCapturedLog(true, ""), 1);
    EXPECT_EQ(box.type, KvMsgDlgType_Information);
    EXPECT_EQ(box.shownText, "Some messages are reported during this operation.\n\njust so you know\n");
}

TEST_F(CapturedLog, TooManyLinesSayThatSomeWereOmitted)
{
    KvLogBeginCapture(8, 32);
    // Forty errors go into a capture limited to 32. The box lists 33 lines, error 7 to error 39,
    // so it is the oldest seven that are dropped.
    for (int i = 0; i < 40; ++i)
        KvLog(ERR, "error %d", i);
    EXPECT_EQ(KvShowCapturedLog(false, ""), 33);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix:
    // heading, omission notice, then the first line kept. The other 32 lines are left out of the
    // comparison.
    EXPECT_EQ(box.shownText.rfind(
                  "Some warning or error messages are reported during this operation.\n"
                  "There are omitted messages due to too many messages.\n Please open the log file to see all messages.\n\n"
                  "error 7\n",
                  0),
              0u);
}

TEST(HeadlessMessageBox, EveryQuestionTakesItsSafeAnswerAndIsLogged)
{
    struct Case {
        unsigned buttons;
        KvQueryResult answer;
    };
    // The rows fix the order of preference. No wins over Cancel where both are offered, Cancel
    // wins over Ok, a lone button is its own answer, and a box without buttons counts as
    // cancelled.
    const Case cases[] = {
        {KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvQueryResult_No},
        {KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, KvQueryResult_No},
        {KvMsgDlgBtn_Ok | KvMsgDlgBtn_Cancel, KvQueryResult_Cancel},
        {KvMsgDlgBtn_YesToAll | KvMsgDlgBtn_NoToAll, KvQueryResult_NoToAll},
        {KvMsgDlgBtn_Ok, KvQueryResult_Ok},
        {KvMsgDlgBtn_Close, KvQueryResult_Close},
        {0, KvQueryResult_Cancel},
    };
    kvtest::HookScope scope(&KvSetMessageBoxHook, KvHeadlessMessageBox::instance());
    for (const Case& c : cases) {
        // A new listener for each case, so the count of one line below belongs to this question
        // alone.
        kvtest::LogLines log;
        // Yes is passed as the focused button in every case, yet the first row must answer No: the
        // focus does not decide the answer.
        EXPECT_EQ(KvShowMessageDirect_("Message_NoSuchText", KvMsgDlgType_Question, c.buttons,
                                       KvMsgDlgBtn_Yes),
                  c.answer);
        ASSERT_EQ(log.lines.size(), 1u);
        // The answer is logged as the number of its enum value. Only the start of the line is
        // compared, since the text of the question follows it.
        EXPECT_EQ(log.lines[0].rfind("1:No window to ask in; answered " + std::to_string(c.answer), 0), 0u);
    }
    kvtest::LogLines log;
    KvShowMessageDirect_("Message_NoSuchText", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    ASSERT_EQ(log.lines.size(), 1u);
    // The level follows the type of the box: a question is logged at level 1, an error at level 3.
    EXPECT_EQ(log.lines[0].substr(0, 2), "3:");
}

namespace {

class OptionUpgrade : public ::testing::Test {
protected:
    // An option file with the defaults as an editor of that version wrote it.
    void writeOptionFile(const std::string& editorVersion)
    {
        // Each call gets a folder of its own, so a file left by another test cannot be read in its
        // place.
        path = kvtest::makeTempDir("option") + "/KvOption.kvop";
        KvOption defaults;
        ASSERT_TRUE(defaults.saveToFile(path, KvFileObject::s_defaultFileIoOption, true));
        std::string text = kvtest::readFile(path);
        // Only the version attribute is changed; the rest stays as the current defaults. A test
        // that needs an older content must therefore take things out of option by hand after
        // loading.
        text = std::regex_replace(text, std::regex("editorVersion=\"[0-9.]+\""),
                                  "editorVersion=\"" + editorVersion + "\"");
        kvtest::writeFile(path, text);
        // The option is read back from the file, so it carries the written version the way a
        // user's file would. The assertion macro also requires this helper to return void.
        ASSERT_TRUE(option.loadFromFile(path, KvFileObject::s_defaultFileIoOption));
    }
    size_t count(KvAttributeKind kind) const
    {
        // Counts every entry, duplicates included, so a kind added a second time shows up as a
        // higher number.
        const auto& list = option.projectSettings.availableAttributes;
        return static_cast<size_t>(std::count(list.begin(), list.end(), kind));
    }

    std::string path;
    KvOption option;
};

} // namespace

TEST_F(OptionUpgrade, TheRunningVersionsOwnFileIsLeftAlone)
{
    writeOptionFile(KvGetFileVersionString(false));
    const std::string before = kvtest::readFile(path);
    kvtest::LogLines log;
    // False means nothing was changed. The silent log and the unchanged bytes of the file confirm
    // that nothing was saved either.
    EXPECT_FALSE(KvUpgradeOptionFile(&option));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(kvtest::readFile(path), before);
}

TEST_F(OptionUpgrade, AFileOlderThanTheAudioAttributesGetsThemAndIsSaved)
{
    writeOptionFile("6.5.0");
    // The file was made from current defaults, so these two are emptied first. Otherwise the
    // comparison with fresh settings below would hold even if the upgrade restored nothing.
    option.projectSettings.availableFeatures.erase("sound");
    option.projectSettings.availableInterpolationTypeSet.clear();
    // Taken before the upgrade, because the defaults may already list the kind. The same number
    // serves for TCHG below, which relies on the defaults listing both kinds equally often.
    const size_t adio = count(KvAttributeKind::ADIO);
    qtliblayer::createApplicationDataFolder();
    const std::string usual = KvOption::defaultFilePath();
    // With the old file gone, the file read back below can only be the one the upgrade saved.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(usual);
    kvtest::LogLines log;
    EXPECT_TRUE(KvUpgradeOptionFile(&option));
    EXPECT_TRUE(contains(log.lines, "1:Upgraded option file for new features."));
    EXPECT_EQ(count(KvAttributeKind::ADIO), adio + 1);
    EXPECT_EQ(count(KvAttributeKind::TCHG), adio + 1);
    EXPECT_EQ(option.projectSettings.availableFeatures, KvProjectSettings().availableFeatures);
    EXPECT_EQ(option.projectSettings.availableInterpolationTypeSet,
              KvProjectSettings().availableInterpolationTypeSet);
    // Saved at once to its usual path, as the running editor's file.
    KvOption reread;
    ASSERT_TRUE(reread.loadFromFile(usual, KvFileObject::s_defaultFileIoOption));
    EXPECT_EQ(count(KvAttributeKind::TCHG), static_cast<size_t>(std::count(
        reread.projectSettings.availableAttributes.begin(),
        reread.projectSettings.availableAttributes.end(), KvAttributeKind::TCHG)));
    // The saved file must carry the running version. If it kept 6.5.0, every start would upgrade
    // it again and add the attributes once more.
    EXPECT_FALSE(KvUpgradeOptionFile(&reread));
    std::filesystem::remove(usual);
}

TEST_F(OptionUpgrade, AFileOfANewerEditorIsLeftAlone)
{
    writeOptionFile("7.9.0");
    const auto before = option.projectSettings.availableAttributes;
    kvtest::LogLines log;
    // A newer file gets the same false as one of the running version, so the result tells only
    // whether an upgrade took place, not why it did not.
    EXPECT_FALSE(KvUpgradeOptionFile(&option));
    EXPECT_EQ(option.projectSettings.availableAttributes, before);
    EXPECT_TRUE(log.lines.empty());
}

TEST(FirstBoot, TrueOnlyWhenNeitherFolderExists)
{
    const std::filesystem::path userBase = KvGetUserBaseDirectory(false);
    const std::filesystem::path data = qtliblayer::getApplicationDataFolder().toStdString();
    const std::filesystem::path keptBase = userBase.string() + ".kept";
    const std::filesystem::path keptData = data.string() + ".kept";
    // A folder that does not exist makes rename fail. Taking the error here instead of an
    // exception lets the test run whether or not the folders were there.
    std::error_code ec;
    std::filesystem::rename(userBase, keptBase, ec);
    std::filesystem::rename(data, keptData, ec);
    EXPECT_TRUE(KvIsFirstBootSinceInstalled());
    std::filesystem::create_directories(userBase);
    EXPECT_FALSE(KvIsFirstBootSinceInstalled());
    // Each folder is removed before the other is tried, so each check sees exactly one of them. It
    // also frees the name for the rename back at the end.
    std::filesystem::remove(userBase);
    std::filesystem::create_directories(data);
    EXPECT_FALSE(KvIsFirstBootSinceInstalled());
    std::filesystem::remove(data);
    std::filesystem::rename(keptBase, userBase, ec);
    std::filesystem::rename(keptData, data, ec);
}

TEST(CallbackTimer, RepeatsUntilTheCallbackIsDone)
{
    int once = 0, thrice = 0;
    std::vector<qint64> at;
    QElapsedTimer clock;
    clock.start();
    // Returning true ends the timer. If it were ignored, this one would fire about forty times
    // during the wait of 400 ms, and the count of 1 would fail.
    KvAddTimerCallback([&once](void*) { return ++once >= 1; }, nullptr, 10);
    // Only its address matters: it shows that the data pointer reaches the callback unchanged.
    int marker = 0;
    KvAddTimerCallback(
        [&](void* data) {
            EXPECT_EQ(data, &marker);
            at.push_back(clock.elapsed());
            return ++thrice == 3;
        },
        &marker, 30);
    // The timers fire only while the event loop runs, which this wait does. Three intervals of 30
    // ms need about 90 ms, so 400 leaves room, and both callbacks finish before the locals they
    // refer to are gone.
    QTest::qWait(400);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    ASSERT_EQ(at.size(), 3u);
    // One interval apart, the first one interval after registration.
    EXPECT_GE(at[0], 25);
    // The limit is 25 and not 30 because a timer may fire slightly early and the clock counts
    // whole milliseconds. There is no upper limit, so a slow machine does not fail the test.
    EXPECT_GE(at[1] - at[0], 25);
    EXPECT_GE(at[2] - at[1], 25);
}

TEST(EditorTranslations, OnlyTheThreeLanguagesLoad)
{
    {
        kvtest::LogLines log;
        EXPECT_FALSE(KvLoadEditorTranslations(3));
        // Three is refused without this line, while minus one below is refused with it, so the two
        // values fail in different ways.
        EXPECT_FALSE(contains(log.lines, "3:invalid language, in settings"));
    }
    {
        kvtest::LogLines log;
        EXPECT_FALSE(KvLoadEditorTranslations(-1));
        EXPECT_TRUE(contains(log.lines, "3:invalid language, in settings"));
    }
    // The order matters: language 1 comes last, so the English text is the one in force for the
    // check below.
    for (int language : {0, 2, 1})
        EXPECT_TRUE(KvLoadEditorTranslations(language)) << language;
    EXPECT_EQ(KvGetMessageDirect_("Message_InfoSomeMessagesReportedDuringOperation"),
              "Some messages are reported during this operation.");
    for (int language : {0, 1, 2})
        EXPECT_TRUE(KvLoadToolkitTranslation(language)) << language;
}

namespace {
// The opener is passed as a plain function, which cannot carry state, so the path it was given is
// left here.
QString g_openedFile;
bool recordFileOpen(QFileOpenEvent* event)
{
    g_openedFile = event->file();
    // Reports that the file was not opened. The event must count as taken all the same, just as it
    // does with no opener at all.
    return false;
}
} // namespace

TEST(EditorApplication, FileOpenRequestsAreAlwaysTaken)
{
    QFileOpenEvent open(QStringLiteral("/work/a.kvpj"));
    EXPECT_TRUE(KvApplication::takeFileOpen(&open, nullptr));
    EXPECT_TRUE(KvApplication::takeFileOpen(&open, &recordFileOpen));
    EXPECT_EQ(g_openedFile, "/work/a.kvpj");
    QEvent other(QEvent::User);
    EXPECT_FALSE(KvApplication::takeFileOpen(&other, &recordFileOpen));
}

TEST(EditorStartup, WithoutAWindowAnotherVersionIsNotRunBeside)
{
    kvtest::LogLines log;
    // No message box hook is set here. With no window to ask in, the question answers itself with
    // No and leaves one line at level 2.
    EXPECT_FALSE(KvAskRunBesideOtherVersion(nullptr, false));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("2:No window to ask in; answered No to: ", 0), 0u);
}

TEST(EditorStartup, TheConsoleShowsInfoAndErrorsOnTheirStreams)
{
    // Catches both streams around a single message and returns them as a pair, standard output
    // first, so a message sent to the wrong stream fails as clearly as a lost one.
    const auto capture = [](QtMsgType type) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        consoleMessageHandler(type, QMessageLogContext(), QStringLiteral("line"));
        return std::make_pair(::testing::internal::GetCapturedStdout(),
                              ::testing::internal::GetCapturedStderr());
    };
    EXPECT_EQ(capture(QtInfoMsg), std::make_pair(std::string("line\n"), std::string()));
    EXPECT_EQ(capture(QtCriticalMsg), std::make_pair(std::string(), std::string("line\n")));
    EXPECT_EQ(capture(QtDebugMsg), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(capture(QtWarningMsg), std::make_pair(std::string(), std::string()));
}

TEST(BootLock, LivesInAPrivateRuntimeFolderOfThisUser)
{
    const std::string runtime = kvtest::makeTempDir("runtime");
    // Kept so that the variable can be put back at the end; other code in this process reads it
    // too.
    const std::string previous = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(ApplicationLock::lockFilePath(), runtime + "/Cqtxpvx6-vkxylg.lock");
    // A runtime folder others may write to is not used.
    ::chmod(runtime.c_str(), 0777);
    // The fallback folder has the user id in its name, so two users sharing one temporary folder
    // do not meet in the same lock folder.
    const std::string fallback = ApplicationLock::lockFilePath();
    EXPECT_EQ(fallback.rfind(QDir::tempPath().toStdString() + "/kelvora7-" + std::to_string(::getuid()) + "/", 0), 0u)
        << fallback;
    struct stat info {};
    // Nothing has taken the lock yet, so the folder must have been created by asking for the path.
    ASSERT_EQ(::stat(std::filesystem::path(fallback).parent_path().c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(fallback).parent_path(), ec);
    ::chmod(runtime.c_str(), 0700);

    // The lock belongs to the whole process, so the steps below make sense only if no earlier test
    // still holds it.
    ASSERT_FALSE(ApplicationLock::held());
    // False means not refused. The call also takes the lock, as the next line shows, so it is more
    // than a question.
    EXPECT_FALSE(ApplicationLock::check());
    EXPECT_TRUE(ApplicationLock::held());
    // The holder itself is never refused.
    EXPECT_FALSE(ApplicationLock::check());
    ApplicationLock::release();
    EXPECT_FALSE(ApplicationLock::held());
    // Releasing a lock that is no longer held must do no harm.
    ApplicationLock::release();
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
}
