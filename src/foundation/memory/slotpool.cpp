#include "foundation/memory/slotpool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KV_POISON(p, n) ((void)(p), (void)(n))
#define KV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// At the start of each slab; its blocks follow.
struct KvSlotPool::Slab {
    Slab* prev = nullptr; // on the open list
    Slab* next = nullptr;
    Slab* allPrev = nullptr; // on the pool's list of every slab
    Slab* allNext = nullptr;
    void* freed = nullptr; // blocks given back, each holding the next one's address
    size_t bumped = 0;     // blocks handed out from the unused end so far
    size_t live = 0;
    bool onOpenList = false;
};

namespace {
std::atomic<size_t> gBytesInUse{0};
} // namespace

size_t KvSlotPool::slabBytesInUse() { return gBytesInUse.load(std::memory_order_relaxed); }

KvSlotPool::KvSlotPool(size_t size, size_t align)
    : size_((std::max(size, sizeof(void*)) + align - 1) / align * align)
{
    first_ = (sizeof(Slab) + align - 1) / align * align;
    perSlab_ = (kSlabBytes - first_) / size_;
}

KvSlotPool::~KvSlotPool()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slab* slab = all_; slab;) {
        Slab* next = slab->allNext;
        KV_UNPOISON(slab, kSlabBytes);
        ::munmap(slab, kSlabBytes);
        gBytesInUse.fetch_sub(kSlabBytes, std::memory_order_relaxed);
        slab = next;
    }
    for (Slab* spare = spare_; spare;) {
        Slab* next = spare->next;
        KV_UNPOISON(spare, kSlabBytes);
        ::munmap(spare, kSlabBytes);
        spare = next;
    }
}

KvSlotPool::Slab* KvSlotPool::newSlab_()
{
    char* aligned;
    if (spare_) {
        aligned = reinterpret_cast<char*>(spare_);
        spare_ = spare_->next;
        --spares_;
    } else {
        // Twice the size, cut down to a slab on its own boundary: a block finds its slab by
        // rounding its address down.
        void* map = ::mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::bad_alloc();
        auto* start = static_cast<char*>(map);
        aligned = reinterpret_cast<char*>(
            (reinterpret_cast<uintptr_t>(start) + kSlabBytes - 1) & ~uintptr_t(kSlabBytes - 1));
        if (aligned != start)
            ::munmap(start, size_t(aligned - start));
        if (const size_t tail = size_t(start + 2 * kSlabBytes - (aligned + kSlabBytes)))
            ::munmap(aligned + kSlabBytes, tail);
    }
    auto* slab = new (aligned) Slab;
    KV_POISON(aligned + first_, kSlabBytes - first_);
    slab->allNext = all_;
    if (all_)
        all_->allPrev = slab;
    all_ = slab;
    slab->next = open_;
    if (open_)
        open_->prev = slab;
    open_ = slab;
    slab->onOpenList = true;
    ++slabs_;
    gBytesInUse.fetch_add(kSlabBytes, std::memory_order_relaxed);
    return slab;
}

void KvSlotPool::unlink_(Slab* slab)
{
    if (slab->prev)
        slab->prev->next = slab->next;
    else
        open_ = slab->next;
    if (slab->next)
        slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
    slab->onOpenList = false;
}

void* KvSlotPool::allocate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    Slab* slab = open_ ? open_ : newSlab_();
    char* block;
    if (slab->freed) {
        block = static_cast<char*>(slab->freed);
        KV_UNPOISON(block, size_);
        std::memcpy(&slab->freed, block, sizeof(void*));
    } else {
        block = reinterpret_cast<char*>(slab) + first_ + slab->bumped * size_;
        ++slab->bumped;
        KV_UNPOISON(block, size_);
    }
    ++slab->live;
    ++inUse_;
    if (!slab->freed && slab->bumped == perSlab_)
        unlink_(slab);
    return block;
}

void KvSlotPool::release(void* p)
{
    if (!p)
        return;
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kSlabBytes - 1));
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(p, &slab->freed, sizeof(void*));
    KV_POISON(p, size_);
    slab->freed = p;
    --slab->live;
    --inUse_;
    if (!slab->onOpenList) {
        slab->next = open_;
        if (open_)
            open_->prev = slab;
        open_ = slab;
        slab->onOpenList = true;
    }
    // An empty slab becomes a spare unless it is the only one with room: freeing and making
    // one block at a time would otherwise move a slab back and forth each time.
    if (slab->live == 0 && (open_ != slab || slab->next)) {
        unlink_(slab);
        if (slab->allPrev)
            slab->allPrev->allNext = slab->allNext;
        else
            all_ = slab->allNext;
        if (slab->allNext)
            slab->allNext->allPrev = slab->allPrev;
        slab->next = spare_;
        spare_ = slab;
        ++spares_;
        // The system may take the blocks' pages back until they are written again; the page
        // of the header, which links the spares, stays. Only a hint: an older kernel keeps
        // them all.
        constexpr size_t kPage = 4096;
        static_assert(sizeof(Slab) <= kPage);
        (void)::madvise(reinterpret_cast<char*>(slab) + kPage, kSlabBytes - kPage, MADV_FREE);
        gBytesInUse.fetch_sub(kSlabBytes, std::memory_order_relaxed);
        --slabs_;
    }
}

size_t KvSlotPool::blocksInUse() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return inUse_;
}

size_t KvSlotPool::slabCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return slabs_;
}

size_t KvSlotPool::spareSlabCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return spares_;
}
