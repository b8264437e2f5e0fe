/*
 * Draws shapes with KvOpenGLRender on a GlCanvas and checks the pixels read back. Coordinates have
 * their origin at the canvas centre with y up, and imagePoint turns them into image positions. A
 * cleared canvas is transparent, so a nonzero alpha marks a drawn pixel, and pictures judged apart
 * need a clear between them. Several tests probe points just inside and outside an expected edge,
 * while the one-call test compares each picture with the same shape built piece by piece in plain
 * OpenGL. The easing curves at the end are plain arithmetic and use no canvas.
 */
#include <GL/glew.h>

#include "playback/opengl/openglrender.h"
#include "support/gltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {
class OpenGLRender : public kvtest::GlTest {};

const KvTColor<float> kRed(1, 0, 0, 1);
const KvTColor<float> kGreen(0, 1, 0, 1);
const KvTColor<float> kBlue(0, 0, 1, 1);

bool lit(const QImage& image, QPoint p) { return qAlpha(image.pixel(p)) != 0; }
} // namespace

TEST_F(OpenGLRender, FillArcColoursTheTrianglesInRuns)
{
    kvtest::GlCanvas canvas(QSize(512, 512));
    KvOpenGLRender render;
    const float r = 220.0f;
    // The middle run is shorter than one triangle and is skipped with its colour, so green must
    // not appear and the other two runs share the 100 triangles evenly.
    render.fillArc(0, 0, r, {kRed, kGreen, kBlue}, {50.0f, 0.5f, 50.0f}, 1);
    const QImage image = canvas.readBack();

    // Each triangle sampled at its centroid: points k-1, k and the centre.
    std::map<QRgb, int> triangles;
    auto point = [&](int k) {
        // The step is a hundredth of a full turn, 2 pi / 100; k % 100 below brings the last
        // triangle back to point 0.
        const float a = static_cast<float>(k) * 0.062831853f;
        return QPointF(r * std::cos(a), r * std::sin(a));
    };
    for (int k = 1; k <= 100; ++k) {
        // The fan's centre is the origin and adds nothing to the sum. The centroid lies about 147
        // from it, where a triangle is some 9 pixels wide, so rounding to whole pixels stays
        // inside the triangle.
        const QPointF c = (point(k - 1) + point(k % 100)) / 3.0;
        ++triangles[image.pixel(canvas.imagePoint(qRound(c.x()), qRound(c.y())))];
    }
    // The size is checked before the lookups below, because operator[] would add an entry for a
    // colour that never occurred.
    EXPECT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[qRgba(255, 0, 0, 255)], 50);
    EXPECT_EQ(triangles[qRgba(0, 0, 255, 255)], 50);
    // The first run starts at angle 0 above the x axis, the closing triangle is blue.
    EXPECT_EQ(image.pixel(canvas.imagePoint(150, 5)), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(canvas.imagePoint(150, -5)), qRgba(0, 0, 255, 255));
    // The outline takes the last colour, on the rim where red triangles lie below it.
    EXPECT_EQ(image.pixel(canvas.imagePoint(0, 220)), qRgba(0, 0, 255, 255));

    // A run of 33.3 colours 34 triangles.
    canvas.clear();
    // Triangles 0 to 33 start below 33.3, which makes 34 red. The second run asks for 100 though
    // only 66 are left.
    render.fillArc(0, 0, r, {kRed, kBlue}, {33.3f, 100.0f}, 0);
    const QImage second = canvas.readBack();
    int red = 0;
    for (int k = 1; k <= 100; ++k) {
        const QPointF c = (point(k - 1) + point(k % 100)) / 3.0;
        if (second.pixel(canvas.imagePoint(qRound(c.x()), qRound(c.y()))) == qRgba(255, 0, 0, 255))
            ++red;
    }
    EXPECT_EQ(red, 34);

    // No run of one or more: nothing to colour with, nothing drawn.
    canvas.clear();
    render.fillArc(0, 0, r, {kRed}, {0.5f}, 1);
    EXPECT_EQ(canvas.readBack().pixel(canvas.imagePoint(100, 10)), 0u);
}

TEST_F(OpenGLRender, GridLinesLieAtTheStepsAndReachCountTimesSpacing)
{
    kvtest::GlCanvas canvas(QSize(128, 128));
    KvOpenGLRender render;
    render.drawGridLine(10.0f, 3, kGreen, 1);
    const QImage image = canvas.readBack();
    // A count of 3 with spacing 10 puts lines at 0, 10 and 20 on both sides, while their length
    // runs to 3 * 10 = 30, past the outermost line.
    const std::set<int> steps{-20, -10, 0, 10, 20};

    for (int y = -63; y <= 63; ++y) {
        int count = 0;
        int reach = 0;
        for (int x = -63; x <= 63; ++x) {
            if (!lit(image, canvas.imagePoint(x, y)))
                continue;
            ++count;
            reach = std::max(reach, std::abs(x));
            if (!steps.count(y)) {
                EXPECT_TRUE(steps.count(x)) << "stray pixel at " << x << "," << y;
            }
        }
        if (steps.count(y)) {
            // Dotted: one pixel in four of the 61 along -30 .. 30.
            EXPECT_GE(count, 12) << "row " << y;
            EXPECT_LE(count, 24) << "row " << y;
            // The last dot may fall up to three pixels short of the end at 30.
            EXPECT_GE(reach, 27) << "row " << y;
            EXPECT_LE(reach, 30) << "row " << y;
        } else if (std::abs(y) > 30) {
            EXPECT_EQ(count, 0) << "row " << y;
        }
    }
}

TEST_F(OpenGLRender, OutlinesOfWidthZeroDrawNothing)
{
    kvtest::GlCanvas canvas(QSize(64, 64));
    KvOpenGLRender render;
    render.drawPolygon({{-10, -10}, {10, -10}, {10, 10}}, kRed, 0);
    render.drawPolygon({}, kRed, 1);
    EXPECT_EQ(canvas.readBack(), [&] {
        QImage empty(64, 64, QImage::Format_RGBA8888);
        // A new QImage holds undefined pixels, so it has to be filled before it can serve as the
        // expected picture.
        empty.fill(0);
        return empty;
    }());

    // A filled circle of width 0 is a disc without outline: the same pixels as its
    // triangles alone, and inside the radius only.
    render.fillCircle(0, 0, 20, kRed, 0);
    const QImage disc = canvas.readBack();
    EXPECT_TRUE(lit(disc, canvas.imagePoint(0, 0)));
    EXPECT_TRUE(lit(disc, canvas.imagePoint(18, 0)));
    EXPECT_FALSE(lit(disc, canvas.imagePoint(22, 0)));
    canvas.clear();
    render.fillCircle(0, 0, 20, kRed, 3);
    EXPECT_TRUE(lit(canvas.readBack(), canvas.imagePoint(21, 0)));
}

TEST_F(OpenGLRender, FinsSpanTheirSpreadAboutTheirAxis)
{
    kvtest::GlCanvas canvas(QSize(256, 256));
    KvOpenGLRender render;
    // From +X, a quarter turn wide: the rim runs from -45 to 45 degrees.
    render.fillFinL(0, 0, 100, 0.0f, static_cast<float>(M_PI / 2), kBlue, 1);
    QImage image = canvas.readBack();
    EXPECT_TRUE(lit(image, canvas.imagePoint(90, 0)));
    // This point and the next bracket the edge at 45 degrees: (60, 55) lies at about 42.5 degrees
    // and (55, 62) at about 48.4, both well within the radius of 100.
    EXPECT_TRUE(lit(image, canvas.imagePoint(60, 55)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(55, 62)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(0, 50)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(-50, 0)));
    // From +Y the same fin points up.
    canvas.clear();
    render.fillFin(0, 0, 100, 0.0f, static_cast<float>(M_PI / 2), kBlue, 1);
    image = canvas.readBack();
    EXPECT_TRUE(lit(image, canvas.imagePoint(0, 90)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(90, 0)));
}

TEST_F(OpenGLRender, SpritesPlaceTheirCornersAsTheirFormSays)
{
    kvtest::GlCanvas canvas(QSize(128, 128));
    KvOpenGLRender render;
    render.drawSprite(-10, 20, 20, 10, KvVector2(0, 0), KvVector2(1, 1), kRed);
    QImage image = canvas.readBack();
    EXPECT_TRUE(lit(image, canvas.imagePoint(0, 15)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(0, 8)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(-12, 15)));

    // Centred on the point less the pivot.
    canvas.clear();
    KvVector2 pivot(10, 0);
    render.drawSprite(0, 0, 20, 10, pivot, KvVector2(0, 0), KvVector2(1, 1), kRed);
    image = canvas.readBack();
    EXPECT_TRUE(lit(image, canvas.imagePoint(-18, 0)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(2, 0)));

    // Turned a quarter counter-clockwise, a wide sprite stands upright.
    canvas.clear();
    // Turned, the 40 by 10 sprite reaches 5 each way in x and 20 in y, so the two probes would
    // swap results if the angle were ignored.
    render.drawSprite(0, 0, 40, 10, KvVector2(0, 0), KvVector2(1, 1),
                      static_cast<float>(M_PI / 2), KvVector2(0, 0), kRed);
    image = canvas.readBack();
    EXPECT_TRUE(lit(image, canvas.imagePoint(0, 17)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(17, 0)));
}

TEST_F(OpenGLRender, RectanglesRunFromTheirCornerDownwards)
{
    kvtest::GlCanvas canvas(QSize(64, 64));
    KvOpenGLRender render;
    // The point is the top left corner, so the frame runs from y = 10 down to 10 - 15 = -5 and
    // stays empty inside.
    render.drawRectangle(-10, 10, 20, 15, kRed, 1);
    QImage image = canvas.readBack();
    EXPECT_TRUE(lit(image, canvas.imagePoint(0, 10)));
    EXPECT_TRUE(lit(image, canvas.imagePoint(0, -5)));
    EXPECT_TRUE(lit(image, canvas.imagePoint(-10, 2)));
    EXPECT_TRUE(lit(image, canvas.imagePoint(10, 2)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(0, 2)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(0, -8)));

    // The filled form covers the same area, blended.
    canvas.clear();
    render.fillRectangle(-10, 10, 20, 15, KvTColor<float>(0, 1, 0, 0.5f));
    image = canvas.readBack();
    // Half of full green over a cleared canvas is 0.5 * 255 = 127.5, which reads back as 128;
    // without blending it would be 255.
    EXPECT_EQ(qGreen(image.pixel(canvas.imagePoint(0, 2))), 128);
    EXPECT_FALSE(lit(image, canvas.imagePoint(0, -8)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(12, 2)));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // A cross reaches its half-length each way; a dotted line lights one pixel in four.
    canvas.clear();
    render.drawCross(KvVector2(0, 0), 6, kBlue, 1);
    // The line's 40 pixels hold ten repeats of the four-pixel pattern, and at y = 20 it is clear
    // of the cross.
    render.drawDotLine(-20, 20, 20, 20, kBlue, 1);
    image = canvas.readBack();
    EXPECT_TRUE(lit(image, canvas.imagePoint(5, 0)));
    EXPECT_TRUE(lit(image, canvas.imagePoint(0, -5)));
    EXPECT_FALSE(lit(image, canvas.imagePoint(8, 0)));
    int dots = 0;
    for (int x = -20; x < 20; ++x)
        dots += lit(image, canvas.imagePoint(x, 20)) ? 1 : 0;
    EXPECT_EQ(dots, 10);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
}

TEST_F(OpenGLRender, TheMovingDotAdvancesOnePlacePerCallAndStartsAgain)
{
    kvtest::GlCanvas canvas(QSize(32, 32));
    KvOpenGLRender render;
    for (int call = 1; call <= 12; ++call) {
        render.drawMoveDotLine(-10, 0, 10, 0, kRed, 1);
        GLint pattern = 0;
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
        // The place is kept between calls. Call 1 leaves 0x10 and call 12 leaves 0x8000, the top
        // bit of the 16-bit pattern, so call 13 has to start again at 0x10.
        EXPECT_EQ(pattern, 0x8 << call) << "call " << call;
    }
    render.drawMoveDotLine(-10, 0, 10, 0, kRed, 1);
    GLint pattern = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    EXPECT_EQ(pattern, 0x10);
}

namespace {
// One segment, stippled or not, drawn with a call of its own.
void segmentAlone(float x1, float y1, float x2, float y2, const KvTColor<float>& c, int width,
                  bool stippled)
{
    // The bits of 0x1111 light one pixel in four, and the pattern restarts at glBegin, so each
    // segment begins with a lit pixel. The line width stays set afterwards; the caller puts it
    // back to 1.
    if (stippled) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x1111);
    }
    glLineWidth(float(width));
    glBegin(GL_LINES);
    glColor4f(c.r, c.g, c.b, c.a);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}
} // namespace

// The shapes drawn with one call (fins, grids, runs of lines) give the pixels of their
// pieces drawn one call each, translucent over translucent, where pieces meet and cross.
TEST_F(OpenGLRender, ShapesDrawnWithOneCallMatchTheirPiecesDrawnAlone)
{
    // Translucent colours betray a pixel covered twice: at alpha 0.35 one layer keeps 0.65 of what
    // lies below, two keep only about 0.42.
    const KvTColor<float> halfRed(1, 0, 0, 0.35f), halfGreen(0.2f, 1, 0.4f, 0.6f);
    struct Case {
        const char* name;
        std::function<void(KvOpenGLRender&)> together, alone;
    };
    // The fin's rim as the drawer steps it: 64 triangles from the centre.
    auto finAlone = [](float x, float y, float r, float angle, float spread, bool fromX,
                       const KvTColor<float>& c) {
        // The factor is 1/64. The rim runs from half the spread before the angle to half after it:
        // angle 0.7 and spread 2.1 give -0.35 to 1.75. A negative spread runs the other way round.
        const float step = spread * 0.015625f;
        auto rim = [&](int k) {
            const float a = angle - spread / 2.0f + static_cast<float>(k) * step;
            // Swapping sine and cosine measures the angle clockwise from +Y instead of
            // counter-clockwise from +X.
            return fromX ? QPointF(x + r * std::cos(a), y + r * std::sin(a))
                         : QPointF(x + r * std::sin(a), y + r * std::cos(a));
        };
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int k = 1; k <= 64; ++k) {
            glBegin(GL_TRIANGLES);
            glColor4f(c.r, c.g, c.b, c.a);
            // Neighbouring triangles compute their shared rim point from the same k, so the edge
            // is identical and the fill rule gives a pixel on it to one triangle only.
            const QPointF a = rim(k - 1), b = rim(k);
            glVertex2f(float(a.x()), float(a.y()));
            glVertex2f(float(b.x()), float(b.y()));
            glVertex2f(x, y);
            glEnd();
        }
        glDisable(GL_BLEND);
    };
    const std::vector<KvVector2> ends{{-60.5f, -20}, {70, 33.25f}, {-50, 40}, {55.5f, -45},
                                      {0, -60},      {0, 60},      {-61, 0}, {61, 0.5f}};
    const std::vector<KvTColor<float>> colours{halfRed, halfGreen, halfRed, halfGreen};
    // The calls sit in lambdas, so pixelsPerUnit is asked only once the canvas made further down
    // exists.
    const std::vector<Case> cases{
        {"a fin from +X",
         [&](KvOpenGLRender& r) { r.fillFinL(3, -4, 55, 0.7f, 2.1f, halfRed, 1); },
         [&](KvOpenGLRender&) { finAlone(3, -4, 55, 0.7f, 2.1f, true, halfRed); }},
        {"a wide fin from +Y",
         [&](KvOpenGLRender& r) { r.fillFin(-5, 2, 60, -0.4f, 5.5f, halfGreen, 2); },
         [&](KvOpenGLRender&) { finAlone(-5, 2, 60, -0.4f, 5.5f, false, halfGreen); }},
        // Told the transform's scale, fins are tiled with wide triangles instead of the fan.
        {"a tiled fin from +X",
         [&](KvOpenGLRender& r) { r.fillFinL(3, -4, 55, 0.7f, 2.1f, halfRed, 1, KvOpenGLRender::pixelsPerUnit()); },
         [&](KvOpenGLRender&) { finAlone(3, -4, 55, 0.7f, 2.1f, true, halfRed); }},
        {"a tiled wide fin from +Y, turning the other way",
         [&](KvOpenGLRender& r) { r.fillFin(-5, 2, 60, -0.4f, -5.5f, halfGreen, 2, KvOpenGLRender::pixelsPerUnit()); },
         [&](KvOpenGLRender&) { finAlone(-5, 2, 60, -0.4f, -5.5f, false, halfGreen); }},
        {"a tiled narrow fin",
         [&](KvOpenGLRender& r) { r.fillFinL(-20, 10, 64, 2.5f, 1.2f, halfRed, 1, KvOpenGLRender::pixelsPerUnit()); },
         [&](KvOpenGLRender&) { finAlone(-20, 10, 64, 2.5f, 1.2f, true, halfRed); }},
        {"a grid",
         [&](KvOpenGLRender& r) { r.drawGridLine(13.7f, 5, halfGreen, 1); },
         [&](KvOpenGLRender&) {
             // Positions are cut to whole units: the length 5 * 13.7 = 68.5 becomes 68, and the
             // lines lie at 0, 13, 27, 41 and 54. Rounding instead would move some of them by a
             // pixel.
             const float e = float(int(5 * 13.7f));
             for (int i = 0; i < 5; ++i) {
                 const float p = float(int(float(i) * 13.7f));
                 // The field beneath leaves blending off, so these segments replace it, and the
                 // axes, drawn twice for i = 0, look like the other lines.
                 segmentAlone(-e, p, e, p, halfGreen, 1, true);
                 segmentAlone(-e, -p, e, -p, halfGreen, 1, true);
                 segmentAlone(p, -e, p, e, halfGreen, 1, true);
                 segmentAlone(-p, -e, -p, e, halfGreen, 1, true);
             }
         }},
        {"crossing lines",
         [&](KvOpenGLRender& r) {
             // fillRectangle, which lays the field, leaves blending off, so both ways switch it
             // on. Both must also keep the list order, since the later of two crossing lines
             // weighs more.
             glEnable(GL_BLEND);
             r.drawLines(ends, colours, 2);
         },
         [&](KvOpenGLRender&) {
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
             for (size_t i = 0; i < colours.size(); ++i)
                 segmentAlone(ends[2 * i].x, ends[2 * i].y, ends[2 * i + 1].x, ends[2 * i + 1].y,
                              colours[i], 2, false);
         }},
    };
    kvtest::GlCanvas canvas(QSize(140, 140));
    KvOpenGLRender render;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage pictures[2];
        for (int way = 0; way < 2; ++way) {
            canvas.clear();
            // A translucent field under the shape, whatever the case before left.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            render.fillRectangle(-70, 70, 140, 140, KvTColor<float>(0.1f, 0.2f, 0.9f, 0.5f));
            (way == 0 ? c.together : c.alone)(render);
            glLineWidth(1);
            pictures[way] = canvas.readBack();
        }
        // Two pictures without the shape would match as well, so count the pixels that differ from
        // the corner, where only the field shows.
        int lit = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 140; ++x)
                lit += pictures[0].pixel(x, y) != pictures[0].pixel(0, 0);
        EXPECT_GT(lit, 100);
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }
}

TEST(OpenGLRenderEasing, CurvesMeetTheirEnds)
{
    // The arguments are time, total time, end value and start value: at time 2 of 4 the curve is
    // halfway between 2 and 10, at 6.
    EXPECT_DOUBLE_EQ(InOutQuart(4, 4, 10, 2), 10);
    EXPECT_DOUBLE_EQ(InOutQuart(2, 4, 10, 2), 6);
    // A time beyond the total is held at the end value, and a total of 0 gives 0 instead of a
    // division by zero, even with a start value of 2.
    EXPECT_DOUBLE_EQ(OutQuad(9, 4, 10, 2), 10);
    EXPECT_DOUBLE_EQ(OutQuad(1, 0, 10, 2), 0);
    EXPECT_DOUBLE_EQ(InQuart(4, 4, 10, 2), 10);
    EXPECT_DOUBLE_EQ(InQuart(0, 4, 10, 2), 2);
    EXPECT_DOUBLE_EQ(OutQuart(4, 4, 10, 2), 10);
    EXPECT_DOUBLE_EQ(OutQuart(0, 4, 10, 2), 2);
}
