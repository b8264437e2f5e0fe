#include "../undo/editundotest.h"
#include "support/shownboxes.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelcontrollermove.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <gtest/gtest.h>

#include <string>

using edittest::Boxes;

namespace {

// A project (stored as current) whose pack "hero" holds A, B and C; an instance part in A
// plays B and one in B plays C.
struct JumpFixture {
    JumpFixture()
        : project(new KvProject(kvtest::makeTempDir("jump"), "game")), pack(new KvAnimePack)
    {
        pack->filePath = "hero.kvae";
        pack->setName("hero");
        project->addResource(pack);
        a = pack->createAnimeNonUndo("A", true, false);
        b = pack->createAnimeNonUndo("B", true, false);
        c = pack->createAnimeNonUndo("C", true, false);
        toB = instance("toB", b);
        toC = instance("toC", c);
        plain = new KvPart;
        plain->setName("plain");
        pack->model()->addPart(nullptr, plain, KvNodeOffset::cbtm);
        gController.SetCurrentProject(project, true);
        KvModelController_Move::clearInstanceJumpStack();
    }
    ~JumpFixture()
    {
        KvModelController_Move::clearInstanceJumpStack();
        gController.SetCurrentProject(nullptr, true);
        delete project;
    }
    JumpFixture(const JumpFixture&) = delete;
    JumpFixture& operator=(const JumpFixture&) = delete;

    KvPart* instance(const std::string& name, KvAnimation* source)
    {
        auto* part = new KvPart;
        part->setName(name);
        part->type = KvPartType::instance;
        pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
        part->setRefAnime_(source);
        return part;
    }
    // Makes the animation, part and frame current, as the user would.
    void at(KvAnimation* animation, KvPart* part, int frame)
    {
        gController.SetCurrentAnimation(animation);
        gController.SetCurrentPart(part, -1, false);
        gController.SetCurrentTime(frame);
    }
    // From the instance part in A at frame 12 into B, then from B's at frame 7 into C.
    void jumpAToBToC()
    {
        at(a, toB, 12);
        KvModelController_Move::jumpToSourceAnime();
        EXPECT_EQ(animation(), b);
        at(b, toC, 7);
        KvModelController_Move::jumpToSourceAnime();
        EXPECT_EQ(animation(), c);
    }
    void expectAt(KvAnimation* animation_, KvPart* part_, int frame) const
    {
        EXPECT_EQ(animation(), animation_);
        EXPECT_EQ(part(), part_);
        EXPECT_EQ(gController.getTime_(), frame);
    }
    KvAnimation* animation() const { return project->currentAnimation(); }
    KvPart* part() const { return project->currentPart(); }

    KvProject* project;
    KvAnimePack* pack;
    KvAnimation* a = nullptr;
    KvAnimation* b = nullptr;
    KvAnimation* c = nullptr;
    KvPart* toB = nullptr;
    KvPart* toC = nullptr;
    KvPart* plain = nullptr;
};

} // namespace

TEST(InstanceJumpStack, TwoJumpsAndTwoReturnsComeBackThroughEveryPlace)
{
    edittest::EditScope edit;
    JumpFixture f;
    f.jumpAToBToC();
    EXPECT_TRUE(KvModelController_Move::canReturnToInstancePart());
    KvModelController_Move::returnToInstancePart();
    f.expectAt(f.b, f.toC, 7);
    KvModelController_Move::returnToInstancePart();
    f.expectAt(f.a, f.toB, 12);
    EXPECT_FALSE(KvModelController_Move::canReturnToInstancePart());
    // An empty stack does nothing.
    KvModelController_Move::returnToInstancePart();
    f.expectAt(f.a, f.toB, 12);
}

TEST(InstanceJumpStack, AReturnSkipsAnAnimationDeletedMeanwhile)
{
    edittest::EditScope edit;
    JumpFixture f;
    f.jumpAToBToC();
    f.pack->deleteAnime(f.b, true);
    KvModelController_Move::returnToInstancePart();
    f.expectAt(f.a, f.toB, 12);
    EXPECT_FALSE(KvModelController_Move::canReturnToInstancePart());
    KvModelController_Move::returnToInstancePart();
    f.expectAt(f.a, f.toB, 12);
}

TEST(InstanceJumpStack, APartDeletedMeanwhileIsNotMadeCurrentAgain)
{
    edittest::EditScope edit;
    JumpFixture f;
    f.at(f.a, f.toB, 3);
    KvModelController_Move::jumpToSourceAnime();
    ASSERT_EQ(f.animation(), f.b);
    f.pack->model()->removePart(f.toB, true, nullptr, true);

    KvModelController_Move::returnToInstancePart();
    EXPECT_EQ(f.animation(), f.a);
    EXPECT_EQ(f.part(), nullptr);
    EXPECT_EQ(gController.getTime_(), 3);
}

TEST(InstanceJumpStack, NoInstancePartOrNoAnimationDoesNothingAndShowsNothing)
{
    edittest::EditScope edit;
    JumpFixture f;
    Boxes boxes(KvQueryResult_Ok);
    struct Row {
        const char* name;
        bool withAnimation;
        KvPart* JumpFixture::*part;
    };
    for (const Row row : {Row{"plain part", true, &JumpFixture::plain},
                          Row{"no animation", false, &JumpFixture::toB}}) {
        SCOPED_TRACE(row.name);
        f.project->setCurrentAnimation(row.withAnimation ? f.a : nullptr);
        f.project->setCurrentPart(f.*row.part);
        KvModelController_Move::jumpToSourceAnime();
        EXPECT_EQ(f.animation(), row.withAnimation ? f.a : nullptr);
        EXPECT_FALSE(KvModelController_Move::canReturnToInstancePart());
    }
    f.project->setCurrentPart(nullptr);
    KvModelController_Move::jumpToSourceAnime();
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(InstanceJumpStack, AMissingSourceIsReportedWithBothEndsAndPushesNothing)
{
    edittest::EditScope edit;
    JumpFixture f;
    Boxes boxes(KvQueryResult_Ok);
    f.at(f.a, f.toB, 5);
    f.pack->deleteAnime(f.b, true);
    // The part keeps the names it referred to.
    f.toB->setRefAnime_(nullptr);
    f.toB->refAnimePack = "hero";
    f.toB->refAnime = "B";
    KvModelController_Move::jumpToSourceAnime();
    EXPECT_EQ(f.animation(), f.a);
    EXPECT_FALSE(KvModelController_Move::canReturnToInstancePart());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
    EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Ok));
    EXPECT_EQ(boxes.shown[0].text, "Not found source animation from instance.\n"
                                   "     to:   file:hero anime:B\n"
                                   "     from: file:hero part:toB");
}

TEST(InstanceJumpStack, ClearingTheEditStatusForgetsEveryPlace)
{
    edittest::EditScope edit;
    JumpFixture f;
    f.at(f.a, f.toB, 1);
    KvModelController_Move::jumpToSourceAnime();
    ASSERT_TRUE(KvModelController_Move::canReturnToInstancePart());
    clearEditStatus();
    EXPECT_FALSE(KvModelController_Move::canReturnToInstancePart());
}
