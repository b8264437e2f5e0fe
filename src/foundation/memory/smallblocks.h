#pragma once
// Blocks of up to 1 KiB for objects made and dropped at every edit step (undo objects):
// a freed block waits on its size's list in the thread that freed it and serves that size's
// next object without a trip through the heap. A list keeps kMostKept blocks, the rest go
// back to the heap, and so do a thread's lists when it ends. Under the leak checkers every
// block is the heap's own, as with KvSlotPool.
//
//   static void* operator new(size_t size) { return KvSmallBlocks::take(size); }
//   static void operator delete(void* p, size_t size) { KvSmallBlocks::give(p, size); }

#include "foundation/memory/slotpool.h"

#include <cstddef>

class KvSmallBlocks {
public:
    // Kept where the slot pools are: not under the leak checkers.
    static constexpr bool kInUse = KvSlotPool::kInUse;
    static constexpr size_t kLargest = 1024;
    static constexpr unsigned kMostKept = 16;

    // size bytes, aligned as the heap aligns; std::bad_alloc when the system has none.
    static void* take(size_t size);
    // A block take(size) gave, with that size, from any thread; null is ignored.
    static void give(void* block, size_t size) noexcept;
};
