#include "model/automesh/automesh.h"
#include "model/automesh/generator.h"
#include "model/image/image.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using auto_mesh::Bitmap;
using auto_mesh::Point;
using Outline = KvAutoMesh::Outline;

namespace {
const Outline kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

void setOpaque(Bitmap& bitmap, int x, int y) { bitmap.at(x, y).a = 255; }

std::vector<Point<double>> points(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<Point<double>> out;
    for (const auto& [x, y] : list)
        out.emplace_back(x, y);
    return out;
}

// A loaded texture image of 12 x 8 pixels: transparent, an opaque 3 x 3 block at (4, 3), and
// a half-transparent marker pixel at (1, 1).
std::unique_ptr<KvImage> blockImage()
{
    QImage picture(12, 8, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    for (int y = 3; y < 6; ++y)
        for (int x = 4; x < 7; ++x)
            picture.setPixelColor(x, y, QColor(10, 20, 30, 255));
    picture.setPixelColor(1, 1, QColor(200, 100, 50, 128));
    const std::string file = kvtest::makeTempDir("automesh") + "/block.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(file), "png"));
    auto image = std::make_unique<KvImage>(file);
    EXPECT_TRUE(image->load());
    return image;
}

// Stands in for the mesh editor's triangulator: the fixed triangles when there are any, else
// one triangle of points spread over the outline, whatever the free points; records what it
// was given.
struct FakeTriangulator {
    FakeTriangulator()
    {
        previous = auto_mesh::AutoMesh::setTriangulator(
            [this](const std::vector<Point<double>>& outline,
                   const std::vector<Point<double>>& free) {
                ++calls;
                outlines.push_back(outline);
                frees.push_back(free);
                if (!fixed.empty())
                    return fixed;
                const size_t n = outline.size();
                return std::vector<auto_mesh::Triangle>{
                    {outline[0], outline[n / 3], outline[2 * n / 3]}};
            });
    }
    ~FakeTriangulator() { auto_mesh::AutoMesh::setTriangulator(previous); }
    std::vector<auto_mesh::Triangle> fixed;
    int calls = 0;
    std::vector<std::vector<Point<double>>> outlines;
    std::vector<std::vector<Point<double>>> frees;
    auto_mesh::Triangulator previous;
};
} // namespace

TEST(AutoMeshPolygon, CrossingOfClosedOutlines)
{
    struct Case {
        const char* what;
        Outline outline;
        bool crosses;
    };
    const std::vector<Case> cases = {
        {"square", kSquare, false},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},
        {"two points", {{0, 0}, {10, 10}}, false},
        {"one point", {{3, 3}}, false},
        {"empty", {}, false},
        // The last edge back to the first point crosses the first edge.
        {"closing edge", {{0, 0}, {10, 0}, {10, 5}, {5, -5}}, true},
        // Touching at a vertex or running along a line is no crossing.
        {"touching", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, false},
        // Coordinates are truncated first: 0.9 is 0, so these edges only touch.
        {"truncated", {{0, 0}, {10, 0}, {5, 0.9f}, {5, 5}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvAutoMesh::detectCrossing(c.outline), c.crosses) << c.what;

    EXPECT_TRUE(cross({0, 0}, {10, 10}, {10, 0}, {0, 10}));
    EXPECT_FALSE(cross({0, 0}, {10, 0}, {10, 0}, {10, 10}));
    EXPECT_FALSE(cross({0, 0}, {10, 0}, {5, 0}, {15, 0}));
    // Large coordinates do not overflow the side test.
    EXPECT_TRUE(cross({-100000, -100000}, {100000, 100000}, {100000, -100000}, {-100000, 100000}));
}

TEST(AutoMeshPolygon, PointInsideOutline)
{
    EXPECT_TRUE(KvAutoMesh::inPolygon(kSquare, {5, 5}));
    EXPECT_FALSE(KvAutoMesh::inPolygon(kSquare, {15, 5}));
    EXPECT_FALSE(KvAutoMesh::inPolygon(kSquare, {-1, 5}));
    EXPECT_TRUE(KvAutoMesh::inPolygon(kSquare, {5.9f, 5.9f}));
    // 10.5 counts as 10, and the upper end of an edge belongs to it: on the right edge.
    EXPECT_FALSE(KvAutoMesh::inPolygon(kSquare, {10.5f, 5}));
    const Outline concave = {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}};
    EXPECT_FALSE(KvAutoMesh::inPolygon(concave, {5, 8}));
    EXPECT_TRUE(KvAutoMesh::inPolygon(concave, {2, 5}));
    EXPECT_FALSE(KvAutoMesh::inPolygon({{0, 0}, {10, 10}}, {5, 5}));
    EXPECT_FALSE(KvAutoMesh::inPolygon({}, {0, 0}));
}

TEST(AutoMeshPolygon, NearestEdgeGivesTheInsertIndex)
{
    EXPECT_EQ(KvAutoMesh::nearestEdge(kSquare, {5, -1}), 1);
    EXPECT_EQ(KvAutoMesh::nearestEdge(kSquare, {11, 5}), 2);
    EXPECT_EQ(KvAutoMesh::nearestEdge(kSquare, {5, 12}), 3);
    // The edge from the last point back to the first inserts at 0.
    EXPECT_EQ(KvAutoMesh::nearestEdge(kSquare, {-2, 5}), 0);
    EXPECT_EQ(KvAutoMesh::nearestEdge(kSquare, {5, 4}), 1);
    EXPECT_EQ(KvAutoMesh::nearestEdge(kSquare, {5, -600}), 0);
    EXPECT_EQ(KvAutoMesh::nearestEdge({{1, 1}}, {1, 0}), 0);
    // Repeated points leave no direction and break nothing.
    EXPECT_EQ(KvAutoMesh::nearestEdge({{0, 0}, {0, 0}, {10, 0}, {10, 10}}, {5, 20}), 0);
}

TEST(AutoMeshPolygon, DistanceToSegment)
{
    const Point<double> a(0, 0);
    const Point<double> b(10, 0);
    EXPECT_DOUBLE_EQ(KvAutoMesh::getDistance(a, b, {5, 3}), 3.0);
    EXPECT_DOUBLE_EQ(KvAutoMesh::getDistance(a, b, {-3, 4}), 5.0);
    EXPECT_DOUBLE_EQ(KvAutoMesh::getDistance(a, b, {13, -4}), 5.0);
    EXPECT_DOUBLE_EQ(KvAutoMesh::getDistance(a, a, {3, 4}), 5.0);
}

TEST(AutoMeshGenerator, NeighbourhoodsAreSquares)
{
    const auto_mesh::CircleMap plain(1, 0);
    ASSERT_EQ(plain.offsets.size(), 9u);
    EXPECT_EQ(plain.offsets.front(), Point<int>(-1, -1));
    EXPECT_EQ(plain.offsets[1], Point<int>(0, -1));
    EXPECT_EQ(plain.offsets.back(), Point<int>(1, 1));
    const auto_mesh::CircleMap reaching(0, 1);
    EXPECT_EQ(reaching.offsets,
              (std::vector<Point<int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(auto_mesh::CircleMap(2, 1).offsets.size(), 36u);
    EXPECT_TRUE(auto_mesh::CircleMap(2, 2).offsets.empty());
    EXPECT_TRUE(auto_mesh::CircleMap(-1, 0).offsets.empty());
}

TEST(AutoMeshGenerator, TracesTheBoundaryOnce)
{
    Bitmap bitmap(6, 5);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            setOpaque(bitmap, x, y);
    const auto_mesh::ContourTracingMethod tracer;
    const auto_mesh::AlphaDetector alpha;
    EXPECT_EQ(tracer.moveToStart(bitmap, alpha), Point<int>(1, 1));
    std::vector<Point<int>> contour = {{9, 9}};
    tracer.trace(bitmap, alpha, {1, 1}, contour);
    EXPECT_EQ(contour, (std::vector<Point<int>>{
                           {1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}}));

    Bitmap empty(4, 4);
    EXPECT_EQ(tracer.moveToStart(empty, alpha), Point<int>(3, 3));
    setOpaque(empty, 2, 1);
    tracer.trace(empty, alpha, {2, 1}, contour);
    EXPECT_EQ(contour, (std::vector<Point<int>>{{2, 1}}));
}

TEST(AutoMeshGenerator, OutlineOfTheWidenedArea)
{
    // One pixel, margin below 1: the radius 0 still widens it to a 2 x 2 block.
    Bitmap bitmap(8, 8);
    setOpaque(bitmap, 3, 3);
    auto_mesh::AutoMesh gen;
    gen.setBitmap(&bitmap);
    gen.setMargin(0.5);
    gen.setEpsilon(0.5);
    gen.setSpace(1);
    EXPECT_EQ(gen.getOuterPoints(), points({{3, 3}, {3, 4}, {4, 4}, {4, 3}}));
    EXPECT_EQ(bitmap.at(4, 4).potential, 1.0);
    EXPECT_FALSE(bitmap.at(4, 4).flag);
    EXPECT_TRUE(bitmap.at(3, 3).flag);

    // A margin of 2.9 reaches from -2 to +3; a large tolerance keeps the corners.
    Bitmap wide(10, 10);
    setOpaque(wide, 3, 3);
    gen.setBitmap(&wide);
    gen.setMargin(2.9);
    gen.setEpsilon(0.5);
    gen.setSpace(100);
    const std::vector<Point<double>>& outline = gen.getOuterPoints();
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.front(), Point<double>(1, 1));
    for (const Point<double>& p : outline) {
        EXPECT_TRUE(p.x == 1 || p.x == 6 || p.y == 1 || p.y == 6) << p.x << "," << p.y;
        EXPECT_TRUE(p.x >= 1 && p.x <= 6 && p.y >= 1 && p.y <= 6) << p.x << "," << p.y;
    }
    EXPECT_NE(std::find(outline.begin(), outline.end(), Point<double>(1, 6)), outline.end());
    EXPECT_NE(std::find(outline.begin(), outline.end(), Point<double>(6, 6)), outline.end());

    // Nothing opaque: the previous outline stays.
    Bitmap clear(5, 5);
    gen.setBitmap(&clear);
    const std::vector<Point<double>> before = outline;
    EXPECT_EQ(gen.getOuterPoints(), before);
}

// The outline is closed: thin shapes, whose traced outline comes back to a neighbour of its
// start, still give a polygon with an area, whatever the tolerance.
TEST(AutoMeshGenerator, ThinAndSmallShapesGiveAnOutlineWithAnArea)
{
    struct Shape {
        const char* name;
        std::vector<std::pair<int, int>> pixels;
    };
    std::vector<Shape> shapes;
    Shape line{"28 x 1 line", {}};
    for (int x = 2; x < 30; ++x)
        line.pixels.push_back({x, 2});
    shapes.push_back(line);
    Shape column{"1 x 20 column", {}};
    for (int y = 2; y < 22; ++y)
        column.pixels.push_back({3, y});
    shapes.push_back(column);
    shapes.push_back({"single pixel", {{5, 5}}});
    Shape ell{"L shape", {}};
    for (int i = 0; i < 15; ++i) {
        ell.pixels.push_back({3, 3 + i});
        ell.pixels.push_back({3 + i, 17});
    }
    shapes.push_back(ell);
    Shape ring{"ring", {}};
    for (int y = -8; y <= 8; ++y)
        for (int x = -8; x <= 8; ++x)
            if (x * x + y * y <= 64 && x * x + y * y > 36)
                ring.pixels.push_back({12 + x, 12 + y});
    shapes.push_back(ring);
    Shape thinRing{"one pixel ring", {}};
    for (int i = 0; i < 10; ++i) {
        thinRing.pixels.push_back({4 + i, 4});
        thinRing.pixels.push_back({4 + i, 13});
        thinRing.pixels.push_back({4, 4 + i});
        thinRing.pixels.push_back({13, 4 + i});
    }
    shapes.push_back(thinRing);

    const struct {
        double margin, epsilon, space;
    } settings[] = {{0.5, 0.5, 1}, {0.5, 2, 100}, {1, 1, 4}, {2, 10, 1000}};
    for (const Shape& shape : shapes)
        for (const auto& set : settings) {
            SCOPED_TRACE(testing::Message() << shape.name << ", margin " << set.margin
                                            << ", epsilon " << set.epsilon << ", space "
                                            << set.space);
            Bitmap bitmap(34, 26);
            for (const auto& [x, y] : shape.pixels)
                setOpaque(bitmap, x, y);
            auto_mesh::AutoMesh gen;
            gen.setBitmap(&bitmap);
            gen.setMargin(set.margin);
            gen.setEpsilon(set.epsilon);
            gen.setSpace(set.space);
            const std::vector<Point<double>>& outline = gen.getOuterPoints();
            ASSERT_GE(outline.size(), 3u);
            double twiceArea = 0;
            for (size_t i = 0; i < outline.size(); ++i) {
                const Point<double>& a = outline[i];
                const Point<double>& b = outline[(i + 1) % outline.size()];
                twiceArea += a.x * b.y - b.x * a.y;
                EXPECT_GT(bitmap.at(int(a.x), int(a.y)).potential, 0.0)
                    << "on the widened area: " << a.x << "," << a.y;
            }
            EXPECT_GE(std::fabs(twiceArea) / 2, 0.5 * double(shape.pixels.size()));
        }

    // The line with no widening comes back as the corners of its 29 x 2 block.
    Bitmap bitmap(34, 6);
    for (const auto& [x, y] : line.pixels)
        setOpaque(bitmap, x, y);
    auto_mesh::AutoMesh gen;
    gen.setBitmap(&bitmap);
    gen.setMargin(0);
    gen.setEpsilon(1.5);
    gen.setSpace(100);
    EXPECT_EQ(gen.getOuterPoints(), points({{2, 2}, {2, 3}, {30, 3}, {30, 2}}));
}

TEST(AutoMeshGenerator, InnerPointsNeedATriangulator)
{
    Bitmap bitmap(12, 12);
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x)
            setOpaque(bitmap, x, y);
    auto_mesh::AutoMesh gen;
    gen.setBitmap(&bitmap);
    gen.setMargin(0);
    gen.setEpsilon(0.5);
    gen.setSpace(3);
    gen.setArea(1);
    ASSERT_GE(gen.getOuterPoints().size(), 3u);
    EXPECT_TRUE(gen.getInnerPoints().empty());
    EXPECT_TRUE(gen.getTriangles().empty());

    FakeTriangulator fake;
    // The triangle never changes, so every pass adds its centroid, up to ten passes.
    const std::vector<Point<double>>& inner = gen.getInnerPoints();
    EXPECT_EQ(fake.calls, 10);
    ASSERT_EQ(inner.size(), 10u);
    EXPECT_EQ(fake.frees[1], std::vector<Point<double>>{inner[0]}) << "repeats are dropped";
    ASSERT_EQ(gen.getTriangles().size(), 1u);
    const auto_mesh::Triangle& t = gen.getTriangles()[0];
    EXPECT_DOUBLE_EQ(inner[0].x, (t.a.x + t.b.x + t.c.x) / 3);
    EXPECT_GT(t.area, 1.0);

    gen.setArea(1e9);
    EXPECT_TRUE(gen.getInnerPoints().empty());
    EXPECT_EQ(fake.calls, 11);
    // createMesh appends to the list.
    gen.createMesh();
    EXPECT_EQ(gen.getTriangles().size(), 2u);
}

TEST(AutoMeshOutline, AreaIsCopiedIntoAnEmptyFrame)
{
    auto image = blockImage();
    KvAutoMesh mesh;
    mesh.setImage(*image, 1, 1, 10, 6);
    const Bitmap* bitmap = mesh.bitmap();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->width, 14);
    ASSERT_EQ(bitmap->height, 10);
    int opaque = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 14; ++x) {
            const auto_mesh::Bit& bit = bitmap->at(x, y);
            if (x < 2 || y < 2 || x >= 12 || y >= 8) {
                EXPECT_TRUE(bit.r == 0 && bit.g == 0 && bit.b == 0 && bit.a == 0) << x << "," << y;
            }
            opaque += bit.a == 255;
        }
    EXPECT_EQ(opaque, 9);
    // Image pixel (1, 1) is the area's first pixel, two cells in from the frame.
    const auto_mesh::Bit& marker = bitmap->at(2, 2);
    EXPECT_EQ(marker.r, 200);
    EXPECT_EQ(marker.g, 100);
    EXPECT_EQ(marker.b, 50);
    EXPECT_EQ(marker.a, 128);
    const auto_mesh::Bit& block = bitmap->at(5, 4);
    EXPECT_EQ(block.r, 10);
    EXPECT_EQ(block.b, 30);
    EXPECT_EQ(block.a, 255);

    // An area reaching past the image copies what lies inside and leaves the rest empty.
    mesh.setImage(*image, 6, 5, 10, 6);
    ASSERT_EQ(mesh.bitmap()->width, 14);
    EXPECT_EQ(mesh.bitmap()->at(2, 2).a, 255);
    EXPECT_EQ(mesh.bitmap()->at(8, 2).a, 0);
    image->release();
}

TEST(AutoMeshOutline, PointsComeBackInCellCoordinates)
{
    auto image = blockImage();
    KvAutoMesh mesh;
    mesh.setImage(*image, 2, 2, 10, 6);
    mesh.generator().setMargin(0);
    mesh.generator().setEpsilon(0.5);
    mesh.generator().setSpace(100);
    // The block lies at (2, 1) to (4, 3) of the area; the generator's widening reaches one
    // pixel further right and down.
    const std::vector<Point<double>> outline = mesh.getOuterPoints();
    ASSERT_GE(outline.size(), 3u);
    EXPECT_EQ(outline.front(), Point<double>(2, 1));
    for (const Point<double>& p : outline) {
        EXPECT_TRUE(p.x == 2 || p.x == 5 || p.y == 1 || p.y == 4) << p.x << "," << p.y;
        EXPECT_TRUE(p.x >= 2 && p.x <= 5 && p.y >= 1 && p.y <= 4) << p.x << "," << p.y;
    }
    EXPECT_NE(std::find(outline.begin(), outline.end(), Point<double>(5, 4)), outline.end());

    // A margin reaching over the frame gives points left of and above the area.
    mesh.setImage(*image, 4, 3, 3, 3);
    mesh.generator().setMargin(2);
    const std::vector<Point<double>> wide = mesh.getOuterPoints();
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(wide.front(), Point<double>(-2, -2));
    EXPECT_TRUE(mesh.getInnerPoints().empty()) << "no triangulator registered";

    // Inner points are centroids, shifted by the frame and truncated toward zero.
    {
        FakeTriangulator fake;
        fake.fixed = {{{0, 0}, {3, 0}, {1.5, 3}}, {{0, 0}, {4.1, 0}, {4, 15.6}}};
        mesh.generator().setArea(0);
        const std::vector<Point<double>> raw = mesh.generator().getInnerPoints();
        ASSERT_GE(raw.size(), 2u);
        EXPECT_DOUBLE_EQ(raw[0].x, 1.5);
        EXPECT_DOUBLE_EQ(raw[1].y, 5.2);
        const std::vector<Point<double>> inner = mesh.getInnerPoints();
        ASSERT_EQ(inner.size(), raw.size());
        EXPECT_EQ(inner[0], Point<double>(0, -1));
        EXPECT_EQ(inner[1], Point<double>(0, 3));
    }

    // Transparent areas leave the generator's outline as it was.
    mesh.setImage(*image, 8, 0, 3, 2);
    EXPECT_EQ(mesh.getOuterPoints(), wide);
    image->release();
}
