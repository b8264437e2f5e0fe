#include "foundation/thread/criticalsection.h"

#include <QDebug>
#include <QMutex>
#include <QThread>

namespace {
QBasicMutex globalmutex;

Qt::HANDLE currentId() { return QThread::currentThreadId(); }

// The depth changes only on its owner thread; other threads only read it.
bool enter(std::atomic<int32_t>& depth, const std::atomic<Qt::HANDLE>& owner, const char* mismatch,
           bool wait = true)
{
    if (currentId() != owner.load()) {
        qDebug("%s", mismatch);
        return false;
    }
    if (depth.load() == 0) {
        if (!wait && !globalmutex.try_lock())
            return false;
        if (wait)
            globalmutex.lock();
    }
    ++depth;
    return true;
}

void leave(std::atomic<int32_t>& depth, const std::atomic<Qt::HANDLE>& owner)
{
    if (currentId() != owner.load())
        return;
    if (--depth == 0)
        globalmutex.unlock();
}
} // namespace

void KvGLCriticalSection::setThreadID()
{
    GLThreadId = currentId();
    qDebug().nospace() << "KvGLCriticalSection Set Thread ID " << GLThreadId.load();
}

KvGLCriticalSection::KvGLCriticalSection()
{
    if (!GLThreadId.load())
        setThreadID();
    enter(depth, GLThreadId, "Each Thread ID KvGLCriticalSection");
}

KvGLCriticalSection::~KvGLCriticalSection() { leave(depth, GLThreadId); }

void KvMainCriticalSection::setThreadID() { MainThreadId = currentId(); }

KvMainCriticalSection::KvMainCriticalSection()
{
    if (!MainThreadId.load())
        MainThreadId = currentId();
    m_owns = enter(depth, MainThreadId, "Each Thread ID KvMainCriticalSection");
}

KvMainCriticalSection::KvMainCriticalSection(std::try_to_lock_t)
{
    if (!MainThreadId.load())
        MainThreadId = currentId();
    m_owns = enter(depth, MainThreadId, "Each Thread ID KvMainCriticalSection", false);
}

KvMainCriticalSection::~KvMainCriticalSection()
{
    if (m_owns)
        leave(depth, MainThreadId);
}

bool KvCriticalSectionHeldByCurrentThread_()
{
    const Qt::HANDLE self = currentId();
    return (KvGLCriticalSection::GLThreadId.load() == self && KvGLCriticalSection::depth > 0) ||
           (KvMainCriticalSection::MainThreadId.load() == self &&
            KvMainCriticalSection::depth > 0);
}
