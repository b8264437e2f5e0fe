#pragma once
// Scope markers and scoped locks used around work that must not interleave. All are used only
// as local objects whose lifetime is the protected scope.

#include <QtCore/qnamespace.h>

#include <atomic>
#include <cstdint>
#include <mutex>

// A process-wide nesting counter that marks a scope and never blocks.
class KvCriticalSection {
public:
    KvCriticalSection() { ++m_iLock; }
    ~KvCriticalSection() { --m_iLock; }
    KvCriticalSection(const KvCriticalSection&) = delete;
    KvCriticalSection& operator=(const KvCriticalSection&) = delete;

    // Nothing waits on the counter: the ticker must never block on this scope.
    static bool isLocked() { return false; }

    // Scopes open on any thread.
    static inline std::atomic<int32_t> m_iLock{0};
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
