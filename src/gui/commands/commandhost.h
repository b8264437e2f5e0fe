#pragma once
// What the dispatcher asks of the main window and its docks before it runs a command: which
// dock last had the keyboard focus, whether a backup or a project-tree rebuild is under way,
// and the current canvas. The shell registers its answers; until then there is no main
// window, nothing is busy and there is no canvas, so commands run and are tested without
// widgets.

class LayoutCore;

// The panel whose dock last received the keyboard focus, among those that translate the
// clipboard names.
enum class KvCommandDock { none, timeLine, layout, curveEditor, projectTree, cellList };

// Where the time line took its last mouse press.
enum class KvTimeLinePress { none, tree, chart, slider };

// What the project tree has selected.
enum class KvProjectTreeItem { none, file, animation, sequence, other };

struct KvActiveDock {
    KvCommandDock dock = KvCommandDock::none;
    KvTimeLinePress timeLinePress = KvTimeLinePress::none;
    KvProjectTreeItem projectTreeItem = KvProjectTreeItem::none;
};

class IKvCommandHost {
public:
    virtual ~IKvCommandHost() = default;

    virtual bool mainWindowExists() { return false; }
    // Kept when the focus moves outside every dock.
    virtual KvActiveDock activeDock() { return {}; }
    // While an automatic backup is written.
    virtual bool isBackupBusy() { return false; }
    // While the project tree rebuilds itself.
    virtual bool isProjectTreeRebuilding() { return false; }
    virtual LayoutCore* currentCanvasCore() { return nullptr; }
};

// The registered host, never null: the built-in answers while none is registered.
IKvCommandHost& KvGetCommandHost();
// Not owned. Null brings the built-in answers back. Returns the previous registration.
IKvCommandHost* KvSetCommandHost(IKvCommandHost* host);
