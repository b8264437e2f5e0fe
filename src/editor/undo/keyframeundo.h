#pragma once
// Undoable replacement of one key's contents (time, interpolation, curve, easing and value).

#include "model/undo/undoobject.h"

class KvAttrKeyList;
class KvKeyframe;
class KvPartAnime;

class KvKeyframeUndoImp : public KvUndoObject {
public:
    // The two keys must stand on one frame; both are copied.
    KvKeyframeUndoImp(KvAttrKeyList* list, KvKeyframe* target, const KvKeyframe* source);
    ~KvKeyframeUndoImp() override;
    void onPerform() override { apply_(*m_new); }
    void onDeperform() override { apply_(*m_old); }
    void onRequestUpdates() override;

private:
    void apply_(const KvKeyframe& from);

    KvKeyframe* m_old;
    KvKeyframe* m_new;
    KvPartAnime* m_partAnime;
    KvAttrKeyList* m_list;
    KvKeyframe* m_target;
};

class KvKeyframeUndo {
public:
    static KvKeyframeUndoImp* createChangeUndo(KvAttrKeyList* list, KvKeyframe* target,
                                               const KvKeyframe* source);
};
