#pragma once
// A weak reference to a cell: the cell's address with a weak handle on the cell's self
// reference. It stops resolving once the cell is destroyed or marked as being deleted, and
// never keeps a cell alive. Copies refer to the same cell.

#include <memory>

class KvCell;
class KvObject;

class KvWeakCellRef {
public:
    KvWeakCellRef() = default;
    explicit KvWeakCellRef(KvCell* cell) { reset(cell); }

    // Binds to the cell through its self reference (a cell the cell model cannot refer to
    // gives a reference that never resolves); null clears.
    void reset(KvCell* cell = nullptr);
    // The cell while it lives and is not being deleted; otherwise null.
    KvCell* get() const;
    // The same cell as an object, under the same condition.
    const KvObject* object() const;

private:
    KvCell* m_cell = nullptr;
    std::weak_ptr<KvObject> m_handle;
};
