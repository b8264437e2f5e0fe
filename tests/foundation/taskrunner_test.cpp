#include "foundation/tasks/taskobject.h"
#include "foundation/tasks/taskrunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// Answers false a number of times, then true; records every step.
class CountingJob : public TaskObject {
public:
    CountingJob(int falseSteps, bool* deleted = nullptr)
        : m_falseSteps(falseSteps), m_deleted(deleted)
    {
    }
    ~CountingJob() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    bool exec(int callCount, long long elapsedMs) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(callCount);
        elapsed.push_back(elapsedMs);
        stepTimes.push_back(clock.isValid() ? clock.elapsed() : (clock.start(), 0));
        thread = QThread::currentThread();
        return m_falseSteps >= 0 && static_cast<int>(calls.size()) > m_falseSteps;
    }
    std::vector<int> callsSoFar()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    size_t count() { return callsSoFar().size(); }

    std::mutex mutex;
    std::vector<int> calls;
    std::vector<long long> elapsed;
    std::vector<qint64> stepTimes;
    QElapsedTimer clock;
    QThread* thread = nullptr;

private:
    int m_falseSteps;
    bool* m_deleted;
};

// Polls (with the event loop turning) until the condition holds or ten seconds pass.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

} // namespace

TEST(TaskRunner, StepsTheHeadJobUntilDoneThenTheNext)
{
    CountingJob first(3);
    CountingJob second(0);
    {
        TaskRunner runner;
        runner.push(&first);
        runner.push(&second);
        runner.setInterval(1);
        runner.start();
        ASSERT_TRUE(waitFor([&] { return second.count() == 1; }));
        // The queue is empty now; the runner is not auto-deleted and keeps sleeping.
        QThread::msleep(20);
    }
    EXPECT_EQ(first.calls, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(second.calls, (std::vector<int>{0}));
    EXPECT_NE(first.thread, QThread::currentThread());
    EXPECT_EQ(first.thread, second.thread);
    // The first job is measured from the epoch, the next one from the end of the first.
    EXPECT_GT(first.elapsed[0], 1'000'000'000'000LL);
    EXPECT_LT(second.elapsed[0], 60'000);
}

TEST(TaskRunner, OneStepPerInterval)
{
    CountingJob job(3);
    TaskRunner runner;
    runner.push(&job);
    runner.setInterval(50);
    runner.start();
    ASSERT_TRUE(waitFor([&] { return job.count() == 4; }));
    // Three sleeps of 50 ms lie between the first and the fourth step.
    EXPECT_GE(job.stepTimes[3] - job.stepTimes[0], 145);
}

TEST(TaskRunner, NothingRunsBeforeStartOrAfterStop)
{
    // Stops its own runner during its second step, so no further step can follow.
    class StoppingJob : public CountingJob {
    public:
        StoppingJob() : CountingJob(-1) {}
        bool exec(int callCount, long long elapsedMs) override
        {
            if (callCount == 1)
                runner->stop();
            return CountingJob::exec(callCount, elapsedMs);
        }
        TaskRunner* runner = nullptr;
    };
    StoppingJob job;
    TaskRunner runner;
    job.runner = &runner;
    runner.push(&job);
    runner.setInterval(1);
    QThread::msleep(30);
    EXPECT_EQ(job.count(), 0u);
    runner.start();
    ASSERT_TRUE(waitFor([&] { return job.count() == 2; }));
    QThread::msleep(50);
    EXPECT_EQ(job.count(), 2u);
    runner.start();
    ASSERT_TRUE(waitFor([&] { return job.count() > 2; }));
}

TEST(TaskRunner, EmptyQueueStepsAnswerFalseUnlessAutoDeleted)
{
    TaskRunner runner; // never started, so stepping it here races with nothing
    EXPECT_FALSE(runner.exec());
    EXPECT_FALSE(runner.exec());
    EXPECT_FALSE(runner.isAutoDelete());
}

TEST(TaskRunner, AutoDeletedRunnerEndsOnceItsQueueIsEmpty)
{
    bool jobDeleted = false;
    auto* job = new CountingJob(1, &jobDeleted);
    TaskObject* jobSlot = job;
    job->setAutoDelete(true, &jobSlot);

    TaskRunner* runner = new TaskRunner;
    runner->push(job);
    runner->setAutoDelete(true, &runner);
    EXPECT_TRUE(runner->isAutoDelete());
    runner->setInterval(1);
    runner->start();
    ASSERT_TRUE(waitFor([&] { return std::atomic_ref<TaskRunner*>(runner).load() == nullptr; }));
    EXPECT_TRUE(jobDeleted);
    EXPECT_EQ(jobSlot, nullptr);
    // Lets the thread object's deferred deletion run.
    QCoreApplication::processEvents();
}

TEST(TaskRunner, AutoDeletedEmptyRunnerEndsAtItsFirstStep)
{
    TaskRunner* runner = new TaskRunner;
    runner->setAutoDelete(true, &runner);
    runner->setInterval(1);
    QThread::msleep(20);
    EXPECT_NE(std::atomic_ref<TaskRunner*>(runner).load(), nullptr); // paused until start()
    runner->start();
    ASSERT_TRUE(waitFor([&] { return std::atomic_ref<TaskRunner*>(runner).load() == nullptr; }));
    QCoreApplication::processEvents();
}

TEST(TaskRunner, AnOwnerDeletingARunnerThatIsEndingItselfDeletesItOnce)
{
    // The owner's delete lands at every moment around the runner's own end: before its
    // last step, while it claims itself and after it has gone. Either one deletes it.
    int ownerDeleted = 0;
    for (int round = 0; round < 300; ++round) {
        CountingJob job(0);
        TaskRunner* runner = new TaskRunner;
        TaskRunner* slot = runner;
        runner->push(&job);
        runner->setAutoDelete(true, &slot);
        runner->setInterval(0);
        runner->start();
        if (round % 3)
            QThread::usleep(static_cast<unsigned long>(round % 50) * 20);
        TaskRunner* taken = TaskRunner::takeFromSlot(&slot);
        if (taken)
            ++ownerDeleted;
        delete taken;
        EXPECT_EQ(slot, nullptr);
        QCoreApplication::processEvents();
    }
    EXPECT_GT(ownerDeleted, 0);
    QCoreApplication::processEvents();
}

TEST(TaskRunner, DeletingTheRunnerDeletesOnlyAutoDeletedJobs)
{
    bool autoDeleted = false;
    bool keptDeleted = false;
    auto* owned = new CountingJob(-1, &autoDeleted);
    TaskObject* ownedSlot = owned;
    owned->setAutoDelete(true, &ownedSlot);
    CountingJob kept(-1, &keptDeleted);

    TaskRunner* runner = new TaskRunner;
    TaskRunner* runnerSlot = runner;
    runner->setAutoDelete(false, &runnerSlot);
    runner->push(owned);
    runner->push(&kept);
    runner->setInterval(60'000); // asleep when deleted: deletion must not wait it out
    runner->start();
    ASSERT_TRUE(waitFor([&] { return owned->count() == 1; }));
    QElapsedTimer t;
    t.start();
    delete runner;
    EXPECT_LT(t.elapsed(), 30'000);
    EXPECT_TRUE(autoDeleted);
    EXPECT_EQ(ownedSlot, nullptr);
    EXPECT_FALSE(keptDeleted);
    EXPECT_EQ(runnerSlot, nullptr);
}

TEST(TaskRunner, JobsPushedWhileRunningAreTaken)
{
    CountingJob a(0), b(0);
    TaskRunner runner;
    runner.setInterval(1);
    runner.start();
    runner.push(&a);
    ASSERT_TRUE(waitFor([&] { return a.count() == 1; }));
    runner.push(&b);
    ASSERT_TRUE(waitFor([&] { return b.count() == 1; }));
}

TEST(TaskObject, DefaultJobIsDoneAtOnceAndClearsItsOwnersSlot)
{
    auto* job = new TaskObject;
    EXPECT_FALSE(job->isAutoDelete());
    EXPECT_TRUE(job->exec(0, 0));
    TaskObject* slot = job;
    job->setAutoDelete(false, &slot);
    delete job;
    EXPECT_EQ(slot, nullptr);
}
