#pragma once
// Undoable edits of a model's part tree that other edits are built from: adding one part.

#include "model/object/node.h"
#include "model/undo/undoobject.h"

class KvModel;
class KvPart;

// Adds one part to the model; owns the part while not performed.
class KvModelAddPartUndo : public KvUndoObject {
public:
    KvModelAddPartUndo(KvModel* model, KvPart* destination, KvPart* part, KvNodeOffset offset);
    ~KvModelAddPartUndo() override;

    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    KvPart* part() const { return m_part; }

private:
    KvModel* m_model;
    KvPart* m_destination;
    KvPart* m_part;
    KvNodeOffset m_offset;
};

class KvModelUndo {
public:
    // Places part before (prev) or after (next) destination, or as its first (ctop) or last
    // (cbtm) child.
    static KvModelAddPartUndo* createAddPartUndo(KvModel* model, KvPart* destination,
                                                 KvPart* part, KvNodeOffset offset);
};

// The enumerator name of an offset; empty outside the four.
const char* KvNodeOffsetName(KvNodeOffset offset);
