#pragma once
// The one door from the controllers and the undo layer to the views. Each group of calls
// belongs to one view; every call does nothing and every query answers empty until the shell
// registers the views' port. Tests register a recording port.

#include <vector>

class KvFileObject;
class KvPart;
class KvProject;

// The time line's model, as the controllers see it.
class IModelFrameControl {
public:
    // The parts whose rows are shown, in display order.
    virtual std::vector<KvPart*> getVisibleItems() const = 0;
    virtual int getCurrentTime() const = 0;

protected:
    ~IModelFrameControl() = default;
};

class KvEditorViewPort {
public:
    virtual ~KvEditorViewPort() = default;

    // Time line.
    virtual IModelFrameControl* frameControl() { return nullptr; }

    // View notifications: the project tree's item of a file and the project's dirty marks.
    virtual void updateObject(KvFileObject*) {}
    virtual void updateProject(KvProject*) {}
};

// The registered port, never null: the no-op port while none is registered.
KvEditorViewPort& KvGetEditorViewPort();
// Not owned. Null brings the no-op port back. Returns the previous registration.
KvEditorViewPort* KvSetEditorViewPort(KvEditorViewPort* port);
