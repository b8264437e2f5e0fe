#include "editor/undo/keyframeundo.h"

#include "editor/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/cell/cell.h"

KvKeyframeUndoImp::KvKeyframeUndoImp(KvAttrKeyList* list, KvKeyframe* target,
                                     const KvKeyframe* source)
    : m_partAnime(list->partAnime()), m_list(list), m_target(target)
{
    KV_ASSERT_MSG(target->time == source->time, "%s", "target->time == src->time");
    m_old = target->duplicate();
    m_new = source->duplicate();
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("target", static_cast<const KvAtom*>(target))
            .add("keyList", static_cast<const KvAtom*>(list))
            .add("src", static_cast<const KvAtom*>(source));
}

KvKeyframeUndoImp::~KvKeyframeUndoImp()
{
    delete m_old;
    delete m_new;
}

void KvKeyframeUndoImp::apply_(const KvKeyframe& from)
{
    const KvAttributeKind kind = m_list->attrKind();
    KvAttrKeyList::forEachReferencedCell(
        kind, m_target->value, [&](KvCell* cell) { cell->releaseAnimeReference(m_partAnime); });
    *m_target = from;
    KvAttrKeyList::forEachReferencedCell(
        kind, m_target->value, [&](KvCell* cell) { cell->addAnimeReference(m_partAnime); });
}

void KvKeyframeUndoImp::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawAnime(1);
    KvUndoUpdater::requestUpdateKeyList(m_list);
}

KvKeyframeUndoImp* KvKeyframeUndo::createChangeUndo(KvAttrKeyList* list, KvKeyframe* target,
                                                    const KvKeyframe* source)
{
    return new KvKeyframeUndoImp(list, target, source);
}
