/*
 * Moves a texture entry in and out of a texture list and keeps the reference count of its image in
 * step. The add and the remove step share addEntry and removeEntry and call them in opposite
 * directions, so a step undone and redone leaves the count where it was. Whichever side the entry
 * is on, isPerformed() tells the destructors and the view requests.
 */
#include "edit/undo/texturelistundo.h"

#include "edit/undo/undoupdater.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"

namespace {

void addEntry(KvProject* project, KvTextureList* list, TextureInfo* entry)
{
    KvImage* image = project->getOrAddImage(entry->fullPath(), nullptr, true);
    entry->image = image;
    // Without an image the entry still goes into the list, but counts no reference; removeEntry
    // then returns early to match.
    if (image)
        image->incRef();
    list->addTextureInfo(entry);
}

void removeEntry(KvProject* project, KvTextureList* list, TextureInfo* entry)
{
    list->removeTextureInfo(entry);
    KvImage* image = entry->image;
    if (!image)
        return;
    // The entry finds its image again by path once this one may be gone.
    entry->fullPathName = entry->fullPath();
    entry->image = nullptr;
    // With two entries on one image the first removal brings the count from 2 to 1 and the
    // resource stays; the second brings it to 0 and the resource goes.
    if (image->decRef() <= 0)
        project->removeResource(image, true, true);
}

} // namespace

KvTextureListUndo::AddTextureUndo::AddTextureUndo(KvTextureList* list, TextureInfo* entry)
    : m_list(list), m_entry(entry), m_project(list->project())
{
}

KvTextureListUndo::AddTextureUndo::~AddTextureUndo()
{
    // Not performed means the entry is outside the list, where this step is its owner.
    if (!isPerformed())
        delete m_entry;
}

void KvTextureListUndo::AddTextureUndo::onPerform() { addEntry(m_project, m_list, m_entry); }

void KvTextureListUndo::AddTextureUndo::onDeperform() { removeEntry(m_project, m_list, m_entry); }

void KvTextureListUndo::AddTextureUndo::onRequestUpdates()
{
    if (isPerformed())
        KvUndoUpdater::requestAddProjectItem(nullptr, m_entry);
    else
        KvUndoUpdater::requestRemoveProjectItem(m_entry);
}

KvTextureListUndo::RemoveTextureUndo::RemoveTextureUndo(KvTextureList* list, TextureInfo* entry)
    : m_list(list), m_entry(entry), m_project(list->project())
{
}

KvTextureListUndo::RemoveTextureUndo::~RemoveTextureUndo()
{
    // The opposite test to AddTextureUndo: here it is the performed step that has the entry out of
    // the list.
    if (isPerformed())
        delete m_entry;
}

void KvTextureListUndo::RemoveTextureUndo::onPerform() { removeEntry(m_project, m_list, m_entry); }

void KvTextureListUndo::RemoveTextureUndo::onDeperform() { addEntry(m_project, m_list, m_entry); }

void KvTextureListUndo::RemoveTextureUndo::onRequestUpdates()
{
    if (isPerformed())
        KvUndoUpdater::requestRemoveProjectItem(m_entry);
    else
        KvUndoUpdater::requestAddProjectItem(nullptr, m_entry);
}

KvTextureListUndo::AddTextureUndo* KvTextureListUndo::createAddTextureToList(KvTextureList* list,
                                                                           TextureInfo* entry)
{
    return new AddTextureUndo(list, entry);
}

KvTextureListUndo::RemoveTextureUndo* KvTextureListUndo::createRemoveTextureFromList(
    KvTextureList* list, TextureInfo* entry)
{
    return new RemoveTextureUndo(list, entry);
}
