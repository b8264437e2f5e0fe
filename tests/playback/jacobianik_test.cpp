/*
 * Checks the mathematics under an inverse kinematics solver first, then the solver on a small
 * planar arm. The pseudo-inverse, the roll-pitch-yaw matrices, their derivatives and the Jacobian
 * are each compared with values worked out by hand or numerically. SolveJacobian is then run for a
 * set number of iterations, and its effect is read from the joints' rotations and the tip's world
 * matrix. A test that turns joints by hand calls UpdateJointWorldMatrix before it reads world
 * positions or solves.
 */
#include "playback/ik/jacobianik.h"

#include "playback/opengl/opengl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ln;

namespace {
// A planar arm: root at the origin, then joints 10 apart along x, each the child of the one
// before.
struct Arm {
    // The vector gets its full size before an address is taken, because parents, children and the
    // skeleton point at its elements and later growth would leave them dangling. The count must be
    // at least 1, since the first joint is the root. With 3 joints the tip starts at x = 20.
    explicit Arm(int count)
    {
        joints.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            SkeletonJoint& j = joints[static_cast<size_t>(i)];
            j.index = i;
            if (i > 0) {
                j.parent = &joints[static_cast<size_t>(i - 1)];
                j.parent->children.push_back(&j);
                j.position = Vector3(10, 0, 0);
            }
            skeleton.joints.push_back(&j);
        }
        skeleton.root = &joints[0];
        UpdateJointWorldMatrix(skeleton.root);
    }
    SkeletonJoint& tip() { return joints.back(); }

    std::vector<SkeletonJoint> joints;
    Skeleton skeleton;
};

// Measures in the xy plane only, as the arm and its target lie there.
float distance(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, 0).length();
}
} // namespace

TEST(JacobianIK, PseudoInverseIsTheDampedLeastSquaresInverse)
{
    struct Case {
        float a, lambda;
    };
    // For one number the inverse is a / (a² + lambda): -3 with 1 gives -0.3. Damping turns the
    // inverse of 0 into 0 instead of a division by zero, and without damping 0.25 gives its plain
    // reciprocal, 4.
    for (const Case c : {Case{2, 0.0001f}, Case{-3, 1}, Case{0, 0.5f}, Case{0.25f, 0}}) {
        const KvRowMatrix r = PseudoInverse({{c.a}}, c.lambda);
        ASSERT_EQ(r.size(), 1u);
        ASSERT_EQ(r[0].size(), 1u);
        EXPECT_FLOAT_EQ(r[0][0], c.a / (c.a * c.a + c.lambda)) << c.a << " " << c.lambda;
    }

    // Undamped, a wide matrix of full rank gets a right inverse: A A+ = I.
    const KvRowMatrix a = {{1, 2, 0}, {0, 1, 3}};
    const KvRowMatrix plus = PseudoInverse(a, 0);
    ASSERT_EQ(plus.size(), 3u);
    ASSERT_EQ(plus[0].size(), 2u);
    const KvRowMatrix identity = MatrixMultiply(a, plus);
    ASSERT_EQ(identity.size(), 2u);
    ASSERT_EQ(identity[0].size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        for (size_t j = 0; j < 2; ++j)
            EXPECT_NEAR(identity[i][j], i == j ? 1 : 0, 1e-5f) << i << " " << j;

    // The rows give 1 - 3 and 4 - 6, both -2.
    const KvRowMatrix product = MatrixMultiply({{1, 2, 3}, {4, 5, 6}}, {{1}, {0}, {-1}});
    EXPECT_EQ(product, (KvRowMatrix{{-2}, {-2}}));
}

TEST(JacobianIK, AnglesComeBackFromTheirMatrixAndTheDerivativesAreTheSlopes)
{
    struct Case {
        float r, p, y;
    };
    // Pitch stays short of a quarter turn either way; at a quarter turn roll and yaw turn about
    // the same axis and could not be told apart.
    for (const Case c : {Case{0.3f, -0.4f, 1.2f}, Case{-2.5f, 1.0f, -0.1f}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.p << " " << c.y);
        float r, p, y;
        CalcAngleRPY(r, p, y, CalcMatrixRPY(c.r, c.p, c.y));
        EXPECT_NEAR(r, c.r, 1e-5f);
        EXPECT_NEAR(p, c.p, 1e-5f);
        EXPECT_NEAR(y, c.y, 1e-5f);

        Matrix d[3];
        DifferentiateRPY(d[0], d[1], d[2], c.r, c.p, c.y);
        // The slope is a central difference. A much smaller step would drown in float rounding,
        // which is divided by 2h; the tolerance below leaves room for that and for the curve's own
        // bend.
        const float h = 1e-3f;
        const Matrix ahead[3] = {CalcMatrixRPY(c.r + h, c.p, c.y), CalcMatrixRPY(c.r, c.p + h, c.y),
                                 CalcMatrixRPY(c.r, c.p, c.y + h)};
        const Matrix behind[3] = {CalcMatrixRPY(c.r - h, c.p, c.y),
                                  CalcMatrixRPY(c.r, c.p - h, c.y),
                                  CalcMatrixRPY(c.r, c.p, c.y - h)};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(d[k].m[i][j], (ahead[k].m[i][j] - behind[k].m[i][j]) / (2 * h),
                                2e-3f)
                        << k << " " << i << " " << j;
        // A rotation matrix has a constant 1 in this corner, so its derivative has 0.
        EXPECT_EQ(d[0].m[3][3], 0);
    }
}

TEST(JacobianIK, AnEffectorAtTheRootFillsTheRootsColumnsOnly)
{
    Arm arm(2);
    arm.joints[0].position = Vector3(5, 0, 0);
    // Three rows for the effector's x, y and z, and three columns of roll, pitch and yaw for each
    // of the two joints.
    KvRowMatrix j(3, std::vector<float>(6, 0.0f));
    std::vector<float> angles(6, 0.0f);
    CalcJacobianMatrix(j, &arm.skeleton, {IKConstraint{&arm.joints[0], Vector3()}}, angles.data());
    // d/dr of (5, 0, 0) x RotZ(r) at 0 is (0, 5, 0); pitch and yaw do not move it in y.
    EXPECT_FLOAT_EQ(j[0][0], 0);
    EXPECT_FLOAT_EQ(j[1][0], 5);
    // Joint 1 hangs below the effector, so turning it cannot move the effector and its columns
    // stay zero.
    for (size_t row = 0; row < 3; ++row)
        for (size_t column = 3; column < 6; ++column)
            EXPECT_EQ(j[row][column], 0) << row << " " << column;
}

TEST(JacobianIK, ZeroIterationsOnlySendTheDebugText)
{
    Arm arm(3);
    // Bent out of the plane, so that even one step, which keeps only z rotations, would show in
    // the tip's matrix.
    arm.joints[1].rotation = Quaternion::MakeFromYawPitchRoll(0.4f, 0.2f, 0.3f);
    UpdateJointWorldMatrix(arm.skeleton.root);
    const Matrix before = arm.tip().world;
    // The view may already hold texts, so the growth is compared and not the size itself.
    const size_t texts = GetOpenGLDebugView()->texts().size();
    std::vector<IKConstraint> constraints{IKConstraint{&arm.tip(), Vector3(0, 20, 0)}};
    SolveJacobian(&arm.skeleton, constraints, 0);
    ASSERT_FALSE(GetOpenGLDebugView()->texts().empty());
    EXPECT_EQ(GetOpenGLDebugView()->texts().back(), "SolveJacobian");
    if (texts < 1001) {
        EXPECT_EQ(GetOpenGLDebugView()->texts().size(), texts + 1);
    }
    EXPECT_TRUE(arm.tip().world == before);
    EXPECT_FLOAT_EQ(arm.joints[1].rotation.y, Quaternion::MakeFromYawPitchRoll(0.4f, 0.2f, 0.3f).y);
}

TEST(JacobianIK, AStepLeavesPureZRotationsAndTheTipComesCloser)
{
    Arm arm(3);
    // Pitch and yaw before the step; only the roll survives it.
    arm.joints[0].rotation = Quaternion::MakeFromYawPitchRoll(0.3f, -0.2f, 0.1f);
    arm.joints[1].rotation = Quaternion::MakeFromYawPitchRoll(-0.5f, 0.4f, 0.2f);
    UpdateJointWorldMatrix(arm.skeleton.root);
    // About 17 from the root and so within the arm's reach of 20.
    const Vector3 target(12, 12, 0);
    std::vector<IKConstraint> constraints{IKConstraint{&arm.tip(), target}};
    const float start = distance(arm.tip().world.translation(), target);
    SolveJacobian(&arm.skeleton, constraints, 1);
    for (const SkeletonJoint& j : arm.joints) {
        EXPECT_EQ(j.rotation.x, 0) << j.index;
        EXPECT_EQ(j.rotation.y, 0) << j.index;
        // With x and y at zero, z² + w² = 1 makes this a unit quaternion that turns about z alone.
        EXPECT_NEAR(j.rotation.z * j.rotation.z + j.rotation.w * j.rotation.w, 1, 1e-6f);
    }
    SolveJacobian(&arm.skeleton, constraints, 40);
    // The start was measured before the first step dropped pitch and yaw. After 41 steps in all,
    // the tip has to be nearer, not on the target.
    EXPECT_LT(distance(arm.tip().world.translation(), target), start);
}
