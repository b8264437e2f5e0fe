/*
 * Keeps one undo buffer for each file object in a map and hands it out on request, with the last
 * answer cached for repeated questions. Three hooks installed on KvFileObject carry saves, loads
 * and reloads to the buffers, so that the modified mark is settled there. Apart from initManager
 * and the hook install, the functions work on a single instance, so initManager must come first.
 */
#include "edit/undo/undobuffermanager.h"

#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/object/fileobject.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"
#include "playback/animecontroller.h"

#include <QDebug>

#include <typeindex>

namespace {

void onCleanDirty(KvFileObject* file, bool markClean)
{
    if (!markClean)
        return;
    // The mark is cleared first, then the buffer settles its own dirty state. With no manager
    // there is no buffer, and clearing the mark is all that happens.
    file->setDirty_(false);
    if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(file))
        buffer->fixDirtyState();
}

void onDirtyWhileLoading(KvFileObject* file, bool changedWhileLoading)
{
    // The buffer is looked up only for a changed file, so a clean load does not create one.
    // Without a buffer the mark is set on the file directly.
    KvUndoBuffer* buffer = changedWhileLoading ? KvUndoBufferManager::getBuffer(file) : nullptr;
    if (buffer)
        buffer->setDirtyUntilSave();
    else
        file->setDirty_(changedWhileLoading);
}

void onReload(std::type_index classId, KvFileObject* object, const KvFileIoOption*)
{
    qDebug().noquote() << "objectReloaded" << static_cast<qulonglong>(classId.hash_code());
    if (classId == std::type_index(typeid(KvImage))) {
        // A texture changed size on disk: the maps that use it adapt their cells, and stay
        // modified until saved. A map that reloads its texture names itself in the option but
        // leaves the size change to this pass, so it is not passed over.
        KvProject* project = getCurrentKvProject();
        if (!project)
            return;
        for (const auto& [name, map] : project->cellMaps()) {
            KvImage* image = map->getImage();
            // Maps whose recorded size still fits the image are left alone: with 256 by 256
            // recorded, an image reloaded at 512 by 512 goes on, one reloaded at the old size does
            // not.
            if (!image || image->getSize() == map->getImgSize())
                continue;
            bool changed = false;
            KvCellMap::onImageSizeDifferent(map, map->getImgSize(), image->getSize(), &changed);
            if (changed)
                KvUndoBufferManager::getBuffer(map)->setDirtyUntilSave();
        }
        // The drawn cells show the old texture until the next draw.
        if (project->currentAnimation())
            if (KvAnimeController* playback = gAnimeController.load())
                playback->requestRebuiltRedraw();
        return;
    }
    if (classId != std::type_index(typeid(KvCellMap)))
        return;
    // Asked first because getBuffer would create a buffer just to mark it.
    if (!KvUndoBufferManager::isExistBuffer(object))
        return;
    qDebug().noquote() << "setDirtyUntilSave";
    KvUndoBufferManager::getBuffer(object)->setDirtyUntilSave();
}

} // namespace

KvUndoBufferManager::~KvUndoBufferManager()
{
    for (auto& [file, buffer] : m_buffers)
        delete buffer;
}

void KvUndoBufferManager::initManager()
{
    if (s_instance)
        return;
    s_instance = new KvUndoBufferManager;
    installFileObjectHooks();
}

void KvUndoBufferManager::installFileObjectHooks()
{
    KvFileObject::setCleanDirtyHook(onCleanDirty);
    KvFileObject::setDirtyWhileLoadingHook(onDirtyWhileLoading);
    KvFileObject::setOnReloadHook(onReload);
}

void KvUndoBufferManager::destroyManager()
{
    delete s_instance;
    s_instance = nullptr;
}

// Reads s_instance without a test: getBuffer, the caller, has already made sure that it exists.
KvUndoBuffer* KvUndoBufferManager::findBuffer_(KvFileObject* file)
{
    auto it = s_instance->m_buffers.find(file);
    KvUndoBuffer* buffer = it != s_instance->m_buffers.end() ? it->second : createBuffer(file);
    s_instance->m_lastFile = file;
    s_instance->m_lastBuffer = buffer;
    return buffer;
}

KvUndoBuffer* KvUndoBufferManager::createBuffer(KvFileObject* file)
{
    if (!s_instance)
        return nullptr;
    auto* buffer = new KvUndoBuffer(file, KvUndoHooks::undoBufferMax());
    // Forgets the cached pair, or getBuffer would go on returning an earlier buffer for this file.
    if (file == s_instance->m_lastFile)
        s_instance->m_lastFile = nullptr;
    s_instance->m_buffers[file] = buffer;
    return buffer;
}

void KvUndoBufferManager::destroyBuffer(KvFileObject* file)
{
    if (!s_instance)
        return;
    auto it = s_instance->m_buffers.find(file);
    if (it == s_instance->m_buffers.end())
        return;
    // Must go with the buffer, or getBuffer would hand out a deleted one. Clearing the file is
    // enough, as m_lastBuffer is read only when a non-null file matches.
    if (file == s_instance->m_lastFile)
        s_instance->m_lastFile = nullptr;
    delete it->second;
    s_instance->m_buffers.erase(it);
}

void KvUndoBufferManager::destroyBufferAll()
{
    if (!s_instance)
        return;
    s_instance->m_lastFile = nullptr;
    for (auto& [file, buffer] : s_instance->m_buffers)
        delete buffer;
    s_instance->m_buffers.clear();
}

bool KvUndoBufferManager::isExistBuffer(KvFileObject* file)
{
    return s_instance && s_instance->m_buffers.count(file) != 0;
}

void KvUndoBufferManager::createFromProject(KvProject* project)
{
    if (!s_instance || !project)
        return;
    for (const auto& [path, file] : project->getResources())
        if (!isExistBuffer(file))
            createBuffer(file);
}
