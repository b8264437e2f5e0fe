// Image geometry, palette, row output and palette remapping for the decoders.
#include "imaging/decoder/decoderimpl.h"
#include "imaging/dib/memory.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace dnimgdecoder {
namespace {
constexpr int32_t kMaxSide = 20000;
// The area limit is tighter than two full sides: 12000 x 12000 just fits, 20000 x 20000 does not.
constexpr int64_t kMaxPixels = 144000000;

// Callers compute a row address right after this check, so they count on error_abort not
// returning.
void checkRow(const DNIDECODER_IMPL* dec, int32_t y)
{
    if (y < 0 || y >= dec->out.height || !dec->out.bits)
        dnimg::error_abort(DNIRESULT_DATA);
}

// Pixel bytes of an 8-bit indexed DIB, row by row (each row holds width pixel bytes).
template <class F>
void forEachPixel(BITMAPINFO* dib, F f)
{
    // Rows are visited in storage order and padding behind width is left alone. A height of zero
    // or below visits nothing.
    const int32_t w = dib->bmiHeader.biWidth, h = dib->bmiHeader.biHeight;
    const uint32_t stride = dniWidthBytes(static_cast<uint32_t>(w));
    uint8_t* bits = dniDIBBits(dib);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            f(bits[static_cast<size_t>(y) * stride + x]);
}

bool isIndexed(const BITMAPINFO* dib) { return dib && dib->bmiHeader.biBitCount <= 8; }
} // namespace

// While state is 0 a call sets the geometry. Later calls only check that the new values fit in the
// old ones, so a smaller image passes without changing the output and colours is ignored.
void set_size(DNIDECODER_IMPL* dec, int32_t width, int32_t height, int32_t depth, int32_t colours)
{
    if (width > kMaxSide || height > kMaxSide || int64_t(width) * int64_t(height) > kMaxPixels)
        dnimg::error_abort(DNIRESULT_SIZE);
    if (depth > 48)
        dnimg::error_abort(DNIRESULT_UNSUPPORTED);
    if (width <= 0 || height <= 0 || depth <= 0 || colours < 0)
        dnimg::error_abort(DNIRESULT_DATA);
    DNIDEC_OUTPUT& o = dec->out;
    if (o.state == 0) {
        o.width = width;
        o.height = height;
        o.depth = depth;
        if (depth <= 8)
            colours = std::min(colours, 1 << depth);
        o.colours = colours;
        return;
    }
    if (width > o.width || height > o.height || depth > o.depth)
        dnimg::error_abort(DNIRESULT_DATA);
}

void set_alpha(DNIDECODER_IMPL* dec, int32_t) { dec->out.alphaOn = true; }
void reset_alpha(DNIDECODER_IMPL* dec) { dec->out.alphaOn = false; }

// Builds an even grey ramp: depth 4 has 16 entries in steps of 17, so entry 5 is 85. A depth
// outside 1..8 gets 256 entries. Palette entries past the ramp keep their values, but the alpha of
// the whole table becomes opaque.
void init_rgb(DNIDECODER_IMPL* dec, int32_t depth)
{
    const int n = depth >= 1 && depth <= 8 ? 1 << depth : 256;
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<uint8_t>(i * 255 / (n - 1));
        dec->out.palette[i][0] = dec->out.palette[i][1] = dec->out.palette[i][2] = v;
    }
    std::memset(dec->out.paletteAlpha, 255, sizeof dec->out.paletteAlpha);
}

// Reads three bytes per entry, or four with alpha, and stores red first whichever order the file
// uses. At most 256 entries are consumed; for a larger n the rest stays in the input for the
// caller to skip. Unread entries turn black, while n <= 0 keeps the old palette.
void get_rgb(DNIDECODER_IMPL* dec, int32_t n, bool bgrOrder, bool withAlpha)
{
    if (n <= 0)
        return;
    const int count = std::min(n, 256);
    for (int i = 0; i < count; ++i) {
        uint8_t c[3];
        for (uint8_t& v : c)
            v = static_cast<uint8_t>(get_byte(dec));
        dec->out.palette[i][0] = bgrOrder ? c[2] : c[0];
        dec->out.palette[i][1] = c[1];
        dec->out.palette[i][2] = bgrOrder ? c[0] : c[2];
        if (withAlpha)
            dec->out.paletteAlpha[i] = static_cast<uint8_t>(get_byte(dec));
    }
    for (int i = count; i < 256; ++i)
        dec->out.palette[i][0] = dec->out.palette[i][1] = dec->out.palette[i][2] = 0;
}

// Rows are stored bottom-up: in an image 100 high, y 0 is the hundredth row in memory. The pointer
// is good until reserve_image_bytes or release_image_tail moves the block.
uint8_t* y_adr(DNIDECODER_IMPL* dec, int32_t y)
{
    checkRow(dec, y);
    return dec->out.bits + static_cast<size_t>(dec->out.height - 1 - y) * dec->out.stride;
}

// Makes room for the given number of bytes counted from the first pixel, which may exceed the
// DIB's own size; release_image_tail gives the surplus back.
void reserve_image_bytes(DNIDECODER_IMPL* dec, size_t bytes)
{
    DNIDEC_OUTPUT& o = dec->out;
    if (!o.image || !o.bits)
        dnimg::error_abort(DNIRESULT_DATA);
    // The offset is taken before the resize, since the block may move and bits has to be rebuilt
    // from the new address.
    const size_t offset = size_t(o.bits - reinterpret_cast<uint8_t*>(o.image));
    if (offset + bytes <= dniDIBSize(o.image))
        return;
    // The result goes to a local first, so that o.image still refers to the old block if the
    // resize fails.
    void* grown = dniresize(o.image, offset + bytes);
    if (!grown)
        dnimg::error_abort(DNIRESULT_MEMORY);
    o.image = static_cast<BITMAPINFO*>(grown);
    o.bits = reinterpret_cast<uint8_t*>(grown) + offset;
}

void release_image_tail(DNIDECODER_IMPL* dec)
{
    DNIDEC_OUTPUT& o = dec->out;
    if (!o.image)
        return;
    const size_t offset = size_t(o.bits - reinterpret_cast<uint8_t*>(o.image));
    // A failed shrink leaves the block as it was, still valid.
    if (void* shrunk = dniresize(o.image, dniDIBSize(o.image))) {
        o.image = static_cast<BITMAPINFO*>(shrunk);
        o.bits = reinterpret_cast<uint8_t*>(shrunk) + offset;
    }
}

namespace {
uint32_t fillWordOf(const uint8_t* fill)
{
    // Fill bytes 10, 20, 30 become 0x1E140A; the top byte stays 0, so a filled pixel keeps its
    // alpha of 0.
    return fill ? uint32_t(fill[0]) | uint32_t(fill[1]) << 8 | uint32_t(fill[2]) << 16 : 0;
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step with one byte shuffle; the pixels before the last group of four (a
// step's 16-byte store reaches into the next group's place). Returns how many it did.
__attribute__((target("ssse3"))) int32_t splitBgraSsse3(const uint8_t* s, uint8_t* d, uint8_t* a,
                                                        int32_t w, const uint8_t* fill)
{
    // Gathers the twelve colour bytes at the front and the four alpha bytes at the end, where one
    // shift brings them down.
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15);
    const __m128i colour = _mm_set1_epi32(int32_t(fillWordOf(fill)));
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    // Asking for 8 pixels while doing 4 leaves room for the 4 surplus bytes of the store, which
    // the next group overwrites. With w = 10 it does 4 pixels and leaves 6 to the caller.
    for (; x + 8 <= w; x += 4, s += 16, d += 12) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (fill) {
            const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(v, 24), zero);
            v = _mm_or_si128(_mm_andnot_si128(clear, v), _mm_and_si128(clear, colour));
        }
        const __m128i packed = _mm_shuffle_epi8(v, pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), packed);
        const int32_t alpha = _mm_cvtsi128_si32(_mm_srli_si128(packed, 12));
        std::memcpy(a + x, &alpha, 4);
    }
    return x;
}

// splitBgraSsse3 may run only after this returns true; the processor is asked once and the answer
// kept.
bool hasSsse3()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}
#endif
} // namespace

// Splits w BGRA pixels into 3 * w colour bytes and w alpha bytes, writing nothing beyond them.
// With a fill colour, pixels of alpha 0 take that colour; a null fill keeps the colours as they
// are.
void split_bgra(const uint8_t* s, uint8_t* d, uint8_t* a, int32_t w, const uint8_t* fill)
{
    int32_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (hasSsse3()) {
        x = splitBgraSsse3(s, d, a, w, fill);
        // The shuffle routine advanced its own copies of the pointers; a stays put because it is
        // indexed by x.
        s += 4 * size_t(x);
        d += 3 * size_t(x);
    }
#endif
    // Masks that pick the fill colour for a transparent pixel, without a branch.
    const uint32_t fillWord = fillWordOf(fill);
    const uint32_t fillMask = fill ? 0xFFFFFFu : 0;
    auto filled = [&](uint32_t pixel) {
        // For alpha 0 the subtraction gives all ones, otherwise 0. Without a fill colour fillMask
        // clears it, and the pixel passes unchanged.
        const uint32_t m = (0u - uint32_t((pixel >> 24) == 0)) & fillMask;
        return (pixel & ~m) | (fillWord & m);
    };
    for (; x + 4 <= w; x += 4, s += 16, d += 12) {
        uint32_t p0, p1, p2, p3;
        std::memcpy(&p0, s, 4);
        std::memcpy(&p1, s + 4, 4);
        std::memcpy(&p2, s + 8, 4);
        std::memcpy(&p3, s + 12, 4);
        const uint32_t alpha = (p0 >> 24) | (p1 >> 24) << 8 | (p2 >> 24) << 16 | (p3 & 0xFF000000u);
        p0 = filled(p0);
        p1 = filled(p1);
        p2 = filled(p2);
        p3 = filled(p3);
        // Each word stored on its own: a buffer of the three copied at once would be read back
        // before its stores were done.
        const uint64_t first = (p0 & 0xFFFFFFu) | uint64_t(p1 & 0xFFFFFFu) << 24 | uint64_t(p2) << 48;
        // The first word holds pixels 0 and 1 and two bytes of pixel 2; this one adds the last
        // byte of pixel 2 and the three of pixel 3. That makes exactly 12 bytes, so unlike the
        // shuffle this loop can take the last group of a row.
        const uint32_t last = (p2 >> 16 & 0xFFu) | p3 << 8;
        std::memcpy(d, &first, 8);
        std::memcpy(d + 8, &last, 4);
        std::memcpy(a + x, &alpha, 4);
    }
    for (; x < w; ++x, s += 4, d += 3) {
        uint32_t pixel;
        std::memcpy(&pixel, s, 4);
        a[x] = uint8_t(pixel >> 24);
        pixel = filled(pixel);
        d[0] = uint8_t(pixel);
        d[1] = uint8_t(pixel >> 8);
        d[2] = uint8_t(pixel >> 16);
    }
}

uint8_t* rgba_y_adr(DNIDECODER_IMPL* dec, int32_t y)
{
    if (y < 0 || y >= dec->out.height || !dec->out.rgba)
        dnimg::error_abort(DNIRESULT_DATA);
    // The caller's picture is stored top-down, so the row is not mirrored as it is in y_adr.
    return dec->out.rgba + static_cast<size_t>(y) * dec->out.rgbaStride;
}

void put_line(DNIDECODER_IMPL* dec, int32_t y)
{
    DNIDEC_OUTPUT& o = dec->out;
    if (o.rgba) {
        // Straight into the caller's picture, with the row's alpha when there is one.
        if (o.depth <= 8 || !o.line)
            dnimg::error_abort(DNIRESULT_DATA);
        dniBgrRowToRgba(o.line, o.alphaLine, rgba_y_adr(dec, y), o.width);
        return;
    }
    // The whole stride is copied, so the line buffer must hold the padding too.
    std::memcpy(y_adr(dec, y), o.line, o.stride);
}

void opaque_rgba(DNIDECODER_IMPL* dec)
{
    DNIDEC_OUTPUT& o = dec->out;
    if (!o.rgba)
        return;
    for (int32_t y = 0; y < o.height; ++y) {
        uint8_t* row = rgba_y_adr(dec, y);
        for (int32_t x = 0; x < o.width; ++x)
            row[4 * size_t(x) + 3] = 255;
    }
}

// A row outside the image aborts, but missing or unsuitable alpha gives null, which the caller has
// to test.
uint8_t* alpha_y_adr(DNIDECODER_IMPL* dec, int32_t y)
{
    DNIDEC_OUTPUT& o = dec->out;
    if (y < 0 || y >= o.height)
        dnimg::error_abort(DNIRESULT_DATA);
    // Only a per-pixel record of the image's size has rows to give.
    if (!o.alphaOn || !o.alpha || !o.alphaBits || o.alpha->bmiHeader.biWidth != o.width ||
        o.alpha->bmiHeader.biHeight != o.height)
        return nullptr;
    return o.alphaBits + static_cast<size_t>(o.height - 1 - y) * dniWidthBytes(uint32_t(o.width));
}

void put_alpha_line(DNIDECODER_IMPL* dec, int32_t y)
{
    // put_line took the alpha row into the caller's picture already.
    if (!dec->out.alphaLine || dec->out.rgba)
        return;
    // Without an alpha record the row is dropped quietly. The copy covers dniWidthBytes(width)
    // bytes, so alphaLine must be that long.
    if (uint8_t* row = alpha_y_adr(dec, y))
        std::memcpy(row, dec->out.alphaLine, dniWidthBytes(uint32_t(dec->out.width)));
}

void put_nbyte(DNIDECODER_IMPL* dec, int32_t index, int32_t count, uint8_t value)
{
    // The 64-bit counter keeps index + count from overflowing. Pixels before the bad one are
    // already written: width 10, index 8 and count 4 sets 8 and 9, then aborts at 10.
    for (int64_t i = index; i < int64_t(index) + count; ++i) {
        if (i < 0 || i >= dec->out.width || !dec->out.line)
            dnimg::error_abort(DNIRESULT_DATA);
        dec->out.line[i] = value;
    }
}

void ext4_buf(DNIDECODER_IMPL* dec, const uint8_t* src)
{
    if (!dec->out.line || !src)
        return;
    for (int32_t x = 0; x < dec->out.width; ++x) {
        // The high half comes first: 0xA3 gives 10, then 3. An odd width uses just the high half
        // of the last byte.
        const uint8_t b = src[x / 2];
        dec->out.line[x] = (x & 1) ? (b & 0x0F) : (b >> 4);
    }
}

// Copies a block of n rows, step bytes apart in src, and clips it at the top, right and bottom.
// With width 100, x = 96 and w = 8 copies 4 columns. A negative x copies nothing, and the result
// is 0 in each case.
int32_t put_buf(DNIDECODER_IMPL* dec, int32_t x, int32_t y, int32_t w, int32_t n, int32_t step,
                const uint8_t* src)
{
    DNIDEC_OUTPUT& o = dec->out;
    if (!src || !o.bits || x < 0 || w <= 0)
        return 0;
    const int32_t bpp = o.depth <= 8 ? 1 : 3;
    const int32_t cols = std::min<int32_t>(w, o.width - x);
    if (cols <= 0)
        return 0;
    for (int32_t r = 0; r < n; ++r) {
        const int32_t row = y + r;
        if (row < 0)
            continue;
        if (row >= o.height)
            break;
        std::memcpy(y_adr(dec, row) + static_cast<size_t>(x) * bpp,
                    src + static_cast<size_t>(r) * step, static_cast<size_t>(cols) * bpp);
    }
    return 0;
}

// The order names the old entry for each new place: {2, 0, 1} puts old colour 2 first. The pixels
// are untouched, so the picture keeps its look only if RemapImageConvert runs with the same order.
void RemapPalette(BITMAPINFO* dib, const uint8_t* order)
{
    if (!isIndexed(dib) || !order)
        return;
    const uint32_t n = std::min<uint32_t>(dniDIBPaletteCount(dib), 256);
    RGBQUAD old[256] = {};
    RGBQUAD* pal = dniDIBPalette(dib);
    // The copy is needed because the loop would otherwise read entries it has already replaced.
    std::memcpy(old, pal, n * sizeof(RGBQUAD));
    for (uint32_t i = 0; i < n; ++i)
        pal[i] = old[order[i]]; // entries beyond the table read as black
}

// Pixels need the inverse of order: {2, 0, 1} turns pixel 2 into 0, 0 into 1 and 1 into 2. If an
// old index appears twice, its first place wins.
void RemapImageConvert(BITMAPINFO* dib, const uint8_t* order)
{
    if (!isIndexed(dib) || !order)
        return;
    const uint32_t n = std::min<uint32_t>(dniDIBPaletteCount(dib), 256);
    uint8_t inverse[256];
    bool found[256] = {};
    // Old indexes that order does not name map to n, or to 0 when the table has 256 entries.
    std::memset(inverse, static_cast<uint8_t>(n % 256), sizeof inverse);
    for (uint32_t j = 0; j < n; ++j) {
        if (!found[order[j]]) {
            found[order[j]] = true;
            inverse[order[j]] = static_cast<uint8_t>(j);
        }
    }
    forEachPixel(dib, [&](uint8_t& v) { v = inverse[v]; });
}

void RemapPaletteImage(BITMAPINFO* dib, const uint8_t* order, bool palette, bool image)
{
    if (palette)
        RemapPalette(dib, order);
    if (image)
        RemapImageConvert(dib, order);
}

// Here the table is applied forwards, new value = table[old value], and the palette stays as it
// is. A pixel can hold any byte, so the table needs 256 entries.
void RemapImage(BITMAPINFO* dib, const uint8_t* table)
{
    if (!isIndexed(dib) || !table)
        return;
    forEachPixel(dib, [&](uint8_t& v) { v = table[v]; });
}
} // namespace dnimgdecoder
