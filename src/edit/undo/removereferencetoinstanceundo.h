#pragma once
// Clears the links of the instance parts that show a deleted animation and marks the packs
// holding them modified, as one step. The parts keep the stored pack and animation names.

#include "model/undo/undoobject.h"

#include <vector>

class KvAnimation;

class KvRemoveReferrenceToInstanceUndo : public KvUndoObject {
public:
    explicit KvRemoveReferrenceToInstanceUndo(KvAnimation* animation);
    ~KvRemoveReferrenceToInstanceUndo() override;
    KvRemoveReferrenceToInstanceUndo(const KvRemoveReferrenceToInstanceUndo&) = delete;
    KvRemoveReferrenceToInstanceUndo& operator=(const KvRemoveReferrenceToInstanceUndo&) = delete;

    void onPerform() override;
    // In the order of perform: the part changes first, then the dirty marks.
    void onDeperform() override;

    size_t partChangeCount() const { return m_partChanges.size(); }
    size_t dirtyMarkCount() const { return m_dirtyMarks.size(); }

private:
    std::vector<KvUndoObject*> m_partChanges;
    std::vector<KvUndoObject*> m_dirtyMarks;
};
