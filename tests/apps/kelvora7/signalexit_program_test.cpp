// A stop asked by a signal, as a logout or a plain kill sends it, to the editor started as its
// main starts it with unsaved work: it ends without a question, with the signal as its status,
// its log sender and its updater go too, and the next start offers the crash backup. Signals
// soon after the first wait for its crash backup.
//
// The editor runs in a child: this program run again with KV_SIGNAL_CHILD naming its part.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "app/shell/startup/startup.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/rendering/avirecorder.h"
#include "edit/rendering/dib32.h"
#include "foundation/platform/processstart.h"
#include "foundation/xml/safefilewriter.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/message/message.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"
#include "programfixture.h"
#include "programlook.h"
#include "windowmanager.h"
#include "gui/widgets/messagedialog.h"
#include "support/messageboxanswers.h"
#include "support/ownprocesses.h"
#include "support/privatehome.h"
#include "support/standinopener.h"
#include "support/testfonts.h"
#include "support/windowbyname.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr const char* kChildVariable = "KV_SIGNAL_CHILD";
constexpr const char* kProjectVariable = "KV_SIGNAL_PROJECT";
// The movie the run without a window renders, and the log that tells when its tasks run.
constexpr const char* kMovieVariable = "KV_SIGNAL_MOVIE";
constexpr const char* kLogVariable = "KV_SIGNAL_LOG";
// Where the "crashin" part crashes: a thread's kind.
constexpr const char* kThreadVariable = "KV_SIGNAL_THREAD";

// Empty also for a process's file whose process ended while it was read.
std::string readAll(const std::string& path)
{
    try {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return {};
    }
}

// ---- the child: the editor

void say(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

bool windowReady()
{
    return gMainFormUnit && !gMainFormUnit->firstPaintPending() && !gMainFormUnit->startUpPending() &&
           gMainFormUnit->isVisible();
}

// Once the project given on the command line is open: one edit left unsaved, then "READY",
// and the editor waits for its end; unstyled, it says so and quits.
void editAndWait()
{
    KvAnimePack* pack = windowReady() ? kvprogram::openedPack() : nullptr;
    if (!pack || !pack->anime("run")) {
        QTimer::singleShot(50, editAndWait);
        return;
    }
    if (!kvprogram::styledAsTheProgram()) {
        say("UNSTYLED");
        QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
        return;
    }
    gController.SetCurrentAnimation(pack->anime("run"));
    if (!gModelController.ChangeAnimationName("sprint") || !pack->isDirty()) {
        say("EDIT FAILED");
        return;
    }
    say("READY");
}

// Once the project is open, its animation "run" renamed "sprint" and left unsaved: true. False
// while it is not open yet (again runs later) and when the edit failed (said so).
bool editOnceOpen(void (*again)())
{
    KvAnimePack* pack = windowReady() ? kvprogram::openedPack() : nullptr;
    if (!pack || !pack->anime("run")) {
        QTimer::singleShot(50, again);
        return false;
    }
    gController.SetCurrentAnimation(pack->anime("run"));
    if (!gModelController.ChangeAnimationName("sprint") || !pack->isDirty()) {
        say("EDIT FAILED");
        return false;
    }
    return true;
}

// The edit, then "Save All", which stops on its worker after the project's files and before
// the project's own, says "SAVING" and waits a second there: the signal comes in the middle.
void saveAllAndWait()
{
    if (!editOnceOpen(saveAllAndWait))
        return;
    KvFileSetHooks hooks = KvGetFileSetHooks();
    auto bookmarks = hooks.bookmarkBarToSettings;
    hooks.bookmarkBarToSettings = [bookmarks](KvBookmarkBarSettings* settings) {
        say("SAVING");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (bookmarks)
            bookmarks(settings);
    };
    KvSetFileSetHooks(std::move(hooks));
    QTimer::singleShot(0, [] { kvshell::executeCommand(QStringLiteral("SaveAll"), gMainFormUnit, QString()); });
}

// The next start: the question the opening asked, answered No, then the editor quits.
void reportOffer()
{
    static kvtest::MessageBoxAnswers* answers = [] {
        auto* a = new kvtest::MessageBoxAnswers;
        a->answers = {KvQueryResult_No};
        return a;
    }();
    if (!windowReady() || !kvprogram::openedPack() || answers->shown.empty()) {
        QTimer::singleShot(50, reportOffer);
        return;
    }
    const std::string expected = KvLookupMessageText("QueryApplyBackup");
    say("EXPECTED " + expected.substr(0, expected.find('\n')));
    for (const std::string& text : answers->texts())
        say("SHOWN " + text.substr(0, text.find('\n')));
    gController.SetCurrentProject(nullptr, false);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

std::vector<pid_t> updaterOf(pid_t editor);

// Once the project is open and the day's updater runs: "CRASHING", and a fault on the main
// thread; the test answers the crash box that follows.
void crashAndQuit()
{
    if (!windowReady() || !kvprogram::openedPack() || updaterOf(::getpid()).empty()) {
        QTimer::singleShot(50, crashAndQuit);
        return;
    }
    say("CRASHING");
    ::raise(SIGSEGV);
}

// glibc's own allocator, which the sanitizers' allocator stands beside: the heap whose lock
// glibc's fork takes.
extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* pointer);

// A write into a page that may not be written: a real fault of the calling thread.
void faultHere()
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

// The id of a thread of this process whose name starts with prefix; 0 when none.
pid_t threadNamed(const std::string& prefix)
{
    pid_t found = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' &&
                readAll(std::string("/proc/self/task/") + e->d_name + "/comm").rfind(prefix, 0) == 0)
                found = static_cast<pid_t>(std::atoi(e->d_name));
        ::closedir(d);
    }
    return found;
}

// Once the project is open, with one edit unsaved: "CRASHING", and a crash where the test
// says: a fault on the main thread (with the project's own file unsaved too, whose save shows
// progress), or on a thread of ours (a plain one, a QThread), a fatal
// signal to a thread of Qt's or the driver's, or a double free found inside free() while the
// other threads run.
void editAndCrash()
{
    if (!editOnceOpen(editAndCrash))
        return;
    const std::string kind = std::getenv(kThreadVariable) ? std::getenv(kThreadVariable) : "";
    const std::string threadName = kind == "xcb" ? "QXcbEventQueue" : kind == "llvmpipe" ? "llvmpipe" :
                                   kind == "dbus" ? "QDBusConnection" : "";
    const pid_t target = threadName.empty() ? 0 : threadNamed(threadName);
    if (!threadName.empty() && target == 0) {
        say("NO THREAD " + threadName);
        return;
    }
    // The project's own file unsaved too: its save runs under the progress dialog.
    if (kind == "project")
        gController.getProject()->setDirty_(true);
    say("CRASHING");
    if (kind == "main" || kind == "project") {
        faultHere();
    } else if (kind == "worker") {
        std::thread(faultHere).detach();
    } else if (kind == "qthread") {
        QThread::create(faultHere)->start();
    } else if (kind == "free") {
        char* freed = static_cast<char*>(__libc_malloc(2000));
        void* after = __libc_malloc(2000);
        __libc_free(freed);
        __libc_free(freed);
        __libc_free(after);
    } else {
        ::syscall(SYS_tgkill, ::getpid(), target, SIGSEGV);
    }
}

// The box that tells why the editor cannot start: its text said, its OK clicked.
void reportStartFailure()
{
    auto* answer = new QTimer(qApp);
    QObject::connect(answer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        say("SHOWN " + box->text().toStdString());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    answer->start(50);
}

// A box shown at the start: its text said once; the test answers it.
void reportStartBox()
{
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [watch] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        say("SHOWN " + box->text().toStdString());
        watch->stop();
    });
    watch->start(50);
}

// The threads of ours that ran when the session bus's thread forked: those carrying the main
// thread's name (Qt and Mesa name theirs), the main thread aside.
std::vector<std::string> g_besideBusFork;
bool g_busForked = false;

void noteFork()
{
    if (g_busForked || readAll("/proc/thread-self/comm") != "QDBusConnection\n")
        return;
    g_busForked = true;
    const std::string self = std::to_string(::getpid());
    const std::string mainName = readAll("/proc/self/task/" + self + "/comm");
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.' && e->d_name != self &&
                readAll(std::string("/proc/self/task/") + e->d_name + "/comm") == mainName)
                g_besideBusFork.push_back(e->d_name);
        ::closedir(d);
    }
}

// Once the window is up: how many of those threads have ended since, as the start's own
// threads do (a pool of the OpenGL driver's stays), then "UP", and the editor quits.
void upAndQuit()
{
    if (!windowReady() || !kvprogram::openedPack()) {
        QTimer::singleShot(50, upAndQuit);
        return;
    }
    int ended = 0;
    for (const std::string& tid : g_besideBusFork)
        if (!std::filesystem::exists("/proc/self/task/" + tid))
            ++ended;
    say(g_busForked ? "BUS FORK BESIDE " + std::to_string(ended) + " START THREADS" : "NO BUS FORK");
    say("UP");
    gController.SetCurrentProject(nullptr, false);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

// A render and a save beside the tasks of a run without a window, which has no event loop:
// once the log says the tasks run, frame after frame into the movie the test names, and a save
// of a file beside it that stays open as long; "RENDERING" once both have written, for a minute
// at most.
void renderBesideTheTasks()
{
    std::thread([movie = std::string(std::getenv(kMovieVariable)), log = std::string(std::getenv(kLogVariable))] {
        for (int i = 0; i < 1200 && readAll(log).find("Running in NoGUI mode.") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        AVIRecorder recorder;
        DIB32 frame;
        if (!frame.create(64, 64, nullptr) || !recorder.create(movie.c_str(), 64, 64, 30) ||
            !recorder.update(frame)) {
            say("RENDER FAILED");
            return;
        }
        std::fflush(recorder.file);
        KvSafeFileWriter save(std::filesystem::path(movie).replace_extension(".kvpj").string());
        if (!save.open() || !save.write("<project/>", 10)) {
            say("SAVE FAILED");
            return;
        }
        say("RENDERING");
        for (int i = 0; i < 3000 && recorder.update(frame); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        save.commit();
        recorder.close();
    }).detach();
}

void scheduleChild()
{
    const char* part = std::getenv(kChildVariable);
    if (!part)
        return;
    const std::string name = part;
    if (name == "headless") {
        renderBesideTheTasks();
        return;
    }
    if (name == "forks") {
        ::pthread_atfork(noteFork, nullptr, nullptr);
        QTimer::singleShot(0, upAndQuit);
        return;
    }
    if (name == "unwritable") {
        reportStartFailure();
        return;
    }
    if (name == "refused") {
        reportStartBox();
        QTimer::singleShot(0, upAndQuit);
        return;
    }
    if (name == "refusedheadless")
        return;
    QTimer::singleShot(0, name == "edit"      ? editAndWait
                          : name == "saveall" ? saveAllAndWait
                          : name == "crash"   ? crashAndQuit
                          : name == "crashin" ? editAndCrash
                                              : reportOffer);
}

// ---- the test side

// A home of its own, and a copy of the fixture project in it.
struct Home {
    Home()
    {
        root = kvtest::makePrivateHome("kvsignal");
        project = root + "/game";
        std::filesystem::copy(KV_FIXTURES_DIR "/shell", project, std::filesystem::copy_options::recursive);
    }
    ~Home()
    {
        // A normal quit leaves the sender to its next probe; it is stopped before its folder goes.
        for (int i = 0; i < 200; ++i) {
            const pid_t pid = sender();
            if (pid <= 0)
                break;
            if (i % 50 == 0)
                ::kill(pid, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    // The editor child started with the project on its command line.
    void start(QProcess& child, const char* part,
               const std::function<void(QProcessEnvironment&)>& change = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : kvtest::privateHomeVariables(root))
            env.insert(QString::fromStdString(name), QString::fromStdString(value));
        if (change)
            change(env);
        env.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0");
        env.insert(kChildVariable, part);
        env.insert(kProjectVariable, QString::fromStdString(project + "/game.kvpj"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
    }

    std::string dataFolder() const { return root + "/data/Kelvora7"; }

    // The log sender this home's editor started, 0 when none runs.
    pid_t sender() const
    {
        const std::string mark = "/DataPath:" + dataFolder() + "/Statistics";
        pid_t found = 0;
        if (DIR* d = ::opendir("/proc")) {
            while (const dirent* e = ::readdir(d)) {
                const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
                if (pid > 0 && readAll("/proc/" + std::to_string(pid) + "/cmdline").find(mark) != std::string::npos)
                    found = pid;
            }
            ::closedir(d);
        }
        return found;
    }

    std::string root;
    std::string project;
};

// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> found;
    if (DIR* d = ::opendir("/proc")) {
        while (const dirent* e = ::readdir(d)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
            const std::string stat = pid > 0 ? readAll("/proc/" + std::to_string(pid) + "/stat") : "";
            const size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            int ppid = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %*c %d", &ppid) == 1 && ppid == parent)
                found.push_back(pid);
        }
        ::closedir(d);
    }
    return found;
}

// Running, not only a zombie waiting for its parent.
bool running(pid_t pid)
{
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The updater the editor started, with every process it started in turn; empty when none runs.
std::vector<pid_t> updaterOf(pid_t editor)
{
    std::vector<pid_t> tree;
    for (const pid_t child : childrenOf(editor))
        if (readAll("/proc/" + std::to_string(child) + "/cmdline").find("dnupdate") != std::string::npos)
            tree.push_back(child);
    for (size_t i = 0; i < tree.size(); ++i)
        for (const pid_t below : childrenOf(tree[i]))
            tree.push_back(below);
    return tree;
}

// The fatal-error box the editor's crash copy became, 0 while there is none.
pid_t fatalBoxOf(pid_t editor)
{
    for (const pid_t child : childrenOf(editor))
        if (readAll("/proc/" + std::to_string(child) + "/cmdline").find("kvfatalbox") != std::string::npos)
            return child;
    return 0;
}

// A shown window of the process whose name matches; empty when there is none within ms.
QString shownWindowOf(pid_t pid, const QString& pattern, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until && running(pid)) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--pid"), QString::number(pid),
                                                QStringLiteral("--name"), pattern});
        search.waitForFinished(5000);
        const QString found = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
        if (!found.isEmpty())
            return found.section(QLatin1Char('\n'), 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// The crash backup's copy of the animation pack, empty when there is none.
std::string crashBackupOfThePack(const std::string& dataFolder)
{
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(dataFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() != "KvBackupInfo.json" ||
            readAll(it->path().string()).find("\"Crash\"") == std::string::npos)
            continue;
        return readAll(it->path().parent_path().string() + "/hero.kvae");
    }
    return {};
}

// Reads the child's output until a line starts with one of the marks or the time is up; all
// that was read.
std::string readUntil(QProcess& child, const std::string& mark, int ms)
{
    std::string out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput().toStdString();
        if (out.find("\n" + mark) != std::string::npos || out.rfind(mark, 0) == 0)
            break;
        if (child.state() == QProcess::NotRunning)
            break;
    }
    return out;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

TEST(EditorSignals, AStopSignalEndsTheEditorWithoutAQuestionAndTheNextStartOffersTheCrashBackup)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Home home;
        QProcess editor;
        home.start(editor, "edit");
        ASSERT_TRUE(editor.waitForStarted(20000)) << signal;
        const std::string ready = readUntil(editor, "READY", 120000);
        ASSERT_NE(ready.find("READY"), std::string::npos) << signal << ready;
        ASSERT_TRUE(waitUntil([&] { return home.sender() > 0; }, 20000)) << signal;
        // The first start of a day starts the updater's silent check too.
        const pid_t pid = static_cast<pid_t>(editor.processId());
        std::vector<pid_t> updater;
        ASSERT_TRUE(waitUntil([&] { return !(updater = updaterOf(pid)).empty(); }, 30000)) << signal;
        // Its web engine's processes, once they are there.
        waitUntil([&] { return (updater = updaterOf(pid)).size() > 1; }, 5000);

        ::kill(pid, signal);
        // A question would keep it alive: it ends by itself, by the signal.
        ASSERT_TRUE(editor.waitForFinished(60000)) << signal;
        EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit) << signal;
        EXPECT_EQ(editor.exitCode(), signal);
        const std::string log = readAll(home.dataFolder() + "/Kelvora.log");
        EXPECT_NE(log.find("Ending on signal " + std::to_string(signal) + "."), std::string::npos) << log;
        EXPECT_EQ(log.find("Caught signal"), std::string::npos) << log;
        // The sender and the updater it started do not stay behind.
        EXPECT_TRUE(waitUntil([&] { return home.sender() == 0; }, 20000)) << signal;
        for (const pid_t p : updater)
            EXPECT_TRUE(waitUntil([&] { return !running(p); }, 20000)) << signal << " " << p;
        // The project's own file is as it was; the edit is in the crash backup.
        EXPECT_EQ(readAll(home.project + "/hero.kvae").find("sprint"), std::string::npos);
        EXPECT_NE(crashBackupOfThePack(home.dataFolder()).find("sprint"), std::string::npos) << signal;
        if (signal != SIGTERM)
            continue;

        QProcess again;
        home.start(again, "offer");
        ASSERT_TRUE(again.waitForStarted(20000));
        std::string said = readUntil(again, "SHOWN", 120000);
        again.waitForFinished(60000);
        said += again.readAllStandardOutput().toStdString();
        ASSERT_EQ(again.state(), QProcess::NotRunning) << said;
        said += again.readAllStandardError().toStdString();
        const size_t expected = said.find("EXPECTED ");
        ASSERT_NE(expected, std::string::npos) << said;
        const std::string question = said.substr(expected + 9, said.find('\n', expected) - expected - 9);
        ASSERT_FALSE(question.empty()) << said;
        EXPECT_NE(said.find("SHOWN " + question), std::string::npos) << said;
        EXPECT_EQ(again.exitStatus(), QProcess::NormalExit) << said;
    }
}

// A fault with the day's updater running: Quit in the crash box ends the editor, and the
// updater it started goes with it.
TEST(EditorSignals, QuitInTheCrashBoxEndsTheUpdaterToo)
{
    Home home;
    QProcess editor;
    home.start(editor, "crash");
    ASSERT_TRUE(editor.waitForStarted(20000));
    const std::string said = readUntil(editor, "CRASHING", 120000);
    ASSERT_NE(said.find("CRASHING"), std::string::npos) << said;
    const std::vector<pid_t> updater = updaterOf(static_cast<pid_t>(editor.processId()));
    ASSERT_FALSE(updater.empty());
    // The box is a program of its own: the user moves to Quit by the keyboard and presses it.
    const QString box = kvtest::waitForWindowNamed(QStringLiteral("^Fatal error$"), editor);
    ASSERT_FALSE(box.isEmpty()) << said;
    kvtest::typeInWindow(box, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    ASSERT_TRUE(editor.waitForFinished(60000));
    EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(editor.exitCode(), SIGABRT);
    const std::string log = readAll(home.dataFolder() + "/Kelvora.log");
    EXPECT_NE(log.find("Caught signal:11"), std::string::npos) << log;
    for (const pid_t p : updater)
        EXPECT_TRUE(waitUntil([&] { return !running(p); }, 10000)) << p << " still runs";
    // What the editor left: nothing of it runs on.
    for (const pid_t p : updater)
        if (running(p))
            ::kill(p, SIGKILL);
}

// A crash in any thread with an edit unsaved shows the box, and the crash backup holds the edit
// whatever lock the crashed process's other threads held, with no window on the crashed
// process's display (the progress of the project's own save, the widgets it reads); a double free found inside free(),
// where the crashed thread holds the heap's lock, shows the box within seconds (no backup:
// nothing can allocate there).
TEST(EditorSignals, ACrashInAnyThreadShowsTheBoxAndKeepsTheUnsavedWork)
{
    const struct {
        const char* kind;
        bool backup;
    } cases[] = {
        {"main", true}, {"project", true}, {"worker", true}, {"qthread", true},
        {"xcb", true}, {"llvmpipe", true}, {"dbus", true}, {"free", false},
    };
    for (const auto& c : cases) {
        Home home;
        QProcess editor;
        home.start(editor, "crashin", [&](QProcessEnvironment& env) { env.insert(kThreadVariable, c.kind); });
        ASSERT_TRUE(editor.waitForStarted(20000)) << c.kind;
        const std::string said = readUntil(editor, "CRASHING", 120000);
        ASSERT_NE(said.find("CRASHING"), std::string::npos) << c.kind << said;
        const auto crashed = std::chrono::steady_clock::now();
        const pid_t pid = static_cast<pid_t>(editor.processId());
        pid_t box = 0;
        ASSERT_TRUE(waitUntil([&] { return (box = fatalBoxOf(pid)) > 0; }, 60000))
            << c.kind << editor.readAllStandardError().toStdString();
        const QString report = shownWindowOf(box, QStringLiteral("^Fatal error$"), 60000);
        ASSERT_FALSE(report.isEmpty()) << c.kind;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - crashed).count(), 30.0)
            << c.kind;
        // The user reads it, then moves to Quit by the keyboard and presses it.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kvtest::typeInWindow(report, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
        if (c.backup) {
            // Then the notice of the saved work, whose OK is the default button.
            const QString notice = shownWindowOf(box, QStringLiteral("^Kelvora7$"), 30000);
            EXPECT_FALSE(notice.isEmpty()) << c.kind;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (!notice.isEmpty())
                kvtest::typeInWindow(notice, {QStringLiteral("Return")});
        }
        ASSERT_TRUE(editor.waitForFinished(60000)) << c.kind;
        EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit) << c.kind;
        EXPECT_EQ(editor.exitCode(), SIGABRT) << c.kind;
        EXPECT_EQ(readAll(home.project + "/hero.kvae").find("sprint"), std::string::npos) << c.kind;
        if (c.backup) {
            EXPECT_NE(crashBackupOfThePack(home.dataFolder()).find("sprint"), std::string::npos)
                << c.kind << readAll(home.dataFolder() + "/Kelvora.log");
        }
        // Its log sender sees it gone.
        EXPECT_TRUE(waitUntil([&] { return home.sender() == 0; }, 20000)) << c.kind;
    }
}

// An editor killed outright (kill -9) runs no code of its own: its updater, the updater's web
// engine and its log sender see it gone and end by themselves.
TEST(EditorSignals, AKilledEditorsHelpersEndWithIt)
{
    Home home;
    QProcess editor;
    home.start(editor, "edit");
    ASSERT_TRUE(editor.waitForStarted(20000));
    const std::string ready = readUntil(editor, "READY", 120000);
    ASSERT_NE(ready.find("READY"), std::string::npos) << ready;
    ASSERT_TRUE(waitUntil([&] { return home.sender() > 0; }, 20000));
    const pid_t sender = home.sender();
    const pid_t pid = static_cast<pid_t>(editor.processId());
    std::vector<pid_t> updater;
    ASSERT_TRUE(waitUntil([&] { return (updater = updaterOf(pid)).size() > 1; }, 30000));
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(editor.waitForFinished(20000));
    for (const pid_t p : updater)
        EXPECT_TRUE(waitUntil([&] { return !running(p); }, 20000)) << p << " still runs";
    EXPECT_TRUE(waitUntil([&] { return !running(sender); }, 20000)) << "the log sender still runs";
    for (const pid_t p : updater)
        if (running(p))
            ::kill(p, SIGKILL);
}

// A home whose data folder cannot be made: the editor says so, with the system's reason, in a
// box, and ends.
TEST(EditorStart, AnUnwritableDataFolderIsToldWithItsReason)
{
    Home home;
    std::filesystem::remove_all(home.root + "/data");
    std::ofstream(home.root + "/data") << "a file where the folder would be";
    QProcess editor;
    home.start(editor, "unwritable");
    ASSERT_TRUE(editor.waitForStarted(20000));
    const std::string said = readUntil(editor, "SHOWN", 120000);
    ASSERT_TRUE(editor.waitForFinished(60000)) << said;
    const std::string all = said + editor.readAllStandardOutput().toStdString() +
                            editor.readAllStandardError().toStdString();
    EXPECT_NE(all.find("SHOWN Kelvora cannot write to its folder " + home.root + "/data/Kelvora7: Not a directory."),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("existing instance"), std::string::npos) << all;
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 1);
}

// A logout sends SIGHUP and SIGTERM together; a storm sends ten within 50 ms. The signals after
// the first wait for its ending: the crash backup is written every time.
TEST(EditorSignals, SignalsSoonAfterTheFirstWaitForItsCrashBackup)
{
    const struct {
        const char* name;
        std::vector<int> sequence;
        int gapMs;
    } cases[] = {
        {"pair", {SIGHUP, SIGTERM}, 50},
        {"storm", {SIGTERM, SIGHUP, SIGINT, SIGTERM, SIGHUP, SIGINT, SIGTERM, SIGHUP, SIGINT, SIGTERM}, 5},
    };
    for (const auto& c : cases) {
        Home home;
        QProcess editor;
        home.start(editor, "edit");
        ASSERT_TRUE(editor.waitForStarted(20000)) << c.name;
        const std::string ready = readUntil(editor, "READY", 120000);
        ASSERT_NE(ready.find("READY"), std::string::npos) << c.name << ready;
        ASSERT_TRUE(waitUntil([&] { return home.sender() > 0; }, 20000)) << c.name;
        const pid_t pid = static_cast<pid_t>(editor.processId());
        for (const int signal : c.sequence) {
            ::kill(pid, signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
        }
        ASSERT_TRUE(editor.waitForFinished(60000)) << c.name;
        EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit) << c.name;
        EXPECT_EQ(editor.exitCode(), c.sequence.front()) << c.name;
        const std::string log = readAll(home.dataFolder() + "/Kelvora.log");
        EXPECT_NE(log.find("Unsaved files were backed up to"), std::string::npos) << c.name << log;
        EXPECT_NE(crashBackupOfThePack(home.dataFolder()).find("sprint"), std::string::npos) << c.name;
        EXPECT_TRUE(waitUntil([&] { return home.sender() == 0; }, 20000)) << c.name;
    }
}

// A signal in the middle of "Save All" lets the save finish before the crash backup reads the
// model and changes the folder the save writes in: every file of the save is written.
TEST(EditorSignals, ASignalDuringSaveAllWaitsForTheSaveToFinish)
{
    Home home;
    struct stat before {};
    ASSERT_EQ(::stat((home.project + "/game.kvpj").c_str(), &before), 0);
    QProcess editor;
    home.start(editor, "saveall");
    ASSERT_TRUE(editor.waitForStarted(20000));
    const std::string saving = readUntil(editor, "SAVING", 120000);
    ASSERT_NE(saving.find("SAVING"), std::string::npos) << saving;
    ::kill(static_cast<pid_t>(editor.processId()), SIGTERM);
    ASSERT_TRUE(editor.waitForFinished(60000));
    EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(editor.exitCode(), SIGTERM);
    // The pack, saved before the signal, and the project's own file, saved after it.
    EXPECT_NE(readAll(home.project + "/hero.kvae").find("sprint"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(::stat((home.project + "/game.kvpj").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    // Saved, the edit needs no crash backup.
    EXPECT_EQ(crashBackupOfThePack(home.dataFolder()), "");
    EXPECT_TRUE(waitUntil([&] { return home.sender() == 0; }, 20000));
}

// Without a window the tasks run straight through, with no event loop to take a stop signal
// on: a signal in the middle of a render and a save still ends the run by the signal, with the
// render's hidden half file and the save's temporary file removed and no crash report.
TEST(EditorSignals, AStopSignalWithoutAWindowRemovesTheHalfRenderedMovieAndTheHalfSavedFile)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Home home;
        const std::string out = home.root + "/out";
        std::filesystem::create_directories(out);
        QProcess editor;
        home.start(editor, "headless", [&](QProcessEnvironment& env) {
            env.insert(kMovieVariable, QString::fromStdString(out + "/movie.avi"));
            env.insert(kLogVariable, QString::fromStdString(home.dataFolder() + "/Kelvora.log"));
        });
        ASSERT_TRUE(editor.waitForStarted(20000)) << signal;
        const std::string said = readUntil(editor, "RENDERING", 120000);
        ASSERT_NE(said.find("RENDERING"), std::string::npos) << signal << said;
        ASSERT_TRUE(std::filesystem::exists(out + "/.movie.avi.part")) << signal;
        int saving = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            saving += entry.path().filename().string().rfind("movie.kvpj.kvsave-", 0) == 0;
        ASSERT_EQ(saving, 1) << signal;
        // The tasks are still running.
        ASSERT_EQ(editor.state(), QProcess::Running) << signal;
        ::kill(static_cast<pid_t>(editor.processId()), signal);
        ASSERT_TRUE(editor.waitForFinished(60000)) << signal;
        EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit) << signal;
        EXPECT_EQ(editor.exitCode(), signal);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            left.push_back(entry.path().filename().string());
        EXPECT_TRUE(left.empty()) << signal << " left " << (left.empty() ? "" : left.front());
        const std::string log = readAll(home.dataFolder() + "/Kelvora.log");
        EXPECT_EQ(log.find("Caught signal"), std::string::npos) << signal << log;
        EXPECT_TRUE(waitUntil([&] { return home.sender() == 0; }, 20000)) << signal;
    }
}

// The editor of a user whose registry name another user made first (or on purpose) does not
// use that registry: with a window it says so in a box and, once answered, comes up; without
// one it says so on its error output and runs its tasks.
TEST(EditorStart, ARegistryNameAnotherUserHoldsIsToldAndTheEditorRunsWithoutIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user needs root to become";
    // Users of no one on the machine: this user, and the one who made the name.
    constexpr uid_t kUser = 61031;
    constexpr uid_t kTheirs = 61032;
    const std::string planted = "/VerOV5_SharedMem.u" + std::to_string(kUser) + ".12";
    const std::string told = "Kelvora cannot keep its record of running editors: " + planted +
                             " belongs to another user. Kelvora runs without it, so another version "
                             "of Kelvora that runs is not noticed.";
    const auto unlinkAll = [] {
        for (const char* name : {".12", "._Lock12", ".101"})
            ::shm_unlink(("/VerOV5_SharedMem.u" + std::to_string(kUser) + name).c_str());
    };
    for (const bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "with a window" : "without a window");
        unlinkAll();
        // Their registry, full of editors of another version, open to all.
        std::vector<unsigned char> full(4616, 0);
        std::memcpy(full.data(), "RNIF", 4);
        full[4] = 0x08;
        full[5] = 0x12;
        for (int k = 0; k < 64; ++k) {
            full[8 + 72 * k] = 1;
            full[8 + 72 * k + 4] = 1;
            full[8 + 72 * k + 8] = '6';
        }
        {
            const int fd = ::shm_open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, full.data(), full.size(), 0), static_cast<ssize_t>(full.size()));
            ASSERT_EQ(::fchown(fd, kTheirs, kTheirs), 0);
            ASSERT_EQ(::fchmod(fd, 0666), 0);
            ::close(fd);
        }
        Home home;
        // The home and the display's key are the user's.
        const std::string xauthority = home.root + "/Xauthority";
        if (const char* key = std::getenv("XAUTHORITY"); key && *key)
            std::filesystem::copy_file(key, xauthority);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.root))
            ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
        ASSERT_EQ(::chown(home.root.c_str(), kUser, kUser), 0);
        QProcess editor;
        editor.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0)
                ::_exit(90);
        });
        home.start(editor, withWindow ? "refused" : "refusedheadless", [&](QProcessEnvironment& env) {
            if (std::filesystem::exists(xauthority))
                env.insert(QStringLiteral("XAUTHORITY"), QString::fromStdString(xauthority));
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        });
        ASSERT_TRUE(editor.waitForStarted(20000));
        std::string said;
        if (withWindow) {
            said = readUntil(editor, "SHOWN", 120000);
            ASSERT_NE(said.find("SHOWN " + told), std::string::npos) << said;
            // Read, then answered as a user does.
            const QString box = kvtest::waitForWindowNamed(QStringLiteral("^Brixol Kelvora 7$"), editor);
            ASSERT_FALSE(box.isEmpty()) << said;
            QTest::qWait(1500);
            kvtest::typeInWindow(box, {QStringLiteral("Return")});
            said += readUntil(editor, "UP", 120000);
            EXPECT_NE(said.find("\nUP"), std::string::npos) << said;
        }
        ASSERT_TRUE(editor.waitForFinished(120000)) << said;
        said += editor.readAllStandardOutput().toStdString();
        const std::string errors = editor.readAllStandardError().toStdString();
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << said << errors;
        EXPECT_EQ(editor.exitCode(), 0) << said << errors;
        EXPECT_NE(errors.find(told), std::string::npos) << errors;
        EXPECT_EQ((said + errors).find("existing instance"), std::string::npos) << said << errors;
        // Their registry as it was.
        const int fd = ::shm_open(planted.c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_uid, kTheirs);
        std::vector<unsigned char> after(full.size());
        EXPECT_EQ(::pread(fd, after.data(), after.size(), 0), static_cast<ssize_t>(after.size()));
        EXPECT_EQ(after, full);
        ::close(fd);
    }
    unlinkAll();
}

// Where no session bus is named and none listens in the runtime folder, connecting to it forks
// the bus's launch helper. A child forked while other threads of the start run can hang before
// it runs the helper, and the start with it: that fork comes before they start.
TEST(EditorStart, WithoutASessionBusItsLaunchForksBeforeTheStartsOtherThreadsRun)
{
    Home home;
    const std::string runtime = home.root + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    QProcess editor;
    home.start(editor, "forks", [&](QProcessEnvironment& env) {
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
    });
    ASSERT_TRUE(editor.waitForStarted(20000));
    const std::string output = readUntil(editor, "UP", 120000);
    ASSERT_NE(output.find("UP"), std::string::npos) << output;
    ASSERT_TRUE(editor.waitForFinished(60000));
    EXPECT_NE(output.find("BUS FORK BESIDE 0 START THREADS\n"), std::string::npos) << output;
}

Q_COREAPP_STARTUP_FUNCTION(scheduleChild)

int main(int argc, char** argv)
{
    if (std::getenv(kChildVariable)) {
        KvPrepareProcess();
        std::string project = std::getenv(kProjectVariable) ? std::getenv(kProjectVariable) : "";
        char name[] = "Kelvora7";
        const std::string part = std::getenv(kChildVariable);
        if (part == "headless" || part == "refusedheadless") {
            // The project opened again and again: tasks that outlast the render's start.
            std::string tasks = R"({"version":1,"tasks":[)";
            for (int i = 0; i < (part == "headless" ? 2000 : 1); ++i)
                tasks += std::string(i ? "," : "") + R"({"command":"open_project","args":{"filePath":")" +
                         project + R"("}})";
            tasks += "]}";
            char noGui[] = "--nogui";
            char command[] = "--command";
            char* args[] = {name, noGui, command, tasks.data(), nullptr};
            return KvEditorMain(4, args);
        }
        char* args[] = {name, project.data(), nullptr};
        return KvEditorMain(2, args);
    }
    kvtest::markOwnProcesses();
    kvtest::useTestFonts(KV_FIXTURES_DIR "/testfonts");
    // The children's editors open addresses and folders through this one stand-in.
    const std::string opener = kvtest::makePrivateHome("kvsignalexit-opener");
    kvtest::useStandInOpener(opener);
    int rc = 3;
    {
        // The children's editors share one window manager.
        kvprogram::WindowManager windowManager;
        // The children find QCoreApplication's file path through this.
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        if (windowManager.ready())
            rc = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(opener, ignored);
    return kvtest::endLeftoverProcesses() && rc == 0 ? 1 : rc;
}
