/*
 * Takes over where the inline take and give stop: empty lists, large sizes, full lists, and a
 * thread's first or last frees. Kept blocks are chained through their own first bytes, so keeping
 * one needs no extra memory.
 */
#include "foundation/memory/smallblocks.h"

#include <new>

// Frees the thread's kept blocks when the thread ends.
struct KvSmallBlocksCloser {
    ~KvSmallBlocksCloser();
};

KvSmallBlocksCloser::~KvSmallBlocksCloser()
{
    KvSmallBlocks::Lists& lists = KvSmallBlocks::t_lists;
    lists.closed = true;
    for (size_t c = 0; c < KvSmallBlocks::kClasses; ++c) {
        while (KvSmallBlocks::FreeBlock* block = lists.head[c]) {
            lists.head[c] = block->next;
            ::operator delete(block);
        }
        lists.count[c] = 0;
    }
}

void* KvSmallBlocks::takeAside_(size_t size)
{
    if (!pooled(size))
        return ::operator new(size);
    // Rounded up to the full class size: 40 bytes fall in class 2 and get 48, enough for any later
    // object of that class.
    return ::operator new((classOf(size) + 1) * kStep);
}

void KvSmallBlocks::giveAside_(void* block, size_t size) noexcept
{
    if (!block)
        return;
    Lists& lists = t_lists;
    if (!pooled(size) || lists.closed) {
        ::operator delete(block);
        return;
    }
    // The thread's first kept block: its lists are freed when it ends.
    if (!lists.watched) {
        // Constructed when control first passes here, which registers its destructor for the
        // thread's end.
        thread_local KvSmallBlocksCloser closer;
        (void)closer;
        lists.watched = true;
    }
    const size_t c = classOf(size);
    if (lists.count[c] >= kMostKept) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.head[c];
    lists.head[c] = freed;
    ++lists.count[c];
}
