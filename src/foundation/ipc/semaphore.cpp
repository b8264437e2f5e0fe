/*
 * Keeps one nesting depth and one lock flag in static members that all instances share; scopes
 * move the depth, Lock and Unlock set the flag.
 */
#include "foundation/ipc/semaphore.h"

#include <algorithm>

KvSemaphore::KvSemaphore(int retryCount, int timeoutMs)
{
    if (m_iStack == 0) {
        m_bError = false;
        m_hSem = -1;
        m_iRetryCount = std::clamp(retryCount, 1, 100);
        m_iTimeoutMS = std::clamp(timeoutMs, 50, 5000);
        m_bLocked = true;
    }
    ++m_iStack;
}

KvSemaphore::~KvSemaphore()
{
    // The depth still includes this scope, so 1 means the outermost.
    if (m_iStack <= 1)
        m_bLocked = false;
    --m_iStack;
}

bool KvSemaphore::Lock() { return Lock_mac(); }
bool KvSemaphore::Unlock() { return Unlock_mac(); }

bool KvSemaphore::Lock_mac()
{
    m_bLocked = true;
    return true;
}

bool KvSemaphore::Unlock_mac()
{
    m_bLocked = false;
    return true;
}
