#include "foundation/imagemap/compmap.h"

#include <algorithm>

KvCompMap::Writer::Writer(QByteArray* target, int bits) : m_target(target), m_bits(bits) {}

void KvCompMap::Writer::write(unsigned value)
{
    int remaining = m_bits;
    while (remaining > 0) {
        const int take = std::min(remaining, m_free);
        const unsigned part = value & ((1u << take) - 1);
        m_byte = static_cast<unsigned char>(m_byte | (part << (8 - m_free)));
        value >>= take;
        remaining -= take;
        m_free -= take;
        if (m_free == 0) {
            m_target->append(static_cast<char>(m_byte));
            m_byte = 0;
            m_free = 8;
        }
    }
}

void KvCompMap::Writer::next(unsigned char byte) { m_target->append(static_cast<char>(byte)); }

KvCompMap::Reader::Reader(const unsigned char* data, int offset, int size, int bits)
    : m_start(data + offset), m_pos(m_start), m_end(m_start + (size > 0 ? size - 1 : 0)),
      m_bits(bits)
{
}

unsigned char KvCompMap::Reader::next()
{
    if (m_pos >= m_end)
        return 0;
    return *m_pos++;
}

unsigned KvCompMap::Reader::read()
{
    unsigned value = 0;
    int got = 0;
    while (got < m_bits) {
        if (m_left == 0) {
            m_byte = next();
            m_left = 8;
        }
        const int take = std::min(m_bits - got, m_left);
        const unsigned part = (m_byte >> (8 - m_left)) & ((1u << take) - 1);
        value |= part << got;
        got += take;
        m_left -= take;
    }
    return value;
}

KvCompMap::Compressor::Compressor(const QByteArray* source) : m_source(source) {}

bool KvCompMap::Compressor::compress(QByteArray& out)
{
    out.clear();
    const QByteArray& src = *m_source;
    if (src.isEmpty()) {
        out.append(char(1));
        out.append(char(0));
        return true;
    }
    char run = src[0];
    int count = 1;
    for (qsizetype i = 1; i < src.size(); ++i) {
        if (src[i] == run && count < 255) {
            ++count;
            continue;
        }
        out.append(static_cast<char>(count));
        out.append(run);
        run = src[i];
        count = 1;
    }
    out.append(static_cast<char>(count));
    out.append(run);
    return true;
}

bool KvCompMap::Compressor::decompress(QByteArray& out)
{
    out.clear();
    const QByteArray& src = *m_source;
    for (qsizetype i = 0; i < src.size(); i += 2) {
        const int count = static_cast<unsigned char>(src[i]);
        const char value = i + 1 < src.size() ? src[i + 1] : char(0);
        out.append(count, value);
    }
    return true;
}

KvCompMap::KvCompMap() = default;

KvCompMap::~KvCompMap() = default;

bool KvCompMap::fromImage(const unsigned char* pixels, int imageWidth, int imageHeight,
                          Format format, int width, int height)
{
    if (!pixels)
        return false;
    m_dirty = true;
    m_format = format;
    m_width = width;
    m_height = height;
    if (format == L4)
        setBytesL4(m_data, pixels, imageWidth, imageHeight, width, height);
    return true;
}

void KvCompMap::setBytesL4(QByteArray& data, const unsigned char* pixels, int imageWidth,
                           int imageHeight, int width, int height)
{
    QByteArray stream;
    Writer writer(&stream, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Reading past the image would run off its buffer.
            const bool inside = x < imageWidth && y < imageHeight;
            const size_t at = (static_cast<size_t>(y) * imageWidth + x) * 4 + 3;
            writer.write(inside ? pixels[at] >> 4 : 0u);
        }
    }
    Compressor(&stream).compress(data);
}

QString KvCompMap::encode() const
{
    return QString::fromLatin1(m_data.toBase64(QByteArray::Base64UrlEncoding));
}

bool KvCompMap::decode(const QString& text, Format format, int width, int height)
{
    m_dirty = true;
    m_format = format;
    m_width = width;
    m_height = height;
    m_data = QByteArray::fromBase64(text.toUtf8(), QByteArray::Base64UrlEncoding);
    return true;
}

const KvCompMapImage* KvCompMap::toImage()
{
    updateImage();
    return m_image.get();
}

bool KvCompMap::updateImage()
{
    if (!m_dirty)
        return true;
    m_image.reset();
    if (m_width <= 0 || m_height <= 0 || m_data.isEmpty() || m_format != L4)
        return false;
    m_image.reset(createImageL4(m_width, m_height, m_data));
    m_dirty = false;
    return true;
}

bool KvCompMap::deleteImage()
{
    m_image.reset();
    return true;
}

KvCompMapImage* KvCompMap::createImageL4(int width, int height, const QByteArray& data)
{
    auto* image = new KvCompMapImage;
    image->width = width;
    image->height = height;
    image->pixels.resize(static_cast<qsizetype>(width) * height * 4);
    QByteArray bytes;
    Compressor(&data).decompress(bytes);
    // One past the area, so that the bound leaves every expanded byte readable.
    Reader reader(reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                  static_cast<int>(bytes.size()) + 1, 4);
    auto* out = reinterpret_cast<unsigned char*>(image->pixels.data());
    for (qsizetype i = 0; i < static_cast<qsizetype>(width) * height; ++i) {
        const unsigned v = reader.read();
        out[i * 4 + 0] = 255;
        out[i * 4 + 1] = 255;
        out[i * 4 + 2] = 255;
        out[i * 4 + 3] = static_cast<unsigned char>(v * 17);
    }
    return image;
}
