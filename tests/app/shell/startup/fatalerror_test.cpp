// The fatal-error display: its report, its box with a real window, and the crash backup a
// crashing editor leaves for the next start.
#include "app/shell/mainwindowfixture.h"

#include "gui/commands/commandlog.h"
#include "app/commands/commandprocessor.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "edit/preferences/backup.h"
#include "app/shell/startup/fatalerror.h"
#include "app/usage/commandusage.h"
#include "app/usage/operationrecord.h"
#include "gui/widgets/messagedialog.h"
#include "gui/widgets/textedit.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "model/cell/cellmap.h"
#include "model/message/message.h"
#include "model/project/project.h"
#include "support/testenv.h"
#include "support/wholefile.h"
#include "support/windowbyname.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QClipboard>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <stdexcept>

namespace {

// Shows that the cut falls at 1500 bytes, moves back when it would split a UTF-8 character, and
// that the closing newline and dots are added even when nothing was cut.
TEST(FatalErrorReport, TheShortReportCutsAtWholeCharacters)
{
    const std::string e = "\xc3\xa9"; // two bytes
    struct Case {
        std::string report;
        std::string kept;
    };
    // The two-byte letter is placed on either side of the limit. After 1499 letters it would end
    // at byte 1501, so it is dropped whole and 1499 bytes stay. After 1498 it ends exactly at 1500
    // and stays, and only the "b" goes.
    const Case cases[] = {
        {std::string(3000, 'a'), std::string(1500, 'a')},
        {std::string(1499, 'a') + e + "b", std::string(1499, 'a')},
        {std::string(1498, 'a') + e + "b", std::string(1498, 'a') + e},
        {"short", "short"},
        {std::string(1500, 'a'), std::string(1500, 'a')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvfatal::shortReport(c.report), c.kept + "\n...") << c.report.size();
}

TEST(FatalErrorReport, TheReportNamesVersionSystemDetailAndTheRecentCommands)
{
    // The command log is one shared instance that other tests may have filled, so the test adds a
    // name of its own and later looks for it anywhere in the list, not at a fixed place.
    KvCommandLog::instance(0)->push("RecentOne");
    const std::string report = kvfatal::report("It broke.", "Caught signal:6");
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix. The name of the system after "OS: " differs between machines and is left out.
    EXPECT_EQ(report.rfind("It broke.\nEnvironment\nVersion: " + KvGetFileVersionString(true) + "\nOS: ", 0), 0u)
        << report;
    EXPECT_NE(report.find("\n\nCaught signal:6\n"), std::string::npos);
    const std::string full = kvfatal::fullReport(report);
    // The full report is the plain report unchanged with the command list appended, so callers can
    // build it from a report they already have.
    EXPECT_EQ(full.rfind(report + "Recent commands from oldest.\n", 0), 0u);
    EXPECT_NE(full.find("RecentOne"), std::string::npos);
}

// A project copied from the fixtures into a folder of the test, made current.
KvProject* openCopiedProject(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    // Copies are used so that a test may mark, edit or back up these files without touching the
    // shared fixtures.
    for (const char* name : {"game.kvpj", "hero.kvce", "ui.kvce", "hero.kvae", "sheet.png"})
        kvtest::writeFile(folder + "/" + name, kvtest::readFile(kvtest::fixture(std::string("shell/") + name)));
    const std::string path = folder + "/game.kvpj";
    auto* project = new KvProject(path);
    // The project is current before its files load, and is handed to the controller again after
    // the load with the other flag value.
    setCurrentKvProject(project);
    gController.SetCurrentProject(project, true);
    // The setter returns the former value, which is put back after the load so that the switch
    // stays unchanged for later tests.
    const bool progress = KvProject::setSaveLoadProgressBarVisibility(false);
    // A failed load is recorded as a test failure but does not stop here; the caller still gets
    // the project pointer.
    EXPECT_TRUE(project->loadFromFile(path, KvFileObject::s_defaultFileIoOption));
    KvProject::setSaveLoadProgressBarVisibility(progress);
    gController.SetCurrentProject(project, false);
    return project;
}

// Looks the map up by its name without extension, so "hero" finds hero.kvce. Callers use the
// result without a null check, which relies on the fixture project listing that file.
KvFileObject* heroCellMap(KvProject* project)
{
    return project->getCellMapByName("hero");
}

// Gives each test a backup root in a fresh temporary folder and puts back the process-wide state
// it changes: the backup options, the controller's project and the backup service.
class CrashBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = kvtest::makeTempDir("crash");
        KvAutoBackup::instance()->settings.folder = folder + "/backups";
        // The whole settings object is kept, so a test may change any of its fields and TearDown
        // still restores them.
        saved = KvOption::getInstance()->backupSettings;
    }
    void TearDown() override
    {
        KvOption::getInstance()->backupSettings = saved;
        gController.SetCurrentProject(nullptr, false);
        // Dropping the service also drops the folder set in SetUp, so later tests do not write
        // backups into this test's folder.
        KvAutoBackup::destroy();
    }
    std::string folder;
    KvBackupSettings saved;
};

// A backup is written only if all three conditions hold: the option is on, something is unsaved
// and the backup service exists. Each of the last three cases switches off exactly one of them.
TEST_F(CrashBackup, OnlyUnsavedWorkWithTheSettingOnIsSaved)
{
    struct Case {
        const char* what;
        bool setting;
        bool dirty;
        bool service;
        bool written;
    };
    const Case cases[] = {{"unsaved, setting on", true, true, true, true},
                          {"setting off", false, true, true, false},
                          {"nothing unsaved", true, false, true, false},
                          {"no backup service", true, true, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives the cases the folders p0 to p3, so no case sees the files of another.
        KvProject* project = openCopiedProject(folder + "/p" + std::to_string(n++));
        KvOption::getInstance()->backupSettings.performWhenCrashed = c.setting;
        // The flag is set directly, without an edit, because only the unsaved state decides here.
        // The case with nothing unsaved sets it to false explicitly.
        heroCellMap(project)->setDirty_(c.dirty);
        // Setting the folder again in every case with a service keeps the cases independent of
        // their order, since a service made after a destroy would not have the folder from SetUp.
        if (!c.service)
            KvAutoBackup::destroy();
        else
            KvAutoBackup::instance()->settings.folder = folder + "/backups";
        // The result is the path of the new folder, ending in a separator, so a file name can be
        // appended directly. It is empty when no backup was written.
        const std::string written = kvfatal::writeCrashBackup();
        EXPECT_EQ(!written.empty(), c.written) << c.what;
        if (c.written) {
            // One time-named folder under the backup root.
            KvBackupInfo info;
            ASSERT_TRUE(info.loadFromFile(written + "KvBackupInfo.json")) << c.what;
            const std::string root = folder + "/backups/";
            ASSERT_EQ(written.rfind(root, 0), 0u) << written;
            EXPECT_EQ(info.trigger, KvBackupInfo::Crash);
            // The project also holds ui.kvce and hero.kvae, but neither was marked as unsaved, so
            // the backup must list the one changed map alone.
            ASSERT_EQ(info.files.size(), 1u);
            EXPECT_EQ(info.files[0].filename, "hero.kvce");
            EXPECT_EQ(info.files[0].orgPath, heroCellMap(project)->fullPath());
            // A backup is no save.
            EXPECT_TRUE(heroCellMap(project)->isDirty());
        }
    }
}

TEST(BackupInfo, AnIndexRoundTripsWithItsKeysInOrder)
{
    const std::string folder = kvtest::makeTempDir("index");
    KvBackupInfo info;
    info.project = "/work/game/game.kvpj";
    info.applied = true;
    // The index keeps the time as date and time text without a zone, so the conversion there and
    // back must return the very same second.
    info.time = 1781000000; // a summer instant
    info.trigger = KvBackupInfo::Crash;
    info.type = KvBackupInfo::Full;
    info.comment = "two\nlines";
    info.files = {{"a.kvce", "/work/game/a.kvce", true}, {"a_1.kvce", "/work/other/a.kvce", true}};
    // The test never makes the folder "x"; saveToFile has to create it.
    ASSERT_TRUE(info.saveToFile(folder + "/x/KvBackupInfo.json"));
    const std::string text = kvtest::readFile(folder + "/x/KvBackupInfo.json");
    // Slashes are written escaped in the index. The raw string literals here and below match the
    // backslashes as they stand in the file.
    EXPECT_NE(text.find(R"("project": "\/work\/game\/game.kvpj")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("comment": "two\nlines")"), std::string::npos) << text;
    size_t at = 0;
    // The keys must appear in alphabetical order: each one has to be found further on than the one
    // before it.
    for (const char* key : {"applied", "comment", "confirmed", "files", "project", "time", "trigger", "type"}) {
        const size_t found = text.find(std::string("\"") + key + "\"");
        // This has to stop the test, because npos is the largest size_t and would pass the
        // greater-than check below.
        ASSERT_NE(found, std::string::npos) << key;
        EXPECT_GT(found, at) << key;
        at = found;
    }
    KvBackupInfo back;
    ASSERT_TRUE(back.loadFromFile(folder + "/x/KvBackupInfo.json"));
    EXPECT_EQ(back.project, info.project);
    EXPECT_TRUE(back.applied);
    // This field was never set before saving, so its default must come back as false.
    EXPECT_FALSE(back.confirmed);
    EXPECT_EQ(back.time, info.time);
    EXPECT_EQ(back.trigger, KvBackupInfo::Crash);
    EXPECT_EQ(back.type, KvBackupInfo::Full);
    EXPECT_EQ(back.comment, info.comment);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[1].filename, "a_1.kvce");
    EXPECT_EQ(back.files[1].orgPath, "/work/other/a.kvce");
    // Both entries went in with true as their third value, yet it reads back as false: that flag
    // is not carried by the index.
    EXPECT_FALSE(back.files[1].stored);

    // Texts that are no index.
    for (const char* bad : {"not json", R"({"backupInfo":{"time":"20260101:000000"}})",
                            R"({"backupInfo":{"files":[],"time":"2026"}})", R"({"backupInfo":{"files":[1],"time":"20260101:000000"}})"}) {
        // Each text makes the load fail as a whole: one is not JSON, one has no file list, one has
        // a time of four digits and one has a number in place of a file entry.
        kvtest::writeFile(folder + "/bad.json", bad);
        KvBackupInfo none;
        EXPECT_FALSE(none.loadFromFile(folder + "/bad.json")) << bad;
    }
    // Unexpected values in these two fields do not fail the load. The trigger text gives -1, and a
    // number where a boolean belongs counts as false.
    kvtest::writeFile(folder + "/odd.json",
                      R"({"backupInfo":{"files":[],"time":"20260101_000000","trigger":"crash","applied":1}})");
    KvBackupInfo odd;
    ASSERT_TRUE(odd.loadFromFile(folder + "/odd.json"));
    EXPECT_EQ(odd.trigger, -1);
    EXPECT_FALSE(odd.applied);
}

// The child of the next test finds the folders of its parent through these.
constexpr const char* kCrashFolderVariable = "KV_TEST_CRASH_FOLDER";

TEST(FatalErrorDeathTest, AnAbortedEditorWithUnsavedWorkLeavesACrashBackupForTheNextStart)
{
    // A death test's child can be the whole program run again, which then reaches this line a
    // second time. The inherited variable makes it use the parent's folder instead of making
    // another.
    if (!std::getenv(kCrashFolderVariable))
        ::setenv(kCrashFolderVariable, kvtest::makeTempDir("aborted").c_str(), 1);
    const std::string folder = std::getenv(kCrashFolderVariable);
    const std::string backups = folder + "/backups";
    // The block runs in the child only. The exit after the raise is reached only if the signal did
    // not end the process, and then the check for death by SIGABRT fails. The parent later reads
    // what the child left on disk.
    EXPECT_EXIT(
        {
            KvInstallCrashCallback();
            KvAutoBackup::instance()->settings.folder = backups;
            KvProject* project = openCopiedProject(folder + "/game");
            heroCellMap(project)->setDirty_(true);
            std::raise(SIGABRT);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    ::unsetenv(kCrashFolderVariable);

    // The next start lists the project's backups and offers the crash backup not yet seen.
    std::vector<std::string> found;
    // The list receives the paths of the index files, not of their folders, which is why an entry
    // can be loaded directly and its directory is taken to find the copy.
    ASSERT_TRUE(KvGetBackup(folder + "/game/game.kvpj", backups, found));
    ASSERT_EQ(found.size(), 1u);
    KvBackupInfo info;
    ASSERT_TRUE(info.loadFromFile(found[0]));
    EXPECT_EQ(info.trigger, KvBackupInfo::Crash);
    EXPECT_EQ(info.type, KvBackupInfo::Diff);
    EXPECT_FALSE(info.applied);
    EXPECT_FALSE(info.confirmed);
    EXPECT_GT(info.time, 0);
    ASSERT_EQ(info.files.size(), 1u);
    EXPECT_EQ(info.files[0].orgPath, folder + "/game/hero.kvce");
    // The copy is a cell map that loads on its own.
    const std::string copy = KvPath::combine(KvPath::getDirectory(found[0]), info.files[0].filename);
    // The map is loaded outside any project, so the copy must not depend on the project that it
    // came from.
    KvCellMap map;
    EXPECT_TRUE(map.loadFromFileIndependently(copy));
    // Another project's path finds nothing, nor does the same path in other letter case.
    std::vector<std::string> other;
    KvGetBackup(folder + "/game/other.kvpj", backups, other);
    EXPECT_TRUE(other.empty());
    std::vector<std::string> upper;
    KvGetBackup(QString::fromStdString(folder + "/game/GAME.kvpj").toStdString(), backups, upper);
    EXPECT_TRUE(upper.empty());
}

// The child of the next test is this program run again on that test alone; it finds its
// folder through this.
constexpr const char* kSegfaultFolderVariable = "KV_TEST_SEGFAULT_FOLDER";

// In the child: the editor with the crash callback, one pack edited through the model
// controller, then a segmentation fault.
[[noreturn]] void segfaultWithAnEditedPack(const std::string& folder)
{
    KvInstallCrashCallback();
    // Marks the run as one with a window, so that the crash shows the box that the parent test
    // waits for.
    kvfatal::setRunHasWindow(true);
    // As start-up does: the helper programs are found beside the program.
    KvSetInstalledFilePath(QCoreApplication::applicationFilePath());
    KvAutoBackup::instance()->settings.folder = folder + "/backups";
    KvProject* project = openCopiedProject(folder + "/game");
    KvAnimePack* pack = nullptr;
    for (const auto& [file, object] : project->animePacks())
        if ((pack = dynamic_cast<KvAnimePack*>(object)))
            break;
    // The codes 3, 4 and 5 tell apart the steps that can go wrong in the child. The parent demands
    // a crash exit, so each of them fails the test. _Exit skips exit handlers and static
    // destructors.
    if (!pack || !pack->anime("run"))
        std::_Exit(3);
    // The rename below takes no animation as argument and works on the current one, so this has to
    // come first.
    gController.SetCurrentAnimation(pack->anime("run"));
    if (!gModelController.ChangeAnimationName("sprint") || !pack->isDirty())
        std::_Exit(4);
    // The crash handling is expected to show the box and end the process itself; the exit below is
    // reached only if the raise returns.
    std::raise(SIGSEGV);
    std::_Exit(5);
}

TEST(FatalErrorChild, ASegfaultWithAnEditedPackEndsByAbortAndLeavesOneCrashBackupOfThatPack)
{
    // The variable is set only in the environment built for the child. The call never returns, so
    // the child cannot run on into the parent's part and start a child of its own.
    if (const char* childFolder = std::getenv(kSegfaultFolderVariable))
        segfaultWithAnEditedPack(childFolder);
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    const std::string folder = kvtest::makeTempDir("segfault");
    const std::string home = folder + "/home";
    std::filesystem::create_directories(home);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSegfaultFolderVariable), QString::fromStdString(folder));
    // A home folder of its own keeps what the child reads and writes there apart from the user's
    // files.
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home));
    // The child's own end is the point: no report of the sanitizer on top.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_segv=0:handle_abort=0"));
    child.setProcessEnvironment(environment);
    // Error output joins standard output, so a single readAll gives the failure messages below
    // everything the child printed.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter is built from the running test's own suite and name, so it still selects this
    // test after a rename.
    const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                         QLatin1Char('.') +
                         QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(child.waitForStarted(20000));
    // The box is a program of its own: the user moves to Quit by the keyboard and presses it.
    const QString box = kvtest::waitForWindowNamed(QStringLiteral("^Fatal error$"), child);
    ASSERT_FALSE(box.isEmpty()) << child.readAll().toStdString();
    // Two Tabs reach Quit from the button that has the focus first, so a change in the order of
    // the buttons or in the first focus breaks this step.
    kvtest::typeInWindow(box, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << output;
    // After a crash exit on Unix, QProcess gives the signal number as the exit code. The child
    // raised SIGSEGV but must end by SIGABRT.
    EXPECT_EQ(child.exitCode(), SIGABRT) << output;

    // Exactly one folder under the root, naming only the edited pack.
    const std::string backups = folder + "/backups";
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(backups))
        folders.push_back(entry.path().string());
    // The segmentation fault is followed by an abort, and the two signals together must leave one
    // backup, not two.
    ASSERT_EQ(folders.size(), 1u) << output;
    KvBackupInfo info;
    ASSERT_TRUE(info.loadFromFile(folders[0] + "/KvBackupInfo.json"));
    EXPECT_EQ(info.project, folder + "/game/game.kvpj");
    EXPECT_EQ(info.trigger, KvBackupInfo::Crash);
    EXPECT_EQ(info.type, KvBackupInfo::Diff);
    EXPECT_FALSE(info.applied);
    EXPECT_FALSE(info.confirmed);
    ASSERT_EQ(info.files.size(), 1u);
    EXPECT_EQ(info.files[0].orgPath, folder + "/game/hero.kvae");
    const std::string copy = folders[0] + "/" + info.files[0].filename;
    EXPECT_TRUE(KvVerifyKVFile(copy));
    // The copy has the edit; the project's own file has not.
    EXPECT_NE(kvtest::readFile(copy).find("sprint"), std::string::npos);
    EXPECT_EQ(kvtest::readFile(folder + "/game/hero.kvae").find("sprint"), std::string::npos);
    std::vector<std::string> offered;
    ASSERT_TRUE(KvGetBackup(folder + "/game/game.kvpj", backups, offered));
    EXPECT_EQ(offered.size(), 1u);
}

// Adds nothing to its base; it only gives these tests a suite name of their own.
class FatalErrorWindow : public MainWindow {};

TEST_F(FatalErrorWindow, AnExceptionFromACommandHandlerShowsFatalErrorWithItsText)
{
    build();
    showAndPaint();
    // The window makes its box on the loop's turn after the first paint.
    ASSERT_TRUE(QTest::qWaitFor([] { return gMessageDialog != nullptr; }, 10000));
    // The handler table outlives the test, so the handler replaced here is kept and put back after
    // the loop has ended.
    const KvCommandHandler previous = qtliblayer::KvCommandProcessor::setHandler(
        "SaveAll", [](KvCommandContext&) -> KvCommandResult {
            throw std::runtime_error("the handler broke");
        });
    // Emptied first, so that the text checked at the end can only come from the click on the copy
    // button.
    QApplication::clipboard()->clear();
    QString caption;
    QString text;
    bool stayedOpen = false;
    QTimer watch;
    watch.setInterval(20);
    // The timer also fires while the box runs its own loop. The first tick that sees the box reads
    // it and clicks copy; the next one can see it only if it stayed open, and then closes it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!gMessageDialog->isVisible())
            return;
        if (caption.isEmpty()) {
            caption = gMessageDialog->windowTitle();
            text = gMessageDialog->findChild<KvTextEdit*>("Memo")->toPlainText();
            // Copy information keeps the box.
            gMessageDialog->getButton(KvMsgDlgBtn_Custom1)->click();
            return;
        }
        stayedOpen = true;
        watch.stop();
        gMessageDialog->reject();
    });
    watch.start();
    // Straight to the dispatcher: with no project the Save All button is disabled.
    QTimer::singleShot(0, window.get(), [] {
        qtliblayer::KvCommandProcessor::getInstance()->OnCommand(nullptr, "SaveAll", "");
    });
    // Should the box never come, the loop still ends.
    // A loop of its own: the application's stays as it is for the later tests.
    QEventLoop loop;
    // Nothing in the test ends the loop with 0. If the exception were swallowed on the way, the
    // guard would end it with 7 and the comparison below would fail.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&loop] { loop.exit(7); });
    guard.start(20000);
    EXPECT_EQ(KvRunEventLoop([&loop] { return loop.exec(); }), 0);
    qtliblayer::KvCommandProcessor::setHandler("SaveAll", previous);

    EXPECT_EQ(caption, "Fatal error");
    EXPECT_TRUE(text.contains("the handler broke")) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QString::fromStdString(KvGetMessageDirect_("ErrorFatalHappens"))));
    EXPECT_TRUE(stayedOpen);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("the handler broke"));
    EXPECT_TRUE(copied.contains("Recent commands from oldest.\n"));
    // A single log line must hold both the exception text and the command list; finding them in
    // separate lines is not enough.
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.rfind("3:", 0) == 0 && line.find("the handler broke") != std::string::npos &&
               line.find("Recent commands from oldest.") != std::string::npos;
    }));
    // The display is over: the views run again.
    EXPECT_FALSE(gMessageDialog->isVisible());
}

} // namespace

namespace {

TEST(FatalErrorFallbackBox, BeforeTheWindowsBoxAPlainBoxShowsTheShortReportUntilContinue)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    // The plain box is used only while the window's own message dialog does not exist, so one left
    // over from another test would make this test meaningless.
    ASSERT_EQ(gMessageDialog, nullptr);
    kvfatal::setRunHasWindow(true);
    // Twice the limit of the short report, so the box has to show a cut text while the clipboard
    // gets the long one.
    const std::string detail(3000, 'x');
    const std::string full = kvfatal::fullReport(kvfatal::report("Broken.", detail));
    QApplication::clipboard()->clear();
    QString title;
    QString text;
    int buttons = 0;
    bool keptAfterCopy = false;
    bool keptAfterClose = false;
    QTimer watch;
    watch.setInterval(20);
    int step = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Buttons are found by their translated label. The cast gives both returns the same type,
        // which the deduced return type of the lambda needs.
        const auto find = [&](const char* id) {
            for (QAbstractButton* b : box->buttons())
                if (b->text().toStdString() == KvGUIStringArgs(id))
                    return b;
            return static_cast<QAbstractButton*>(nullptr);
        };
        // The step moves on before the click is made. A later step is reached only if the box is
        // still the active modal widget, so copying or closing that ended it would leave the flags
        // false.
        switch (step++) {
        case 0:
            title = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            find("ButtonCopyInfo")->click();
            break;
        case 1:
            keptAfterCopy = true;
            box->close();
            break;
        case 2:
            keptAfterClose = true;
            watch.stop();
            find("ButtonContinue")->click();
            break;
        default:
            break;
        }
    });
    watch.start();
    // Blocks until Continue is clicked; the timer works the box meanwhile from within its loop.
    KvShowException("Broken.", detail, true);
    kvfatal::setRunHasWindow(false);
    EXPECT_EQ(title, "Fatal error");
    EXPECT_EQ(text.toStdString(), kvfatal::shortReport(kvfatal::report("Broken.", detail)));
    // 1500 kept characters plus the newline and three dots. Counting characters equals counting
    // bytes here because the text is plain ASCII.
    EXPECT_EQ(text.size(), 1500 + 4);
    EXPECT_EQ(buttons, 4);
    EXPECT_TRUE(keptAfterCopy);
    EXPECT_TRUE(keptAfterClose);
    // The clipboard has the whole report, not the cut one.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString().substr(0, full.find("Recent commands")),
              full.substr(0, full.find("Recent commands")));
    EXPECT_GT(QApplication::clipboard()->text().size(), 3000);
}

} // namespace

namespace {

// The times the operation record counts a command.
int countOf(const char* command)
{
    // Walks the record's command list for the given id. JSON numbers are read as double, hence the
    // cast, and a command without an entry counts as 0.
    const picojson::object info = KvOperationInfo();
    for (const picojson::value& entry : info.at("commands").get<picojson::array>()) {
        const picojson::object& item = entry.get<picojson::object>();
        if (item.at("id").get<std::string>() == command)
            return static_cast<int>(item.at("count").get<double>());
    }
    return 0;
}

TEST(FatalErrorFallbackBox, AFatalErrorCountsInTheOperationRecord)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    ASSERT_EQ(gMessageDialog, nullptr);
    // The counts add up over the whole process, so they are cleared before the test and again
    // after it.
    KvClearCommandUsage();
    kvfatal::setRunHasWindow(true);
    QTimer watch;
    watch.setInterval(20);
    // One timer answers both boxes: each call below blocks until its own box gets Continue.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            if (b->text().toStdString() == KvGUIStringArgs("ButtonContinue")) {
                b->click();
                return;
            }
    });
    watch.start();
    KvShowException("Broken.", "detail", true);
    // The second call shows that every fatal error is counted, not just the first of a run.
    KvShowException("Broken again.", "detail", true);
    watch.stop();
    kvfatal::setRunHasWindow(false);
    EXPECT_EQ(countOf("FatalError"), 2);
    KvClearCommandUsage();
}

} // namespace
