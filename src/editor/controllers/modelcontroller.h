#pragma once
// The single entry point for changes of the model: every edit is an undo object handed to
// performAction_ with the file object that owns its undo entry.

#include "model/attr/attributekind.h"
#include "foundation/values/point.h"
#include "model/part/parttype.h"

#include <string>
#include <vector>

class KvAnimation;
class KvCellMap;
class KvImage;
class KvKeyframe;
class KvPartAnime;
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

    // ---- single keys (keyframeedits.cpp)

    // One key of the kind at frame, or for kind -1 the part type's default keys; the part and
    // animation default to the current ones. The new key; null for kind -1, a locked part or
    // a frame that holds a key of the kind. outPartAnime receives the part animation used.
    KvKeyframe* AddKeyframe(int frame, KvAttributeKind kind, KvPart* part = nullptr,
                            KvPartAnime** outPartAnime = nullptr, KvAnimation* animation = nullptr);
    // The key of the kind at frame, or for kind -1 every key of the part there.
    void RemoveKeyframe(int frame, KvAttributeKind kind, KvPart* part = nullptr);
    KvAnimation* FindAnimation(const std::string& packName, const std::string& animeName);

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
