// Key operations on one part, on the fixture pack: bone and setup keys, defaults, one key
// moved or replaced.

#include "currentpack.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>
#include <string>

using namespace edittest;

namespace {

// One call makes the bone's part animation and five keys at frame 3: position and rotation come
// from the bone's own fields, and both scales are 1. All of it must be a single step on the global
// undo buffer.
TEST(KeyOperations, BoneKeysComeWithTheirPartAnimationInOneStep)
{
    EditScope scope;
    // Declared before the pack, so it is destroyed after it.
    KvGlobalUndoBuffer global(0);
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "bone");
    KvPart* bone = p.part("bone");
    bone->bonePosition = KvVector2(4.0f, -6.0f);
    bone->boneRotation = 30.0f;
    // The bone must start without a part animation, or the call would not have to make one.
    ASSERT_EQ(p.pack->anime("walk")->anime(bone), nullptr);
    const std::string before = p.saved();

    KvPartAnime* made = nullptr;
    // A null part stands for the current one, here the bone selected above.
    gModelController.BoneParamAddKeyframe(3, nullptr, &made);
    ASSERT_TRUE(made);
    EXPECT_EQ(p.pack->anime("walk")->anime(bone), made);
    EXPECT_EQ(decimalOf(made->keyframe(KvAttributeKind::POSX, 3)), 4.0f);
    EXPECT_EQ(decimalOf(made->keyframe(KvAttributeKind::POSY, 3)), -6.0f);
    EXPECT_EQ(decimalOf(made->keyframe(KvAttributeKind::ROTZ, 3)), 30.0f);
    EXPECT_EQ(decimalOf(made->keyframe(KvAttributeKind::SCLX, 3)), 1.0f);
    EXPECT_EQ(decimalOf(made->keyframe(KvAttributeKind::SCLY, 3)), 1.0f);
    EXPECT_EQ(global.undoStack().size(), 1u);
    const std::string done = p.saved();

    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(p.saved() == before);
    ASSERT_TRUE(global.redo());
    EXPECT_TRUE(p.saved() == done);
}

// Two refusals in turn: the current part is not a bone, then a bone is named but locked. Neither
// may leave an undo step or a part animation behind.
TEST(KeyOperations, BoneKeysNeedAnUnlockedBone)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    gModelController.BoneParamAddKeyframe(3);
    p.part("bone")->locked = true;
    gModelController.BoneParamAddKeyframe(3, p.part("bone"));
    EXPECT_TRUE(p.buffer()->undoStack().empty());
    EXPECT_EQ(p.pack->anime("walk")->anime(p.part("bone")), nullptr);
}

// The first key of each kind in walk is written to frame 0 of Setup. The body's first POSX value,
// 12.25, becomes its setup value, while the bone gets nothing although it is keyed in walk.
TEST(KeyOperations, TheFirstKeysBecomeTheSetupValuesAndBonesAreLeftAlone)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvAnimation* walk = p.pack->anime("walk");
    KvAnimation* setup = p.pack->anime("Setup");
    {
        // The bone needs a key in walk, or leaving it out would prove nothing. Recording is off so
        // that the one undo at the end returns to the text taken after this block.
        KvUndoBuffer::RecordingOff off;
        KvPartAnime* bone = walk->createPartAnime(p.part("bone"), -1);
        bone->addKeyframeNonUndo(KvAttributeKind::POSX, 2, nullptr);
    }
    const std::string before = p.saved();
    gModelController.AnimationToSetupKey();

    const KvPartAnime* body = setup->anime(p.part("body"));
    ASSERT_TRUE(body);
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 0)), 12.25f);
    const KvPartAnime* arm = setup->anime(p.part("arm"));
    // The cast relies on CELL values being stored as KvCellAnime.
    const auto* cell = static_cast<const KvTAttrValue<KvCellAnime>*>(
        arm->keyframe(KvAttributeKind::CELL, 0)->value);
    ASSERT_TRUE(cell->value.cell());
    EXPECT_EQ(cell->value.cell()->name(), "body") << "walk's first cell key";
    EXPECT_EQ(setup->anime(p.part("bone")), nullptr);

    const std::string text = p.saved();
    const size_t setupAt = text.find("<name>Setup</name>");
    const size_t runAt = text.find("<name>run</name>");
    // Cuts the saved text from Setup's name up to run's name. Searching the whole text would also
    // find the bone's part animation in walk and fail the last of the three checks.
    const std::string setupText = text.substr(setupAt, runAt - setupAt);
    EXPECT_NE(setupText.find("<partName>body</partName>"), std::string::npos);
    EXPECT_NE(setupText.find("<value>12.25</value>"), std::string::npos);
    EXPECT_EQ(setupText.find("<partName>bone</partName>"), std::string::npos);

    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_TRUE(p.saved() == before);
}

// The key made at frame 4 takes the value Setup has at frame 0: the arm's CELL key there shows the
// cell "arm".
TEST(KeyOperations, SetupKeysTakeTheSetupValueAtFrameZero)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("run", "arm");
    KvPartAnime* made = nullptr;
    gModelController.SetupAttributeAddKeyframe(4, nullptr, &made);
    ASSERT_TRUE(made);
    const KvKeyframe* key = made->keyframe(KvAttributeKind::CELL, 4);
    ASSERT_TRUE(key);
    EXPECT_EQ(static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value.cell()->name(), "arm");

    // A part without setup keys gets its part animation and no key.
    p.select("run", "body");
    // The variable still points at the arm's part animation from the first call, so the comparison
    // below also shows that the call overwrote it.
    gModelController.SetupAttributeAddKeyframe(4, nullptr, &made);
    ASSERT_TRUE(made);
    EXPECT_EQ(p.pack->anime("run")->anime(p.part("body")), made);
    EXPECT_TRUE(made->attrKeyListDic().empty());
}

// The kinds a part has keys for are listed in the order of the project's supported attributes, not
// in the order the keys were added.
TEST(KeyOperations, AvailableKindsFollowTheProjectsOrder)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "arm");
    // A part without a part animation in the current animation gives an empty list.
    EXPECT_TRUE(gModelController.GetAvailablePartAnimeList(p.part("bone")).empty());
    {
        KvUndoBuffer::RecordingOff off;
        // Adds a second kind beside CELL, since one kind alone could not show an order.
        p.pack->anime("walk")->anime(p.part("arm"))->addKeyframeNonUndo(KvAttributeKind::POSX, 1, nullptr);
    }
    const std::vector<KvAttributeKind> kinds = gModelController.GetAvailablePartAnimeList();
    std::vector<KvAttributeKind> expected;
    for (KvAttributeKind kind : p.project->supportedAttributes_) {
        // The value -1 marks the end of the project's list; entries after it are not read.
        if (static_cast<int>(kind) == -1)
            break;
        if (kind == KvAttributeKind::CELL || kind == KvAttributeKind::POSX)
            expected.push_back(kind);
    }
    EXPECT_EQ(kinds, expected);
    // Two empty lists would also compare equal, so the result must hold something.
    EXPECT_FALSE(kinds.empty());
}

// One POSX key goes through three edits: it gets the default value at frame 10, moves to frame 12,
// and is then replaced there by the content of another key.
TEST(KeyOperations, DefaultsOneKeyMovedAndOneReplaced)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    gModelController.InitAttribute(KvAttributeKind::POSX, false, nullptr, 10);
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 10)),
              KvAttributeConst::get(KvAttributeKind::POSX)->defaultValue);

    gModelController.MoveKeyframe(p.pack->anime("walk"), p.part("body"), KvAttributeKind::POSX, 10,
                                  12, false, false);
    EXPECT_FALSE(body->keyframe(KvAttributeKind::POSX, 10));
    EXPECT_TRUE(body->keyframe(KvAttributeKind::POSX, 12));

    // The frame 7 differs from 12 on purpose: a replacement takes over the value 99 and the linear
    // interpolation, but not the frame.
    KvKeyframe other(7, KvAttrValue::create(KvAttributeKind::POSX));
    static_cast<KvTAttrValue<float>*>(other.value)->value = 99.0f;
    other.ipType = KvInterpolationType::linear;
    gModelController.ChangeKeyframe(12, KvAttributeKind::POSX, other);
    const KvKeyframe* replaced = body->keyframe(KvAttributeKind::POSX, 12);
    ASSERT_TRUE(replaced) << "the key keeps its frame";
    EXPECT_EQ(decimalOf(replaced), 99.0f);
    EXPECT_EQ(replaced->ipType, KvInterpolationType::linear);
    EXPECT_FALSE(body->keyframe(KvAttributeKind::POSX, 7));
    // One undo takes back the replacement and not the move, so the key is still at frame 12 and is
    // bezier again.
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(body->keyframe(KvAttributeKind::POSX, 12)->ipType, KvInterpolationType::bezier);
}

// Collects the animations that the preview is told about, in the order of the calls.
class PreviewPort : public KvEditorViewPort {
public:
    void previewAnimationChanged(KvAnimation* animation) override { changed.push_back(animation); }
    std::vector<KvAnimation*> changed;
};

// The first click on a frame without a HIDE key writes the present state, false, and the second
// click turns that key to true. It therefore takes two clicks to hide a shown part.
TEST(KeyOperations, AHideClickKeysThePresentStateThenFlipsIt)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    PreviewPort port;
    // Declared after the port, so the hook is taken back before the port it points to is
    // destroyed.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    p.select("walk", "body");
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    // No key gives nullopt, which keeps "not keyed" apart from "keyed as shown". The key is looked
    // up anew on each call, as the clicks in between change it.
    auto hidden = [&] {
        const KvKeyframe* key = body->keyframe(KvAttributeKind::HIDE, 5);
        return key ? std::optional<bool>(static_cast<const KvTAttrValue<bool>*>(key->value)->value)
                   : std::nullopt;
    };
    gModelController.ToggleHideAttr(p.part("body"), 5);
    EXPECT_EQ(hidden(), std::optional<bool>(false)) << "the first click keys the present state";
    gModelController.ToggleHideAttr(p.part("body"), 5);
    EXPECT_EQ(hidden(), std::optional<bool>(true));
    // A part without a part animation gets none from a click, unlike the bone and setup key calls
    // above, which make one.
    gModelController.ToggleHideAttr(p.part("bone"), 5);
    EXPECT_EQ(p.pack->anime("walk")->anime(p.part("bone")), nullptr) << "no part animation: nothing";
    EXPECT_FALSE(port.changed.empty()) << "the updater tells the preview";
    EXPECT_EQ(port.changed.back(), p.pack->anime("walk"));
}

} // namespace
