/*
 * Swaps a background image record between two copies held by the command. Both are taken at
 * construction, so undo returns to the destination's values at that moment, not at the time of
 * performing. The destination and animation are kept as pointers and must outlive the command.
 */
#include "editor/undo/bgimageundo.h"

#include "editor/undo/animationundo.h"
#include "editor/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "model/anim/animation.h"

KvChangeBgImageUndo::KvChangeBgImageUndo(KvAnimation* animation, KvBgImageSettings* destination,
                                         const KvBgImageSettings& source)
    : m_animation(animation), m_destination(destination), m_new(source), m_old(*destination)
{
    KV_MUST_EXIST(animation);
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", static_cast<const KvAtom*>(animation))
            .add("dest", static_cast<const void*>(destination))
            .add("src", static_cast<const void*>(&source));
}

void KvChangeBgImageUndo::apply(const KvBgImageSettings& record)
{
    // Compared before the assignment, after which the paths would always match. Going from "a.png"
    // to "b.png" reloads the image; a change to other settings alone does not.
    const bool pathChanged = m_destination->imagePath != record.imagePath;
    *m_destination = record;
    if (pathChanged) {
        m_animation->BGImageLoad(true);
        m_animation->BGImageLoad(false);
    }
}

void KvChangeBgImageUndo::onPerform() { apply(m_new); }

void KvChangeBgImageUndo::onDeperform() { apply(m_old); }

void KvChangeBgImageUndo::onRequestUpdates() { KvUndoUpdater::requestRedrawAnime(1); }

KvChangeBgImageUndo* KvAnimationUndo::createChangeBgImage(KvAnimation* animation,
                                                          KvBgImageSettings* destination,
                                                          const KvBgImageSettings* source)
{
    // source is dereferenced here and must not be null.
    return new KvChangeBgImageUndo(animation, destination, *source);
}
