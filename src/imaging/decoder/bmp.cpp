// BMP decoding: headers of every published size, colour tables, plain rows, RLE4/RLE8 and
// bit fields, with the rules that decide whether the bitmap carries transparency.
#include "imaging/decoder/bmp.h"
#include "imaging/dib/memory.h"

#include <cstring>
#include <vector>

namespace dnimgdecoder_bmp {
namespace {
using namespace dnimgdecoder;

constexpr uint32_t kR565 = 0x35363552; // "R565" read little-endian
// The limit also refuses a height stored as a negative number: read unsigned, -10 becomes
// 4294967286 and readHeaders ends with DNIRESULT_SIZE.
constexpr uint32_t kMaxSide = 20000;

// Lives in dec->priv from the info pass on. readHeaders rewrites the header fields in both passes,
// while rawAlpha and the two rules are left alone there, so parameters set between the passes
// still hold when decoding.
struct BmpPrivate {
    DNIDECODER_IMPL* dec;
    // Counted from the start of the bitmap, not of the file; the size check in the info pass
    // therefore adds dec->stream.base.
    uint32_t pixelOffset;
    uint32_t width;
    uint32_t height;
    uint32_t bitCount;
    uint32_t compression;
    bool threeBytePalette;
    uint32_t coloursUsed;
    uint32_t masks[4]; // red, green, blue, alpha
    // True when the masks were part of the header. Otherwise decodePass reads three of them from
    // behind it when the compression is 3.
    bool headerMasks;
    bool rawAlpha;
    int32_t indexedRule;
    int32_t directRule;
};

BmpPrivate* privateOf(DNIDECODER_IMPL* dec) { return static_cast<BmpPrivate*>(dec->priv); }

// Moves forward by n bytes; a target past the end of the data is an early end.
void skip(DNIDECODER_IMPL* dec, uint64_t n)
{
    // The sum is made in 64 bits, so a position near the top of the 32-bit range plus a large n
    // cannot wrap round and pass the check.
    const uint64_t target = uint64_t(rdpos_get(dec)) + n;
    if (target > rdfsize_get(dec))
        dnimg::error_abort(DNIRESULT_READ);
    rdpos_set(dec, static_cast<uint32_t>(target));
}

// On a match the reader stands just behind the two signature bytes, where both walkArray and the
// plain header go on. The array flag means something only when the result is true, since it is set
// from the second byte alone.
bool signatureAt(DNIDECODER_IMPL* dec, uint32_t base, bool* array)
{
    rdpos_set_skip(dec, base);
    set_eof_mode(dec, true);
    const int32_t a = get_byte(dec);
    const int32_t b = get_byte(dec);
    set_eof_mode(dec, false);
    *array = b == 'A';
    return a == 'B' && (b == 'M' || b == 'A');
}

void expect(DNIDECODER_IMPL* dec, char first, char second)
{
    const int32_t a = get_byte(dec);
    const int32_t b = get_byte(dec);
    if (a != first || b != second)
        dnimg::error_abort(DNIRESULT_DATA);
}

// An OS/2 bitmap array: follows the chain of entries to the last one, whose bitmap is
// then read. A chain longer than the data could hold has a cycle.
void walkArray(DNIDECODER_IMPL* dec)
{
    // An entry takes 14 bytes: signature 2, size 4, link 4 and two words of 2 each. Data of 1400
    // bytes can hold 100 of them, so the limit there is 101.
    const uint32_t limit = rdfsize_get(dec) / 14 + 1;
    for (uint32_t n = 0;; ++n) {
        if (n > limit || get_long(dec) != 40)
            dnimg::error_abort(DNIRESULT_DATA);
        const uint32_t next = get_long(dec);
        // A zero link marks the last entry. Its two remaining words are passed over and the BM
        // behind them is consumed, which leaves the reader exactly where signatureAt leaves it for
        // a plain bitmap.
        if (next == 0) {
            get_word(dec);
            get_word(dec);
            expect(dec, 'B', 'M');
            return;
        }
        rdpos_set(dec, next);
        expect(dec, 'B', 'A');
    }
}

// Headers and declaration, the same in both passes.
void readHeaders(DNIDECODER_IMPL* dec, BmpPrivate* p)
{
    set_byte_order(dec, false);
    bool array = false;
    bool found = false;
    // The first match wins, so a file that starts with a signature at 0 is not searched at 64 or
    // 128.
    for (uint32_t base : {0u, 64u, 128u}) {
        if (signatureAt(dec, base, &array)) {
            found = true;
            break;
        }
    }
    if (!found)
        dnimg::error_abort(DNIRESULT_DATA);
    if (array)
        walkArray(dec);

    get_long(dec); // file size
    get_word(dec);
    get_word(dec);
    p->pixelOffset = get_long(dec);

    const uint32_t size = get_long(dec);
    // These fields are set again because the function runs in both passes and the shorter headers
    // do not carry them. Without this, masks that decodePass stored would survive into a later
    // run.
    p->threeBytePalette = false;
    p->headerMasks = false;
    p->coloursUsed = 0;
    p->compression = 0;
    std::memset(p->masks, 0, sizeof p->masks);
    uint32_t planes;
    if (size == 12) {
        p->width = get_word(dec);
        p->height = get_word(dec);
        planes = get_word(dec);
        p->bitCount = get_word(dec);
        p->threeBytePalette = true;
    } else {
        // Up to 40 bytes only the sizes 12, 16, 36 and 40 are known, so 20 is refused; longer
        // headers go on. A 16-byte header ends after the bit count and keeps compression and
        // colour count at 0.
        if (size < 16 || (size <= 40 && size != 16 && size != 36 && size != 40))
            dnimg::error_abort(DNIRESULT_DATA);
        p->width = get_long(dec);
        p->height = get_long(dec);
        planes = get_word(dec);
        p->bitCount = get_word(dec);
        // This size has to be tested before the general branch, because its fields after the
        // compression differ. The bytes add up: 16 for the fields up to the bit count, 4 for the
        // compression and 44 skipped make 64.
        if (size == 64) {
            p->compression = get_long(dec);
            skip(dec, 5 * 4 + 4 * 2 + 4 * 4); // kept by nobody; colours used stays 0
        } else if (size >= 36) {
            p->compression = get_long(dec);
            get_long(dec); // image size
            get_long(dec); // resolutions
            get_long(dec);
            p->coloursUsed = get_long(dec);
            if (size >= 40)
                get_long(dec); // important colours
            // The four masks take the header from 40 to 56 bytes. The next 52 bytes lead to 108
            // and the last 16 to 124, so after each of these sizes the reader stands at the end of
            // the header, where a colour table would begin.
            if (size == 56 || size == 108 || size == 124) {
                for (uint32_t& m : p->masks)
                    m = get_long(dec);
                p->headerMasks = true;
                if (size >= 108)
                    skip(dec, 4 + 36 + 12);
                if (size == 124)
                    skip(dec, 16);
            } else if (size > 40) {
                skip(dec, size - 40);
            }
        }
    }
    if (p->width < 1 || p->width > kMaxSide || p->height < 1 || p->height > kMaxSide)
        dnimg::error_abort(DNIRESULT_SIZE);
    if (planes != 1)
        dnimg::error_abort(DNIRESULT_DATA);
    switch (p->bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: dnimg::error_abort(DNIRESULT_UNSUPPORTED);
    }

    dec->imageCount = 1;
    // Plain 16-bit pixels hold 5 bits per colour and a top bit that convert treats as alpha, so
    // the depth is announced as 15 and the colour count as 0.
    const bool plain16 = p->bitCount == 16 && p->compression == 0;
    set_size(dec, static_cast<int32_t>(p->width), static_cast<int32_t>(p->height),
             plain16 ? 15 : static_cast<int32_t>(p->bitCount),
             plain16 ? 0 : static_cast<int32_t>(p->coloursUsed));
    init_rgb(dec, 8);
    // Alpha is announced for every bitmap before its pixels are known; decodePass withdraws it
    // with reset_alpha when the rules find that it does not count.
    set_alpha(dec, 1);
}

// Pairs of bit count and compression that the row readers can handle: 0 plain, 1 RLE8, 2 RLE4, 3
// bit fields. It is asked only in the decode pass, so a bitmap with another pair can still be
// opened and its size queried.
bool compressionAllowed(const BmpPrivate* p)
{
    const uint32_t c = p->compression;
    switch (p->bitCount) {
    case 1: return c == 0 || c == 2;
    case 4: return c == 0 || c == 2;
    case 8: return c == 0 || c == 1;
    case 16: return c == 0 || c == 3 || c == kR565;
    case 32: return c == 0 || c == 3;
    default: return c == 0;
    }
}

// Gives 0 for the mask 1 and for an empty mask alike, so Channel tests for an empty mask before it
// asks.
int highestBit(uint32_t mask)
{
    int b = 31;
    while (b > 0 && !(mask & (1u << b)))
        --b;
    return b;
}

// Each round clears the lowest set bit, so 0x7C00 takes five rounds and gives 5.
int bitCount(uint32_t mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// One bit-field channel as 8 bits: the field moved to the top of the word, top byte kept.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    explicit Channel(uint32_t m) : mask(m), shift(m ? 31 - highestBit(m) : 0), width(bitCount(m)) {}
    // For the mask 0x03E0 the highest bit is 9 and the shift 22, so a full field becomes
    // 0xF8000000 and reads 248. Colours are not widened to 255, which matches the plain 16-bit
    // path, where 31 << 3 is 248 too.
    uint8_t colour(uint32_t px) const { return mask ? static_cast<uint8_t>(((px & mask) << shift) >> 24) : 0; }
    // Alpha is widened by repeating its bits, so a full field reads 255.
    uint8_t alpha(uint32_t px) const
    {
        uint32_t v = colour(px);
        // The filled part doubles each round: a set 1-bit field goes 0x80, 0xC0, 0xF0, 0xFF, and a
        // full 5-bit one goes from 0xF8 to 0xFF in one. Fields of 8 or more bits already fill the
        // byte.
        for (int n = width; n > 0 && n < 8; n *= 2)
            v |= v >> n;
        return static_cast<uint8_t>(v);
    }
};

struct Rows {
    DNIDECODER_IMPL* dec;
    BmpPrivate* p;
    // Raised by convert for the first non-zero alpha, and only while there is an alpha line to
    // write to. Rule 2 for direct colour is decided by it after the last row.
    bool anyAlpha = false;

    void output(uint32_t stored)
    {
        const int32_t y = static_cast<int32_t>(p->height - 1 - stored);
        put_line(dec, y);
        if (p->bitCount > 8)
            put_alpha_line(dec, y);
        dnimg::do_progress(&dec->progress, stored, p->height);
    }

    // Turns one packed file row into the line buffer: one index byte per pixel up to 8 bits, else
    // blue, green, red. The channels are used for bit fields only, and their order red, green,
    // blue, alpha is why ch[2] fills d[0].
    void convert(const uint8_t* src, const Channel* ch)
    {
        uint8_t* line = dec->out.line;
        uint8_t* alpha = dec->out.alphaLine;
        const uint32_t w = p->width;
        auto setAlpha = [&](uint32_t x, uint8_t a) {
            if (alpha) {
                alpha[x] = a;
                anyAlpha = anyAlpha || a != 0;
            }
        };
        switch (p->bitCount) {
        case 1:
            for (uint32_t x = 0; x < w; ++x)
                line[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
            return;
        case 2:
            for (uint32_t x = 0; x < w; ++x)
                line[x] = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3;
            return;
        case 4:
            for (uint32_t x = 0; x < w; ++x)
                line[x] = (x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4);
            return;
        case 8: std::memcpy(line, src, w); return;
        case 24: std::memcpy(line, src, size_t(w) * 3); return;
        default: break;
        }
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* d = line + 3 * x;
            if (p->bitCount == 16) {
                const uint32_t v = src[2 * x] | uint32_t(src[2 * x + 1]) << 8;
                if (p->compression == 0) {
                    d[0] = static_cast<uint8_t>((v & 31) << 3);
                    d[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
                    d[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
                    setAlpha(x, (v & 0x8000) ? 255 : 0);
                    continue;
                }
                // This layout has no alpha bit, so the alpha line stays untouched. Green has 6
                // bits and moves up by 2, reaching 252 where the 5-bit colours reach 248.
                if (p->compression == kR565) {
                    d[0] = static_cast<uint8_t>((v & 31) << 3);
                    d[1] = static_cast<uint8_t>(((v >> 5) & 63) << 2);
                    d[2] = static_cast<uint8_t>(((v >> 11) & 31) << 3);
                    continue;
                }
                d[0] = ch[2].colour(v);
                d[1] = ch[1].colour(v);
                d[2] = ch[0].colour(v);
                if (ch[3].mask)
                    setAlpha(x, ch[3].alpha(v));
                continue;
            }
            const uint8_t* s = src + 4 * x;
            if (p->compression == 0) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                // When every fourth byte is 0, anyAlpha stays false, and under rule 2 the bitmap
                // is delivered without alpha instead of fully transparent.
                setAlpha(x, s[3]);
                continue;
            }
            const uint32_t v = s[0] | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
            d[0] = ch[2].colour(v);
            d[1] = ch[1].colour(v);
            d[2] = ch[0].colour(v);
            if (ch[3].mask)
                setAlpha(x, ch[3].alpha(v));
        }
    }

    void plain()
    {
        uint32_t m[4];
        std::memcpy(m, p->masks, sizeof m);
        // Mask bits above 15 cannot occur in a 16-bit pixel but would spoil the shift that Channel
        // derives from the highest bit, so they are cut first. Masks that are then all zero fall
        // back to 5-5-5.
        if (p->bitCount == 16) {
            for (uint32_t& v : m)
                v &= 0xFFFF;
            if (!m[0] && !m[1] && !m[2] && !m[3]) {
                m[0] = 0x7C00;
                m[1] = 0x03E0;
                m[2] = 0x001F;
            }
        } else if (p->bitCount == 32 && !m[0] && !m[1] && !m[2] && !m[3]) {
            m[0] = 0xFF0000;
            m[1] = 0xFF00;
            m[2] = 0xFF;
            m[3] = 0xFF000000;
        }
        const Channel ch[4] = {Channel(m[0]), Channel(m[1]), Channel(m[2]), Channel(m[3])};
        // A 24-bit row of 3 pixels has 72 bits: 9 bytes are needed, and the stride is rounded up
        // to 12. A read that returns at least the 9 is accepted, so the data may end right after
        // the last pixel without its padding.
        const uint64_t bits = uint64_t(p->width) * p->bitCount;
        const uint32_t needed = static_cast<uint32_t>((bits + 7) / 8);
        const uint32_t stride = static_cast<uint32_t>((bits + 31) / 32 * 4);
        std::vector<uint8_t> row(stride);
        for (uint32_t i = 0; i < p->height; ++i) {
            const int32_t got = get_read(dec, row.data(), stride);
            if (got < 0 || static_cast<uint32_t>(got) < needed)
                dnimg::error_abort(DNIRESULT_READ);
            convert(row.data(), ch);
            output(i);
        }
    }

    // RLE8, RLE4 and the 1-bit variant of RLE4. Runs stop at the end of the row; pixels
    // the data does not set stay index 0.
    void runLength()
    {
        const bool rle8 = p->bitCount == 8;
        const bool oneBit = p->bitCount == 1;
        const uint32_t w = p->width;
        uint8_t* line = dec->out.line;
        uint32_t x = 0;
        uint32_t stored = 0;
        // Pixels beyond the row width are dropped here, which keeps every write inside the line
        // buffer whatever lengths the data claims.
        auto put = [&](uint32_t v) {
            if (x < w)
                line[x++] = static_cast<uint8_t>(oneBit ? v & 1 : v);
        };
        // Outputs the row; true once the last row is out.
        auto nextRow = [&]() {
            output(stored++);
            // The same buffer serves each row, so it must be cleared for the pixels the next row
            // leaves out to read as index 0.
            std::memset(line, 0, w);
            return stored >= p->height;
        };
        // Literal pixels, padded to an even number of bytes. Five RLE4 pixels take 3 bytes, the
        // last low nibble is ignored and one padding byte follows. All bytes are consumed even
        // when the row is full, because the next code starts behind them.
        auto absolute = [&](uint32_t n) {
            uint32_t bytes = rle8 ? n : (n + 1) / 2;
            for (uint32_t k = 0; k < bytes; ++k) {
                const uint32_t b = static_cast<uint32_t>(get_byte(dec));
                if (rle8) {
                    put(b);
                } else {
                    put(b >> 4);
                    if (2 * k + 1 < n)
                        put(b & 15);
                }
            }
            if (bytes & 1)
                get_byte(dec);
        };
        std::memset(line, 0, w);
        for (;;) {
            const uint32_t count = static_cast<uint32_t>(get_byte(dec));
            const uint32_t value = static_cast<uint32_t>(get_byte(dec));
            if (count > 0) {
                // RLE4 runs alternate the two nibbles, high one first: count 5 with value 0x3A
                // gives 3, 10, 3, 10, 3. A run has no further data, so it can stop at the row's
                // end without losing the place in the stream.
                for (uint32_t k = 0; k < count && x < w; ++k)
                    put(rle8 ? value : (k & 1) ? value & 15 : value >> 4);
                continue;
            }
            if (value == 0) {
                if (nextRow())
                    return;
                x = 0;
            } else if (oneBit) {
                absolute(value);
            } else if (value == 1) {
                nextRow();
                return;
            } else if (value == 2) {
                // The column is kept while rows are put out, so a move of 5 and 2 from column 10
                // goes on at column 15 two rows further, provided the row is that wide.
                const uint32_t dx = static_cast<uint32_t>(get_byte(dec));
                const uint32_t dy = static_cast<uint32_t>(get_byte(dec));
                for (uint32_t k = 0; k < dx; ++k)
                    put(0);
                for (uint32_t k = 0; k < dy; ++k)
                    if (nextRow())
                        return;
            } else {
                absolute(value);
            }
        }
    }
};

// Direct-colour rows can go straight into the caller's picture; the alpha as decoded has no
// place there.
bool canWriteTarget(const BmpPrivate* p) { return p->bitCount > 8 && !p->rawAlpha; }

// Reads the headers again, then the colour table or masks that directly follow them, before
// jumping to the pixels. The order matters, because these reads rely on where readHeaders left the
// reader.
int32_t decodePass(DNIDECODER_IMPL* dec, BmpPrivate* p)
{
    readHeaders(dec, p);
    if (!compressionAllowed(p))
        dnimg::error_abort(DNIRESULT_UNSUPPORTED);

    bool entryAlpha = false;
    if (p->bitCount <= 8) {
        // A 4-bit bitmap has 16 entries; a stated count of 1 to 15 is believed, while 0 or
        // anything from 16 up means the full 16.
        const uint32_t full = 1u << p->bitCount;
        const uint32_t n = p->coloursUsed >= 1 && p->coloursUsed <= full - 1 ? p->coloursUsed : full;
        get_rgb(dec, static_cast<int32_t>(n), true, !p->threeBytePalette);
        for (uint32_t i = 0; i < n && i < 256; ++i)
            entryAlpha = entryAlpha || (!p->threeBytePalette && dec->out.paletteAlpha[i] != 0);
    } else if (p->compression == 3 && !p->headerMasks) {
        // Masks stored behind the header are three and have no alpha, so a 16-bit bitmap of this
        // kind carries no transparency.
        p->masks[0] = get_long(dec);
        p->masks[1] = get_long(dec);
        p->masks[2] = get_long(dec);
        p->masks[3] = 0;
    }
    rdpos_set(dec, p->pixelOffset);

    const bool carries = p->bitCount == 32 || (p->compression == 3 && p->masks[3] != 0) ||
                         (p->bitCount == 16 && p->compression == 0);
    // Rule 0 never keeps alpha. Under rule 2 this is only a possibility, which anyAlpha settles
    // once the rows are read.
    const bool mayKeep = p->directRule == 1 ? carries : p->directRule == 2 && carries;
    // Written into the caller's picture, an alpha that cannot count is not written at all.
    if (dec->out.rgba && !mayKeep)
        dec->out.alphaLine = nullptr;

    Rows rows{dec, p};
    if (p->compression == 0 || p->compression == 3 || p->compression == kR565)
        rows.plain();
    else
        rows.runLength();

    if (dec->out.rgba) {
        // That no pixel has alpha is known only after the rows are already in the caller's
        // picture, so it is corrected afterwards. Under rule 1 the decoded alpha stays even when
        // it is all zero.
        if (mayKeep && p->directRule == 2 && !rows.anyAlpha)
            opaque_rgba(dec);
        dec->targetWritten = true;
        return 0;
    }
    if (!p->rawAlpha) {
        if (p->bitCount > 8) {
            const bool keep = p->directRule == 1 ? carries : mayKeep && rows.anyAlpha;
            if (!keep)
                reset_alpha(dec);
        } else {
            const bool keep = p->indexedRule == 1 || (p->indexedRule == 2 && entryAlpha);
            if (!keep)
                reset_alpha(dec);
        }
    }
    return call_singleimage_layercallback(dec, 0);
}
} // namespace

int32_t dnidec_setparam_bmp(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t)
{
    if (!dec || dec->format.id != DNIDEC_FORMAT_BMP || !dec->priv)
        return DNIRESULT_UNSUPPORTED;
    BmpPrivate* p = privateOf(dec);
    switch (id) {
    case DNIDEC_BMP_RAW_ALPHA:
        p->rawAlpha = value != 0;
        // The raw setting decides whether the rows may go into the caller's picture, so the flag
        // is updated at once; executeChecked reads it before the decode pass.
        dec->out.targetable = canWriteTarget(p);
        return 0;
    case DNIDEC_BMP_INDEXED_ALPHA:
    case DNIDEC_BMP_DIRECT_ALPHA:
        if (value > 2)
            return DNIRESULT_ARGUMENT;
        (id == DNIDEC_BMP_INDEXED_ALPHA ? p->indexedRule : p->directRule) = static_cast<int32_t>(value);
        return 0;
    default: return DNIRESULT_UNSUPPORTED;
    }
}

// The private state made in the info pass must last until the decode pass, so the release pass
// leaves it alone; the decoder frees it when it is reset or closed.
int32_t dni_decode_bmp(DNIDECODER_IMPL* dec, int32_t pass)
{
    if (pass == DNIDEC_PASS_RELEASE)
        return 0;
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(BmpPrivate)))
            dnimg::error_abort(DNIRESULT_MEMORY);
        BmpPrivate* p = privateOf(dec);
        p->dec = dec;
        p->indexedRule = 2;
        p->directRule = 2;
        readHeaders(dec, p);
        // Plain rows the rest of the file cannot hold are refused before the picture is
        // made: each row needs its pixels' bytes, all but the last its padding too.
        if (p->compression == 0 || p->compression == 3 || p->compression == kR565) {
            const uint64_t bits = uint64_t(p->width) * p->bitCount;
            // For 3 x 2 pixels of 24 bits at offset 54 this gives 54 + 12 + 9 = 75 bytes: one
            // padded row and one without padding.
            const uint64_t end = uint64_t(p->pixelOffset) + (p->height - 1) * ((bits + 31) / 32 * 4) +
                                 (bits + 7) / 8;
            if (uint64_t(dec->stream.base) + end > rdfsize_get(dec))
                dnimg::error_abort(DNIRESULT_READ);
        }
        dec->out.targetable = canWriteTarget(p);
        return 0;
    }
    BmpPrivate* p = privateOf(dec);
    if (!p)
        dnimg::error_abort(DNIRESULT_MEMORY);
    return decodePass(dec, p);
}

const DNIFORMAT& format()
{
    // Each extension ends with a zero byte, and the literal's own terminator adds the empty string
    // at which hasExtension stops.
    static const DNIFORMAT record{DNIDEC_FORMAT_BMP, "bmp\0dib\0rle\0qbm\0", nullptr, dni_decode_bmp,
                                  dnidec_setparam_bmp};
    return record;
}
} // namespace dnimgdecoder_bmp
