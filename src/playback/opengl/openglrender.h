#pragma once
// Immediate-mode 2D primitives for guides, handles, markers and small filled shapes. They
// draw in the caller's current coordinate system and set no matrix; "blended" ones enable
// source-alpha blending for their own drawing and disable it afterwards. None binds a
// texture: the sprite forms expect the caller's.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <cstdint>
#include <vector>

class KvOpenGLRender {
public:
    KvOpenGLRender() = default;

    // Sets the blend function without enabling blending.
    void drawLine(float x1, float y1, float x2, float y2, const KvTColor<float>& color, int width);
    void drawSmoothLine(float x1, float y1, float x2, float y2, const KvTColor<float>& color,
                        int width);
    void drawDotLine(int x1, int y1, int x2, int y2, const KvTColor<float>& color, int width);
    // The lit stipple bit moves one place per call.
    void drawMoveDotLine(int x1, int y1, int x2, int y2, const KvTColor<float>& color, int width);
    // A dotted grid of count lines each way from the origin, spacing apart, reaching
    // count x spacing.
    void drawGridLine(float spacing, int count, const KvTColor<float>& color, int width);
    // Segments ends[2i] to ends[2i + 1], each of colours[i], with one call; the blend
    // function as drawLine sets it.
    void drawLines(const std::vector<KvVector2>& ends, const std::vector<KvTColor<float>>& colors,
                   int width);
    void drawCross(const KvVector2& centre, float halfLength, const KvTColor<float>& color,
                   int width);
    // Outline from (x, y) down to (x + w, y - h).
    void drawRectangle(float x, float y, float w, float h, const KvTColor<float>& color, int width);
    // Closed outline; nothing for width 0 or no points.
    void drawPolygon(const std::vector<KvVector2>& points, const KvTColor<float>& color, int width);
    void drawCircle(float cx, float cy, float r, const KvTColor<float>& color, int width);
    void drawSprite(int x, int y, int w, int h, KvVector2 uv0, KvVector2 uv1,
                    const KvTColor<float>& color);
    // Centred on (x, y) less the pivot.
    void drawSprite(int x, int y, int w, int h, KvVector2& pivot, KvVector2 uv0, KvVector2 uv1,
                    const KvTColor<float>& color);
    // The corners (z 0) and texture coordinates the form above draws, in the order it
    // draws them.
    static void spriteQuad(int x, int y, int w, int h, const KvVector2& pivot, KvVector2 uv0,
                           KvVector2 uv1, float corners[4][3], float uvs[4][2]);
    // Centred as above and turned counter-clockwise by angle (radians) about (x, y).
    void drawSprite(int x, int y, int w, int h, KvVector2 uv0, KvVector2 uv1, float angle,
                    KvVector2 pivot, const KvTColor<float>& color);
    void fillTriangle(const KvVector2& a, const KvVector2& b, const KvVector2& c,
                      const KvTColor<float>& color, int width);
    void fillRectangle(int x, int y, int w, int h, const KvTColor<float>& color);
    void fillCircle(float cx, float cy, float r, const KvTColor<float>& color, int width);
    // A disc of 100 triangles coloured in runs: counts[i] triangles (rounded up) of
    // colours[i]; counts below 1 are skipped. The outline takes the last colour used.
    void fillArc(float cx, float cy, float r, const std::vector<KvTColor<float>>& colors,
                 const std::vector<float>& counts, int width);
    // A sector of radius r, spread radians wide, centred on angle measured from +Y. Given the
    // window pixels per unit (pixelsPerUnit() of the current transform), it is cut into fewer,
    // wider triangles where that covers the same pixels; 0 draws the fan of 64.
    void fillFin(int x, int y, int r, float angle, float spread, const KvTColor<float>& color,
                 int width, float pixels = 0);
    // The same with the angle measured from +X.
    void fillFinL(int x, int y, int r, float angle, float spread, const KvTColor<float>& color,
                  int width, float pixels = 0);
    // Window pixels per unit along the less stretched axis of the current projection, model
    // view and viewport; ask once for many shapes, it reads the state back.
    static float pixelsPerUnit();

    // The stipple pattern the next drawMoveDotLine uses, before it moves.
    int64_t moveStipple() const { return moveStipple_; }

private:
    void fillFin_(int x, int y, int r, float angle, float spread, const KvTColor<float>& color,
                  int width, bool fromX, float pixels);

    int64_t moveStipple_ = 8;
};

// Easing curves of (time, duration, end value, start value).
double InQuart(double t, double duration, double end, double start);
double OutQuart(double t, double duration, double end, double start);
double InOutQuart(double t, double duration, double end, double start);
double OutQuad(double t, double duration, double end, double start);
