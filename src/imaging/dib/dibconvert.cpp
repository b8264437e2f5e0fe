// Indexed-to-direct conversion, palette and whole-record copies, duplicates.
#include "imaging/dib/dib.h"
#include "imaging/dib/dibrows.h"
#include "imaging/dib/memory.h"

#include <algorithm>
#include <cstring>

using namespace dnimg::detail;

namespace {
// Alpha of colour index i in an alpha table: the blue byte of entry i; indices the table
// does not hold are transparent.
struct AlphaLookup {
    // Zeroed first, then filled whole by the constructor. With 256 entries a pixel byte can index
    // it without a range check.
    uint8_t a[256] = {};
    explicit AlphaLookup(const BITMAPINFO* table)
    {
        const Table256 t(table);
        for (int i = 0; i < 256; ++i)
            a[i] = t.e[i].rgbBlue;
    }
};

// A null record counts as not indexed, so callers get their null check here. Bit counts below 8
// pass too; their rows are then read as one byte per pixel.
bool isIndexed8(const BITMAPINFO* d) { return d && bits(d) <= 8; }

// The one-byte-per-pixel copy of rows between two records of the same layout.
void copyRows(BITMAPINFO* dst, const BITMAPINFO* src)
{
    // The smaller stride and the smaller height bound the copy, so neither block is overrun. The
    // stride includes the padding at the row end.
    const uint32_t n = std::min(blockStride(dst), blockStride(src));
    const int32_t h = std::min(height(dst), height(src));
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(row(dst, y), row(src, y), n);
}
} // namespace

// Works by copying the start of a palette entry into the pixel, since RGBQUAD has the byte order
// of a direct-colour pixel. Entry (10, 20, 30, 0) becomes 10 20 30 in a 24-bit destination and 10
// 20 30 0 in a 32-bit one, where the reserved byte lands in the alpha position. The destination
// must already have the source's size; a mismatch returns false with nothing written.
bool dniDIBIndexToDirect(BITMAPINFO* destination, const BITMAPINFO* source)
{
    if (!destination || !isIndexed8(source) || !sameSize(destination, source))
        return false;
    const int dbits = bits(destination);
    if (dbits != 24 && dbits != 32)
        return false;
    const Table256 pal(source);
    const uint32_t bpp = dbits / 8;
    for (int32_t y = 0; y < height(source); ++y) {
        const uint8_t* s = row(source, y);
        uint8_t* d = row(destination, y);
        // The copy length follows the destination: four bytes in a 24-bit row would spill into the
        // next pixel.
        for (int32_t x = 0; x < width(source); ++x, d += bpp)
            std::memcpy(d, &pal.e[s[x]], bpp);
    }
    return true;
}

// Splits the result over two records the caller has made: colours go to a 24-bit one, alpha to an
// 8-bit one of the same size. A pixel 5 whose palette entry is (10, 20, 30, 0) and whose alpha
// entry has blue 128 gives 10 20 30 and, beside it, 128.
bool dniDIBIndexToDirectAlpha(BITMAPINFO* destination, BITMAPINFO* alphaDestination,
                              const BITMAPINFO* source, const BITMAPINFO* alphaTable)
{
    if (!destination || !alphaDestination || !isIndexed8(source) || bits(destination) != 24 ||
        bits(alphaDestination) != 8 || !sameSize(destination, source) ||
        !sameSize(alphaDestination, source))
        return false;
    const Table256 pal(source);
    // The lookup is built once per call, so the pixel loop does two array reads instead of walking
    // the table record.
    const AlphaLookup alpha(alphaTable);
    for (int32_t y = 0; y < height(source); ++y) {
        const uint8_t* s = row(source, y);
        uint8_t* d = row(destination, y);
        uint8_t* a = row(alphaDestination, y);
        for (int32_t x = 0; x < width(source); ++x, d += 3) {
            const RGBQUAD& e = pal.e[s[x]];
            d[0] = e.rgbBlue;
            d[1] = e.rgbGreen;
            d[2] = e.rgbRed;
            // A null alpha table is allowed: the reserved byte of the palette entry then serves as
            // the alpha.
            a[x] = alphaTable ? alpha.a[s[x]] : e.rgbReserved;
        }
    }
    return true;
}

// Same lookup as the two-record form, but the alpha goes into the fourth byte of a 32-bit pixel.
// Unlike dniDIBIndexToDirect it can take that byte from an alpha table; the palette's reserved
// byte is the fallback.
bool dniDIBIndexToDirectAlpha32(BITMAPINFO* destination, const BITMAPINFO* source,
                                const BITMAPINFO* alphaTable)
{
    if (!destination || !isIndexed8(source) || bits(destination) != 32 ||
        !sameSize(destination, source))
        return false;
    const Table256 pal(source);
    const AlphaLookup alpha(alphaTable);
    for (int32_t y = 0; y < height(source); ++y) {
        const uint8_t* s = row(source, y);
        uint8_t* d = row(destination, y);
        for (int32_t x = 0; x < width(source); ++x, d += 4) {
            const RGBQUAD& e = pal.e[s[x]];
            d[0] = e.rgbBlue;
            d[1] = e.rgbGreen;
            d[2] = e.rgbRed;
            d[3] = alphaTable ? alpha.a[s[x]] : e.rgbReserved;
        }
    }
    return true;
}

// Works on bare buffers, so sizes cannot be checked here: the table must hold 256 entries because
// a source byte may have any value, and both buffers must cover height rows of their stride.
bool dniDIBIndexToDirectLowLevel(uint8_t* dstBits, uint32_t dstStride, const RGBQUAD* table,
                                 const uint8_t* srcBits, uint32_t srcStride, int32_t width,
                                 int32_t height, int32_t bitCount, bool flip, bool keepReserved)
{
    if (!dstBits || !table || !srcBits || (bitCount != 24 && bitCount != 32) || width < 0 ||
        height < 0)
        return false;
    const uint32_t bpp = static_cast<uint32_t>(bitCount) / 8;
    const uint32_t w = static_cast<uint32_t>(width);
    // The natural strides round up to a multiple of 4: width 5 gives 16 for a 24-bit destination
    // (15 rounded up) and 8 for the one-byte source rows.
    if (dstStride == 0)
        dstStride = bitCount == 24 ? dniWidthBytes(3 * w) : 4 * w;
    if (srcStride == 0)
        srcStride = dniWidthBytes(w);
    for (int32_t i = 0; i < height; ++i) {
        // With flip the source is read from its last row upwards: for height 3, destination row 0
        // takes source row 2. The size_t cast widens the product before it could wrap at 32 bits
        // on a 64-bit build.
        const uint8_t* s = srcBits + static_cast<size_t>(flip ? height - 1 - i : i) * srcStride;
        uint8_t* d = dstBits + static_cast<size_t>(i) * dstStride;
        for (uint32_t x = 0; x < w; ++x, d += bpp) {
            const RGBQUAD& e = table[s[x]];
            d[0] = e.rgbBlue;
            d[1] = e.rgbGreen;
            d[2] = e.rgbRed;
            // A 24-bit pixel has no fourth byte. Without keepReserved the byte is written as 0
            // rather than left as it was.
            if (bpp == 4)
                d[3] = keepReserved ? e.rgbReserved : 0;
        }
    }
    return true;
}

// Copies as many entries as both tables hold; further destination entries keep their values. It
// does nothing for null or direct-colour records, so dniDIBDuplicate can call it for any bit
// count.
void dniDIBCopyPalette(BITMAPINFO* destination, const BITMAPINFO* source)
{
    if (!isIndexed8(destination) || !isIndexed8(source))
        return;
    const uint32_t n = std::min(dniDIBPaletteCount(destination), dniDIBPaletteCount(source));
    std::memcpy(dniDIBPalette(destination), dniDIBPalette(source), n * sizeof(RGBQUAD));
}

// Rebuilds each entry as a grey from the blue byte, the one readers of an alpha table use: (128,
// 7, 9, 1) becomes (128, 128, 128, 0).
void dniDIBCopyAlphaPalette(BITMAPINFO* destination, const BITMAPINFO* source)
{
    if (!isIndexed8(destination) || !isIndexed8(source))
        return;
    const uint32_t n = std::min(dniDIBPaletteCount(destination), dniDIBPaletteCount(source));
    RGBQUAD* d = dniDIBPalette(destination);
    const RGBQUAD* s = dniDIBPalette(source);
    for (uint32_t i = 0; i < n; ++i)
        d[i] = RGBQUAD{s[i].rgbBlue, s[i].rgbBlue, s[i].rgbBlue, 0};
}

bool dniDIBCopy(BITMAPINFO* destination, const BITMAPINFO* source)
{
    if (!destination || !source)
        return false;
    const int b = bits(source);
    if (b != 8 && b != 24 && b != 32)
        return false;
    // The header goes first because the positions of the colour table and rows in the destination
    // are then worked out from it. The destination's former size and bit count are lost.
    std::memcpy(destination, source, sizeof(BITMAPINFOHEADER));
    if (b == 8)
        std::memcpy(dniDIBPalette(destination), dniDIBPalette(source),
                    dniDIBPaletteCount(source) * sizeof(RGBQUAD));
    std::memcpy(dniDIBBits(destination), dniDIBBits(source),
                static_cast<size_t>(blockStride(source)) * static_cast<uint32_t>(height(source)));
    return true;
}

// Replaces the rows only; the destination keeps its header and colour table. The byte count comes
// from the source, so the header match is what keeps the copy within the destination.
bool dniDIBCopyImageOnly(BITMAPINFO* destination, const BITMAPINFO* source)
{
    if (!dnimg::dib_header_match(destination, source))
        return false;
    std::memcpy(dniDIBBits(destination), dniDIBBits(source),
                static_cast<size_t>(blockStride(source)) * static_cast<uint32_t>(height(source)));
    return true;
}

bool dniDIBCopyLowLevel(RGBQUAD* dstTable, uint8_t* dstBits, uint32_t dstStride,
                        const RGBQUAD* srcTable, const uint8_t* srcBits, uint32_t srcStride,
                        int32_t width, int32_t height, int32_t bitCount, uint32_t paletteCount,
                        bool flip)
{
    if (!dstBits || !srcBits || width < 0 || height < 0)
        return false;
    uint32_t bpp;
    switch (bitCount) {
    case 8: bpp = 1; break;
    case 24: bpp = 3; break;
    case 32: bpp = 4; break;
    default: return false;
    }
    // Both tables must hold paletteCount entries. If either is null the palette is skipped and the
    // pixels are still copied.
    if (bitCount == 8 && dstTable && srcTable)
        std::memcpy(dstTable, srcTable, paletteCount * sizeof(RGBQUAD));
    const uint32_t natural = dniWidthBytes(static_cast<uint32_t>(width) * bpp);
    if (dstStride == 0)
        dstStride = natural;
    if (srcStride == 0)
        srcStride = natural;
    // Whole strides are copied, padding included, and the shorter one limits the length so that a
    // row does not run into the next.
    const uint32_t n = std::min(dstStride, srcStride);
    for (int32_t i = 0; i < height; ++i)
        std::memcpy(dstBits + static_cast<size_t>(i) * dstStride,
                    srcBits + static_cast<size_t>(flip ? height - 1 - i : i) * srcStride, n);
    return true;
}

bool dniDIBCopyPartial(BITMAPINFO* destination, const BITMAPINFO* source, int32_t x, int32_t y)
{
    if (!destination || !source)
        return false;
    if (bits(destination) != bits(source))
        return false; // rows of another pixel size would be overrun
    const uint32_t bpp = bits(source) <= 8 ? 1 : bits(source) / 8;
    // A negative position skips source pixels instead of moving the destination start: x = -3
    // gives sx = 3 and dx = 0. With a source 10 wide and a destination 5 wide, w is min(7, 5) = 5.
    const int32_t sx = x < 0 ? -x : 0;
    const int32_t sy = y < 0 ? -y : 0;
    const int32_t dx = x < 0 ? 0 : x;
    const int32_t dy = y < 0 ? 0 : y;
    const int64_t w = std::min<int64_t>(int64_t(width(source)) - sx, int64_t(width(destination)) - dx);
    const int64_t h = std::min<int64_t>(int64_t(height(source)) - sy, int64_t(height(destination)) - dy);
    // An image wholly outside leaves w or h at zero or below. The test on w keeps a negative width
    // from becoming a huge size_t in memcpy; the call still returns true.
    for (int64_t r = 0; r < h && w > 0; ++r) {
        const uint8_t* s = dnimg::img_y_adr(source, static_cast<int32_t>(sy + r));
        uint8_t* d = dnimg::img_y_adr(destination, static_cast<int32_t>(dy + r));
        std::memcpy(d + static_cast<size_t>(dx) * bpp, s + static_cast<size_t>(sx) * bpp,
                    static_cast<size_t>(w) * bpp);
    }
    return true;
}

// The copy is a newly allocated record, with bit counts up to 8 stored as 8. The palette count is
// passed on so that the new table has room for the source's entries. Null means a null source or a
// failed allocation.
BITMAPINFO* dniDIBDuplicate(const BITMAPINFO* dib)
{
    if (!dib)
        return nullptr;
    BITMAPINFO* out;
    if (bits(dib) == 32)
        out = dniDIBAlloc32(width(dib), height(dib));
    else if (bits(dib) <= 8)
        out = dniDIBAlloc(width(dib), height(dib), 8, static_cast<int32_t>(dniDIBPaletteCount(dib)));
    else
        out = dniDIBAlloc(width(dib), height(dib), 24, 0);
    if (!out)
        return nullptr;
    dniDIBCopyPalette(out, dib);
    copyRows(out, dib);
    return out;
}

// Converts only when asked and only for indexed images; a direct-colour image is duplicated in its
// own format.
BITMAPINFO* dniDIBDuplicate2(const BITMAPINFO* dib, bool toDirect)
{
    if (dib && toDirect && bits(dib) <= 8)
        return dnimg::bmp_conv24(dib);
    return dniDIBDuplicate(dib);
}

// Keeps image and alpha in matching form. When an indexed image becomes 24-bit, its alpha table is
// turned into a per-pixel record; otherwise the alpha is duplicated as it is. Rejected arguments
// leave the outputs untouched, while a later failure leaves them null.
bool dniDIBDuplicateWithAlpha(BITMAPINFO** outImage, BITMAPINFO** outAlpha,
                              const BITMAPINFO* image, const BITMAPINFO* alpha, bool toDirect)
{
    if (!outImage || !image || (alpha && !outAlpha))
        return false;
    *outImage = nullptr;
    if (outAlpha)
        *outAlpha = nullptr;
    BITMAPINFO* img = dniDIBDuplicate2(image, toDirect);
    if (!img)
        return false;
    BITMAPINFO* a = nullptr;
    if (alpha) {
        if (toDirect && bits(image) <= 8) {
            // The 24 selects a per-pixel record of the image's size; a bit count up to 8 would
            // give the 16 x 16 table.
            a = dniDIBAllocAlpha(width(image), height(image), 24);
            if (a)
                dnimg::set_conv_alpha(a, image, alpha);
        } else {
            a = dniDIBDuplicate(alpha);
        }
        if (!a) {
            // The image is freed here because the caller has not received it yet and could not
            // free it.
            dniDIBFree(img);
            return false;
        }
    }
    *outImage = img;
    if (outAlpha)
        *outAlpha = a;
    return true;
}

// Pixel (1, 2, 3, 200) yields 1 2 3 in the colour record and 200 in the alpha record. The outputs
// are set only after both allocations have succeeded and the rows are filled.
bool dniDIBDuplicate32AlphaSeparated(BITMAPINFO** outColour, BITMAPINFO** outAlpha,
                                     const BITMAPINFO* dib32)
{
    if (!outColour || !outAlpha || !dib32 || bits(dib32) != 32)
        return false;
    BITMAPINFO* colour = dniDIBAlloc(width(dib32), height(dib32), 24, 0);
    if (!colour)
        return false;
    BITMAPINFO* alpha = dniDIBAllocAlpha(width(dib32), height(dib32), 24);
    if (!alpha) {
        dniDIBFree(colour);
        return false;
    }
    for (int32_t y = 0; y < height(dib32); ++y) {
        const uint8_t* s = row(dib32, y);
        uint8_t* c = row(colour, y);
        uint8_t* a = row(alpha, y);
        for (int32_t x = 0; x < width(dib32); ++x, s += 4, c += 3) {
            c[0] = s[0];
            c[1] = s[1];
            c[2] = s[2];
            a[x] = s[3];
        }
    }
    *outColour = colour;
    *outAlpha = alpha;
    return true;
}

// The reverse of dniDIBDuplicate32AlphaSeparated. A null alpha makes the image opaque; an alpha of
// another size or bit count is refused before anything is allocated.
bool dniDIBDuplicateAlphaMerge32(BITMAPINFO** out, const BITMAPINFO* dib24, const BITMAPINFO* alpha)
{
    if (!out || !dib24 || bits(dib24) != 24)
        return false;
    if (alpha && (bits(alpha) != 8 || !sameSize(alpha, dib24)))
        return false;
    BITMAPINFO* merged = dniDIBAlloc32(width(dib24), height(dib24));
    if (!merged)
        return false;
    for (int32_t y = 0; y < height(dib24); ++y) {
        const uint8_t* s = row(dib24, y);
        const uint8_t* a = alpha ? row(alpha, y) : nullptr;
        uint8_t* d = row(merged, y);
        for (int32_t x = 0; x < width(dib24); ++x, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = a ? a[x] : 255;
        }
    }
    *out = merged;
    return true;
}

namespace dnimg {
BITMAPINFO* bmp_conv24(const BITMAPINFO* indexed)
{
    if (!isIndexed8(indexed))
        return nullptr;
    BITMAPINFO* out = dniDIBAlloc(width(indexed), height(indexed), 24, 0);
    // The result needs no test: the new record has the source's size and 24 bits, which is what
    // the conversion checks.
    if (out)
        dniDIBIndexToDirect(out, indexed);
    return out;
}

// Expands an alpha table into one alpha byte per pixel. It reports nothing: if a check fails, the
// destination keeps its contents. The image must have exactly 8 bits here, and the 16 x 16 size is
// what marks the table form.
void set_conv_alpha(BITMAPINFO* destination, const BITMAPINFO* indexed, const BITMAPINFO* alphaTable)
{
    if (!destination || !indexed || !alphaTable || bits(indexed) != 8 || bits(alphaTable) != 8 ||
        width(alphaTable) != 16 || height(alphaTable) != 16 || bits(destination) != 8 ||
        !sameSize(destination, indexed))
        return;
    const AlphaLookup alpha(alphaTable);
    for (int32_t y = 0; y < height(indexed); ++y) {
        const uint8_t* s = row(indexed, y);
        uint8_t* d = row(destination, y);
        for (int32_t x = 0; x < width(indexed); ++x)
            d[x] = alpha.a[s[x]];
    }
}
} // namespace dnimg
