// Single keys of one part at one frame, on the fixture pack.

#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace edittest;

namespace {

TEST(KeyframeEdits, SizeKeysStartFromTheShownCell)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("run", "arm");
    // Looks up the same part animation that the selection above points the controller at, so
    // expected and made values come from one place.
    KvPartAnime* arm = p.pack->anime("run")->anime(p.part("arm"));
    KvCellAnime shown;
    // The expected size is the CELL list's value at frame 3, read before a size key is added.
    arm->keyframes(KvAttributeKind::CELL)->value(3, &shown);
    ASSERT_TRUE(shown.cell());
    KvKeyframe* width = gModelController.AddKeyframe(3, KvAttributeKind::SIZX);
    ASSERT_TRUE(width);
    EXPECT_EQ(decimalOf(width), static_cast<float>(shown.cell()->size.x));
    KvKeyframe* height = gModelController.AddKeyframe(3, KvAttributeKind::SIZY);
    ASSERT_TRUE(height);
    EXPECT_EQ(decimalOf(height), static_cast<float>(shown.cell()->size.y));
    // An add at an occupied frame returns null, not the key that is already there, so a caller can
    // tell that nothing was made.
    EXPECT_EQ(gModelController.AddKeyframe(3, KvAttributeKind::SIZY), nullptr) << "a key stands there";
}

// Two sources compete for the first POSX key of a bone: the bone position, 12, and a key in the
// Setup animation holding a freshly created value. The new key in walk must read 12.
TEST(KeyframeEdits, ABonesFirstPositionKeyTakesTheBonePositionOverTheSetupKey)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    KvPart* bone = p.part("bone");
    ASSERT_EQ(bone->type, KvPartType::armature);
    bone->bonePosition = KvVector2(12.0f, -3.0f);
    // This guard lives until the end of the test, so the AddKeyframe call below also runs under
    // it. The test checks the key's value and nothing about undo.
    KvUndoBuffer::RecordingOff off;
    KvAnimation* setup = p.pack->anime("Setup");
    KvPartAnime* setupBone = setup->createPartAnime(bone, -1);
    // The created value only serves as the source of the assignment; the unique_ptr deletes it at
    // the end of the statement.
    setupBone->addKeyframeNonUndo(KvAttributeKind::POSX, 0, nullptr)->value->assign(
        *std::unique_ptr<KvAttrValue>(KvAttrValue::create(KvAttributeKind::POSX)));
    p.select("walk", "bone");
    KvKeyframe* key = gModelController.AddKeyframe(2, KvAttributeKind::POSX);
    ASSERT_TRUE(key);
    EXPECT_EQ(decimalOf(key), 12.0f);
}

// For a part that is not a bone, the first key of a kind starts from the Setup animation: ROTZ is
// 33 at frame 0 there, so the key made at frame 4 of run reads 33 as well.
TEST(KeyframeEdits, AFirstKeyTakesTheSetupAnimationsFirstValue)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    KvPart* body = p.part("body");
    {
        // The guard ends with this block, which keeps the preparation apart from the AddKeyframe
        // call under test.
        KvUndoBuffer::RecordingOff off;
        KvPartAnime* setupBody = p.pack->anime("Setup")->createPartAnime(body, -1);
        KvKeyframe* first = setupBody->addKeyframeNonUndo(KvAttributeKind::ROTZ, 0, nullptr);
        // The cast is unchecked and relies on ROTZ values being stored as float.
        static_cast<KvTAttrValue<float>*>(first->value)->value = 33.0f;
    }
    p.select("run", "body");
    KvKeyframe* key = gModelController.AddKeyframe(4, KvAttributeKind::ROTZ);
    ASSERT_TRUE(key);
    EXPECT_EQ(decimalOf(key), 33.0f);
}

TEST(KeyframeEdits, DefaultKeysInTheSetupAnimationHaveNoInterpolation)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("Setup", "body");
    // Kind -1 asks for the default keys of the part. Several keys may result, so the call returns
    // null even when it succeeds, and the test has to look at the part animation instead.
    EXPECT_EQ(gModelController.AddKeyframe(0, static_cast<KvAttributeKind>(-1)), nullptr);
    KvPartAnime* body = p.pack->anime("Setup")->anime(p.part("body"));
    ASSERT_TRUE(body);
    // Without a key list the loop below would pass without checking anything.
    ASSERT_FALSE(body->attrKeyListDic().empty());
    for (const auto& [kind, list] : body->attrKeyListDic())
        EXPECT_EQ(list->equalKey(0)->ipType, KvInterpolationType::none) << KvToString(kind);
    EXPECT_EQ(KvPartAnime::onCreateKey, nullptr) << "the handler is taken back";
}

// The part animation and its key are made by one call and must share one undo step, or a single
// undo would leave an empty part animation in the saved text.
TEST(KeyframeEdits, APartWithoutAPartAnimationGetsOneAndUndoGivesTheFileBack)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    const std::string before = p.saved();
    p.select("run", "body");
    KvPartAnime* made = nullptr;
    ASSERT_EQ(p.pack->anime("run")->anime(p.part("body")), nullptr);
    // The last argument hands back the part animation that was made, which the next line compares
    // with the one the animation now holds.
    ASSERT_TRUE(gModelController.AddKeyframe(6, KvAttributeKind::POSY, nullptr, &made));
    EXPECT_EQ(p.pack->anime("run")->anime(p.part("body")), made);
    const std::string done = p.saved();
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(p.saved() == before);
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_TRUE(p.saved() == done);
}

TEST(KeyframeEdits, RemovingKindMinusOneTakesEveryKeyAtTheFrameInOneStep)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "arm");
    // The arm has a CELL key at frame 5. With a ROTZ key beside it, kind -1 has two kinds to
    // remove at that frame.
    ASSERT_TRUE(gModelController.AddKeyframe(5, KvAttributeKind::ROTZ));
    const std::string before = p.saved();
    // The depth is read after the key above was added, so the comparison with depth + 1 counts the
    // removal alone.
    const size_t depth = p.buffer()->undoStack().size();
    gModelController.RemoveKeyframe(5, static_cast<KvAttributeKind>(-1));
    KvPartAnime* arm = p.pack->anime("walk")->anime(p.part("arm"));
    EXPECT_FALSE(arm->keyframe(KvAttributeKind::ROTZ, 5));
    EXPECT_FALSE(arm->keyframe(KvAttributeKind::CELL, 5));
    // Only frame 5 is cleared; the CELL key at frame 0 has to stay.
    EXPECT_TRUE(arm->keyframe(KvAttributeKind::CELL, 0));
    EXPECT_EQ(p.buffer()->undoStack().size(), depth + 1);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(p.saved() == before);
}

TEST(KeyframeEdits, ALockedPartGetsAndLosesNoKeys)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "arm");
    // The flag is set directly on the part and so leaves no undo step, which the check for an
    // empty stack at the end needs.
    p.part("arm")->locked = true;
    const std::string before = p.saved();
    EXPECT_EQ(gModelController.AddKeyframe(3, KvAttributeKind::POSX), nullptr);
    // The arm does have a CELL key at frame 0 in walk, so the lock is what keeps it there.
    gModelController.RemoveKeyframe(0, KvAttributeKind::CELL);
    EXPECT_TRUE(p.saved() == before);
    EXPECT_TRUE(p.buffer()->undoStack().empty());
}

// Both names must match: "Walk" fails by its case alone, and a known animation name is not found
// under an unknown pack name.
TEST(KeyframeEdits, FindAnimationComparesExactNames)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(gModelController.FindAnimation(p.pack->name(), "walk"), p.pack->anime("walk"));
    EXPECT_EQ(gModelController.FindAnimation(p.pack->name(), "Walk"), nullptr);
    EXPECT_EQ(gModelController.FindAnimation("nothing", "walk"), nullptr);
}

} // namespace
