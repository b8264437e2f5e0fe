#pragma once
// The process's memory as /proc tells it, for benchmarks that report the peak one run adds:
// bring the peak down with resetPeak(), run, then read statusKiB("VmHWM") less what
// resetPeak returned.

#include <cstdlib>
#include <fstream>
#include <string>

#include <malloc.h>

namespace kvbench {
// A field of /proc/self/status in KiB; 0 when it is missing.
inline long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

// The resident size now, with the peak brought down to it. What earlier runs freed goes back
// to the system first; kept by the allocator it would hide this run's peak.
inline long resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS");
}
} // namespace kvbench
