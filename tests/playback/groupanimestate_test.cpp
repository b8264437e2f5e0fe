/*
 * Checks how a group state plays further animations beside its own. An added animation becomes a
 * member with a state of its own, whose root part hangs under a control part; on update, the group
 * works out the member's frame from its own frame and that control part. The tests work through
 * the static calls AddAnimation, OffAnimation and Clear and then read the members directly.
 * Because the group and its members play parts of one scene, the number of states registered with
 * a part shows which of them are still alive.
 */
#include "playback/state/groupanimestate.h"

#include "statetestsupport.h"

#include <gtest/gtest.h>

#include <memory>

using statetest::Scene;
using K = KvAttributeKind;

namespace {
// A group playing "walk" of a scene, with a second animation "run" that has one part.
struct Group {
    // "run" keys the root and the body, so a state that plays it has a part state for both. Frames
    // count from zero, which is why 100 frames end at 99.
    Group()
    {
        body = s.add("body");
        s.show(body);
        run = s.pack->createAnimeNonUndo("run", true, false);
        run->settings.frameCount = 100;
        run->settings.endFrame = 99;
        s.key(run, s.root(), K::HIDE, 0, false);
        s.key(run, body, K::HIDE, 0, false);
        group = std::make_unique<KvGroupAnimeState>();
        group->initialize(s.walk);
    }
    // Fields are destroyed in reverse order, so the group would go before the scene anyway; the
    // explicit reset keeps that order even if the fields are moved.
    ~Group() { group.reset(); }

    Scene s;
    KvPart* body = nullptr;
    KvAnimation* run = nullptr;
    std::unique_ptr<KvGroupAnimeState> group;
};
} // namespace

TEST(GroupAnimeState, MembersAreAddedOnceAndNeverForTheOwnOrANullAnimation)
{
    Group g;
    KvGroupAnimeState& group = *g.group;
    EXPECT_STREQ(group.className(), "KvGroupAnimeState");
    EXPECT_EQ(KvGroupAnimeState::Check(&group), &group);
    EXPECT_EQ(KvGroupAnimeState::Check(nullptr), nullptr);

    KvGroupAnimeState::AddAnimation(&group, nullptr);
    // The group already plays "walk" itself, so adding it must not make a second player of the
    // same animation.
    KvGroupAnimeState::AddAnimation(&group, g.s.walk);
    EXPECT_TRUE(group.members.empty());

    KvGroupAnimeState::AddAnimation(&group, g.run);
    ASSERT_EQ(group.members.size(), 1u);
    // This pointer is kept across the off and on below, so the member must stay at its address.
    KvGroupAnimeState::Member* member = group.FindAnime(g.run);
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->enabled);
    EXPECT_EQ(member->state->animation, g.run);
    // The member's root hangs under its control part.
    EXPECT_EQ(member->state->controlPart, member->controlPart);
    EXPECT_EQ(member->state->getRootPart()->parent, member->controlPart);
    // A new member starts without offset and following, and so runs at the group's whole frame.
    EXPECT_EQ(member->controlPart->frameOffset, 0);
    EXPECT_TRUE(member->controlPart->followGroupFrame);
    ASSERT_NE(member->controlPart->part(), nullptr);
    EXPECT_EQ(member->controlPart->part(), member->controlPart->ownPart);

    // Off keeps the member; adding again enables the same one.
    KvGroupAnimeState::OffAnimation(&group, g.run);
    ASSERT_EQ(group.members.size(), 1u);
    EXPECT_FALSE(member->enabled);
    KvGroupAnimeState::AddAnimation(&group, g.run);
    ASSERT_EQ(group.members.size(), 1u);
    EXPECT_EQ(group.FindAnime(g.run), member);
    EXPECT_TRUE(member->enabled);
    EXPECT_EQ(group.FindAnime(g.s.walk), nullptr);

    // A rebuild of the group rebuilds the members, which keep their control parts.
    group.rebuild();
    EXPECT_EQ(member->state->getRootPart()->parent, member->controlPart);
}

TEST(GroupAnimeState, APlainStateIsNoGroup)
{
    Group g;
    KvAnimeState& plain = g.s.play();
    EXPECT_EQ(KvGroupAnimeState::Check(&plain), nullptr);
    // The static calls take any state, so each has to check for a group before it touches members.
    KvGroupAnimeState::AddAnimation(&plain, g.run);
    KvGroupAnimeState::OffAnimation(&plain, g.run);
    KvGroupAnimeState::Clear(&plain);
    KvGroupAnimeState::Clear(nullptr);
    EXPECT_EQ(plain.controlPart, nullptr);
    // Root and body only: the refused add gave the state no further part.
    EXPECT_EQ(plain.partCount, 2);
}

TEST(GroupAnimeState, MemberFramesFollowTheWholeGroupFramePlusTheirOffset)
{
    Group g;
    KvGroupAnimeState& group = *g.group;
    KvGroupAnimeState::AddAnimation(&group, g.run);
    KvGroupAnimeState::Member* member = group.FindAnime(g.run);
    struct Case {
        float groupFrame;
        int offset;
        bool follow;
        float memberFrame;
    };
    // The sum is cut toward zero: 12.7 + 3 gives 15, and -2.5 gives -2, where rounding down would
    // give -3. Without following, the offset alone is the frame, so 80 with offset 7 gives 7.
    for (const Case c : {Case{12.7f, 3, true, 15}, Case{12.7f, 0, true, 12}, Case{-2.5f, 0, true, -2},
                         Case{12.7f, 3, false, 3}, Case{80, 7, false, 7}}) {
        member->controlPart->frameOffset = c.offset;
        member->controlPart->followGroupFrame = c.follow;
        group.currentFrame = c.groupFrame;
        group.update();
        EXPECT_EQ(member->state->currentFrame, c.memberFrame)
            << c.groupFrame << " + " << c.offset << (c.follow ? "" : " (not following)");
        // Only the member's frame is cut; the group keeps its fraction.
        EXPECT_EQ(group.currentFrame, c.groupFrame);
    }

    // A disabled member is not updated.
    KvGroupAnimeState::OffAnimation(&group, g.run);
    group.currentFrame = 30;
    group.update();
    EXPECT_EQ(member->state->currentFrame, 7);
}

TEST(GroupAnimeState, TheControlPartOnlyTranslatesTheMember)
{
    Group g;
    KvGroupAnimeState& group = *g.group;
    KvGroupAnimeState::AddAnimation(&group, g.run);
    KvGroupAnimeState::Member* member = group.FindAnime(g.run);
    g.s.key(g.run, g.body, K::POSX, 0, 10.0f);
    g.s.key(g.run, g.body, K::POSY, 0, 4.0f);
    // The keys were added after the member's state was built, so the state is rebuilt to take them
    // in.
    member->state->rebuild();
    KvPartStateAttach& control = *member->controlPart;
    control.position = KvVector3(100, -20, 3);
    control.rotation = KvVector3(0, 0, 90); // a control part neither turns nor scales
    control.scale = KvVector2(2, 2);
    group.update();
    // The translation sits in elements 12 to 14; the identity around it shows that the rotation
    // and the scale were dropped.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, -20, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(control.worldMatrix[i], expected[i]) << i;
    const KvPartState* body = member->state->partState(g.body);
    ASSERT_NE(body, nullptr);
    // 100 + 10 and -20 + 4; a scale of 2 would have given 120 and -12.
    EXPECT_FLOAT_EQ(body->worldMatrix[12], 110);
    EXPECT_FLOAT_EQ(body->worldMatrix[13], -16);
}

TEST(GroupAnimeState, ClearAndTheDestructorDeleteTheMembers)
{
    Group g;
    KvGroupAnimeState::AddAnimation(g.group.get(), g.run);
    // Each member state registers with the parts it plays: the group's and the member's.
    EXPECT_EQ(g.body->partStates().size(), 2u);
    KvGroupAnimeState::Clear(g.group.get());
    EXPECT_TRUE(g.group->members.empty());
    EXPECT_EQ(g.body->partStates().size(), 1u);

    KvGroupAnimeState::AddAnimation(g.group.get(), g.run);
    // Clear removes members instead of switching them off, so this add builds a new one that
    // registers again.
    EXPECT_EQ(g.body->partStates().size(), 2u);
    g.group.reset();
    // Both the member's state and the group's own one have left the part.
    EXPECT_TRUE(g.body->partStates().empty());
}
