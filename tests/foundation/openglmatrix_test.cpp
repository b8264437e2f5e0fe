/*
 * Checks the 4x4 matrix class and the polygon hit test against results worked out by hand. Points
 * are treated as column vectors and the translation sits in elements 12 to 14, which fixes both
 * the storage order and the order of multiplication. Small builders make the matrices, and a
 * shared comparison goes through all 16 elements, with a tolerance of 0 where no rounding is
 * expected. Several tests pass one object as both input and result, so the class has to read its
 * inputs before overwriting them.
 */
#include "foundation/math/openglmatrix.h"

#include "foundation/values/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

KvOpenGLMatrix translation(float x, float y, float z)
{
    KvOpenGLMatrix t;
    t.setTranslationMatrix(x, y, z);
    return t;
}

KvOpenGLMatrix rotationZ(float angle)
{
    KvOpenGLMatrix r;
    r.Matrix4RotationZ(angle);
    return r;
}

// Pass an eps of 0 to demand equal elements; the default leaves room for float rounding in sines
// and cosines.
void expectNear(const KvOpenGLMatrix& a, const KvOpenGLMatrix& b, float eps = 1e-6f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

KvVector3 vec3(float x, float y, float z)
{
    KvVector3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

KvVector2 vec2(float x, float y)
{
    KvVector2 v;
    v.x = x;
    v.y = y;
    return v;
}

} // namespace

TEST(OpenGLMatrix, BuildersFillColumnMajor)
{
    KvOpenGLMatrix r;
    // Positive angles turn y towards z, z towards x and x towards y, as the three quarter turns
    // here show.
    r.Matrix4RotationX(kPi / 2);
    KvVector3 p = vec3(0, 1, 0);
    r.TransformVector3(p, p); // in place
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 0, 1e-6f);
    EXPECT_NEAR(p.z, 1, 1e-6f);

    r.Matrix4RotationY(kPi / 2);
    p = vec3(0, 0, 1);
    r.TransformVector3(p, p);
    EXPECT_NEAR(p.x, 1, 1e-6f);
    EXPECT_NEAR(p.z, 0, 1e-6f);

    r = rotationZ(kPi / 2);
    p = vec3(1, 0, 0);
    r.TransformVector3(p, p);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);

    KvOpenGLMatrix s;
    s.setScaleMatrix(2, 3, 4);
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    float out[16];
    // Despite its name, popMatrix copies the 16 elements out to an array; pushMatrix below loads
    // them from one.
    s.popMatrix(out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]);
    KvOpenGLMatrix copy;
    copy.pushMatrix(expected);
    expectNear(copy, s, 0);

    const KvOpenGLMatrix t = translation(3, 4, 5);
    EXPECT_EQ(t.m[12], 3);
    EXPECT_EQ(t.m[13], 4);
    EXPECT_EQ(t.m[14], 5);
    KvVector4 h{1, 1, 1, 0}; // a direction ignores the translation
    t.TransformVector4(h, h);
    EXPECT_EQ(h.x, 1);
    EXPECT_EQ(h.w, 0);
    // The translation is scaled by w and nothing is divided by it afterwards: x = 1 + 3 * 2 = 7, y
    // = 1 + 4 * 2 = 9, z = 1 + 5 * 2 = 11.
    KvVector4 q{1, 1, 1, 2};
    t.TransformVector4(q, q);
    EXPECT_EQ(q.x, 7);
    EXPECT_EQ(q.y, 9);
    EXPECT_EQ(q.z, 11);
    EXPECT_EQ(q.w, 2);
}

TEST(OpenGLMatrix, MultiplyAppliesTheFirstArgumentFirst)
{
    KvOpenGLMatrix m = rotationZ(kPi / 2);
    // m itself as the second argument and the result: first move, then the old m.
    m.multiply(translation(1, 0, 0), m);
    // The move takes (1, 0, 0) to (2, 0, 0) and the quarter turn takes that to (0, 2, 0). The
    // opposite order would end at (1, 1, 0).
    KvVector3 p = vec3(1, 0, 0);
    m.TransformVector3(p, p);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 2, 1e-6f);

    KvOpenGLMatrix a = rotationZ(0.3f), b = translation(2, -1, 4), viaMember, viaArrays;
    viaMember.multiply(a, b);
    multiplyMatrix(a.m, b.m, viaArrays.m);
    expectNear(viaMember, viaArrays, 0);
    a.multiply(a, b); // the first argument aliased as well
    expectNear(a, viaMember, 0);
}

TEST(OpenGLMatrix, Inverse)
{
    KvOpenGLMatrix m;
    m.identityMatrix();
    // Kept from before the inversion, and used again at the end as the expected product.
    KvOpenGLMatrix identity = m;
    m.inverseMatrix();
    expectNear(m, identity, 0);

    m = translation(3, 4, 0);
    m.inverseMatrix();
    expectNear(m, translation(-3, -4, 0), 0);

    m = rotationZ(kPi / 4);
    m.inverseMatrix();
    expectNear(m, rotationZ(-kPi / 4));

    KvOpenGLMatrix product;
    KvOpenGLMatrix r = rotationZ(0.7f);
    r.multiply(translation(5, -2, 1), r);
    KvOpenGLMatrix inverse = r;
    inverse.inverseMatrix();
    product.multiply(r, inverse);
    // The tolerance is wider here because the rounding of the inversion and of the product adds
    // up.
    expectNear(product, identity, 1e-5f);
}

TEST(OpenGLMatrix, ZeroPivotLeavesTheMatrixButTinyElementsAreRaised)
{
    KvOpenGLMatrix m;
    // A zero x scale makes the matrix singular, with the zero in the first pivot, m[0]. The call
    // reports nothing; the matrix just stays as it was.
    m.setScaleMatrix(0, 1, 1);
    const KvOpenGLMatrix before = m;
    m.inverseMatrix();
    expectNear(m, before, 0);

    // Nonzero elements this close to zero are raised to 0.00001 with their sign kept. That happens
    // even though the pivot is still zero, so an inversion that can't be done may still change the
    // matrix.
    m.m[1] = 1e-14f;
    m.m[2] = -1e-14f;
    m.inverseMatrix();
    EXPECT_EQ(m.m[1], 0.00001f);
    EXPECT_EQ(m.m[2], -0.00001f);
    EXPECT_EQ(m.m[0], 0);
    EXPECT_EQ(m.m[4], 0); // exact zeros stay
}

TEST(PointInPolygon, EdgesAndWindingDirection)
{
    const std::vector<KvVector2> ccw = {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)};
    const std::vector<KvVector2> cw(ccw.rbegin(), ccw.rend());
    const struct {
        // The left and bottom edges count as outside, the right and top ones as inside. The
        // winding must not alter this, so each case runs on both outlines.
        float x, y;
        bool inside;
    } cases[] = {
        {5, 5, true},   {0, 5, false},   {10, 5, true},  {5, 0, false},
        {5, 10, true},  {-1, 5, false},  {11, 5, false}, {5, 11, false},
    };
    for (const auto* poly : {&ccw, &cw}) {
        for (const auto& c : cases) {
            float value = 0;
            EXPECT_EQ(IsPointInPolygon(vec2(c.x, c.y), 4, poly->data(), &value), c.inside)
                << c.x << "," << c.y;
            // The output value is this same constant whether the point is inside or not.
            EXPECT_EQ(value, 10000000.0f);
        }
    }
}

TEST(PointInPolygon, SlantedEdgesAndEmptyPolygon)
{
    const KvVector2 triangle[] = {vec2(0, 0), vec2(10, 0), vec2(0, 10)};
    // The slanted edge is x + y = 10, so 4 + 4 = 8 lies inside and 6 + 6 = 12 beyond it. The
    // output pointer may be null.
    EXPECT_TRUE(IsPointInPolygon(vec2(4, 4), 3, triangle, nullptr));
    EXPECT_FALSE(IsPointInPolygon(vec2(6, 6), 3, triangle, nullptr));
    // A concave outline: the notch between the two arms is outside.
    const KvVector2 u[] = {vec2(0, 0), vec2(9, 0), vec2(9, 9), vec2(6, 9),
                           vec2(6, 3), vec2(3, 3), vec2(3, 9), vec2(0, 9)};
    EXPECT_TRUE(IsPointInPolygon(vec2(1.5f, 6), 8, u, nullptr));
    EXPECT_FALSE(IsPointInPolygon(vec2(4.5f, 6), 8, u, nullptr));
    EXPECT_TRUE(IsPointInPolygon(vec2(7.5f, 6), 8, u, nullptr));

    float value = 1;
    // With a count of 0 the point array may be null; the answer is outside, and the value is still
    // written.
    EXPECT_FALSE(IsPointInPolygon(vec2(0, 0), 0, nullptr, &value));
    EXPECT_EQ(value, 10000000.0f);
}
