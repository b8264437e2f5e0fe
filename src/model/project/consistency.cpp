#include "model/project/consistency.h"

#include "model/project/objectname.h"

#include "foundation/log/log.h"
#include "model/message/message.h"
#include "model/object/fileobject.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"

#include <algorithm>
#include <set>

namespace {

using Packs = std::vector<KvProjectContents::AnimePack>;

const KvProjectContents::AnimePack* findPack(const Packs& packs, const KvAnimePack* pack)
{
    const auto it = std::find_if(packs.begin(), packs.end(),
                                 [pack](const auto& entry) { return entry.pack == pack; });
    return it == packs.end() ? nullptr : &*it;
}

// A pack already visited in this query answers false: it either answered false before
// (true would have ended the walk) or is still being walked, so it closes a loop.
bool reaches(const Packs& packs, KvAnimePack* target, KvAnimePack* pack,
             std::set<const KvAnimePack*>& visited)
{
    const KvProjectContents::AnimePack* entry = findPack(packs, pack);
    if (!entry || !visited.insert(pack).second)
        return false;
    if (!entry->model)
        return false;
    // Every instance part counts. The model's own list stops at the first unresolved
    // reference or one into its own pack, which would hide the references after it.
    const auto& packOf = KvGetAnimeLinks().animationPack;
    for (const KvPart* part : entry->model->partArray()) {
        KvAnimation* animation =
            part->type == KvPartType::instance ? part->getRefAnime_() : nullptr;
        if (!animation)
            continue;
        KvAnimePack* owner = packOf ? packOf(animation) : nullptr;
        if (owner == target || reaches(packs, target, owner, visited))
            return true;
    }
    return false;
}

} // namespace

bool KvProjectConsistency::checkExistInstancePartSub(KvAnimePack* target, KvAnimePack* pack) const
{
    std::set<const KvAnimePack*> visited;
    return reaches(animePacksForChecks_(), target, pack, visited);
}

int KvProjectConsistency::getUsedOKInstanceList(KvAnimePack* pack,
                                                std::vector<KvAnimePack*>& list) const
{
    const Packs packs = animePacksForChecks_();
    for (const AnimePack& entry : packs) {
        if (!entry.pack || entry.pack == pack)
            continue;
        std::set<const KvAnimePack*> visited;
        if (!reaches(packs, pack, entry.pack, visited))
            list.push_back(entry.pack);
    }
    return static_cast<int>(list.size());
}

bool KvProjectConsistency::isObjectNameAccepted(const std::string& name)
{
    return objectNameCheck_ ? objectNameCheck_(name) : ObjectNameChack(name);
}

bool KvProjectConsistency::objectNameWarning() const
{
    bool allPass = true;
    for (const AnimePack& pack : animePacksForChecks_()) {
        if (!pack.model)
            continue;
        const std::string packName = pack.file ? pack.file->name() : std::string();
        for (const KvPart* part : pack.model->partArray()) {
            if (isObjectNameAccepted(part->name()))
                continue;
            KvLogId(WRN, "WarningRenameObjectNameLog", packName.c_str(), part->name().c_str(),
                    KvGetMessageDirect_("AttributeViewExpanderPartInfo").c_str());
            allPass = false;
        }
    }
    return allPass;
}
