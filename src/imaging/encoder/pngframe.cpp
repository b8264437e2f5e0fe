/*
 * Turns a pixel buffer into a complete PNG in memory, then hands it to the file in a single write,
 * so a failure before that point leaves the file untouched. Rows are first converted and filtered
 * into one buffer, which is then deflated directly into the output vector. Small chunks go through
 * a helper that frames them with length, type and CRC. The image chunk is framed by hand, because
 * its length is known only after compression.
 */
#include "imaging/encoder/pngframe.h"
#include "imaging/encoder/encoderio.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace kvimglib {

namespace {
constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint8_t kFilterSub = 1;

void putBE32(uint8_t* d, uint32_t v)
{
    // Most significant byte first: 300 becomes 0, 0, 1, 44.
    d[0] = uint8_t(v >> 24);
    d[1] = uint8_t(v >> 16);
    d[2] = uint8_t(v >> 8);
    d[3] = uint8_t(v);
}

// A chunk whose data already sit at data; appends length, type, data and CRC to out.
void appendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, uint32_t length)
{
    uint8_t head[8];
    putBE32(head, length);
    std::memcpy(head + 4, type, 4);
    out.insert(out.end(), head, head + 8);
    // The CRC covers the type and the data but not the length, hence the start at head + 4.
    uLong crc = crc32(0, head + 4, 4);
    if (length) { // a null buffer would restart the CRC
        out.insert(out.end(), data, data + length);
        crc = crc32(crc, data, length);
    }
    uint8_t tail[4];
    putBE32(tail, uint32_t(crc));
    out.insert(out.end(), tail, tail + 4);
}

// The filter byte and the Sub-filtered RGBA bytes of one row.
void filterRow(const uint8_t* src, int32_t width, int32_t order, uint8_t* out)
{
    *out++ = kFilterSub;
    const int r = order == 0 ? 2 : 0, b = order == 0 ? 0 : 2;
    // Zeros stand in for the missing left neighbour, so the first pixel is stored unchanged.
    uint8_t left[4] = {0, 0, 0, 0};
    for (int32_t x = 0; x < width; ++x, src += 4, out += 4) {
        const uint8_t px[4] = {src[r], src[1], src[b], src[3]};
        for (int c = 0; c < 4; ++c) {
            // Differences wrap modulo 256: 10 after 250 gives 16. The unfiltered value is kept for
            // the next pixel.
            out[c] = uint8_t(px[c] - left[c]);
            left[c] = px[c];
        }
    }
}
} // namespace

int32_t encode_png_frame(std::FILE* file, const uint8_t* pixels, int32_t width, int32_t height,
                         int32_t stride, int32_t order, int32_t dotsPerMeterX, int32_t dotsPerMeterY)
{
    if (!pixels)
        return KVIMG_BAD_DATA;
    // Runs before the range check, so a negative width counts as 0 here; width 3 gives 13 bytes.
    const size_t rowBytes = size_t(width > 0 ? width : 0) * 4 + 1;
    // The image data must fit one deflate call and one chunk.
    if (!file || width < 1 || height < 1 || (order != 0 && order != 1) || int64_t(stride) < int64_t(width) * 4 ||
        uint64_t(rowBytes) * uint64_t(height) > 0x7F000000u)
        return KVIMG_BAD_ARG;
    std::vector<uint8_t> out, filtered;
    try {
        filtered.resize(rowBytes * size_t(height));
        // At most 62 bytes (8 signature, 25 IHDR, 21 pHYs, 8 IDAT length and type) precede the
        // stream, so the later resize to the bound fits this capacity.
        out.reserve(64 + compressBound(uLong(filtered.size())));
    } catch (const std::bad_alloc&) {
        return KVIMG_NO_MEMORY;
    }
    for (int32_t y = 0; y < height; ++y)
        filterRow(pixels + ptrdiff_t(y) * stride, width, order, filtered.data() + rowBytes * size_t(y));

    out.insert(out.end(), kSignature, kSignature + 8);
    uint8_t header[13];
    putBE32(header, uint32_t(width));
    putBE32(header + 4, uint32_t(height));
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // not interlaced
    appendChunk(out, "IHDR", header, 13);
    // One positive axis is enough; the other is then written as 0.
    if (dotsPerMeterX > 0 || dotsPerMeterY > 0) {
        uint8_t phys[9];
        putBE32(phys, uint32_t(dotsPerMeterX > 0 ? dotsPerMeterX : 0));
        putBE32(phys + 4, uint32_t(dotsPerMeterY > 0 ? dotsPerMeterY : 0));
        phys[8] = 1; // metres
        appendChunk(out, "pHYs", phys, 9);
    }

    // The compressed stream goes straight where the IDAT chunk's data belong.
    const size_t idat = out.size();
    const uLong bound = compressBound(uLong(filtered.size()));
    out.resize(idat + 8 + bound);
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return KVIMG_NO_MEMORY;
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    // Points into out, which must not grow until deflate is done.
    z.next_out = out.data() + idat + 8;
    z.avail_out = uInt(bound);
    const int deflated = deflate(&z, Z_FINISH);
    const uLong length = z.total_out;
    deflateEnd(&z);
    // Anything but Z_STREAM_END means the stream is incomplete.
    if (deflated != Z_STREAM_END || length > 0x7FFFFFFFu)
        return KVIMG_FAILED;
    out.resize(idat + 8 + length);
    putBE32(out.data() + idat, uint32_t(length));
    std::memcpy(out.data() + idat + 4, "IDAT", 4);
    uint8_t crc[4];
    // Needs the type already in place, since the CRC spans it and the data.
    putBE32(crc, uint32_t(crc32(0, out.data() + idat + 4, uInt(length + 4))));
    out.insert(out.end(), crc, crc + 4);
    appendChunk(out, "IEND", nullptr, 0);

    // Flushing brings out write errors still hidden by stdio buffering.
    if (std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fflush(file) != 0)
        return KVIMG_FAILED;
    return KVIMG_OK;
}

} // namespace kvimglib
