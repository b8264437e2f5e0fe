#pragma once
// Where the animation data reaches what is built beside or above it: the current project,
// the animation pack that holds the animations, and the undo actions that add default keys
// and repair loaded packs. Until an owner registers, the answers are those of an editor
// with nothing open: no project is current, no pack holds an animation, and the undo
// actions do what they do with recording off as far as this layer can (see each one).
//
// Registrations are plain process-wide state, made at start-up on the GUI thread.

#include "foundation/interp/interpolation.h"
#include "model/anim/animationsettings.h"
#include "model/part/parttype.h"

#include <functional>
#include <string>

class KvAnimation;
class KvAnimePack;
class KvFileObject;
class KvPart;
class KvPartAnime;

// The current project, as animations and new keys need it.
class IKvAnimeProject {
public:
    // "interpolationType": what the first key of an interpolated attribute gets.
    virtual KvInterpolationType defaultInterpolationType() const = 0;
    // "animeSettings": what a new animation copies.
    virtual KvAnimationSettings defaultAnimationSettings() const = 0;
    // The folder of the project file, against which relative image paths resolve.
    virtual std::string directory() const = 0;
    // The project as the owner of the images it opens.
    virtual KvFileObject* projectObject() const = 0;

protected:
    ~IKvAnimeProject() = default;
};

// The current project's answers (KvGetCurrentProjectAccess); null when none is current.
IKvAnimeProject* KvAnimeProject();

// The animation pack as animations need it. The pack registers it; the pack as a file object
// and the pack being written or read come from the part layer's links (KvGetAnimeLinks).
class IKvAnimePackAccess {
public:
    // The first animation in ascending byte-wise name order whose setup flag is set; null
    // when none is (or the pack holds none).
    virtual KvAnimation* setupAnimation(const KvAnimePack* pack) const = 0;
    // Renames through the pack's name table: false, with a free name in suggestion (when
    // given), when another animation holds the name.
    virtual bool changeAnimeName(KvAnimePack* pack, KvAnimation* animation,
                                 const std::string& name, std::string* suggestion) = 0;

protected:
    ~IKvAnimePackAccess() = default;
};
IKvAnimePackAccess* KvSetAnimePackAccess(IKvAnimePackAccess* access);
IKvAnimePackAccess* KvAnimePackAccess();

// The undoable repairs and default keys of the edit layer. Without a registration:
// removePartAnime removes directly and setDefaultKeys adds the keys directly (as with
// recording off), the others do nothing and report nothing done; the animation pack registers the direct forms of the root hide key,
// createAnime and correctInvalidData (KvInstallAnimePackLinks) until the edit layer does.
class KvAnimeUndoHooks {
public:
    using RemovePartAnime = std::function<KvPartAnime*(KvAnimation*, KvPart*, bool deleteIt)>;
    using AddRootHideKey = std::function<bool(KvAnimation*)>;
    using CreateAnime =
        std::function<KvAnimation*(KvAnimePack*, const std::string&, bool add, bool asSetup)>;
    using CorrectInvalidData = std::function<bool(KvAnimePack*, bool* changed)>;
    using SetDefaultKeys = std::function<void(KvPartAnime*, int time, KvPartType)>;

    static RemovePartAnime setRemovePartAnime(RemovePartAnime hook);
    static AddRootHideKey setAddRootHideKey(AddRootHideKey hook);
    static CreateAnime setCreateAnime(CreateAnime hook);
    static CorrectInvalidData setCorrectInvalidData(CorrectInvalidData hook);
    static SetDefaultKeys setSetDefaultKeys(SetDefaultKeys hook);

    // Removes the part's part animation from the animation; the removed one, or null when
    // there was none or it was destroyed.
    static KvPartAnime* removePartAnime(KvAnimation* animation, KvPart* part, bool deleteIt);
    // Adds a hide key to the root part when the animation has none; true when it added one.
    static bool chkRootPartHidekeyNothingItAdd(KvAnimation* animation);
    // The recording twin of the pack's createAnimeNonUndo.
    static KvAnimation* createAnime(KvAnimePack* pack, const std::string& name, bool add,
                                    bool asSetup);
    // Root hide keys for every animation and a setup animation when there is none; true
    // (also in changed, when given) when anything changed.
    static bool correctInvalidData(KvAnimePack* pack, bool* changed);
    // One new key at time for each attribute the part type and the target player allow.
    static void setDefaultKeys(KvPartAnime* partAnime, int time, KvPartType type);
};
