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
    return KvMakeProjectRelPath(path, kind, sCurrent);
}

std::string KvMakeProjectRelPath(const std::string& path, KvBaseDirType kind,
                                 const KvProjectAccess* project)
{
    if (!project)
        return path;
    const std::string absolute =
        KvPath::isAbsolute(path) ? path : KvPath::makeAbsolute(project->getAbsDir(kind), path);
    return project->makeRelPath(absolute, std::string());
}
