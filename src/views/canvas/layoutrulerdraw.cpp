// The rulers' and guidelines' drawing, in screen pixels with the origin at the view's centre.
#include <GL/glew.h>

#include "views/canvas/layoutruler.h"

#include "playback/opengl/openglrender.h"
#include "playback/opengl/opengltexture.h"
#include "playback/text/fonttexture.h"
#include "playback/text/fonttexturemng.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The order fixes each character's cell in the texture: a digit sits in the cell of its own value
// and the minus in cell 10, which DrawNumber relies on.
const QString kDigits = QStringLiteral("0123456789-");

// One label placed along a ruler: the interval it covers, widened, and how far from the ruler
// it reaches.
struct Placed {
    // from and to run along the ruler, depth away from its edge, all in pixels.
    float from, to, depth;
};

// Pushed clear of the earlier labels it would overlap, at least 4 pixels from the ruler.
float placeLabel(std::vector<Placed>& placed, float from, float to, float extent)
{
    // Labels closer than 8 pixels count as overlapping, as both intervals are widened by 4. With
    // an extent of 16, a label from 100 to 115 gets push 4 and is stored as 96 to 119 with depth
    // 24. One from 110 to 125 then overlaps it, gets push 24 and reaches depth 44.
    float push = 4;
    for (const Placed& p : placed)
        if (from - 4 < p.to && to + 4 > p.from)
            push = std::max(push, p.depth);
    placed.push_back({from - 4, to + 4, push + extent + 4});
    return push;
}

} // namespace

LayoutRuler::~LayoutRuler()
{
    // The digits are fetched on the first DrawNumber call, so a ruler that never drew a number has
    // nothing to give back.
    if (m_digits)
        KvFontTextureMng::getInstance().release(m_digits);
}

void LayoutRuler::UpdateSafeDiv()
{
    // A wanted division of 0 or less is passed on as it is, and Draw then leaves out the minor
    // ticks.
    if (m_tickDiv <= 0) {
        m_safeDiv = m_tickDiv;
        return;
    }
    m_safeDiv = 0;
    // For a tick of 32 and a wanted division of 5, 5 leaves a remainder and 4 is taken. The loop
    // succeeds at 1 at the latest.
    for (int d = m_tickDiv; d >= 1; --d)
        if (m_tick % d == 0) {
            m_safeDiv = d;
            return;
        }
}

void LayoutRuler::DrawNumber(int value, int x, int y, int advance, bool vertical,
                             const KvTColor<float>& color)
{
    // Fetched on first use and kept until the destructor, so the constructor needs no GL context.
    if (!m_digits) {
        KvFontDesc font;
        font.setSize(12);
        m_digits = KvFontTextureMng::getInstance().get(kDigits, font, QSize(16, 16), QSize());
    }
    m_digits->update();
    const KvOpenGLTexture* texture = m_digits->glTexture();
    if (!texture || texture->glTexName() == KvOpenGLTexture::kNoName)
        return;
    // Widened before the sign is changed, because the smallest int has no positive counterpart in
    // int.
    std::string text = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (value < 0)
        text.insert(text.begin(), '-');
    // The glyphs may fill just the upper part of the texture, so v stops at the image's share of
    // the height. An unknown height counts as fully used.
    const float v1 = m_digits->getTextureHeight() > 0
                         ? static_cast<float>(m_digits->getImageHeight()) /
                               static_cast<float>(m_digits->getTextureHeight())
                         : 1;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->glTexName());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // About the middle of a 16-pixel cell, so that a vertical number turns in place.
    glTranslatef(static_cast<float>(x + 8), static_cast<float>(y - 8), 0);
    // The turn is clockwise, which makes the digits run down the screen. The first one still
    // starts at y, and the glyphs now cover x + 2 to x + 16.
    if (vertical)
        glRotatef(-90, 0, 0, 1);
    glColor4f(color.r, color.g, color.b, color.a);
    glBegin(GL_QUADS);
    float left = -8;
    for (char c : text) {
        // One cell is a sixteenth of the texture's width: a 7 takes u from 0.4375 to 0.5, the
        // minus from 0.625 to 0.6875.
        const int index = c == '-' ? 10 : c - '0';
        const float u0 = static_cast<float>(index) / 16, u1 = static_cast<float>(index + 1) / 16;
        glTexCoord2f(u0, 0);
        glVertex2f(left, 8);
        glTexCoord2f(u0, v1);
        glVertex2f(left, -6);
        glTexCoord2f(u1, v1);
        // Each quad is 10 pixels wide and 14 high. With an advance of 5 neighbouring quads
        // overlap, so blending must be on for the cells' empty margins.
        glVertex2f(left + 10, -6);
        glTexCoord2f(u1, 0);
        glVertex2f(left + 10, 8);
        left += static_cast<float>(advance);
    }
    glEnd();
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void LayoutRuler::Draw(const KvVector2& screenSize, const KvVector2& cameraPos, float zoom)
{
    // Both values are divisors or step sizes below; a step of 0 would keep the tick loops from
    // ending.
    if (zoom <= 0 || m_tick <= 0)
        return;
    const float w = screenSize.x, h = screenSize.y;
    // The camera is scaled once here, so a world position p lies at p * zoom - cx on the screen.
    // With zoom 2 and the camera at 30, position 100 is drawn at 140.
    const float cx = cameraPos.x * zoom, cy = cameraPos.y * zoom;
    const float left = -w / 2, top = h / 2, width = static_cast<float>(m_width);
    const int iw = m_width;
    KvOpenGLRender render;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);

    // The guidelines across the view.
    for (const auto& line : m_guidelines) {
        const int type = line->GetLineType(), disp = line->GetDispType();
        if (type == LayoutGuideline::noLine || disp == LayoutGuideline::none)
            continue;
        const float p = static_cast<float>(line->GetPosition()) * zoom;
        float x1 = left, y1 = p - cy, x2 = w / 2, y2 = y1;
        if (type == LayoutGuideline::vertical) {
            x1 = x2 = p - cx;
            y1 = top;
            y2 = -h / 2;
        }
        if (disp == LayoutGuideline::solid)
            render.drawLine(x1, y1, x2, y2, line->GetColorLine(), 1);
        else
            render.drawDotLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                               static_cast<int>(y2), line->GetColorLine(), 1);
    }

    // Their positions in boxes beside the rulers, stacked where they would overlap.
    std::vector<Placed> topLabels, leftLabels;
    for (const auto& line : m_guidelines) {
        const int type = line->GetLineType();
        if (type == LayoutGuideline::noLine)
            continue;
        const int position = line->GetPosition();
        // Exactly the width of the number: digits 5 pixels apart with the last quad 10 wide take 5
        // * n + 5, so -120 needs 25.
        const int boxWidth = 5 * static_cast<int>(std::to_string(position).size()) + 5;
        const float p = static_cast<float>(position) * zoom;
        int bx, by;
        if (type == LayoutGuideline::vertical) {
            const float x = p - cx + 4;
            const float push = placeLabel(topLabels, x, x + static_cast<float>(boxWidth), width);
            bx = static_cast<int>(x);
            by = static_cast<int>(top - width - push);
        } else {
            // The box hangs 4 pixels below its guideline. Since y runs upwards, it is negated so
            // that the interval's start is smaller than its end, as placeLabel needs.
            const float y = p - cy - 4;
            // Along the left ruler the interval runs downwards from the box's top.
            const float push = placeLabel(leftLabels, -y, -y + width, static_cast<float>(boxWidth));
            bx = static_cast<int>(left + width + push);
            by = static_cast<int>(y);
        }
        render.fillRectangle(bx, by, boxWidth, iw, m_back);
        glEnable(GL_BLEND);
        render.drawRectangle(static_cast<float>(bx), static_cast<float>(by),
                             static_cast<float>(boxWidth), width, m_fore, 1);
        DrawNumber(position, bx, by, 5, false, m_text);
    }

    // The bands.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The bands come after the guidelines and cover their ends. The top one starts where the left
    // one stops, so they do not overlap.
    render.fillRectangle(static_cast<int>(left) + iw, static_cast<int>(top),
                         static_cast<int>(w) - iw, iw, m_back);
    render.fillRectangle(static_cast<int>(left), static_cast<int>(top), iw,
                         static_cast<int>(h), m_back);

    // Numbered ticks at least 32 pixels apart, minor ones between them.
    const float s = static_cast<float>(m_tick) * std::ceil(32 / (static_cast<float>(m_tick) * zoom));
    const float p = s * zoom;
    const float minor = m_safeDiv > 0 ? p / static_cast<float>(m_safeDiv) : p;
    glEnable(GL_BLEND);
    // Left ruler: from the first numbered place at or above the top edge downwards.
    {
        long long n = std::llround(std::ceil((top + cy) / p));
        // The loop runs one step past the bottom edge, because the minor ticks are drawn above
        // their numbered place and may still be in view. n is counted along so that the number
        // comes from an integer and not from the rounded y.
        for (float y = static_cast<float>(n) * p - cy; y >= -h / 2 - p; y -= p, --n) {
            // Stopping half a pixel early keeps rounding in m from putting a minor tick on the
            // next numbered one.
            for (float m = y + minor; m < y + p - 0.5f; m += minor)
                render.drawLine(left + width - 4, m, left + width, m, m_fore, 1);
            render.drawLine(left, y, left + width, y, m_fore, 1);
            DrawNumber(static_cast<int>(static_cast<float>(n) * s), static_cast<int>(left - 2),
                       static_cast<int>(y), 5, true, m_text);
            glEnable(GL_BLEND);
        }
    }
    // Top ruler: from the first numbered place at or left of the left edge rightwards.
    {
        // For a view 400 wide, the camera at 0 and 32 pixels a step, -200 / 32 is rounded down to
        // -7. The first place is x = -224, outside the view, but its minor tick at -200 is already
        // on the edge.
        long long n = std::llround(std::floor((left + cx) / p));
        for (float x = static_cast<float>(n) * p - cx; x <= w / 2; x += p, ++n) {
            for (float m = x + minor; m < x + p - 0.5f; m += minor)
                render.drawLine(m, top - width + 4, m, top - width, m_fore, 1);
            render.drawLine(x, top, x, top - width, m_fore, 1);
            DrawNumber(static_cast<int>(static_cast<float>(n) * s), static_cast<int>(x),
                       static_cast<int>(top + 2), 5, false, m_text);
            glEnable(GL_BLEND);
        }
    }

    // The inner edges and the corner square.
    render.drawLine(left + width, top - width, w / 2, top - width, m_fore, 1);
    render.drawLine(left + width, top - width, left + width, -h / 2, m_fore, 1);
    // Drawn last, so that the corner covers whatever ticks and numbers of either ruler ran into
    // it.
    render.fillRectangle(static_cast<int>(left), static_cast<int>(top), iw, iw, m_rect);
    glEnable(GL_BLEND);
    render.drawRectangle(left, top, width, width, m_dark, 1);
    glDisable(GL_BLEND);
}
