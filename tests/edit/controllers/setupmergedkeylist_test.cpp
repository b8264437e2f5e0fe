// The key list shown for a part's attribute while the pack has a setup animation.

#include "currentpack.h"
#include "support/loglines.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/undo/undobuffer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace edittest;

namespace {

// Adds a key outside the undo system and sets its value. The cast is unchecked, so kind must be
// one whose value is a float, as ROTZ, POSX and POSY are used here.
KvKeyframe* keyAt(KvPartAnime* anime, KvAttributeKind kind, int frame, float value)
{
    KvKeyframe* key = anime->addKeyframeNonUndo(kind, frame, nullptr);
    static_cast<KvTAttrValue<float>*>(key->value)->value = value;
    return key;
}

std::vector<int> framesOf(const KvAttrKeyList* list)
{
    std::vector<int> frames;
    for (const auto& [frame, key] : list->keyframeDic())
        frames.push_back(frame);
    return frames;
}

// A loaded pack with recording off for the scene's whole life, and with the body's keys emptied in
// both animations. If something is missing the constructor returns early and leaves setupBody and
// walkBody null, which the tests assert on first.
struct SetupScene {
    CurrentPack p;
    KvUndoBuffer::RecordingOff off;
    KvAnimation* setup = nullptr;
    KvAnimation* walk = nullptr;
    KvPart* body = nullptr;
    KvPartAnime* setupBody = nullptr;
    KvPartAnime* walkBody = nullptr;
    SetupScene()
    {
        setup = p.pack->anime("Setup");
        walk = p.pack->anime("walk");
        body = p.part("body");
        if (!setup || !walk || !body)
            return;
        setupBody = setup->createPartAnime(body, -1);
        walkBody = walk->createPartAnime(body, -1);
        // Keys that came with the pack would mix with those a test adds, so both sides start
        // empty.
        walkBody->clearAllKeyFrames();
        setupBody->clearAllKeyFrames();
    }
};

// The setup has a key at 0 and walk has keys at 5 and 9, so the merged list reads 0, 5, 9 and
// gives 30 at frame 0.
TEST(SetupMergedKeyList, TheSetupsFirstKeyLeadsAnimationKeysThatStartLater)
{
    EditScope scope;
    SetupScene s;
    ASSERT_TRUE(s.setupBody && s.walkBody);
    KvKeyframe* setupKey = keyAt(s.setupBody, KvAttributeKind::ROTZ, 0, 30.0f);
    KvKeyframe* five = keyAt(s.walkBody, KvAttributeKind::ROTZ, 5, 90.0f);
    keyAt(s.walkBody, KvAttributeKind::ROTZ, 9, 0.0f);

    {
        // Starts with another kind and no part animation, so the checks below show that the call
        // sets both.
        KvVolatileAttrKeyList scratch(KvAttributeKind::CELL, nullptr);
        KvAttrKeyList* merged = gController.makeSetupMergedKeyList(
            &scratch, s.body, KvAttributeKind::ROTZ, s.setup, s.walk);
        ASSERT_EQ(merged, &scratch);
        EXPECT_EQ(merged->attrKind(), KvAttributeKind::ROTZ);
        EXPECT_EQ(merged->partAnime(), s.walkBody);
        EXPECT_EQ(framesOf(merged), (std::vector<int>{0, 5, 9}));
        // The same key objects, not copies of them.
        EXPECT_EQ(merged->equalKey(0), setupKey);
        EXPECT_EQ(merged->equalKey(5), five);
        float at0 = 0.0f;
        merged->value(0, &at0);
        EXPECT_EQ(at0, 30.0f);
    }
    // The scratch list lent the keys: both owners still hold them.
    EXPECT_EQ(s.setupBody->keyframe(KvAttributeKind::ROTZ, 0), setupKey);
    // Runs after the scratch list is destroyed. The count is still 2, so the setup's key was not
    // put into walk's list either.
    EXPECT_EQ(s.walkBody->keyframes(KvAttributeKind::ROTZ)->size(), 2u);

    // With the animation's own key at frame 0 its own list is shown unchanged.
    keyAt(s.walkBody, KvAttributeKind::ROTZ, 0, 10.0f);
    KvVolatileAttrKeyList scratch(KvAttributeKind::CELL, nullptr);
    EXPECT_EQ(gController.makeSetupMergedKeyList(&scratch, s.body, KvAttributeKind::ROTZ, s.setup,
                                                 s.walk),
              s.walkBody->keyframes(KvAttributeKind::ROTZ));
    EXPECT_TRUE(scratch.empty());
}

// There is nothing to merge in these cases, so the owner's list itself is returned, or null, and
// the one scratch list stays empty through all four calls.
TEST(SetupMergedKeyList, OneSideWithoutKeysGivesTheOtherOrNothing)
{
    EditScope scope;
    SetupScene s;
    ASSERT_TRUE(s.setupBody && s.walkBody);
    KvVolatileAttrKeyList scratch(KvAttributeKind::CELL, nullptr);
    EXPECT_EQ(gController.makeSetupMergedKeyList(&scratch, s.body, KvAttributeKind::POSX, s.setup,
                                                 s.walk),
              nullptr)
        << "neither has keys";

    keyAt(s.setupBody, KvAttributeKind::POSX, 0, 4.0f);
    EXPECT_EQ(gController.makeSetupMergedKeyList(&scratch, s.body, KvAttributeKind::POSX, s.setup,
                                                 s.walk),
              s.setupBody->keyframes(KvAttributeKind::POSX))
        << "the animation has none";

    // A different kind, because the setup holds a POSX key by now and has none for POSY.
    keyAt(s.walkBody, KvAttributeKind::POSY, 3, 1.0f);
    EXPECT_EQ(gController.makeSetupMergedKeyList(&scratch, s.body, KvAttributeKind::POSY, s.setup,
                                                 s.walk),
              s.walkBody->keyframes(KvAttributeKind::POSY))
        << "the setup has none";
    EXPECT_EQ(gController.makeSetupMergedKeyList(&scratch, s.body, KvAttributeKind::POSY, nullptr,
                                                 s.walk),
              s.walkBody->keyframes(KvAttributeKind::POSY))
        << "no setup animation";
    EXPECT_TRUE(scratch.empty());
}

// The upper bound is excluded: num is 49, so 48 is the last kind accepted. The part and both
// animations are null, yet the message is about the kind, so the range check comes before they
// matter.
TEST(SetupMergedKeyListDeathTest, AKindOutsideTheAttributesEndsTheProgram)
{
    // The statement runs in a child process, and its error output is matched as a regular
    // expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            KvVolatileAttrKeyList scratch(KvAttributeKind::CELL, nullptr);
            gController.makeSetupMergedKeyList(&scratch, nullptr, KvAttributeKind::num, nullptr,
                                               nullptr);
        },
        "out of range->\\(int\\)attr=49 is out of 0~49");
}

} // namespace
