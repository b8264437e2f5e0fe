// Batch edits over animations: pointing cell keys at other cell maps and thinning out keys
// that change nothing, for whole animations, one part or the time line's selected keys.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/animepredicate.h"
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/cellmapreferencechangerparams.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/interp/interpolation.h"
#include "foundation/log/assert.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/keyoptimizerparams.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include <string>

namespace {

// Edits of whole animations wrap their parameters in a predicate and hand it to DoInAnimations,
// with one undo action per animation doing the work. Thinning a single part performs such an
// action directly. The selection route instead fills a request for ChangeAttributeEx, which calls
// KvPartTimePredicate_removeKeyIfNoChange back for each part and frame it resolves, and that
// function judges the keys itself.
class ChangeCellmapReferencePredicate final : public KvAnimePredicate {
public:
    explicit ChangeCellmapReferencePredicate(const KvCellmapReferenceChangerParams& params)
        : m_params(params)
    {
    }
    std::string name() const override { return "ChangeCellmapReference"; }
    void apply(KvAnimation* animation) override
    {
        gModelController.performAction_(
            animation->pack(), KvAnimationUndo::createChangeCellmapReferenceUndo(animation, m_params));
    }

private:
    // Held by reference, so the parameters must outlive the predicate.
    const KvCellmapReferenceChangerParams& m_params;
};

class OptimizeKeyPredicate final : public KvAnimePredicate {
public:
    explicit OptimizeKeyPredicate(const KvKeyOptimizerParams& params) : m_params(params) {}
    std::string name() const override { return "OptimizeKey"; }
    void apply(KvAnimation* animation) override
    {
        gModelController.performAction_(animation->pack(),
                                        KvAnimationUndo::createOptimizeKeyUndo(animation, m_params));
    }

private:
    const KvKeyOptimizerParams& m_params;
};

} // namespace

bool KvModelController::ChangeCellmapReference(const std::vector<KvObject*>& animations,
                                               const KvCellmapReferenceChangerParams& params)
{
    // Stays open until DoInAnimations returns, so the actions for separate animations, each
    // performed against its own pack, share one group.
    KvGlobalUndoGroupScope group;
    ChangeCellmapReferencePredicate predicate(params);
    return DoInAnimations(animations, predicate);
}

bool KvModelController::OptimizeKey(const std::vector<KvObject*>& animations,
                                    const KvKeyOptimizerParams& params)
{
    KvGlobalUndoGroupScope group;
    OptimizeKeyPredicate predicate(params);
    return DoInAnimations(animations, predicate);
}

bool KvModelController::OptimizeKeyInPart(KvAnimation* animation, KvPart* part,
                                          const KvKeyOptimizerParams& params)
{
    KV_ASSERT_MSG(getProject_() != nullptr, "must exist->%s", "gController.project_");
    KvPartAnime* partAnime = animation ? animation->anime(part) : nullptr;
    if (!partAnime)
        return false;
    performAction_(animation->pack(),
                   KvPartAnimeUndo::createOptimizeKeyUndo(partAnime, params, 0, -1));
    return true;
}

bool KvModelController::OptimizeKeyInSelection(KvAnimation* animation)
{
    KV_ASSERT_MSG(getProject_() != nullptr, "must exist->%s", "gController.project_");
    if (!animation)
        return false;
    KvChangeAttributeParams request;
    // Without selected attribute cells the engine writes kinds 0 to 42 into its copy of the
    // request, whose attrs the predicate reads. AllAttrs would fill only the run's separate kinds
    // list and leave the predicate nothing to loop over.
    request.attrTarget = SelectedAttrs;
    request.allWhenUnselected = true;
    request.partTarget = AutoParts;
    // With neither part nor attribute cells selected in the chart, the engine falls back to the
    // current frame, even with includeCurrentTime off.
    request.timeTarget = SelectedTimes;
    request.includeCurrentTime = false;
    request.partTimePredicate = &KvPartTimePredicate_removeKeyIfNoChange;
    // Deferred: sDoActionNow_ is off while the steps run, and the buffer's queued actions run
    // after the last step.
    ChangeAttributeEx(request, true);
    return true;
}

void KvPartTimePredicate_removeKeyIfNoChange(KvPart* part, int frame,
                                             const KvChangeAttributeParams& params)
{
    KvProject* project = gModelController.getProject_();
    if (!project)
        return;
    if (!part)
        part = project->currentPart();
    KvAnimation* animation = project->currentAnimation();
    KvPartAnime* partAnime = part && animation ? animation->anime(part) : nullptr;
    if (!partAnime)
        return;
    const KvChangeAttributeParams::Kinds kinds = params.attrs;
    for (KvAttributeKind kind : kinds) {
        if (kind == KvAttributeKind::SIGN)
            continue;
        const KvAttrKeyList* list = partAnime->keyframes(kind);
        const KvKeyframe* key = list ? list->equalKey(frame) : nullptr;
        // The comparison needs a key to the left, so a kind's first key stays.
        const KvKeyframe* before = list ? list->leftKey(frame) : nullptr;
        if (!key || !before || !key->value || !before->value)
            continue;
        // A key of another type stays even if its value repeats, since the left key's type would
        // otherwise govern the span after it.
        if (KvNeedsCurveParams(key->ipType) || key->ipType != before->ipType ||
            *key->value != *before->value)
            continue;
        // An interpolated key also marks where the next change starts. With linear keys of 5 at
        // frame 0, 5 at 10 and 9 at 20, dropping the middle one would give 7 at frame 10, so it
        // stays; with 5 at 20, or no later key, it goes.
        if (key->ipType != KvInterpolationType::none) {
            const KvKeyframe* after = list->rightKey(frame);
            if (after && after->value && *after->value != *key->value)
                continue;
        }
        gModelController.RemoveKeyframe(frame, kind, part);
    }
}
