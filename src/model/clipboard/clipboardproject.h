#pragma once
// What packing cell references asks of the project above: which project is current, its
// folders, its cell maps in table order, and a cell map's name and image path. The project
// layer registers itself when it starts; until then there is no project, so references are
// packed without paths and read back unbound.

#include <string>
#include <vector>

class KvCellMap;
class KvProject;

class IKvClipboardProject {
public:
    // The process-wide current project, null when none is open.
    virtual KvProject* currentProject() const = 0;
    // The edit controller's current project, null when none.
    virtual KvProject* controllerProject() const = 0;
    // The project's absolute folder of a kind: 1 cell maps, 2 images.
    virtual std::string absDir(const KvProject* project, int baseDirType) const = 0;
    // The project's cell maps in the order of its cell-map table.
    virtual std::vector<KvCellMap*> cellMaps(const KvProject* project) const = 0;
    virtual std::string cellMapName(const KvCellMap* map) const = 0;
    // The map's image path relative to the project's image folder.
    virtual std::string imagePath(const KvCellMap* map) const = 0;

protected:
    ~IKvClipboardProject() = default;
};

// Returns the previous registration (null for the built-in answers); null restores them.
IKvClipboardProject* KvSetClipboardProject(IKvClipboardProject* project);
IKvClipboardProject& KvClipboardProject();
