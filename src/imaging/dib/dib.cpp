// Making, measuring and checked access of DIB records.
#include "imaging/dib/dib.h"
#include "imaging/dib/dibrows.h"
#include "imaging/dib/dnierr.h"
#include "imaging/dib/memory.h"

#include <cstdint>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

using namespace dnimg::detail;

namespace {
// A record is one block: this header, then the colour table, then the pixel rows. No pointers to
// the parts are stored, so the accessors below work out each position from the header fields, and
// changing biBitCount, biClrUsed or biCompression on a finished record moves where its pixels are
// looked for.
constexpr size_t kHeader = sizeof(BITMAPINFOHEADER);

// One zero-filled block with the header filled in; null when the size is negative or the
// rows would not fit the header's 32-bit image size.
BITMAPINFO* makeRecord(int32_t width, int32_t height, uint16_t bitCount, uint32_t entries,
                       uint32_t clrUsed, uint64_t stride)
{
    if (width < 0 || height < 0)
        return nullptr;
    // Cannot wrap: the largest stride is just under 2^33 and the largest height just under 2^31,
    // so the product stays below 2^64 and the limit check sees the true size.
    const uint64_t image = stride * static_cast<uint64_t>(height);
    if (image > UINT32_MAX)
        return nullptr;
    auto* dib = static_cast<BITMAPINFO*>(dnialloc(kHeader + entries * 4u + image));
    if (!dib)
        return nullptr;
    // Fields not set here stay zero from the allocation. biCompression 0 matters, as dniDIBBits
    // would otherwise skip colour masks that these records do not have.
    BITMAPINFOHEADER& h = dib->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biSizeImage = static_cast<uint32_t>(image);
    h.biClrUsed = clrUsed;
    return dib;
}

// Bytes a row, rounded up to a multiple of four: 5 pixels of 3 bytes give 15, stored as 16. The
// sum is done in 64 bits so that a huge width reaches makeRecord's limit check unwrapped; a
// negative width counts as 0 here and is refused there.
uint64_t stride64(int32_t width, uint32_t bytesPerPixel)
{
    return (static_cast<uint64_t>(width < 0 ? 0 : width) * bytesPerPixel + 3) & ~uint64_t{3};
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step; returns the pixels done. 16 bytes are loaded for 12, so it stops while
// six pixels remain and reads nothing past the row.
__attribute__((target("ssse3"))) int32_t bgrToRgbaSsse3(const uint8_t* src, const uint8_t* alpha,
                                                        uint8_t* dst, int32_t count)
{
    // Swaps blue and red in each pixel; an index of -1 writes a zero byte, leaving the alpha place
    // empty for the OR below.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i toTop = _mm_setr_epi8(-1, -1, -1, 0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1,
                                        -1, 3);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int32_t x = 0;
    // With 10 pixels the steps start at 0 and 4, and 8 is returned; the caller converts the last
    // two.
    for (; x + 6 <= count; x += 4) {
        __m128i v = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * size_t(x))), order);
        if (alpha) {
            int32_t a;
            // Exactly four alpha bytes are read, at any alignment; toTop then spreads them to the
            // fourth byte of each pixel.
            std::memcpy(&a, alpha + x, 4);
            v = _mm_or_si128(v, _mm_shuffle_epi8(_mm_cvtsi32_si128(a), toTop));
        } else {
            v = _mm_or_si128(v, opaque);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * size_t(x)), v);
    }
    return x;
}

// The processor is asked once, on the first call. A result of 0 means nothing was converted and
// leaves the whole row to the caller's plain loop.
int32_t bgrToRgbaFast(const uint8_t* src, const uint8_t* alpha, uint8_t* dst, int32_t count)
{
    static const bool ssse3 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return ssse3 ? bgrToRgbaSsse3(src, alpha, dst, count) : 0;
}
#else
int32_t bgrToRgbaFast(const uint8_t*, const uint8_t*, uint8_t*, int32_t) { return 0; }
#endif
} // namespace

uint32_t dniWidthBytes(uint32_t bytes) { return (bytes + 3) & ~3u; }

// A null alpha row gives opaque pixels. The output must not overlap the input: it grows by four
// bytes for every three read, so it would overwrite pixels not yet converted.
void dniBgrRowToRgba(const uint8_t* bgr, const uint8_t* alpha, uint8_t* rgba, int32_t count)
{
    int32_t x = bgrToRgbaFast(bgr, alpha, rgba, count);
    for (; x < count; ++x) {
        const uint8_t* s = bgr + 3 * size_t(x);
        uint8_t* d = rgba + 4 * size_t(x);
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = alpha ? alpha[x] : 255;
    }
}

// Depths up to 8 are all stored as 8 bits a pixel, and the depth asked for only limits the colour
// table: depth 4 with 20 colours gives 16 entries, depth 1 with 1 colour gives 2. Every greater
// depth, 32 included, gives a 24-bit record.
BITMAPINFO* dniDIBAlloc(int32_t width, int32_t height, int32_t bitCount, int32_t colours)
{
    if (bitCount <= 8) {
        const uint32_t full = 1u << (bitCount < 1 ? 0 : bitCount);
        uint32_t count = full;
        if (colours > 0 && colours < 256)
            count = static_cast<uint32_t>(colours) < full ? static_cast<uint32_t>(colours) : full;
        if (count < 2)
            count = 2;
        // A full table is recorded as 0, which dniDIBPaletteCount reads back as 256. A shorter one
        // must be recorded, or the pixels would be sought too far into the block.
        return makeRecord(width, height, 8, count, count == 256 ? 0 : count, stride64(width, 1));
    }
    return makeRecord(width, height, 24, 0, 0, stride64(width, 3));
}

BITMAPINFO* dniDIBAlloc32(int32_t width, int32_t height)
{
    return makeRecord(width, height, 32, 0, 0, stride64(width, 4));
}

// For direct colour, one alpha byte a pixel in a picture of the given size, with a grey palette so
// that it can be viewed. For indexed colour, one alpha byte for each of the 256 palette indices,
// held as a 16 by 16 picture; width and height play no part then.
BITMAPINFO* dniDIBAllocAlpha(int32_t width, int32_t height, int32_t bitCount)
{
    if (bitCount > 8) {
        BITMAPINFO* dib = makeRecord(width, height, 8, 256, 0, stride64(width, 1));
        if (dib) {
            RGBQUAD* pal = dniDIBPalette(dib);
            for (int i = 0; i < 256; ++i)
                pal[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        }
        return dib;
    }
    BITMAPINFO* dib = makeRecord(16, 16, 8, 256, 0, 16);
    if (dib) {
        // Viewed as a picture the table shows the ramp: pixel (x, y) from the top is 16y + x.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                row(dib, y)[x] = static_cast<uint8_t>(16 * y + x);
    }
    return dib;
}

// Header, table and rows go together, so pointers from dniDIBPalette, dniDIBBits or img_y_adr end
// with the record.
void dniDIBFree(BITMAPINFO* dib) { dnifree(dib); }

uint32_t dniDIBPaletteCount(const BITMAPINFO* dib)
{
    if (!dib || bits(dib) > 8)
        return 0;
    // A biClrUsed of 0 or beyond the depth's range means the full table: at 8 bits, 300 counts as
    // 256.
    const uint32_t full = 1u << bits(dib);
    const uint32_t used = dib->bmiHeader.biClrUsed;
    return used >= 1 && used <= full ? used : full;
}

// Direct-colour records also get a non-null pointer, though no table lies there; check
// dniDIBPaletteCount first.
RGBQUAD* dniDIBPalette(BITMAPINFO* dib)
{
    return dib ? reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(dib) + kHeader) : nullptr;
}

const RGBQUAD* dniDIBPalette(const BITMAPINFO* dib)
{
    return dniDIBPalette(const_cast<BITMAPINFO*>(dib));
}

uint8_t* dniDIBBits(BITMAPINFO* dib)
{
    if (!dib)
        return nullptr;
    size_t offset = kHeader + 4u * dniDIBPaletteCount(dib);
    // Compression 3 is BI_BITFIELDS: three 4-byte colour masks stand before the pixels.
    if (dib->bmiHeader.biCompression == 3)
        offset += 12;
    return reinterpret_cast<uint8_t*>(dib) + offset;
}

const uint8_t* dniDIBBits(const BITMAPINFO* dib) { return dniDIBBits(const_cast<BITMAPINFO*>(dib)); }

uint32_t dniDIBWidthBytes(const BITMAPINFO* dib)
{
    if (!dib)
        return 0;
    const uint32_t w = static_cast<uint32_t>(width(dib));
    if (bits(dib) <= 8)
        return dniWidthBytes(w);
    if (bits(dib) == 32)
        return w * 4;
    return dniWidthBytes(3 * w);
}

size_t dniDIBSize(const BITMAPINFO* dib)
{
    if (!dib)
        return 0;
    size_t size = kHeader + 4u * dniDIBPaletteCount(dib);
    if (dib->bmiHeader.biCompression == 3)
        size += 12;
    return size + static_cast<size_t>(blockStride(dib)) * static_cast<uint32_t>(height(dib));
}

bool dniDIBIsIndexColor(const BITMAPINFO* dib) { return dib && bits(dib) <= 8; }
bool dniDIBIsDirectColor(const BITMAPINFO* dib) { return dib && bits(dib) > 8; }

namespace dnimg {
uint32_t DIBGetWidthBytes(const BITMAPINFO* dib)
{
    if (!dib)
        return 0;
    const uint32_t w = static_cast<uint32_t>(width(dib));
    return bits(dib) > 8 ? dniWidthBytes(3 * w) : dniWidthBytes(w);
}

// Clearing the lowest set bit leaves zero only for a power of two. Zero would pass that test too,
// hence the lower bound; 32768 is refused by the upper one.
bool IsPowerOf2(uint32_t n) { return n >= 1 && n <= 16384 && (n & (n - 1)) == 0; }

// Each level must halve the one before, rounding down but not below 1, at the same depth: 8x2 is
// followed by 4x1, 2x1 and 1x1. The chain may stop early, but nothing may follow 1x1. A checkLevel
// of 1 also asks for power-of-two sides, 2 for a square as well. A null entry that is reached
// aborts instead of returning false.
bool IsValidMipmapLayer(const BITMAPINFO* const* levels, uint32_t count, int32_t checkLevel)
{
    if (!levels || count <= 1)
        return false;
    const int32_t w0 = img_x_size(levels[0]);
    const int32_t h0 = img_y_size(levels[0]);
    if (w0 == 1 && h0 == 1)
        return false;
    if (checkLevel >= 1 && (w0 < 1 || h0 < 1 || !IsPowerOf2(uint32_t(w0)) || !IsPowerOf2(uint32_t(h0))))
        return false;
    if (checkLevel >= 2 && w0 != h0)
        return false;
    const int32_t bc = img_c_size(levels[0]);
    int32_t pw = w0, ph = h0;
    for (uint32_t i = 1; i < count; ++i) {
        if (pw == 1 && ph == 1)
            return false;
        const int32_t w = img_x_size(levels[i]);
        const int32_t h = img_y_size(levels[i]);
        if (w != (pw > 1 ? pw / 2 : 1) || h != (ph > 1 ? ph / 2 : 1) || img_c_size(levels[i]) != bc)
            return false;
        pw = w;
        ph = h;
    }
    return true;
}

uint32_t img_linesize(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(DNIRESULT_DATA);
    const uint32_t w = static_cast<uint32_t>(width(dib));
    switch (bits(dib)) {
    case 8: return dniWidthBytes(w);
    case 24: return dniWidthBytes(3 * w);
    case 32: return 4 * w;
    default: error_abort(DNIRESULT_UNSUPPORTED);
    }
}

// Row y counts from the top while rows are stored bottom-up: with height 4, row 0 is the fourth in
// memory. The range check also refuses every row of a record whose height is zero or negative.
uint8_t* img_y_adr(BITMAPINFO* dib, int32_t y)
{
    if (!dib || y < 0 || y >= height(dib))
        error_abort(DNIRESULT_DATA);
    const uint32_t stride = img_linesize(dib);
    return dniDIBBits(dib) + static_cast<size_t>(height(dib) - 1 - y) * stride;
}

const uint8_t* img_y_adr(const BITMAPINFO* dib, int32_t y)
{
    return img_y_adr(const_cast<BITMAPINFO*>(dib), y);
}

// This and the next two abort on null, unlike the dniDIB functions, which return 0, null or false.
int32_t img_x_size(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(DNIRESULT_DATA);
    return width(dib);
}

int32_t img_y_size(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(DNIRESULT_DATA);
    return height(dib);
}

int32_t img_c_size(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(DNIRESULT_DATA);
    return bits(dib);
}

// Copies only the entries both tables have; further destination entries and its biClrUsed stay as
// they were. A direct-colour record on either side makes the count 0.
void img_copypal(BITMAPINFO* destination, const BITMAPINFO* source)
{
    if (!destination || !source)
        error_abort(DNIRESULT_DATA);
    uint32_t n = dniDIBPaletteCount(source);
    // Never past the destination's own table.
    if (n > dniDIBPaletteCount(destination))
        n = dniDIBPaletteCount(destination);
    std::memcpy(dniDIBPalette(destination), dniDIBPalette(source), n * sizeof(RGBQUAD));
}

// Both ends are allowed. The 64-bit parameters let callers pass unsigned 32-bit values without a
// change of sign.
void vcheck(int64_t min, int64_t value, int64_t max)
{
    if (value < min || value > max)
        error_abort(DNIRESULT_DATA);
}

// Palette length is not compared, so matching records can still hold their pixels at different
// offsets; find them through dniDIBBits for each.
bool dib_header_match(const BITMAPINFO* a, const BITMAPINFO* b)
{
    if (!a || !b)
        return false;
    const BITMAPINFOHEADER& x = a->bmiHeader;
    const BITMAPINFOHEADER& y = b->bmiHeader;
    return x.biWidth == y.biWidth && x.biHeight == y.biHeight && x.biPlanes == y.biPlanes &&
           x.biBitCount == y.biBitCount && x.biCompression == y.biCompression;
}
} // namespace dnimg
