#pragma once
// The objects pushed while an undo group is open, undone and redone as one step.

#include "model/undo/undoobject.h"

#include <vector>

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
    std::vector<KvUndoObject*> objs_;
};
