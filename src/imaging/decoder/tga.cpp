// TGA decoding: the 18-byte header, the colour map, plain and run-length rows.
#include "imaging/decoder/tga.h"
#include "imaging/dib/memory.h"

#include <algorithm>
#include <cstring>

namespace dnimgdecoder_tga {
namespace {
using namespace dnimgdecoder;

struct TgaPrivate {
    DNIDECODER_IMPL* dec;
    uint8_t header[18];
};

struct Header {
    uint32_t idLength, mapType, type, first, length, entrySize, width, height, depth, descriptor;
    explicit Header(const uint8_t* h)
        : idLength(h[0]), mapType(h[1]), type(h[2]), first(h[3] | h[4] << 8u),
          length(h[5] | h[6] << 8u), entrySize(h[7]), width(h[12] | h[13] << 8u),
          height(h[14] | h[15] << 8u), depth(h[16]), descriptor(h[17])
    {
    }
    bool indexedType() const { return type == 1 || type == 3 || type == 9 || type == 11; }
    bool greyType() const { return type == 3 || type == 11; }
    bool runLength() const { return type >= 9; }
};

TgaPrivate* privateOf(DNIDECODER_IMPL* dec) { return static_cast<TgaPrivate*>(dec->priv); }

// A 15- or 16-bit value as blue, green, red; the top bit is not used.
void from16(uint32_t w, uint8_t* bgr)
{
    bgr[0] = static_cast<uint8_t>((w & 0x1F) << 3);
    bgr[1] = static_cast<uint8_t>((w >> 2) & 0xF8);
    bgr[2] = static_cast<uint8_t>((w >> 7) & 0xF8);
}

// Pixel bytes as stored: blue, green, red (and alpha) or a 16-bit word, read as one value.
void readValue(DNIDECODER_IMPL* dec, uint32_t bytes, uint8_t* v)
{
    for (uint32_t i = 0; i < bytes; ++i)
        v[i] = static_cast<uint8_t>(get_byte(dec));
}

Header readHeader(DNIDECODER_IMPL* dec, TgaPrivate* p)
{
    init_rgb(dec, 8);
    set_byte_order(dec, false);
    rdpos_set_skip(dec, 0);
    if (get_read(dec, p->header, sizeof p->header) != int32_t(sizeof p->header))
        dnimg::error_abort(DNIRESULT_READ);
    const Header h(p->header);
    static const uint32_t kTypes[] = {0, 1, 2, 3, 9, 10, 11};
    if (h.mapType > 1 || std::find(std::begin(kTypes), std::end(kTypes), h.type) == std::end(kTypes))
        dnimg::error_abort(DNIRESULT_DATA);
    if (h.mapType == 1) {
        if (h.first >= h.length)
            dnimg::error_abort(DNIRESULT_DATA);
        if (h.entrySize != 15 && h.entrySize != 16 && h.entrySize != 24 && h.entrySize != 32)
            dnimg::error_abort(DNIRESULT_UNSUPPORTED);
    }
    if (h.depth != 8 && h.depth != 16 && h.depth != 24 && h.depth != 32)
        dnimg::error_abort(DNIRESULT_UNSUPPORTED);
    // Indices and grey levels are read one byte a pixel; wider ones are not supported.
    if (h.indexedType() && h.depth != 8)
        dnimg::error_abort(DNIRESULT_UNSUPPORTED);
    for (uint32_t i = 0; i < h.idLength; ++i)
        get_byte(dec);

    int32_t colours = 0;
    if (h.mapType == 1) {
        // The map holds `length` entries for the indices from `first` on.
        const uint32_t bytes = (h.entrySize + 7) / 8;
        for (uint32_t j = 0; j < h.length; ++j) {
            uint8_t v[4] = {0, 0, 0, 255};
            readValue(dec, bytes, v);
            const uint32_t index = h.first + j;
            if (index >= 256)
                continue;
            uint8_t bgr[3] = {v[0], v[1], v[2]};
            if (bytes == 2)
                from16(v[0] | uint32_t(v[1]) << 8, bgr);
            dec->out.palette[index][0] = bgr[2];
            dec->out.palette[index][1] = bgr[1];
            dec->out.palette[index][2] = bgr[0];
            if (bytes == 4)
                dec->out.paletteAlpha[index] = v[3];
        }
        colours = static_cast<int32_t>(std::min<uint32_t>(h.first + h.length, 256));
    }
    // A picture larger than the rest of the file can hold is refused here, before its image
    // is made: a short file would otherwise take the whole picture and fail at its end. Rows
    // need every byte but the last row's; a packet gives at most 128 values.
    if (h.type != 0) {
        const uint64_t bytes = h.indexedType() ? 1 : h.depth / 8;
        const uint64_t pixels = uint64_t(h.width) * h.height;
        const uint64_t needed = h.runLength() ? (pixels + 127) / 128 * (1 + bytes)
                                              : pixels ? (pixels - h.width) * bytes + 1 : 0;
        if (uint64_t(rdfsize_get(dec)) < uint64_t(rdpos_get(dec)) + needed)
            dnimg::error_abort(DNIRESULT_READ);
    }
    dec->imageCount = 1;
    set_size(dec, static_cast<int32_t>(h.width), static_cast<int32_t>(h.height),
             static_cast<int32_t>(h.depth), colours);
    // A colour map's alpha only matters to an image that looks its colours up.
    if (h.depth == 32 || (h.mapType == 1 && h.entrySize == 32 && (h.type == 1 || h.type == 9)))
        set_alpha(dec, 1);
    return h;
}

// Writes one decoded value at column x of the line buffers.
void store(DNIDECODER_IMPL* dec, const Header& h, uint32_t x, const uint8_t* v)
{
    uint8_t* line = dec->out.line;
    if (h.indexedType()) {
        line[x] = v[0];
        return;
    }
    uint8_t* d = line + 3 * x;
    if (h.depth == 16) {
        from16(v[0] | uint32_t(v[1]) << 8, d);
        return;
    }
    d[0] = v[0];
    d[1] = v[1];
    d[2] = v[2];
    if (h.depth == 32 && dec->out.alphaLine)
        dec->out.alphaLine[x] = v[3];
}

void mirror(DNIDECODER_IMPL* dec, const Header& h)
{
    const uint32_t w = h.width;
    const uint32_t bpp = h.indexedType() ? 1 : 3;
    uint8_t* line = dec->out.line;
    for (uint32_t a = 0, b = w - 1; a < b; ++a, --b)
        std::swap_ranges(line + a * bpp, line + (a + 1) * bpp, line + b * bpp);
    if (uint8_t* alpha = dec->out.alphaLine)
        std::reverse(alpha, alpha + w);
}

int32_t decodePass(DNIDECODER_IMPL* dec, TgaPrivate* p)
{
    const Header h = readHeader(dec, p);
    if (h.type == 0)
        return call_singleimage_layercallback(dec, 0);
    if (h.greyType())
        init_rgb(dec, static_cast<int32_t>(h.depth));
    if ((h.type == 2 || h.type == 10) && h.depth == 8)
        dnimg::error_abort(DNIRESULT_UNSUPPORTED);

    const uint32_t bytes = h.indexedType() ? 1 : h.depth / 8;
    const uint32_t w = h.width;
    // Run-length packets: what is left of the current one, and its value for runs.
    uint32_t left = 0;
    bool raw = false;
    uint8_t runValue[4] = {};
    bool crossedRow = false;
    for (uint32_t n = 0; n < h.height; ++n) {
        if (h.runLength()) {
            for (uint32_t x = 0; x < w; ++x) {
                if (left == 0) {
                    const uint32_t head = static_cast<uint32_t>(get_byte(dec));
                    raw = head < 128;
                    left = raw ? head + 1 : head - 127;
                    if (!raw)
                        readValue(dec, bytes, runValue);
                }
                uint8_t v[4] = {};
                if (raw)
                    readValue(dec, bytes, v);
                else
                    std::memcpy(v, runValue, sizeof v);
                store(dec, h, x, v);
                --left;
            }
            crossedRow = crossedRow || left > 0;
        } else if (bytes == 1 || bytes == 3) {
            get_read(dec, dec->out.line, w * bytes); // a short last row is used as read
        } else {
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t v[4];
                readValue(dec, bytes, v);
                store(dec, h, x, v);
            }
        }
        if (h.descriptor & 0x10)
            mirror(dec, h);
        const int32_t y = static_cast<int32_t>((h.descriptor & 0x20) ? n : h.height - 1 - n);
        put_line(dec, y);
        put_alpha_line(dec, y);
        dnimg::do_progress(&dec->progress, n, h.height);
    }
    if (crossedRow)
        dnimg::error_abort(DNIRESULT_STREAM);
    if (dec->out.rgba) {
        dec->targetWritten = true;
        return 0;
    }
    return call_singleimage_layercallback(dec, 0);
}
} // namespace

int32_t dnidec_setparam_tga(DNIDECODER_IMPL*, uint32_t, uintptr_t, uint64_t) { return DNIRESULT_UNSUPPORTED; }

int32_t dni_decode_tga(DNIDECODER_IMPL* dec, int32_t pass)
{
    if (pass == DNIDEC_PASS_RELEASE)
        return 0;
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(TgaPrivate)))
            dnimg::error_abort(DNIRESULT_MEMORY);
        privateOf(dec)->dec = dec;
        const Header h = readHeader(dec, privateOf(dec));
        // True-colour rows can go straight into the caller's picture.
        dec->out.targetable = (h.type == 2 || h.type == 10) && h.depth > 8;
        return 0;
    }
    TgaPrivate* p = privateOf(dec);
    if (!p)
        dnimg::error_abort(DNIRESULT_MEMORY);
    return decodePass(dec, p);
}

const DNIFORMAT& format()
{
    static const DNIFORMAT record{DNIDEC_FORMAT_TGA, "tga\0", nullptr, dni_decode_tga, dnidec_setparam_tga};
    return record;
}
} // namespace dnimgdecoder_tga
