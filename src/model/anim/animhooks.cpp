/*
 * Keeps the process-wide slots through which animation code reaches the pack and the undo layer,
 * and forwards calls to whatever is registered. A set function swaps one slot and hands back its
 * former content; the matching call looks the slot up afresh, so a registration takes effect from
 * the next call on. With an empty slot the call falls back to direct work or to an answer of
 * nothing done. The current project is not stored here but asked for on each call.
 */
#include "model/anim/animhooks.h"

#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/attr/attrgroup.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"

#include <deque>
#include <utility>

namespace {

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
    // Built on first use, so a registration made from another file's static initialiser still
    // finds the slots constructed.
    static UndoHooks hooks;
    return hooks;
}

// The default keys as the undo layer adds them with recording off.
void setDefaultKeysDirectly(KvPartAnime* partAnime, int time, KvPartType type)
{
    std::deque<KvAttributeKind> kinds;
    KvOmitUnavailableAttrs(getCurrentKvProject(), type, &kinds);
    // This test comes before the audio case replaces the list: an audio part with no available
    // kinds gets the warning and no key, one with some gets the single ADIO key.
    if (kinds.empty()) {
        KvLog(WRN, "No default keys to set in current setting.");
        return;
    }
    if (type == KvPartType::kvaudio)
        kinds = {KvAttributeKind::ADIO};
    for (KvAttributeKind kind : kinds) {
        if (kind == KvAttributeKind::CELL)
            continue;
        // A null from newKeyframe_ skips this kind, while the remaining kinds still get their
        // keys.
        if (KvKeyframe* key = partAnime->newKeyframe_(kind, time))
            partAnime->addKeyframeNonUndo(kind, key);
    }
}

} // namespace

IKvAnimeProject* KvAnimeProject()
{
    KvProjectAccess* access = KvGetCurrentProjectAccess();
    return access ? access->animeProject() : nullptr;
}

IKvAnimePackAccess* KvSetAnimePackAccess(IKvAnimePackAccess* access)
{
    // The former access goes back to the caller, who can put it in again later; null empties the
    // slot.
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
    // A registered hook has charge of changed itself; without one it is cleared here, so the
    // caller does not read a stale flag.
    if (!hook && changed)
        *changed = false;
    return result;
}

void KvAnimeUndoHooks::setDefaultKeys(KvPartAnime* partAnime, int time, KvPartType type)
{
    // A hook receives partAnime even when it is null; the null test guards the direct path.
    if (const auto& hook = undoHooks().setDefaultKeys)
        hook(partAnime, time, type);
    else if (partAnime)
        setDefaultKeysDirectly(partAnime, time, type);
}
