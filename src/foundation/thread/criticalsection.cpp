/*
 * Implements a counter that marks scopes and two thread-bound locks over one mutex. A thread's
 * counter slot is registered on its first scope, and a read adds the registered slots to what
 * ended threads left. The GL and main kinds share the enter and leave helpers, which take the
 * mutex at depth 0 and release it when the depth returns there. A thread inside one kind must not
 * make a waiting entry into the other, as the mutex is not recursive.
 */
#include "foundation/thread/criticalsection.h"

#include <QDebug>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {
QBasicMutex globalmutex;

// The scope slots of the living threads, and what ended threads left open.
struct ScopeSlots {
    std::mutex lock;
    std::vector<const KvCriticalSection::Slot*> living;
    int32_t ended = 0;
};

ScopeSlots& scopeSlots()
{
    // Never destroyed: threads may end after the statics are gone.
    static auto* const all = new ScopeSlots;
    return *all;
}

// Takes the thread's slot out of the sum when the thread ends, keeping what it counted.
struct SlotLeaver {
    const KvCriticalSection::Slot* slot = nullptr;
    ~SlotLeaver()
    {
        // The slot dies with its thread, so its pointer must leave the list first. Erasing it and
        // adding its count under one lock lets a reader count it exactly once.
        ScopeSlots& all = scopeSlots();
        const std::lock_guard<std::mutex> guard(all.lock);
        all.living.erase(std::find(all.living.begin(), all.living.end(), slot));
        all.ended += slot->depth.load(std::memory_order_relaxed);
    }
};

Qt::HANDLE currentId() { return QThread::currentThreadId(); }

// The depth changes only on its owner thread; other threads only read it.
bool enter(std::atomic<int32_t>& depth, const std::atomic<Qt::HANDLE>& owner, const char* mismatch,
           bool wait = true)
{
    if (currentId() != owner.load()) {
        qDebug("%s", mismatch);
        return false;
    }
    // A nonzero depth means this thread already holds the mutex for this kind, so going from 1 to
    // 2 takes no lock.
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

void KvCriticalSection::countThread_()
{
    thread_local SlotLeaver leaver;
    // Set per thread, so later scopes on this thread skip the registration and the slot is listed
    // once.
    t_counted = true;
    leaver.slot = &t_slot;
    ScopeSlots& all = scopeSlots();
    const std::lock_guard<std::mutex> guard(all.lock);
    all.living.push_back(&t_slot);
}

KvCriticalSection::Count::operator int32_t() const
{
    ScopeSlots& all = scopeSlots();
    const std::lock_guard<std::mutex> guard(all.lock);
    // With 0 left by ended threads and living slots at 2 and 1, the sum is 3. Other threads may
    // open or close scopes meanwhile, so it is a momentary figure.
    int32_t sum = all.ended;
    for (const Slot* slot : all.living)
        sum += slot->depth.load(std::memory_order_relaxed);
    return sum;
}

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
    // After a failed try the depth is still 0: leaving anyway would make it -1, and the next entry
    // would see a nonzero depth and skip the lock.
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
