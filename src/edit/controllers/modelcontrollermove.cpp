/*
 * Takes the user from an instance part to the animation it refers to, and back again. Each
 * successful jump pushes the animation, part and time being left onto one shared stack, and a
 * return pops entries until it meets one whose animation is still in the project. The stored
 * pointers may outlive their objects, so they are looked up by address in the project's packs
 * before being used.
 */
#include "edit/controllers/modelcontrollermove.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/message/messagedisplay.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <algorithm>

namespace {
// Searches every pack linearly and only compares addresses, so a stale pointer can be passed in.
// Null comes back for a null animation or when no project is open.
KvAnimePack* packHolding(const KvAnimation* animation)
{
    KvProject* project = gController.getProject();
    if (!project || !animation)
        return nullptr;
    for (const auto& entry : project->animePacks()) {
        auto* pack = dynamic_cast<KvAnimePack*>(entry.second);
        if (!pack)
            continue;
        for (const auto& anime : pack->animes())
            if (anime.second == animation)
                return pack;
    }
    return nullptr;
}

// Whether the animation still belongs to one of the project's packs.
bool hasAnimation(const KvAnimation* animation)
{
    return packHolding(animation) != nullptr;
}

// A remembered part is used only while it is still a part of the pack's model; it is
// compared by identity, never read, since it may be gone.
KvPart* livePart(const KvAnimation* animation, const KvPart* part)
{
    KvAnimePack* pack = packHolding(animation);
    if (!pack || !part || !pack->model())
        return nullptr;
    const std::vector<KvPart*>& parts = pack->model()->partArray();
    const auto it = std::find(parts.begin(), parts.end(), part);
    return it == parts.end() ? nullptr : *it;
}
} // namespace

KvModelController_Move::KvInstanceJumpStack* KvModelController_Move::KvInstanceJumpStack::inst()
{
    // Allocated on the first call and shared by all later ones.
    static KvInstanceJumpStack* stack = new KvInstanceJumpStack;
    return stack;
}

void KvModelController_Move::jumpToSourceAnime()
{
    KvProject* project = gController.getProject();
    KvPart* part = project ? project->currentPart() : nullptr;
    if (!part || part->type != KvPartType::instance)
        return;
    KvAnimation* animation = project->currentAnimation();
    if (!animation)
        return;
    KvAnimation* source = part->getRefAnime_();
    if (source && hasAnimation(source)) {
        // The time is read before the switch, so the entry records the frame being left.
        KvInstanceJumpStack::inst()->places.push_back({animation, part, gController.getTime_()});
        gController.SetCurrentAnimation(source);
        return;
    }
    KvAnimePack* pack = packHolding(animation);
    const std::string packName = pack ? pack->name() : std::string();
    KvShowMessageDirect_("NotFoundSourceAnime", KvMsgDlgType_Warning, KvMsgDlgBtn_Ok,
                         KvMsgDlgBtn_Ok, part->refAnimePack.c_str(), part->refAnime.c_str(),
                         packName.c_str(), part->name().c_str());
}

void KvModelController_Move::returnToInstancePart()
{
    std::deque<KvInstanceJumpStack::Place>& places = KvInstanceJumpStack::inst()->places;
    // With places A, B, C and C's animation deleted, C is dropped, B is restored and A stays for
    // the next return. If no entry is live, the stack ends empty and the selection is left alone.
    while (!places.empty()) {
        // Copied because pop_back destroys the element.
        const KvInstanceJumpStack::Place place = places.back();
        places.pop_back();
        if (!hasAnimation(place.animation))
            continue;
        gController.SetCurrentAnimation(place.animation);
        // A part deleted since the jump is not made current again.
        gController.SetCurrentPart(livePart(place.animation, place.part), -1, true);
        gController.SetCurrentTime(place.frame);
        return;
    }
}

// True means only that entries exist; if all are stale, a return still changes nothing but the
// stack.
bool KvModelController_Move::canReturnToInstancePart()
{
    return !KvInstanceJumpStack::inst()->places.empty();
}

void KvModelController_Move::clearInstanceJumpStack()
{
    KvInstanceJumpStack::inst()->places.clear();
}
