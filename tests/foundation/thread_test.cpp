#include "foundation/thread/criticalsection.h"
#include "foundation/thread/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;

struct CountingHandler : KvThread::EventHandler {
    std::atomic<int> calls{0};
    std::atomic<bool> onTicker{true};
    void onProgress() override
    {
        if (QThread::currentThread() != &KvThread::m_Main)
            onTicker = false;
        ++calls;
    }
};

// Records how many calls the watched handler got since its own last call.
struct OrderHandler : KvThread::EventHandler {
    explicit OrderHandler(CountingHandler& w) : watched(w) {}
    CountingHandler& watched;
    std::atomic<int> passes{0};
    std::atomic<int> mostBetween{0};
    int last = -1;
    void onProgress() override
    {
        const int now = watched.calls;
        if (last >= 0 && now - last > mostBetween)
            mostBetween = now - last;
        last = now;
        ++passes;
    }
};

template <class Pred> bool waitFor(Pred done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    return done();
}
} // namespace

TEST(Ticker, SleepCarriesTheFractionOfAMillisecond)
{
    double carry = 0;
    std::vector<int> sleeps;
    for (int i = 0; i < 6; ++i)
        sleeps.push_back(KvThread::Main::nextSleep_(carry, 0));
    EXPECT_EQ(sleeps, (std::vector<int>{16, 17, 17, 16, 17, 17}));

    carry = 0;
    int total = 0;
    for (int i = 0; i < 600; ++i)
        total += KvThread::Main::nextSleep_(carry, 0);
    EXPECT_NEAR(total, 10000, 1);

    struct Case {
        double carry;
        int64_t elapsed;
        int sleep;
        double carryAfter;
    };
    const Case cases[] = {
        {0.0, 16, 0, 2.0 / 3},     // a 16 ms pass banks the fraction
        {2.0 / 3, 16, 1, 1.0 / 3}, // and the next one sleeps it off
        {0.5, 17, 0, 0.5},         // 17 ms or more: no sleep, carry as it was
        {0.5, 40, 0, 0.5},
        {0.25, 10, 6, 0.9166666},
    };
    for (const Case& c : cases) {
        double k = c.carry;
        EXPECT_EQ(KvThread::Main::nextSleep_(k, c.elapsed), c.sleep) << c.elapsed;
        EXPECT_NEAR(k, c.carryAfter, 1e-6) << c.elapsed;
    }
}

TEST(Ticker, ThreadStartsWithTheFirstRegistration)
{
    // A fresh process: nothing has registered yet.
    EXPECT_EXIT(
        {
            if (KvThread::m_Main.isRunning())
                std::exit(1);
            CountingHandler handler;
            KvThread thread(&handler);
            thread.start();
            const bool running = KvThread::m_Main.isRunning();
            thread.stop();
            std::exit(running ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Ticker, CallsHandlersAboutSixtyTimesASecondOnItsThread)
{
    CountingHandler handler;
    KvThread thread(&handler);
    thread.start();
    std::this_thread::sleep_for(1000ms);
    thread.stop();
    // Loose bounds: a loaded machine makes passes late, never early.
    EXPECT_GE(handler.calls.load(), 20);
    EXPECT_LE(handler.calls.load(), 75);
    EXPECT_TRUE(handler.onTicker);
}

TEST(Ticker, StartTwiceRegistersOnceAndStopEndsCalls)
{
    CountingHandler counted;
    OrderHandler order(counted);
    KvThread first(&counted);
    KvThread second(&order);
    first.start();
    first.start();
    second.start();
    ASSERT_TRUE(waitFor([&] { return order.passes >= 10; }, 5000ms));
    EXPECT_EQ(order.mostBetween.load(), 1); // one call of the first handler per pass

    first.stop();
    const int after = counted.calls;
    const int passes = order.passes;
    ASSERT_TRUE(waitFor([&] { return order.passes >= passes + 3; }, 5000ms));
    EXPECT_EQ(counted.calls.load(), after);
    first.stop(); // not registered: nothing happens
    second.stop();
}

TEST(Ticker, DeletedHandleIsNoLongerCalled)
{
    CountingHandler handler;
    auto* thread = new KvThread(&handler);
    thread->start();
    ASSERT_TRUE(waitFor([&] { return handler.calls >= 2; }, 5000ms));
    delete thread;
    const int after = handler.calls;
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(handler.calls.load(), after);
}

namespace {
// A client like the layout canvas: its pass takes the GL section.
struct GLHandler : KvThread::EventHandler {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<Qt::HANDLE> tickerId{nullptr};
    void onProgress() override
    {
        if (QThread::currentThread() == &KvThread::m_Main)
            tickerId = QThread::currentThreadId();
        inside = true;
        {
            KvGLCriticalSection outer;
            KvGLCriticalSection nested; // as the animation controller's check does
            ++calls;
        }
        inside = false;
    }
};
} // namespace

TEST(Ticker, BecomesTheGLThreadAndStopsWhileTheMainSectionIsHeld)
{
    KvGLCriticalSection::GLThreadId = nullptr;
    KvMainCriticalSection::MainThreadId = nullptr;
    GLHandler handler;
    KvThread thread(&handler);
    thread.start();
    ASSERT_TRUE(waitFor([&] { return handler.calls >= 1; }, 5000ms));
    ASSERT_NE(handler.tickerId.load(), nullptr);
    EXPECT_EQ(KvGLCriticalSection::GLThreadId.load(), handler.tickerId.load());

    {
        KvMainCriticalSection main; // the GUI thread holds the shared mutex
        ASSERT_TRUE(waitFor([&] { return handler.inside.load(); }, 5000ms));
        const int calls = handler.calls;
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(handler.calls.load(), calls); // the pass waits for the mutex
        thread.stop(); // must not wait for the blocked pass
    }
    EXPECT_TRUE(waitFor([&] { return !handler.inside.load(); }, 5000ms));
}

namespace {
// A client that needs passes only while it is busy.
struct OnDemandHandler : KvThread::EventHandler {
    std::atomic<int> calls{0};
    std::atomic<int> idleCalls{0};
    std::atomic<bool> busy{true};
    void onProgress() override
    {
        ++calls;
        if (!busy)
            ++idleCalls;
    }
    bool wantsNextPass() const override { return busy; }
};
} // namespace

// Once no client wants the next pass the ticker sleeps; a wake, a raised flag or a new client
// brings the passes back.
TEST(Ticker, ClientsThatNeedNoPassLetTheTickerSleepUntilWoken)
{
    OnDemandHandler handler;
    KvThread thread(&handler);
    thread.start();
    ASSERT_TRUE(waitFor([&] { return handler.calls >= 3; }, 5000ms));
    handler.busy = false;
    ASSERT_TRUE(waitFor([&] { return handler.idleCalls >= 1; }, 5000ms));
    // The first idle answer puts the ticker to sleep: a busy one would make a pass every
    // 17 ms, a sleeping one only its late pass every half second (a late wake-up of this
    // thread lengthens the window, never shortens it).
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(300ms);
    const int idle = handler.idleCalls;
    const auto window = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_LE(idle, 2 + int(window.count() / 500)) << window.count() << " ms";

    const auto woken = [&](const std::function<void()>& wake, const char* how) {
        const int before = handler.calls;
        wake();
        EXPECT_TRUE(waitFor([&] { return handler.calls > before; }, 5000ms)) << how;
    };
    woken([] { KvThread::wake(); }, "wake");
    KvTickerFlag flag;
    woken([&] { flag = true; }, "flag raised");
    OnDemandHandler other;
    other.busy = false;
    KvThread second(&other);
    woken([&] { second.start(); }, "a new client");
    second.stop();

    // Busy again: passes at the usual pace.
    handler.busy = true;
    KvThread::wake();
    const int before = handler.calls;
    EXPECT_TRUE(waitFor([&] { return handler.calls >= before + 10; }, 5000ms));
    thread.stop();
}
