#include "model/anim/animhooks.h"

#include "model/anim/animation.h"

#include <utility>

namespace {

IKvAnimeProject* gProject = nullptr;
IKvAnimePackAccess* gPackAccess = nullptr;

struct UndoHooks {
    KvAnimeUndoHooks::RemovePartAnime removePartAnime;
    KvAnimeUndoHooks::AddRootHideKey addRootHideKey;
    KvAnimeUndoHooks::CreateAnime createAnime;
    KvAnimeUndoHooks::CorrectInvalidData correctInvalidData;
    KvAnimeUndoHooks::SetDefaultKeys setDefaultKeys;
};

UndoHooks& undoHooks()
{
    static UndoHooks hooks;
    return hooks;
}

} // namespace

IKvAnimeProject* KvSetAnimeProject(IKvAnimeProject* project)
{
    return std::exchange(gProject, project);
}

IKvAnimeProject* KvAnimeProject() { return gProject; }

IKvAnimePackAccess* KvSetAnimePackAccess(IKvAnimePackAccess* access)
{
    return std::exchange(gPackAccess, access);
}

IKvAnimePackAccess* KvAnimePackAccess() { return gPackAccess; }

KvAnimeUndoHooks::RemovePartAnime KvAnimeUndoHooks::setRemovePartAnime(RemovePartAnime hook)
{
    return std::exchange(undoHooks().removePartAnime, std::move(hook));
}

KvAnimeUndoHooks::AddRootHideKey KvAnimeUndoHooks::setAddRootHideKey(AddRootHideKey hook)
{
    return std::exchange(undoHooks().addRootHideKey, std::move(hook));
}

KvAnimeUndoHooks::CreateAnime KvAnimeUndoHooks::setCreateAnime(CreateAnime hook)
{
    return std::exchange(undoHooks().createAnime, std::move(hook));
}

KvAnimeUndoHooks::CorrectInvalidData KvAnimeUndoHooks::setCorrectInvalidData(CorrectInvalidData hook)
{
    return std::exchange(undoHooks().correctInvalidData, std::move(hook));
}

KvAnimeUndoHooks::SetDefaultKeys KvAnimeUndoHooks::setSetDefaultKeys(SetDefaultKeys hook)
{
    return std::exchange(undoHooks().setDefaultKeys, std::move(hook));
}

KvPartAnime* KvAnimeUndoHooks::removePartAnime(KvAnimation* animation, KvPart* part,
                                               bool deleteIt)
{
    if (const auto& hook = undoHooks().removePartAnime)
        return hook(animation, part, deleteIt);
    return animation ? animation->removePartAnime(part, deleteIt) : nullptr;
}

bool KvAnimeUndoHooks::chkRootPartHidekeyNothingItAdd(KvAnimation* animation)
{
    const auto& hook = undoHooks().addRootHideKey;
    return hook ? hook(animation) : false;
}

KvAnimation* KvAnimeUndoHooks::createAnime(KvAnimePack* pack, const std::string& name, bool add,
                                           bool asSetup)
{
    const auto& hook = undoHooks().createAnime;
    return hook ? hook(pack, name, add, asSetup) : nullptr;
}

bool KvAnimeUndoHooks::correctInvalidData(KvAnimePack* pack, bool* changed)
{
    const auto& hook = undoHooks().correctInvalidData;
    const bool result = hook ? hook(pack, changed) : false;
    if (!hook && changed)
        *changed = false;
    return result;
}

void KvAnimeUndoHooks::setDefaultKeys(KvPartAnime* partAnime, int time, KvPartType type)
{
    if (const auto& hook = undoHooks().setDefaultKeys)
        hook(partAnime, time, type);
}
