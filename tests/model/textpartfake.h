/*
 * Replaces the global font texture manager for as long as a FakeFontTextureMng lives. Its get
 * finds or creates an entry by text, font and sizes and adds a holder; release takes one away and
 * deletes the entry with the last. The setters of a texture only mark it as changed, and the next
 * update renders once and clears the mark. A pointer from get dangles once its last holder has
 * released it or the manager is gone.
 */
#pragma once
// A font texture cache standing in for the playback layer's: it counts holders and
// renderings and gives each text a size of 10 x 20 pixels per character.

#include "model/image/imagetexture.h"
#include "model/part/fontdesc.h"
#include "model/part/textrenderer.h"

#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <tuple>

namespace kvtest {

// Counts the images that join and leave it.
class FakeImageTexture : public KvImageTexture {
public:
    void addImage(KvBgImage*) override { ++added; }
    void removeImage(KvBgImage*) override { ++removed; }
    KvPoint2 getTexSize() const override { return size; }

    int added = 0;
    int removed = 0;
    KvPoint2 size;
};

class FakeFontTexture : public IKvFontTexture {
public:
    // The comparison has to come before the assignment, or the new value would be compared with
    // itself; the comma operator keeps that order in all four setters.
    void setText(const QString& text) override { mark(m_text != text), m_text = text; }
    void setFontDesc(const KvFontDesc& desc) override { mark(m_desc != desc), m_desc = desc; }
    void setGridSize(const QSize& size) override { mark(m_grid != size), m_grid = size; }
    void setFixedSize(const QSize& size) override { mark(m_fixed != size), m_fixed = size; }
    void update() override
    {
        // Holders of one texture may each call update, but only the first call after a change
        // renders.
        if (!m_marked)
            return;
        m_marked = false;
        ++renders;
        // The 3 extra pixels keep the width off a power of two, so image and texture width differ:
        // five characters give 53 in a texture 64 wide.
        m_imageWidth = 10 * static_cast<int>(m_text.size()) + 3;
        m_imageHeight = 20;
    }
    // Null until the first rendering. The member is mutable so that this const getter can give out
    // a pointer to non-const.
    KvImageTexture* getTexture() const override { return renders ? &m_texture : nullptr; }
    int getTextureWidth() const override { return pow2(m_imageWidth); }
    int getTextureHeight() const override { return pow2(m_imageHeight); }
    int getImageWidth() const override { return m_imageWidth; }
    int getImageHeight() const override { return m_imageHeight; }

    const QString& text() const { return m_text; }
    const KvFontDesc& desc() const { return m_desc; }
    const QSize& fixed() const { return m_fixed; }

    FakeImageTexture& glTexture() const { return m_texture; }

    int renders = 0;

private:
    void mark(bool differs) { m_marked = m_marked || differs; }
    // Rounds up to a power of two, with 8 as the least: 20 gives 32 and 53 gives 64.
    static int pow2(int n)
    {
        int p = 8;
        while (p < n)
            p *= 2;
        return p;
    }

    QString m_text;
    KvFontDesc m_desc;
    QSize m_grid;
    QSize m_fixed;
    // Starts marked, so the first update renders even if every value set equals its default.
    bool m_marked = true;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    mutable FakeImageTexture m_texture;
};

class FakeFontTextureMng : public IKvFontTextureMng {
public:
    // Setting a manager returns the one before it, which the destructor puts back. Nested managers
    // must therefore end in reverse order.
    FakeFontTextureMng() { m_previous = KvSetFontTextureMng(this); }
    ~FakeFontTextureMng() { KvSetFontTextureMng(m_previous); }

    IKvFontTexture* get(const QString& text, const KvFontDesc& desc, const QSize& grid,
                        const QSize& fixed) override
    {
        // For a new key operator[] adds an entry without a texture, and the null pointer below
        // tells that it has to be filled.
        Entry& e = m_entries[Key{text, desc, grid.width(), grid.height(), fixed.width(),
                                 fixed.height()}];
        if (!e.texture) {
            e.texture = std::make_unique<FakeFontTexture>();
            e.texture->setText(text);
            e.texture->setFontDesc(desc);
            e.texture->setGridSize(grid);
            e.texture->setFixedSize(fixed);
        }
        ++e.count;
        return e.texture.get();
    }
    void release(IKvFontTexture* texture) override
    {
        // The caller gives no key, so the entry is searched by address; an unknown texture is
        // ignored. The loop must end after erase, which invalidates the iterator.
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.texture.get() == texture) {
                if (--it->second.count <= 0)
                    m_entries.erase(it);
                return;
            }
        }
    }

    // Holders of the texture, 0 when it is gone.
    int count(const IKvFontTexture* texture) const
    {
        for (const auto& [key, e] : m_entries)
            if (e.texture.get() == texture)
                return e.count;
        return 0;
    }
    size_t size() const { return m_entries.size(); }

private:
    struct Key {
        QString text;
        KvFontDesc desc;
        int gw, gh, fw, fh;
        bool operator<(const Key& o) const
        {
            if (text != o.text)
                return text < o.text;
            // Fonts that are neither smaller nor greater than each other count as the same here,
            // and the sizes decide.
            if (desc < o.desc || desc > o.desc)
                return desc < o.desc;
            return std::tie(gw, gh, fw, fh) < std::tie(o.gw, o.gh, o.fw, o.fh);
        }
    };
    struct Entry {
        int count = 0;
        std::unique_ptr<FakeFontTexture> texture;
    };
    std::map<Key, Entry> m_entries;
    IKvFontTextureMng* m_previous = nullptr;
};

} // namespace kvtest
