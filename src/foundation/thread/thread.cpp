#include "foundation/thread/thread.h"

#include "foundation/thread/criticalsection.h"

#include <chrono>


namespace {
constexpr double kPassPeriodMs = 16.666666666666668;
constexpr int64_t kNoSleepMs = 17;
// A client whose wake went missing is still served, late.
constexpr std::chrono::milliseconds kIdleWait{500};
} // namespace

KvThread::Main KvThread::m_Main;

KvThread::~KvThread() { stop(); }

void KvThread::start() { m_Main.addThread(this); }

void KvThread::stop() { m_Main.removeThread(this); }

// The thread starts with the first registration rather than during static initialisation:
// a thread running before main would race with main's setting of the environment.
KvThread::Main::Main() = default;

KvThread::Main::~Main()
{
    if (isRunning()) {
        requestInterruption();
        wake();
        wait();
    }
    QList<KvThread*> left;
    {
        std::lock_guard lock(m_listMutex);
        left.swap(m_threads);
    }
    // Out of the list first, so that each handle's own removal finds nothing.
    for (KvThread* t : left)
        delete t;
}

void KvThread::Main::addThread(KvThread* thread)
{
    std::unique_lock lock(m_listMutex);
    if (!m_threads.contains(thread))
        m_threads.append(thread);
    if (!m_started) {
        m_started = true;
        start(); // inherits the priority of the starting thread
    }
    lock.unlock();
    wake();
}

void KvThread::Main::wake()
{
    {
        std::lock_guard lock(m_wakeMutex);
        ++m_wakes;
    }
    m_woken.notify_all();
}

void KvThread::Main::removeThread(KvThread* thread)
{
    std::unique_lock lock(m_listMutex);
    m_threads.removeOne(thread);
    // Waiting for a running call while holding the shared critical-section mutex could wait
    // for a handler that waits for that mutex; a handler may also stop its own handle.
    if (QThread::currentThread() == this || KvCriticalSectionHeldByCurrentThread_())
        return;
    m_passDone.wait(lock, [&] { return m_calling != thread; });
}

int KvThread::Main::nextSleep_(double& carry, int64_t elapsedMs)
{
    if (elapsedMs >= kNoSleepMs)
        return 0;
    carry += kPassPeriodMs - static_cast<double>(elapsedMs);
    const int sleep = static_cast<int>(carry);
    carry -= sleep;
    return sleep;
}

void KvThread::Main::run()
{
    m_passTimer.start();
    double carry = 0.0;
    while (!isInterruptionRequested()) {
        m_passTimer.restart();
        uint64_t wakes = 0;
        {
            std::lock_guard lock(m_wakeMutex);
            wakes = m_wakes;
        }
        bool wanted = false;
        // Walk by position under the lock, one handle at a time: a handle stopped during
        // the pass is not called after its removal.
        for (qsizetype i = 0;; ++i) {
            EventHandler* handler = nullptr;
            {
                std::lock_guard lock(m_listMutex);
                if (i >= m_threads.size())
                    break;
                m_calling = m_threads.at(i);
                handler = m_calling->m_handler;
            }
            if (handler) {
                handler->onProgress();
                wanted = handler->wantsNextPass() || wanted;
            }
            {
                std::lock_guard lock(m_listMutex);
                m_calling = nullptr;
            }
            m_passDone.notify_all();
        }
        ++m_passes;
        const int sleep = nextSleep_(carry, m_passTimer.elapsed());
        if (wanted) {
            if (sleep > 0)
                QThread::msleep(static_cast<unsigned long>(sleep));
            continue;
        }
        // Nobody needs the next pass: sleep until a wake that came after this pass began.
        std::unique_lock lock(m_wakeMutex);
        if (!isInterruptionRequested())
            m_woken.wait_for(lock, kIdleWait, [&] { return m_wakes != wakes; });
        carry = 0.0;
    }
}
