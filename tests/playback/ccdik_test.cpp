/*
 * Checks the inverse kinematics solver, which turns a chain of bones step by step until the
 * effector reaches a target. Constructing a KVPartCcdIK runs the solve and fills the chain,
 * whereas Solver can be called on an idle instance to watch single steps. The solver finds the
 * part states through the playback host, so each rig must be started before it is solved. The
 * early tests use a straight arm with results that can be worked out by hand. The last one
 * compares larger rigs with a plain reference solve, float for float.
 */
#include "foundation/math/openglmatrix.h"
#include "playback/ik/ccdik.h"
#include "statetestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using K = KvAttributeKind;
using statetest::ClockHost;
using statetest::Scene;
using statetest::SlotScope;

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Two bones of length 50 in a row from the origin, played by the editor's controller.
struct Arm : Scene {
    // With b placed at 50 on a bone and both angles zero, the tip of b starts at (100, 0) in world
    // space.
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
    // Parts, locks and keys are set up before this call. The update is needed to give the part
    // states their matrices, and only then does the host offer the state to the solver.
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
        // The constructor wants a chain to fill, but nobody reads this one, so a local is enough.
        std::vector<KvPart*> chain;
        return KVPartCcdIK(b, KvVector2(), 0, chain, true, KvVector2(50, 0),
                           IkRotationArrow::arrowfree);
    }

    KvPart* a = nullptr;
    KvPart* b = nullptr;
    ClockHost host;
    // Declared after host, so it is destroyed first and the host is still there when the slot is
    // released.
    SlotScope<IKvPlaybackHost> scope{KvSetPlaybackHost, &host};
};
} // namespace

TEST(CcdIk, AnEffectorWithinOneUnitOfItsTargetDoesNotMove)
{
    Arm arm;
    arm.start();
    std::vector<KvPart*> chain;
    // The tip is at (100, 0), about 0.71 from the target and so within the limit of 1. The chain
    // is filled all the same, effector first.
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
    // Each result is the start plus a step held to 15 degrees, then held to the arrow's range.
    // From -170 a step of -15 gives -185, which stops at -180; from 10 it gives -5, which stops at
    // 0; from -5 a step of +15 gives 10, which stops at 0.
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
        // The start angle is set on the part before start, since the first update carries it into
        // the part state.
        arm.b->boneRotation = c.start;
        arm.start();
        const float angle = (c.start + c.toTarget) * kPi / 180;
        // The target lies 30 units from b's root at (50, 0), well away from the tip, so the solver
        // does not stop before its first step.
        KvVector3 target(50 + 30 * std::cos(angle), 30 * std::sin(angle), 0);
        // The sine of a float pi is not quite zero, and the sign of that remainder would choose
        // the direction of the turn.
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
    // These counts let b and a take one step each. The target is 90 degrees away from the arm as
    // seen from a, so a turns by the full 15 and no more.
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
    // The chain starts with an entry so that the empty result proves it was cleared.
    std::vector<KvPart*> chain{arm.a};
    KVPartCcdIK(arm.b, KvVector2(0, 100), 0, chain, true, KvVector2(50, 0),
                IkRotationArrow::arrowfree);
    EXPECT_TRUE(chain.empty());
    // Without a played state there are no matrices to solve with, so the same call that worked
    // with depth 2 must leave both chain and angles alone.
    arm.host.played = nullptr;
    KVPartCcdIK(arm.b, KvVector2(0, 100), 2, chain, true, KvVector2(50, 0),
                IkRotationArrow::arrowfree);
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(arm.ps(arm.a).rotation.z, 0.0f);
    EXPECT_EQ(arm.ps(arm.b).rotation.z, 0.0f);
    // A chain deeper than the tree ends at the root part.
    arm.host.played = arm.state.get();
    // The target is where the tip already stands, so only the collecting of the chain is tested:
    // it climbs three parts and stops where there is no further parent.
    KVPartCcdIK(arm.b, KvVector2(100, 0), 10, chain, true, KvVector2(50, 0),
                IkRotationArrow::arrowfree);
    EXPECT_EQ(chain, (std::vector<KvPart*>{arm.b, arm.a, arm.root()}));
}

TEST(CcdIk, AConstraintPullsItsParentsBoneTipOntoItself)
{
    Arm arm;
    KvPart* goal = arm.add("goal", KvPartType::constraint, arm.b);
    goal->bonePosition = KvVector2(50, 60); // a constraint is placed in world space
    // Two joints, b and a, may turn. The goal is about 78 from the origin and the arm reaches 100,
    // so it can be met.
    goal->IKDepth = 2;
    arm.start();
    // A leftover entry shows that the list is replaced and not added to.
    std::vector<KvPart*> moved{arm.root()};
    KvPartUpdateConstraint(arm.state.get(), moved, nullptr);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved, (std::vector<KvPart*>{arm.b, arm.a}));
    const KvVector3 tip = arm.tip();
    // The solver stops as soon as it is closer than one unit, so no finer match can be expected.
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
    // The same must hold when the search begins at one part state instead of the whole tree.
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
    // The scales multiply along the parents: x is 2 * 3 = 6, and y is 1 * 0.5 because a has no y
    // key.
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
    // The tip comes back as (50, 0), the offset tip() started from, so the result is in b's own
    // space and not in that of its parent.
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
}

namespace {
// The solve as it reads step by step: every step refreshes the joint, its following siblings
// and all their descendants.
void referenceSolve(KvPart* effector, KvVector3 goal, int depth, bool useOffset,
                    KvVector3 offset, IkRotationArrow arrow)
{
    // Counts the chain including the effector, cut short where the tree ends. For the sixth bone
    // and a depth of 20 that is six bones and the root, so 7.
    int n = 0;
    for (KvPart* p = effector; p && n < depth; p = p->parentPart())
        ++n;
    if (n == 0)
        return;
    // Turning the effector about its own root does not move that root. Only when an offset point
    // such as the tip is aimed does the effector itself take a turn; otherwise the pass begins at
    // its parent.
    KvPart* const passStart = useOffset ? effector : effector->parentPart();
    KvPart* joint = passStart;
    int jointsLeft = n, passesLeft = 100;
    while (joint) {
        KvPartState* js = KvPlayedPartState(joint);
        const KvPartState* es = KvPlayedPartState(effector);
        if (!js || !es)
            return;
        KvVector3 e = es->layoutPos();
        // Without an offset the effector's own position is aimed at the goal; with one, the offset
        // point is carried into world space by the matrix of this very step.
        if (useOffset) {
            KvOpenGLMatrix m;
            m.pushMatrix(es->worldMatrix);
            m.TransformVector3(offset, e);
        }
        const KvVector3 p = js->layoutPos();
        const KvVector3 de(e.x - goal.x, e.y - goal.y, e.z - goal.z);
        if (std::sqrt(de.x * de.x + de.y * de.y + de.z * de.z) < 1.0f)
            return;
        auto unit = [](KvVector3 v) {
            // A zero vector is returned as it is, so a joint standing exactly on the goal gives a
            // dot product of 0, an angle of 90 degrees and thus a positive step of 15.
            const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            if (l > 0)
                v = KvVector3(v.x / l, v.y / l, v.z / l);
            return v;
        };
        const KvVector3 toE = unit(KvVector3(e.x - p.x, e.y - p.y, e.z - p.z));
        const KvVector3 toT = unit(KvVector3(goal.x - p.x, goal.y - p.y, goal.z - p.z));
        // Rounding can push the product of two unit vectors just past 1, where acos would give
        // NaN.
        const float c = std::clamp(toE.x * toT.x + toE.y * toT.y + toE.z * toT.z, -1.0f, 1.0f);
        const float theta = std::acos(c);
        if (!joint->locked && theta > 0.00001f) {
            const KvVector3 k(toE.y * toT.z - toE.z * toT.y, toE.z * toT.x - toE.x * toT.z,
                              toE.x * toT.y - toE.y * toT.x);
            const float kl = std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z);
            // Only the z part of the axis decides the direction. When both directions lie on one
            // line the axis is zero, the divisor becomes 1 and s is 0, which counts as positive: a
            // target straight behind turns by +15.
            const float s = k.z / (kl != 0 ? kl : 1.0f);
            // The constant turns radians into degrees, the unit of rotation.z, before the step is
            // held to 15.
            const float d = std::clamp((s < 0 ? -theta : theta) * 57.2957764f, -15.0f, 15.0f);
            float r = js->rotation.z + d;
            if (arrow == IkRotationArrow::clockwise)
                r = std::clamp(r, -180.0f, 0.0f);
            else if (arrow == IkRotationArrow::anticlockwise)
                r = std::clamp(r, 0.0f, 180.0f);
            js->rotation.z = r;
        }
        // The joint's matrix comes first because its descendants build on it. This runs for a
        // locked joint too, although its angle has not changed.
        js->update_matrix();
        KvPart_UpdateChild(joint, true);
        // The count covers the effector, but a pass without offset starts one part higher. With a
        // depth beyond the tree it therefore runs out of parents before the count is used up, and
        // the null joint ends the whole solve after its first pass.
        if (--jointsLeft > 0) {
            joint = joint->parentPart();
            continue;
        }
        if (--passesLeft <= 0)
            return;
        joint = passStart;
        jointsLeft = n;
    }
}

// How the rig's bones stand beyond their angles about z.
enum class Pose {
    flat,
    tilted,   // the chain's first bone turned out of the plane: the rest sees z move
    turnedY,  // a bone in the middle turned about y: no longer a turn about z alone
    anchored, // a bone placed by its anchor within its parent's size
    raised,   // a bone moved off the plane
};

// A chain of six bones with parts hanging from the bones, between them and after them.
struct Rig : Arm {
    explicit Rig(Pose pose = Pose::flat)
    {
        // The chain runs from a outwards to the last bone, the reverse of the order in which the
        // solver reports its chain.
        chain.push_back(a);
        chain.push_back(b);
        for (int i = 2; i < 6; ++i)
            chain.push_back(bone("c" + std::to_string(i), chain.back(), 40, 5, 10.0f * i));
        for (int i = 0; i < 6; ++i) {
            // Each hanging bone is added after the next chain bone and so follows it as a sibling.
            // Its own child checks that a refresh reaches further than one level.
            KvPart* hang = bone("h" + std::to_string(i), chain[size_t(i)], 10, -8, 30);
            bone("hh" + std::to_string(i), hang, 7, 3, -20);
            add("n" + std::to_string(i), KvPartType::normal, chain[size_t(i)]);
        }
        KvPart* goal = add("goal", KvPartType::constraint, chain[3]);
        bone("underGoal", goal, 4, 4);
        // These hang from no bone and follow a in the list, so they belong to its following
        // siblings, which a step on a also refreshes.
        for (int i = 0; i < 4; ++i)
            bone("after" + std::to_string(i), nullptr, 3.0f * i, 9, 5.0f * i);
        // Unequal scales along the chain keep the matrices from being plain turns, so a shortcut
        // that assumes turns and shifts alone would show.
        key(walk, a, K::SCLX, 0, 1.5f);
        key(walk, chain[2], K::SCLY, 0, 0.75f);
        switch (pose) {
        case Pose::flat: break;
        case Pose::tilted: key(walk, a, K::ROTX, 0, 35.0f); break;
        case Pose::turnedY: key(walk, chain[3], K::ROTY, 0, 25.0f); break;
        case Pose::anchored:
            // The anchor of the next bone is taken within this bone's size, so the size has to be
            // keyed as well.
            key(walk, chain[2], K::SIZX, 0, 30.0f);
            key(walk, chain[2], K::SIZY, 0, 20.0f);
            key(walk, chain[3], K::ANCX, 0, 0.5f);
            key(walk, chain[3], K::ANCY, 0, -0.25f);
            break;
        case Pose::raised: key(walk, chain[4], K::POSZ, 0, 6.0f); break;
        }
    }
    // Every part state's rotation and matrices, in part order.
    std::vector<float> snapshot()
    {
        // Every part adds 35 floats: the angle, two matrices of 16 and the two values of boneEnd.
        // Dividing the index of a difference by 35 gives the part.
        std::vector<float> out;
        for (int i = 0; i < state->partCount; ++i) {
            const KvPartState& ps = *state->partStateAt(i);
            out.push_back(ps.rotation.z);
            out.insert(out.end(), ps.worldMatrix, ps.worldMatrix + 16);
            out.insert(out.end(), ps.drawMatrix, ps.drawMatrix + 16);
            out.push_back(ps.boneEnd.x);
            out.push_back(ps.boneEnd.y);
        }
        return out;
    }
    std::vector<KvPart*> chain;
};
} // namespace

TEST(CcdIk, ASolveLeavesTheSameAnglesAndMatricesAsRefreshingEveryStepsSubtree)
{
    struct Case {
        const char* name;
        KvVector2 target;
        int depth;
        bool useOffset;
        IkRotationArrow arrow;
        int effector;
    };
    // The arrows bite at once: in the short clockwise chain the last bone starts at 50 degrees,
    // and whichever way it steps, the range up to 0 brings it to 0. The effector is an index into
    // the rig's chain.
    const Case cases[] = {
        {"reachable, tip", KvVector2(90, 120), 6, true, IkRotationArrow::arrowfree, 5},
        {"out of reach", KvVector2(-400, 300), 6, true, IkRotationArrow::arrowfree, 5},
        {"short chain", KvVector2(150, 60), 3, true, IkRotationArrow::clockwise, 5},
        {"own position", KvVector2(60, 100), 5, false, IkRotationArrow::anticlockwise, 4},
        {"deeper than the tree", KvVector2(-50, -80), 20, false, IkRotationArrow::arrowfree, 5},
        {"middle effector", KvVector2(20, 70), 4, true, IkRotationArrow::arrowfree, 3},
    };
    // The solve keeps the chain's matrices in the rows that points in the plane meet, summed
    // as the products sum them: the same bits, not merely close.
    for (Pose pose : {Pose::flat, Pose::tilted, Pose::turnedY, Pose::anchored, Pose::raised}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + std::string(" pose ") + std::to_string(int(pose)));
            Rig expected(pose);
            expected.start();
            // The reference is run before the second rig is made, because that rig installs its
            // own host and the played state is looked up through the host in place.
            referenceSolve(expected.chain[size_t(c.effector)],
                           KvVector3(c.target.x, c.target.y, 0), c.depth, c.useOffset,
                           KvVector3(50, 0, 0), c.arrow);
            Rig actual(pose);
            actual.start();
            std::vector<KvPart*> chain;
            KVPartCcdIK(actual.chain[size_t(c.effector)], c.target, c.depth, chain, c.useOffset,
                        KvVector2(50, 0), c.arrow);
            // An empty chain would mean that nothing was solved, and the comparison below would
            // then blame the angles.
            ASSERT_FALSE(chain.empty());
            EXPECT_EQ(actual.snapshot(), expected.snapshot());
        }
    }
}
