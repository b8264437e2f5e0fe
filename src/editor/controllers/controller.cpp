#include "editor/controllers/controller.h"

#include "editor/controllers/editorviewport.h"
#include "editor/controllers/modelcontroller.h"
#include "editor/undo/undobuffermanager.h"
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
    if (project != m_project) {
        if (gClipboard)
            gClipboard->clear();
        ClearUndo();
        clearEditStatus();
        if (m_project) {
            m_project->onClose();
            delete m_project;
            m_project = nullptr;
        }
    }
    m_project = project;
    if (project)
        project->onSelected();
    KvGetEditorViewPort().updateProject(project);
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
}
