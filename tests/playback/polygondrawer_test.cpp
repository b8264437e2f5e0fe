/*
 * Draws nine-slices and rectangles with a colour for each corner, reads the canvas back and checks
 * the pixels, after testing the corner weights as plain arithmetic. The helper and the tests set a
 * geometry object's properties, call update() to build its polygon, and then hand it to a drawer's
 * execute(). Positions are relative to the centre with y pointing up, so the left-top corner has
 * negative x and positive y.
 */
#include <GL/glew.h>

#include "model/geometry/nines.h"
#include "model/geometry/shape.h"
#include "playback/opengl/polygondrawer.h"
#include "support/gltest.h"

#include <QMargins>
#include <QRectF>

#include <array>
#include <vector>

namespace {

// Left-top red, right-top green, left-bottom blue, right-bottom white.
const float kCorners[16] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};

// Turns on the vertex and colour arrays that the drawers take their data from, with texturing off
// so that the corner colours arrive unchanged. The base is set up first and torn down last, so the
// OpenGL calls here fall inside its lifetime.
class PolygonDrawer : public kvtest::GlTest {
protected:
    void SetUp() override
    {
        kvtest::GlTest::SetUp();
        glDisable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    void TearDown() override
    {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        kvtest::GlTest::TearDown();
    }
};

// Margins of half the size put grid lines, and so a vertex, through the middle.
KvNines nines(double w, double h)
{
    KvNines n;
    n.setCoord(QRectF(0, 0, 100, 50));
    n.setRegion(QRectF(0, 0, 128, 64));
    n.setMargin(QMargins(50, 25, 50, 25));
    n.setSize(QSizeF(w, h));
    // The polygon follows the properties just at update(), so a change made after it needs another
    // call.
    n.update();
    return n;
}

std::array<int, 4> rgba(const QImage& image, QPoint p)
{
    const QRgb c = image.pixel(p);
    return {qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
}

void expectNear(std::array<int, 4> got, std::array<int, 4> want, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[size_t(i)], want[size_t(i)], tolerance) << "channel " << i;
}

} // namespace

TEST(CornerWeights, CornersGetTheirOwnColourAndTheCentreTheAverage)
{
    // Weights come in the order of the corner colours: left-top, right-top, left-bottom,
    // right-bottom.
    float w[4];
    ASSERT_TRUE(KvCornerWeights(100, 50, -50, 25, w));
    EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{1, 0, 0, 0}));
    ASSERT_TRUE(KvCornerWeights(100, 50, 50, -25, w));
    EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{0, 0, 0, 1}));
    ASSERT_TRUE(KvCornerWeights(100, 50, 0, 0, w));
    EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    // A mirrored part mirrors its colours: the left-top vertex takes the right-top colour.
    ASSERT_TRUE(KvCornerWeights(-100, 50, -50, 25, w));
    // With a width of -100, x = -50 gives -50 / -100 = +0.5, which is the right-hand side.
    EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{0, 1, 0, 0}));
    // A zero side has no weights.
    EXPECT_FALSE(KvCornerWeights(0, 50, 0, 0, w));
    EXPECT_FALSE(KvCornerWeights(100, 0, 0, 0, w));
}

TEST_F(PolygonDrawer, ANineSliceReadsEachCornerColourAtItsCornerAndTheirAverageInTheMiddle)
{
    kvtest::GlCanvas canvas(QSize(128, 64));
    KvNines n = nines(100, 50);
    ASSERT_GE(n.getPolygon()->getStrideCount(), 1);
    EXPECT_TRUE(KvOpenGLNinesDrawer().execute(n, nullptr, kCorners));
    const QImage image = canvas.readBack();
    // One pixel in from each corner the weights are within 3% of the corner's own colour.
    expectNear(rgba(image, canvas.imagePoint(-49, 24)), {255, 0, 0, 255}, 8);
    // At (49, 24) the weight is 0.99 * 0.98 = 0.97, so a channel can be off by 0.03 * 255, about
    // 7.6, which the tolerance of 8 covers.
    expectNear(rgba(image, canvas.imagePoint(49, 24)), {0, 255, 0, 255}, 8);
    expectNear(rgba(image, canvas.imagePoint(-49, -24)), {0, 0, 255, 255}, 8);
    expectNear(rgba(image, canvas.imagePoint(49, -24)), {255, 255, 255, 255}, 8);
    // Red, green and blue are each 1 in two of the four corners, so the average is 0.5, or 128.
    expectNear(rgba(image, canvas.imagePoint(0, 0)), {128, 128, 128, 255}, 2);
    // Nothing outside the part.
    EXPECT_EQ(rgba(image, canvas.imagePoint(-55, 0)), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(PolygonDrawer, ZeroSizesAndEmptyPolygonsDrawNothing)
{
    kvtest::GlCanvas canvas(QSize(32, 32));
    KvNines flat = nines(0, 20);
    // Having nothing to draw still counts as success, so the return value proves little here and
    // the blank canvas at the end is the real check.
    EXPECT_TRUE(KvOpenGLNinesDrawer().execute(flat, nullptr, kCorners));
    KvNines empty = nines(20, 20);
    empty.setFillMode(7); // no such mode: an empty polygon
    empty.update();
    // Fewer than three vertices cannot make a triangle.
    EXPECT_LT(empty.getPolygon()->getVertexCount(), 3);
    EXPECT_TRUE(KvOpenGLNinesDrawer().execute(empty, nullptr, kCorners));
    KvShapeRectangle shape;
    shape.setSize(QSizeF(20, 0));
    shape.update();
    EXPECT_TRUE(KvOpenGLShapeDrawer().execute(shape, nullptr, kCorners));
    const QImage image = canvas.readBack();
    // Scans the whole canvas, as a stray pixel could land anywhere. Zero means that alpha is
    // untouched too, not just that the pixel is black.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
}

TEST_F(PolygonDrawer, ShapeCornerOffsetsBendTheOutline)
{
    kvtest::GlCanvas canvas(QSize(96, 64));
    KvShapeRectangle shape;
    shape.setSize(QSizeF(40, 40));
    shape.update();
    KvOpenGLShapeDrawer drawer;
    // The first two offsets belong to the top corners and the last two to the bottom ones.
    drawer.setSkew(QPointF(10, 0), QPointF(10, 0), QPointF(0, 0), QPointF(0, 0));
    EXPECT_TRUE(drawer.execute(shape, nullptr, kCorners));
    const QImage image = canvas.readBack();
    auto filled = [&](int x, int y) { return qAlpha(image.pixel(canvas.imagePoint(x, y))) != 0; };
    // The top moved 10 to the right, the bottom not at all, mid-height 5.
    EXPECT_TRUE(filled(28, 18));
    // At y = 18 the shift is 10 * 38 / 40 = 9.5, so the row spans -10.5 to 29.5: 28 is inside and
    // -18 is not.
    EXPECT_FALSE(filled(-18, 18));
    EXPECT_TRUE(filled(-18, -18));
    // At y = -18 the shift is 0.5 and the right edge is at 20.5, which leaves 22 outside.
    EXPECT_FALSE(filled(22, -18));
    EXPECT_TRUE(filled(-14, 0));
    EXPECT_FALSE(filled(-16, 0));
    // At mid-height the row spans -15 to 25, so the points tested lie one pixel to either side of
    // each edge.
    EXPECT_TRUE(filled(24, 0));
    EXPECT_FALSE(filled(26, 0));
    // Texturing is left off.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}
