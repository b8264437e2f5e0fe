// Rescaling the frames of an animation's labels and keys as whole-animation undo objects.

#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/undo/animationundo.h"
#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace edittest;

namespace {

TEST(ScaleLabelPos, FramesScaleInSinglePrecisionAndTruncate)
{
    struct Case {
        int oldLength;
        int newLength;
        std::vector<int> before;
        std::vector<int> after;
    };
    // Each frame is multiplied by new length / old length and its fraction cut off: from 20 to 10,
    // frame 3 gives 1.5 and lands on 1, and 19 gives 9.5 and lands on 9. Undo must restore the
    // stored frames, because scaling 1 back up would give 2 and not 3.
    for (const Case& c : {Case{10, 20, {3, 9}, {6, 18}}, Case{20, 10, {3, 19}, {1, 9}},
                          Case{10, 10, {3, 9}, {3, 9}}}) {
        SCOPED_TRACE(c.newLength);
        KvAnimation animation;
        std::vector<std::unique_ptr<KvLabel>> labels;
        for (int frame : c.before) {
            labels.push_back(std::make_unique<KvLabel>());
            labels.back()->time = frame;
            animation.labels.push_back(labels.back().get());
        }
        std::unique_ptr<KvUndoObject> undo(
            KvAnimationUndo::createScaleLabelPosUndo(&animation, c.oldLength, c.newLength));
        undo->perform();
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i]->time, c.after[i]);
        undo->deperform();
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i]->time, c.before[i]);
        // The local vector owns the labels and is destroyed before the animation, so the borrowed
        // pointers are taken out first.
        animation.labels.clear();
    }
}

TEST(ScaleKeyPos, OnlyAShrinkReportsTheKeysItWillRemove)
{
    EditScope scope;
    LoadedPack fixture;
    ASSERT_TRUE(fixture.loaded);
    KvAnimation* walk = fixture.pack->anime("walk");
    KvPart* arm = fixture.pack->model()->findPart("arm");
    const KvAttrKeyList* cells = walk->anime(arm)->keyframes(KvAttributeKind::CELL);
    ASSERT_NE(cells->equalKey(5), nullptr);

    // The list is filled while the undo object is being built, so a caller can read it before
    // anything is performed. That is why shrink is created here but never performed.
    KvAnimationUndo::KeysToBeRemoved grown;
    std::unique_ptr<KvUndoObject> grow(KvAnimationUndo::createScaleKeyPosUndo(walk, 11, 22, &grown));
    EXPECT_TRUE(grown.empty());

    // From 11 frames to 1 the keys at 0 and 5 meet at frame 0: the one at 5 goes.
    KvAnimationUndo::KeysToBeRemoved shrunk;
    std::unique_ptr<KvUndoObject> shrink(KvAnimationUndo::createScaleKeyPosUndo(walk, 11, 1, &shrunk));
    ASSERT_EQ(shrunk.count(walk->anime(arm)), 1u);
    // Doubling the length from 11 to 22 moves the key at 5 to 10, and taking it back returns it to
    // 5.
    grow->perform();
    EXPECT_NE(cells->equalKey(10), nullptr);
    grow->deperform();
    EXPECT_NE(cells->equalKey(5), nullptr);
}

} // namespace
