/*
 * Draws outlines of quads and a small statistics panel through KvOpenGLRender. Each outline call
 * switches blending on for its lines and leaves it off, whatever it was before. The panel writes
 * its text first, then turns texturing off and draws the frame-time bars, whose length and colour
 * both come from the measured time over the target time. glew.h has to be included before any
 * header that brings in the system's GL header.
 */
#include <GL/glew.h>

#include "views/canvas/layoutrender.h"

#include "playback/opengl/openglrender.h"
#include "playback/overlay/calcfps.h"
#include "playback/overlay/openglfont.h"
#include "views/canvas/layoutcalc.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

void LayoutRender::DrawVertexFrame(const KvVector2 quad[4], const KvTColor<float>& colour)
{
    KvOpenGLRender render;
    glEnable(GL_BLEND);
    for (int i = 0; i < 4; ++i)
        render.drawLine(quad[i].x, quad[i].y, quad[(i + 1) % 4].x, quad[(i + 1) % 4].y, colour, 1);
    glDisable(GL_BLEND);
}

void LayoutRender::DrawVertexFrame(const float* matrix, const float* vertices,
                                   const KvTColor<float>& colour, int width, bool cross)
{
    KvVector2 v[4];
    // The corners are transformed here once, so the lines below work in layout coordinates and
    // their width is not scaled by the matrix.
    LayoutCalc::CalcPartsVertexLayoutPos(matrix, vertices, v);
    KvOpenGLRender render;
    glEnable(GL_BLEND);
    for (int i = 0; i < 4; ++i)
        render.drawLine(v[i].x, v[i].y, v[(i + 1) % 4].x, v[(i + 1) % 4].y, colour, width);
    if (cross) {
        render.drawLine(v[0].x, v[0].y, v[2].x, v[2].y, colour, 1);
        render.drawLine(v[1].x, v[1].y, v[3].x, v[3].y, colour, 1);
    }
    glDisable(GL_BLEND);
}

// At 60 frames a second the target is 16.7 ms: 18 ms is a ratio of 1.08 and blue, 25 ms is 1.5 and
// still magenta, 30 ms is 1.8 and red.
KvTColor<float> LayoutRender::frameBarColour(float ratio)
{
    if (ratio <= 1.1f)
        return {0, 0, 1, 1};
    if (ratio <= 1.5f)
        return {1, 0, 1, 1};
    return {1, 0, 0, 1};
}

int LayoutRender::barWidth(double milliseconds, float fps)
{
    // The time over the target frame time 1000 / fps, without dividing by a rate of 0.
    const double ratio = milliseconds * fps / 1000.0;
    // At a rate of 60, 25 ms gives 1.5 and 150 pixels, and 40 ms gives 240, cut to 210. A rate of
    // 0 gives an empty bar.
    return static_cast<int>(std::min(210.0, std::max(0.0, ratio * 100)));
}

void LayoutRender::DrawProfiler(float fps, int drawSprites, int drawCalls, int left, int top,
                                KvVector2 offset, KvTColor<float> colour)
{
    const KvCalcFPS& counter = KvGL_GetFPS_Counter();
    const float x0 = static_cast<float>(left) + 16 + offset.x;
    // A positive offset.y moves the panel down, as y runs upwards here.
    const float y0 = static_cast<float>(top) - 12 - offset.y;
    const float x1 = static_cast<float>(left) + 216 + offset.x;
    KvOpenGLFontLabel label;
    // The font's rows run the other way from this projection's y.
    label.flip = true;
    wchar_t text[64];
    std::swprintf(text, 64, L"fps = %03.1f \n", static_cast<double>(counter.displayedRate));
    label.drawText(KvVector2(x0, y0), text, &colour);
    std::swprintf(text, 64, L"fps min = %03.1f \n", static_cast<double>(counter.rateAtSlowest));
    label.drawText(KvVector2(x0, y0 - 16), text, &colour);
    std::swprintf(text, 64, L"DrawSprite = %d \n", drawSprites);
    label.drawText(KvVector2(x1, y0), text, &colour);
    std::swprintf(text, 64, L"DrawCall = %d \n", drawCalls);
    label.drawText(KvVector2(x1, y0 - 16), text, &colour);
    // The bars are plain colour, so no texture may stay active from the text.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);

    // The same ratio as in barWidth, so the colour fits the bar's length until that is cut.
    const float ratio = static_cast<float>(counter.averageInterval * fps / 1000.0);
    const int bx = static_cast<int>(x0), by = static_cast<int>(y0);
    KvOpenGLRender render;
    render.fillRectangle(bx, by - 33, barWidth(counter.averageInterval, fps), 8,
                         frameBarColour(ratio));
    render.fillRectangle(bx, by - 40, barWidth(counter.slowestAverageInterval, fps), 4,
                         KvTColor<float>(0.8f, 0.2f, 0.2f, 1));
    const KvTColor<float> white(1, 1, 1, 1);
    // The scale is 200 pixels long, twice the target time, with a mark at the target itself. A bar
    // cut at 210 still sticks out past its end.
    render.fillRectangle(bx, by - 32, 200, 1, white);
    render.fillRectangle(bx + 100, by - 32, 1, 8, white);
}
