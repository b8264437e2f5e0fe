// Key and frame commands of the current animation that go beyond adding keys: removing keys,
// inserting and deleting frames, the animation tools and the attribute value dialogs.

#include "editor/commands/commandfamilies.h"
#include "editor/commands/commandoperations.h"
#include "editor/commands/undoplaybackcommands.h"
#include "editor/controllers/controller.h"
#include "editor/controllers/modelcontroller.h"
#include "foundation/platform/os.h"
#include "model/anim/animation.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

namespace {

using Result = KvCommandResult;
constexpr Result kDone = Result::completed;
// Minus one names no single kind: RemoveKeyframe takes it as every key the part holds at the
// frame.
const auto kAllKinds = static_cast<KvAttributeKind>(-1);

// Null both without a project and without a current animation, so callers need only one test.
KvAnimation* currentAnimation(const KvCommandContext& c)
{
    return c.project ? c.project->currentAnimation() : nullptr;
}

KvPart* currentPart(const KvCommandContext& c)
{
    return c.project ? c.project->currentPart() : nullptr;
}

// The narrowest selection wins: cells or attributes picked in the chart, then parts picked in the
// tree, then attributes picked in the tree, and with none of these the project's current attribute
// on the current part. Except for the chart case, the keys go at the current frame. The project is
// used unchecked in the last case, so the handler must stay wrapped in KvNeedsProject.
Result deleteKeyframe(KvCommandContext& c)
{
    if (!c.chartParts().empty() || !c.chartAttrs().empty()) {
        // Called without cells, the controller reads the time line's selection itself and removes
        // its keys as one step, so this path returns before the group below is opened.
        gModelController.RemoveKeyframesInSelection();
        return kDone;
    }
    const int now = gController.getTime_();
    KvPart* current = currentPart(c);
    // Each removal is an undo step of its own; the group, open until the function returns, lets
    // one undo bring back the keys of, say, three selected parts together.
    KvUndoGroupScope group;
    if (!c.treeParts().empty()) {
        for (KvPart* part : c.treeParts())
            gModelController.RemoveKeyframe(now, kAllKinds, part);
    } else if (!c.treeAttrs().empty()) {
        // Attributes picked in the tree belong to the current part, so only that part loses keys.
        for (KvAttributeKind kind : c.treeAttrs())
            gModelController.RemoveKeyframe(now, kind, current);
    } else {
        gModelController.RemoveKeyframe(now, c.project->currentAttribute(), current);
    }
    return kDone;
}

// Frames across every file the edit reaches, as one step of the global history.
class GlobalGroupScope {
public:
    GlobalGroupScope()
    {
        // Without a global history the scope does nothing, and the frame edit inside it still
        // runs.
        if (gUndoBuffer)
            gUndoBuffer->beginGrouping();
    }
    // Closing in the destructor keeps begin and end paired on whichever path the caller leaves.
    ~GlobalGroupScope()
    {
        if (gUndoBuffer)
            gUndoBuffer->endGrouping();
    }
    // A copy would end the same group a second time.
    GlobalGroupScope(const GlobalGroupScope&) = delete;
    GlobalGroupScope& operator=(const GlobalGroupScope&) = delete;
};

// Serves both frame commands, told apart by the command's name. With the current frame at 12 and
// nothing picked in the chart, one frame is inserted or deleted at 12. With a chart selection
// starting at 10 and 5 frames long, DeleteFrame removes 5 frames from 10 and offsets the labels by
// -5, while InsertFrame adds 5 there and offsets them by 5.
Result insertOrDeleteFrames(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    if (!animation)
        return kDone;
    // The setup animation refuses frame edits with a beep; the command still counts as completed.
    if (animation->isSetup) {
        KvBeep();
        return kDone;
    }
    int position = gController.getTime_();
    int count = 1;
    const KvFrameControlSelection* s = c.selection;
    // The selection record may be null or have no length. Either way the single frame at the
    // current time stands, so count never falls below 1.
    if ((!c.chartParts().empty() || !c.chartAttrs().empty()) && s && s->timeLength >= 1) {
        position = s->minTime;
        count = s->timeLength;
    }
    // Opened only after the refusals above, so that a refused command puts no empty group into the
    // history.
    GlobalGroupScope group;
    IKvCommandOperations& ops = KvGetCommandOperations();
    if (c.command == QLatin1String("DeleteFrame")) {
        ops.DeleteAnimationFrame(position, count);
        // The labels shift inside the same group as the frames, so one undo takes both back.
        ops.offsetLabel(animation, position, -count);
    } else {
        ops.InsertAnimationFrame(position, count);
        ops.offsetLabel(animation, position, count);
    }
    return kDone;
}

Result excludeBlankSelection(KvCommandContext&)
{
    gController.ExcludeBlankSelection();
    return kDone;
}

// The key copy commands run inside the attribute selector's launcher, which copies.
Result openAttributeSelector(KvCommandContext& c)
{
    // The command's name travels as the text argument, the only thing that tells the four commands
    // sharing this handler apart.
    KvGetUndoPlaybackViews().callWindow({"shell", "OpenAttributeSelector", {}, c.command.toStdString()});
    return kDone;
}

Result toggleSetupMode(KvCommandContext& c)
{
    if (currentAnimation(c))
        KvGetCommandOperations().ToggleSetupMode();
    return kDone;
}

// The long-lived dialog of the kind, shown at the cursor, for an unlocked current part.
KvCommandHandler openAttributeDialog(KvAttributeKind kind)
{
    // The kind is captured by value because the handler stays in the static table long after this
    // function has returned.
    return [kind](KvCommandContext& c) {
        KvPart* part = currentPart(c);
        if (!currentAnimation(c) || !part || part->locked)
            return kDone;
        KvGetUndoPlaybackViews().callWindow(
            {"AttrEditDialogController", "Open", {static_cast<double>(kind)}, {}});
        return kDone;
    };
}

// For dialogs that need an open project but no check of the current animation or part.
KvCommandHandler forwardWithProject(const char* window, const char* operation)
{
    return KvNeedsProject(KvForwardToWindow({window, operation, {}, {}}));
}

} // namespace

const KvCommandTable& KvKeyFrameCommandHandlers()
{
    using K = KvAttributeKind;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The entries not wrapped in KvNeedsProject forward with or without a project.
    // ShowSignalEditor opens the same dialog with the same kind as OpenSignalEditor, but without
    // the tests for a current animation and an unlocked part.
    static const KvCommandTable table = {
        {"DeleteKeyframe", KvNeedsProject(&deleteKeyframe)},
        {"ExcludeBlankSelection", KvNeedsProject(&excludeBlankSelection)},
        {"CutKeyframe", KvNeedsProject(&openAttributeSelector)},
        {"CopyKeyframe", KvNeedsProject(&openAttributeSelector)},
        {"CopyAttribute", KvNeedsProject(&openAttributeSelector)},
        {"CopyFrameValueAsKey", KvNeedsProject(&openAttributeSelector)},
        {"InsertFrame", KvNeedsProject(&insertOrDeleteFrames)},
        {"DeleteFrame", KvNeedsProject(&insertOrDeleteFrames)},
        {"ResizeAnimation", forwardWithProject("shell", "OpenAnimeResizeDialog")},
        {"ScaleAnimationLength", forwardWithProject("shell", "OpenAnimationLengthScalerDialog")},
        {"OptimizeKey", forwardWithProject("shell", "OpenKeyOptimizerDialog")},
        {"ChangeCellmapReference", forwardWithProject("shell", "OpenCellmapReferenceChanger")},
        {"ChangeCellmapReferenceSelected",
         forwardWithProject("shell", "OpenCellmapReferenceChangerDialogSelectedOnly")},
        {"AnimationToSetupKey", KvForwardToWindow({"ProjectListWidget", "AnimationToSetupKey", {}, {}})},
        {"LoToggleSetupMode", KvNeedsProject(&toggleSetupMode)},
        {"OpenPartsColorEditor", KvNeedsProject(openAttributeDialog(K::PCOL))},
        {"OpenColorBlendEditor", KvNeedsProject(openAttributeDialog(K::VCOL))},
        {"OpenVertexDeformationEditor", KvNeedsProject(openAttributeDialog(K::VERT))},
        {"OpenUserDataEditor", KvNeedsProject(openAttributeDialog(K::USER))},
        {"OpenSignalEditor", KvNeedsProject(openAttributeDialog(K::SIGN))},
        {"OpenInstanceSetting", KvNeedsProject(openAttributeDialog(K::IPRM))},
        {"OpenEffectSetting", KvNeedsProject(openAttributeDialog(K::EFCT))},
        {"ShowSignalEditor",
         KvForwardToWindow({"AttrEditDialogController", "Open", {static_cast<double>(K::SIGN)}, {}})},
        {"ShowUserDataEditor", KvForwardToWindow({"AttrUserEditDialog", "exec", {}, {}})},
    };
    return table;
}
