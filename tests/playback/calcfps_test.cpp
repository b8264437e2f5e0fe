#include "playback/overlay/calcfps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(CalcFPS, TheFirstIntervalGivesEveryRate)
{
    KvCalcFPS fps;
    fps.Reset(1000);
    fps.Update(1040);
    EXPECT_EQ(fps.intervals.size(), 1u);
    EXPECT_EQ(fps.averageInterval, 40);
    EXPECT_FLOAT_EQ(fps.rate, 25);
    EXPECT_FLOAT_EQ(fps.displayedRate, 25);
    EXPECT_FLOAT_EQ(fps.slowestAverageInterval, 40);
    EXPECT_FLOAT_EQ(fps.rateAtSlowest, 25);

    // Faster again: the slowest average stays.
    fps.Update(1050);
    EXPECT_EQ(fps.averageInterval, 25);
    EXPECT_FLOAT_EQ(fps.rate, 40);
    EXPECT_FLOAT_EQ(fps.displayedRate, 40);
    EXPECT_FLOAT_EQ(fps.slowestAverageInterval, 40);
    EXPECT_FLOAT_EQ(fps.rateAtSlowest, 25);

    // A reset starts over.
    fps.Reset(5000);
    EXPECT_TRUE(fps.intervals.empty());
    EXPECT_EQ(fps.displayedRate, 0);
    EXPECT_EQ(fps.slowestAverageInterval, 0);
}

TEST(CalcFPS, ThirtyOneUpdatesKeepTheLatestThirtyIntervals)
{
    KvCalcFPS fps;
    fps.Reset(0);
    uint32_t now = 0;
    // Intervals 1, 2, ..., 31 ms.
    for (uint32_t i = 1; i <= 31; ++i)
        fps.Update(now += i);
    ASSERT_EQ(fps.intervals.size(), 30u);
    EXPECT_EQ(fps.intervals.front(), 2);
    EXPECT_EQ(fps.intervals.back(), 31);
    EXPECT_EQ(fps.sum, 495);
    EXPECT_EQ(fps.averageInterval, 16.5);
}

TEST(CalcFPS, AWrapOfTheTickCountGivesTheSmallInterval)
{
    KvCalcFPS fps;
    fps.Reset(UINT32_MAX - 9);
    fps.Update(6);
    ASSERT_EQ(fps.intervals.size(), 1u);
    EXPECT_EQ(fps.intervals.back(), 16);
    EXPECT_FLOAT_EQ(fps.rate, 62.5f);
}

TEST(CalcFPS, TheDisplayedRateIgnoresSmallDriftsForAHundredUpdates)
{
    KvCalcFPS fps;
    fps.Reset(0);
    fps.Update(16); // 62.5
    ASSERT_FLOAT_EQ(fps.displayedRate, 62.5f);
    // From now on every interval is 17 ms: the average creeps from 62.5 towards 58.8 and,
    // once the window holds only 17s, stays there.
    uint32_t now = 16;
    int changes = 0;
    float shown = fps.displayedRate;
    for (int i = 1; i <= 200; ++i) {
        fps.Update(now += 17);
        if (fps.displayedRate != shown) {
            ++changes;
            shown = fps.displayedRate;
            EXPECT_EQ(fps.refreshCounter, 0);
        }
        // Either the shown rate is within one of the rate, or it has just taken it.
        EXPECT_LT(std::abs(fps.displayedRate - fps.rate), 1.0f) << i;
    }
    EXPECT_FLOAT_EQ(fps.rate, 1000.0f / 17);
    // Steady at 58.82: the shown rate still refreshes every 100 updates.
    EXPECT_GE(changes, 3);
    EXPECT_LT(fps.refreshCounter, 100);
}

TEST(CalcFPS, AnUpdateInTheResetsMillisecondKeepsTheRateAtZero)
{
    KvCalcFPS fps;
    fps.Reset(700);
    fps.Update(700);
    EXPECT_EQ(fps.averageInterval, 0);
    EXPECT_EQ(fps.rate, 0);
    EXPECT_EQ(fps.displayedRate, 0);
    EXPECT_EQ(fps.slowestAverageInterval, 0);

    KvCalcFPS& global = KvGL_GetFPS_Counter();
    EXPECT_EQ(&global, &KvGL_GetFPS_Counter());
}

TEST(CalcFPS, ARateWobblingWithinAFramePerSecondRefreshesEveryHundredUpdates)
{
    // Intervals of 16 and 17 ms in a period of 7: window averages of 30 stay between
    // 59.5 and 60.2 frames per second.
    const uint32_t pattern[] = {16, 17, 17, 16, 17, 17, 17};
    KvCalcFPS fps;
    fps.Reset(0);
    uint32_t now = 0;
    size_t next = 0;
    for (int i = 0; i < 30; ++i)
        fps.Update(now += pattern[next++ % 7]);
    fps.displayedRate = fps.rate;
    fps.refreshCounter = 0;
    int refreshes = 0;
    for (int i = 1; i <= 250; ++i) {
        const float shown = fps.displayedRate;
        fps.Update(now += pattern[next++ % 7]);
        ASSERT_GT(fps.rate, 59.5f);
        ASSERT_LT(fps.rate, 60.2f);
        if (i % 100 == 0) {
            EXPECT_EQ(fps.refreshCounter, 0) << i;
            EXPECT_EQ(fps.displayedRate, fps.rate) << i;
            ++refreshes;
        } else {
            EXPECT_EQ(fps.refreshCounter, i % 100) << i;
            EXPECT_EQ(fps.displayedRate, shown) << i;
        }
    }
    EXPECT_EQ(refreshes, 2);
}
