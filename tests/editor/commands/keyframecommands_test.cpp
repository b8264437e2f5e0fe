// Key and frame commands run by name on the fixture pack.

#include "familytest.h"

#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"

using namespace familytest;

namespace {

class KeyFrameCommands : public FamilyTest {
protected:
    KvAnimation* walk() { return p.pack->anime("walk"); }
    // The frames of the animation's labels by name.
    std::map<std::string, int> labels()
    {
        std::map<std::string, int> out;
        for (const KvLabel* label : walk()->labels)
            out[label->name] = label->time;
        return out;
    }
    void addLabel(const char* name, int frame)
    {
        auto* label = new KvLabel;
        label->name = name;
        label->time = frame;
        walk()->labels.push_back(label);
        before = p.saved();
    }
    void selectFrames(const char* part, int first, int last)
    {
        for (int frame = first; frame <= last; ++frame)
            timeLine().chart.insert({p.part(part), frame});
    }
};

TEST_F(KeyFrameCommands, InsertFrameOverTheChartFramesMovesLaterLabelsAndUndoesInOneGlobalStep)
{
    addLabel("late", 12);
    const int frames = walk()->settings.frameCount;
    selectFrames("body", 10, 14);
    const size_t global_ = global.undoStack().size();
    run("InsertFrame");
    EXPECT_EQ(walk()->settings.frameCount, frames + 5);
    EXPECT_EQ(labels(), (std::map<std::string, int>{{"hit", 4}, {"late", 17}}));
    ASSERT_EQ(global.undoStack().size(), global_ + 1) << "one step of the global history";
    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(p.saved() == before) << "every file as it was";
}

TEST_F(KeyFrameCommands, DeleteFrameOverTheChartFramesDropsTheirLabelsAndPullsLaterOnes)
{
    addLabel("inside", 12);
    addLabel("after", 17);
    const int frames = walk()->settings.frameCount;
    selectFrames("arm", 10, 14);
    run("DeleteFrame");
    EXPECT_EQ(walk()->settings.frameCount, frames - 5);
    EXPECT_EQ(labels(), (std::map<std::string, int>{{"hit", 4}, {"after", 12}}));
    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(p.saved() == before);
}

TEST_F(KeyFrameCommands, WithoutAChartSelectionOneFrameGoesInAtTheCurrentFrame)
{
    const int frames = walk()->settings.frameCount;
    gController.SetCurrentTime(2);
    run("InsertFrame");
    EXPECT_EQ(walk()->settings.frameCount, frames + 1);
    EXPECT_EQ(labels().at("hit"), 5);
}

TEST_F(KeyFrameCommands, FrameCommandsInASetupAnimationChangeNothing)
{
    p.select("Setup", "bone");
    before = p.saved();
    selectFrames("bone", 0, 0);
    for (const char* command : {"DeleteFrame", "InsertFrame"}) {
        run(command);
        EXPECT_TRUE(p.saved() == before) << command;
        EXPECT_TRUE(global.undoStack().empty()) << command;
    }
}

TEST_F(KeyFrameCommands, DeleteKeyframeWithNothingSelectedRemovesOnlyTheCurrentKindAtTheFrame)
{
    KvPart* body = p.part("body");
    gModelController.AddKeyframe(3, KvAttributeKind::POSX, body);
    gModelController.AddKeyframe(3, KvAttributeKind::POSY, body);
    p.project->setCurrentAttribute(KvAttributeKind::POSX);
    gController.SetCurrentTime(3);
    run("DeleteKeyframe");
    KvPartAnime* keys = walk()->anime(body);
    ASSERT_NE(keys, nullptr);
    KvAttrKeyList* posx = keys->keyframes(KvAttributeKind::POSX);
    EXPECT_TRUE(!posx || !posx->equalKey(3));
    ASSERT_NE(keys->keyframes(KvAttributeKind::POSY), nullptr);
    EXPECT_NE(keys->keyframes(KvAttributeKind::POSY)->equalKey(3), nullptr);
}

TEST_F(KeyFrameCommands, DeleteKeyframeOverTreePartsRemovesEveryKindOfEachInOneStep)
{
    gModelController.AddKeyframe(3, static_cast<KvAttributeKind>(-1), p.part("body"));
    gModelController.AddKeyframe(3, static_cast<KvAttributeKind>(-1), p.part("arm"));
    before = p.saved();
    selectTree({"body", "arm"});
    gController.SetCurrentTime(3);
    const size_t depth = undoDepth();
    run("DeleteKeyframe");
    for (const char* name : {"body", "arm"}) {
        KvPartAnime* keys = walk()->anime(p.part(name));
        ASSERT_NE(keys, nullptr);
        for (const auto& [kind, list] : keys->attrKeyListDic())
            EXPECT_EQ(list->equalKey(3), nullptr) << name << " " << static_cast<int>(kind);
    }
    expectOneUndoRestores(depth);
}

} // namespace
