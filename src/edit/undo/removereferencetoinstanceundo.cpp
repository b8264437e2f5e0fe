/*
 * Collects at construction one change for each instance part that refers to an animation and one
 * dirty mark for each pack holding such parts, then performs, reverts and deletes them as two
 * lists of child steps.
 */
#include "edit/undo/removereferencetoinstanceundo.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/undo/objectundo.h"
#include "edit/undo/partundo.h"
#include "edit/undo/undochildren.h"
#include "model/anim/animepack.h"
#include "model/part/part.h"

#include <memory>

KvRemoveReferrenceToInstanceUndo::KvRemoveReferrenceToInstanceUndo(KvAnimation* animation)
{
    std::vector<KvPart*> parts;
    gModelController.EnumerateInstancePartsReferTo(&parts, animation);
    for (KvPart* part : parts) {
        // The live part stays untouched here: the altered copy only shows createChangeInfo the
        // wanted state, and is freed at the end of the round.
        auto copy = std::make_unique<KvPart>(*part);
        copy->setRefAnime_(nullptr);
        m_partChanges.push_back(KvPartUndo::createChangeInfo(part, copy.get()));
    }
    std::vector<KvAnimePack*> packs;
    gModelController.EnumerateAnimePacksHavingInstancePartsReferTo(&packs, animation);
    for (KvAnimePack* pack : packs)
        m_dirtyMarks.push_back(KvObjectUndo::createSetDirtyUndo(pack));
}

KvRemoveReferrenceToInstanceUndo::~KvRemoveReferrenceToInstanceUndo()
{
    KvDeleteAll(m_partChanges);
    KvDeleteAll(m_dirtyMarks);
}

void KvRemoveReferrenceToInstanceUndo::onPerform()
{
    KvPerformAll(m_partChanges);
    KvPerformAll(m_dirtyMarks);
}

void KvRemoveReferrenceToInstanceUndo::onDeperform()
{
    KvDeperformAll(m_partChanges);
    KvDeperformAll(m_dirtyMarks);
}
