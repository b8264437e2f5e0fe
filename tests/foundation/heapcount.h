#pragma once
// Where the pools ship (no sanitizer), this program's heap counts the calls each thread makes
// and notes when one watched block goes back: what a pool keeps is what the heap never sees.
// The sanitizers keep their own heap.
#include <atomic>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kHeapCounted = true;
#else
constexpr bool kHeapCounted = false;
#endif

// This thread's calls of the heap's new and delete.
extern thread_local unsigned tHeapTakes;
extern thread_local unsigned tHeapGives;
// The block watched, and whether it went back to the heap since it was set.
extern std::atomic<void*> g_watched;
extern std::atomic<bool> g_watchedGiven;
