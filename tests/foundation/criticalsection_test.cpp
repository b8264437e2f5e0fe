#include "foundation/thread/criticalsection.h"

#include <gtest/gtest.h>

#include <QString>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;

std::mutex g_linesLock;
std::vector<std::string> g_lines;

void captureQtLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    g_lines.push_back(text.toStdString());
}

class CriticalSections : public ::testing::Test {
protected:
    void SetUp() override
    {
        KvGLCriticalSection::GLThreadId = nullptr;
        KvMainCriticalSection::MainThreadId = nullptr;
        g_lines.clear();
        m_previous = qInstallMessageHandler(captureQtLog);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(g_linesLock);
        return g_lines;
    }
    QtMessageHandler m_previous = nullptr;
};

// Runs f on a new thread; false when it did not finish in time (it blocked).
template <class F> bool finishesOnOtherThread(F f, std::chrono::milliseconds limit = 5000ms)
{
    auto done = std::async(std::launch::async, f);
    return done.wait_for(limit) == std::future_status::ready;
}

// Runs f on a thread of its own. One that has not finished in time waits on a lock it can
// never take and holds what every later case needs: the failure is said and the program ends
// at once, rather than hang until the runner's time-out.
template <class F> void runsWithoutHanging(F f, const char* hang, std::chrono::milliseconds limit = 10000ms)
{
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    std::thread([f, finished] {
        f();
        finished->set_value();
    }).detach();
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << hang;
        std::fflush(stdout);
        std::_Exit(1);
    }
}
} // namespace

TEST(CriticalSection, CountsScopesAndNeverReportsLocked)
{
    const int32_t before = KvCriticalSection::m_iLock;
    {
        KvCriticalSection a;
        KvCriticalSection b;
        EXPECT_EQ(KvCriticalSection::m_iLock, before + 2);
        EXPECT_FALSE(KvCriticalSection::isLocked());
    }
    EXPECT_EQ(KvCriticalSection::m_iLock, before);
}

// The ticker, the GUI thread and a worker each mark their scopes with it at the same time.
TEST(CriticalSection, ScopesOpenOnManyThreadsAtOnceCountBackToWhereTheyBegan)
{
    const int32_t before = KvCriticalSection::m_iLock;
    std::atomic<bool> go{false};
    std::atomic<int> lowest{std::numeric_limits<int>::max()};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 20000; ++i) {
                KvCriticalSection scope;
                const int32_t now = KvCriticalSection::m_iLock;
                int seen = lowest.load();
                while (now < seen && !lowest.compare_exchange_weak(seen, now)) {
                }
            }
        });
    go = true;
    for (std::thread& t : threads)
        t.join();
    const int32_t after = KvCriticalSection::m_iLock;
    EXPECT_EQ(after, before);
    EXPECT_GT(lowest.load(), before) << "a scope saw itself uncounted";
}

// Each thread counts in a slot of its own: a scope standing on another thread is in the count
// read here, and a thread that ended takes its slot out without moving the count.
TEST(CriticalSection, AScopeOnAnotherThreadCountsWhileItStandsAndItsEndedThreadLeavesNone)
{
    const int32_t before = KvCriticalSection::m_iLock;
    std::promise<void> opened, release;
    std::shared_future<void> released = release.get_future().share();
    std::thread other([&] {
        KvCriticalSection outer;
        KvCriticalSection inner;
        opened.set_value();
        released.wait();
    });
    opened.get_future().wait();
    EXPECT_EQ(KvCriticalSection::m_iLock, before + 2);
    {
        KvCriticalSection here;
        EXPECT_EQ(KvCriticalSection::m_iLock, before + 3);
    }
    release.set_value();
    other.join();
    EXPECT_EQ(KvCriticalSection::m_iLock, before);
    // Threads that come and go, each with scopes of its own, leave it there too.
    for (int round = 0; round < 3; ++round)
        std::thread([&] {
            KvCriticalSection scope;
            EXPECT_GE(KvCriticalSection::m_iLock, before + 1);
        }).join();
    EXPECT_EQ(KvCriticalSection::m_iLock, before);
}

TEST_F(CriticalSections, FirstGLEntryRecordsItsThreadAndNestedScopesLockOnce)
{
    std::atomic<bool> mainEntered{false};
    std::future<void> waiter;
    {
        KvGLCriticalSection outer;
        ASSERT_EQ(KvGLCriticalSection::GLThreadId.load(), QThread::currentThreadId());
        ASSERT_FALSE(lines().empty());
        EXPECT_EQ(lines()[0].rfind("KvGLCriticalSection Set Thread ID ", 0), 0u) << lines()[0];
        {
            KvGLCriticalSection nested; // a second lock of the mutex would hang here
            EXPECT_EQ(KvGLCriticalSection::depth.load(), 2);
        }
        EXPECT_EQ(KvGLCriticalSection::depth.load(), 1);
        // Another thread that becomes the main kind's thread waits on the shared mutex.
        waiter = std::async(std::launch::async, [&] {
            KvMainCriticalSection main;
            mainEntered = true;
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(mainEntered.load());
    }
    EXPECT_EQ(KvGLCriticalSection::depth.load(), 0);
    ASSERT_EQ(waiter.wait_for(5000ms), std::future_status::ready);
    EXPECT_TRUE(mainEntered.load());
    EXPECT_EQ(KvMainCriticalSection::depth.load(), 0);
}

TEST_F(CriticalSections, OtherThreadsNeitherWaitNorCount)
{
    KvGLCriticalSection::setThreadID();
    KvMainCriticalSection::setThreadID();
    KvGLCriticalSection held;
    EXPECT_TRUE(finishesOnOtherThread([] {
        KvGLCriticalSection gl;
        EXPECT_EQ(KvGLCriticalSection::depth.load(), 1);
    }));
    EXPECT_EQ(KvGLCriticalSection::depth.load(), 1);
    const auto seen = lines();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Each Thread ID KvGLCriticalSection"), 1);
}

TEST_F(CriticalSections, MainKindRecordsSilentlyAndNamesItselfOnMismatch)
{
    {
        KvMainCriticalSection first;
        EXPECT_EQ(KvMainCriticalSection::MainThreadId.load(), QThread::currentThreadId());
        EXPECT_EQ(KvMainCriticalSection::depth.load(), 1);
    }
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(finishesOnOtherThread([] { KvMainCriticalSection other; }));
    EXPECT_EQ(lines(), std::vector<std::string>{"Each Thread ID KvMainCriticalSection"});
    EXPECT_EQ(KvMainCriticalSection::depth.load(), 0);
}

// The form that never waits: inside the GL kind on its own thread it owns nothing (a waiting
// entry would hang there), inside its own kind it nests, and once the mutex is free it locks.
// Run on a thread that is both kinds' own, so that an entry that waits fails in seconds.
TEST_F(CriticalSections, TheMainKindTakenWithoutWaitingOwnsOnlyWhatItCanTakeAtOnce)
{
    runsWithoutHanging([] {
        KvGLCriticalSection::setThreadID();
        KvMainCriticalSection::setThreadID();
        {
            KvGLCriticalSection gl;
            KvMainCriticalSection tried(std::try_to_lock);
            EXPECT_FALSE(tried.owns());
            EXPECT_EQ(KvMainCriticalSection::depth.load(), 0);
        }
        EXPECT_EQ(KvGLCriticalSection::depth.load(), 0);
        {
            KvMainCriticalSection outer;
            KvMainCriticalSection nested(std::try_to_lock);
            EXPECT_TRUE(nested.owns());
            EXPECT_EQ(KvMainCriticalSection::depth.load(), 2);
            // Read from another thread while this one holds it.
            std::atomic<int32_t> seen{-1};
            std::thread([&] { seen = KvMainCriticalSection::depth.load(); }).join();
            EXPECT_EQ(seen.load(), 2);
        }
        EXPECT_EQ(KvMainCriticalSection::depth.load(), 0);
        {
            KvMainCriticalSection alone(std::try_to_lock);
            EXPECT_TRUE(alone.owns());
            EXPECT_TRUE(KvCriticalSectionHeldByCurrentThread_());
        }
        EXPECT_FALSE(KvCriticalSectionHeldByCurrentThread_());
    }, "the main kind taken without waiting waited for a lock its thread cannot get");
}
