// Label edits and queries of an animation, and the replacement of its guidelines.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/undo/animationlabelundo.h"
#include "edit/undo/animationlistundo.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/partanimeundo.h"
#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/project/project.h"

#include <algorithm>
#include <set>

namespace {

// Callers must test the result: it is still null when no animation was given and there is no
// project or no current animation.
KvAnimation* orCurrent(KvAnimation* animation)
{
    if (animation)
        return animation;
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

// Since -1 means the current time, frame -1 itself cannot be addressed through this; other
// negative frames pass unchanged.
int orCurrentFrame(int frame) { return frame == -1 ? gController.getTime_() : frame; }

// The label edits go to the pack of the animation they change, which is where its undo
// history and its dirty mark belong.
void perform(KvAnimation* animation, KvUndoObject* undo) { KvPerformOnAnimePack(animation, undo); }

} // namespace

void KvModelController::createLabel(KvAnimation* animation, const std::string& name, int frame)
{
    animation = orCurrent(animation);
    if (animation)
        perform(animation, KvAnimationLabelUndo::createAnimeLabelUndo(animation, name,
                                                                       orCurrentFrame(frame)));
}

void KvModelController::deleteLabel(KvAnimation* animation, int frame)
{
    animation = orCurrent(animation);
    if (animation)
        perform(animation,
                KvAnimationLabelUndo::deleteAnimeLabelUndo(animation, orCurrentFrame(frame)));
}

void KvModelController::deleteLabel(KvAnimation* animation, KvLabel* label)
{
    animation = orCurrent(animation);
    if (animation && label)
        perform(animation, KvAnimationLabelUndo::deleteAnimeLabelUndo(animation, label));
}

void KvModelController::deleteLabelsInPlaybackRange(KvAnimation* animation)
{
    // Opened before the checks, so the early return closes the group as well through the
    // destructor.
    KvUndoGroupScope group;
    animation = orCurrent(animation);
    int start = 0;
    int end = 0;
    // A zero answer from GetPlayRange ends the call, so start and end are not used as a range of 0
    // to 0.
    if (!animation || gController.GetPlayRange(&start, &end) == 0)
        return;
    // Both ends belong to the range: start 10 and end 12 visit frames 10, 11 and 12. Frames
    // without a label are passed over, so they add nothing to the group.
    for (int frame = start; frame <= end; ++frame)
        if (animation->IsExistLabel(frame))
            perform(animation, KvAnimationLabelUndo::deleteAnimeLabelUndo(animation, frame));
}

void KvModelController::deleteAllLabels(KvAnimation* animation)
{
    KvUndoGroupScope group;
    animation = orCurrent(animation);
    if (!animation)
        return;
    // The frames are gathered first, so that no deletion runs while animation->labels is being
    // walked. The set also merges labels that share a time: labels at 5, 5 and 9 give two
    // deletions, at 5 and then at 9.
    std::set<int> frames;
    for (const KvLabel* label : animation->labels)
        frames.insert(label->time);
    for (int frame : frames)
        perform(animation, KvAnimationLabelUndo::deleteAnimeLabelUndo(animation, frame));
}

void KvModelController::renameLabel(KvAnimation* animation, KvLabel* label, const std::string& name)
{
    animation = orCurrent(animation);
    if (animation && label)
        perform(animation, KvAnimationLabelUndo::renameAnimeLabelUndo(animation, label, name));
}

// Only from accepts -1 for the current frame; to is passed on as given.
void KvModelController::moveLabel(KvAnimation* animation, int from, int to)
{
    animation = orCurrent(animation);
    if (animation)
        perform(animation,
                KvAnimationLabelUndo::moveAnimeLabelUndo(animation, orCurrentFrame(from), to));
}

// The offset is relative and goes on unchanged, so a negative one is not taken for the current
// frame; only from has that meaning for -1.
void KvModelController::offsetLabel(KvAnimation* animation, int from, int offset)
{
    animation = orCurrent(animation);
    if (animation)
        perform(animation, KvAnimationLabelUndo::offsetAnimeLabelUndo(
                               animation, orCurrentFrame(from), offset));
}

void KvModelController::updateGuideline(KvAnimation* animation,
                                        std::vector<KvGuidelineParam*> guidelines)
{
    animation = orCurrent(animation);
    KvProject* project = getProject_();
    if (!animation || !project)
        return;
    // The target here is the project, not the animation's pack, so it is the project that
    // performAction_ marks dirty. That is why a missing project ends the call even when an
    // animation was given.
    performAction_(project, KvAnimationUndo::updateAnimeGuidelineUndo(animation, guidelines));
}

bool KvModelController::IsExistLabel(KvAnimation* animation, int frame)
{
    animation = orCurrent(animation);
    return animation && animation->IsExistLabel(orCurrentFrame(frame));
}

bool KvModelController::IsExistLabel(KvAnimation* animation, const KvLabel* label)
{
    if (!getProject_())
        return false;
    animation = orCurrent(animation);
    if (!animation)
        return false;
    // Compares addresses and does not read the label, so a different label with the same time or
    // name does not count as existing.
    return std::find(animation->labels.begin(), animation->labels.end(), label) !=
           animation->labels.end();
}

KvLabel* KvModelController::GetLabelFromTime(KvAnimation* animation, int frame)
{
    animation = orCurrent(animation);
    if (!animation)
        return nullptr;
    // The first match in list order wins when several labels share the frame.
    for (KvLabel* label : animation->labels)
        if (label->time == frame)
            return label;
    return nullptr;
}

bool KvModelController::IsExistLabelName(KvAnimation* animation, const std::string& name)
{
    animation = orCurrent(animation);
    // The lookup gets a local copy, so the caller's name stays as it is whatever the lookup does
    // with its argument. An index of -1 means no match.
    std::string copy = name;
    return animation && animation->findAnimetionLabel(copy) != -1;
}
