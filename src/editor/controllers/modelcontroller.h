#pragma once
// The single entry point for changes of the model: every edit is an undo object handed to
// performAction_ with the file object that owns its undo entry.

#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <vector>

class KvAnimation;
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

// Whether a part of the type may carry keys of the kind.
bool KvCanSetAttribute(KvPartType partType, KvAttributeKind kind);
