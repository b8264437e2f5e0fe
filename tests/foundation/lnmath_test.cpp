#include "foundation/math/lnmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ln;

namespace {
constexpr float kQuarter = std::numbers::pi_v<float> / 2;

void expectNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

void expectNear(const Matrix& a, const Matrix& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-5f) << "row " << i << " column " << j;
}
} // namespace

TEST(LnMath, RowVectorsTurnCounterClockwiseAndTheLeftFactorAppliesFirst)
{
    // A quarter turn about z takes x to y, about x takes y to z, about y takes z to x.
    expectNear(TransformNormal(Vector3(1, 0, 0), MakeRotationZ(kQuarter)), 0, 1, 0);
    expectNear(TransformNormal(Vector3(0, 1, 0), MakeRotationX(kQuarter)), 0, 0, 1);
    expectNear(TransformNormal(Vector3(0, 0, 1), MakeRotationY(kQuarter)), 1, 0, 0);

    // Turn, then move: the point turns about the origin before the translation.
    const Matrix turnThenMove = MakeRotationZ(kQuarter) * MakeTranslation(Vector3(10, 0, 0));
    expectNear(TransformCoord(Vector3(1, 0, 0), turnThenMove), 10, 1, 0);
    expectNear(TransformNormal(Vector3(1, 0, 0), turnThenMove), 0, 1, 0);
    const Matrix moveThenTurn = MakeTranslation(Vector3(10, 0, 0)) * MakeRotationZ(kQuarter);
    expectNear(TransformCoord(Vector3(1, 0, 0), moveThenTurn), 0, 11, 0);
    expectNear(moveThenTurn.translation(), 0, 10, 0);

    // The homogeneous divide.
    Matrix half;
    half.m[3][3] = 2;
    expectNear(TransformCoord(Vector3(4, 6, 8), half), 2, 3, 4);
    EXPECT_TRUE(Matrix() * Matrix() == Matrix());
}

TEST(LnMath, QuaternionsTurnLikeTheirMatrices)
{
    struct Case {
        float yaw, pitch, roll;
    };
    for (const Case c : {Case{0, 0, 0.7f}, Case{0.3f, 0, 0}, Case{0, -1.1f, 0},
                         Case{0.4f, 0.5f, -0.6f}, Case{2.5f, -0.2f, 1.9f}}) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        const Quaternion q = Quaternion::MakeFromYawPitchRoll(c.yaw, c.pitch, c.roll);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-6f);
        // Roll first, then pitch, then yaw.
        expectNear(MakeRotationQuaternion(q),
                   MakeRotationZ(c.roll) * MakeRotationX(c.pitch) * MakeRotationY(c.yaw));
    }
    expectNear(MakeRotationQuaternion(Quaternion()), Matrix());
}

TEST(LnMath, VectorsMeasureAndNormalise)
{
    Vector3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.length(), 5);
    v.normalize();
    expectNear(v, 0.6f, 0, 0.8f);
    Vector3 zero;
    zero.normalize();
    expectNear(zero, 0, 0, 0);
}
