/*
 * Drives KvTimer through a live Qt event loop and checks its firing, loop limit, switching off and
 * lifetime. Firings arrive only while events are processed, so most tests arm a timer and then
 * pump the loop until a condition holds or time runs out. The callbacks count into one global,
 * which each counting test resets first.
 */
#include "foundation/time/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <thread>

namespace {
// Runs the event loop until the condition holds or the time is up.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so a condition met by the last events still counts when the time is up.
    return done();
}

void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

int g_fired = 0;
void countFiring(KvTimer*) { ++g_fired; }
void stopFromCallback(KvTimer* timer)
{
    ++g_fired;
    if (g_fired == 2)
        timer->setEnabled(false);
}
void rearmFromCallback(KvTimer* timer)
{
    ++g_fired;
    timer->setInterval(5);
    if (g_fired < 3)
        timer->setLoop(2); // resets the fire count: this firing counts as the first of two
}
} // namespace

TEST(Timer, StartsIdleWithDefaults)
{
    KvTimer timer(nullptr);
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(timer.interval(), 1000u);
    timer.setInterval(20);
    EXPECT_EQ(timer.interval(), 20u);
    EXPECT_FALSE(timer.enabled());
    // setEnabled returns the state from before the call: false here, then true.
    EXPECT_FALSE(timer.setEnabled(true));
    EXPECT_TRUE(timer.setEnabled(false));
}

TEST(Timer, LimitedLoopFiresThatOftenThenDeletesItself)
{
    g_fired = 0;
    // On the heap because the timer deletes itself after its last firing; the QPointer turns null
    // at that moment.
    QPointer<KvTimer> timer = new KvTimer(nullptr);
    timer->setCallback(countFiring);
    timer->setInterval(5);
    timer->setLoop(3);
    timer->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return timer.isNull(); }, 5000));
    EXPECT_EQ(g_fired, 3);
}

TEST(Timer, EndlessLoopKeepsFiringUntilDisabled)
{
    g_fired = 0;
    KvTimer timer(nullptr);
    timer.setCallback(countFiring);
    timer.setInterval(5);
    // 0 sets no limit, so this timer on the stack never reaches the point of deleting itself.
    timer.setLoop(0);
    timer.setEnabled(true);
    ASSERT_TRUE(spinUntil([] { return g_fired >= 5; }, 5000));
    timer.setEnabled(false);
    const int seen = g_fired;
    spinFor(60);
    EXPECT_EQ(g_fired, seen);
}

TEST(Timer, CallbackCanSwitchItsTimerOff)
{
    g_fired = 0;
    KvTimer timer(nullptr);
    timer.setCallback(stopFromCallback);
    timer.setInterval(5);
    timer.setLoop(0);
    timer.setEnabled(true);
    ASSERT_TRUE(spinUntil([] { return g_fired >= 2; }, 5000));
    spinFor(60);
    EXPECT_EQ(g_fired, 2);
    EXPECT_FALSE(timer.enabled());
}

TEST(Timer, CallbackCanRearmItsTimer)
{
    g_fired = 0;
    QPointer<KvTimer> timer = new KvTimer(nullptr);
    timer->setCallback(rearmFromCallback);
    timer->setInterval(5);
    timer->setLoop(1);
    timer->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return timer.isNull(); }, 5000));
    // Firings 1 and 2 each start a new loop of two and count as its first. Firing 3 leaves the
    // loop alone, completes it and ends the timer.
    EXPECT_EQ(g_fired, 3);
}

TEST(Timer, ElapsedAndLeft)
{
    KvTimer timer(nullptr);
    timer.setInterval(10);
    timer.setEnabled(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(timer.elapsed(), 30);
    EXPECT_LT(timer.left(), 0); // overdue: no event loop ran
    timer.setEnabled(false);
    // Disabled, the start tick is 0: elapsed counts from the clock's start.
    EXPECT_GE(timer.elapsed(), 30);
    // left() is the interval minus the elapsed time, so at most -20.
    EXPECT_LE(timer.left(), 10 - 30);
}

TEST(Timer, OutlivesItsQtParent)
{
    auto* parent = new QObject;
    // On the stack, so it must not be a QObject child of the parent, which deletes its children.
    KvTimer timer(parent);
    timer.setInterval(5);
    timer.setEnabled(true);
    delete parent; // takes the platform timer with it
    spinFor(20);
    // These calls have to work with the platform timer gone, and the new interval is still kept.
    timer.setEnabled(false);
    timer.setInterval(7);
    EXPECT_EQ(timer.interval(), 7u);
}
