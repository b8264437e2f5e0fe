#pragma once
// The shape every animation of a pack must have, given through the undoable key and part
// animation actions (which act directly while recording is off, as it is while files load):
// making a new animation, and repairing a pack right after it was read.

#include <string>

class KvAnimation;
class KvAnimePack;

class KvAnimePackUndo {
public:
    // An animation with a root hide key at frame 0; owned by the pack when add is set, else by
    // the caller (then recording must be off). An empty name gives "anime" made unique.
    static KvAnimation* createAnime(KvAnimePack* pack, const std::string& name, bool add,
                                    bool setup);
    // Root hide keys where missing, and a setup animation when there is none; the pack is
    // marked changed while loading when anything was repaired. The result is also written
    // to changed when given.
    static bool correctInvalidData(KvAnimePack* pack, bool* changed);
};

// Gives the model's part-animation and pack repair slots the undoable forms above. Part of
// KvInstallEditHooks, so every start-up road repairs loaded packs the same way.
void KvInstallAnimeUndoHooks();
