#pragma once
// The value of a text part: the text, its font and how it is fitted. The text is rendered
// into a font texture shared through the playback layer's cache; a private image, cell map
// and cell let drawing treat the rendered text like any other cell.

#include "model/part/fontdesc.h"
#include "model/part/partvalue.h"

#include <QString>

#include <memory>

class IKvFontTexture;
class IKvFontTextureMng;
class KvCell;
class KvCellMap;

class KvPartValueText : public KvPartValue {
public:
    static const char* const TAG; // "text"
    // Fixed widths and heights are clamped to 0 (automatic) .. this.
    static constexpr int kMaxFixedSize = 8192;

    KvPartValueText();
    // Gives back the font texture, unless its cache has gone meanwhile.
    ~KvPartValueText() override;

    // Marks the value changed when the text differs.
    void setText(const QString& text);
    // Smoothing, mask and the fixed size alone do not render again.
    void setSmooth(bool smooth) { m_smooth = smooth; }
    void setMask(bool mask) { m_mask = mask; }
    void setWidth(int width);
    void setHeight(int height);
    // The font description marks itself changed when a value differs.
    void setBitmap(bool bitmap) { m_desc.setBitmap(bitmap); }
    void setFamily(const QString& family) { m_desc.setFamily(family); }
    void setCharMap(const QString& charMap) { m_desc.setCharMap(charMap); }
    void setSize(int size) { m_desc.setSize(size); }
    void setSpace(float space) { m_desc.setSpace(space); }
    void setAnchor(KvAnchor anchor) { m_desc.setAnchor(anchor); }

    QString getText() const { return m_text; }
    bool isBitmap() const { return m_desc.isBitmap(); }
    QString getFamily() const { return m_desc.getFamily(); }
    QString getCharMap() const { return m_desc.getCharMap(); }
    int getSize() const { return m_desc.getSize(); }
    float getSpace() const { return m_desc.getSpace(); }
    KvAnchor getAnchor() const { return m_desc.getAnchor(); }
    bool isSmooth() const { return m_smooth; }
    bool isMask() const { return m_mask; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // Renders the text when it or the font changed, or when no texture is held yet; true
    // when it did. Without the playback layer's texture cache there is nothing to render
    // with, and the answer is false.
    bool update();
    // The rendered text as a cell at (0, 0) of its size, pivot at the centre, in a cell map
    // of the texture's size whose image shows the font texture; rendered first when needed.
    // Always the same cell.
    KvCell* getCell();

    int GetSize() const override;
    int EncodeData(void* dst) const override;
    // Takes the fields as stored (the fixed size unclamped) and renders again next time.
    int DecodeData(const void* src, int size) override;

    // The copy renders anew at its first update; so does this value, which gives up its
    // texture to keep the two from sharing one.
    KvPartValue* duplicate() const override;

    // The texture held now, null before the first rendering.
    IKvFontTexture* getFontTexture() const { return m_texture; }

private:
    class TextImage;

    void releaseTexture() const;

    QString m_text;
    KvFontDesc m_desc;
    mutable IKvFontTexture* m_texture = nullptr;
    // The cache the texture came from; it is given back there.
    mutable IKvFontTextureMng* m_textureMng = nullptr;
    bool m_smooth = true;
    bool m_mask = false;
    int m_width = 0;
    int m_height = 0;
    bool m_changed = true;
    // Declared in this order so that the cell goes before its map, the map before its image.
    std::unique_ptr<TextImage> m_image;
    std::unique_ptr<KvCellMap> m_cellMap;
    std::unique_ptr<KvCell> m_cell;
};
