/*
 * Swaps a mesh part's stored binding between two full copies taken at construction, so performing
 * and undoing are plain assignments and can be repeated. The part has to outlive the object, which
 * writes through a pointer into it.
 */
#include "edit/controllers/meshweightsetundo.h"

#include "edit/undo/undoupdater.h"

namespace {
// The bindings' vertex texts, for the undo debug log.
std::string bindText(const KvMeshBind& bind)
{
    std::string text;
    for (const KvMeshBindInfo& vertex : bind.meshVerticesBindArray)
        text += vertex.toString() + ",";
    return text;
}
} // namespace

KvMeshWeightSetUndo::KvMeshWeightSetUndo(KvMeshBind& source, KvMeshBind* destination)
    : m_destination(destination)
{
    source.resetEdit();
    destination->resetEdit();
    m_new = source;
    m_old = *destination;
    // The texts cover every vertex, so they are built only while logging is on.
    if (s_enabledDebugLogger_)
        debugLogger().add("src", bindText(source)).add("dst", bindText(*destination));
}

void KvMeshWeightSetUndo::onPerform()
{
    *m_destination = m_new;
}

void KvMeshWeightSetUndo::onDeperform()
{
    *m_destination = m_old;
}

void KvMeshWeightSetUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRebuildModel(nullptr, 7);
}
