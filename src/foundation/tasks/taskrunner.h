#pragma once
// Works through a queue of jobs on a thread of its own: the job at the head is stepped
// once every interval until it reports that it is done, then the next one starts.

#include <QList>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <mutex>

class TaskObject;
class TaskRunner;

class TaskRunnerThread : public QThread {
    Q_OBJECT
public:
    explicit TaskRunnerThread(TaskRunner* runner);
    // Ends the loop and waits for it, so the loop never outlives this object.
    ~TaskRunnerThread() override;

    void setRunning(bool on) { m_running = on; }
    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    // Ends the loop at its next check, cutting a pending sleep short.
    void requestQuit();

protected:
    void run() override;

private:
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_quit{false};
    TaskRunner* m_runner;
    std::atomic<int> m_interval{100};
    QSemaphore m_wake;
};

class TaskRunner : public QObject {
    Q_OBJECT
public:
    // Starts the thread paused: nothing runs before start().
    TaskRunner();
    // Ends the thread, deletes the queued auto-deleted jobs and clears the owner's slot.
    ~TaskRunner() override;

    void push(TaskObject* job);
    void setInterval(int ms);
    void start();
    void stop();
    // With on, the runner ends its thread and deletes itself once the queue is empty;
    // the slot, when given, is the owner's pointer to the runner, set to null then.
    void setAutoDelete(bool on, TaskRunner** slot = nullptr);
    bool isAutoDelete() const;
    // Takes the runner out of its owner's slot for the owner to delete; null when the
    // runner has already ended itself. Owners of auto-deleted runners delete only this.
    static TaskRunner* takeFromSlot(TaskRunner** slot);

    // One step, on the runner's thread; true when the runner is ending.
    bool exec();

private:
    std::atomic<bool> m_autoDelete{false};
    TaskRunner** m_ownerSlot = nullptr;
    TaskRunnerThread* m_thread;
    QList<TaskObject*> m_queue;
    std::mutex m_queueMutex;
    int32_t m_callCount = 0;
    int64_t m_startTime = 0;
};
