/*
 * Hands out shared font textures from a map ordered by text, font description, grid size and fixed
 * size. get finds or builds the entry for a combination and raises its count; release and count
 * find the entry again by reading the same four settings back from the texture through keyOf. A
 * holder must therefore leave these settings of a shared texture alone, or its release no longer
 * finds the entry.
 */
#include "playback/text/fonttexturemng.h"

namespace {
// Width, then height, as signed integers; 0 when equal.
int compareSizes(const QSize& a, const QSize& b)
{
    if (a.width() != b.width())
        return a.width() < b.width() ? -1 : 1;
    if (a.height() != b.height())
        return a.height() < b.height() ? -1 : 1;
    return 0;
}
} // namespace

KvFontTextureMng::Key::Key(const QString& text_, const KvFontDesc& desc_,
                           const QSize& gridSize_, const QSize& fixedSize_)
    : text(text_), desc(desc_), gridSize(gridSize_), fixedSize(fixedSize_)
{
}

bool KvFontTextureMng::Key::operator==(const Key& other) const
{
    return text == other.text && desc == other.desc && gridSize == other.gridSize &&
           fixedSize == other.fixedSize;
}

bool KvFontTextureMng::Key::operator<(const Key& other) const
{
    // The fields are compared in turn and the first difference decides. With the other fields
    // equal, a grid of 8x32 sorts before one of 16x8, since width counts before height.
    if (const int c = text.compare(other.text, Qt::CaseSensitive); c != 0)
        return c < 0;
    if (desc < other.desc)
        return true;
    if (desc > other.desc)
        return false;
    if (const int c = compareSizes(gridSize, other.gridSize); c != 0)
        return c < 0;
    return compareSizes(fixedSize, other.fixedSize) < 0;
}

KvFontTextureMng::Value::Value(const QString& text, const KvFontDesc& desc,
                               const QSize& gridSize, const QSize& fixedSize)
{
    m_texture.setText(text);
    m_texture.setFontDesc(desc);
    m_texture.setGridSize(gridSize);
    m_texture.setFixedSize(fixedSize);
}

KvFontTextureMng::Value& KvFontTextureMng::Value::operator=(const Value& other)
{
    m_texture.setText(other.m_texture.getText());
    m_texture.setFontDesc(other.m_texture.getFontDesc());
    m_texture.setGridSize(other.m_texture.getGridSize());
    m_texture.setFixedSize(other.m_texture.getFixedSize());
    return *this;
}

bool KvFontTextureMng::Value::operator==(const Value& other) const
{
    const KvFontTexture& a = m_texture;
    const KvFontTexture& b = other.m_texture;
    return a.getText() == b.getText() && a.getFontDesc() == b.getFontDesc() &&
           a.getGridSize() == b.getGridSize() && a.getFixedSize() == b.getFixedSize();
}

KvFontTextureMng& KvFontTextureMng::getInstance()
{
    static KvFontTextureMng instance;
    return instance;
}

KvFontTextureMng::Key KvFontTextureMng::keyOf(const IKvFontTexture* texture)
{
    const auto* t = static_cast<const KvFontTexture*>(texture);
    return Key(t->getText(), t->getFontDesc(), t->getGridSize(), t->getFixedSize());
}

KvFontTexture* KvFontTextureMng::get(const QString& text, const KvFontDesc& desc,
                                     const QSize& gridSize, const QSize& fixedSize)
{
    Key key(text, desc, gridSize, fixedSize);
    auto found = m_map.find(key);
    if (found == m_map.end()) {
        const Value built(text, desc, gridSize, fixedSize);
        found = m_map.try_emplace(std::move(key)).first;
        // The entry is made in place with a count of 0 and then given its settings, as Value's
        // assignment leaves the count alone; inc below makes it 1. Map nodes do not move, so the
        // returned pointer holds until the entry is erased.
        found->second = built;
    }
    found->second.inc();
    return found->second.texture();
}

void KvFontTextureMng::release(IKvFontTexture* texture)
{
    if (!texture)
        return;
    // dec tells whether the count was down to its last reference; erasing the entry then destroys
    // the texture, and the caller's pointer must not be used again.
    const auto found = m_map.find(keyOf(texture));
    if (found != m_map.end() && found->second.dec())
        m_map.erase(found);
}

int KvFontTextureMng::count(const IKvFontTexture* texture) const
{
    if (!texture)
        return 0;
    const auto found = m_map.find(keyOf(texture));
    return found == m_map.end() ? 0 : found->second.count();
}
