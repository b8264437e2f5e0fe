#pragma once
// The process-wide millisecond clock that every time measurement of the editor reads.

#include <cstdint>
#include <string>

// Milliseconds since the first call; the first call returns 0. Safe from any thread.
int64_t KvGetTickCount();
// The same clock read coarsely (a few milliseconds behind at most, never ahead of
// KvGetTickCount), at a fraction of the cost: for stamps taken at every edit.
int64_t KvGetCoarseTickCount();

// Reports on entry and exit how long the scope took, through an optional report function.
class KvTimerSection {
public:
    KvTimerSection(std::string name, void (*report)(const std::string&));
    ~KvTimerSection();
    KvTimerSection(const KvTimerSection&) = delete;
    KvTimerSection& operator=(const KvTimerSection&) = delete;

private:
    std::string m_name;
    int32_t m_startTick;
    void (*m_report)(const std::string&);
};
