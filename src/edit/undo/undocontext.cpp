#include "edit/undo/undocontext.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/curveeditorcontext.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/undo/undoupdater.h"
#include "foundation/log/log.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include <cstddef>
#include <string>
#include <utility>

IKvUndoContext* KvUndoContextFacyory() { return new KvUndoContext; }

namespace {
// A dropped snapshot with its containers, for the next one to be copied into, so that a step
// does not build and free its sets again; and the last snapshot taken, which the next step
// shares while the time line's selection stays as it was. Neither is kept for a selection
// over very many cells, so that no more than a few nodes outlive the steps.
struct Snapshots {
    std::unique_ptr<KvFrameControlSelection> spare;
    std::shared_ptr<KvFrameControlSelection> last;
    bool gone = false;
    ~Snapshots()
    {
        gone = true;
        last.reset();
    }
};

Snapshots& snapshots()
{
    thread_local Snapshots kept;
    return kept;
}

bool fewCells(const KvFrameControlSelection& selection)
{
    constexpr size_t kMostKept = 64;
    const auto size = [](const auto* container) { return container ? container->size() : 0; };
    return size(selection.treePartSelection) <= kMostKept &&
           size(selection.treeAttrSelection) <= kMostKept &&
           size(selection.chartPartSelection) <= kMostKept &&
           size(selection.chartAttrSelection) <= kMostKept;
}

void keepSpare(KvFrameControlSelection* selection)
{
    std::unique_ptr<KvFrameControlSelection> dropped(selection);
    if (!fewCells(*selection))
        return;
    Snapshots& kept = snapshots();
    if (!kept.gone && !kept.spare)
        kept.spare = std::move(dropped);
}

// Given back to the spare when the last context sharing it goes; the spare itself only to be
// copied into, as a whole.
std::shared_ptr<KvFrameControlSelection> newSnapshot(bool copiedInto)
{
    std::unique_ptr<KvFrameControlSelection>& spare = snapshots().spare;
    KvFrameControlSelection* made =
        copiedInto && spare ? spare.release() : new KvFrameControlSelection;
    return std::shared_ptr<KvFrameControlSelection>(made, &keepSpare);
}
} // namespace

KvUndoContext::~KvUndoContext()
{
    // A pass must never apply a selection that is gone, nor one this context no longer asks for.
    if (selection)
        KvUndoUpdater::withdrawFrameControlSelection(this);
    if (cellListSelection)
        KvUndoUpdater::withdrawCellListSelection(&*cellListSelection);
    if (curveEditor)
        KvUndoUpdater::withdrawCurveEditorContext(curveEditor.get());
}

namespace {
bool autoWeightMode() { return KvOption::getInstance()->layoutViewSettings.autoWeight; }

KvObject* selectedItem()
{
    std::string type;
    return gController.GetSourceListSelection(type, nullptr);
}
} // namespace

void KvUndoContext::initWithCurrent()
{
    KvProject* project = gController.getProject();
    if (project) {
        animation = project->currentAnimation();
        part = project->currentPart();
        attribute = static_cast<int>(project->currentAttribute());
        cellMap = project->currentCellMap();
        cell = project->currentCell();
    }
    IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl();
    frame = timeLine ? timeLine->getCurrentTime() : gController.getTime_();
    projectItem = selectedItem();
    setupMode = gController.IsModeSetup();
    autoWeight = autoWeightMode();
    // Every undo object takes a context: the curve editor's is kept only while one is shown.
    thread_local std::unique_ptr<CurveEditorContext> spare;
    if (!spare)
        spare = std::make_unique<CurveEditorContext>();
    if (KvGetEditorViewPort().curveEditorGetContext(spare.get()))
        curveEditor = std::move(spare);
}

void KvUndoContext::saveFrameControlSelection()
{
    if (selection)
        return;
    if (const KvFrameControlSelection* read = KvLentTimeLineSelection()) {
        // The edit under way read the time line already; a selection as the last step found
        // it is that step's snapshot.
        std::shared_ptr<KvFrameControlSelection>& last = snapshots().last;
        if (last && last->HoldsCopyOf(*read)) {
            selection = last;
        } else {
            selection = newSnapshot(true);
            selection->AssignCopy(*read);
            selection->restoreTreeSelection = true;
            if (fewCells(*selection))
                last = selection;
            else
                last.reset();
        }
    } else {
        // Filled where it is kept, then made to own its containers: no second copy.
        selection = newSnapshot(false);
        gController.GetFrameControlSelection(*selection);
        selection->OwnContainers();
        selection->restoreTreeSelection = true;
    }
    // Over many cells the parts are found now, while the cells are fresh in memory, not at the
    // undo, long after; a few cells cost the restore nothing to walk.
    constexpr size_t kNotedFrom = 256;
    if (selection->chartPartSelection && selection->chartPartSelection->size() > kNotedFrom &&
        !selection->NotedChartPartList())
        selection->NoteChartParts();
    cellListSelection.emplace(KvGetEditorViewPort().cellListSelectedCells());
}

void KvUndoContext::noteSelectionParts_()
{
    if (selection && selection->chartPartSelection && !selection->chartPartSelection->empty() &&
        !selection->NotedChartPartList())
        selection->NoteChartParts();
}

void KvUndoContext::restoreToCurrent()
{
    if (KvUndoUpdater::debugLogEnabled())
        KvLog(DBG, "restoreToCurrent() ");
    KvProject* project = gController.getProject();
    if (project) {
        if (cellMap != project->currentCellMap())
            gController.SetCurrentCellMap(cellMap, true);
        if (cell != project->currentCell())
            gController.SetCurrentCell(cell, true, true, true);
        if (animation != project->currentAnimation())
            gController.SetCurrentAnimation(animation);
        if (part != project->currentPart())
            gController.SetCurrentPart(part, -1, false);
        if (static_cast<KvAttributeKind>(attribute) != project->currentAttribute())
            gController.SetCurrentAttribute(static_cast<KvAttributeKind>(attribute), false, true,
                                            false);
    }
    if (frame != gController.getTime_())
        gController.SetCurrentTime(frame);
    if (selection) {
        noteSelectionParts_();
        gController.SetFrameControlSelection(*selection);
    }
    if (curveEditor)
        KvGetEditorViewPort().curveEditorSetContext(*curveEditor);
    // Not the toggle: a quick redo after an undo must still land in the right mode.
    if (cellListSelection)
        KvGetEditorViewPort().cellListSetSelection(*cellListSelection);
    if (setupMode != gController.IsModeSetup())
        gController.ChangeSetupMode(setupMode);
    if (projectItem != selectedItem())
        gController.SetCurrentObject(projectItem);
    if (autoWeight != autoWeightMode()) {
        KvOption::getInstance()->layoutViewSettings.autoWeight = autoWeight;
        KvGetEditorViewPort().setCommandChecked("LoToggleAutoWeight", autoWeight);
    }
}

void KvUndoContext::requestRestoreToCurrent()
{
    if (KvUndoUpdater::debugLogEnabled())
        KvLog(DBG, "requestRestoreToCurrent() ");
    KvUndoUpdater::requestChangeProjectItem(projectItem);
    KvUndoUpdater::requestChangeCurrentCellMap(cellMap);
    KvUndoUpdater::requestChangeCurrentCell(cell);
    KvUndoUpdater::requestChangeCurrentAnime(animation);
    KvUndoUpdater::requestChangeCurrentPart(part);
    KvUndoUpdater::requestChangeCurrentAttribute(static_cast<KvAttributeKind>(attribute), 2);
    KvUndoUpdater::requestChangeCurrentTime(frame);
    if (selection) {
        noteSelectionParts_();
        KvUndoUpdater::requestChangeFlameControlSelection(selection.get(), this);
    }
    if (curveEditor)
        KvUndoUpdater::requestChangeCurveEditorContext(curveEditor.get());
    if (cellListSelection)
        KvUndoUpdater::requestChangeCellListSelection(&*cellListSelection);
    if (setupMode != gController.IsModeSetup())
        KvUndoUpdater::requestChangeSetupMode(setupMode);
    if (autoWeight != autoWeightMode())
        KvUndoUpdater::requestChangeAutoWeightMode(autoWeight);
}
