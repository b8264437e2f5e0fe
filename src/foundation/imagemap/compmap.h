#pragma once
// The alpha channel of an image in a small, text-safe form: 4 bits a pixel, packed two
// to a byte, run-length encoded, carried as URL-safe Base64. Rebuilds a white image
// whose alpha follows the stored values.
//
// Images are plain 32-bit pixel buffers here (this layer has no Qt Gui): the source is
// read with a row stride of its width times 4 bytes, alpha in each pixel's fourth byte;
// a rebuilt image is RGBA bytes in memory order, which QImage::Format_RGBA8888 reads.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// A rebuilt map: width x height pixels of red, green, blue, alpha bytes.
struct KvCompMapImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

class KvCompMap {
public:
    enum Format : int32_t { L4 = 4 };

    // Appends values of a fixed number of bits, least significant bits first.
    class Writer {
    public:
        Writer(QByteArray* target, int bits);
        // A byte goes to the target once it is full; a partly filled byte is never written.
        void write(unsigned value);
        void next(unsigned char byte);

    private:
        QByteArray* m_target;
        int m_bits;
        int m_free = 8;
        unsigned char m_byte = 0;
    };

    // Reads values of a fixed number of bits, least significant bits first. The end bound
    // is the last byte of the area: it and all after it read as 0.
    class Reader {
    public:
        Reader(const unsigned char* data, int offset, int size, int bits);
        unsigned read();
        unsigned char next();

    private:
        const unsigned char* m_start;
        const unsigned char* m_pos;
        const unsigned char* m_end;
        int m_bits;
        int m_left = 0;
        unsigned char m_byte = 0;
    };

    // Pairs of (count 1..255, byte).
    class Compressor {
    public:
        explicit Compressor(const QByteArray* source);
        bool compress(QByteArray& out);
        bool decompress(QByteArray& out);

    private:
        const QByteArray* m_source;
    };

    KvCompMap();
    KvCompMap(const KvCompMap&) = delete;
    KvCompMap& operator=(const KvCompMap&) = delete;
    ~KvCompMap();

    // Packs the alpha of width x height pixels of an image imageWidth x imageHeight;
    // false without pixels. Formats other than L4 leave the data as it was.
    bool fromImage(const unsigned char* pixels, int imageWidth, int imageHeight, Format format,
                   int width, int height);
    // Pixels outside the image count as transparent.
    static void setBytesL4(QByteArray& data, const unsigned char* pixels, int imageWidth,
                           int imageHeight, int width, int height);
    QString encode() const;
    bool decode(const QString& text, Format format, int width, int height);

    // The cached image, rebuilt when dirty; none when it cannot be built. Owned by the map.
    const KvCompMapImage* toImage();
    bool updateImage();
    // The dirty flag stays as it is.
    bool deleteImage();
    static KvCompMapImage* createImageL4(int width, int height, const QByteArray& data);

    const QByteArray& data() const { return m_data; }
    bool isDirty() const { return m_dirty; }

private:
    bool m_dirty = true;
    Format m_format = Format(0);
    int32_t m_width = 0;
    int32_t m_height = 0;
    QByteArray m_data;
    std::unique_ptr<KvCompMapImage> m_image;
};
