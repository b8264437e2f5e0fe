#pragma once
// The one fixed bitmap font of the OpenGL canvases (frame counters, coordinates, overlay
// labels): a 128 x 128 image of 8 x 16 cells, codes 32 to 159 from the top-left, 16 a row.
// The OpenGL start-up makes the font once and rebuilds it with each new context.
//
//   KvOpenGLFont font("");         // KvOpenGLFont::Inst is now this font
//   font.Rebuild();                // with the context current
//   KvOpenGLFontLabel label;
//   label.drawText(KvVector2(10, 20), L"frame 12", nullptr);

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <list>
#include <string>
#include <vector>

class KvOpenGLImage;
class KvOpenGLTexture;
class QImage;

struct GLFontStringTexUV {
    int32_t texName;
    float left, top, right, bottom; // texture coordinates of the cell
};

class KvOpenGLFont {
public:
    explicit KvOpenGLFont(const std::string& name);
    KvOpenGLFont(const KvOpenGLFont&) = delete;
    KvOpenGLFont& operator=(const KvOpenGLFont&) = delete;
    virtual ~KvOpenGLFont();

    // The texture anew from the source image, uploaded at once.
    void Rebuild();
    void Release();
    void BmpRelease();
    // One entry per character; codes below 33 take the space cell.
    void GetStringUVList(const wchar_t* text, std::list<GLFontStringTexUV>& out) const;

    KvOpenGLTexture* texture() const { return texture_; }

    // The live font, set by the constructor and cleared by any font's destructor; drawText
    // draws with it.
    static inline KvOpenGLFont* Inst = nullptr;

private:
    KvOpenGLImage* imageObject_ = nullptr;
    KvOpenGLTexture* texture_ = nullptr;
    KvVector2 textureImageSize_{128, 128};
    QImage* sourceImage_ = nullptr;
    KvVector2 cellSize_{8, 16};
    float advance_ = 8;

    friend class KvOpenGLFontLabel;
};

class KvOpenGLFontLabel {
public:
    // Draws text with the live font, the first character centred one advance right of
    // position; colour null is white. Leaves blending and texturing enabled. The label
    // holds the text afterwards.
    void drawText(KvVector2 position, const wchar_t* text, KvTColor<float>* colour);
    // The text the label holds; its characters are looked up again only when it changes.
    void setText(const wchar_t* text);
    const std::wstring& text() const { return text_; }
    // Draws the held text as drawText does, all its characters with one call.
    void draw(KvVector2 position, KvTColor<float>* colour);

    bool flip = false; // the projection's y axis points up
    KvVector2 scale{1, 1};
    KvTColor<float>* outlineColor = nullptr; // not owned; null for no outline

private:
    std::wstring text_;
    const KvOpenGLFont* font_ = nullptr; // the font entries_ were looked up in
    std::list<GLFontStringTexUV> entries_;
    std::vector<float> vertices_, uvs_, colours_;
};
