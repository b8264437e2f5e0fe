// The current animation's settings, frames, play range and setup mode as undoable edits on
// its pack.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/animepredicate.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/undo/animationlabelundo.h"
#include "edit/undo/animationlistundo.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/attrkeylistundo.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

// Turns changes to the current animation into undo objects and performs them through the model
// controller, under the pack that owns the animation. Plain settings go through changeMember,
// which alters one member of a copied settings struct and records nothing when the value is the
// same. Edits of length and frames chain several steps whose order matters: when shrinking, keys
// and labels are rescaled before the frame count changes, when growing, after it, and the start
// and end frames are written last. The methods that change frame count, ranges and loop refuse
// nested calls by means of a static flag and ReentryGuard.
KvProject* requireProject()
{
    KvProject* project = gModelController.getProject_();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "gController.project_");
    return project;
}

KvAnimation* currentAnimation()
{
    KvProject* project = requireProject();
    return project ? project->currentAnimation() : nullptr;
}

// The file that holds the animation owns its undo entries.
KvObject* ownerOf(KvAnimation* animation)
{
    // An animation without a pack stands in as its own owner. The cast gives both branches a
    // common type, since two unrelated pointer types can't meet in one conditional expression.
    return animation->pack() ? static_cast<KvObject*>(animation->pack()) : animation;
}

void perform(KvAnimation* animation, KvUndoObject* undo)
{
    gModelController.performAction_(ownerOf(animation), undo);
}

// One settings member written; nothing recorded when it holds the value already. Whether a
// step was recorded.
template <class Write>
bool changeSettings(Write write)
{
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return false;
    // The write goes to a copy, so that the live settings still hold the old values when the undo
    // object is built from both.
    KvAnimationSettings changed = animation->settings;
    if (!write(changed))
        return false;
    perform(animation,
            KvAnimationUndo::createChangeInfo(animation, &animation->settings, changed));
    return true;
}

// One member compared with equal and written when it differs.
template <class T, class Equal = std::equal_to<>>
bool changeMember(T KvAnimationSettings::*member, const T& value, Equal equal = {})
{
    // The comparison can be replaced for types where std::equal_to won't do, as the callers do for
    // points, vectors and colours.
    return changeSettings([&](KvAnimationSettings& s) {
        if (equal(s.*member, value))
            return false;
        s.*member = value;
        return true;
    });
}

bool sameColour(const KvTColor<unsigned char>& a, const KvTColor<unsigned char>& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool linkEndFrame()
{
    return KvOption::getInstance()->frameControlViewSettings.totalFrameLinkEndFrame;
}

// Set for the life of the scope; a second scope of the same flag is refused.
class ReentryGuard {
public:
    // m_entered is set from the flag before the body raises it: a first scope finds false and
    // enters, a nested one finds true and does not.
    explicit ReentryGuard(bool& flag) : m_flag(flag), m_entered(!flag) { flag = true; }
    ~ReentryGuard()
    {
        // A refused scope must leave the flag up. If it cleared it, a third call could get in
        // while the first is still running.
        if (m_entered)
            m_flag = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    bool entered() const { return m_entered; }

private:
    // A reference, so the flag has to outlive the scope; the methods below pass function-local
    // statics.
    bool& m_flag;
    bool m_entered;
};

using KeyCollisions = KvAnimationUndo::KeysToBeRemoved;

// Every part animation's keys rescaled from oldLength to newLength frames; with collisions,
// what a shrink would remove is listed there. Not performed.
KvUndoObject* createScaleKeyPos(KvAnimation* animation, int oldLength, int newLength,
                                KeyCollisions* collisions)
{
    // The caller holds the result until it performs it, and has to delete it when it gives up on
    // the change instead.
    return KvAnimationUndo::createScaleKeyPosUndo(animation, oldLength, newLength, collisions);
}

void scaleLabels(KvAnimation* animation, int oldLength, int newLength)
{
    // Performed at once, unlike the key rescale above. Callers pass the same two lengths to both,
    // so labels and keys are scaled by the same ratio.
    perform(animation, KvAnimationUndo::createScaleLabelPosUndo(animation, oldLength, newLength));
}

int clampFrame(int frame) { return std::clamp(frame, 0, 9999); }

// The length scaler of one animation.
void scaleLength(KvAnimation* animation, KvAnimationLengthScalerParams& params)
{
    // old * percent / 100 in float, so that 50 frames at 106 % give 53 (a factor of 1.06f
    // first would give 52.99... and 52).
    const auto scaled = [&params](int frames) {
        // The cast drops the fraction: 55 frames at 50 % give 27.5 and so 27.
        return static_cast<int>(static_cast<float>(frames) * params.scale / 100.0f);
    };
    const int old = animation->settings.frameCount;
    // An animation keeps at least one frame: 1 frame at 50 % would come out as 0 and is raised to
    // 1.
    const int count = std::clamp(scaled(old), 1, 9999);
    // Small factors can leave the count as it was, such as 10 frames at 105 % (10.5, cut to 10).
    // Keys, labels and range then stay untouched as well.
    if (count == old)
        return;
    // The direction decides the order of steps. Keys and labels are pulled in while the old length
    // still stands, or spread out once the longer one is set, so the rescaled positions fit the
    // frame count in force.
    const bool grow = count > old;
    if (!grow) {
        KeyCollisions collisions;
        // Without ignoreAnimesLoseKey no list is passed, the test below finds nothing, and the
        // shrink goes ahead even where keys are lost.
        KvUndoObject* shrink = createScaleKeyPos(animation, old, count,
                                                 params.ignoreAnimesLoseKey ? &collisions : nullptr);
        if (!collisions.empty()) {
            // Nothing has been performed on this animation yet, so dropping the undo object leaves
            // it as it was. The caller learns of it through ignoredAnimes.
            params.ignoredAnimes.push_back(animation);
            delete shrink;
            return;
        }
        perform(animation, shrink);
        scaleLabels(animation, old, count);
    }
    // A copy, not a reference: the next step changes the live settings, while the new range has to
    // be worked out from the old one.
    const KvAnimationSettings before = animation->settings;
    perform(animation, KvAnimationUndo::changeAnimeFrameLengthUndo(animation, count,
                                                                    KvFrameScalingType::toEnd));
    if (grow) {
        perform(animation, createScaleKeyPos(animation, old, count, nullptr));
        scaleLabels(animation, old, count);
    }
    // The end keeps its distance from the last frame, scaled.
    const int fromLast = (old - 1) - before.endFrame;
    // With 100 frames, an end at 89 and 50 %, the distance 10 becomes 5 and the end 50 - 1 - 5 =
    // 44. An end beyond the last frame gives a negative distance, which counts as 0, so the new
    // end is the last frame.
    const int end = clampFrame(count - 1 - std::max(0, scaled(fromLast)));
    // Rounding can put the start past the end. With 101 frames at 50 % and both at 100, the count
    // is 50, the end 49 and the scaled start 50, which is held to 49.
    const int start = std::min(clampFrame(scaled(before.startFrame)), end);
    perform(animation, KvAnimationUndo::changeAnimeStartEndFrameUndo(animation, start, end));
}

bool askYesNo(const char* name)
{
    // Any answer but Yes counts as a no.
    return KvShowMessageDirect_(name, KvMsgDlgType_Question, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
                                KvMsgDlgBtn_No) == KvQueryResult_Yes;
}

} // namespace

void KvModelController::ChangeAnimationCanvasSize(const KvPoint2& size)
{
    const bool changed = changeMember(&KvAnimationSettings::canvasSize, size,
                                      [](const KvPoint2& a, const KvPoint2& b) {
                                          return a.x == b.x && a.y == b.y;
                                      });
    // False also covers a missing animation, so player and viewport hear only of a size that was
    // really recorded.
    if (!changed)
        return;
    // Loaded once into a local, so that the null test and the call use the same pointer.
    if (KvAnimeController* played = gAnimeController.load())
        played->ChangeAnimationCanvasSize(size);
    KvGetEditorViewPort().previewChangeCanvasSize(size);
}

void KvModelController::ChangeAnimationPivot(const KvVector2& pivot)
{
    // A NaN on either side counts as a change.
    changeMember(&KvAnimationSettings::pivot, pivot, [](const KvVector2& a, const KvVector2& b) {
        return a.x == b.x && a.y == b.y;
    });
}

void KvModelController::ChangeAnimationBgColor(const KvTColor<unsigned char>& colour)
{
    changeMember(&KvAnimationSettings::bgColor, colour, sameColour);
}

void KvModelController::ChangeAnimationGridSize(int size)
{
    changeMember(&KvAnimationSettings::gridSize, size);
}

void KvModelController::ChangeAnimationGridColor(const KvTColor<unsigned char>& colour)
{
    changeMember(&KvAnimationSettings::gridColor, colour, sameColour);
}

void KvModelController::ChangeAnimationIKLink(int depth)
{
    changeMember(&KvAnimationSettings::ik_depth, depth);
}

void KvModelController::ChangeAnimationFps(int fps) { changeMember(&KvAnimationSettings::fps, fps); }

void KvModelController::ChangeAnimationPartsSortMode(KvPartsSortMode mode)
{
    changeMember(&KvAnimationSettings::sortMode, mode);
}

void KvModelController::AnimationBGImageReload(bool front)
{
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return;
    animation->BGImageLoad(front);
    KvGetEditorViewPort().layoutRequestUpdate();
}

void KvModelController::ChangeAnimationSetupmode(bool mode)
{
    KvProject* project = requireProject();
    if (!project || project->setupmode() == mode)
        return;
    // Set directly on the project, with no undo step recorded here, and before the views are
    // rebuilt so that they find the new mode.
    project->setSetupmode(mode);
    KvEditorViewPort& views = KvGetEditorViewPort();
    views.layoutRebuild(project->currentAnimation());
    // Meshes are drawn from the setup pose in setup mode.
    if (KvCellMap* cellMap = project->currentCellMap())
        for (KvCell* cell : cellMap->getCellList())
            if (cell->ismesh)
                gViewController.UpdateCell(cell, true);
    views.timeLineUpdateContent(true, true, true);
}

void KvModelController::InsertAnimationFrame(int frame, int count)
{
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return;
    perform(animation, KvAnimationUndo::insertAnimeFrameUndo(animation, frame, count, nullptr));
    if (!linkEndFrame())
        return;
    const KvAnimationSettings& s = animation->settings;
    // For a range of 10 to 50 and 5 new frames: inserted at 5 it becomes 15 to 55, at 20 it
    // becomes 10 to 55, at 60 it stays. Inserting exactly at the start or end frame keeps the
    // start and moves the end.
    const int start = frame < s.startFrame ? s.startFrame + count : s.startFrame;
    const int end = s.endFrame < frame ? s.endFrame : s.endFrame + count;
    perform(animation, KvAnimationUndo::changeAnimeStartEndFrameUndo(animation, start, end));
}

void KvModelController::DeleteAnimationFrame(int frame, int count)
{
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return;
    KvUndoGroupScope group;
    perform(animation, KvAnimationUndo::deleteAnimeFrameUndo(animation, frame, count));
    // A copy, because performing the deletions changes the animation's own list while the loop
    // runs.
    const std::list<KvLabel*> labels = animation->labels;
    // Both ends count: 3 frames from frame 10 match labels at 10, 11 and 12.
    for (KvLabel* label : labels)
        if (label->time >= frame && label->time <= frame + count - 1)
            perform(animation, KvAnimationLabelUndo::deleteAnimeLabelUndo(animation, label));
    int start = animation->settings.startFrame;
    int end = animation->settings.endFrame;
    // Deleting 5 frames from a range of 10 to 50 gives 5 to 45 when they begin at 2, and 10 to 45
    // when they begin at 20. Without the link option the range is written back as read.
    if (linkEndFrame()) {
        if (frame < start)
            start = std::max(0, start - count);
        if (!(end < frame))
            end = std::max(0, end - count);
    }
    perform(animation, KvAnimationUndo::changeAnimeStartEndFrameUndo(animation, start, end));
}

bool KvModelController::ChangeAnimationFrameCount(int count, KvFrameScalingType scaling)
{
    // The flag belongs to this method alone. ChangeAnimationPlaybackRange has its own, so the
    // calls to it further down are not refused.
    static bool running = false;
    ReentryGuard guard(running);
    if (!guard.entered())
        return false;
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return false;
    const int old = animation->settings.frameCount;
    // A setup animation goes on even with an equal count, but skips the questions, the key rescale
    // and the play range below.
    if (!animation->isSetup && count == old)
        return false;

    KvEditorViewPort& views = KvGetEditorViewPort();
    views.playbackStop();
    KvUndoGroupScope group;
    bool scaleAfter = false;
    if (!animation->isSetup) {
        const bool scaleKeys = askYesNo("QueryScaleKeyPos");
        // Collisions are looked for before anything is recorded: a refusal then leaves no
        // step behind, the play range included.
        KvUndoObject* shrink = nullptr;
        if (scaleKeys && count < old) {
            KeyCollisions collisions;
            shrink = createScaleKeyPos(animation, old, count, &collisions);
            // The second question comes up only when keys would be lost. On a no, those keys are
            // selected to show what stood in the way, and the undo object, never performed, is
            // deleted.
            if (!collisions.empty() && !askYesNo("Message_QueryContinueScaleKeyPos")) {
                KvFrameControlSelection selection;
                for (const auto& [partAnime, lists] : collisions)
                    for (const auto& byKind : lists)
                        for (const auto& [kind, keys] : byKind)
                            for (const KvKeyframe* key : keys)
                                selection.AddPartSelection(partAnime->part(), key->time);
                gController.SetFrameControlSelection(selection);
                delete shrink;
                return false;
            }
        }

        const KvPlayRange range = views.playbackPlayRange();
        // For a new count of 50, a range of 10 to 80 is cut to 10 to 49. One of 60 to 80 is
        // cleared, as is one starting at 49, which would have a single frame left.
        if (count <= range.end) {
            if (range.start < count - 1) {
                const bool on = range.on && range.end + 1 != range.start;
                gController.SetPlayRange(range.start, count - 1);
                ChangeAnimationPlaybackRange(on, range.start, count - 1);
            } else {
                gController.ClearPlayRange();
                ChangeAnimationPlaybackRange(false, 0, 0);
            }
        }

        if (shrink) {
            perform(animation, shrink);
            scaleLabels(animation, old, count);
        } else {
            // A growing animation has its keys scaled after the length change, so here it is only
            // noted.
            scaleAfter = scaleKeys && count >= old;
        }
    }
    // Labels due for scaling after growth are left alone. Otherwise those past the new end move to
    // the last frame: with a count of 50, one at 70 goes to 49.
    if (!scaleAfter) {
        const std::list<KvLabel*> labels = animation->labels;
        for (const KvLabel* label : labels)
            if (label->time >= count)
                perform(animation, KvAnimationLabelUndo::moveAnimeLabelUndo(animation, label->time,
                                                                             count - 1));
    }
    perform(animation, KvAnimationUndo::changeAnimeFrameLengthUndo(animation, count, scaling));
    if (scaleAfter) {
        perform(animation, createScaleKeyPos(animation, old, count, nullptr));
        scaleLabels(animation, old, count);
    }
    const KvAnimationSettings& s = animation->settings;
    // Linked, the end frame shifts by the difference in length and stops at 0: going from 100 to
    // 80 frames, an end read here as 99 becomes 79.
    const int end = linkEndFrame() ? std::max(0, s.endFrame + (count - old)) : s.endFrame;
    perform(animation, KvAnimationUndo::changeAnimeStartEndFrameUndo(animation, s.startFrame, end));
    return true;
}

bool KvModelController::ChangeAnimationPlaybackRange(bool on, int start, int end)
{
    static bool running = false;
    ReentryGuard guard(running);
    if (!guard.entered())
        return false;
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return false;
    const KvAnimationSettings::PlayArea area{on, start, end};
    if (!(animation->settings.playArea == area))
        perform(animation, KvAnimationUndo::createChangePlayArea(animation, &area));
    // True even when the area was already set and no step was recorded; false means a nested call
    // or no animation. ChangeAnimationLoop answers alike, while ChangeAnimationStartEndFrame
    // returns false for equal values.
    return true;
}

bool KvModelController::ChangeAnimationStartEndFrame(int start, int end)
{
    static bool running = false;
    ReentryGuard guard(running);
    if (!guard.entered())
        return false;
    KvAnimation* animation = currentAnimation();
    if (!animation ||
        (animation->settings.startFrame == start && animation->settings.endFrame == end))
        return false;
    // Reached only for a real change, so a call with the current values doesn't interrupt
    // playback.
    KvGetEditorViewPort().playbackStop();
    KvUndoGroupScope group;
    perform(animation, KvAnimationUndo::changeAnimeStartEndFrameUndo(animation, start, end));
    return true;
}

bool KvModelController::ChangeAnimationLoop(bool loop)
{
    static bool running = false;
    ReentryGuard guard(running);
    if (!guard.entered())
        return false;
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return false;
    if (animation->settings.loop != loop)
        perform(animation, KvAnimationUndo::createChangeLoop(animation, loop));
    return true;
}

bool KvModelController::ScaleAnimationLength(const std::vector<KvAnimation*>& animations,
                                             KvAnimationLengthScalerParams& params)
{
    class Scaler final : public KvAnimePredicate {
    public:
        explicit Scaler(KvAnimationLengthScalerParams& params) : m_params(params) {}
        std::string name() const override { return "AnimationLengthScaler"; }
        void apply(KvAnimation* animation) override { scaleLength(animation, m_params); }

    private:
        // Held by reference, so animations added to ignoredAnimes during the run reach the
        // caller's params.
        KvAnimationLengthScalerParams& m_params;
    } scaler(params);
    // Called for its assertion alone; the result is not used.
    requireProject();
    // A failed run is taken back by the batch itself.
    KvGlobalUndoGroupScope history;
    return DoInAnimations(std::vector<KvObject*>(animations.begin(), animations.end()), scaler);
}
