// Who may take a path in the project's registry. One object per path, and a path whose
// extension names a kind belongs to that kind: a second object under a registered path, or
// a pack's file named as a cell map or as an image, would otherwise push the real resource
// out of its kind's list, and the next save would drop it.

#include "model/project/project.h"

#include "foundation/log/log.h"
#include "model/cell/cellmap.h"
#include "model/font/charmap.h"

namespace {
// The kind the path's extension names; invalid for an extension that names none.
KvResourceType kindOfPath(const std::string& path)
{
    KvResourceType type = KvResourceType::invalid;
    if (!KvGetFileFormat(path, &type, nullptr))
        return KvResourceType::invalid;
    return type;
}
} // namespace

bool KvProject::mayClaimPath_(const KvFileObject* obj) const
{
    const auto it = resources_.find(obj->filePath);
    if (it != resources_.end()) {
        KvLog(WRN, "Already added resource: %s", obj->filePath.c_str());
        return false;
    }
    const KvResourceType kind = KvProjectResourceTypeOf(obj);
    const KvResourceType named = kindOfPath(obj->filePath);
    // An object of no resource class is a programming error that addResource stops at.
    if (kind != KvResourceType::invalid && named != KvResourceType::invalid && named != kind) {
        KvLog(WRN, "%s is the file of another kind of resource: it is not added to the project.",
              obj->filePath.c_str());
        return false;
    }
    return true;
}

bool KvProject::listedUnderItsKind_(const std::string& name, KvResourceType list) const
{
    const KvResourceType named = kindOfPath(name);
    if (named == KvResourceType::invalid || named == list)
        return true;
    KvLog(WRN, "%s is listed among the resources of another kind than its file's: it is skipped.",
          name.c_str());
    return false;
}

bool KvProject::addResourceOrFree(KvFileObject* obj)
{
    if (addResource(obj))
        return true;
    freeRefused_(obj);
    return false;
}

void KvProject::freeRefused_(KvFileObject* obj)
{
    switch (KvProjectResourceTypeOf(obj)) {
    case KvResourceType::cellMap:
        releaseCellMapImage_(static_cast<KvCellMap*>(obj));
        break;
    case KvResourceType::charMap:
        // The page images stay registered for the fonts that share them; the project frees
        // them with the rest.
        static_cast<KvCharMap*>(obj)->getPages()->clear();
        break;
    default:
        break;
    }
    delete obj;
}
