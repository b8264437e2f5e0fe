#pragma once
// The child lists of composite undo objects: run in list order, deleted with their parent.

#include "model/undo/undoobject.h"

#include <vector>

inline void KvPerformAll(const std::vector<KvUndoObject*>& children)
{
    for (KvUndoObject* child : children)
        child->perform();
}

inline void KvDeperformAll(const std::vector<KvUndoObject*>& children)
{
    for (KvUndoObject* child : children)
        child->deperform();
}

inline void KvDeleteAll(std::vector<KvUndoObject*>& children)
{
    for (KvUndoObject* child : children)
        delete child;
    children.clear();
}
