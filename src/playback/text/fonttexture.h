#pragma once
// A text and a font description rendered into an OpenGL texture of power-of-two sides, the
// text in the rectangle (0, 0, image width, image height). Rendering runs only when a
// setting changed; a system font goes through the text raster, a bitmap font is taken from
// a character map of the current project.
//
//   KvFontTexture t;
//   t.setText("12:30"); t.setFontDesc(desc);
//   t.update();                    // with the GL context current
//   draw(t.getTexture(), t.getImageWidth(), t.getImageHeight());

#include "model/part/fontdesc.h"
#include "model/part/textrenderer.h"

#include <QSize>
#include <QString>

#include <memory>

class KvOpenGLImage;
class KvOpenGLTexture;
class QImage;

class KvFontTexture : public IKvFontTexture {
public:
    static constexpr int kMinSide = 8;
    static constexpr int kMaxSide = 8192;

    KvFontTexture();
    ~KvFontTexture();
    KvFontTexture(const KvFontTexture&) = delete;
    KvFontTexture& operator=(const KvFontTexture&) = delete;

    // Each marks the texture for rendering when the value differs.
    void setText(const QString& text) override;
    void setFontDesc(const KvFontDesc& desc) override;
    void setGridSize(const QSize& size) override;
    void setFixedSize(const QSize& size) override;

    QString getText() const { return m_text; }
    KvFontDesc getFontDesc() const { return m_desc; }
    QSize getGridSize() const { return m_gridSize; }
    QSize getFixedSize() const { return m_fixedSize; }
    int getImageWidth() const override { return m_imageWidth; }
    int getImageHeight() const override { return m_imageHeight; }
    int getTextureWidth() const override { return m_textureWidth; }
    int getTextureHeight() const override { return m_textureHeight; }
    KvImageTexture* getTexture() const override;
    KvOpenGLTexture* glTexture() const { return m_texture; }
    // The rendered pixels, texture width x height, RGBA 8888; null before a rendering.
    const QImage* pixelImage() const { return m_pixels.get(); }

    // Renders when marked, then clears the mark (also when the bitmap font is missing).
    void update() override;
    void updateFromFamily();
    void updateFromCharMap();

private:
    // Clamps the image size, sizes the pixel image and clears it.
    void prepareImage_();
    void upload_();

    QString m_text;
    KvFontDesc m_desc;
    QSize m_gridSize{0, 0};
    QSize m_fixedSize{0, 0};
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    bool m_changed = true;
    std::unique_ptr<QImage> m_pixels;
    std::unique_ptr<KvOpenGLImage> m_glImage;
    KvOpenGLTexture* m_texture = nullptr;
};
