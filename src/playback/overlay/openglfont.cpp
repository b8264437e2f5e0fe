#include "playback/overlay/openglfont.h"

#include <GL/glew.h>

#include "playback/opengl/opengltexture.h"

#include <QImage>

// Resources of a static library are linked only when something names them.
static void initOverlayResources() { Q_INIT_RESOURCE(overlay); }

KvOpenGLFont::KvOpenGLFont(const std::string&)
{
    initOverlayResources();
    sourceImage_ = new QImage(QImage(":LayoutUI/GLFont").convertToFormat(QImage::Format_RGBA8888));
    Inst = this;
}

KvOpenGLFont::~KvOpenGLFont()
{
    // Any font that goes clears the live one: there is one font at a time.
    Inst = nullptr;
    Release();
    BmpRelease();
}

void KvOpenGLFont::Rebuild()
{
    Release();
    imageObject_ = new KvOpenGLImage(sourceImage_);
    texture_ = KvOpenGLTextureManager::instance()->newTexture(imageObject_);
    if (texture_) {
        texture_->setGroup(1);
        KvOpenGLTextureManager::instance()->send(texture_);
    }
}

void KvOpenGLFont::Release()
{
    if (texture_)
        KvOpenGLTextureManager::instance()->deleteTexture(texture_);
    texture_ = nullptr;
    delete imageObject_;
    imageObject_ = nullptr;
}

void KvOpenGLFont::BmpRelease()
{
    delete sourceImage_;
    sourceImage_ = nullptr;
}

void KvOpenGLFont::GetStringUVList(const wchar_t* text, std::list<GLFontStringTexUV>& out) const
{
    out.clear();
    if (!text)
        return;
    const int32_t name = texture_ ? static_cast<int32_t>(texture_->glTexName()) : -1;
    for (; *text; ++text) {
        uint32_t c = static_cast<uint32_t>(*text);
        if (c < 33)
            c = 32;
        const uint32_t column = c % 16, row = (c - 32) / 16;
        const float left = static_cast<float>(static_cast<int>(column * cellSize_.x));
        const float top = static_cast<float>(static_cast<int>(row * cellSize_.y));
        const float right = static_cast<float>(static_cast<int>(column * cellSize_.x + cellSize_.x));
        const float bottom = static_cast<float>(static_cast<int>(row * cellSize_.y + cellSize_.y));
        out.push_back(GLFontStringTexUV{name, left / textureImageSize_.x, top / textureImageSize_.y,
                                        right / textureImageSize_.x, bottom / textureImageSize_.y});
    }
}

void KvOpenGLFontLabel::drawText(KvVector2 position, const wchar_t* text, KvTColor<float>* colour)
{
    const KvOpenGLFont* font = KvOpenGLFont::Inst;
    if (!font)
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    std::list<GLFontStringTexUV> entries;
    font->GetStringUVList(text, entries);
    if (font->texture_)
        glBindTexture(GL_TEXTURE_2D, font->texture_->glTexName());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    const float halfWidth = font->cellSize_.x * scale.x * 0.5f;
    float halfHeight = font->cellSize_.y * scale.y * 0.5f;
    if (flip)
        halfHeight = -halfHeight;
    const float top = position.y - halfHeight;
    const float bottom = position.y + halfHeight;
    static const float kOutline[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                         {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
    const KvTColor<float> white(1, 1, 1, 1);
    const KvTColor<float>& textColour = colour ? *colour : white;
    float x = position.x;
    for (const GLFontStringTexUV& e : entries) {
        x += scale.x * font->advance_;
        const float left = x - halfWidth, right = x + halfWidth;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBegin(GL_QUADS);
        auto pass = [&](float ox, float oy, const KvTColor<float>& c) {
            ox *= scale.x;
            oy *= scale.y;
            glColor4f(c.r, c.g, c.b, c.a);
            glTexCoord2f(e.left, e.top);
            glVertex2f(left + ox, top + oy);
            glTexCoord2f(e.left, e.bottom);
            glVertex2f(left + ox, bottom + oy);
            glTexCoord2f(e.right, e.bottom);
            glVertex2f(right + ox, bottom + oy);
            glTexCoord2f(e.right, e.top);
            glVertex2f(right + ox, top + oy);
        };
        if (outlineColor)
            for (const auto& o : kOutline)
                pass(o[0], o[1], *outlineColor);
        pass(0, 0, textColour);
        glEnd();
    }
}
