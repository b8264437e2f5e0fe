#pragma once
// Replaces one background-image record of an animation's settings; the image is opened again
// when its path changes.

#include "model/anim/animationsettings.h"
#include "model/undo/undoobject.h"

class KvAnimation;

class KvChangeBgImageUndo : public KvUndoObject {
public:
    // destination lies inside the animation's settings; source is copied.
    KvChangeBgImageUndo(KvAnimation* animation, KvBgImageSettings* destination,
                        const KvBgImageSettings& source);

    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    void apply(const KvBgImageSettings& record);

    KvAnimation* m_animation;
    KvBgImageSettings* m_destination;
    KvBgImageSettings m_new;
    KvBgImageSettings m_old;
};
