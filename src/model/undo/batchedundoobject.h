#pragma once
// The objects pushed while an undo group is open, undone and redone as one step.

#include "foundation/memory/smallblocks.h"
#include "model/undo/undoobject.h"

#include <cstddef>
#include <vector>

// Every edit makes a batch: its children's array is a small block too, not the heap's.
template <class T> struct KvSmallBlockAllocator {
    using value_type = T;
    KvSmallBlockAllocator() = default;
    template <class U> KvSmallBlockAllocator(const KvSmallBlockAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(KvSmallBlocks::take(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { KvSmallBlocks::give(block, count * sizeof(T)); }
    template <class U> bool operator==(const KvSmallBlockAllocator<U>&) const { return true; }
};

class KvBatchedUndoObject : public KvUndoObject {
public:
    KvBatchedUndoObject();
    // Deletes the children, last first.
    ~KvBatchedUndoObject() override;

    // The children were performed one by one as they were pushed.
    void onPerform() override {}
    void onDeperform() override {}
    void onRequestUpdates() override {}
    // Deperforms the children last to first, then asks for the group's context back.
    void onUndo() override;
    // Restores the group's context, then performs the children first to last.
    void onRedo() override;

    // Owned, in push order.
    std::vector<KvUndoObject*, KvSmallBlockAllocator<KvUndoObject*>> objs_;
};
