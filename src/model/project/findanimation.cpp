#include "model/project/findanimation.h"

#include "model/anim/animepack.h"
#include "model/project/project.h"

KvAnimation* KvFindAnimation(const std::string& packName, const std::string& animeName)
{
    const KvProject* project = getCurrentKvProject();
    if (!project)
        return nullptr;
    auto* pack = dynamic_cast<KvAnimePack*>(project->getAnimePackByName(packName));
    return pack ? pack->anime(animeName) : nullptr;
}
