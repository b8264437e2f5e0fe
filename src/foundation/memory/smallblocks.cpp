#include "foundation/memory/smallblocks.h"

#include <new>

namespace {

constexpr size_t kStep = 16;
constexpr size_t kClasses = KvSmallBlocks::kLargest / kStep;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so that no access checks a first-use guard; the closer that frees
// the blocks at the thread's end is set up when the thread first keeps one.
struct Lists {
    FreeBlock* head[kClasses];
    unsigned count[kClasses];
    // Set when the thread's lists are gone: what its last destructors free goes to the heap.
    bool closed;
    bool watched;
};

thread_local Lists tLists;

struct Closer {
    ~Closer();
};

Closer::~Closer()
{
    Lists& lists = tLists;
    lists.closed = true;
    for (size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* block = lists.head[c]) {
            lists.head[c] = block->next;
            ::operator delete(block);
        }
        lists.count[c] = 0;
    }
}

void watch(Lists& lists)
{
    thread_local Closer closer;
    (void)closer;
    lists.watched = true;
}

// Every block of a class has the class's full size, so any thread may keep it for any
// object of that class.
size_t classOf(size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

bool pooled(size_t size) { return KvSmallBlocks::kInUse && size <= KvSmallBlocks::kLargest; }

} // namespace

void* KvSmallBlocks::take(size_t size)
{
    if (!pooled(size))
        return ::operator new(size);
    const size_t c = classOf(size);
    // Closed lists are empty.
    Lists& lists = tLists;
    if (FreeBlock* block = lists.head[c]) {
        lists.head[c] = block->next;
        --lists.count[c];
        return block;
    }
    return ::operator new((c + 1) * kStep);
}

void KvSmallBlocks::give(void* block, size_t size) noexcept
{
    if (!block)
        return;
    Lists& lists = tLists;
    if (!pooled(size) || lists.closed) {
        ::operator delete(block);
        return;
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
    if (!lists.watched)
        watch(lists);
}
