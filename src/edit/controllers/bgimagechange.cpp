// The model controller's edits of an animation's background images.

#include "edit/controllers/modelcontroller.h"

#include "edit/undo/animationundo.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"

namespace {

// slot indexes bgSettings directly with no range check here, so a caller must pass an index that
// exists. The two methods below pass 0 for the front image and 1 for the back one.
void changeBgImage(KvModelController& controller, int slot, const KvBgImageSettings& settings)
{
    KvProject* project = controller.getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!animation)
        return;
    KvBgImageSettings* stored = &animation->settings.bgSettings[slot];
    // Leaving before the undo object is created keeps an unchanged setting out of the history.
    if (*stored == settings)
        return;
    // The undo entry belongs to the file that holds the animation.
    KvObject* owner = animation->pack() ? static_cast<KvObject*>(animation->pack()) : animation;
    // Nothing here writes to stored: the entry gets its address and the new settings, and the
    // change is left to the action.
    controller.performAction_(owner,
                              KvAnimationUndo::createChangeBgImage(animation, stored, settings));
}

} // namespace

void KvModelController::ChangeAnimationBGImageFront(const KvBgImageSettings& settings)
{
    changeBgImage(*this, 0, settings);
}

void KvModelController::ChangeAnimationBGImageBack(const KvBgImageSettings& settings)
{
    changeBgImage(*this, 1, settings);
}
