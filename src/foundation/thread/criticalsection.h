#pragma once
// Scope markers and scoped locks used around work that must not interleave. All are used only
// as local objects whose lifetime is the protected scope.

#include <QtCore/qnamespace.h>

#include <atomic>
#include <cstdint>
#include <mutex>

// A process-wide nesting counter that marks a scope and never blocks. Each thread counts its
// own scopes in a slot only it writes, so that a scope takes no locked instruction (every edit
// step opens several); the count is the sum of the slots.
class KvCriticalSection {
public:
    KvCriticalSection()
    {
        if (!t_counted)
            countThread_();
        step_(1);
    }
    ~KvCriticalSection() { step_(-1); }
    KvCriticalSection(const KvCriticalSection&) = delete;
    KvCriticalSection& operator=(const KvCriticalSection&) = delete;

    // Nothing waits on the counter: the ticker must never block on this scope.
    static bool isLocked() { return false; }

    // The scopes open on every thread, read as a number.
    class Count {
    public:
        operator int32_t() const;
    };
    static inline const Count m_iLock{};

    // A thread's count, on a cache line of its own.
    struct alignas(64) Slot {
        std::atomic<int32_t> depth;
    };

private:
    // Only the slot's own thread writes it.
    static void step_(int32_t by)
    {
        t_slot.depth.store(t_slot.depth.load(std::memory_order_relaxed) + by,
                           std::memory_order_relaxed);
    }
    static void countThread_();

    static inline thread_local Slot t_slot{0};
    static inline thread_local bool t_counted = false;
};

// The GL and the main kind are two scoped locks over one shared non-recursive mutex. Each kind
// is bound to the first thread that enters it and nests there: only the outermost entry locks.
// On any other thread the scope only writes a debug line and gives no exclusion.
class KvGLCriticalSection {
public:
    KvGLCriticalSection();
    ~KvGLCriticalSection();
    KvGLCriticalSection(const KvGLCriticalSection&) = delete;
    KvGLCriticalSection& operator=(const KvGLCriticalSection&) = delete;

    // Records the calling thread as the GL thread, with a debug line.
    static void setThreadID();

    // Read from other threads too.
    static inline std::atomic<int32_t> depth{0};
    static inline std::atomic<Qt::HANDLE> GLThreadId{nullptr};
};

class KvMainCriticalSection {
public:
    KvMainCriticalSection();
    // Enters only when the shared mutex is free or already this kind's on this thread, never
    // waiting: owns() says whether it did. For work that must not run inside the other kind
    // (and would wait for ever when that is held on its own thread).
    explicit KvMainCriticalSection(std::try_to_lock_t);
    ~KvMainCriticalSection();
    bool owns() const { return m_owns; }
    KvMainCriticalSection(const KvMainCriticalSection&) = delete;
    KvMainCriticalSection& operator=(const KvMainCriticalSection&) = delete;

    // Records the calling thread as the main thread, silently.
    static void setThreadID();

    static inline std::atomic<int32_t> depth{0};
    static inline std::atomic<Qt::HANDLE> MainThreadId{nullptr};

private:
    bool m_owns = false;
};

// True when the calling thread holds the shared mutex through either kind.
bool KvCriticalSectionHeldByCurrentThread_();
