// Label edits on the frame fixture: the list after the edit, and the file after undo and redo.

#include "framespack.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationlabelundo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace edittest;

namespace {

using Labels = std::vector<std::string>;

// Labels of walk in list order, as name@frame. Two of them share frame 4 on purpose: that is what
// tells an edit that looks up a frame from one that looks up a label.
const Labels kFixtureLabels = {"start@3", "hit@4", "swing@4", "land@8"};

// One edit and the list it must give. The edit is a function rather than a ready object because
// its animation exists only once the test body has loaded a pack.
struct LabelCase {
    const char* name;
    std::function<KvAnimeLabelUndo*(KvAnimation*)> make;
    Labels after;
};

class LabelEdits : public ::testing::TestWithParam<LabelCase> {};

// Runs an edit through perform, undo, redo and undo again. The label list is compared for order
// and frames, the saved text for whatever else the edit might have touched.
TEST_P(LabelEdits, GiveTheListAndUndoGivesTheFileBack)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    ASSERT_EQ(labelsOf(walk), kFixtureLabels);
    const std::string before = p.saved();
    // An unedited pack has to save as the fixture text, otherwise the later comparisons with
    // before would hold the edit to an already altered file.
    ASSERT_EQ(before, framesFixture());

    gModelController.performAction_(p.pack, GetParam().make(walk));
    EXPECT_EQ(labelsOf(walk), GetParam().after);
    // Kept so that the redo is held to the whole file the first perform gave, not just to its
    // labels.
    const std::string done = p.saved();
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(labelsOf(walk), kFixtureLabels);
    EXPECT_EQ(p.saved(), before);
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_EQ(labelsOf(walk), GetParam().after);
    EXPECT_EQ(p.saved(), done);
    // A second undo shows that the redo left the edit in a state that can be taken back again.
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), before);
}

// Each case starts from the four fixture labels. With a new label at 4, "late" lands behind hit
// and swing but before land@8, so equal frames keep the order in which they were added.
const LabelCase kLabelCases[] = {
    {"CreateAt5BetweenTheLabels",
     [](KvAnimation* a) { return KvAnimationLabelUndo::createAnimeLabelUndo(a, "mid", 5); },
     {"start@3", "hit@4", "swing@4", "mid@5", "land@8"}},
    {"CreateOnAnOccupiedFrameGoesAfterTheOthers",
     [](KvAnimation* a) { return KvAnimationLabelUndo::createAnimeLabelUndo(a, "late", 4); },
     {"start@3", "hit@4", "swing@4", "late@4", "land@8"}},
    {"DeleteByFrameRemovesEveryLabelThere",
     [](KvAnimation* a) { return KvAnimationLabelUndo::deleteAnimeLabelUndo(a, 4); },
     {"start@3", "land@8"}},
    {"DeleteByLabelRemovesThatOne",
     [](KvAnimation* a) {
         // Index 2 is swing, the second label at frame 4. Deleting by label must leave hit, which
         // the delete by frame above takes as well.
         return KvAnimationLabelUndo::deleteAnimeLabelUndo(a, *std::next(a->labels.begin(), 2));
     },
     {"start@3", "hit@4", "land@8"}},
    {"MoveTakesTheFirstLabelAtTheFrame",
     [](KvAnimation* a) { return KvAnimationLabelUndo::moveAnimeLabelUndo(a, 4, 9); },
     {"start@3", "swing@4", "land@8", "hit@9"}},
    {"RenameTakesTheFirstLabelAtTheLabelsFrame",
     [](KvAnimation* a) {
         // The label passed is swing, yet hit is the one renamed: the edit goes by the label's
         // frame, 4, and takes the first label it finds there.
         return KvAnimationLabelUndo::renameAnimeLabelUndo(a, *std::next(a->labels.begin(), 2),
                                                           "kick");
     },
     {"start@3", "kick@4", "swing@4", "land@8"}},
    {"OffsetKeepsTheOrderOfEqualFrames",
     [](KvAnimation* a) { return KvAnimationLabelUndo::offsetAnimeLabelUndo(a, 8, -4); },
     {"start@3", "hit@4", "swing@4", "land@4"}},
    {"OffsetIntoNegativeFramesIsNotClamped",
     [](KvAnimation* a) { return KvAnimationLabelUndo::offsetAnimeLabelUndo(a, 0, -4); },
     {"start@-1", "hit@0", "swing@0", "land@4"}},
};

INSTANTIATE_TEST_SUITE_P(OnTheFramesFixture, LabelEdits, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list starts out of order, b@8 before a@3. Creating c@5 sorts all three, so undo has to bring
// back the remembered order instead of merely taking c out.
TEST(LabelUndo, ACreatedLabelSortsBetweenItsNeighboursAndUndoRestoresTheOldOrder)
{
    EditScope scope;
    KvAnimation animation;
    for (auto [name, time] : {std::pair{"b", 8}, std::pair{"a", 3}}) {
        auto* label = new KvLabel;
        label->name = name;
        label->time = time;
        animation.labels.push_back(label);
    }
    // Performed by hand and not through the controller, so no buffer holds this undo and the test
    // deletes it.
    KvAnimeLabelUndo* undo = KvAnimationLabelUndo::createAnimeLabelUndo(&animation, "c", 5);
    undo->perform();
    EXPECT_EQ(labelsOf(&animation), (Labels{"a@3", "c@5", "b@8"}));
    undo->deperform();
    EXPECT_EQ(labelsOf(&animation), (Labels{"b@8", "a@3"})) << "the old order, not a sorted one";
    delete undo;
}

// Frame 6 has no label, so the move finds nothing to shift. It still takes its place in the
// buffer, which is why undo and redo must report success.
TEST(LabelUndo, MovingFromAnEmptyFrameChangesNothingAndStillUndoes)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    gModelController.performAction_(p.pack, KvAnimationLabelUndo::moveAnimeLabelUndo(walk, 6, 1));
    EXPECT_EQ(labelsOf(walk), kFixtureLabels);
    ASSERT_TRUE(p.buffer()->undo());
    ASSERT_TRUE(p.buffer()->redo());
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(LabelUndo, ALabelDeletedByObjectIsFoundByNameAndFrameAfterTheListWasRebuilt)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    KvLabel* swing = *std::next(walk->labels.begin(), 2);
    // Made now, performed after an undo and redo gave every label a new object.
    KvAnimeLabelUndo* remove = KvAnimationLabelUndo::deleteAnimeLabelUndo(walk, swing);
    // The new x@1 sorts to the front and pushes swing from index 2 to 3, so neither the old
    // pointer nor the old position would find the right label.
    gModelController.performAction_(p.pack, KvAnimationLabelUndo::createAnimeLabelUndo(walk, "x", 1));
    ASSERT_TRUE(p.buffer()->undo());
    ASSERT_TRUE(p.buffer()->redo());
    gModelController.performAction_(p.pack, remove);
    EXPECT_EQ(labelsOf(walk), (Labels{"x@1", "start@3", "hit@4", "land@8"}));
    // Two edits are still performed here, the redone create and the delete, and both have to be
    // taken back to reach the fixture text.
    p.undoAll();
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(LabelUndo, TheDebugLogNamesTheEditKind)
{
    EditScope scope;
    KvAnimation animation;
    // None of these is performed; the text comes from the arguments alone. For the offset, dstTime
    // carries the amount to shift by, -2, not a target frame.
    const std::pair<KvAnimeLabelUndo*, std::string> cases[] = {
        {KvAnimationLabelUndo::createAnimeLabelUndo(&animation, "a", 2), " ctrltype:_create time:2"},
        {KvAnimationLabelUndo::deleteAnimeLabelUndo(&animation, 3), " ctrltype:_delete time:3"},
        {KvAnimationLabelUndo::moveAnimeLabelUndo(&animation, 1, 4),
         " ctrltype:_move srcTime:1 dstTime:4"},
        {KvAnimationLabelUndo::offsetAnimeLabelUndo(&animation, 5, -2),
         " ctrltype:_offset srcTime:5 dstTime:-2"},
    };
    for (const auto& [undo, line] : cases) {
        EXPECT_EQ(undo->debugLogger().line(), line);
        delete undo;
    }
    EXPECT_EQ(KvToString(KvAnimeLabel::_unkown), "_unkown");
    EXPECT_EQ(KvToString(KvAnimeLabel::_rename), "_rename");
    // A value without a name gives an empty string.
    EXPECT_EQ(KvToString(static_cast<KvAnimeLabel::CTRTYPE>(6)), "");
}

} // namespace
