/*
 * Builds animations whose root part gets a hide key at frame 0 and brings a loaded pack to that
 * same shape. The repair runs over the pack's animations and falls back on the building function
 * when no setup animation turns up. The install function hands both to the model's hook slots as
 * plain function pointers, beside three actions of the other undo classes.
 */
#include "edit/undo/animepackundo.h"

#include "edit/undo/animationundo.h"
#include "edit/undo/partanimeundo.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/animhooks.h"
#include "model/anim/partanime.h"
#include "model/part/model.h"

KvAnimation* KvAnimePackUndo::createAnime(KvAnimePack* pack, const std::string& name, bool add,
                                          bool setup)
{
    auto* animation = new KvAnimation();
    if (setup) {
        animation->settings.frameCount = 1;
        animation->settings.startFrame = 0;
        animation->settings.endFrame = 0;
        animation->isSetup = true;
    }
    animation->setName(pack->getUniqueAnimeName(name.empty() ? "anime" : name, name.empty()));
    if (add)
        pack->addAnime(animation);
    else
        animation->setAnimeModel(pack->model());
    KvPart* root = pack->model()->rootPart();
    KvPartAnime* partAnime = animation->anime(root);
    // Frame -1 keeps createPartAnime from adding the part type's default keys, so the hide key
    // below is the one key this function asks for.
    if (!partAnime)
        partAnime = KvAnimationUndo::createPartAnime(animation, root, -1);
    KvPartAnimeUndo::addKeyframe(partAnime, KvAttributeKind::HIDE, 0, nullptr);
    return animation;
}

bool KvAnimePackUndo::correctInvalidData(KvAnimePack* pack, bool* changed)
{
    bool keyAdded = false;
    bool setupSeen = false;
    const KvAnimePack::AnimeDic animes = pack->animes();
    for (const auto& [name, animation] : animes) {
        // The call stands before the || on purpose: with keyAdded first, the first repair would
        // short-circuit the test and leave later animations without their key.
        keyAdded = KvAnimationUndo::chkRootPartHidekeyNothingItAdd(animation) || keyAdded;
        setupSeen = setupSeen || animation->isSetup;
    }
    bool result = keyAdded;
    if (!setupSeen) {
        createAnime(pack, "Setup", true, true);
        result = true;
    }
    if (result)
        pack->setDirtyWhileLoading();
    if (changed)
        *changed = result;
    return result;
}

void KvInstallAnimeUndoHooks()
{
    KvAnimeUndoHooks::setRemovePartAnime(&KvAnimationUndo::removePartAnime);
    KvAnimeUndoHooks::setAddRootHideKey(&KvAnimationUndo::chkRootPartHidekeyNothingItAdd);
    KvAnimeUndoHooks::setCreateAnime(&KvAnimePackUndo::createAnime);
    KvAnimeUndoHooks::setCorrectInvalidData(&KvAnimePackUndo::correctInvalidData);
    KvAnimeUndoHooks::setSetDefaultKeys(&KvPartAnimeUndo::setDefaultKeys);
}
