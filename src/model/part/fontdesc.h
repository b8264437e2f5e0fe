#pragma once
// How a text is rendered: a system font family or a bitmap font (a character map of the
// project), its pixel size, letter spacing and anchor. Font textures are shared under keys
// that hold a description, so it has a strict order besides equality. The changed flag tells
// its holder that something differs since the holder last asked.

#include "model/clipboard/clipboardobject.h"
#include "model/part/textanchor.h"

#include <QString>

class KvByteReader;
class KvByteWriter;

class KvFontDesc : public KvClipboardObject {
public:
    static constexpr bool DEFAULT_BITMAP = false;
    static const QString DEFAULT_FAMILY;
    static const QString DEFAULT_CHAR_MAP;
    static constexpr int DEFAULT_SIZE = 16;
    static constexpr float DEFAULT_SPACE = 0.0f;
    static constexpr KvAnchor DEFAULT_ANCHOR = KvAnchorLeftTop;

    KvFontDesc();
    // Copies the changed flag too.
    KvFontDesc(const KvFontDesc& other);
    // Marks this description changed only when a field differs.
    KvFontDesc& operator=(const KvFontDesc& other);

    // Each marks the description changed when the value differs (a NaN spacing always does).
    void setBitmap(bool bitmap);
    void setFamily(const QString& family);
    void setCharMap(const QString& charMap);
    void setSize(int size);
    void setSpace(float space);
    void setAnchor(KvAnchor anchor);

    bool isBitmap() const { return m_bitmap; }
    QString getFamily() const { return m_family; }
    QString getCharMap() const { return m_charMap; }
    int getSize() const { return m_size; }
    float getSpace() const { return m_space; }
    KvAnchor getAnchor() const { return m_anchor; }

    // The changed flag, cleared by the call.
    bool takeUpdate();

    // The changed flag takes no part in comparisons.
    bool operator==(const KvFontDesc& other) const;
    bool operator!=(const KvFontDesc& other) const { return !(*this == other); }
    bool operator<(const KvFontDesc& other) const;
    bool operator>(const KvFontDesc& other) const { return other < *this; }

    int GetSize() const override;
    int EncodeData(void* dst) const override;
    // Stores the fields as read, leaving the changed flag alone.
    int DecodeData(const void* src, int size) override;

    // The same form inside a larger record; a failed read leaves the reader failed and this
    // description unchanged.
    void write(KvByteWriter& out) const;
    bool read(KvByteReader& in);

private:
    bool m_bitmap = DEFAULT_BITMAP;
    QString m_family;
    QString m_charMap;
    int m_size = DEFAULT_SIZE;
    float m_space = DEFAULT_SPACE;
    KvAnchor m_anchor = DEFAULT_ANCHOR;
    bool m_changed = true;
};
