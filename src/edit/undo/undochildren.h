#pragma once
// The child lists of composite undo objects: run in list order, deleted with their parent.

#include "model/undo/undoobject.h"

#include <cstdint>
#include <vector>

inline void KvPerformAll(const std::vector<KvUndoObject*>& children)
{
    for (KvUndoObject* child : children)
        child->perform();
}

// An edit over many lists makes its children among the keys and values it makes with them,
// so they lie apart in memory: the next few are asked for ahead (their first bytes, a key
// list's undo object whole), so that undoing a large edit overlaps the waits for them
// instead of taking them one after another.
inline void KvDeperformAll(const std::vector<KvUndoObject*>& children)
{
    constexpr size_t kAhead = 4;
    constexpr uintptr_t kLine = 64, kBytes = 640;
    const size_t n = children.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            // Every line the first bytes touch: a block of the heap starts anywhere in a line.
            const auto at = reinterpret_cast<uintptr_t>(children[i + kAhead]);
            for (uintptr_t line = at & ~(kLine - 1); line < at + kBytes; line += kLine)
                __builtin_prefetch(reinterpret_cast<const void*>(line));
        }
        children[i]->deperform();
    }
}

inline void KvDeleteAll(std::vector<KvUndoObject*>& children)
{
    for (KvUndoObject* child : children)
        delete child;
    children.clear();
}
