#include "foundation/tasks/taskrunner.h"

#include "foundation/tasks/taskobject.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace {
// Guards every owner's slot: a runner ending itself and its owner deleting it both claim
// the runner through the slot, and only the one that finds it there goes on.
std::mutex g_slotMutex;
} // namespace

TaskRunnerThread::TaskRunnerThread(TaskRunner* runner) : QThread(nullptr), m_runner(runner) {}

TaskRunnerThread::~TaskRunnerThread()
{
    requestQuit();
    wait();
}

void TaskRunnerThread::requestQuit()
{
    m_quit = true;
    m_wake.release();
    quit();
}

void TaskRunnerThread::run()
{
    if (m_quit)
        return;
    for (;;) {
        if (m_running && m_runner->exec())
            return;
        m_wake.tryAcquire(1, std::max(0, m_interval.load()));
        if (m_quit)
            return;
    }
}

TaskRunner::TaskRunner() : QObject(nullptr), m_thread(new TaskRunnerThread(this))
{
    moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

TaskRunner::~TaskRunner()
{
    const bool onOwnThread = QThread::currentThread() == m_thread;
    m_thread->requestQuit();
    if (!onOwnThread) {
        // Stop the loop before the queue goes, so no step runs on a dying runner.
        m_thread->wait();
        delete m_thread;
    }
    // On its own thread the runner is being deleted as the thread finishes; the thread
    // object is deleted from its own thread once it has ended (see exec).
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        for (TaskObject* job : m_queue)
            if (job->isAutoDelete())
                delete job;
        m_queue.clear();
    }
    std::lock_guard<std::mutex> lock(g_slotMutex);
    if (m_ownerSlot)
        *m_ownerSlot = nullptr;
}

TaskRunner* TaskRunner::takeFromSlot(TaskRunner** slot)
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    return std::exchange(*slot, nullptr);
}

void TaskRunner::push(TaskObject* job)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.append(job);
}

void TaskRunner::setInterval(int ms) { m_thread->setInterval(ms); }

void TaskRunner::start() { m_thread->setRunning(true); }

void TaskRunner::stop() { m_thread->setRunning(false); }

void TaskRunner::setAutoDelete(bool on, TaskRunner** slot)
{
    m_ownerSlot = slot;
    m_autoDelete = on;
}

bool TaskRunner::isAutoDelete() const { return m_autoDelete; }

bool TaskRunner::exec()
{
    TaskObject* job = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_queue.isEmpty())
            job = m_queue.first();
    }
    if (job) {
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        if (job->exec(m_callCount++, now - m_startTime)) {
            {
                std::lock_guard<std::mutex> lock(m_queueMutex);
                m_queue.removeFirst();
            }
            if (job->isAutoDelete())
                delete job;
            m_callCount = 0;
            m_startTime = QDateTime::currentMSecsSinceEpoch();
        }
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_queue.isEmpty())
            return false;
    }
    if (!m_autoDelete)
        return false;
    if (m_ownerSlot) {
        std::lock_guard<std::mutex> lock(g_slotMutex);
        const bool ownerTookIt = *m_ownerSlot == nullptr;
        *m_ownerSlot = nullptr;
        m_ownerSlot = nullptr;
        // The owner is deleting the runner and waits for this thread to end.
        if (ownerTookIt)
            return true;
    }
    // Both go once the loop has ended: the runner on its thread as it finishes, the
    // thread object on the thread that made it.
    connect(m_thread, &QThread::finished, this, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    return true;
}
