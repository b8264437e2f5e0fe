/*
 * Holds the open project and carries a change of it, or of its current cell map or cell, to the
 * views through the registered viewport. Only the project pointer is kept here; the setters write
 * what is current into the project before they rebuild the views. Changing the project empties the
 * undo histories and the clipboard while the old project still exists, deletes it, and then
 * rebuilds the views from the new one or from null. Whether undo and redo are available is read
 * from the global history each time.
 */
#include "editor/controllers/controller.h"

#include "editor/controllers/editorviewport.h"
#include "editor/controllers/modelcontroller.h"
#include "editor/undo/undobuffermanager.h"
#include "foundation/thread/criticalsection.h"
#include "model/clipboard/clipboard.h"
#include "model/object/fileobject.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

KvController gController;

KvController::~KvController()
{
    delete m_project;
    m_project = nullptr;
}

void KvController::SetCurrentProject(KvProject* project, bool justStore)
{
    if (justStore) {
        m_project = project;
        return;
    }
    // Held until the function returns, so the teardown and the rebuilding of the views happen
    // under one lock.
    KvMainCriticalSection lock;
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Closing without a successor: the usage has to be collected while the project still exists.
    if (!project && m_project) {
        views.collectProjectUsage(m_project);
        views.playbackChange(nullptr);
    }
    // Passing the project that is already open skips the teardown, yet every view below is still
    // rebuilt.
    if (project != m_project) {
        views.attrDialogsBeforeChange();
        if (gClipboard)
            gClipboard->clear();
        views.effectEditorClearCopy();
        // The histories must be empty before the project is deleted, or their entries would
        // outlive the objects they edit.
        ClearUndo();
        clearEditStatus();
        views.timeLineResetForProject();
        views.curveEditorReset();
        if (m_project) {
            // The project and the weight dialog hear of the closing while the pointer is still
            // valid.
            m_project->onClose();
            views.weightDialogCloseProject(m_project);
            views.layoutNudgeSize();
            // The model must not go on naming a project that is gone.
            if (getCurrentKvProject() == m_project)
                setCurrentKvProject(nullptr);
            delete m_project;
            m_project = nullptr;
            views.deleteTexturesOfGroup(0);
        }
    }
    m_project = project;

    // Both stay null without a project, and the rebuild calls below then empty their views.
    KvCellMap* cellMap = nullptr;
    KvAnimation* animation = nullptr;
    if (project) {
        project->onSelected();
        views.layoutProjectLoadSetup();
        cellMap = project->currentCellMap();
        animation = project->currentAnimation();
    } else {
        views.instanceListThumbnailClear();
    }
    views.cellListRebuild(cellMap);
    views.instanceListRebuild(cellMap);
    views.cellMapViewRebuild(cellMap);
    views.projectTreeRebuild(project, false);
    views.layoutRebuild(animation);
    views.layoutResetViewPosition();
    views.attributePanelRebuild(project);
    views.timeLineRebuild(animation);
    views.curveEditorRebuild(project);
    views.weightDialogChangeProject(project);
    views.attrDialogsChangeProject(project);
    views.refreshBookmark(project ? &project->settings().bookmarkBarSettings : nullptr);
    views.updateProject(project);

    // Read before the cell map and cell setters run, so that the value written back afterwards is
    // the one from before them.
    KvPart* part = project ? project->currentPart() : nullptr;
    SetCurrentCellMap(cellMap, true);
    SetCurrentCell(project ? project->currentCell() : nullptr, true, true, true);
    // The animation and part setters belong to the views' own edits; here the project keeps
    // what it remembered.
    if (project) {
        project->setCurrentAnimation(animation);
        project->setCurrentPart(part);
    }

    views.mainWindowUpdateVisibility();
    views.updateCellTagList(project ? &project->settings().cellTags : nullptr);
    views.layoutRequestUpdate();
    if (project)
        UpdateVer4Display(project);
}

void KvController::SetCurrentCellMap(KvCellMap* cellMap, bool updateProjectTree)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Without a project nothing is current, so only a non-null map counts as a change. The dialogs
    // are told before the project's value is replaced; the views are rebuilt even for the same
    // map.
    if (m_project ? cellMap != m_project->currentCellMap() : cellMap != nullptr)
        views.attrDialogsBeforeChange();
    if (m_project)
        m_project->setCurrentCellMap(cellMap);
    views.cellMapViewRebuild(cellMap);
    views.cellListRebuild(cellMap);
    views.instanceListRebuild(cellMap);
    if (updateProjectTree)
        views.projectTreeSetCurrentCellMap(cellMap);
}

void KvController::SetCurrentCell(KvCell* cell, bool cellListFlag, bool updateCellMapView,
                                  bool updateCellList)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    if (m_project ? cell != m_project->currentCell() : cell != nullptr)
        views.attrDialogsBeforeChange();
    if (m_project)
        m_project->setCurrentCell(cell);
    if (updateCellMapView)
        views.cellMapViewSetCurrentCell(cell);
    if (updateCellList)
        views.cellListSetCurrentCell(cell, cellListFlag);
}

void KvController::UpdateVer4Display(KvProject* project)
{
    if (!project)
        return;
    const KvProjectSettings& s = project->settings();
    // Any one of the four settings is enough to show the indicator.
    KvGetEditorViewPort().mainWindowShowVer4Indicator(
        s.strictVer4 || s.dontUseMatrixForTransform || s.rootPartFunctionAsVer4 ||
        s.restrictXYAsInteger);
}

void KvController::RefreshUndoRedoCommand(bool enable)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    // The flag can only hold the commands back: passing true still leaves Undo disabled when there
    // is no buffer or nothing to undo.
    views.setCommandEnabled("Undo", enable && gUndoBuffer && gUndoBuffer->isUndoable());
    views.setCommandEnabled("Redo", enable && gUndoBuffer && gUndoBuffer->isRedoable());
}

bool KvController::IsModeSetup() const { return m_project && m_project->setupmode(); }

void KvController::SetDirtyObject(KvProject* project, KvFileObject* file, bool dirty)
{
    if (file) {
        file->setDirty_(dirty);
        KvGetEditorViewPort().updateObject(file);
    }
    KvGetEditorViewPort().updateProject(project);
}

void KvController::ClearUndo()
{
    if (gUndoBuffer)
        gUndoBuffer->clear();
    KvUndoBufferManager::destroyBufferAll();
    // Comes last so that the commands are set from the emptied history.
    RefreshUndoRedoCommand(true);
}
