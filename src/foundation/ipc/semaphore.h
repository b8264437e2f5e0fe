#pragma once
// The scope placed around shared-memory operations and around saving and loading file objects.
// No system object stands behind it: it counts nesting and records the outermost settings,
// and it never waits and never fails.

#include <cstdint>

class KvSemaphore {
public:
    KvSemaphore(int retryCount, int timeoutMs);
    ~KvSemaphore();
    KvSemaphore(const KvSemaphore&) = delete;
    KvSemaphore& operator=(const KvSemaphore&) = delete;

    bool Lock();
    bool Unlock();
    bool Lock_mac();
    bool Unlock_mac();
    bool HasError() const { return m_bError; }

    static inline int32_t m_iStack = 0;
    static inline bool m_bLocked = false;
    static inline bool m_bError = false;
    static inline int m_hSem = -1;
    static inline int32_t m_iRetryCount = 1;
    static inline int32_t m_iTimeoutMS = 50;
};
