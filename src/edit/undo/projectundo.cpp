/*
 * Holds steps that replace part of a project's state and can put it back. The tag, settings and
 * bookmark steps keep an old and a new value and assign one of them into the project's settings;
 * the resource step moves one file in and out of the project. onPerform and onDeperform write the
 * model, while onRequestUpdates either posts requests to KvUndoUpdater or refreshes the bookmark
 * bar directly.
 */
#include "edit/undo/projectundo.h"

#include "edit/controllers/viewcontroller.h"
#include "edit/undo/undoupdater.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"

// The old tags are copied here, so the step must be built before the project's tags change; built
// later, undo would bring back the new ones.
KvProjectUndo::CellTagChangeUndo::CellTagChangeUndo(KvProject* project,
                                                    const std::vector<KvTag>& tags)
    : m_project(project), m_cellMap(project->currentCellMap()),
      m_old(project->settings().cellTags), m_new(tags)
{
}

void KvProjectUndo::CellTagChangeUndo::onPerform() { m_project->settings().cellTags = m_new; }

void KvProjectUndo::CellTagChangeUndo::onDeperform() { m_project->settings().cellTags = m_old; }

void KvProjectUndo::CellTagChangeUndo::onRequestUpdates()
{
    // The map that was current when the step was made, or null if there was none. Its cells are
    // redrawn even if another map is current by now.
    if (m_cellMap)
        for (const auto& [name, cell] : m_cellMap->getCells())
            KvUndoUpdater::requestRedrawCell(cell);
    // Passes the address of the project's own vector, not of m_old or m_new, so the pass reads
    // whatever tags are in force when it runs.
    KvUndoUpdater::requestUpdateCellTagList(&m_project->settings().cellTags);
}

KvProjectUndo::ChangeProjectSettingsUndo::ChangeProjectSettingsUndo(
    KvProject* project, const KvProjectSettings& settings)
    : m_project(project), m_new(settings), m_old(project->settings())
{
}

void KvProjectUndo::ChangeProjectSettingsUndo::onPerform() { m_project->settings() = m_new; }

void KvProjectUndo::ChangeProjectSettingsUndo::onDeperform() { m_project->settings() = m_old; }

void KvProjectUndo::ChangeProjectSettingsUndo::onRequestUpdates()
{
    // Needed in both directions, because undo and redo each replace the settings whole.
    m_project->initRestrictions_();
    KvUndoUpdater::requestUpdateProjectSettings();
}

KvProjectUndo::BookmarkBarChangeUndo::BookmarkBarChangeUndo(KvProject* project,
                                                            const KvBookmarkBarSettings& before,
                                                            const KvBookmarkBarSettings& after)
    : m_project(project), m_old(before), m_new(after)
{
}

void KvProjectUndo::BookmarkBarChangeUndo::onPerform() { m_project->settings().bookmarkBarSettings = m_new; }

void KvProjectUndo::BookmarkBarChangeUndo::onDeperform() { m_project->settings().bookmarkBarSettings = m_old; }

void KvProjectUndo::BookmarkBarChangeUndo::onRequestUpdates()
{
    // The first perform finds the bar already showing the change; refilling it then would
    // drop the buttons its caller still holds.
    if (m_shown) {
        m_shown = false;
        return;
    }
    gViewController.RefreshBookmark(&m_project->settings().bookmarkBarSettings);
}

KvProjectUndo::AddResourceUndo::AddResourceUndo(KvProject* project, KvFileObject* file)
    : m_project(project), m_file(file)
{
}

KvProjectUndo::AddResourceUndo::~AddResourceUndo()
{
    // Once performed, the project holds the file, and deleting it here would leave a dangling
    // pointer there.
    if (!isPerformed())
        delete m_file;
}

void KvProjectUndo::AddResourceUndo::onPerform() { m_project->addResource(m_file); }

// The file object has to survive its removal, since a redo adds the same pointer again.
void KvProjectUndo::AddResourceUndo::onDeperform() { m_project->removeResource(m_file, false, true); }

void KvProjectUndo::AddResourceUndo::onRequestUpdates()
{
    if (isPerformed())
        KvUndoUpdater::requestAddProjectItem(nullptr, m_file);
    else
        KvUndoUpdater::requestRemoveProjectItem(m_file);
}

KvProjectUndo::CellTagChangeUndo* KvProjectUndo::createCellTagChangeUndo(
    KvProject* project, const std::vector<KvTag>& tags)
{
    return new CellTagChangeUndo(project, tags);
}

KvProjectUndo::ChangeProjectSettingsUndo* KvProjectUndo::createChangeProjectSettingsUndo(
    KvProject* project, const KvProjectSettings& settings)
{
    return new ChangeProjectSettingsUndo(project, settings);
}

KvProjectUndo::BookmarkBarChangeUndo* KvProjectUndo::createBookmarkBarChangeUndo(
    KvProject* project, const KvBookmarkBarSettings& before, const KvBookmarkBarSettings& after)
{
    return new BookmarkBarChangeUndo(project, before, after);
}

KvProjectUndo::AddResourceUndo* KvProjectUndo::createAddResourceUndo(KvProject* project,
                                                                     KvFileObject* file)
{
    return new AddResourceUndo(project, file);
}
