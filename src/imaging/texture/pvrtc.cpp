/*
 * Decodes and encodes whole PVRTC levels, and gives block-level access to 4 bpp data through
 * Pvrtc4View. Each 8-byte block holds a little-endian modulation word and then a colour word;
 * pvrtc_twiddle finds the block and pvrtc_unpack_colours widens its two colours. Decoding blends
 * the colours of the four nearest blocks, then mixes the two results by the pixel's modulation.
 * The encoder uses the same interpolation, so it judges its choices by what decoding will show: it
 * writes quantised colours first, picks modulation from them, and refines the colours in rounds.
 */
#include "imaging/texture/pvrtc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace dnipvr {
namespace {

// Repeats the top bits at the bottom, so that both ends of the 8-bit range are reached: 31 gives
// 248 | 7 = 255, and 16 gives 128 | 4 = 132.
inline int w5(int v) { return (v << 3) | (v >> 2); }
inline int w4(int v) { return v * 17; }
inline int w3(int v) { return ((v << 1) | (v >> 2)) * 17; }
// Alpha steps are 34 apart and end at 7 * 34 = 238, so a translucent colour can't hold full alpha;
// 255 comes only with the opaque flag.
inline int w3a(int v) { return v * 34; }

// The stored value whose widened form lies nearest to v.
template <class W>
int nearest(int v, int count, W widen)
{
    // A tie keeps the smaller stored value, since only a strictly smaller distance replaces it.
    // With w5, 250 lies 3 from 247 (stored 30) and 5 from 255 (stored 31), so 30 wins.
    int best = 0, be = 1 << 30;
    for (int s = 0; s < count; ++s) {
        const int d = std::abs(widen(s) - v);
        if (d < be) {
            be = d;
            best = s;
        }
    }
    return best;
}

inline uint32_t rd32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void wr32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Rounds towards minus infinity, where C++ division rounds towards zero. Pixels left of the first
// block centre need this: -2 / 4 must give block -1, not 0. b must be positive.
inline int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int wrap(int v, int n) { return ((v % n) + n) % n; }

constexpr int kWeights[4] = {0, 3, 5, 8};
// In punch-through blocks values 1 and 2 both mix half and half; Pvrtc4View::blend also sets alpha
// to 0 for value 2.
constexpr int kPunchWeights[4] = {0, 4, 4, 8};

// Colour blend shared by both bit rates: blockW x blockH blocks, colours interpolated
// between block centres.
void interpolateGeneric(const uint8_t* data, int bw, int bh, int blockW, int x, int y, int* a, int* b)
{
    // Shifting by half a block makes fx and fy count pixels from the centre of block (bx0, by0).
    // In a 4 x 4 block, pixel (2, 2) has offsets 0, 0 and takes its own block's colours alone;
    // pixel (0, 0) has bx0 = by0 = -1 and offsets 2, 2, so four blocks share it at 4 of 16 each.
    const int px = x - blockW / 2, py = y - 2;
    const int bx0 = floorDiv(px, blockW), by0 = floorDiv(py, 4);
    const int fx = px - bx0 * blockW, fy = py - by0 * 4;
    int sa[4] = {0, 0, 0, 0}, sb[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int wx = i ? fx : blockW - fx, wy = j ? fy : 4 - fy;
            const int wgt = wx * wy;
            if (!wgt)
                continue;
            const int cbx = wrap(bx0 + i, bw), cby = wrap(by0 + j, bh);
            PvrtcColours c;
            pvrtc_unpack_colours(rd32(data + static_cast<size_t>(pvrtc_twiddle(cbx, cby, bw, bh)) * 8 + 4), c);
            for (int k = 0; k < 4; ++k) {
                sa[k] += wgt * c.a[k];
                sb[k] += wgt * c.b[k];
            }
        }
    // The four weights add up to blockW * 4 (16 or 32), and adding half of that rounds the
    // division to nearest.
    const int total = blockW * 4;
    for (int k = 0; k < 4; ++k) {
        a[k] = (sa[k] + total / 2) / total;
        b[k] = (sb[k] + total / 2) / total;
    }
}

// 2 bpp: modulation weight of pixel (x, y), 0..8.
int weight2(const uint8_t* data, int bw, int bh, int x, int y)
{
    x = wrap(x, bw * 8);
    y = wrap(y, bh * 4);
    const uint8_t* blk = data + static_cast<size_t>(pvrtc_twiddle(x / 8, y / 4, bw, bh)) * 8;
    const uint32_t mod = rd32(blk);
    // Bit 0 of the colour word picks the layout: clear means one bit for each of the 32 pixels
    // (weight 0 or 8), set means two bits for each of the 16 pixels where lx + ly is even.
    const bool interpolated = (rd32(blk + 4) & 1) != 0;
    const int lx = x % 8, ly = y % 4;
    if (!interpolated)
        return ((mod >> (ly * 8 + lx)) & 1) ? 8 : 0;
    if (((lx + ly) & 1) == 0) {
        const int n = (ly * 8 + lx) / 2;
        return kWeights[(mod >> (n * 2)) & 3];
    }
    // Pixels between the stored ones take the mean of their four neighbours.
    const int s = weight2(data, bw, bh, x - 1, y) + weight2(data, bw, bh, x + 1, y) +
                  weight2(data, bw, bh, x, y - 1) + weight2(data, bw, bh, x, y + 1);
    // The recursion goes one level deep: block sides are even, so all four neighbours have lx + ly
    // even and return a stored weight at once. Weights 8, 8, 0 and 3 give (19 + 2) / 4 = 5.
    return (s + 2) / 4;
}

} // namespace

// The minimum keeps at least two blocks each way, so the two columns that a blend reads are
// different blocks even after wrapping.
int pvrtc_stored_width(int width, bool twoBpp)
{
    return std::max(width, twoBpp ? 16 : 8);
}
int pvrtc_stored_height(int height)
{
    return std::max(height, 8);
}
size_t pvrtc_level_size(int width, int height, bool twoBpp)
{
    return static_cast<size_t>(pvrtc_stored_width(width, twoBpp)) * pvrtc_stored_height(height) * (twoBpp ? 2 : 4) / 8;
}

// Interleaves the coordinate bits up to the shorter side, by in the even places and bx in the odd
// ones; what is left of the longer side goes on top. With 8 x 2 blocks, (5, 1) gives 1 + 2 = 3
// from the lowest bits, then 5 >> 1 = 2 moved up by two, so 3 + 8 = 11. The coordinates must
// already lie inside bw x bh.
uint32_t pvrtc_twiddle(int bx, int by, int bw, int bh)
{
    uint32_t out = 0;
    const int minDim = std::min(bw, bh);
    int bit = 0;
    for (int s = 1; s < minDim; s <<= 1, ++bit) {
        if (by & s)
            out |= 1u << (2 * bit);
        if (bx & s)
            out |= 1u << (2 * bit + 1);
    }
    const uint32_t rest = static_cast<uint32_t>(bw > bh ? bx >> bit : by >> bit);
    return out | rest << (2 * bit);
}

// Colour A takes bits 1 to 15 and colour B bits 16 to 31, each with its opaque flag at the top. An
// opaque colour stores no alpha and gets 255; a translucent one gives up colour bits for three
// bits of alpha. Bit 0 belongs to neither, so blue of A has one bit less than blue of B.
void pvrtc_unpack_colours(uint32_t w, PvrtcColours& c)
{
    c.punch = (w & 1) != 0;
    c.opaqueA = (w >> 15) & 1;
    c.opaqueB = (w >> 31) & 1;
    if (c.opaqueA) {
        c.a[0] = w5((w >> 10) & 31);
        c.a[1] = w5((w >> 5) & 31);
        c.a[2] = w4((w >> 1) & 15);
        c.a[3] = 255;
    } else {
        c.a[0] = w4((w >> 8) & 15);
        c.a[1] = w4((w >> 4) & 15);
        c.a[2] = w3((w >> 1) & 7);
        c.a[3] = w3a((w >> 12) & 7);
    }
    if (c.opaqueB) {
        c.b[0] = w5((w >> 26) & 31);
        c.b[1] = w5((w >> 21) & 31);
        c.b[2] = w5((w >> 16) & 31);
        c.b[3] = 255;
    } else {
        c.b[0] = w4((w >> 24) & 15);
        c.b[1] = w4((w >> 20) & 15);
        c.b[2] = w4((w >> 16) & 15);
        c.b[3] = w3a((w >> 28) & 7);
    }
}

// The inverse of pvrtc_unpack_colours up to rounding. Red 200 in an opaque colour becomes 24,
// which reads back as 198. With the opaque flag the given alpha is dropped; without it, alpha 255
// is stored as 7 and reads back as 238.
uint32_t pvrtc_pack_colours(const int* a, bool opaqueA, const int* b, bool opaqueB, bool punch)
{
    uint32_t w = punch ? 1u : 0u;
    if (opaqueA) {
        w |= 1u << 15;
        w |= static_cast<uint32_t>(nearest(a[0], 32, w5)) << 10;
        w |= static_cast<uint32_t>(nearest(a[1], 32, w5)) << 5;
        w |= static_cast<uint32_t>(nearest(a[2], 16, w4)) << 1;
    } else {
        w |= static_cast<uint32_t>(nearest(a[3], 8, w3a)) << 12;
        w |= static_cast<uint32_t>(nearest(a[0], 16, w4)) << 8;
        w |= static_cast<uint32_t>(nearest(a[1], 16, w4)) << 4;
        w |= static_cast<uint32_t>(nearest(a[2], 8, w3)) << 1;
    }
    if (opaqueB) {
        w |= 1u << 31;
        w |= static_cast<uint32_t>(nearest(b[0], 32, w5)) << 26;
        w |= static_cast<uint32_t>(nearest(b[1], 32, w5)) << 21;
        w |= static_cast<uint32_t>(nearest(b[2], 32, w5)) << 16;
    } else {
        w |= static_cast<uint32_t>(nearest(b[3], 8, w3a)) << 28;
        w |= static_cast<uint32_t>(nearest(b[0], 16, w4)) << 24;
        w |= static_cast<uint32_t>(nearest(b[1], 16, w4)) << 20;
        w |= static_cast<uint32_t>(nearest(b[2], 16, w4)) << 16;
    }
    return w;
}

// Keeps the pointer without owning the data, which must outlive the view and cover the storage
// sides, not just width x height.
Pvrtc4View::Pvrtc4View(uint8_t* data, int width, int height)
    : data_(data), bw_(pvrtc_stored_width(width, false) / 4), bh_(pvrtc_stored_height(height) / 4)
{
}

uint8_t* Pvrtc4View::block(int bx, int by) const
{
    return data_ + static_cast<size_t>(pvrtc_twiddle(wrap(bx, bw_), wrap(by, bh_), bw_, bh_)) * 8;
}
uint32_t Pvrtc4View::modulationWord(int bx, int by) const { return rd32(block(bx, by)); }
uint32_t Pvrtc4View::colourWord(int bx, int by) const { return rd32(block(bx, by) + 4); }
void Pvrtc4View::setModulationWord(int bx, int by, uint32_t w) { wr32(block(bx, by), w); }
void Pvrtc4View::setColourWord(int bx, int by, uint32_t w) { wr32(block(bx, by) + 4, w); }

PvrtcColours Pvrtc4View::colours(int bx, int by) const
{
    PvrtcColours c;
    pvrtc_unpack_colours(colourWord(bx, by), c);
    return c;
}

void Pvrtc4View::interpolate(int x, int y, int* a, int* b) const
{
    interpolateGeneric(data_, bw_, bh_, 4, x, y, a, b);
}

int Pvrtc4View::modulation(int x, int y) const
{
    x = wrap(x, bw_ * 4);
    y = wrap(y, bh_ * 4);
    return static_cast<int>((modulationWord(x / 4, y / 4) >> (((y % 4) * 4 + x % 4) * 2)) & 3);
}

void Pvrtc4View::setModulation(int x, int y, int value)
{
    x = wrap(x, bw_ * 4);
    y = wrap(y, bh_ * 4);
    const int shift = ((y % 4) * 4 + x % 4) * 2;
    uint32_t w = modulationWord(x / 4, y / 4);
    w = (w & ~(3u << shift)) | (static_cast<uint32_t>(value & 3) << shift);
    setModulationWord(x / 4, y / 4, w);
}

bool Pvrtc4View::punch(int x, int y) const
{
    return (colourWord(wrap(x, bw_ * 4) / 4, wrap(y, bh_ * 4) / 4) & 1) != 0;
}

// value must be 0..3, as it indexes the weight tables. Mixing 100 and 200 with value 1 gives (100
// * 5 + 200 * 3 + 4) >> 3 = 138, the 4 rounding to nearest.
void Pvrtc4View::blend(const int* a, const int* b, int value, bool punch, uint8_t* out)
{
    const int w = punch ? kPunchWeights[value] : kWeights[value];
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<uint8_t>((a[k] * (8 - w) + b[k] * w + 4) >> 3);
    if (punch && value == 2)
        out[3] = 0;
}

void Pvrtc4View::decodePixel(int x, int y, uint8_t* out) const
{
    int a[4], b[4];
    interpolate(x, y, a, b);
    blend(a, b, modulation(x, y), punch(x, y), out);
}

void pvrtc_decode(const uint8_t* data, int width, int height, bool twoBpp, uint8_t* rgba)
{
    if (!twoBpp) {
        Pvrtc4View v(const_cast<uint8_t*>(data), width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                v.decodePixel(x, y, rgba + (static_cast<size_t>(y) * width + x) * 4);
        return;
    }
    const int bw = pvrtc_stored_width(width, true) / 8, bh = pvrtc_stored_height(height) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int a[4], b[4];
            interpolateGeneric(data, bw, bh, 8, x, y, a, b);
            const int w = weight2(data, bw, bh, x, y);
            uint8_t* out = rgba + (static_cast<size_t>(y) * width + x) * 4;
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<uint8_t>((a[k] * (8 - w) + b[k] * w + 4) >> 3);
        }
}

// Works in doubles and in row order (id = by * bw + bx); blockAt turns that into the twiddled
// order for writing. Bit 0 of each colour word is left clear, so 2 bpp gets one modulation bit a
// pixel and 4 bpp doesn't use punch-through.
void pvrtc_encode(const uint8_t* rgba, int width, int height, bool twoBpp, bool withAlpha, uint8_t* data)
{
    const int blockW = twoBpp ? 8 : 4;
    const int sw = pvrtc_stored_width(width, twoBpp), sh = pvrtc_stored_height(height);
    const int bw = sw / blockW, bh = sh / 4;
    const int nb = bw * bh;
    std::memset(data, 0, pvrtc_level_size(width, height, twoBpp));
    // Coordinates beyond the level wrap, so a level smaller than its storage is tiled: with width
    // 4 and stored width 8, x = 5 reads pixel 1.
    auto src = [&](int x, int y) { return rgba + (static_cast<size_t>(wrap(y, height)) * width + wrap(x, width)) * 4; };
    auto want = [&](int x, int y, int k) { return withAlpha || k < 3 ? src(x, y)[k] : 255; };
    std::vector<double> colA(static_cast<size_t>(nb) * 4), colB(static_cast<size_t>(nb) * 4);
    std::vector<char> opaque(nb, 1);
    // 1. Start from the ends of each block's principal axis.
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            const int n = blockW * 4, id = by * bw + bx;
            double mean[4] = {0, 0, 0, 0};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < blockW; ++x) {
                    for (int k = 0; k < 4; ++k)
                        mean[k] += want(bx * blockW + x, by * 4 + y, k);
                    // One flag serves both colours of the block, and a single pixel with alpha
                    // below 250 makes it translucent. Without withAlpha, want gives 255 here and
                    // every block stays opaque.
                    opaque[id] = opaque[id] && want(bx * blockW + x, by * 4 + y, 3) >= 250;
                }
            for (double& m : mean)
                m /= n;
            double cov[4][4] = {};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < blockW; ++x) {
                    double d[4];
                    for (int k = 0; k < 4; ++k)
                        d[k] = want(bx * blockW + x, by * 4 + y, k) - mean[k];
                    for (int i = 0; i < 4; ++i)
                        for (int j = 0; j < 4; ++j)
                            cov[i][j] += d[i] * d[j];
                }
            // Power iteration: multiplying by the covariance again and again turns the vector
            // towards the direction of greatest spread. In a flat block the product is zero, the
            // loop ends at once, and both colours start as the mean.
            double axis[4] = {1, 1, 1, withAlpha ? 1.0 : 0.0};
            for (int it = 0; it < 8; ++it) {
                double nx[4] = {0, 0, 0, 0};
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        nx[i] += cov[i][j] * axis[j];
                const double len = std::sqrt(nx[0] * nx[0] + nx[1] * nx[1] + nx[2] * nx[2] + nx[3] * nx[3]);
                if (len < 1e-9)
                    break;
                for (int i = 0; i < 4; ++i)
                    axis[i] = nx[i] / len;
            }
            double tmin = 0, tmax = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < blockW; ++x) {
                    double t = 0;
                    for (int k = 0; k < 4; ++k)
                        t += (want(bx * blockW + x, by * 4 + y, k) - mean[k]) * axis[k];
                    tmin = std::min(tmin, t);
                    tmax = std::max(tmax, t);
                }
            for (int k = 0; k < 4; ++k) {
                colA[id * 4 + k] = std::clamp(mean[k] + tmin * axis[k], 0.0, 255.0);
                colB[id * 4 + k] = std::clamp(mean[k] + tmax * axis[k], 0.0, 255.0);
            }
        }
    auto blockAt = [&](int bx, int by) {
        return data + static_cast<size_t>(pvrtc_twiddle(wrap(bx, bw), wrap(by, bh), bw, bh)) * 8;
    };
    auto writeColours = [&]() {
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                const int id = by * bw + bx;
                int a[4], b[4];
                for (int k = 0; k < 4; ++k) {
                    a[k] = static_cast<int>(std::lround(colA[id * 4 + k]));
                    b[k] = static_cast<int>(std::lround(colB[id * 4 + k]));
                }
                wr32(blockAt(bx, by) + 4, pvrtc_pack_colours(a, opaque[id] != 0, b, opaque[id] != 0, false));
            }
    };
    std::vector<uint8_t> weight(static_cast<size_t>(sw) * sh); // chosen modulation weight 0..8
    auto modulate = [&]() {
        // The codes are or-ed in pixel by pixel, so the old ones have to be cleared first.
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx)
                wr32(blockAt(bx, by), 0);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                int a[4], b[4];
                // Reads the colours back from data, thus already quantised; writeColours has to
                // run before this.
                interpolateGeneric(data, bw, bh, blockW, x, y, a, b);
                const int choices = twoBpp ? 2 : 4;
                int best = 0;
                long be = -1;
                for (int m = 0; m < choices; ++m) {
                    const int w = twoBpp ? m * 8 : kWeights[m];
                    long e = 0;
                    for (int k = 0; k < 4; ++k) {
                        const long d = ((a[k] * (8 - w) + b[k] * w + 4) >> 3) - want(x, y, k);
                        e += d * d * (k == 3 ? 2 : 1);
                    }
                    if (be < 0 || e < be) {
                        be = e;
                        best = m;
                    }
                }
                weight[static_cast<size_t>(y) * sw + x] = static_cast<uint8_t>(twoBpp ? best * 8 : kWeights[best]);
                uint8_t* blk = blockAt(x / blockW, y / 4);
                uint32_t mod = rd32(blk);
                if (twoBpp)
                    mod |= static_cast<uint32_t>(best) << ((y % 4) * 8 + x % 8);
                else
                    mod |= static_cast<uint32_t>(best) << (((y % 4) * 4 + x % 4) * 2);
                wr32(blk, mod);
            }
    };
    // Bilinear share of block (bx, by) in pixel (x, y), out of blockW * 4.
    auto share = [&](int bx, int by, int x, int y) {
        const int px = x - blockW / 2, py = y - 2;
        const int bx0 = floorDiv(px, blockW), by0 = floorDiv(py, 4);
        const int fx = px - bx0 * blockW, fy = py - by0 * 4;
        int s = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                if (wrap(bx0 + i, bw) == bx && wrap(by0 + j, bh) == by)
                    s += (i ? fx : blockW - fx) * (j ? fy : 4 - fy);
        return s;
    };
    // 2. Refine: with the modulation fixed, each block's two colours in turn take the
    // least-squares values over the pixels they reach.
    const double total = blockW * 4.0;
    for (int round = 0; round < 4; ++round) {
        writeColours();
        modulate();
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                const int id = by * bw + bx;
                double saa = 0, sab = 0, sbb = 0, sar[4] = {0, 0, 0, 0}, sbr[4] = {0, 0, 0, 0};
                // The block's colours reach half a block beyond each side. The window is two
                // blocks wide and high, and the smallest storage is no smaller, so wrapping
                // doesn't visit a pixel twice.
                for (int dy = -2; dy < 6; ++dy)
                    for (int dx = -blockW / 2; dx < blockW * 3 / 2; ++dx) {
                        const int x = wrap(bx * blockW + dx, sw), y = wrap(by * 4 + dy, sh);
                        const int sh0 = share(bx, by, x, y);
                        if (!sh0)
                            continue;
                        const double m = weight[static_cast<size_t>(y) * sw + x] / 8.0;
                        const double ws = sh0 / total;
                        // The pixel is modelled as ca * A + cb * B + other, where A and B are this
                        // block's unknown colours. With a share of 8 of 16 and weight 3, ca = 0.5
                        // * 0.625 = 0.3125 and cb = 0.1875.
                        const double ca = ws * (1 - m), cb = ws * m;
                        // What the other blocks give this pixel.
                        const int px = x - blockW / 2, py = y - 2;
                        const int bx0 = floorDiv(px, blockW), by0 = floorDiv(py, 4);
                        const int fx = px - bx0 * blockW, fy = py - by0 * 4;
                        double other[4] = {0, 0, 0, 0};
                        for (int j = 0; j < 2; ++j)
                            for (int i = 0; i < 2; ++i) {
                                const int obx = wrap(bx0 + i, bw), oby = wrap(by0 + j, bh);
                                if (obx == bx && oby == by)
                                    continue;
                                const double wo = (i ? fx : blockW - fx) * (j ? fy : 4 - fy) / total;
                                const int oid = oby * bw + obx;
                                // Blocks visited earlier in this round already have their new
                                // colours here, so each solution builds on the ones before it.
                                for (int k = 0; k < 4; ++k)
                                    other[k] += wo * ((1 - m) * colA[oid * 4 + k] + m * colB[oid * 4 + k]);
                            }
                        saa += ca * ca;
                        sab += ca * cb;
                        sbb += cb * cb;
                        for (int k = 0; k < 4; ++k) {
                            const double r = want(x, y, k) - other[k];
                            sar[k] += ca * r;
                            sbr[k] += cb * r;
                        }
                    }
                // The determinant vanishes when all reached pixels have the same modulation, as ca
                // and cb are then proportional and the two colours can't be told apart; dividing
                // by it would blow up.
                const double det = saa * sbb - sab * sab;
                for (int k = 0; k < 4; ++k) {
                    double a = colA[id * 4 + k], b = colB[id * 4 + k];
                    if (std::abs(det) > 1e-9) {
                        a = (sar[k] * sbb - sbr[k] * sab) / det;
                        b = (sbr[k] * saa - sar[k] * sab) / det;
                    } else if (saa > 1e-9) {
                        a = b = (sar[k] + sbr[k]) / (saa + sab);
                    } else if (sbb > 1e-9) {
                        a = b = (sar[k] + sbr[k]) / (sbb + sab);
                    }
                    colA[id * 4 + k] = std::clamp(a, 0.0, 255.0);
                    colB[id * 4 + k] = std::clamp(b, 0.0, 255.0);
                }
            }
    }
    // The last round changed the colours after its modulation was chosen, so both are written once
    // more to match.
    writeColours();
    modulate();
}

} // namespace dnipvr
