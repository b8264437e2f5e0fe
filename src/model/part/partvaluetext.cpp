#include "model/part/partvaluetext.h"

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"
#include "model/image/image.h"
#include "model/part/textrenderer.h"

#include <QSize>

#include <algorithm>

const char* const KvPartValueText::TAG = "text";

namespace {
int clampFixed(int value) { return std::clamp(value, 0, KvPartValueText::kMaxFixedSize); }
} // namespace

// The image through which the rendered text is drawn like a cell: it never loads a file and
// only shows the font texture, without becoming one of its users.
class KvPartValueText::TextImage : public KvImage {
public:
    // The texture is the font texture's; the image's release must not touch it.
    ~TextImage() override { texture = nullptr; }
    void show(KvImageTexture* shown) { texture = shown; }
};

KvPartValueText::KvPartValueText()
    : KvPartValue(TAG), m_image(std::make_unique<TextImage>()),
      m_cellMap(std::make_unique<KvCellMap>()), m_cell(std::make_unique<KvCell>())
{
}

KvPartValueText::~KvPartValueText() { releaseTexture(); }

void KvPartValueText::setText(const QString& text)
{
    if (text != m_text) {
        m_text = text;
        m_changed = true;
    }
}

void KvPartValueText::setWidth(int width) { m_width = clampFixed(width); }

void KvPartValueText::setHeight(int height) { m_height = clampFixed(height); }

void KvPartValueText::releaseTexture() const
{
    m_image->show(nullptr);
    // A cache that is no longer registered took its textures with it.
    if (m_texture && m_textureMng && m_textureMng == KvGetFontTextureMng())
        m_textureMng->release(m_texture);
    m_texture = nullptr;
    m_textureMng = nullptr;
}

bool KvPartValueText::update()
{
    IKvFontTextureMng* mng = KvGetFontTextureMng();
    if (m_textureMng != mng) {
        // The cache the texture came from is gone, and the texture with it.
        m_image->show(nullptr);
        m_texture = nullptr;
        m_textureMng = nullptr;
    }
    if (!mng)
        return false;
    const bool fontChanged = m_desc.takeUpdate();
    if (!fontChanged && !m_changed && m_texture)
        return false;

    m_image->show(nullptr);
    const QSize grid(0, 0);
    const QSize fixed(m_width, m_height);
    // The new texture is taken before the old one is given back, so an unchanged key keeps
    // its texture alive.
    IKvFontTexture* texture = mng->get(m_text, m_desc, grid, fixed);
    releaseTexture();
    m_texture = texture;
    m_textureMng = mng;
    texture->setText(m_text);
    texture->setFontDesc(m_desc);
    texture->setGridSize(grid);
    texture->setFixedSize(fixed);
    texture->update();
    m_changed = false;
    return true;
}

KvCell* KvPartValueText::getCell()
{
    if (!update())
        return m_cell.get();
    m_image->show(m_texture->getTexture());

    KvCellMap& map = *m_cellMap;
    map.pixelSize = KvPoint2(m_texture->getTextureWidth(), m_texture->getTextureHeight());
    map.overrideTexSettings = true;
    map.wrapMode = KvTexWrapMode::clamp;
    map.filterMode = m_smooth ? KvTexFilterMode::linear : KvTexFilterMode::nearlest;
    if (map.getImage() != m_image.get())
        map.setImage(m_image.get());

    KvCell& cell = *m_cell;
    cell.map = &map;
    cell.pos = KvPoint2(0, 0);
    cell.size = KvPoint2(m_texture->getImageWidth(), m_texture->getImageHeight());
    cell.pivot = KvVector2(0, 0);
    cell.calcUvs();
    return m_cell.get();
}

int KvPartValueText::GetSize() const
{
    KvByteWriter counter;
    counter.skip(KvPartValue::GetSize());
    KvBinaryIO::WriteString(counter, m_text.toStdString());
    m_desc.write(counter);
    counter.skip(10);
    return counter.pos();
}

int KvPartValueText::EncodeData(void* dst) const
{
    KvByteWriter out(dst);
    writeTag(out);
    KvBinaryIO::WriteString(out, m_text.toStdString());
    m_desc.write(out);
    out.flag(m_smooth);
    out.flag(m_mask);
    out.i32(m_width);
    out.i32(m_height);
    return out.pos();
}

int KvPartValueText::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    std::string text;
    KvFontDesc desc;
    if (!readOwnTag(in) || !KvBinaryIO::ReadString(in, text) || !desc.read(in))
        return -1;
    const bool smooth = in.flag();
    const bool mask = in.flag();
    const int32_t width = in.i32();
    const int32_t height = in.i32();
    if (!in.ok())
        return -1;
    m_text = QString::fromStdString(text);
    m_desc = desc;
    m_smooth = smooth;
    m_mask = mask;
    m_width = width;
    m_height = height;
    m_changed = true;
    return in.pos();
}

KvPartValue* KvPartValueText::duplicate() const
{
    auto* copy = new KvPartValueText;
    copy->m_text = m_text;
    copy->m_desc = m_desc;
    copy->m_smooth = m_smooth;
    copy->m_mask = m_mask;
    copy->setWidth(m_width);
    copy->setHeight(m_height);
    releaseTexture();
    return copy;
}
