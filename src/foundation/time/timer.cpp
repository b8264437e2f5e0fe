/*
 * Calls a plain function from a Qt timer that is stopped at each timeout and restarted only after
 * the callback returns. Switching the timer on or off resets the fire count, which decides between
 * another round and the end. A limited timer deletes itself, so it must be created with new.
 */
#include "foundation/time/timer.h"

#include "foundation/time/tickcount.h"

#include <QTimer>

namespace {
int32_t tickNow() { return static_cast<int32_t>(KvGetTickCount()); }
} // namespace

KvTimer::KvTimer(QObject* parent) : QObject(nullptr), m_timer(new QTimer(parent))
{
    m_timer->setSingleShot(false);
    m_timer->setInterval(static_cast<int>(m_interval));
    connect(m_timer, &QTimer::timeout, this, &KvTimer::onTimer_);
}

// The guarded pointer is null if the Qt parent already deleted the timer, and deleting null does
// nothing.
KvTimer::~KvTimer() { delete m_timer.data(); }

void KvTimer::setInterval(unsigned milliseconds)
{
    m_interval = milliseconds;
    if (m_timer)
        m_timer->setInterval(static_cast<int>(m_interval));
}

void KvTimer::setLoop(int count)
{
    m_loop = count;
    m_fireCount = 0;
}

bool KvTimer::setEnabled(bool on)
{
    const bool previous = m_enabled;
    m_fireCount = 0;
    m_enabled = on;
    if (on) {
        startPlatformTimer_();
        m_startTick = tickNow();
    } else {
        stopPlatformTimer_();
        m_startTick = 0;
    }
    return previous;
}

int KvTimer::elapsed() const { return tickNow() - m_startTick; }

// Interval 1000 started at tick 5000: tick 5300 gives 700, tick 6200 gives -200.
int KvTimer::left() const { return static_cast<int>(m_interval) + m_startTick - tickNow(); }

void KvTimer::startPlatformTimer_()
{
    if (m_timer)
        m_timer->start(static_cast<int>(m_interval));
}

void KvTimer::stopPlatformTimer_()
{
    if (m_timer)
        m_timer->stop();
}

void KvTimer::onTimer_()
{
    stopPlatformTimer_();
    if (m_callback)
        m_callback(this);
    ++m_fireCount;
    if (m_loop != 0 && m_fireCount >= m_loop) {
        // No member may be touched after this, hence the immediate return.
        delete this;
        return;
    }
    // A callback that switched its own timer off keeps it off.
    if (!m_enabled)
        return;
    // The next interval counts from the end of the callback.
    m_startTick = tickNow();
    startPlatformTimer_();
}
