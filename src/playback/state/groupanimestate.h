#pragma once
// A main animation played together with further animations. Each member plays in a state
// of its own whose root part hangs under a control part: moving the control part moves
// the member as a whole, and its frame offset shifts the member's frame.
//
//   KvGroupAnimeState group;
//   group.initialize(mainAnimation);
//   KvGroupAnimeState::AddAnimation(&group, other);   // enabled at once
//   group.FindAnime(other)->controlPart->frameOffset = 5;
//   group.currentFrame = 12;
//   group.update();                                    // "other" plays frame 17
//   KvGroupAnimeState::Clear(&group);

#include "playback/state/animestate.h"

#include <map>

class KvPart;

// The stand-in parent of a member's root part: a translation by its position and nothing
// else.
class KvPartStateAttach : public KvPartState {
public:
    KvPartStateAttach();
    ~KvPartStateAttach() override;

    using KvPartState::update;
    // Only the matrix: a control part has no keys.
    void update() override;
    void update_matrix() override;
    void update_vertices() override {}

    KvPart* ownPart; // owned: the part the state refers to
    int frameOffset = 0;
    bool followGroupFrame = true;
};

class KvGroupAnimeState : public KvAnimeState {
public:
    struct Member {
        KvAnimeState* state = nullptr;            // owned
        KvPartStateAttach* controlPart = nullptr; // owned
        bool enabled = false;
    };

    KvGroupAnimeState() = default;
    // Also deletes the members, so a group never leaks them.
    ~KvGroupAnimeState() override;

    void rebuild() override;
    // The main animation, then every enabled member at the group's whole frame (or 0 when it
    // does not follow the group) plus its offset.
    void update() override;
    // Every enabled member first, in map order, then the main animation over them.
    void draw(float alpha, bool separateAlpha, bool withMasks) override;
    const char* className() const override { return "KvGroupAnimeState"; }

    // The member playing animation, or null.
    Member* FindAnime(const KvAnimation* animation);

    // state as a group state, or null.
    static KvGroupAnimeState* Check(KvAnimeState* state);
    // Adds animation as an enabled member, or enables the member that plays it. Nothing for
    // a null animation, the group's own animation, or a state that is no group.
    static void AddAnimation(KvAnimeState* state, KvAnimation* animation);
    // Disables the member playing animation; it keeps its state.
    static void OffAnimation(KvAnimeState* state, KvAnimation* animation);
    // Deletes every member; nothing for a state that is no group.
    static void Clear(KvAnimeState* state);

    std::map<KvAnimation*, Member*> members; // ordered by the animation's address
};
