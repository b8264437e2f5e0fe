// Quarter and half turns, mirrors, and saving as a BMP file.
#include "imaging/dib/dib.h"
#include "imaging/dib/dibrows.h"
#include "imaging/dib/fileutil.h"

#include <algorithm>
#include <cstdio>

using namespace dnimg::detail;

namespace {
// Left is counterclockwise and Right clockwise: turn fills the output's top left pixel from the
// source's top right for Left and from its bottom left for Right.
enum class Turn { Left, Right, Half };

// Leaves src alone and returns a new block that the caller owns; null for a null source or a
// failed allocation.
BITMAPINFO* turn(const BITMAPINFO* src, Turn how)
{
    if (!src)
        return nullptr;
    const int32_t w = width(src), h = height(src);
    const bool indexed = bits(src) <= 8;
    // A quarter turn swaps the sides: a 3 x 2 source gives a 2 x 3 result.
    const int32_t ow = how == Turn::Half ? w : h;
    const int32_t oh = how == Turn::Half ? h : w;
    BITMAPINFO* out = indexed
        ? dniDIBAlloc(ow, oh, 8, static_cast<int32_t>(dniDIBPaletteCount(src)))
        : dniDIBAlloc(ow, oh, 24, 0);
    if (!out)
        return nullptr;
    if (indexed)
        dniDIBCopyPalette(out, src);
    // Direct colour keeps blue, green, red of each source pixel, read at its own size.
    const uint32_t sbpp = pixelBytes(src);
    // The source advances by sbpp while obpp bytes are copied, so a 32-bit source (4 bytes a
    // pixel, 3 copied) loses its fourth byte.
    const uint32_t obpp = indexed ? 1 : 3;
    for (int32_t Y = 0; Y < oh; ++Y) {
        uint8_t* d = row(out, Y);
        for (int32_t X = 0; X < ow; ++X) {
            int32_t sx, sy;
            // The loops walk the output and look up the source pixel for it. With w = 3, h = 2 and
            // Left, output (1, 2) reads sx = 3 - 1 - 2 = 0 and sy = 1, the source's bottom left
            // pixel.
            switch (how) {
            case Turn::Left: sx = w - 1 - Y; sy = X; break;
            case Turn::Right: sx = Y; sy = h - 1 - X; break;
            default: sx = w - 1 - X; sy = h - 1 - Y; break;
            }
            const uint8_t* s = row(src, sy) + static_cast<size_t>(sx) * sbpp;
            std::copy(s, s + obpp, d + static_cast<size_t>(X) * obpp);
        }
    }
    return out;
}

bool turnImage(BITMAPINFO** outImage, BITMAPINFO** outAlpha, const BITMAPINFO* image,
               const BITMAPINFO* alpha, Turn how)
{
    if (!outImage || !outAlpha || !image)
        return false;
    *outImage = turn(image, how);
    *outAlpha = nullptr;
    if (!*outImage)
        return false;
    // A missing alpha record is no failure: *outAlpha stays null and the result is true. When its
    // turn fails, *outImage is already set and remains the caller's to free.
    if (alpha) {
        *outAlpha = turn(alpha, how);
        if (!*outAlpha)
            return false;
    }
    return true;
}

// Takes over turned. The old block is freed only once the new one exists, so a failed turn leaves
// *dib as it was.
bool replace(BITMAPINFO** dib, BITMAPINFO* turned)
{
    if (!turned)
        return false;
    dniDIBFree(*dib);
    *dib = turned;
    return true;
}
} // namespace

bool dniDIBSave(const BITMAPINFO* dib, const char* path)
{
    if (!dib)
        return false;
    FILE* file = dnifopen(path, "wb");
    if (!file)
        return false;
    const size_t size = dniDIBSize(dib);
    // Where the pixels start in the file: 14 bytes of file header, the info header, 4 bytes a
    // palette entry. With a 40-byte header and 256 colours that is 14 + 40 + 1024 = 1078.
    uint32_t offset = 14 + dib->bmiHeader.biSize + 4 * dniDIBPaletteCount(dib);
    // Compression 3 is BI_BITFIELDS: three 4-byte colour masks stand between header and pixels.
    if (dib->bmiHeader.biCompression == 3)
        offset += 12;
    const uint32_t fileSize = static_cast<uint32_t>(14 + size);
    // BMP numbers are little-endian, so the shifts put the low byte first whatever the host's byte
    // order.
    const uint8_t header[14] = {'B', 'M',
                                uint8_t(fileSize), uint8_t(fileSize >> 8), uint8_t(fileSize >> 16),
                                uint8_t(fileSize >> 24), 0, 0, 0, 0,
                                uint8_t(offset), uint8_t(offset >> 8), uint8_t(offset >> 16),
                                uint8_t(offset >> 24)};
    dnifwrite(header, 1, sizeof header, file);
    dnifwrite(dib, 1, size, file);
    dnifclose(file);
    return true;
}

namespace dnimg {
BITMAPINFO* bmp_turn_l(const BITMAPINFO* dib) { return turn(dib, Turn::Left); }
BITMAPINFO* bmp_turn_r(const BITMAPINFO* dib) { return turn(dib, Turn::Right); }
BITMAPINFO* bmp_turn_180(const BITMAPINFO* dib) { return turn(dib, Turn::Half); }

bool bmp_turn_l_image(BITMAPINFO** outImage, BITMAPINFO** outAlpha, const BITMAPINFO* image,
                      const BITMAPINFO* alpha)
{
    return turnImage(outImage, outAlpha, image, alpha, Turn::Left);
}
bool bmp_turn_r_image(BITMAPINFO** outImage, BITMAPINFO** outAlpha, const BITMAPINFO* image,
                      const BITMAPINFO* alpha)
{
    return turnImage(outImage, outAlpha, image, alpha, Turn::Right);
}
bool bmp_turn_180_image(BITMAPINFO** outImage, BITMAPINFO** outAlpha, const BITMAPINFO* image,
                        const BITMAPINFO* alpha)
{
    return turnImage(outImage, outAlpha, image, alpha, Turn::Half);
}

bool bmp_rotate_90(BITMAPINFO** dib) { return dib && replace(dib, bmp_turn_l(*dib)); }
bool bmp_rotate_180(BITMAPINFO** dib)
{
    return dib && replace(dib, bmp_turn_l(*dib)) && replace(dib, bmp_turn_l(*dib));
}
bool bmp_rotate_270(BITMAPINFO** dib) { return dib && replace(dib, bmp_turn_r(*dib)); }

bool bmp_flip_h(BITMAPINFO* dib)
{
    if (!dib || (bits(dib) != 8 && bits(dib) != 24))
        return false;
    const uint32_t bpp = pixelBytes(dib);
    for (int32_t y = 0; y < height(dib); ++y) {
        uint8_t* r = row(dib, y);
        // The two ends move inward and stop when they meet: width 5 swaps 0 with 4 and 1 with 3,
        // and column 2 stays.
        for (int32_t a = 0, b = width(dib) - 1; a < b; ++a, --b)
            std::swap_ranges(r + a * bpp, r + (a + 1) * bpp, r + b * bpp);
    }
    return true;
}

bool bmp_flip_v(BITMAPINFO* dib)
{
    if (!dib || (bits(dib) != 8 && bits(dib) != 24))
        return false;
    const uint32_t stride = blockStride(dib);
    // Whole strides are swapped in place, padding included. Height 5 gives two swaps and leaves
    // row 2 alone.
    for (int32_t y = 0; y < height(dib) / 2; ++y)
        std::swap_ranges(row(dib, y), row(dib, y) + stride, row(dib, height(dib) - 1 - y));
    return true;
}
} // namespace dnimg
