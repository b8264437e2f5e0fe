#pragma once
// Undoable placing of a part in a model's part tree.

#include "model/object/node.h"
#include "model/undo/undoobject.h"

class KvModel;
class KvPart;

class KvModelAddPartUndo : public KvUndoObject {
public:
    // Takes the part over while it is out of the model.
    KvModelAddPartUndo(KvModel* model, KvPart* destination, KvPart* part, KvNodeOffset offset);
    ~KvModelAddPartUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvModel* m_model;
    KvPart* m_destination;
    KvPart* m_part;
    KvNodeOffset m_offset;
};

class KvModelUndo {
public:
    static KvModelAddPartUndo* createAddPartUndo(KvModel* model, KvPart* destination, KvPart* part,
                                                 KvNodeOffset offset);
};
