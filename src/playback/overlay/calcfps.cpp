/*
 * Averages recent gaps between updates into a frame rate. Reset sets the tick the first gap is
 * measured from, so it belongs before the first Update.
 */
#include "playback/overlay/calcfps.h"

#include "foundation/time/tickcount.h"

#include <cmath>

namespace {
uint32_t tickNow()
{
    return static_cast<uint32_t>(KvGetTickCount());
}
} // namespace

void KvCalcFPS::Reset()
{
    Reset(tickNow());
}

void KvCalcFPS::Update()
{
    Update(tickNow());
}

void KvCalcFPS::Reset(uint32_t now)
{
    lastTick = static_cast<int32_t>(now);
    intervals.clear();
    sum = 0;
    averageInterval = 0;
    slowestAverageInterval = 0;
    refreshCounter = 0;
    rate = 0;
    rateAtSlowest = 0;
    displayedRate = 0;
}

void KvCalcFPS::Update(uint32_t now)
{
    // Unsigned, so a wrap of the tick count still gives the small elapsed time.
    const uint32_t elapsed = now - static_cast<uint32_t>(lastTick);
    intervals.push_back(static_cast<double>(elapsed));
    if (intervals.size() > kIntervals)
        intervals.pop_front();
    sum = 0;
    for (double interval : intervals)
        sum += interval;
    averageInterval = sum / static_cast<double>(intervals.size());
    // An average of 40 ms gives 25 per second; a zero average keeps the previous rate instead of
    // dividing by it.
    if (averageInterval != 0)
        rate = static_cast<float>(1000.0 / averageInterval);
    ++refreshCounter;
    // Smaller changes wait for the hundredth update, so the shown number does not flicker.
    if (std::fabs(displayedRate - rate) >= 1 || refreshCounter >= 100) {
        displayedRate = rate;
        refreshCounter = 0;
    }
    // Runs after the rate is computed, so both slowest values describe the same average.
    if (averageInterval > slowestAverageInterval) {
        slowestAverageInterval = static_cast<float>(averageInterval);
        rateAtSlowest = rate;
    }
    lastTick = static_cast<int32_t>(now);
}

KvCalcFPS& KvGL_GetFPS_Counter()
{
    static KvCalcFPS counter;
    return counter;
}
