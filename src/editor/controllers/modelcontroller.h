#pragma once
// The single entry point for changes of the model: every edit is an undo object handed to
// performAction_ with the file object that owns its undo entry.

#include "model/attr/attributekind.h"
#include "foundation/values/point.h"
#include "model/part/parttype.h"

#include <vector>

class KvAnimation;
class KvBgImageSettings;
class KvCellMap;
class KvImage;
class KvObject;
class KvPart;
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

    // One undoable change of the current animation's front (back) background image record;
    // nothing without an animation or when the record is the one stored.
    void ChangeAnimationBGImageFront(const KvBgImageSettings& settings);
    void ChangeAnimationBGImageBack(const KvBgImageSettings& settings);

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

// Whether a part of the type may carry keys of the kind.
bool KvCanSetAttribute(KvPartType partType, KvAttributeKind kind);
