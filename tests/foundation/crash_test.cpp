#include "foundation/log/assert.h"
#include "foundation/log/crash.h"
#include "foundation/log/log.h"

#include "logtestutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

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
