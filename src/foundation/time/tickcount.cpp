#include "foundation/time/tickcount.h"

#include "foundation/text/strings.h"

#include <QElapsedTimer>

int64_t KvGetTickCount()
{
    // A function-local static starts the clock on the first call, once, from any thread.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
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
