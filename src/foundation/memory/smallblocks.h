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
    // Inline, so that an object's constant size picks its list where it is made.
    static void* take(size_t size)
    {
        if (pooled(size)) {
            Lists& lists = t_lists;
            const size_t c = classOf(size);
            // Closed lists are empty.
            if (FreeBlock* block = lists.head[c]) {
                lists.head[c] = block->next;
                --lists.count[c];
                return block;
            }
        }
        return takeAside_(size);
    }
    // A block take(size) gave, with that size, from any thread; null is ignored.
    static void give(void* block, size_t size) noexcept
    {
        Lists& lists = t_lists;
        if (block && pooled(size) && lists.watched && !lists.closed) {
            const size_t c = classOf(size);
            if (lists.count[c] < kMostKept) {
                auto* freed = static_cast<FreeBlock*>(block);
                freed->next = lists.head[c];
                lists.head[c] = freed;
                ++lists.count[c];
                return;
            }
        }
        giveAside_(block, size);
    }

private:
    static constexpr size_t kStep = 16;
    static constexpr size_t kClasses = kLargest / kStep;

    struct FreeBlock {
        FreeBlock* next;
    };
    // Trivially destructible, so that no access checks a first-use guard; the closer that
    // frees the blocks at the thread's end is set up when the thread first keeps one.
    struct Lists {
        FreeBlock* head[kClasses];
        unsigned count[kClasses];
        // Set when the thread's lists are gone: what its last destructors free goes to the heap.
        bool closed;
        bool watched;
    };

    // Every block of a class has the class's full size, so any thread may keep it for any
    // object of that class.
    static constexpr size_t classOf(size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
    static constexpr bool pooled(size_t size) { return kInUse && size <= kLargest; }

    static void* takeAside_(size_t size);
    static void giveAside_(void* block, size_t size) noexcept;
    friend struct KvSmallBlocksCloser;

    static inline thread_local Lists t_lists{};
};
