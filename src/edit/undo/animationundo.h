#pragma once
// Undoable edits of one animation: adding, removing and creating part animations, replacing
// its settings or one background record, and resizing its keys by X, Y and Z factors. The
// undo entries go to the buffer of the animation's pack.

#include "foundation/values/vector.h"
#include "model/attr/attributekind.h"
#include "model/anim/animationsettings.h"
#include "model/undo/undoobject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class KvAddAnimationUndo;
class KvAnimePack;
class KvChangeAnimeFrameLengthUndo;
class KvChangeAnimeStartEndFrameUndo;
class KvDeleteAnimationUndo;
class KvDeleteAnimeFrameUndo;
class KvDuplicateAnimationUndo;
class KvGuidelineParam;
class KvInsertAnimeFrameUndo;
class KvRenameAnimationUndo;
class KvAnimeGuidelineUndo;
enum class KvFrameScalingType : int;
class KvAnimation;
class KvAttrKeyList;
class KvCellmapReferenceChangerParams;
class KvKeyOptimizerParams;
class KvKeyframe;
class KvPart;
class KvPartAnime;

class KvAddPartAnimeUndo : public KvUndoObject {
public:
    KvAddPartAnimeUndo(KvAnimation* animation, KvPart* part, KvPartAnime* partAnime);
    ~KvAddPartAnimeUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvAnimation* m_animation;
    KvPart* m_part;
    KvPartAnime* m_partAnime;
    // Owned while not in the animation because of this object.
    bool m_owns = true;
};

class KvRemovePartAnimeUndo : public KvUndoObject {
public:
    KvRemovePartAnimeUndo(KvAnimation* animation, KvPart* part, KvPartAnime* partAnime);
    ~KvRemovePartAnimeUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvAnimation* m_animation;
    KvPart* m_part;
    KvPartAnime* m_partAnime;
};

class KvAnimeChangeInfoUndo : public KvUndoObject {
public:
    KvAnimeChangeInfoUndo(KvAnimation* animation, KvAnimationSettings* destination,
                          const KvAnimationSettings& source);
    void onPerform() override { apply_(m_new); }
    void onDeperform() override { apply_(m_old); }
    void onRequestUpdates() override;

private:
    void apply_(const KvAnimationSettings& settings);

    KvAnimation* m_animation;
    KvAnimationSettings* m_destination;
    KvAnimationSettings m_new;
    KvAnimationSettings m_old;
};

class KvChangeBgImageUndo : public KvUndoObject {
public:
    KvChangeBgImageUndo(KvAnimation* animation, KvBgImageSettings* destination,
                        const KvBgImageSettings& source);
    void onPerform() override { apply_(m_new); }
    void onDeperform() override { apply_(m_old); }
    void onRequestUpdates() override;

private:
    void apply_(const KvBgImageSettings& record);

    KvAnimation* m_animation;
    KvBgImageSettings* m_destination;
    KvBgImageSettings m_new;
    KvBgImageSettings m_old;
};

class KvAnimeResizeUndo : public KvUndoObject {
public:
    // What a resize does to one key, given the backup's key at the same frame (may be null).
    class OnChangeValue {
    public:
        virtual ~OnChangeValue() = default;
        virtual void operator()(KvKeyframe* key, const KvKeyframe* backup) const = 0;
    };

    KvAnimeResizeUndo(KvAnimation* animation, const KvVector3& magnification);
    ~KvAnimeResizeUndo() override;
    void onPerform() override { modifyPartAnimes_(true); }
    void onDeperform() override { modifyPartAnimes_(false); }
    void onRequestUpdates() override;

private:
    void modifyPartAnimes_(bool perform);
    void modifyKeyValue_(KvPart* part, KvPartAnime* partAnime, int kind,
                         const OnChangeValue& visitor);

    KvAnimation* m_animation;
    KvVector3 m_magnification;
    // The animation as it was when the object was made.
    std::unique_ptr<KvAnimation> m_backup;
};

class KvAnimationUndo {
public:
    static void addPartAnime(KvAnimation* animation, KvPart* part, KvPartAnime* partAnime);
    // The removed part animation (the caller's when removed directly), or null.
    static KvPartAnime* removePartAnime(KvAnimation* animation, KvPart* part, bool destroy);
    // The part's part animation; a new one gets the part type's default keys at frame when
    // frame is 0 or more.
    static KvPartAnime* createPartAnime(KvAnimation* animation, KvPart* part, int frame);
    static KvAddPartAnimeUndo* createAddPartAnimeUndo(KvAnimation* animation, KvPart* part,
                                                      KvPartAnime* partAnime);
    static KvRemovePartAnimeUndo* createRemovePartAnimeUndo(KvAnimation* animation, KvPart* part,
                                                            KvPartAnime* partAnime);
    static KvAnimeChangeInfoUndo* createChangeInfo(KvAnimation* animation,
                                                   KvAnimationSettings* destination,
                                                   const KvAnimationSettings& source);
    // Null: off, from 0 to 0.
    static KvAnimeChangeInfoUndo* createChangePlayArea(KvAnimation* animation,
                                                       const KvAnimationSettings::PlayArea* area);
    static KvAnimeChangeInfoUndo* createChangeLoop(KvAnimation* animation, bool loop);
    static KvChangeBgImageUndo* createChangeBgImage(KvAnimation* animation,
                                                    KvBgImageSettings* destination,
                                                    const KvBgImageSettings& source);
    static KvAnimeResizeUndo* createResizeXYUndo(KvAnimation* animation,
                                                 const KvVector3& magnification);
    // ---- whole-animation batches (animationbatchundo.cpp), analysed when made

    // The cell keys of the animation (or of the time line's selection) moved to cells of the
    // mapped cell maps; cells the destination lacks are added when asked.
    static KvUndoObject* createChangeCellmapReferenceUndo(
        KvAnimation* animation, const KvCellmapReferenceChangerParams& params);
    static KvUndoObject* createOptimizeKeyUndo(KvAnimation* animation,
                                               const KvKeyOptimizerParams& params);
    // Key times of every part animation from oldLength to newLength frames; a shrink lists in
    // keysToBeRemoved, when given, the keys the rescaling will remove.
    using KeysToBeRemoved =
        std::map<KvPartAnime*, std::vector<std::map<KvAttributeKind, std::vector<KvKeyframe*>>>>;
    static KvUndoObject* createScaleKeyPosUndo(KvAnimation* animation, int oldLength,
                                               int newLength, KeysToBeRemoved* keysToBeRemoved);
    static KvUndoObject* createScaleLabelPosUndo(KvAnimation* animation, int oldLength,
                                                 int newLength);

    // A hide key at frame 0 for the root part when its part animation has no hide keys; true
    // when one was added.
    static bool chkRootPartHidekeyNothingItAdd(KvAnimation* animation);

    // ---- the animation list and frames (animationlistundo.cpp)

    static KvAddAnimationUndo* addAnimationUndo(KvAnimePack* pack, std::string name);
    static KvDeleteAnimationUndo* deleteAnimationUndo(KvAnimePack* pack, KvAnimation* animation);
    static KvDuplicateAnimationUndo* duplicateAnimationUndo(KvAnimePack* pack,
                                                            KvAnimation* animation);
    static KvRenameAnimationUndo* renameAnimationUndo(KvAnimePack* pack, KvAnimation* animation,
                                                      std::string name);
    static KvChangeAnimeStartEndFrameUndo* changeAnimeStartEndFrameUndo(KvAnimation* animation,
                                                                        int start, int end);
    // Null or empty parts: all parts.
    static KvInsertAnimeFrameUndo* insertAnimeFrameUndo(KvAnimation* animation, int time,
                                                        int length,
                                                        const std::vector<KvPart*>* parts);
    static KvDeleteAnimeFrameUndo* deleteAnimeFrameUndo(KvAnimation* animation, int time,
                                                        int length);
    // -1 is taken as toEnd; fit is not built and stops the program.
    static KvChangeAnimeFrameLengthUndo* changeAnimeFrameLengthUndo(KvAnimation* animation,
                                                                    int frameCount,
                                                                    KvFrameScalingType type);
    static KvAnimeGuidelineUndo* updateAnimeGuidelineUndo(KvAnimation* animation,
                                                          std::vector<KvGuidelineParam*> lines);
    // Removes the keys of [time, time + length - 1] of the parts (all for null), moves the
    // later keys back and shortens the animation; edits at once. Returns length.
    static int deleteFrames(KvAnimation* animation, int time, int length,
                            const std::vector<KvPart*>* parts);
};
