/*
 * Draws a short text with an outline from a texture that KvFontTextureMng hands out. SetText only
 * notes a change; Draw then fetches the texture, gives back the former one, and paints the text
 * eight times in the border colour and once in the text colour. The label holds one texture at a
 * time and releases it in its destructor. Draw needs a current GL context and puts back the
 * texture binding and blending it found.
 */
#include <GL/glew.h>

#include "views/canvas/layoutlabel.h"

#include "views/canvas/layoutcore.h"

#include "playback/opengl/opengltexture.h"
#include "playback/text/fonttexture.h"
#include "playback/text/fonttexturemng.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

const KvTColor<float> kGrey(0.64f, 0.64f, 0.64f, 1);

} // namespace

LayoutLabel::LayoutLabel() : m_border(kGrey), m_text(kGrey)
{
    // The system font needs a GUI application; without one the description keeps its own.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        if (!family.isEmpty())
            m_font.setFamily(family);
    }
    m_font.setSize(14);
}

LayoutLabel::~LayoutLabel()
{
    // Pairs with the get in Draw; a label that was never drawn has nothing to give back.
    if (m_texture)
        KvFontTextureMng::getInstance().release(m_texture);
}

void LayoutLabel::SetText(const QString& text)
{
    // 64 characters pass unchanged, 65 become 60 plus three dots. The shortened text is what gets
    // compared, so long texts that share their first 60 characters cause no new texture.
    const QString cut = text.size() > 64 ? text.left(60) + QStringLiteral("...") : text;
    if (cut == m_string)
        return;
    m_string = cut;
    m_changed = true;
}

// Picks a border that contrasts with the text. Black text gets a white border, since all its
// channels are below 0.5; a grey of 0.64 gets a dark one of 0.16. The alpha is kept, so both fade
// together.
KvTColor<float> LayoutLabel::borderFor(const KvTColor<float>& text)
{
    if (text.r < 0.5f && text.g < 0.5f && text.b < 0.5f)
        return {1 - 0.25f * text.r, 1 - 0.25f * text.g, 1 - 0.25f * text.b, text.a};
    return {0.25f * text.r, 0.25f * text.g, 0.25f * text.b, text.a};
}

void LayoutLabel::Draw(KvVector2, KvVector2 pos, float scale)
{
    if (!m_texture || m_changed) {
        const QSize none(0, 0);
        KvFontTexture* next = KvFontTextureMng::getInstance().get(m_string, m_font, none, none);
        // After the get, so that the same text keeps its texture.
        if (m_texture)
            KvFontTextureMng::getInstance().release(m_texture);
        m_texture = next;
        m_texture->setText(m_string);
        m_texture->setFontDesc(m_font);
        m_texture->setGridSize(none);
        m_texture->setFixedSize(none);
        m_texture->update();
        m_changed = false;
    }
    const KvOpenGLTexture* gl = m_texture->glTexture();
    const int tw = m_texture->getTextureWidth(), th = m_texture->getTextureHeight();
    // Leaves before any GL state is touched, so there is nothing to put back on this path.
    if (!gl || gl->glTexName() == KvOpenGLTexture::kNoName || tw <= 0 || th <= 0)
        return;
    const float w = static_cast<float>(m_texture->getImageWidth());
    const float h = static_cast<float>(m_texture->getImageHeight());
    // The text may fill only part of its texture: 100 x 20 pixels in a 128 x 32 texture give u =
    // 0.78125 and v = 0.625, which keeps the unused rest out of the quad.
    const float u = w / static_cast<float>(tw), v = h / static_cast<float>(th);

    GLint boundTexture = 0, blendSource = GL_ONE, blendTarget = GL_ZERO;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_BLEND_SRC, &blendSource);
    glGetIntegerv(GL_BLEND_DST, &blendTarget);
    const GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);
    const GLboolean blending = glIsEnabled(GL_BLEND);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, gl->glTexName());
    LayoutCore::TextureSetup();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Moved first and scaled second, so the scale enlarges the text but not its position.
    glTranslatef(pos.x, pos.y, 0);
    glScalef(scale, scale, 1);
    // The position is the middle of the text's left edge. The offsets are in unscaled units, so at
    // scale 2 the outline is 2 units wide.
    auto quad = [&](float dx, float dy) {
        const float left = dx, right = dx + w, top = dy + h / 2, bottom = dy - h / 2;
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(left, top);
        glTexCoord2f(0, v);
        glVertex2f(left, bottom);
        glTexCoord2f(u, v);
        glVertex2f(right, bottom);
        glTexCoord2f(u, 0);
        glVertex2f(right, top);
        glEnd();
    };
    glColor4f(m_border.r, m_border.g, m_border.b, m_border.a);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                quad(static_cast<float>(dx), static_cast<float>(dy));
    // The text comes last, on top of the eight shifted copies, which then show only around its
    // edges.
    glColor4f(m_text.r, m_text.g, m_text.b, m_text.a);
    quad(0, 0);
    glPopMatrix();

    // The binding is restored along with the enable flags, because callers may be in the middle of
    // their own textured drawing.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (!texturing)
        glDisable(GL_TEXTURE_2D);
    glBlendFunc(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendTarget));
    if (!blending)
        glDisable(GL_BLEND);
}
