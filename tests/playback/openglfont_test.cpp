#include <GL/glew.h>

#include "playback/overlay/openglfont.h"

#include "playback/opengl/opengltexture.h"
#include "support/gltest.h"

#include <QImage>

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {
class OpenGLFont : public kvtest::GlTest {};

const QImage& fontImage()
{
    static const QImage image =
        QImage(":LayoutUI/GLFont").convertToFormat(QImage::Format_RGBA8888);
    return image;
}

std::vector<float> coords(const GLFontStringTexUV& e)
{
    return {e.left * 128, e.top * 128, e.right * 128, e.bottom * 128};
}

// Whether the source cell of code c has a lit pixel at (x, y) of the cell.
bool glyphLit(int c, int x, int y)
{
    if (x < 0 || x >= 8 || y < 0 || y >= 16)
        return false;
    return qAlpha(fontImage().pixel((c % 16) * 8 + x, (c - 32) / 16 * 16 + y)) != 0;
}
} // namespace

TEST(OpenGLFontImage, TheResourceHoldsEightBySixteenCells)
{
    KvOpenGLFont font("any");
    EXPECT_EQ(KvOpenGLFont::Inst, &font);
    ASSERT_EQ(fontImage().size(), QSize(128, 128));
    // The space cell is empty; "A" has lit pixels inside its cell.
    int space = 0, a = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            space += glyphLit(' ', x, y);
            a += glyphLit('A', x, y);
        }
    EXPECT_EQ(space, 0);
    EXPECT_GT(a, 10);

    std::list<GLFontStringTexUV> list;
    font.GetStringUVList(L"A\t\x01 \xC8", list);
    ASSERT_EQ(list.size(), 5u);
    auto it = list.begin();
    EXPECT_EQ(coords(*it++), (std::vector<float>{8, 32, 16, 48}));
    // A tab, a control code and a blank all take the space cell.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(coords(*it++), (std::vector<float>{0, 0, 8, 16}));
    // Code 200 lies below the image; the repeating texture shows the cell of 72.
    EXPECT_EQ(coords(*it), (std::vector<float>{64, 160, 72, 176}));
    EXPECT_EQ(it->texName, -1); // no texture before Rebuild

    font.GetStringUVList(L"", list);
    EXPECT_TRUE(list.empty());

    {
        KvOpenGLFont second("");
        EXPECT_EQ(KvOpenGLFont::Inst, &second);
    }
    // One font at a time: any font that goes leaves none live.
    EXPECT_EQ(KvOpenGLFont::Inst, nullptr);
}

TEST_F(OpenGLFont, WithoutAFontNothingIsDrawn)
{
    ASSERT_EQ(KvOpenGLFont::Inst, nullptr);
    kvtest::GlCanvas canvas(QSize(32, 32));
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    KvOpenGLFontLabel label;
    label.drawText(KvVector2(0, 0), L"A", nullptr);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    const QImage image = canvas.readBack();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
}

TEST_F(OpenGLFont, AScaledCharacterCoversItsCellScaledOneAdvanceRight)
{
    KvOpenGLFont font("");
    font.Rebuild();
    ASSERT_NE(font.texture(), nullptr);
    EXPECT_EQ(font.texture()->getGroup(), 1);

    // The canvas has y up, so the label flips; half a pixel keeps cell edges off the pixel
    // centres.
    kvtest::GlCanvas canvas(QSize(64, 64));
    glDisable(GL_BLEND);
    KvOpenGLFontLabel label;
    label.flip = true;
    label.scale = KvVector2(2, 2);
    label.drawText(KvVector2(0.5f, 0.5f), L"", nullptr);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    label.drawText(KvVector2(0.5f, 0.5f), L"A", nullptr);
    QImage image = canvas.readBack();
    // Cell pixel (i, j) covers canvas x 8.5 + 2i .. 10.5 + 2i and y 16.5 - 2j down to
    // 14.5 - 2j; the text is white, so a lit texel reads white and opaque.
    int lit = 0;
    for (int y = -20; y <= 20; ++y)
        for (int x = -4; x <= 28; ++x) {
            const int i = x >= 9 ? (x - 9) / 2 : -1;
            const int j = y <= 16 ? (16 - y) / 2 : -1;
            const bool want = i >= 0 && j >= 0 && glyphLit('A', i, j);
            const QRgb got = image.pixel(canvas.imagePoint(x, y));
            ASSERT_EQ(got, want ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0)) << x << "," << y;
            lit += want;
        }
    EXPECT_GT(lit, 40);

    // With an outline, eight offset passes in the outline colour and the text on top.
    canvas.clear();
    KvTColor<float> red(1, 0, 0, 1);
    KvTColor<float> green(0, 1, 0, 1);
    label.outlineColor = &red;
    label.drawText(KvVector2(0.5f, 0.5f), L"A", &green);
    image = canvas.readBack();
    int outline = 0;
    for (int y = -20; y <= 20; ++y)
        for (int x = -4; x <= 28; ++x) {
            auto litAt = [](int cx, int cy) {
                const int i = cx >= 9 ? (cx - 9) / 2 : -1;
                const int j = cy <= 16 ? (16 - cy) / 2 : -1;
                return i >= 0 && j >= 0 && glyphLit('A', i, j);
            };
            bool around = false;
            for (int ox : {-1, 0, 1})
                for (int oy : {-1, 0, 1})
                    around = around || litAt(x - 2 * ox, y - 2 * oy);
            const QRgb want = litAt(x, y) ? qRgba(0, 255, 0, 255)
                              : around    ? qRgba(255, 0, 0, 255)
                                          : qRgba(0, 0, 0, 0);
            ASSERT_EQ(image.pixel(canvas.imagePoint(x, y)), want) << x << "," << y;
            outline += want == qRgba(255, 0, 0, 255);
        }
    EXPECT_GT(outline, 40);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// A held text, drawn with one call and drawn again after its text changes, gives the pixels
// of its characters drawn one call each, as the font lays them out: plain, scaled and
// flipped, and outlined in translucent colours over each other.
TEST_F(OpenGLFont, AHeldTextMatchesItsCharactersDrawnOneByOne)
{
    KvOpenGLFont font("");
    font.Rebuild();
    ASSERT_NE(font.texture(), nullptr);
    KvTColor<float> outline(1, 0.2f, 0, 0.6f), text(0.1f, 1, 0.5f, 0.8f);
    struct Case {
        const char* name;
        const wchar_t* first;
        const wchar_t* second;
        KvVector2 scale;
        bool flip;
        KvTColor<float>* outline;
        KvTColor<float>* colour;
    };
    const Case cases[] = {
        {"plain", L"x = 12", L"x = 123", KvVector2(1, 1), false, nullptr, nullptr},
        {"scaled and flipped", L"Ag", L"draw particles = 7", KvVector2(1.5f, 2), true, nullptr,
         &text},
        {"outlined", L"max 40", L"max 4", KvVector2(1, 1), true, &outline, &text},
    };
    // The characters one call each, as a label drew them.
    auto alone = [&](const Case& c, KvVector2 at, const wchar_t* chars) {
        std::list<GLFontStringTexUV> entries;
        font.GetStringUVList(chars, entries);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, font.texture()->glTexName());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        const float hw = 8 * c.scale.x * 0.5f, hh = 16 * c.scale.y * 0.5f * (c.flip ? -1 : 1);
        const float top = at.y - hh, bottom = at.y + hh;
        const KvTColor<float> white(1, 1, 1, 1);
        const KvTColor<float>& colour = c.colour ? *c.colour : white;
        const float offsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                     {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
        float x = at.x;
        for (const GLFontStringTexUV& e : entries) {
            x += c.scale.x * 8;
            glBegin(GL_QUADS);
            auto pass = [&](float ox, float oy, const KvTColor<float>& k) {
                ox *= c.scale.x;
                oy *= c.scale.y;
                glColor4f(k.r, k.g, k.b, k.a);
                glTexCoord2f(e.left, e.top);
                glVertex2f(x - hw + ox, top + oy);
                glTexCoord2f(e.left, e.bottom);
                glVertex2f(x - hw + ox, bottom + oy);
                glTexCoord2f(e.right, e.bottom);
                glVertex2f(x + hw + ox, bottom + oy);
                glTexCoord2f(e.right, e.top);
                glVertex2f(x + hw + ox, top + oy);
            };
            if (c.outline)
                for (const auto& o : offsets)
                    pass(o[0], o[1], *c.outline);
            pass(0, 0, colour);
            glEnd();
        }
    };
    kvtest::GlCanvas canvas(QSize(200, 64));
    const KvVector2 at(-90.25f, 4.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvOpenGLFontLabel label;
        label.scale = c.scale;
        label.flip = c.flip;
        label.outlineColor = c.outline;
        for (const wchar_t* chars : {c.first, c.second}) {
            canvas.clear();
            label.setText(chars);
            label.draw(at, c.colour);
            const QImage held = canvas.readBack();
            canvas.clear();
            alone(c, at, chars);
            const QImage one = canvas.readBack();
            EXPECT_TRUE(label.text() == chars);
            EXPECT_TRUE(held == one);
            int lit = 0;
            for (int y = 0; y < held.height(); ++y)
                for (int x = 0; x < held.width(); ++x)
                    lit += qAlpha(held.pixel(x, y)) != 0;
            EXPECT_GT(lit, 20);
        }
    }
}
