#pragma once
// What sequences need of the animation packs and of the edit controller, which sit beside and
// above them. The animation pack fills the pack entries (KvInstallModelLinks) and the model
// controller fills findAnimation. While an entry is empty a sequence has no private pack
// (and so no animation to rebuild) and every item's animation is missing.

#include <functional>
#include <string>

class KvAnimation;
class KvAnimePack;

struct KvSequenceLinks {
    // A new, empty animation pack that belongs to no project, and its destruction with
    // its animations.
    std::function<KvAnimePack*()> createAnimePack;
    std::function<void(KvAnimePack*)> destroyAnimePack;
    // KvAnimePack::createAnimeNonUndo: a new animation added to the pack (so knowing the
    // pack and its model), named name (the pack's default animation name when empty),
    // flagged as the setup animation when asked.
    std::function<KvAnimation*(KvAnimePack* pack, const std::string& name, bool setup)>
        createAnimeNonUndo;
    // KvModelController::FindAnimation: the animation of that pack and name in the current
    // project, or null.
    std::function<KvAnimation*(const std::string& packName, const std::string& animeName)>
        findAnimation;
};

// The setter returns the previous links; empty links bring the built-in answers back.
const KvSequenceLinks& KvGetSequenceLinks();
KvSequenceLinks KvSetSequenceLinks(KvSequenceLinks links);
