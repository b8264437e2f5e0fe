#pragma once
// One font texture per distinct text, font description, grid size and fixed size, shared by
// its holders and counted; the last release destroys it. GUI thread only.
//
//   IKvFontTexture* next = mng.get(text, desc, grid, fixed);
//   mng.release(held);   // after get, so that an equal key keeps its texture
//   held = next; held->update();

#include "model/part/fontdesc.h"
#include "model/part/textrenderer.h"
#include "playback/text/fonttexture.h"

#include <QSize>
#include <QString>

#include <map>

class KvFontTextureMng final : public IKvFontTextureMng {
public:
    struct Key {
        Key(const QString& text, const KvFontDesc& desc, const QSize& gridSize,
            const QSize& fixedSize);
        bool operator==(const Key& other) const;
        bool operator!=(const Key& other) const { return !(*this == other); }
        bool operator<(const Key& other) const;
        bool operator>(const Key& other) const { return other < *this; }

        QString text;
        KvFontDesc desc;
        QSize gridSize;
        QSize fixedSize;
    };

    class Value {
    public:
        Value() = default;
        Value(const QString& text, const KvFontDesc& desc, const QSize& gridSize,
              const QSize& fixedSize);
        // The settings only: neither the count nor anything rendered.
        Value& operator=(const Value& other);
        bool operator==(const Value& other) const;
        bool operator!=(const Value& other) const { return !(*this == other); }
        void inc() { ++m_count; }
        // True when this was the last reference.
        bool dec() { return m_count-- <= 1; }
        int count() const { return m_count; }
        KvFontTexture* texture() { return &m_texture; }

    private:
        int m_count = 0;
        KvFontTexture m_texture;
    };

    static KvFontTextureMng& getInstance();
    KvFontTextureMng(const KvFontTextureMng&) = delete;
    KvFontTextureMng& operator=(const KvFontTextureMng&) = delete;

    KvFontTexture* get(const QString& text, const KvFontDesc& desc, const QSize& gridSize,
                       const QSize& fixedSize) override;
    void release(IKvFontTexture* texture) override;
    // 0 for null and for a texture the cache does not hold.
    int count(const IKvFontTexture* texture) const;
    // Entries held now.
    int size() const { return static_cast<int>(m_map.size()); }

private:
    KvFontTextureMng() = default;
    ~KvFontTextureMng() = default;
    static Key keyOf(const IKvFontTexture* texture);

    std::map<Key, Value> m_map;
};
