#include "foundation/memory/smallblocks.h"

#include <new>

namespace {

constexpr size_t kStep = 16;
constexpr size_t kClasses = KvSmallBlocks::kLargest / kStep;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* head[kClasses] = {};
    unsigned count[kClasses] = {};
    ~Lists();
};

// Set when the thread's lists are gone: what its last destructors free goes to the heap.
thread_local bool tClosed = false;
thread_local Lists tLists;

Lists::~Lists()
{
    tClosed = true;
    for (FreeBlock*& first : head) {
        while (FreeBlock* block = first) {
            first = block->next;
            ::operator delete(block);
        }
    }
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
    if (!tClosed) {
        Lists& lists = tLists;
        if (FreeBlock* block = lists.head[c]) {
            lists.head[c] = block->next;
            --lists.count[c];
            return block;
        }
    }
    return ::operator new((c + 1) * kStep);
}

void KvSmallBlocks::give(void* block, size_t size) noexcept
{
    if (!block)
        return;
    if (!pooled(size) || tClosed) {
        ::operator delete(block);
        return;
    }
    const size_t c = classOf(size);
    Lists& lists = tLists;
    if (lists.count[c] >= kMostKept) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.head[c];
    lists.head[c] = freed;
    ++lists.count[c];
}

unsigned KvSmallBlocks::keptFor(size_t size)
{
    if (!pooled(size) || tClosed)
        return 0;
    return tLists.count[classOf(size)];
}
