#pragma once
// What the project knows of each kind of resource, in one table: the folder it lives in, how
// a new one is made and titled, and how one is read from its file.

#include "model/object/fileobject.h"
#include "model/project/basedirtype.h"
#include "model/project/filetype.h"

#include <string>

struct KvResourceKind {
    KvResourceType type;
    // The project folder the kind lives in (None: beside the project file).
    KvBaseDirType dir;
    // Saved on its own by KvProject::saveResource.
    bool savedAlone;
    // The text id of the new-file dialog's title; null for a kind never made new.
    const char* newFileTitle;
    // A new, empty resource of the kind; null for a kind never made new.
    KvFileObject* (*create)();
    // The kind's reader (never null from it); null for a kind the project does not read so.
    KvFileObject* (*load)(const std::string& path, const KvFileIoOption& option);
};

// The kind's entry; null for a type that is no resource of a project.
const KvResourceKind* KvGetResourceKind(KvResourceType type);
