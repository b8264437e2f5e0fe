#pragma once
// What text parts need of the font textures that the playback layer renders: a shared
// texture per text, font description, grid size and fixed size, counted by its holders.
// Playback registers its texture cache when it starts; until then no text has a texture.

class KvFontDesc;
class KvImageTexture;
class QSize;
class QString;

// A text rendered into a texture. The settings mark it for rendering when they differ.
class IKvFontTexture {
public:
    virtual void setText(const QString& text) = 0;
    virtual void setFontDesc(const KvFontDesc& desc) = 0;
    virtual void setGridSize(const QSize& size) = 0;
    virtual void setFixedSize(const QSize& size) = 0;
    // Renders when marked.
    virtual void update() = 0;
    // Null until a rendering was uploaded.
    virtual KvImageTexture* getTexture() const = 0;
    // The texture's size, and the size of the rendered text inside it from (0, 0).
    virtual int getTextureWidth() const = 0;
    virtual int getTextureHeight() const = 0;
    virtual int getImageWidth() const = 0;
    virtual int getImageHeight() const = 0;

protected:
    ~IKvFontTexture() = default;
};

// The shared cache. A texture handed out keeps the settings it was asked for: the cache
// finds it again by them when it is released.
class IKvFontTextureMng {
public:
    // The texture of that key, with one more reference; never null.
    virtual IKvFontTexture* get(const QString& text, const KvFontDesc& desc,
                                const QSize& gridSize, const QSize& fixedSize) = 0;
    // Gives back one reference; null is ignored.
    virtual void release(IKvFontTexture* texture) = 0;

protected:
    ~IKvFontTextureMng() = default;
};

// Returns the previous registration; null takes it away.
IKvFontTextureMng* KvSetFontTextureMng(IKvFontTextureMng* mng);
// Null while none is registered.
IKvFontTextureMng* KvGetFontTextureMng();
