#include "foundation/time/tickcount.h"

#include "foundation/text/strings.h"

#include <QElapsedTimer>

#include <ctime>

namespace {

struct StartClock {
    QElapsedTimer fine;
    // Read just after the fine clock started, so a coarse reading never runs ahead of it.
    int64_t coarseStartNs;
};

const StartClock& startClock()
{
    // A function-local static starts the clock on the first call, once, from any thread.
    static const StartClock clock = [] {
        StartClock c;
        c.fine.start();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        c.coarseStartNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
        return c;
    }();
    return clock;
}

} // namespace

int64_t KvGetTickCount() { return startClock().fine.elapsed(); }

int64_t KvGetCoarseTickCount()
{
    const int64_t start = startClock().coarseStartNs;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const int64_t ns = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - start;
    return ns > 0 ? ns / 1000000 : 0;
}

KvTimerSection::KvTimerSection(std::string name, void (*report)(const std::string&))
    : m_name(std::move(name)), m_startTick(static_cast<int32_t>(KvGetTickCount())),
      m_report(report)
{
    if (m_report)
        m_report("Enter " + m_name);
}

KvTimerSection::~KvTimerSection()
{
    const int elapsed = static_cast<int>(static_cast<int32_t>(KvGetTickCount()) - m_startTick);
    if (m_report)
        m_report(dnlib::Format("Exit %s elapsed time: %dmsec %dsec ", m_name.c_str(), elapsed,
                               elapsed / 1000));
}
