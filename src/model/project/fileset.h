#pragma once
// How the project reads and makes resource files by kind. The project knows cell maps,
// character maps, effect files, sequence packs and sound lists itself; animation packs,
// built on the project, name their operations once at start.

#include "model/project/filetype.h"

#include <functional>
#include <string>

class KvFileIoOption;
class KvFileObject;

struct KvResourceKind {
    // Reads a file; an object marked missing when the file failed.
    std::function<KvFileObject*(const std::string& path, const KvFileIoOption& option)> load;
    // A new object with the initial content of a new file of the kind.
    std::function<KvFileObject*()> makeNew;
};

void KvSetResourceKind_(KvResourceType type, KvResourceKind kind);
// The operations a kind named; null while it named none.
const KvResourceKind* KvGetResourceKind_(KvResourceType type);
// The kind's reader on path; null for a kind without one.
KvFileObject* KvLoadResourceOfType_(KvResourceType type, const std::string& path,
                                    const KvFileIoOption& option);
