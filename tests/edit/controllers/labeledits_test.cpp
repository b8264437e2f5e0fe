// Label edits and queries of the model controller on the frame fixture (walk: labels start 3,
// hit 4, swing 4, land 8), and the guidelines replaced on the project.

#include "../undo/framespack.h"
#include "timelinestub.h"

#include "edit/controllers/modelcontroller.h"
#include "model/anim/animationsettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace edittest;

namespace {

using Labels = std::vector<std::string>;

// Members are built in the order they are declared, so the pack is there before the animation is
// made current. The constructor body then sets frame 6, a frame without a label, which the cases
// that name no frame start from.
struct Scene {
    Scene() : current(p, p.anime("walk")) { gController.SetCurrentTime(6); }
    KvAnimation* walk() const { return p.anime("walk"); }
    EditScope scope;
    FramesPack p;
    StubViews views;
    CurrentIn current;
};

// One edit and the label list it must leave, written as name@frame in list order.
struct EditCase {
    const char* name;
    std::function<void(Scene&)> edit;
    Labels after;
};

class LabelEdit : public ::testing::TestWithParam<EditCase> {};

// Runs on a fresh scene for each case. The first undo must restore the saved keys and the second
// must find nothing, so an edit that touches several labels still has to record one step.
TEST_P(LabelEdit, ChangesTheListAsOneUndoStep)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    const std::string before = s.p.savedKeys();
    GetParam().edit(s);
    EXPECT_EQ(labelsOf(s.walk()), GetParam().after);
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.savedKeys(), before);
    EXPECT_FALSE(s.p.buffer()->undo()) << "one step";
}

// A null animation means the current one, and a create without a frame uses the current frame, 6.
// The list stays sorted by frame, and a new label goes after those already at its frame, as "also"
// after "land" at 8. Offsetting from frame 4 by -3 takes hit and swing from 4 to 1 and land from 8
// to 5. The label start stays at 3 and now comes after the two that passed it.
const EditCase kEdits[] = {
    {"CreateAtTheCurrentFrame", [](Scene&) { gModelController.createLabel(nullptr, "mid"); },
     {"start@3", "hit@4", "swing@4", "mid@6", "land@8"}},
    {"CreateNextToAnotherLabel",
     [](Scene& s) { gModelController.createLabel(s.walk(), "also", 8); },
     {"start@3", "hit@4", "swing@4", "land@8", "also@8"}},
    {"DeleteEveryLabelOfAFrame", [](Scene&) { gModelController.deleteLabel(nullptr, 4); },
     {"start@3", "land@8"}},
    {"DeleteOneLabel",
     [](Scene& s) { gModelController.deleteLabel(s.walk(), s.walk()->labels.back()); },
     {"start@3", "hit@4", "swing@4"}},
    {"Rename",
     [](Scene& s) { gModelController.renameLabel(nullptr, s.walk()->labels.front(), "begin"); },
     {"begin@3", "hit@4", "swing@4", "land@8"}},
    {"MoveTheCurrentFramesLabel",
     [](Scene&) {
         // The old frame -1 given to moveLabel means the current frame. It has to be 8 here, where
         // "land" stands, because frame 6 has no label to move.
         gController.SetCurrentTime(8);
         gModelController.moveLabel(nullptr, -1, 9);
     },
     {"start@3", "hit@4", "swing@4", "land@9"}},
    {"OffsetFromAFrameOn", [](Scene&) { gModelController.offsetLabel(nullptr, 4, -3); },
     {"hit@1", "swing@1", "start@3", "land@5"}},
    {"DeleteAllLabels", [](Scene&) { gModelController.deleteAllLabels(nullptr); }, {}},
    {"DeleteThePlaybackRange",
     [](Scene& s) {
         // Both ends of the range count: the labels at 3 and 4 go, the one at 8 stays.
         s.views.port.playRange = {true, 3, 4, 10};
         gModelController.deleteLabelsInPlaybackRange(nullptr);
     },
     {"land@8"}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Labels, LabelEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// Two labels share frame 5, so undo has to bring back their order as well as their frames.
TEST(Labels, DeletingAllOfTwoLabelsAtFiveAndOneAtEightIsUndoneAtOnce)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    gModelController.deleteAllLabels(nullptr);
    gModelController.createLabel(nullptr, "a", 5);
    gModelController.createLabel(nullptr, "b", 5);
    gModelController.createLabel(nullptr, "c", 8);
    ASSERT_EQ(labelsOf(s.walk()), (Labels{"a@5", "b@5", "c@8"}));
    // Taken after the fixture's labels were swapped for the three new ones, so one undo of the
    // deletion must lead back exactly here.
    const std::string before = s.p.saved();

    gModelController.deleteAllLabels(s.walk());
    EXPECT_TRUE(s.walk()->labels.empty());
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(labelsOf(s.walk()), (Labels{"a@5", "b@5", "c@8"}));
    EXPECT_EQ(s.p.saved(), before);
}

TEST(Labels, WithoutAPlaybackRangeNothingIsDeleted)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    // The same numbers as in the case that deletes a range; only the flag is off, and that alone
    // must keep the labels.
    s.views.port.playRange = {false, 3, 4, 10};
    gModelController.deleteLabelsInPlaybackRange(nullptr);
    EXPECT_EQ(labelsOf(s.walk()), (Labels{"start@3", "hit@4", "swing@4", "land@8"}));
}

// An edit is recorded in the buffer of the pack that owns the animation, not in that of the
// current animation. The other pack becomes dirty and its own undo removes the label.
TEST(Labels, AnotherAnimationsLabelsAreEditedOnItsOwnPack)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    auto* other = new KvAnimePack;
    other->filePath = "other.kvae";
    ASSERT_TRUE(s.p.project->addResource(other));
    // Made without undo, so the label is the only step in the other pack's buffer.
    KvAnimation* idle = other->createAnimeNonUndo("idle", true, false);
    ASSERT_NE(idle, nullptr);

    gModelController.createLabel(idle, "wave", 2);
    EXPECT_EQ(labelsOf(idle), (Labels{"wave@2"}));
    EXPECT_FALSE(s.p.buffer()->undo()) << "the current animation's pack has no step";
    KvUndoBuffer* otherBuffer = KvUndoBufferManager::getBuffer(other);
    ASSERT_NE(otherBuffer, nullptr);
    EXPECT_TRUE(other->isDirty());
    ASSERT_TRUE(otherBuffer->undo());
    EXPECT_TRUE(idle->labels.empty());
}

TEST(Labels, QueriesTakeTheCurrentAnimationAndFrame)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvLabel* first = s.walk()->labels.front();
    EXPECT_FALSE(gModelController.IsExistLabel(nullptr)) << "frame 6";
    gController.SetCurrentTime(4);
    EXPECT_TRUE(gModelController.IsExistLabel(nullptr));
    EXPECT_TRUE(gModelController.IsExistLabel(nullptr, first));
    // A label that is not in the list; it is not found although frame 4 does have labels.
    KvLabel stranger;
    EXPECT_FALSE(gModelController.IsExistLabel(nullptr, &stranger)) << "by identity";
    ASSERT_NE(gModelController.GetLabelFromTime(nullptr, 4), nullptr);
    EXPECT_EQ(gModelController.GetLabelFromTime(nullptr, 4)->name, "hit") << "the first there";
    // Unlike in moveLabel, -1 does not stand for the current frame here. With frame 4 current it
    // would otherwise find "hit".
    EXPECT_EQ(gModelController.GetLabelFromTime(nullptr, -1), nullptr) << "-1 is a frame here";
    EXPECT_TRUE(gModelController.IsExistLabelName(nullptr, "land"));
    EXPECT_FALSE(gModelController.IsExistLabelName(nullptr, "nobody"));
}

// Guidelines belong to the project's undo buffer even though the animation holds them, so the
// pack's buffer must stay without a step.
TEST(Guidelines, AReplacementIsOneStepOnTheProject)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded);
    KvGuidelineParam line;
    line.lineType = KvGuidelineParam::vertical;
    line.position = 40;
    gModelController.updateGuideline(nullptr, {&line});
    ASSERT_EQ(s.walk()->guidelines.size(), 1u);
    EXPECT_EQ(s.walk()->guidelines[0]->position, 40);
    KvUndoBuffer* projectBuffer = KvUndoBufferManager::getBuffer(s.p.project.get());
    ASSERT_NE(projectBuffer, nullptr);
    ASSERT_TRUE(projectBuffer->undo());
    EXPECT_TRUE(s.walk()->guidelines.empty());
    EXPECT_FALSE(s.p.buffer()->undo());
}

} // namespace
