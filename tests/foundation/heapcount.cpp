/*
 * Replaces the global heap operators so that each thread counts its own calls and any thread's
 * release of the watched block is noted.
 */
#include "heapcount.h"

#include <cstdlib>
#include <new>

thread_local unsigned tHeapTakes = 0;
thread_local unsigned tHeapGives = 0;
std::atomic<void*> g_watched{nullptr};
std::atomic<bool> g_watchedGiven{false};

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void* operator new(std::size_t size)
{
    ++tHeapTakes;
    // malloc(0) may return null, which here would throw.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (p) {
        ++tHeapGives;
        if (p == g_watched.load())
            g_watchedGiven = true;
    }
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif
