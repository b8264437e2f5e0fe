#include "app/shell/startup/termination.h"

#include "foundation/files/partialfile.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <time.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_pending = 0;
// When the first signal came, in seconds of the monotonic clock.
volatile sig_atomic_t g_pendingSince = 0;
struct sigaction g_previous[std::size(kSignals)];

// How long the first signal's ending (its crash backup) has before a further signal cuts it
// short: a logout sends two or more at once, and they must not end the backup they asked for.
constexpr long kEndingGraceSeconds = 10;
// How often an ending that waits asks again whether it may run.
constexpr int kReadyPollMs = 20;

// The system's monotonic clock in whole seconds; clock_gettime is safe inside a handler.
long monotonicSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec);
}

void setDefaultAction(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Only what is safe inside a handler: a flag, the clock, one byte into the pipe, and for a
// signal long after the first its default action.
void onTerminationSignal(int signal)
{
    if (g_pending != 0) {
        // The first one's ending runs, or waits for the main thread: a signal soon after it
        // waits for it too.
        if (monotonicSeconds() - g_pendingSince < kEndingGraceSeconds)
            return;
        // The ending has run long (the main thread may be stuck): end now. The signal is
        // blocked while its handler runs, so it lands as soon as this returns.
        setDefaultAction(signal);
        ::raise(signal);
        return;
    }
    g_pendingSince = static_cast<sig_atomic_t>(monotonicSeconds());
    g_pending = signal;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (::write(g_pipe[1], &byte, 1) < 0) {
        // The pipe holds a byte already: the main thread is told.
    }
    errno = saved;
}

void closePipe()
{
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

// Only what is safe inside a handler: unlinks, then the default action.
void endAtOnce(int signal)
{
    KvRemovePartialFiles();
    KvEndBySignal(signal);
}

} // namespace

KvTerminationSignals::KvTerminationSignals(Ending ending, Ready ready)
    : m_ending(std::move(ending)), m_ready(std::move(ready))
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_pending = 0;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { onSignal(); });
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

KvTerminationSignals::~KvTerminationSignals()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_notifier.reset();
    closePipe();
}

void KvTerminationSignals::onSignal()
{
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return;
    m_notifier->setEnabled(false);
    end(byte);
}

void KvTerminationSignals::end(int signal)
{
    if (m_ready && !m_ready()) {
        QTimer::singleShot(kReadyPollMs, m_notifier.get(), [this, signal] { end(signal); });
        return;
    }
    if (m_ending)
        m_ending(signal);
    // A render or an export the signal cut short leaves no hidden half file.
    KvRemovePartialFiles();
    KvEndBySignal(signal);
}

void KvEndAtOnceOnStopSignals()
{
    struct sigaction action {};
    action.sa_handler = endAtOnce;
    // A second stop signal on this thread waits for the first one's end.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

void KvEndBySignal(int signal)
{
    setDefaultAction(signal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}
