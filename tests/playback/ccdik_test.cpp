#include "foundation/math/openglmatrix.h"
#include "playback/ik/ccdik.h"
#include "statetestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using K = KvAttributeKind;
using statetest::ClockHost;
using statetest::Scene;
using statetest::SlotScope;

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Two bones of length 50 in a row from the origin, played by the editor's controller.
struct Arm : Scene {
    Arm()
    {
        a = bone("a", nullptr, 0, 0);
        b = bone("b", a, 50, 0);
    }
    KvPart* bone(const std::string& name, KvPart* parent, float x, float y, float angle = 0)
    {
        KvPart* p = add(name, KvPartType::armature, parent);
        p->bonePosition = KvVector2(x, y);
        p->boneRotation = angle;
        p->boneLength = 50;
        return p;
    }
    void start()
    {
        play();
        state->update();
        host.played = state.get();
    }
    KvPartState& ps(const KvPart* p) { return *state->partState(p); }
    // The tip of b in world space.
    KvVector3 tip()
    {
        KvOpenGLMatrix m;
        m.pushMatrix(ps(b).worldMatrix);
        KvVector3 out;
        m.TransformVector3(KvVector3(50, 0, 0), out);
        return out;
    }
    // A solver that has not solved: depth 0 leaves its chain empty.
    KVPartCcdIK idle()
    {
        std::vector<KvPart*> chain;
        return KVPartCcdIK(b, KvVector2(), 0, chain, true, KvVector2(50, 0),
                           IkRotationArrow::arrowfree);
    }

    KvPart* a = nullptr;
    KvPart* b = nullptr;
    ClockHost host;
    SlotScope<IKvPlaybackHost> scope{KvSetPlaybackHost, &host};
};
} // namespace

TEST(CcdIk, AnEffectorWithinOneUnitOfItsTargetDoesNotMove)
{
    Arm arm;
    arm.start();
    std::vector<KvPart*> chain;
    KVPartCcdIK(arm.b, KvVector2(100.5f, 0.5f), 2, chain, true, KvVector2(50, 0),
                IkRotationArrow::arrowfree);
    EXPECT_EQ(chain, (std::vector<KvPart*>{arm.b, arm.a}));
    EXPECT_EQ(arm.ps(arm.a).rotation.z, 0.0f);
    EXPECT_EQ(arm.ps(arm.b).rotation.z, 0.0f);
}

TEST(CcdIk, OneStepTurnsAtMost15DegreesAndATargetStraightBehindTurnsPositive)
{
    struct Case {
        const char* name;
        float start;    // b's angle
        float toTarget; // the target's direction from b's root, relative to the start
        IkRotationArrow arrow;
        float result;
    };
    const Case cases[] = {
        {"straight behind", 0, 180, IkRotationArrow::arrowfree, 15},
        {"small turn", 0, 10, IkRotationArrow::arrowfree, 10},
        {"large turn", 0, -40, IkRotationArrow::arrowfree, -15},
        {"clockwise stops at -180", -170, -40, IkRotationArrow::clockwise, -180},
        {"anticlockwise stops at 0", 10, -40, IkRotationArrow::anticlockwise, 0},
        {"clockwise stays at or below 0", -5, 40, IkRotationArrow::clockwise, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arm arm;
        arm.b->boneRotation = c.start;
        arm.start();
        const float angle = (c.start + c.toTarget) * kPi / 180;
        KvVector3 target(50 + 30 * std::cos(angle), 30 * std::sin(angle), 0);
        if (c.toTarget == 180)
            target = KvVector3(20, 0, 0); // exactly behind, not a rounding off it
        KVPartCcdIK ik = arm.idle();
        ik.Solver(arm.b, arm.b, target, 1, 1, 1, c.arrow);
        EXPECT_NEAR(arm.ps(arm.b).rotation.z, c.result, 1e-3f);
        EXPECT_EQ(arm.ps(arm.a).rotation.z, 0.0f);
    }
}

TEST(CcdIk, ALockedJointIsNotTurnedButThePassMovesOnToItsParent)
{
    Arm arm;
    arm.b->locked = true;
    arm.start();
    KVPartCcdIK ik = arm.idle();
    KvVector3 target(0, 100, 0);
    ik.Solver(arm.b, arm.b, target, 1, 2, 2, IkRotationArrow::arrowfree);
    EXPECT_EQ(arm.ps(arm.b).rotation.z, 0.0f);
    EXPECT_NEAR(arm.ps(arm.a).rotation.z, 15.0f, 1e-4f);
    // The child's matrices followed its parent's turn.
    EXPECT_NEAR(arm.ps(arm.b).layoutPos().y, 50 * std::sin(15 * kPi / 180), 1e-3f);
}

TEST(CcdIk, DepthZeroOrNoPlayedStateGivesAnEmptyChain)
{
    Arm arm;
    arm.start();
    std::vector<KvPart*> chain{arm.a};
    KVPartCcdIK(arm.b, KvVector2(0, 100), 0, chain, true, KvVector2(50, 0),
                IkRotationArrow::arrowfree);
    EXPECT_TRUE(chain.empty());
    arm.host.played = nullptr;
    KVPartCcdIK(arm.b, KvVector2(0, 100), 2, chain, true, KvVector2(50, 0),
                IkRotationArrow::arrowfree);
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(arm.ps(arm.a).rotation.z, 0.0f);
    EXPECT_EQ(arm.ps(arm.b).rotation.z, 0.0f);
    // A chain deeper than the tree ends at the root part.
    arm.host.played = arm.state.get();
    KVPartCcdIK(arm.b, KvVector2(100, 0), 10, chain, true, KvVector2(50, 0),
                IkRotationArrow::arrowfree);
    EXPECT_EQ(chain, (std::vector<KvPart*>{arm.b, arm.a, arm.root()}));
}

TEST(CcdIk, AConstraintPullsItsParentsBoneTipOntoItself)
{
    Arm arm;
    KvPart* goal = arm.add("goal", KvPartType::constraint, arm.b);
    goal->bonePosition = KvVector2(50, 60); // a constraint is placed in world space
    goal->IKDepth = 2;
    arm.start();
    std::vector<KvPart*> moved{arm.root()};
    KvPartUpdateConstraint(arm.state.get(), moved, nullptr);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved, (std::vector<KvPart*>{arm.b, arm.a}));
    const KvVector3 tip = arm.tip();
    EXPECT_LT(std::hypot(tip.x - 50, tip.y - 60), 1.0f);
    // The constraint keeps the matrix it had before the solve.
    EXPECT_NEAR(arm.ps(goal).worldMatrix[12], 50, 1e-3f);
    EXPECT_NEAR(arm.ps(goal).worldMatrix[13], 60, 1e-3f);
}

TEST(CcdIk, ATreeWithoutConstraintsMovesNothing)
{
    Arm arm;
    arm.start();
    std::vector<KvPart*> moved{arm.a};
    KvPartUpdateConstraint(arm.state.get(), moved, nullptr);
    EXPECT_TRUE(moved.empty());
    KvPartUpdateConstraint(arm.state.get(), moved, &arm.ps(arm.b));
    EXPECT_TRUE(moved.empty());
}

TEST(CcdIk, WorldScaleParentMatrixAndLocalPositions)
{
    Arm arm;
    arm.key(arm.walk, arm.a, K::SCLX, 0, 2.0f);
    arm.key(arm.walk, arm.b, K::SCLX, 0, 3.0f);
    arm.key(arm.walk, arm.b, K::SCLY, 0, 0.5f);
    arm.start();
    const KvVector2 scale = KvPart_GetWorldScale(arm.b);
    EXPECT_FLOAT_EQ(scale.x, 6);
    EXPECT_FLOAT_EQ(scale.y, 0.5f);
    EXPECT_EQ(KvPart_GetWorldScale(nullptr), KvVector2(1, 1));

    KvOpenGLMatrix parent;
    GetKvAnimeParentMatrix(arm.b, parent);
    EXPECT_EQ(std::vector<float>(parent.m, parent.m + 16),
              std::vector<float>(arm.ps(arm.a).worldMatrix, arm.ps(arm.a).worldMatrix + 16));
    arm.host.played = nullptr;
    GetKvAnimeParentMatrix(arm.b, parent);
    EXPECT_EQ(parent.m[0], 1.0f);
    EXPECT_EQ(parent.m[12], 0.0f);
    KvVector2 local;
    ConvertWorldposToPartLocalPos(arm.b, KvVector2(3, 4), local);
    EXPECT_EQ(local, KvVector2(3, 4)) << "no state: the identity";

    arm.host.played = arm.state.get();
    const KvVector3 tip = arm.tip();
    ConvertWorldposToPartLocalPos(arm.b, KvVector2(tip.x, tip.y), local);
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
}
