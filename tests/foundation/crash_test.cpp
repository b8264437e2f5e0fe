#include "foundation/log/assert.h"
#include "foundation/log/crash.h"
#include "foundation/log/log.h"

#include "logtestutil.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <fcntl.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

// glibc's own allocator, which the sanitizers' allocator stands beside: its lock is the one
// glibc's fork handlers take.
extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* pointer);

namespace {
constexpr int kHooked[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGBUS, SIGTERM};

// Sanitizers put handlers of their own on some of these signals; the tests start from the
// system's default actions.
void defaultActions()
{
    for (int sig : kHooked)
        std::signal(sig, SIG_DFL);
}

void printingCallback(int signal, const std::string& text)
{
    std::fprintf(stderr, "Caught signal:%d\nCall stack:\n%s", signal, text.c_str());
    std::fflush(stderr);
}

// The callback runs in a child of the crashed process: what it keeps goes into this file,
// one record per call, "pid P parent Q" and the text, each ended by a line "---".
std::string g_recordFile;

void recordingCallback(int, const std::string& text)
{
    if (FILE* f = std::fopen(g_recordFile.c_str(), "a")) {
        std::fprintf(f, "pid %d parent %d\n%s---\n", int(::getpid()), int(::getppid()), text.c_str());
        std::fclose(f);
    }
}

void endByAbortCallback(int, const std::string&) { ::_exit(kKvCrashEndByAbort); }

struct Record {
    int pid = 0;
    int parent = 0;
    std::string text;
};

std::vector<Record> readRecords()
{
    std::vector<Record> records;
    FILE* f = std::fopen(g_recordFile.c_str(), "r");
    if (!f)
        return records;
    std::string all;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        all.append(buffer, n);
    std::fclose(f);
    size_t at = 0;
    while (at < all.size()) {
        const size_t end = all.find("---\n", at);
        if (end == std::string::npos)
            break;
        Record r;
        const size_t line = all.find('\n', at);
        std::sscanf(all.c_str() + at, "pid %d parent %d", &r.pid, &r.parent);
        r.text = all.substr(line + 1, end - line - 1);
        records.push_back(r);
        at = end + 4;
    }
    return records;
}

void previousTermHandler(int signal)
{
    std::fprintf(stderr, "previous handler got %d\n", signal);
    std::fflush(stderr);
    std::_Exit(7);
}

// An earlier handler of the three-argument form; it names what it was given.
void previousInfoHandler(int signal, siginfo_t* info, void*)
{
    std::fprintf(stderr, "previous info handler got %d signo %d pid %s\n", signal,
                 info ? info->si_signo : -1,
                 info && info->si_pid == ::getpid() ? "self" : "other");
    std::fflush(stderr);
    std::_Exit(7);
}

// A write into a page that may not be written: a real fault, taken again after the handler.
void faultNow()
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

bool isDefault(int sig)
{
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

bool isHooked(int sig)
{
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    return (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == KvSignalAction;
}
} // namespace

// Named so that its frame is easy to find in a trace.
__attribute__((noinline)) StackTrace kvTraceProbe()
{
    StackTrace trace = StackTracer::GetStackTrace();
    __asm__ volatile("" ::: "memory");
    return trace;
}

namespace averyveryveryverylongnamespacename {
__attribute__((noinline)) StackTrace anotherveryveryverylongfunctionname(int)
{
    StackTrace trace = StackTracer::GetStackTrace();
    __asm__ volatile("" ::: "memory");
    return trace;
}
} // namespace averyveryveryverylongnamespacename

TEST(CrashHook, SegfaultHandsTheStackToTheCallbackThenDiesBySignal)
{
    EXPECT_EXIT(
        {
            defaultActions();
            KvInitException(printingCallback);
            faultNow();
        },
        ::testing::KilledBySignal(SIGSEGV),
        "Caught signal:11\nCall stack:\n  \\[2\\] [0-9a-f]{16} libc\\.so\\.6 [^\n]+ \\+ [0-9]+\n"
        ".*  \\[[0-9]+\\] [0-9a-f]{16} kv_foundation_tests main \\+ [0-9]+\n");
}

TEST(CrashHook, PreviousHandlerRunsAfterTheCallback)
{
    EXPECT_EXIT(
        {
            defaultActions();
            std::signal(SIGTERM, previousTermHandler);
            KvInitException(printingCallback);
            std::raise(SIGTERM);
        },
        ::testing::ExitedWithCode(7), "Caught signal:15\nCall stack:\n.*previous handler got 15");
}

// An earlier handler runs after the callback whatever its form, for a signal the process
// sends itself (raise) and for abort(), neither of which is delivered a second time.
TEST(CrashHook, EarlierHandlersOfBothFormsRunForRaisedAndAbortingSignals)
{
    struct Case {
        int signal;
        bool withInfo;
        const char* expected;
    };
    const Case cases[] = {
        {SIGTERM, false, "Caught signal:15\nCall stack:\n.*previous handler got 15\n"},
        {SIGTERM, true, "Caught signal:15\nCall stack:\n.*previous info handler got 15 signo 15 "
                        "pid self\n"},
        {SIGABRT, false, "Caught signal:6\nCall stack:\n.*previous handler got 6\n"},
        {SIGABRT, true, "Caught signal:6\nCall stack:\n.*previous info handler got 6 signo 6 "
                        "pid self\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.withInfo ? " with info" : " plain"));
        EXPECT_EXIT(
            {
                defaultActions();
                struct sigaction earlier {};
                sigemptyset(&earlier.sa_mask);
                if (c.withInfo) {
                    earlier.sa_sigaction = previousInfoHandler;
                    earlier.sa_flags = SA_SIGINFO;
                } else {
                    earlier.sa_handler = previousTermHandler;
                }
                ::sigaction(c.signal, &earlier, nullptr);
                KvInitException(printingCallback);
                if (c.signal == SIGABRT)
                    std::abort();
                std::raise(c.signal);
                std::_Exit(3); // the earlier handler was skipped
            },
            ::testing::ExitedWithCode(7), c.expected);
    }
}

// Called without the delivery's details, a three-argument earlier handler still gets the
// signal's number and sender.
TEST(CrashHook, DirectCallGivesAnEarlierInfoHandlerTheSignal)
{
    EXPECT_EXIT(
        {
            defaultActions();
            struct sigaction earlier {};
            sigemptyset(&earlier.sa_mask);
            earlier.sa_sigaction = previousInfoHandler;
            earlier.sa_flags = SA_SIGINFO;
            ::sigaction(SIGTERM, &earlier, nullptr);
            KvInitException(printingCallback);
            KvSignalHandler(SIGTERM);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(7), "previous info handler got 15 signo 15 pid self\n");
}

TEST(CrashHook, FailedAssertionEndsInTheHook)
{
    EXPECT_EXIT(
        {
            defaultActions();
            KvInitException(printingCallback);
            KV_ASSERT(1 + 1 == 3);
        },
        ::testing::KilledBySignal(SIGABRT), "Assertion `1 \\+ 1 == 3' failed.*Caught signal:6\n");
}

// The handler does only what is safe inside one: the text is made and the callback run in a
// child of the crashed process, which the crashed process waits for. A second signal's text
// starts with the first one's, and a handled signal is back with its earlier action.
TEST(CrashHook, TheCallbackRunsInAChildAndASecondSignalAppendsToTheSameText)
{
    g_recordFile = ::testing::TempDir() + "crash-records-" + std::to_string(::getpid());
    std::remove(g_recordFile.c_str());
    EXPECT_EXIT(
        {
            defaultActions();
            KvInitException(recordingCallback);
            for (int sig : kHooked)
                CHILD_CHECK(isHooked(sig));
            std::raise(SIGTERM); // the default action is not run by the handler itself
            CHILD_CHECK(isDefault(SIGTERM));
            CHILD_CHECK(isHooked(SIGILL));
            std::raise(SIGILL);
            CHILD_CHECK(isDefault(SIGILL));
            const std::vector<Record> records = readRecords();
            CHILD_CHECK(records.size() == 2);
            for (const Record& r : records) {
                CHILD_CHECK(r.pid != ::getpid());
                CHILD_CHECK(r.parent == ::getpid());
            }
            CHILD_CHECK(records[0].text.size() > 2 && records[0].text.ends_with("\n\n"));
            CHILD_CHECK(records[1].text.size() > records[0].text.size());
            CHILD_CHECK(records[1].text.starts_with(records[0].text));
            CHILD_CHECK(records[1].text.substr(records[0].text.size()).starts_with("  [2] "));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::remove(g_recordFile.c_str());
}

// A child that asks for it (the user chose Quit on the fatal-error box) ends the crashed
// process by SIGABRT, whatever the signal was and whatever handled it before.
TEST(CrashHook, AChildThatAsksEndsTheProcessBySigabrt)
{
    EXPECT_EXIT(
        {
            defaultActions();
            std::signal(SIGTERM, previousTermHandler);
            KvInitException(endByAbortCallback);
            std::raise(SIGTERM);
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

namespace {

// Stands in for the heap's lock: fork's handlers take it before the fork, waiting for the
// thread that holds it, and the copy has it free; a copy made without them finds it as the
// crashed process left it.
std::mutex g_heapLock;
void takeHeapLock() { g_heapLock.lock(); }
void giveHeapLock() { g_heapLock.unlock(); }

// A lock no fork handler takes: a copy finds it as the thread that held it left it.
std::mutex g_plainLock;

// Set where the copy stands for one spinning for ever inside the sanitizer's runtime, as on
// an allocator lock of its that a vanished thread held.
bool g_spinInRuntime = false;

// A callback that allocates and logs, as every real one does.
void allocatingCallback(int signal, const std::string& text)
{
#if defined(__SANITIZE_ADDRESS__)
    // The runtime's own system calls again and again, as its lock's spin makes them (its
    // writes here, into nothing); and a stretch of work inside it, which is no spin.
    if (g_spinInRuntime) {
        static char region[1 << 20];
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until)
            __asan_region_is_poisoned(region, sizeof region);
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, STDERR_FILENO);
        for (;;)
            __sanitizer_report_error_summary("spinning");
    }
#endif
    std::lock_guard<std::mutex> heap(g_heapLock);
    std::lock_guard<std::mutex> plain(g_plainLock);
    recordingCallback(signal, text);
}

// The box program the test puts in place: it keeps the record it is given and asks for the
// end by SIGABRT, as Quit does.
std::string makeBoxStandIn(const std::string& folder, const std::string& recordPath)
{
    const std::string program = folder + "/box";
    std::ofstream(program) << "#!/bin/sh\ncat > '" << recordPath << "'\nexit " << kKvCrashEndByAbort << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

void sleepingThread()
{
    std::thread([] {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }).detach();
}

} // namespace

// A copy of the crashed process gets a heap it can use whichever thread held the heap's lock,
// and where the crashed thread holds it itself (a fault inside malloc or free), the box that
// needs no heap shows within seconds instead of nothing for two minutes. A copy stuck on a lock
// that another thread held is made again, and where that thread holds it for ever the box
// that needs nothing shows.
TEST(CrashHook, TheCopyReportsWhoeverHeldTheHeap)
{
    enum class Holder { OtherThreadAMoment, CrashedThread, GlibcDoubleFree, PlainLockAMoment, PlainLockForEver, SpinForEver };
    struct Case {
        const char* name;
        Holder holder;
        int signal;
        bool boxShown;
    };
    std::vector<Case> cases = {
        {"another thread a moment", Holder::OtherThreadAMoment, SIGSEGV, false},
        {"the crashed thread", Holder::CrashedThread, SIGSEGV, true},
        {"a double free in glibc's heap beside a second thread", Holder::GlibcDoubleFree, SIGABRT, true},
        {"another thread a moment, a lock no fork takes", Holder::PlainLockAMoment, SIGSEGV, false},
        {"another thread for ever, a lock no fork takes", Holder::PlainLockForEver, SIGSEGV, true},
    };
#if defined(__SANITIZE_ADDRESS__)
    cases.push_back({"a spin for ever in the sanitizer's runtime", Holder::SpinForEver, SIGSEGV, true});
#endif
    const std::string folder = kvlogtest::sharedTempDir("crashheap");
    const std::string boxRecord = folder + "/box-record.json";
    const std::string box = makeBoxStandIn(folder, boxRecord);
    // A death test's child runs the body again up to its statement: what is checked of a case
    // is kept, and checked after the loop, which only this process reaches.
    struct Seen {
        double seconds = 0;
        std::vector<Record> records;
        bool boxRan = false;
        QJsonObject shown;
    };
    std::vector<Seen> seen;
    for (const auto& c : cases) {
        g_recordFile = folder + "/records";
        std::remove(g_recordFile.c_str());
        std::remove(boxRecord.c_str());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EXIT(
            {
                defaultActions();
                ::pthread_atfork(takeHeapLock, giveHeapLock, giveHeapLock);
                KvInitException(allocatingCallback);
                QJsonObject record;
                record[QStringLiteral("quit")] = QStringLiteral("Quit \"now\"");
                KvPrepareCrashBox(box, record, "The editor failed.\n", 40);
                g_spinInRuntime = c.holder == Holder::SpinForEver;
                if (c.holder == Holder::OtherThreadAMoment || c.holder == Holder::PlainLockAMoment ||
                    c.holder == Holder::PlainLockForEver) {
                    std::mutex& lock = c.holder == Holder::OtherThreadAMoment ? g_heapLock : g_plainLock;
                    const auto held = c.holder == Holder::PlainLockForEver ? std::chrono::hours(1)
                                                                          : std::chrono::hours(0);
                    std::mutex started;
                    started.lock();
                    std::thread([&started, &lock, held] {
                        std::lock_guard<std::mutex> taken(lock);
                        started.unlock();
                        std::this_thread::sleep_for(held + std::chrono::milliseconds(1000));
                    }).detach();
                    std::lock_guard<std::mutex> wait(started);
                    faultNow();
                } else if (c.holder == Holder::CrashedThread || c.holder == Holder::SpinForEver) {
                    sleepingThread();
                    if (c.holder == Holder::CrashedThread)
                        g_heapLock.lock();
                    faultNow();
                } else {
                    sleepingThread();
                    char* freed = static_cast<char*>(__libc_malloc(2000));
                    void* after = __libc_malloc(2000);
                    __libc_free(freed);
                    __libc_free(freed);
                    __libc_free(after);
                }
                std::_Exit(3);
            },
            ::testing::KilledBySignal(c.boxShown ? SIGABRT : c.signal), "")
            << c.name;
        Seen s;
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        s.records = readRecords();
        s.boxRan = std::filesystem::exists(boxRecord);
        s.shown = QJsonDocument::fromJson(QByteArray::fromStdString(kvlogtest::slurp(boxRecord))).object();
        seen.push_back(s);
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        const auto& c = cases[i];
        const Seen& s = seen[i];
        SCOPED_TRACE(c.name);
        // Well before the two minutes after which a copy stuck for ever was ended.
        EXPECT_LT(s.seconds, 60.0);
        EXPECT_EQ(s.boxRan, c.boxShown);
        if (!c.boxShown) {
            ASSERT_EQ(s.records.size(), 1u);
            EXPECT_TRUE(s.records[0].text.starts_with("  [2] ")) << s.records[0].text;
            continue;
        }
        EXPECT_TRUE(s.records.empty());
        EXPECT_EQ(s.shown.value(QStringLiteral("quit")).toString(), QStringLiteral("Quit \"now\""));
        const std::string full = s.shown.value(QStringLiteral("full")).toString().toStdString();
        const std::string head =
            "The editor failed.\nCaught signal:" + std::to_string(c.signal) + "\nCall stack:\n  [2] ";
        EXPECT_TRUE(full.starts_with(head)) << full;
        EXPECT_TRUE(full.ends_with("\n\n\n")) << full;
        // What the box shows: its first 40 bytes.
        EXPECT_EQ(s.shown.value(QStringLiteral("text")).toString().toStdString(), full.substr(0, 40) + "\n...");
    }
    std::filesystem::remove_all(folder);
}

namespace {
// A report that takes its time, as one that waits for the user does.
void slowRecordingCallback(int signal, const std::string& text)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    recordingCallback(signal, text);
}
} // namespace

// Two threads crashing at once make one report: the second waits for the first, whose end
// (here the fault's default action) ends the process.
TEST(CrashHook, TwoCrashesAtOnceMakeOneReport)
{
    g_recordFile = kvlogtest::sharedTempDir("crashtwice") + "/records";
    std::remove(g_recordFile.c_str());
    EXPECT_EXIT(
        {
            defaultActions();
            KvInitException(slowRecordingCallback);
            std::atomic<int> waiting{2};
            auto crash = [&waiting] {
                --waiting;
                while (waiting > 0) {
                }
                faultNow();
            };
            std::thread first(crash);
            std::thread second(crash);
            first.join();
            second.join();
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(readRecords().size(), 1u);
    std::remove(g_recordFile.c_str());
}

TEST(StackText, FramesFromIndexTwoThenABlankLine)
{
    StackTrace trace;
    trace.count = 3;
    trace.addresses = {0x10, 0x20, 0xabc};
    trace.texts = {"tracer", "handler", "kelvora main + 12"};
    std::string text = "before\n";
    KvAppendStackText(trace, text);
    EXPECT_EQ(text, "before\n  [2] 0000000000000abc kelvora main + 12\n\n\n");

    trace.count = 2;
    text.clear();
    KvAppendStackText(trace, text);
    EXPECT_EQ(text, "\n\n");
}

TEST(StackText, TracerNamesTheFramesOfTheCallingThread)
{
    const StackTrace trace = kvTraceProbe();
    ASSERT_GE(trace.count, 3);
    EXPECT_EQ(trace.addresses.size(), static_cast<size_t>(trace.count));
    EXPECT_EQ(trace.texts.size(), static_cast<size_t>(trace.count));
    EXPECT_EQ(trace.texts[0].rfind("kv_foundation_tests StackTracer::GetStackTrace() + ", 0), 0u)
        << trace.texts[0];
    EXPECT_EQ(trace.texts[1].rfind("kv_foundation_tests kvTraceProbe() + ", 0), 0u)
        << trace.texts[1];
    for (uintptr_t address : trace.addresses)
        EXPECT_NE(address, 0u);
}

TEST(StackText, LongNamesAreCutAndShownRaw)
{
    const StackTrace trace = averyveryveryverylongnamespacename::anotherveryveryverylongfunctionname(1);
    bool found = false;
    for (const std::string& text : trace.texts) {
        const size_t at = text.find(" _ZN34averyveryveryverylongnamespacename");
        if (at == std::string::npos)
            continue;
        found = true;
        // 63 bytes of the name, then the offset.
        const std::string name = text.substr(at + 1, text.find(" + ", at) - at - 1);
        EXPECT_EQ(name.size(), 63u) << text;
    }
    EXPECT_TRUE(found);
}
