#pragma once
// How fast playback really runs: the average of the latest 30 intervals between playback
// updates, a steadier rate for display, and the rate at the slowest average since the last
// reset. Playback start and stop reset the global counter; every update tick feeds it.

#include <cstddef>
#include <cstdint>
#include <list>

class KvCalcFPS {
public:
    static constexpr size_t kIntervals = 30;

    KvCalcFPS() = default;
    virtual ~KvCalcFPS() = default;

    void Reset();
    void Update();
    // The same at a given tick count (milliseconds, wrapping at 2^32).
    void Reset(uint32_t now);
    void Update(uint32_t now);

    std::list<double> intervals; // milliseconds, oldest first
    double sum = 0;
    int32_t lastTick = 0;
    int32_t refreshCounter = 0; // updates since the displayed rate last changed
    float rate = 0;
    float rateAtSlowest = 0;
    float displayedRate = 0;
    double averageInterval = 0;
    float slowestAverageInterval = 0;
};

// The one counter of the program.
KvCalcFPS& KvGL_GetFPS_Counter();
