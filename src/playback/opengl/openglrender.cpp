/*
 * Draws lines, outlines, filled shapes and textured quads in immediate mode, and computes easing
 * curves. The drawing calls use the current context with the matrices and the texture the caller
 * has set. Outlines and fills of circles share one ring of points, sprites share one corner order,
 * and both fin calls end in fillFin_. Blending is part of the contract: several calls switch it on
 * and leave it off, while the plain lines and sprites draw with whatever the caller enabled. The
 * easing functions at the end touch no GL state.
 */
#include <GL/glew.h>

#include "playback/opengl/openglrender.h"

#include "foundation/math/openglmatrix.h"

#include <algorithm>
#include <cmath>

namespace {
// A full turn divided by kCirclePoints, 2 pi / 64; the two have to change together or the ring no
// longer closes evenly.
constexpr float kCircleStep = 0.0981747703125f;
constexpr int kCirclePoints = 64;
// 2 pi / 100, tied to kArcPoints in the same way.
constexpr float kArcStep = 0.062831853f;
constexpr int kArcPoints = 100;
constexpr int kFinSteps = 64;

void color4(const KvTColor<float>& c) { glColor4f(c.r, c.g, c.b, c.a); }

// GL refuses widths below 1 with an error that would stay pending and fail the next
// caller's error check (a texture upload, a shader build); such a width changes nothing.
void lineWidth(int width)
{
    if (width > 0)
        glLineWidth(static_cast<float>(width));
}

// Callers switch blending off again when done, so a caller that had it on must enable it anew.
void beginBlend()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void line(float x1, float y1, float x2, float y2, const KvTColor<float>& color, int width)
{
    // The width has to be set before glBegin; GL rejects the change between glBegin and glEnd.
    lineWidth(width);
    glBegin(GL_LINES);
    color4(color);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
}

void stippledLine(float x1, float y1, float x2, float y2, const KvTColor<float>& color,
                  int width, GLushort pattern)
{
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, pattern);
    line(x1, y1, x2, y2, color, width);
    glDisable(GL_LINE_STIPPLE);
}

// The first point lies at angle 0, at (cx + r, cy), and is not repeated at the end, so callers
// close the ring themselves.
std::vector<KvVector2> ring(float cx, float cy, float r, int count, float step)
{
    std::vector<KvVector2> points;
    points.reserve(count);
    for (int k = 0; k < count; ++k) {
        const float a = static_cast<float>(k) * step;
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return points;
}

// uv0 belongs to the first corner and uv1 to the third, the one opposite. Corners run top left,
// bottom left, bottom right, top right with y up.
void texturedQuad(const KvVector2 (&corners)[4], const KvVector2& uv0, const KvVector2& uv1,
                  const KvTColor<float>& color)
{
    glBegin(GL_QUADS);
    color4(color);
    glTexCoord2f(uv0.x, uv0.y);
    glVertex2f(corners[0].x, corners[0].y);
    glTexCoord2f(uv0.x, uv1.y);
    glVertex2f(corners[1].x, corners[1].y);
    glTexCoord2f(uv1.x, uv1.y);
    glVertex2f(corners[2].x, corners[2].y);
    glTexCoord2f(uv1.x, uv0.y);
    glVertex2f(corners[3].x, corners[3].y);
    glEnd();
}

// The corners of a sprite centred on (x, y) less the pivot, in the order it is drawn.
void pivotCorners(int x, int y, int w, int h, const KvVector2& pivot, KvVector2 (&corners)[4])
{
    // For x 10, y 20, w 4, h 2 and pivot (1, 0) the centre is (9, 20) and the corners are (7, 21),
    // (7, 19), (11, 19) and (11, 21).
    const float cx = static_cast<float>(x) - pivot.x, cy = static_cast<float>(y) - pivot.y;
    const float hw = static_cast<float>(w) / 2.0f, hh = static_cast<float>(h) / 2.0f;
    corners[0] = {cx - hw, cy + hh};
    corners[1] = {cx - hw, cy - hh};
    corners[2] = {cx + hw, cy - hh};
    corners[3] = {cx + hw, cy + hh};
}

double pow4(double x) { return x * x * x * x; }

// How many convex pieces a fin of the spread and radius is tiled with, each cut into wide
// triangles, or 0 for the fan. A piece keeps its corners convex after the rasteriser snaps
// them to its subpixel grid (then any tiling covers the same pixels, each once): its angle at
// the centre stays clear of a straight line, and each rim point stands at least two grid
// steps outside the chord of its neighbours, at pixels window pixels a unit.
int finParts(float spread, float radius, float pixels)
{
    constexpr float kPi = 3.14159265f;
    const float turn = std::fabs(spread);
    // The limits are 170 and 340 degrees, so a piece spans at most 170 degrees. A wider spread
    // takes the fan.
    const int parts = turn <= kPi * 17 / 18 ? 1 : turn <= kPi * 34 / 18 ? 2 : 0;
    // Written as a negation so that a NaN scale takes the fan too.
    if (parts == 0 || !(pixels > 0))
        return 0;
    const float step = turn / static_cast<float>(kFinSteps);
    // The height of a rim point over the chord of its two neighbours, in window pixels. A quarter
    // turn of radius 100 at scale 1 gives about 0.03: enough with 8 subpixel bits, where the limit
    // is 2 / 256 or 0.0078, but not with 4, where it is 0.125. A zero spread gives 0 and so the
    // fan.
    const float bulge = pixels * radius * (1 - std::cos(step));
    // The same driver for every context of the program.
    static const int bits = [] {
        // Asked once, at the first fin that gets this far, and kept. Should the query leave b at
        // 0, the clamp gives 4 bits, the strictest limit.
        GLint b = 0;
        glGetIntegerv(GL_SUBPIXEL_BITS, &b);
        return std::clamp(static_cast<int>(b), 4, 12);
    }();
    return bulge >= 2.0f / static_cast<float>(1 << bits) ? parts : 0;
}

// The rim between points a and b (a convex run) as triangles, halving it each time.
void rimTriangles(const std::vector<KvVector2>& rim, int a, int b)
{
    if (b - a < 2)
        return;
    const int mid = (a + b) / 2;
    glVertex2f(rim[a].x, rim[a].y);
    glVertex2f(rim[mid].x, rim[mid].y);
    glVertex2f(rim[b].x, rim[b].y);
    rimTriangles(rim, a, mid);
    rimTriangles(rim, mid, b);
}
} // namespace

// Gives the smaller of the window lengths of a unit step along x and along y, the cautious value
// for finParts. There is no divide by w, so the result holds for parallel projections. Not for use
// between glBegin and glEnd, where GL refuses queries.
float KvOpenGLRender::pixelsPerUnit()
{
    float projection[16], modelView[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The columns of the 2-D part of the product, in window pixels.
    float m[4];
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            m[2 * c + r] = projection[r] * modelView[4 * c] + projection[4 + r] * modelView[4 * c + 1] +
                           projection[8 + r] * modelView[4 * c + 2] + projection[12 + r] * modelView[4 * c + 3];
    // Clip space is 2 wide, hence half the viewport. With 800 units across 800 pixels the matrix
    // entry is 0.0025, and 0.0025 * 400 gives 1 pixel a unit.
    const float w = static_cast<float>(viewport[2]) / 2, h = static_cast<float>(viewport[3]) / 2;
    return std::min(std::hypot(m[0] * w, m[1] * h), std::hypot(m[2] * w, m[3] * h));
}

// Sets the blend function but does not enable blending; a translucent colour needs the caller to
// have it on.
void KvOpenGLRender::drawLine(float x1, float y1, float x2, float y2,
                              const KvTColor<float>& color, int width)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    line(x1, y1, x2, y2, color, width);
}

void KvOpenGLRender::drawSmoothLine(float x1, float y1, float x2, float y2,
                                    const KvTColor<float>& color, int width)
{
    // Line smoothing writes its coverage into alpha, so without blending the soft edges would not
    // show.
    beginBlend();
    glEnable(GL_LINE_SMOOTH);
    line(x1, y1, x2, y2, color, width);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

void KvOpenGLRender::drawDotLine(int x1, int y1, int x2, int y2, const KvTColor<float>& color,
                                 int width)
{
    // The pattern lights one pixel in four.
    stippledLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                 static_cast<float>(y2), color, width, 0x1111);
}

void KvOpenGLRender::drawMoveDotLine(int x1, int y1, int x2, int y2,
                                     const KvTColor<float>& color, int width)
{
    // After the lit bit leaves the low 16 bits the pattern starts again at its first place.
    moveStipple_ *= 2;
    // One bit in sixteen is lit and moves a place with each call: 0x10, 0x20 and so on to 0x8000,
    // then 0x10 again. The position is kept in the object, so every line drawn through it moves
    // the pattern on.
    if ((moveStipple_ & 0xffff) == 0)
        moveStipple_ = 0x10;
    stippledLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                 static_cast<float>(y2), color, width,
                 static_cast<GLushort>(moveStipple_ & 0xffff));
}

void KvOpenGLRender::drawGridLine(float spacing, int count, const KvTColor<float>& color,
                                  int width)
{
    // Truncated to whole units like the positions below. Spacing 2.5 and count 3 give lines at 0,
    // 2 and 5 either side of the axes, each reaching from -7 to 7; no line is drawn at 7 itself.
    const float e = static_cast<float>(static_cast<int>(static_cast<float>(count) * spacing));
    // One call: the stipple starts again with every segment of GL_LINES, as with a call each.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x1111);
    lineWidth(width);
    glBegin(GL_LINES);
    color4(color);
    for (int i = 0; i < count; ++i) {
        const float p = static_cast<float>(static_cast<int>(static_cast<float>(i) * spacing));
        const float segments[4][4] = {{-e, p, e, p}, {-e, -p, e, -p}, {p, -e, p, e}, {-p, -e, -p, e}};
        for (const auto& g : segments) {
            glVertex2f(g[0], g[1]);
            glVertex2f(g[2], g[3]);
        }
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void KvOpenGLRender::drawLines(const std::vector<KvVector2>& ends,
                               const std::vector<KvTColor<float>>& colors, int width)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Surplus ends or colours are dropped: five ends with three colours draw two lines.
    const size_t count = std::min(ends.size() / 2, colors.size());
    if (count == 0)
        return;
    lineWidth(width);
    glBegin(GL_LINES);
    for (size_t i = 0; i < count; ++i) {
        color4(colors[i]);
        glVertex2f(ends[2 * i].x, ends[2 * i].y);
        glVertex2f(ends[2 * i + 1].x, ends[2 * i + 1].y);
    }
    glEnd();
}

void KvOpenGLRender::drawCross(const KvVector2& centre, float halfLength,
                               const KvTColor<float>& color, int width)
{
    // Both lines with one call, as drawLine draws each.
    drawLines({KvVector2(centre.x - halfLength, centre.y), KvVector2(centre.x + halfLength, centre.y),
               KvVector2(centre.x, centre.y - halfLength), KvVector2(centre.x, centre.y + halfLength)},
              {color, color}, width);
}

// y is the upper edge and the rectangle hangs down from it: y 10 and h 3 cover 10 to 7.
void KvOpenGLRender::drawRectangle(float x, float y, float w, float h,
                                   const KvTColor<float>& color, int width)
{
    drawLine(x, y, x + w, y, color, width);
    drawLine(x + w, y, x + w, y - h, color, width);
    drawLine(x + w, y - h, x, y - h, color, width);
    drawLine(x, y - h, x, y, color, width);
}

void KvOpenGLRender::drawPolygon(const std::vector<KvVector2>& points,
                                 const KvTColor<float>& color, int width)
{
    // A width of 0 means no outline, which lets the filled shapes pass their width straight on. A
    // negative width still draws, at the line width in force.
    if (width == 0 || points.empty())
        return;
    beginBlend();
    lineWidth(width);
    glBegin(GL_LINES);
    color4(color);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const KvVector2& a = points[i];
        // The modulo joins the last point to the first.
        const KvVector2& b = points[(i + 1) % n];
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, b.y);
    }
    glEnd();
    glDisable(GL_BLEND);
}

void KvOpenGLRender::drawCircle(float cx, float cy, float r, const KvTColor<float>& color,
                                int width)
{
    drawPolygon(ring(cx, cy, r, kCirclePoints, kCircleStep), color, width);
}

// Here (x, y) is the upper left corner, unlike the overloads with a pivot, which centre the
// sprite.
void KvOpenGLRender::drawSprite(int x, int y, int w, int h, KvVector2 uv0, KvVector2 uv1,
                                const KvTColor<float>& color)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const KvVector2 corners[4] = {{fx, fy}, {fx, fy - fh}, {fx + fw, fy - fh}, {fx + fw, fy}};
    texturedQuad(corners, uv0, uv1, color);
}

void KvOpenGLRender::drawSprite(int x, int y, int w, int h, KvVector2& pivot, KvVector2 uv0,
                                KvVector2 uv1, const KvTColor<float>& color)
{
    KvVector2 corners[4];
    pivotCorners(x, y, w, h, pivot, corners);
    texturedQuad(corners, uv0, uv1, color);
}

// Makes no GL call: it writes out the quad that the pivot overload of drawSprite would draw, with
// z 0. Its corner and texture order has to stay that of texturedQuad, or the two would show the
// image differently.
void KvOpenGLRender::spriteQuad(int x, int y, int w, int h, const KvVector2& pivot,
                                KvVector2 uv0, KvVector2 uv1, float corners[4][3],
                                float uvs[4][2])
{
    KvVector2 at[4];
    pivotCorners(x, y, w, h, pivot, at);
    const KvVector2 coords[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
    for (int i = 0; i < 4; ++i) {
        corners[i][0] = at[i].x;
        corners[i][1] = at[i].y;
        corners[i][2] = 0;
        uvs[i][0] = coords[i].x;
        uvs[i][1] = coords[i].y;
    }
}

void KvOpenGLRender::drawSprite(int x, int y, int w, int h, KvVector2 uv0, KvVector2 uv1,
                                float angle, KvVector2 pivot, const KvTColor<float>& color)
{
    const float hw = static_cast<float>(w) / 2.0f, hh = static_cast<float>(h) / 2.0f;
    // Taking the pivot off before the turn makes it the centre of rotation: the pivot point stays
    // on (x, y) at every angle.
    const KvVector2 offsets[4] = {{-hw - pivot.x, hh - pivot.y},
                                  {-hw - pivot.x, -hh - pivot.y},
                                  {hw - pivot.x, -hh - pivot.y},
                                  {hw - pivot.x, hh - pivot.y}};
    KvOpenGLMatrix rotation;
    rotation.Matrix4RotationZ(angle);
    KvVector2 corners[4];
    for (int i = 0; i < 4; ++i) {
        KvOpenGLMatrix corner;
        corner.setTranslationMatrix(offsets[i].x, offsets[i].y, 0.0f);
        KvOpenGLMatrix turned;
        turned.multiply(corner, rotation);
        // Elements 12 and 13 are the translation part of the product, read as the turned corner.
        corners[i] = KvVector2(static_cast<float>(x) + turned.m[12],
                               static_cast<float>(y) + turned.m[13]);
    }
    texturedQuad(corners, uv0, uv1, color);
}

void KvOpenGLRender::fillTriangle(const KvVector2& a, const KvVector2& b, const KvVector2& c,
                                  const KvTColor<float>& color, int width)
{
    beginBlend();
    lineWidth(width);
    glBegin(GL_TRIANGLES);
    color4(color);
    glVertex2f(a.x, a.y);
    glVertex2f(b.x, b.y);
    glVertex2f(c.x, c.y);
    glEnd();
    glDisable(GL_BLEND);
}

// Uses the blend function already in force, unlike fillTriangle, which sets its own. The texture
// coordinates span a whole texture, should one be enabled.
void KvOpenGLRender::fillRectangle(int x, int y, int w, int h, const KvTColor<float>& color)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    glEnable(GL_BLEND);
    glBegin(GL_QUADS);
    color4(color);
    glTexCoord2f(0, 0);
    glVertex2f(fx, fy);
    glTexCoord2f(0, 1);
    glVertex2f(fx, fy - fh);
    glTexCoord2f(1, 1);
    glVertex2f(fx + fw, fy - fh);
    glTexCoord2f(1, 0);
    glVertex2f(fx + fw, fy);
    glEnd();
    glDisable(GL_BLEND);
}

void KvOpenGLRender::fillCircle(float cx, float cy, float r, const KvTColor<float>& color,
                                int width)
{
    const std::vector<KvVector2> points = ring(cx, cy, r, kCirclePoints, kCircleStep);
    const KvVector2 centre(cx, cy);
    for (int k = 1; k < kCirclePoints; ++k)
        fillTriangle(points[k - 1], points[k], centre, color, width);
    // The ring is open, so this 64th triangle fills the gap between the last point and the first.
    fillTriangle(points[kCirclePoints - 1], points[0], centre, color, width);
    drawPolygon(points, color, width);
}

// Splits a full disc of 100 triangles into coloured runs, each count being a number of triangles.
// Counts of 30, 0.5 and 70 give the first colour 30, skip the second and give the third the
// remaining 70. A fractional count rounds up: 2.5 draws three.
void KvOpenGLRender::fillArc(float cx, float cy, float r,
                             const std::vector<KvTColor<float>>& colors,
                             const std::vector<float>& counts, int width)
{
    const size_t entries = std::min(colors.size(), counts.size());
    // Entries below 1 are passed over, so a tiny share gets no triangle at all.
    auto nextEntry = [&](size_t from) {
        size_t i = from;
        while (i < entries && counts[i] < 1.0f)
            ++i;
        return i;
    };
    size_t current = nextEntry(0);
    // Without any run there is no colour to draw with.
    if (current >= entries)
        return;
    const std::vector<KvVector2> points = ring(cx, cy, r, kArcPoints, kArcStep);
    const KvVector2 centre(cx, cy);
    float drawn = 0.0f;
    for (int k = 1; k < kArcPoints; ++k) {
        if (!(counts[current] > drawn)) {
            // When the runs run out the last colour carries on.
            const size_t next = nextEntry(current + 1);
            if (next < entries)
                current = next;
            drawn = 0.0f;
        }
        fillTriangle(points[k - 1], points[k], centre, colors[current], width);
        drawn += 1.0f;
    }
    fillTriangle(points[kArcPoints - 1], points[0], centre, colors[current], width);
    // The outline has one colour, that of the last run reached.
    drawPolygon(points, colors[current], width);
}

// The fin is centred on angle, in radians, with half the spread on each side. With fromX the angle
// counts from the x axis towards y; otherwise sine and cosine swap and it counts from the y axis
// towards x.
void KvOpenGLRender::fillFin_(int x, int y, int r, float angle, float spread,
                              const KvTColor<float>& color, int width, bool fromX, float pixels)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fr = static_cast<float>(r);
    // 0.015625 is 1 / 64, so it has to follow kFinSteps; the 65 rim points then run exactly from
    // one edge to the other.
    const float step = spread * 0.015625f;
    std::vector<KvVector2> rim;
    rim.reserve(kFinSteps + 1);
    for (int k = 0; k <= kFinSteps; ++k) {
        const float a = angle - spread / 2.0f + static_cast<float>(k) * step;
        if (fromX)
            rim.emplace_back(fx + fr * std::cos(a), fy + fr * std::sin(a));
        else
            rim.emplace_back(fx + fr * std::sin(a), fy + fr * std::cos(a));
    }
    // The triangles with one call; they do not overlap, so blending each alone gives the same.
    const int parts = finParts(spread, fr, pixels);
    // finParts has queried GL by now, which would not be allowed after glBegin.
    beginBlend();
    lineWidth(width);
    glBegin(GL_TRIANGLES);
    color4(color);
    if (parts > 0) {
        // Long slivers from the centre cost the rasteriser a block row each along their
        // length; wide triangles that tile the same convex outline cover the same pixels once.
        const int span = kFinSteps / parts;
        // One or two pieces divide the 64 steps evenly; three would give spans of 21 and leave the
        // last step unfilled. Each piece is one triangle to the centre plus those of its rim, 64
        // in all, as many as the fan has.
        for (int p = 0; p < parts; ++p) {
            const int a = p * span, b = a + span;
            glVertex2f(rim[a].x, rim[a].y);
            glVertex2f(rim[b].x, rim[b].y);
            glVertex2f(fx, fy);
            rimTriangles(rim, a, b);
        }
    } else {
        for (int k = 1; k <= kFinSteps; ++k) {
            glVertex2f(rim[k - 1].x, rim[k - 1].y);
            glVertex2f(rim[k].x, rim[k].y);
            glVertex2f(fx, fy);
        }
    }
    glEnd();
    glDisable(GL_BLEND);
}

// Angle 0 points along positive y.
void KvOpenGLRender::fillFin(int x, int y, int r, float angle, float spread,
                             const KvTColor<float>& color, int width, float pixels)
{
    fillFin_(x, y, r, angle, spread, color, width, false, pixels);
}

// Angle 0 points along positive x.
void KvOpenGLRender::fillFinL(int x, int y, int r, float angle, float spread,
                              const KvTColor<float>& color, int width, float pixels)
{
    fillFin_(x, y, r, angle, spread, color, width, true, pixels);
}

// Slow start, fast finish. Mind that end comes before start in the arguments. t is not clamped and
// duration must not be 0. Half-way from 0 to 100 gives 6.25.
double InQuart(double t, double duration, double end, double start)
{
    return (end - start) * pow4(t / duration) + start;
}

// The mirror of InQuart, fast first, with the same preconditions: half-way from 0 to 100 gives
// 93.75.
double OutQuart(double t, double duration, double end, double start)
{
    return start - (pow4(t / duration - 1.0) - 1.0) * (end - start);
}

double InOutQuart(double t, double duration, double end, double start)
{
    // x runs from 0 to 2, one unit for each half. From 0 to 100 a quarter of the time gives 3.125
    // and three quarters give 96.875; both formulas give 50 at x = 1, so the curve has no jump.
    double x = t / (duration / 2.0);
    if (x < 1.0)
        return (end - start) / 2.0 * pow4(x) + start;
    x -= 2.0;
    return -(end - start) / 2.0 * (pow4(x) - 2.0) + start;
}

double OutQuad(double t, double duration, double end, double start)
{
    // Avoids dividing by zero; the answer is then 0 whatever start and end are.
    if (duration == 0.0)
        return 0.0;
    // Time past the duration holds the value at end, but a negative t is not clamped. Half-way
    // from 0 to 100 gives 75.
    const double x = std::min(duration, t) / duration;
    return start - (x - 2.0) * (end - start) * x;
}
