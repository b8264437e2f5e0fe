/*
 * Tests the outlines that shapes build from their size and when they rebuild them. A shape changes
 * its polygon in update(), not in setSize(), so the tests set a size, update and then read the
 * vertices. Outlines are centred on the origin and laid out as triangle fans.
 */
#include "model/geometry/shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<float, float>>;

// Updates first, since the vertices of a changed shape are current only after that. Positions are
// narrowed to float so that they can be compared exactly with float literals.
Points positions(KvShape& shape)
{
    shape.update();
    Points out;
    for (const KvVertex& v : shape.getPolygon()->getVertices()) {
        EXPECT_EQ(v.getCoord(), QPointF(0, 0));
        out.emplace_back(static_cast<float>(v.getPosition().x()),
                         static_cast<float>(v.getPosition().y()));
    }
    return out;
}

TEST(Shape, OutlinesAreFansFromTheCentre)
{
    struct Case {
        const char* name;
        std::unique_ptr<KvShape> shape;
        QSizeF size;
        Points expected;
    };
    // Each list starts with the centre and ends by repeating the first outline point, which closes
    // the fan. The triangle has radius 50, so its second corner is 50 * sin 120 = 43.30 and 50 *
    // cos 120 = -25. The comparison is exact, so reordering the arithmetic can change the last
    // digits and fail the test.
    Case cases[] = {
        {"rectangle", std::make_unique<KvShapeRectangle>(), QSizeF(1, 1),
         {{0, 0}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}}},
        {"arrow", std::make_unique<KvShapeArrow>(), QSizeF(40, 20),
         {{0, 0}, {0, 10}, {20, 0}, {10, 0}, {10, -10}, {-10, -10}, {-10, 0}, {-20, 0}, {0, 10}}},
        {"triangle", std::make_unique<KvShapeTriangle>(), QSizeF(100, 100),
         {{0, 0}, {0, 50}, {43.30127f, -25.000004f}, {-43.301273f, -24.999996f}, {0, 50}}},
        // Negative sizes mirror through the same formulas.
        {"mirrored rectangle", std::make_unique<KvShapeRectangle>(), QSizeF(-2, 4),
         {{0, 0}, {1, 2}, {-1, 2}, {-1, -2}, {1, -2}, {1, 2}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.shape->setSize(c.size);
        EXPECT_EQ(positions(*c.shape), c.expected);
        const KvPolygon& p = *c.shape->getPolygon();
        EXPECT_EQ(p.getVertexOrder(), KvPolygon::VERTEX_ORDER_FAN);
        EXPECT_EQ(p.getVertexIndexCount(), 0);
        EXPECT_EQ(p.getStrideCount(), 0);
    }
}

TEST(Shape, StarAlternatesOuterAndInnerPoints)
{
    KvShapeStar star;
    star.setSize(QSizeF(100, 100));
    const Points p = positions(star);
    // Centre, five outer points, five inner corners and the repeated first point make 12.
    ASSERT_EQ(p.size(), 12u);
    EXPECT_EQ(p[0], std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(p[1], std::make_pair(0.0f, 50.0f));
    EXPECT_EQ(p[11], std::make_pair(0.0f, 50.0f));
    // Vertex k lies at (k - 1) * 36 degrees from the positive y axis. Inner corners use half the
    // outer radius: 25 * sin 36 = 14.69.
    EXPECT_NEAR(p[2].first, 14.69, 0.005); // inner corner at 36 degrees
    EXPECT_NEAR(p[2].second, 20.23, 0.005);
    EXPECT_NEAR(p[3].first, 47.55, 0.005); // outer point at 72 degrees
    EXPECT_NEAR(p[3].second, 15.45, 0.005);
    EXPECT_NEAR(p[10].first, -14.69, 0.005); // inner corner at 324 degrees
}

TEST(Shape, ZeroSizePutsEveryVertexAtTheCentre)
{
    KvShapeStar star;
    star.setSize(QSizeF(0, 0));
    for (const auto& [x, y] : positions(star)) {
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
    }
}

TEST(Shape, RebuildsOnlyAfterARealChange)
{
    KvShapeArrow arrow;
    EXPECT_TRUE(arrow.update());
    EXPECT_FALSE(arrow.update());
    // QSizeF compares fuzzily, so a difference of 1e-13 counts as the same size and must not
    // trigger a rebuild.
    arrow.setSize(QSizeF(1 + 1e-13, 1));
    EXPECT_FALSE(arrow.update());
    EXPECT_EQ(arrow.getSize(), QSizeF(1, 1));
    arrow.setSize(QSizeF(2, 1));
    EXPECT_TRUE(arrow.update());
    // Vertex 2 is the arrow's tip at half the width, here 2 / 2 = 1.
    EXPECT_FLOAT_EQ(arrow.getPolygon()->getVertices()[2].getPosition().x(), 1);
}

TEST(Shape, PlainShapeHasNoOutline)
{
    KvShape shape;
    // The first update reports a rebuild even though the polygon stays empty.
    EXPECT_TRUE(shape.update());
    EXPECT_EQ(shape.getPolygon()->getVertexCount(), 0);
    EXPECT_EQ(shape.getPolygon()->getVertexOrder(), KvPolygon::VERTEX_ORDER_NONE);
}

} // namespace
