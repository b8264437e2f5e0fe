// The stop signals' timing: a further signal waits for the first one's ending only within ten
// seconds of it, on the system's own clock.

#include "app/shell/startup/termination.h"
#include "foundation/files/partialfile.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

timespec monotonicNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// Sleeps until the monotonic clock's whole seconds have gone from those of start by seconds.
void sleepUntilSecondsAfter(const timespec& start, long seconds)
{
    const timespec until{start.tv_sec + seconds, 0};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

} // namespace

// The first signal's ending never runs in the child (it runs on an event loop the child never
// enters), as when the main thread is stuck: a signal within ten seconds of the first waits for
// it, one ten seconds on ends the process at once by its own default action. The ten seconds
// pass for real.
TEST(TerminationSignals, ASignalTenSecondsAfterTheFirstEndsTheProcessAtOnce)
{
    int told[2] = {-1, -1};
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(told[0]);
        KvTerminationSignals taken([](int) { ::_exit(4); });
        if (!taken.installed())
            ::_exit(2);
        // At the start of a second, so that the handler reads the same whole second.
        sleepUntilSecondsAfter(monotonicNow(), 1);
        const timespec first = monotonicNow();
        ::raise(SIGTERM);
        sleepUntilSecondsAfter(first, 9);
        ::raise(SIGHUP);
        ::raise(SIGINT);
        if (::write(told[1], "waited ", 7) != 7)
            ::_exit(5);
        sleepUntilSecondsAfter(first, 10);
        ::raise(SIGHUP);
        if (::write(told[1], "lived", 5) != 5)
            ::_exit(5);
        ::_exit(3);
    }
    ::close(told[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::string said;
    char buffer[64];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
    ::close(told[0]);
    EXPECT_EQ(said, "waited ");
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

// A stop signal while a movie is written: the ending runs on the event loop, and the hidden
// half file goes with the process. The child is this program again, so that it has an event
// loop of its own.
TEST(TerminationSignals, TheEndingOfAStopSignalRemovesTheHiddenFilesBeingWritten)
{
    if (const char* folder = std::getenv("KV_TERMINATION_CHILD")) {
        KvPartialFile movie;
        KvTerminationSignals taken([](int) {});
        if (!taken.installed() || !movie.create(std::string(folder) + "/movie.mp4"))
            std::_Exit(2);
        ::raise(SIGTERM);
        QTimer::singleShot(10000, [] { std::_Exit(3); });
        QCoreApplication::exec();
        std::_Exit(4);
    }
    const std::string folder = kvtest::makeTempDir("termination");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_TERMINATION_CHILD"), QString::fromStdString(folder));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=TerminationSignals.TheEndingOfAStopSignal*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output << " exit " << child.exitCode();
    EXPECT_EQ(child.exitCode(), SIGTERM) << output;
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the hidden file is left";
}
