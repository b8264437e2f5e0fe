/*
 * Plays member animations beside the main one, each in its own KvAnimeState kept in a map.
 * AddAnimation creates a member once and later only enables it again, OffAnimation clears the
 * flag, and Clear deletes everything. On update the group's frame and the control part's offset
 * set the member's frame; the control part's translation reaches the member through its root part
 * state, whose parent it is. The static functions take any state and do nothing when Check finds
 * that it is no group.
 */
#include "playback/state/groupanimestate.h"

#include "foundation/math/openglmatrix.h"
#include "foundation/thread/criticalsection.h"
#include "model/part/part.h"

#include <cmath>
#include <cstring>

KvPartStateAttach::KvPartStateAttach() : ownPart(new KvPart)
{
    initialize(nullptr, ownPart, nullptr);
}

KvPartStateAttach::~KvPartStateAttach()
{
    // The base leaves the part's list of states; it must still exist then.
    attachPart(nullptr);
    delete ownPart;
}

void KvPartStateAttach::update()
{
    update_matrix();
}

void KvPartStateAttach::update_matrix()
{
    KvOpenGLMatrix m;
    m.setTranslationMatrix(position.x, position.y, position.z);
    m.popMatrix(worldMatrix);
}

KvGroupAnimeState::~KvGroupAnimeState()
{
    // Check asks the virtual className, which still answers for the group while this destructor
    // runs; in the base destructor it would not, and the members would be kept.
    Clear(this);
}

void KvGroupAnimeState::rebuild()
{
    KvAnimeState::rebuild();
    // Disabled members are rebuilt too, so they are up to date when they are enabled again.
    for (auto& [animation, member] : members)
        member->state->rebuild();
}

void KvGroupAnimeState::update()
{
    KvAnimeState::update();
    for (auto& [animation, member] : members) {
        if (!member->enabled)
            continue;
        const KvPartStateAttach* control = member->controlPart;
        // The fraction is dropped before the offset is added: group frame 12.7 with offset 5 plays
        // 17, and without followGroupFrame the member stays at 5.
        const int base = control->followGroupFrame ? static_cast<int>(std::trunc(currentFrame)) : 0;
        member->state->currentFrame = static_cast<float>(base + control->frameOffset);
        member->state->update();
    }
}

void KvGroupAnimeState::draw(float alpha, bool separateAlpha, bool withMasks)
{
    for (auto& [animation, member] : members)
        if (member->enabled)
            member->state->draw(alpha, separateAlpha, withMasks);
    KvAnimeState::draw(alpha, separateAlpha, withMasks);
}

KvGroupAnimeState::Member* KvGroupAnimeState::FindAnime(const KvAnimation* animation)
{
    for (auto& [key, member] : members)
        if (member->state->animation == animation)
            return member;
    return nullptr;
}

KvGroupAnimeState* KvGroupAnimeState::Check(KvAnimeState* state)
{
    if (!state || std::strcmp(state->className(), "KvGroupAnimeState") != 0)
        return nullptr;
    return static_cast<KvGroupAnimeState*>(state);
}

void KvGroupAnimeState::AddAnimation(KvAnimeState* state, KvAnimation* animation)
{
    KvCriticalSection scope;
    KvGroupAnimeState* group = Check(state);
    if (!animation || !group || animation == group->animation)
        return;
    // A reference into the map: for a new animation the entry starts as null, and the assignment
    // below fills it in place.
    Member*& member = group->members[animation];
    if (!member) {
        member = new Member;
        member->state = new KvAnimeState;
        member->state->initialize(animation);
        member->controlPart = new KvPartStateAttach;
        // Rebuilds the member, so its root part state takes the control part as parent.
        member->state->SetAnimeCtrlPart(member->controlPart);
    }
    member->enabled = true;
}

void KvGroupAnimeState::OffAnimation(KvAnimeState* state, KvAnimation* animation)
{
    KvCriticalSection scope;
    KvGroupAnimeState* group = Check(state);
    if (!animation || !group || animation == group->animation)
        return;
    if (Member* member = group->FindAnime(animation))
        member->enabled = false;
}

void KvGroupAnimeState::Clear(KvAnimeState* state)
{
    KvGroupAnimeState* group = Check(state);
    if (!group)
        return;
    for (auto& [animation, member] : group->members) {
        // The state lets go of the control part and is deleted before it, since its root part
        // state has that part as parent.
        member->state->controlPart = nullptr;
        delete member->state;
        delete member->controlPart;
        delete member;
    }
    group->members.clear();
}
