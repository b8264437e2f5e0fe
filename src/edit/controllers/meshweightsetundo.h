#pragma once
// Replaces a mesh part's stored bone binding; undo puts the previous binding back.

#include "model/anim/meshbind.h"
#include "model/undo/undoobject.h"

class KvMeshWeightSetUndo : public KvUndoObject {
public:
    // Both bindings drop their manual edit state first; the copies are taken after.
    KvMeshWeightSetUndo(KvMeshBind& source, KvMeshBind* destination);

    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvMeshBind m_old;
    KvMeshBind m_new;
    KvMeshBind* m_destination; // the part's, not owned
};
