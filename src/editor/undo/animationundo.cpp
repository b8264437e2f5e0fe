/*
 * Adds a part animation to an animation as an undoable step. Ownership follows the performed
 * state: while performed, the animation holds the object; before that or after an undo, the
 * command does, and its destructor deletes it.
 */
#include "editor/undo/animationundo.h"

#include "editor/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/part/part.h"

KvAddPartAnimeUndo::KvAddPartAnimeUndo(KvAnimation* animation, KvPart* part,
                                       KvPartAnime* partAnime)
    : m_animation(animation), m_part(part), m_partAnime(partAnime)
{
    KV_ASSERT_MSG(!partAnime->isDeleting(), "%s", "partAnime->isDeleting() == false");
    // A part has at most one entry per animation, so undo can remove by part alone.
    KV_ASSERT_MSG(animation->anime(part) == nullptr,
                  "Part anime was already added: part:%s in anime:%s", part->name().c_str(),
                  animation->name().c_str());
    KV_MUST_EXIST(part);
    // The object may be unattached or already name this animation, but not another one.
    KV_ASSERT_MSG(!partAnime->animation() || partAnime->animation() == animation, "%s",
                  "!partAnime->animation || partAnime->animation == anime_");
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", static_cast<const KvAtom*>(animation))
            .add("part", static_cast<const KvAtom*>(part))
            .add("partAnime", static_cast<const KvAtom*>(partAnime));
}

KvAddPartAnimeUndo::~KvAddPartAnimeUndo()
{
    if (!isPerformed())
        delete m_partAnime;
}

void KvAddPartAnimeUndo::onPerform() { m_animation->addPartAnime(m_part, m_partAnime); }

// The object must survive removal, because a redo adds the same pointer again.
void KvAddPartAnimeUndo::onDeperform() { m_animation->removePartAnime(m_part, false); }

void KvAddPartAnimeUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawAnime(1);
    KvUndoUpdater::requestRebuildModel(nullptr, 7);
}

// Returned unperformed, so deleting it unused deletes partAnime too.
KvAddPartAnimeUndo* KvAnimationUndo::createAddPartAnimeUndo(KvAnimation* animation,
                                                            KvPart* part, KvPartAnime* partAnime)
{
    return new KvAddPartAnimeUndo(animation, part, partAnime);
}
