// Block copies, fills, transparent-colour merging and colour counts.
#include "imaging/dib/dib.h"
#include "imaging/dib/dibrows.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

using namespace dnimg::detail;

namespace {
// Selects how a mask byte acts on direct-colour pixels: as a yes or no, or as a blending weight.
enum class BlockMode { Mask, Alpha };

// Clips the block to the source first, moving the destination start along with it, then drops
// target pixels outside the destination one by one. Both records need the same bit count. A block
// clipped away entirely is a success.
bool blockCopy(BITMAPINFO* dst, int32_t dx, int32_t dy, const BITMAPINFO* src, int32_t sx,
               int32_t sy, int32_t w, int32_t h, const BITMAPINFO* mask, BlockMode mode)
{
    if (!dst || !src || bits(dst) != bits(src))
        return false;
    const int b = bits(src);
    if (b != 8 && b != 24 && b != 32)
        return false;
    // 64-bit values keep sums such as x0 + cw from overflowing when the caller passes extreme
    // coordinates.
    int64_t x0 = sx, y0 = sy, cw = w, ch = h, tx = dx, ty = dy;
    // Cutting columns off the left must shift the target equally: sx = -2, w = 5, dx = 10 becomes
    // x0 = 0, cw = 3, tx = 12. The rows below follow the same rule.
    if (x0 < 0) {
        cw = std::max<int64_t>(0, cw + x0);
        tx -= x0;
        x0 = 0;
    }
    if (y0 < 0) {
        ch = std::max<int64_t>(0, ch + y0);
        ty -= y0;
        y0 = 0;
    }
    if (x0 + cw > width(src))
        cw = std::max<int64_t>(0, width(src) - x0);
    if (y0 + ch > height(src))
        ch = std::max<int64_t>(0, height(src) - y0);
    if (cw == 0 || ch == 0)
        return true;
    // A mask that does not cover the block would be read past its end.
    if (mask && (bits(mask) != 8 || width(mask) < x0 + cw || height(mask) < y0 + ch))
        return false;
    const uint32_t bpp = b == 8 ? 1 : b / 8;
    for (int64_t r = 0; r < ch; ++r) {
        const int64_t drow = ty + r;
        // Skipping rather than shortening the loop keeps source, mask and target rows in step when
        // ty is negative.
        if (drow < 0 || drow >= height(dst))
            continue;
        const uint8_t* s = row(src, int32_t(y0 + r));
        uint8_t* d = row(dst, int32_t(drow));
        const uint8_t* m = mask ? row(mask, int32_t(y0 + r)) : nullptr;
        for (int64_t c = 0; c < cw; ++c) {
            const int64_t dcol = tx + c;
            if (dcol < 0 || dcol >= width(dst))
                continue;
            const uint8_t* sp = s + (x0 + c) * bpp;
            uint8_t* dp = d + dcol * bpp;
            // The mask is addressed by source coordinates, not by position within the block.
            // Without a mask each pixel counts as fully opaque.
            const int a = m ? m[x0 + c] : 255;
            // Indices cannot be blended, so in both modes a non-zero mask byte copies the index
            // whole.
            if (b == 8) {
                if (a != 0)
                    *dp = *sp;
                continue;
            }
            if (mode == BlockMode::Mask || !m) {
                // Three bytes are copied even for 32-bit pixels, which leaves the destination's
                // alpha as it was.
                if (a != 0)
                    std::copy(sp, sp + 3, dp);
            } else if (a == 255) {
                std::copy(sp, sp + 3, dp);
            } else if (a != 0) {
                // Each term is divided and truncated separately, so the sum stays within 255.
                // Source 200 over destination 100 at a = 128 gives 100 + 49 = 149.
                for (int k = 0; k < 3; ++k)
                    dp[k] = static_cast<uint8_t>((sp[k] * a) / 255 + (dp[k] * (255 - a)) / 255);
            }
        }
    }
    return true;
}

// The mask takes part only when it is an 8-bit record of the image's size.
const BITMAPINFO* usableMask(const BITMAPINFO* dib, const BITMAPINFO* mask)
{
    // An unsuitable mask is dropped, not refused, so calc_total_colors then counts all pixels.
    return mask && bits(mask) == 8 && sameSize(mask, dib) ? mask : nullptr;
}
} // namespace

bool dniDIBBlockCopyMask(BITMAPINFO* destination, int32_t dx, int32_t dy, const BITMAPINFO* source,
                         int32_t sx, int32_t sy, int32_t w, int32_t h, const BITMAPINFO* mask)
{
    return blockCopy(destination, dx, dy, source, sx, sy, w, h, mask, BlockMode::Mask);
}

bool dniDIBBlockCopyAlpha(BITMAPINFO* destination, int32_t dx, int32_t dy, const BITMAPINFO* source,
                          int32_t sx, int32_t sy, int32_t w, int32_t h, const BITMAPINFO* mask)
{
    return blockCopy(destination, dx, dy, source, sx, sy, w, h, mask, BlockMode::Alpha);
}

// Clamps the rectangle to the image: left -5 and right 10 on a width of 8 fill columns 0 to 7. An
// empty or inverted rectangle, or one wholly outside, returns false. Pixels are overwritten, not
// blended; alpha is stored only in 32-bit images.
bool dniDIBFillRectRGBA(BITMAPINFO* dib, const DNIRECT* rect, uint8_t red, uint8_t green,
                        uint8_t blue, const uint8_t* alpha)
{
    if (!dib)
        return false;
    const int b = bits(dib);
    if (b != 8 && b != 24 && b != 32)
        return false;
    int32_t l = 0, t = 0, r = width(dib), bt = height(dib);
    if (rect) {
        l = std::clamp(rect->left, 0, width(dib));
        r = std::clamp(rect->right, 0, width(dib));
        t = std::clamp(rect->top, 0, height(dib));
        bt = std::clamp(rect->bottom, 0, height(dib));
    }
    if (l >= r || t >= bt)
        return false;
    const uint8_t a = alpha ? *alpha : 255;
    for (int32_t y = t; y < bt; ++y) {
        uint8_t* d = row(dib, y);
        for (int32_t x = l; x < r; ++x) {
            if (b == 8) {
                d[x] = red;
            } else {
                uint8_t* p = d + x * (b / 8);
                p[0] = blue;
                p[1] = green;
                p[2] = red;
                if (b == 32)
                    p[3] = a;
            }
        }
    }
    return true;
}

// Gives invisible pixels one common colour and leaves their alpha unchanged. A 24-bit image needs
// the separate alpha record; a 32-bit one uses its own fourth byte and ignores the argument. Other
// cases return false.
bool dniFillTransparentRGB(BITMAPINFO* dib, const BITMAPINFO* alpha, DNICOLOR colour)
{
    if (!dib)
        return false;
    // For example, 0x00FF8040 unpacks to red 0x40, green 0x80 and blue 0xFF.
    const uint8_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    if (bits(dib) == 24 && alpha) {
        if (bits(alpha) != 8 || !sameSize(alpha, dib))
            return false;
        for (int32_t y = 0; y < height(dib); ++y) {
            uint8_t* d = row(dib, y);
            const uint8_t* a = row(alpha, y);
            for (int32_t x = 0; x < width(dib); ++x) {
                if (a[x] == 0) {
                    d[3 * x] = blue;
                    d[3 * x + 1] = green;
                    d[3 * x + 2] = red;
                }
            }
        }
        return true;
    }
    if (bits(dib) == 32) {
        for (int32_t y = 0; y < height(dib); ++y) {
            uint8_t* d = row(dib, y);
            for (int32_t x = 0; x < width(dib); ++x, d += 4) {
                if (d[3] == 0) {
                    d[0] = blue;
                    d[1] = green;
                    d[2] = red;
                }
            }
        }
        return true;
    }
    return false;
}

uint32_t dniDIBCountColors(const BITMAPINFO* dib, const BITMAPINFO* mask)
{
    return dnimg::calc_total_colors(dib, mask);
}

uint32_t dniDIBAlphaCountColors(const BITMAPINFO* dib, const BITMAPINFO* alpha, const BITMAPINFO* mask)
{
    return dnimg::count_total_colors_alpha(dib, alpha, mask);
}

namespace dnimg {
int32_t DIBAlphaZeroIntegrate(BITMAPINFO* indexed, const BITMAPINFO* alphaTable)
{
    if (!indexed || !alphaTable || bits(indexed) > 8)
        return 0;
    const Table256 table(alphaTable);
    // Only indices within the image's own palette take part, so a lone transparent colour is not
    // paired with an index the palette lacks.
    const uint32_t n = std::min<uint32_t>(dniDIBPaletteCount(indexed), 256);
    bool clear[256] = {};
    int target = -1, count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const RGBQUAD& e = table.e[i];
        // All three colour bytes must be 0 here, whereas the conversions read blue alone.
        if (e.rgbBlue == 0 && e.rgbGreen == 0 && e.rgbRed == 0) {
            clear[i] = true;
            if (target < 0)
                target = int(i);
            ++count;
        }
    }
    // With fewer than two such colours there is nothing to merge, and the pixels are left alone.
    if (count < 2)
        return -1;
    // Only pixels change; palette and alpha table stay as they are. If entries 3, 7 and 9 are
    // transparent, pixels 7 and 9 become 3.
    for (int32_t y = 0; y < height(indexed); ++y) {
        uint8_t* d = row(indexed, y);
        for (int32_t x = 0; x < width(indexed); ++x)
            if (clear[d[x]])
                d[x] = static_cast<uint8_t>(target);
    }
    return 1;
}

uint32_t calc_total_colors(const BITMAPINFO* dib, const BITMAPINFO* mask)
{
    if (!dib || (bits(dib) > 8 && bits(dib) != 24))
        return 0;
    mask = usableMask(dib, mask);
    if (bits(dib) <= 8) {
        bool seen[256] = {};
        for (int32_t y = 0; y < height(dib); ++y) {
            const uint8_t* s = row(dib, y);
            const uint8_t* m = mask ? row(mask, y) : nullptr;
            for (int32_t x = 0; x < width(dib); ++x)
                if (!m || m[x])
                    seen[s[x]] = true;
        }
        return static_cast<uint32_t>(std::count(seen, seen + 256, true));
    }
    // One bit per 24-bit colour: 2 MiB, one pass over the pixels.
    std::unique_ptr<uint8_t[]> set(new (std::nothrow) uint8_t[1u << 21]());
    if (!set)
        return 0;
    for (int32_t y = 0; y < height(dib); ++y) {
        const uint8_t* s = row(dib, y);
        const uint8_t* m = mask ? row(mask, y) : nullptr;
        for (int32_t x = 0; x < width(dib); ++x, s += 3) {
            if (m && !m[x])
                continue;
            // The upper 21 bits of the key pick the byte and the lower 3 the bit: pixel 1 2 3 has
            // key 0x010203 = 66051, so byte 8256, bit 3.
            const uint32_t key = uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
            set[key >> 3] |= static_cast<uint8_t>(1u << (key & 7));
        }
    }
    uint32_t total = 0;
    for (uint32_t i = 0; i < (1u << 21); ++i)
        total += static_cast<uint32_t>(__builtin_popcount(set[i]));
    return total;
}

// Counts distinct pairs of colour and alpha, so one colour with two alpha values counts twice. For
// indexed images, or without an alpha, it falls back to calc_total_colors. Unlike there, an
// unsuitable mask gives 0 for a 24-bit image with alpha instead of being ignored.
uint32_t count_total_colors_alpha(const BITMAPINFO* dib, const BITMAPINFO* alpha, const BITMAPINFO* mask)
{
    if (!dib)
        return 0;
    if (!alpha || bits(dib) <= 8)
        return calc_total_colors(dib, mask);
    if (bits(dib) != 24 || bits(alpha) != 8 || !sameSize(alpha, dib) ||
        (mask && (bits(mask) != 8 || !sameSize(mask, dib))))
        return 0;
    try {
        std::unordered_set<uint32_t> keys;
        // Reserving up front avoids repeated rehashing as the set grows; it sits inside the try
        // because it can itself run out of memory.
        keys.reserve(65536);
        for (int32_t y = 0; y < height(dib); ++y) {
            const uint8_t* s = row(dib, y);
            const uint8_t* a = row(alpha, y);
            const uint8_t* m = mask ? row(mask, y) : nullptr;
            for (int32_t x = 0; x < width(dib); ++x, s += 3) {
                if (m && !m[x])
                    continue;
                // With alpha in the top byte the key fills 32 bits, too many for the bit set used
                // above, hence a hash set.
                keys.insert(uint32_t(a[x]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2]);
            }
        }
        return static_cast<uint32_t>(keys.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
} // namespace dnimg
