#pragma once
// The single entry point for changes of the model: every edit is an undo object handed to
// performAction_ with the file object that owns its undo entry.

#include "model/attr/attributekind.h"
#include "foundation/values/point.h"
#include "model/part/parttype.h"

#include <vector>

class KvAnimation;
class KvCellMap;
class KvImage;
class KvObject;
class KvPart;
class KvPartState;
class KvProject;
class KvUndoObject;

class KvModelController {
public:
    KvModelController();
    KvModelController(const KvModelController&) = delete;
    KvModelController& operator=(const KvModelController&) = delete;
    virtual ~KvModelController() = default;

    // Takes ownership of undo. Records it in target's buffer and the global history while
    // recording is on, otherwise performs and deletes it; target is marked dirty either way.
    void performAction_(KvObject* target, KvUndoObject* undo);

    // Returns the previous state.
    bool SetUndoEnabled(bool on);
    bool GetUndoEnabled() const;
    void BeginUndoGroup();
    void EndUndoGroup();

    KvProject* getProject_() const;

    bool CopyObjects(const std::vector<KvObject*>& objects);
    bool CutObjects(const std::vector<KvObject*>& objects);
    bool PasteObject(KvObject* destination);

    // ---- mesh weights (meshweights.cpp): the bindings the playing animation state computes,
    // stored into the mesh parts or replaced by empty ones, each call one undo group.
    void applyMeshWeightSelection(const std::vector<KvPart*>& parts);
    void resetMeshWeightSelection(const std::vector<KvPart*>& parts);
    void resetMeshWeightAll();
    // Every stored binding of the project computed anew, without undo; after loading.
    void applyMeshWeightForceAll();
    // The bone the manual weight dialog filters its view by; -1 for none.
    int GetManualWeightViewFilterBoneId() const;
    // Each bone selected in the part tree moves to the end of its parent bone ((0, 0) under
    // a part that is not a bone), as one undo step.
    void SetCurrentBoneToParentPosition();

    // Whether performAction_ performs at once or only queues for KvUndoBuffer::doActions.
    static inline bool sDoActionNow_ = true;
};

extern KvModelController gModelController;

// Empties the object clipboard and switches recording on.
void clearEditStatus();

// The objects last copied or cut, with the animation and part current then.
struct KvObjectClipboard {
    std::vector<KvObject*> objects;
    KvAnimation* animation = nullptr;
    KvPart* part = nullptr;
};
const KvObjectClipboard& KvGetObjectClipboard();

// False, with a warning logged and shown, for an image whose sides are not powers of two; true
// for none. Callers go on either way.
bool KvWarnNonPowerOfTwoImage(KvImage* image);
// Asks whether the cells follow the map's new image size; the chosen button's result code.
int queryCellsScaleToNewSize(KvCellMap* cellMap, const KvPoint2& oldSize, const KvPoint2& newSize);

// Whether the bone may take part in automatic binding, by "layout.conditionToIgnoreBinding".
bool isBindableBone(KvPartState* bone);

// Whether a part of the type may carry keys of the kind.
bool KvCanSetAttribute(KvPartType partType, KvAttributeKind kind);
