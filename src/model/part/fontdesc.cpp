/*
 * Holds a font description whose setters all go through one compare-and-assign helper, so the
 * changed flag goes up only on a difference and takeUpdate hands it over once. Equality and
 * ordering look at the six fields and leave the flag out. One write and one read define the binary
 * form, and the size, encode and decode calls wrap them so that they agree on the layout.
 */
#include "model/part/fontdesc.h"

#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"

const QString KvFontDesc::DEFAULT_FAMILY = QStringLiteral("Arial");
const QString KvFontDesc::DEFAULT_CHAR_MAP;

namespace {

// Raises the flag but never lowers it: a size set from 16 to 20 and back to 16 still reports a
// change.
template <typename T> void assign(T& field, const T& value, bool& changed)
{
    if (!(field == value)) {
        field = value;
        changed = true;
    }
}

} // namespace

KvFontDesc::KvFontDesc()
{
    setBitmap(DEFAULT_BITMAP);
    setFamily(DEFAULT_FAMILY);
    setCharMap(DEFAULT_CHAR_MAP);
    setSize(DEFAULT_SIZE);
    setSpace(DEFAULT_SPACE);
    setAnchor(DEFAULT_ANCHOR);
    m_changed = true;
}

KvFontDesc::KvFontDesc(const KvFontDesc& other)
    : KvClipboardObject(other), m_bitmap(other.m_bitmap), m_family(other.m_family),
      m_charMap(other.m_charMap), m_size(other.m_size), m_space(other.m_space),
      m_anchor(other.m_anchor), m_changed(other.m_changed)
{
}

KvFontDesc& KvFontDesc::operator=(const KvFontDesc& other)
{
    // The setters keep a flag that is already up here, and the flag of other is not taken over.
    setBitmap(other.m_bitmap);
    setFamily(other.m_family);
    setCharMap(other.m_charMap);
    setSize(other.m_size);
    setSpace(other.m_space);
    setAnchor(other.m_anchor);
    return *this;
}

void KvFontDesc::setBitmap(bool bitmap) { assign(m_bitmap, bitmap, m_changed); }
void KvFontDesc::setFamily(const QString& family) { assign(m_family, family, m_changed); }
void KvFontDesc::setCharMap(const QString& charMap) { assign(m_charMap, charMap, m_changed); }
void KvFontDesc::setSize(int size) { assign(m_size, size, m_changed); }
void KvFontDesc::setSpace(float space) { assign(m_space, space, m_changed); }
void KvFontDesc::setAnchor(KvAnchor anchor) { assign(m_anchor, anchor, m_changed); }

bool KvFontDesc::takeUpdate()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

bool KvFontDesc::operator==(const KvFontDesc& other) const
{
    return m_bitmap == other.m_bitmap && m_family == other.m_family &&
           m_charMap == other.m_charMap && m_size == other.m_size && m_space == other.m_space &&
           m_anchor == other.m_anchor;
}

bool KvFontDesc::operator<(const KvFontDesc& other) const
{
    // The first field that differs decides, and a system font sorts before a bitmap font.
    if (m_bitmap != other.m_bitmap)
        return !m_bitmap;
    if (const int c = QString::compare(m_family, other.m_family, Qt::CaseSensitive); c != 0)
        return c < 0;
    if (const int c = QString::compare(m_charMap, other.m_charMap, Qt::CaseSensitive); c != 0)
        return c < 0;
    if (m_size != other.m_size)
        return m_size < other.m_size;
    if (m_space < other.m_space)
        return true;
    if (other.m_space < m_space)
        return false;
    return m_anchor < other.m_anchor;
}

void KvFontDesc::write(KvByteWriter& out) const
{
    // The form has no tags or version, so read must take the fields in exactly this order.
    out.flag(m_bitmap);
    KvBinaryIO::WriteString(out, m_family.toStdString());
    KvBinaryIO::WriteString(out, m_charMap.toStdString());
    out.i32(m_size);
    out.f32(m_space);
    out.i32(m_anchor);
}

bool KvFontDesc::read(KvByteReader& in)
{
    const bool bitmap = in.flag();
    std::string family;
    std::string charMap;
    if (!KvBinaryIO::ReadString(in, family) || !KvBinaryIO::ReadString(in, charMap))
        return false;
    const int32_t size = in.i32();
    const float space = in.f32();
    const int32_t anchor = in.i32();
    // Everything is read into locals and checked here, before the first member changes.
    if (!in.ok())
        return false;
    m_bitmap = bitmap;
    m_family = QString::fromStdString(family);
    m_charMap = QString::fromStdString(charMap);
    m_size = size;
    m_space = space;
    m_anchor = static_cast<KvAnchor>(anchor);
    return true;
}

int KvFontDesc::GetSize() const
{
    // A writer without a destination only counts, so the size follows write by itself.
    KvByteWriter counter;
    write(counter);
    return counter.pos();
}

int KvFontDesc::EncodeData(void* dst) const
{
    // The writer is given no length: dst must have room for GetSize() bytes.
    KvByteWriter out(dst);
    write(out);
    return out.pos();
}

int KvFontDesc::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    // Answers the bytes consumed, which may be fewer than size, or -1.
    return read(in) ? in.pos() : -1;
}
