#pragma once
// Fixed-size blocks for objects made by the million and read together (keys, key lists):
// they come from 2 MiB slabs, one after another in the order they are made, without a heap
// header between them and apart from the heap's other blocks. Reading many of them then
// crosses fewer pages and lines than blocks of the general heap would. A slab goes back to
// the pool's spare slabs once its last block is freed, unless it is the only one with room
// left: the system may take a spare slab's pages back whenever it needs them, and the pool
// uses it again before mapping a new one, as the heap reuses what it was given back (a
// project loaded again would otherwise fault every page in afresh). Safe from any thread.
// (Huge pages were tried: a fresh process then took longer to load a project, for no
// measurable gain in reading.)
//
//   // Kept for the whole process: objects may outlive every other static object.
//   static KvSlotPool* const pool = new KvSlotPool(sizeof(T), alignof(T));
//   void* p = pool->allocate();
//   pool->release(p);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class KvSlotPool {
public:
    // Leak checkers see only blocks of the general heap, and look for pointers only in those:
    // under them, what a pool would hold comes from the heap instead.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kInUse = false;
#else
    static constexpr bool kInUse = true;
#endif

    // Blocks of size bytes (at least one pointer), each at a multiple of align (a power of
    // two up to 4,096) from its slab's start.
    KvSlotPool(size_t size, size_t align);
    // Gives back every slab: blocks still taken are lost with them.
    ~KvSlotPool();
    KvSlotPool(const KvSlotPool&) = delete;
    KvSlotPool& operator=(const KvSlotPool&) = delete;

    // A block, or std::bad_alloc when the system has no memory.
    void* allocate();
    // A block of this pool; null is ignored.
    void release(void* p);

    size_t blockSize() const { return size_; }
    // Blocks taken, slabs holding blocks or room, and spare slabs: for tests and the memory
    // figures.
    size_t blocksInUse() const;
    size_t slabCount() const;
    size_t spareSlabCount() const;

    static constexpr size_t kSlabBytes = size_t(2) << 20;
    // The bytes of every pool's slabs in use (spare slabs left out).
    static size_t slabBytesInUse();

private:
    struct Slab;
    Slab* newSlab_();
    void unlink_(Slab* slab);

    const size_t size_;
    size_t first_;   // offset of the first block in a slab
    size_t perSlab_; // blocks in a slab
    mutable std::mutex mutex_;
    // Slabs with a free block, most recently given one first; full slabs are on no list.
    Slab* open_ = nullptr;
    Slab* all_ = nullptr;
    Slab* spare_ = nullptr; // linked by next
    size_t spares_ = 0;
    size_t slabs_ = 0;
    size_t inUse_ = 0;
};

// For node containers (std::map, std::set) whose nodes an edit reads many of together: each
// node comes from one pool per node type, arrays (and all under the leak checkers) from the
// heap.
template <class T> struct KvSlotPoolAllocator {
    using value_type = T;
    KvSlotPoolAllocator() = default;
    template <class U> KvSlotPoolAllocator(const KvSlotPoolAllocator<U>&) {}
    static KvSlotPool& pool()
    {
        // Kept for the whole process: containers may outlive every other static object.
        static KvSlotPool* const nodes = new KvSlotPool(sizeof(T), alignof(T));
        return *nodes;
    }
    T* allocate(size_t n)
    {
        if (!KvSlotPool::kInUse || n != 1)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(pool().allocate());
    }
    void deallocate(T* p, size_t n)
    {
        if (!KvSlotPool::kInUse || n != 1)
            std::allocator<T>().deallocate(p, n);
        else
            pool().release(p);
    }
    template <class U> bool operator==(const KvSlotPoolAllocator<U>&) const { return true; }
};
