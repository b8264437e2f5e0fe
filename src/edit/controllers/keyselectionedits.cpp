// The time line's selection forms of key removal and key moves.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/partanimeundo.h"
#include "model/anim/animation.h"
#include "model/project/project.h"

namespace {

// Either list may be unset, so its presence is tested before its contents; one filled list of
// either kind is enough.
bool hasChartCells(const KvFrameControlSelection& selection)
{
    return (selection.chartPartSelection && !selection.chartPartSelection->empty()) ||
           (selection.chartAttrSelection && !selection.chartAttrSelection->empty());
}

} // namespace

// Given cells skip the chart test, so even an empty list reaches the undo factory; with null cells
// the time line's selection must hold something, or no undo entry is made.
void KvModelController::RemoveKeyframesInSelection(const std::vector<std::pair<KvPart*, int>>* cells)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!project || !project->currentPart() || !animation)
        return;
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    if (cells || hasChartCells(selection))
        KvPerformOnAnimePack(animation, KvKeyframeUndo::removeKeyframesInSelectionUndo(selection, cells));
}

// Works on the caller's selection instead of asking the controller for the time line's, and passes
// null as the explicit cells.
void KvModelController::RemoveKeyframesInSelection(const KvFrameControlSelection& selection)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!project || !project->currentPart() || !animation || !hasChartCells(selection))
        return;
    KvPerformOnAnimePack(animation, KvKeyframeUndo::removeKeyframesInSelectionUndo(selection, nullptr));
}

void KvModelController::MoveKeyframe(int from, int to, bool shiftLeft, bool shiftRight)
{
    KvProject* project = getProject_();
    KvPart* part = project ? project->currentPart() : nullptr;
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    // Equal frames leave before an undo object exists, so dropping keys where they were adds no
    // step. The current part must have a part animation, even though the cells to move come from
    // the selection.
    if (!part || from == to || !animation || !animation->anime(part))
        return;
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    if (hasChartCells(selection))
        KvPerformOnAnimePack(animation, KvKeyframeUndo::moveKeyframesInSelectionUndo(
                                            selection, from, to, shiftLeft, shiftRight));
}
