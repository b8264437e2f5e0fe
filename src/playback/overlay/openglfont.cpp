/*
 * Turns text into textured quads cut from one bitmap image. The font keeps that image in main
 * memory and makes the GL texture from it, so Rebuild can run again for a new context, and
 * BmpRelease belongs after the last Rebuild. A label keeps the list of character cells while its
 * text and font stay the same and fills its vertex arrays anew when drawing. It binds the font's
 * texture at draw time, so its cells stay usable after a Rebuild.
 */
#include "playback/overlay/openglfont.h"

#include <GL/glew.h>

#include "foundation/qtsupport/resourceloader.h"
#include "playback/opengl/opengltexture.h"

#include <QImage>

// Resources of a static library are linked only when something names them.
static void initOverlayResources() { Q_INIT_RESOURCE(overlay); }

KvOpenGLFont::KvOpenGLFont(const std::string&)
{
    // The resource has to be registered before the read below, which finds the image by its
    // resource path.
    initOverlayResources();
    sourceImage_ =
        new QImage(KvReadImage(QStringLiteral(":LayoutUI/GLFont")).convertToFormat(QImage::Format_RGBA8888));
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
    // Frees the earlier texture and image object, whose pointers a second Rebuild would otherwise
    // overwrite.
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
        // Control characters, a newline included, become blanks here, which also keeps the
        // unsigned subtraction below from wrapping.
        if (c < 33)
            c = 32;
        // 32 is a multiple of 16, so the column needs no subtraction. 'A', code 65, gives column 1
        // and row 2: pixels 8 to 16 across and 32 to 48 down, or 0.0625 to 0.125 and 0.25 to 0.375
        // of the image.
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
    setText(text);
    draw(position, colour);
}

void KvOpenGLFontLabel::setText(const wchar_t* text)
{
    const wchar_t* given = text ? text : L"";
    if (text_ == given)
        return;
    text_ = given;
    // Forgetting the font marks entries_ as stale, so the next draw looks the characters up again.
    font_ = nullptr;
}

void KvOpenGLFontLabel::draw(KvVector2 position, KvTColor<float>* colour)
{
    const KvOpenGLFont* font = KvOpenGLFont::Inst;
    if (!font)
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    if (font_ != font) {
        font->GetStringUVList(text_.c_str(), entries_);
        font_ = font;
    }
    if (font->texture_)
        glBindTexture(GL_TEXTURE_2D, font->texture_->glTexName());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (entries_.empty())
        return;

    const float halfWidth = font->cellSize_.x * scale.x * 0.5f;
    float halfHeight = font->cellSize_.y * scale.y * 0.5f;
    // A negative half height swaps top and bottom, which keeps glyphs upright when y points up: at
    // y 20 and scale 1 the top edge moves from 12 to 28.
    if (flip)
        halfHeight = -halfHeight;
    const float top = position.y - halfHeight;
    const float bottom = position.y + halfHeight;
    static const float kOutline[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                         {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
    const KvTColor<float> white(1, 1, 1, 1);
    const KvTColor<float>& textColour = colour ? *colour : white;
    vertices_.clear();
    uvs_.clear();
    colours_.clear();
    float x = position.x;
    // Each character's quads in the order they were drawn one character at a time: the
    // outline passes, then the text.
    for (const GLFontStringTexUV& e : entries_) {
        // The step comes before the quad: from x 10 at scale 1 the first cell spans 14 to 22.
        x += scale.x * font->advance_;
        const float left = x - halfWidth, right = x + halfWidth;
        auto pass = [&](float ox, float oy, const KvTColor<float>& c) {
            ox *= scale.x;
            oy *= scale.y;
            const float corners[4][4] = {{e.left, e.top, left + ox, top + oy},
                                         {e.left, e.bottom, left + ox, bottom + oy},
                                         {e.right, e.bottom, right + ox, bottom + oy},
                                         {e.right, e.top, right + ox, top + oy}};
            for (const auto& k : corners) {
                uvs_.insert(uvs_.end(), {k[0], k[1]});
                vertices_.insert(vertices_.end(), {k[2], k[3]});
                colours_.insert(colours_.end(), {c.r, c.g, c.b, c.a});
            }
        };
        // The eight shifted copies go in first so that the text covers them; an outlined character
        // takes 9 quads, or 36 vertices.
        if (outlineColor)
            for (const auto& o : kOutline)
                pass(o[0], o[1], *outlineColor);
        pass(0, 0, textColour);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // With a buffer bound, the pointers below would be read as offsets into it instead of memory
    // addresses.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    // Generic attribute 0 stands in for the vertex position, so left enabled it would override
    // glVertexPointer.
    glDisableVertexAttribArrayARB(0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices_.data());
    glColorPointer(4, GL_FLOAT, 0, colours_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, uvs_.data());
    glDrawArrays(GL_QUADS, 0, GLsizei(vertices_.size() / 2));
    glPopClientAttrib();
    // The current colour a character drawn alone leaves.
    glColor4f(textColour.r, textColour.g, textColour.b, textColour.a);
}
