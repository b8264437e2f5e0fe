#include "model/project/currentproject.h"

#include "foundation/files/path.h"

#include <utility>

namespace {
KvProjectAccess* sCurrent = nullptr;
}

KvProjectAccess* KvGetCurrentProjectAccess() { return sCurrent; }

KvProjectAccess* KvSetCurrentProjectAccess(KvProjectAccess* project)
{
    return std::exchange(sCurrent, project);
}

std::string KvMakeProjectRelPath(const std::string& path, KvBaseDirType kind)
{
    if (!sCurrent)
        return path;
    const std::string absolute =
        KvPath::isAbsolute(path) ? path : KvPath::makeAbsolute(sCurrent->getAbsDir(kind), path);
    return sCurrent->makeRelPath(absolute, std::string());
}
