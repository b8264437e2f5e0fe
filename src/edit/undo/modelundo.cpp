/*
 * Puts a part into a model's tree and takes it out again, with ownership of the part following the
 * performed state. The factory only builds the edit; the tree changes when onPerform runs.
 * onDeperform removes that same part, so a redo places the same object at the same destination and
 * offset.
 */
#include "edit/undo/modelundo.h"

#include "edit/undo/undoupdater.h"
#include "model/part/model.h"
#include "model/part/part.h"

const char* KvNodeOffsetName(KvNodeOffset offset)
{
    switch (offset) {
    case KvNodeOffset::prev: return "prev";
    case KvNodeOffset::next: return "next";
    case KvNodeOffset::ctop: return "ctop";
    case KvNodeOffset::cbtm: return "cbtm";
    }
    return "";
}

KvModelAddPartUndo::KvModelAddPartUndo(KvModel* model, KvPart* destination, KvPart* part,
                                       KvNodeOffset offset)
    : m_model(model), m_destination(destination), m_part(part), m_offset(offset)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("model", static_cast<const KvAtom*>(model))
            .add("destPart", static_cast<const KvAtom*>(destination))
            .add("partAdded", static_cast<const KvAtom*>(part))
            .add("ofs", KvNodeOffsetName(offset));
}

KvModelAddPartUndo::~KvModelAddPartUndo()
{
    // While performed, the part belongs to the model's tree and has to outlive this edit. Only an
    // undone or never performed add deletes it here.
    if (!isPerformed() && m_part)
        m_part->del();
}

void KvModelAddPartUndo::onPerform() { m_model->addPart(m_destination, m_part, m_offset); }

void KvModelAddPartUndo::onDeperform() { m_model->removePart(m_part, false, nullptr, false); }

void KvModelAddPartUndo::onRequestUpdates() { KvUndoUpdater::requestRebuildModel(nullptr, 7); }

KvModelAddPartUndo* KvModelUndo::createAddPartUndo(KvModel* model, KvPart* destination,
                                                   KvPart* part, KvNodeOffset offset)
{
    return new KvModelAddPartUndo(model, destination, part, offset);
}
