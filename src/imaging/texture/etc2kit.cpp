/*
 * Encodes and decodes the 64-bit ETC2 colour block and the 64-bit alpha block. compress tries the
 * modes that can hold the block, measures them with one set of weights and keeps the least error;
 * decode finds the mode again from bit 33 and from which base-plus-delta sum leaves 0..31. Encoder
 * and decoder therefore have to agree on each bit position and on the order in which the sums are
 * tested. etc2_format is shared by both directions and must be set beforehand, and the alpha
 * encoder reads its candidate values from valtab.
 */
#include "imaging/texture/etc2kit.h"

#include "imaging/texture/etc1.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace dnipvr {

// Only the value 4 matters to the code here: it makes compress and decompressBlockETC2 treat bit
// 33 as the opaque flag of punch-through blocks.
int etc2_format = 1;
int etc2_signed_format = 0;
// Made by setupAlphaTableAndValtab and freed by etcpack_close; null means not built.
uint8_t* valtab = nullptr;

namespace {

// Distances of the T and H modes, picked by a 3-bit number.
constexpr int kDist[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Small and large modifier of each ETC1 table. Pixel index 0 adds the small one, 1 adds the large
// one, 2 and 3 subtract them.
constexpr int kModA[8] = {2, 5, 9, 13, 18, 24, 33, 47};
constexpr int kModB[8] = {8, 17, 29, 42, 60, 80, 106, 183};
// In each row entry 3 is the lowest modifier and entry 7 the highest; compressAlpha relies on this
// to get a row's span.
constexpr int kAlphaTable[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Out-of-range results are cut to a byte here, since a plain cast would wrap 256 round to 0.
inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// The widening helpers repeat the top bits below the value, so that the largest code reaches 255:
// ext4(15) is 240 + 15, ext5(31) is 248 + 7.
inline int ext4(int v) { return (v << 4) | v; }
inline int ext5(int v) { return (v << 3) | (v >> 2); }
inline int ext6(int v) { return (v << 2) | (v >> 4); }
inline int ext7(int v) { return (v << 1) | (v >> 6); }
// Reads three bits as two's complement, -4 to 3: 5 becomes -3.
inline int sext3(int v) { return v >= 4 ? v - 8 : v; }
// Pixels are numbered by columns in the block format.
inline int posOf(int i) { return (i % 4) * 4 + i / 4; }

struct Weights {
    int r, g, b;
};
constexpr Weights kPlain{1, 1, 1};
// Green counts about twice as much as red and five times as much as blue. Errors can be compared
// only when measured with the same weights.
constexpr Weights kPerceptual{38, 75, 15};

// With either set of weights a block's sum stays below 134 million (16 x 128 x 255 x 255), so it
// fits a 32-bit long.
inline long pixelError(const uint8_t* a, const int* b, const Weights& w)
{
    const long dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return w.r * dr * dr + w.g * dg * dg + w.b * db * db;
}

long blockError(const uint8_t* rgb, const uint8_t* dec, const Weights& w)
{
    long e = 0;
    for (int p = 0; p < 16; ++p) {
        const int d[3] = {dec[p * 3], dec[p * 3 + 1], dec[p * 3 + 2]};
        e += pixelError(rgb + p * 3, d, w);
    }
    return e;
}

// The whole block as one number: word 1 is bits 63 to 32, word 2 bits 31 to 0, and positions name
// the lowest bit of a field. The length must stay below 64, as a shift by 64 is undefined.
struct Bits {
    uint64_t v = 0;
    // Replaces the field and leaves its neighbours alone; value bits beyond the length are
    // dropped.
    void set(int pos, int len, unsigned value)
    {
        const uint64_t m = ((uint64_t(1) << len) - 1) << pos;
        v = (v & ~m) | ((uint64_t(value) << pos) & m);
    }
    unsigned get(int pos, int len) const { return static_cast<unsigned>((v >> pos) & ((uint64_t(1) << len) - 1)); }
    unsigned w1() const { return static_cast<unsigned>(v >> 32); }
    unsigned w2() const { return static_cast<unsigned>(v); }
};
inline Bits fromWords(unsigned w1, unsigned w2)
{
    Bits b;
    b.v = (uint64_t(w1) << 32) | w2;
    return b;
}

// The two bits of an index lie 16 positions apart: index 2 for pixel 5 sets bit 21 and clears bit
// 5.
void setIndices(Bits& b, const int* index /* by pixel number */)
{
    for (int i = 0; i < 16; ++i) {
        b.set(16 + i, 1, (index[i] >> 1) & 1);
        b.set(i, 1, index[i] & 1);
    }
}
// The modes beyond ETC1 are told by an overflowing base-plus-delta sum. For the 5-bit field
// at bits p..p+4 whose top three bits are free, and the 3-bit delta below it whose sign bit
// is free, these choose the free bits.
void forceOverflow(Bits& b, int p)
{
    // The free bits give either 0 + q and d - 4, or 28 + q and d. With q = 1 and d = 2 the sum is
    // 1 - 2 = -1; with q = 3 and d = 1 it is 31 + 1 = 32. Both lie outside 0..31.
    const int q = static_cast<int>(b.get(p, 2)), d = static_cast<int>(b.get(p - 3, 2));
    b.set(p + 2, 3, q + d < 4 ? 0 : 7);
    b.set(p - 1, 1, q + d < 4 ? 1 : 0);
}
// For a field whose top bit p+4 is free: keeps the sum inside 0..31.
void keepInRange(Bits& b, int p)
{
    // Expects the top bit to be clear. The sum is then at most 15 + 3, so only a negative one
    // needs mending, and setting the bit adds 16: 2 - 3 = -1 becomes 18 - 3 = 15.
    if (static_cast<int>(b.get(p, 4)) + sext3(static_cast<int>(b.get(p - 3, 3))) < 0)
        b.set(p + 4, 1, 1);
}
inline int indexOf(const Bits& b, int i) { return static_cast<int>(b.get(16 + i, 1) << 1 | b.get(i, 1)); }

// ---- Decoding ------------------------------------------------------------------------
void paint(const Bits& b, const int paints[4][3], uint8_t* rgb, uint8_t* alpha, bool punchHole)
{
    for (int i = 0; i < 16; ++i) {
        const int k = indexOf(b, i);
        const int p = posOf(i);
        // In a block with holes index 2 means transparent black, whatever the second paint colour
        // is.
        if (punchHole && k == 2) {
            rgb[p * 3] = rgb[p * 3 + 1] = rgb[p * 3 + 2] = 0;
            if (alpha)
                alpha[p] = 0;
            continue;
        }
        for (int ch = 0; ch < 3; ++ch)
            rgb[p * 3 + ch] = static_cast<uint8_t>(paints[k][ch]);
        if (alpha)
            alpha[p] = 255;
    }
}

// Decodes the two modes with one base colour per half block. For the differential mode the caller
// must have checked that the three sums lie in 0..31, because ext5 takes only five bits.
void decodeEtc1Part(const Bits& b, bool diff, bool punchHole, uint8_t* rgb, uint8_t* alpha)
{
    int base[2][3];
    for (int ch = 0; ch < 3; ++ch) {
        const int pos = 59 - ch * 8; // R at 63.., G at 55.., B at 47..
        if (diff) {
            const int b1 = static_cast<int>(b.get(pos, 5));
            const int d = sext3(static_cast<int>(b.get(pos - 3, 3)));
            base[0][ch] = ext5(b1);
            base[1][ch] = ext5(b1 + d);
        } else {
            // Individual mode: two independent 4-bit bases share the byte, the first half's in the
            // upper four bits.
            base[0][ch] = ext4(static_cast<int>(b.get(pos + 1, 4)));
            base[1][ch] = ext4(static_cast<int>(b.get(pos - 3, 4)));
        }
    }
    const int table[2] = {static_cast<int>(b.get(37, 3)), static_cast<int>(b.get(34, 3))};
    const int flip = static_cast<int>(b.get(32, 1));
    for (int i = 0; i < 16; ++i) {
        // Pixel numbers run down the columns, so i >= 8 is the right half, and bit 1 of i marks
        // the two lower rows. Pixel 6 is column 1, row 2: left half without flip, lower half with
        // it.
        const int h = flip ? (i >> 1) & 1 : (i >= 8 ? 1 : 0);
        const int k = indexOf(b, i);
        const int p = posOf(i);
        if (punchHole && k == 2) {
            rgb[p * 3] = rgb[p * 3 + 1] = rgb[p * 3 + 2] = 0;
            if (alpha)
                alpha[p] = 0;
            continue;
        }
        int m;
        switch (k) {
        // Blocks with holes lose both small modifiers: index 2 is the hole and index 0 the bare
        // base colour.
        case 0: m = punchHole ? 0 : kModA[table[h]]; break;
        case 1: m = kModB[table[h]]; break;
        case 2: m = -kModA[table[h]]; break;
        default: m = -kModB[table[h]]; break;
        }
        for (int ch = 0; ch < 3; ++ch)
            rgb[p * 3 + ch] = static_cast<uint8_t>(clamp255(base[h][ch] + m));
        if (alpha)
            alpha[p] = 255;
    }
}

// One single colour plus a line of three colours around a second one. The first red is stored in
// two pieces because bits 61 to 63 and 58 are spent on making the red sum overflow.
void decodeT(const Bits& b, bool punchHole, uint8_t* rgb, uint8_t* alpha)
{
    const int c1[3] = {ext4(static_cast<int>(b.get(59, 2) << 2 | b.get(56, 2))), ext4(static_cast<int>(b.get(52, 4))),
                       ext4(static_cast<int>(b.get(48, 4)))};
    const int c2[3] = {ext4(static_cast<int>(b.get(44, 4))), ext4(static_cast<int>(b.get(40, 4))),
                       ext4(static_cast<int>(b.get(36, 4)))};
    const int d = kDist[b.get(34, 2) << 1 | b.get(32, 1)];
    int paints[4][3];
    for (int ch = 0; ch < 3; ++ch) {
        paints[0][ch] = c1[ch];
        paints[1][ch] = clamp255(c2[ch] + d);
        paints[2][ch] = c2[ch];
        paints[3][ch] = clamp255(c2[ch] - d);
    }
    paint(b, paints, rgb, alpha, punchHole);
}

// Two colours, each with a lighter and a darker variant. The fields go round bit 63, which keeps
// the red sum in range, and round bits 53 to 55 and 50, which make the green sum overflow.
void decodeH(const Bits& b, bool punchHole, uint8_t* rgb, uint8_t* alpha)
{
    const int r1 = static_cast<int>(b.get(59, 4));
    const int g1 = static_cast<int>(b.get(56, 3) << 1 | b.get(52, 1));
    const int b1 = static_cast<int>(b.get(51, 1) << 3 | b.get(47, 3));
    const int r2 = static_cast<int>(b.get(43, 4)), g2 = static_cast<int>(b.get(39, 4)), b2 = static_cast<int>(b.get(35, 4));
    const int v1 = (r1 << 8) | (g1 << 4) | b1, v2 = (r2 << 8) | (g2 << 4) | b2;
    // The lowest distance bit is not stored but follows from the order of the two colours as
    // 12-bit numbers. With bit 34 set, bit 32 clear and v1 >= v2 the number is 5, so the distance
    // is 32.
    const int di = static_cast<int>(b.get(34, 1) << 2 | b.get(32, 1) << 1) | (v1 >= v2 ? 1 : 0);
    const int d = kDist[di];
    const int c1[3] = {ext4(r1), ext4(g1), ext4(b1)}, c2[3] = {ext4(r2), ext4(g2), ext4(b2)};
    int paints[4][3];
    for (int ch = 0; ch < 3; ++ch) {
        paints[0][ch] = clamp255(c1[ch] + d);
        paints[1][ch] = clamp255(c1[ch] - d);
        paints[2][ch] = clamp255(c2[ch] + d);
        paints[3][ch] = clamp255(c2[ch] - d);
    }
    paint(b, paints, rgb, alpha, punchHole);
}

// Three colours, at the origin, four columns to the right and four rows down, each with 6 bits of
// red, 7 of green and 6 of blue. The origin's fields are scattered to leave free the bits that
// steer the mode choice.
void planarValues(const Bits& b, int o[3], int h[3], int v[3])
{
    o[0] = ext6(static_cast<int>(b.get(57, 6)));
    o[1] = ext7(static_cast<int>(b.get(56, 1) << 6 | b.get(49, 6)));
    o[2] = ext6(static_cast<int>(b.get(48, 1) << 5 | b.get(43, 2) << 3 | b.get(39, 3)));
    h[0] = ext6(static_cast<int>(b.get(34, 5) << 1 | b.get(32, 1)));
    h[1] = ext7(static_cast<int>(b.get(25, 7)));
    h[2] = ext6(static_cast<int>(b.get(19, 6)));
    v[0] = ext6(static_cast<int>(b.get(13, 6)));
    v[1] = ext7(static_cast<int>(b.get(6, 7)));
    v[2] = ext6(static_cast<int>(b.get(0, 6)));
}

inline int planarAt(int o, int h, int v, int x, int y)
{
    // Adding 2 before the shift rounds to nearest. The clamp is needed because far pixels
    // extrapolate: o = 0 and h = v = 255 give 383 at x = y = 3.
    return clamp255((x * (h - o) + y * (v - o) + 4 * o + 2) >> 2);
}

void decodePlanar(const Bits& b, uint8_t* rgb, uint8_t* alpha)
{
    int o[3], h[3], v[3];
    planarValues(b, o, h, v);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int p = y * 4 + x;
            for (int ch = 0; ch < 3; ++ch)
                rgb[p * 3 + ch] = static_cast<uint8_t>(planarAt(o[ch], h[ch], v[ch], x, y));
            if (alpha)
                alpha[p] = 255;
        }
}

void decode(unsigned w1, unsigned w2, uint8_t* rgb, uint8_t* alpha, bool punch)
{
    const Bits b = fromWords(w1, w2);
    const bool bit33 = b.get(33, 1) != 0;
    // Without punch-through a clear bit 33 means individual mode, and the sums have no meaning
    // there.
    if (!punch && !bit33) {
        decodeEtc1Part(b, false, false, rgb, alpha);
        return;
    }
    // In the punch-through format a clear bit 33 means that index 2 is a hole. Individual mode
    // does not exist, so the sums are tested in either case.
    const bool hole = punch && !bit33;
    const int r = static_cast<int>(b.get(59, 5)) + sext3(static_cast<int>(b.get(56, 3)));
    const int g = static_cast<int>(b.get(51, 5)) + sext3(static_cast<int>(b.get(48, 3)));
    const int bl = static_cast<int>(b.get(43, 5)) + sext3(static_cast<int>(b.get(40, 3)));
    // The first overflowing sum decides, in the order red, green, blue. An encoder aiming at a
    // later test must therefore keep the earlier sums in range; decodePlanar takes no hole flag,
    // as it has no indices.
    if (r < 0 || r > 31)
        decodeT(b, hole, rgb, alpha);
    else if (g < 0 || g > 31)
        decodeH(b, hole, rgb, alpha);
    else if (bl < 0 || bl > 31)
        decodePlanar(b, rgb, alpha);
    else
        decodeEtc1Part(b, true, hole, rgb, alpha);
}

// ---- Encoding: the ETC1 modes -------------------------------------------------------------
Bits etc1Part(const uint8_t* rgb, int effort, bool differentialOnly)
{
    ETC_RGBA4 px[16];
    // The ETC1 encoder takes its pixels blue first.
    for (int p = 0; p < 16; ++p)
        px[p] = {rgb[p * 3 + 2], rgb[p * 3 + 1], rgb[p * 3], 255};
    uint8_t out[8];
    etc1_encode_block(px, out, effort, differentialOnly);
    Bits b;
    // Byte 0 ends up in bits 63 to 56, matching the positions used by decode.
    for (int i = 0; i < 8; ++i)
        b.v = (b.v << 8) | out[i];
    return b;
}

// ---- Encoding: planar --------------------------------------------------------------------
Bits encodePlanar(const uint8_t* rgb, const Weights& w, bool wide)
{
    const int bits[3] = {6, 7, 6};
    const int wt[3] = {w.r, w.g, w.b};
    int q[3][3]; // channel, (O, H, V)
    // A channel's error depends on no other channel, so each is solved alone: 27 or 125 trials per
    // channel instead of their product over three.
    for (int ch = 0; ch < 3; ++ch) {
        double mean = 0, sx = 0, sy = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const double c = rgb[(y * 4 + x) * 3 + ch];
                mean += c;
                sx += (x - 1.5) * c;
                sy += (y - 1.5) * c;
            }
        mean /= 16;
        // Least-squares slopes of the best plane: the squares of x - 1.5 over the 16 pixels add up
        // to 20, and likewise for y.
        const double dh = sx / 20, dv = sy / 20;
        // The mean belongs to the block's centre at (1.5, 1.5), so going back 1.5 steps both ways
        // gives the origin; the other two points lie 4 steps from it.
        const double o = mean - 1.5 * dh - 1.5 * dv;
        const double vals[3] = {o, o + 4 * dh, o + 4 * dv};
        const int top = (1 << bits[ch]) - 1;
        int best[3] = {0, 0, 0};
        long bestErr = LONG_MAX;
        int start[3];
        // Clamping keeps the starting point itself a valid candidate, so the search below always
        // finds something.
        for (int k = 0; k < 3; ++k)
            start[k] = std::clamp(static_cast<int>(vals[k] * top / 255.0 + 0.5), 0, top);
        const int r = wide ? 2 : 1;
        for (int a = -r; a <= r; ++a)
            for (int bb = -r; bb <= r; ++bb)
                for (int c = -r; c <= r; ++c) {
                    const int qo = start[0] + a, qh = start[1] + bb, qv = start[2] + c;
                    if (qo < 0 || qo > top || qh < 0 || qh > top || qv < 0 || qv > top)
                        continue;
                    // The error is measured on the widened values through planarAt, just as the
                    // decoder computes them, so rounding and clamping are counted.
                    const int eo = bits[ch] == 6 ? ext6(qo) : ext7(qo);
                    const int eh = bits[ch] == 6 ? ext6(qh) : ext7(qh);
                    const int ev = bits[ch] == 6 ? ext6(qv) : ext7(qv);
                    long e = 0;
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 4; ++x) {
                            const long d = planarAt(eo, eh, ev, x, y) - rgb[(y * 4 + x) * 3 + ch];
                            e += d * d;
                        }
                    if (e < bestErr) {
                        bestErr = e;
                        best[0] = qo;
                        best[1] = qh;
                        best[2] = qv;
                    }
                }
        (void)wt;
        for (int k = 0; k < 3; ++k)
            q[ch][k] = best[k];
    }
    const int ro = q[0][0], go = q[1][0], bo = q[2][0];
    Bits b;
    b.set(57, 6, ro);
    b.set(56, 1, go >> 6);
    b.set(49, 6, go & 63);
    b.set(48, 1, bo >> 5);
    b.set(43, 2, (bo >> 3) & 3);
    b.set(39, 3, bo & 7);
    b.set(34, 5, q[0][1] >> 1);
    // Bit 33 must be set: without punch-through a clear bit would select individual mode, with it
    // a block with holes.
    b.set(33, 1, 1);
    b.set(32, 1, q[0][1] & 1);
    b.set(25, 7, q[1][1]);
    b.set(19, 6, q[2][1]);
    b.set(13, 6, q[0][2]);
    b.set(6, 7, q[1][2]);
    b.set(0, 6, q[2][2]);
    // Red and green sums stay in range, the blue one overflows.
    keepInRange(b, 59);
    keepInRange(b, 51);
    forceOverflow(b, 43);
    return b;
}

// ---- Encoding: T and H modes ---------------------------------------------------------------
struct Cluster {
    int member[16];
    int n[2];
    // Mean colour of each group on the 0..255 scale, kept unrounded for quantCandidates.
    double c[2][3];
};

void twoMeans(const uint8_t* rgb, Cluster& cl)
{
    // Start from the split along the channel of largest spread.
    int ch = 0, spread = -1;
    // The first channel wins ties, and the start value -1 lets even a flat block choose one.
    for (int k = 0; k < 3; ++k) {
        int lo = 255, hi = 0;
        for (int p = 0; p < 16; ++p) {
            lo = std::min(lo, static_cast<int>(rgb[p * 3 + k]));
            hi = std::max(hi, static_cast<int>(rgb[p * 3 + k]));
        }
        if (hi - lo > spread) {
            spread = hi - lo;
            ch = k;
        }
    }
    double mean = 0;
    for (int p = 0; p < 16; ++p)
        mean += rgb[p * 3 + ch];
    mean /= 16;
    for (int p = 0; p < 16; ++p)
        cl.member[p] = rgb[p * 3 + ch] > mean ? 1 : 0;
    // At most four rounds; a round that moves no pixel ends the loop early, since the next would
    // repeat it.
    for (int round = 0; round < 4; ++round) {
        double sum[2][3] = {};
        cl.n[0] = cl.n[1] = 0;
        for (int p = 0; p < 16; ++p) {
            ++cl.n[cl.member[p]];
            for (int k = 0; k < 3; ++k)
                sum[cl.member[p]][k] += rgb[p * 3 + k];
        }
        // An empty group takes the other's centre. A block of one colour thus gives two equal
        // centres rather than a division by zero.
        for (int m = 0; m < 2; ++m)
            for (int k = 0; k < 3; ++k)
                cl.c[m][k] = cl.n[m] ? sum[m][k] / cl.n[m] : (cl.n[1 - m] ? sum[1 - m][k] / cl.n[1 - m] : 0);
        bool changed = false;
        for (int p = 0; p < 16; ++p) {
            double d[2] = {0, 0};
            for (int m = 0; m < 2; ++m)
                for (int k = 0; k < 3; ++k) {
                    const double e = rgb[p * 3 + k] - cl.c[m][k];
                    d[m] += e * e;
                }
            const int nm = d[1] < d[0] ? 1 : 0;
            changed = changed || nm != cl.member[p];
            cl.member[p] = nm;
        }
        if (!changed)
            break;
    }
}

// Least error of the block against four paint colours; writes the chosen indices.
long bestPaints(const uint8_t* rgb, const int paints[4][3], const Weights& w, int* index, long limit,
                bool hole = false, const uint8_t* transparent = nullptr)
{
    // Stops once the sum reaches the limit. The index array is then only partly filled, so callers
    // may use it only when the result is below the limit they passed.
    long total = 0;
    for (int i = 0; i < 16 && total < limit; ++i) {
        const int p = posOf(i);
        // Transparent pixels cost nothing and take the hole index.
        if (transparent && transparent[p]) {
            index[i] = 2;
            continue;
        }
        long be = LONG_MAX;
        int bk = 0;
        for (int k = 0; k < 4; ++k) {
            // An opaque pixel must not pick index 2, or it would decode as a hole.
            if (hole && k == 2)
                continue;
            const long e = pixelError(rgb + p * 3, paints[k], w);
            if (e < be) {
                be = e;
                bk = k;
            }
        }
        index[i] = bk;
        total += be;
    }
    return total;
}

// The best block so far. The starting error lets the first candidate win, and the successive
// searches narrow the same object.
struct THResult {
    long err = LONG_MAX;
    Bits bits;
};

void quantCandidates(const double* c, int r, int out[][3], int& n)
{
    n = 0;
    int q[3];
    // Neighbouring 4-bit codes lie 17 apart after ext4. A centre of 100 gives 5.88 + 0.5, cut to
    // 6, which decodes as 102.
    for (int k = 0; k < 3; ++k)
        q[k] = std::clamp(static_cast<int>(c[k] / 17.0 + 0.5), 0, 15);
    for (int a = -r; a <= r; ++a)
        for (int b = -r; b <= r; ++b)
            for (int d = -r; d <= r; ++d) {
                const int v[3] = {q[0] + a, q[1] + b, q[2] + d};
                // Skips codes that do not fit four bits. The clamped centre is among the
                // candidates, so there is at least one.
                if (v[0] < 0 || v[0] > 15 || v[1] < 0 || v[1] > 15 || v[2] < 0 || v[2] > 15)
                    continue;
                std::copy(v, v + 3, out[n++]);
            }
}

void packT(Bits& b, const int* c1, const int* c2, int d, const int* index, bool opaque)
{
    // Starts from zero, then writes the fields in the layout decodeT reads.
    b.v = 0;
    b.set(59, 2, c1[0] >> 2);
    b.set(56, 2, c1[0] & 3);
    b.set(52, 4, c1[1]);
    b.set(48, 4, c1[2]);
    b.set(44, 4, c2[0]);
    b.set(40, 4, c2[1]);
    b.set(36, 4, c2[2]);
    b.set(34, 2, d >> 1);
    b.set(33, 1, opaque ? 1 : 0);
    b.set(32, 1, d & 1);
    // Needs the red pieces in place, since it reads them to choose the free bits. Green and blue
    // sums may fall anywhere, as decode tests red first.
    forceOverflow(b, 59);
    setIndices(b, index);
}

// Answers false when the distance's low bit cannot be expressed (equal colours).
bool packH(Bits& b, const int* c1in, const int* c2in, int d, const int* indexIn, bool opaque)
{
    const int* c1 = c1in;
    const int* c2 = c2in;
    int index[16];
    std::copy(indexIn, indexIn + 16, index);
    const int v1 = (c1[0] << 8) | (c1[1] << 4) | c1[2], v2 = (c2[0] << 8) | (c2[1] << 4) | c2[2];
    // Equal colours make the decoder derive a low bit of 1, so an even distance number cannot be
    // stored.
    if (v1 == v2 && (d & 1) == 0)
        return false;
    // Swapping the colours turns the derived bit round, and k ^ 2 exchanges index pairs 0, 1 and
    // 2, 3 so that pixels keep their paint. Colours 0x123 and 0x456 with d = 5 are swapped; with d
    // = 4 they stay.
    if ((v1 >= v2) != ((d & 1) == 1)) {
        std::swap(c1, c2);
        for (int& k : index)
            k ^= 2;
    }
    b.v = 0;
    b.set(59, 4, c1[0]);
    b.set(56, 3, c1[1] >> 1);
    b.set(52, 1, c1[1] & 1);
    b.set(51, 1, c1[2] >> 3);
    b.set(47, 3, c1[2] & 7);
    b.set(43, 4, c2[0]);
    b.set(39, 4, c2[1]);
    b.set(35, 4, c2[2]);
    b.set(34, 1, d >> 2);
    b.set(33, 1, opaque ? 1 : 0);
    b.set(32, 1, (d >> 1) & 1);
    // Red must stay in range for decode to reach the green test, which is then made to overflow.
    // Both calls read fields written above and so have to follow them.
    keepInRange(b, 59);
    forceOverflow(b, 51);
    setIndices(b, index);
    return true;
}

void searchTH(const uint8_t* rgb, const Weights& w, bool wide, THResult& best, bool opaque = true,
              const uint8_t* transparent = nullptr)
{
    Cluster cl;
    twoMeans(rgb, cl);
    int cand[2][125][3], nc[2];
    // The narrow search tries one quantised colour per group, the wide one up to 27, which makes
    // up to 27 x 27 x 8 combinations for each arrangement.
    const int r = wide ? 1 : 0;
    quantCandidates(cl.c[0], r, cand[0], nc[0]);
    quantCandidates(cl.c[1], r, cand[1], nc[1]);
    int index[16];
    const bool hole = !opaque;
    // H: two lines.
    for (int i = 0; i < nc[0]; ++i)
        for (int j = 0; j < nc[1]; ++j)
            for (int d = 0; d < 8; ++d) {
                int paints[4][3];
                for (int ch = 0; ch < 3; ++ch) {
                    const int a = ext4(cand[0][i][ch]), b = ext4(cand[1][j][ch]);
                    paints[0][ch] = clamp255(a + kDist[d]);
                    paints[1][ch] = clamp255(a - kDist[d]);
                    paints[2][ch] = clamp255(b + kDist[d]);
                    paints[3][ch] = clamp255(b - kDist[d]);
                }
                if (hole)
                    continue; // index 2 is the hole; H blocks with holes are not tried
                // Passing the best error as the limit drops a hopeless candidate after a few
                // pixels.
                const long e = bestPaints(rgb, paints, w, index, best.err);
                if (e < best.err) {
                    Bits b;
                    // packH can refuse the candidate; the earlier best then stays untouched.
                    if (packH(b, cand[0][i], cand[1][j], d, index, opaque)) {
                        best.err = e;
                        best.bits = b;
                    }
                }
            }
    // T: one cluster a single colour, the other a line; both ways round.
    for (int single = 0; single < 2; ++single) {
        const int other = 1 - single;
        for (int i = 0; i < nc[single]; ++i)
            for (int j = 0; j < nc[other]; ++j)
                for (int d = 0; d < 8; ++d) {
                    int paints[4][3];
                    for (int ch = 0; ch < 3; ++ch) {
                        const int a = ext4(cand[single][i][ch]), b = ext4(cand[other][j][ch]);
                        paints[0][ch] = a;
                        paints[1][ch] = clamp255(b + kDist[d]);
                        paints[2][ch] = b;
                        paints[3][ch] = clamp255(b - kDist[d]);
                    }
                    // With holes the paint b itself is not available to opaque pixels, which
                    // leaves them a and the two ends of the line.
                    const long e = bestPaints(rgb, paints, w, index, best.err, hole, transparent);
                    if (e < best.err) {
                        best.err = e;
                        packT(best.bits, cand[single][i], cand[other][j], d, index, opaque);
                    }
                }
    }
}

// Differential mode with the opaque bit clear: index 2 is transparent and the small
// modifiers are zero.
void searchPunchDiff(const uint8_t* rgb, const uint8_t* transparent, const Weights& w, THResult& best)
{
    // Tries both ways of halving the block. Averages count opaque pixels only, as the colour under
    // a hole is not seen.
    for (int flip = 0; flip < 2; ++flip) {
        int avg[2][3] = {}, n[2] = {0, 0};
        for (int i = 0; i < 16; ++i) {
            const int h = flip ? (i >> 1) & 1 : (i >= 8 ? 1 : 0);
            const int p = posOf(i);
            if (transparent[p])
                continue;
            ++n[h];
            for (int ch = 0; ch < 3; ++ch)
                avg[h][ch] += rgb[p * 3 + ch];
        }
        int seed[2][3];
        for (int h = 0; h < 2; ++h)
            for (int ch = 0; ch < 3; ++ch)
                seed[h][ch] = n[h] ? std::clamp((avg[h][ch] / n[h] + 4) >> 3, 0, 31) : -1;
        for (int h = 0; h < 2; ++h)
            for (int ch = 0; ch < 3; ++ch)
                if (seed[h][ch] < 0)
                    seed[h][ch] = seed[1 - h][ch] < 0 ? 0 : seed[1 - h][ch];
        for (int ch = 0; ch < 3; ++ch) {
            const int d = seed[1][ch] - seed[0][ch];
            // The delta has three bits, -4 to 3. Seeds further apart are both replaced by their
            // middle: 10 and 20 become 15 and 15.
            if (d < -4 || d > 3)
                seed[0][ch] = seed[1][ch] = (seed[0][ch] + seed[1][ch]) / 2;
        }
        // Each half picks its best table; bases vary around the seeds within the delta range.
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db) {
                    int b1[3] = {seed[0][0] + dr, seed[0][1] + dg, seed[0][2] + db};
                    bool ok = true;
                    for (int ch = 0; ch < 3; ++ch)
                        ok = ok && b1[ch] >= 0 && b1[ch] <= 31;
                    if (!ok)
                        continue;
                    int b2[3];
                    // The second base follows the first within reach of the delta. The clamp to
                    // 0..31 afterwards moves it only towards b1, which already lies there, so the
                    // delta still fits.
                    for (int ch = 0; ch < 3; ++ch)
                        b2[ch] = std::clamp(seed[1][ch], b1[ch] - 4, b1[ch] + 3);
                    for (int ch = 0; ch < 3; ++ch)
                        b2[ch] = std::clamp(b2[ch], 0, 31);
                    int tables[2] = {0, 0};
                    int index[16];
                    long total = 0;
                    for (int h = 0; h < 2; ++h) {
                        const int* bs = h ? b2 : b1;
                        long hb = LONG_MAX;
                        // Tables of the halves are independent, so each half takes its own best. A
                        // half of holes alone costs 0 and keeps table 0.
                        for (int t = 0; t < 8; ++t) {
                            long e = 0;
                            for (int i = 0; i < 16; ++i) {
                                const int hh = flip ? (i >> 1) & 1 : (i >= 8 ? 1 : 0);
                                const int p = posOf(i);
                                if (hh != h || transparent[p])
                                    continue;
                                long pe = LONG_MAX;
                                const int mods[3] = {0, kModB[t], -kModB[t]};
                                for (int m : mods) {
                                    const int c[3] = {clamp255(ext5(bs[0]) + m), clamp255(ext5(bs[1]) + m),
                                                      clamp255(ext5(bs[2]) + m)};
                                    pe = std::min(pe, pixelError(rgb + p * 3, c, w));
                                }
                                e += pe;
                            }
                            if (e < hb) {
                                hb = e;
                                tables[h] = t;
                            }
                        }
                        total += hb;
                    }
                    if (total >= best.err)
                        continue;
                    // Indices are worked out only for a candidate that beats the best, by
                    // repeating the choice with the winning tables.
                    for (int i = 0; i < 16; ++i) {
                        const int h = flip ? (i >> 1) & 1 : (i >= 8 ? 1 : 0);
                        const int p = posOf(i);
                        if (transparent[p]) {
                            index[i] = 2;
                            continue;
                        }
                        const int* bs = h ? b2 : b1;
                        const int t = tables[h];
                        const int mods[3] = {0, kModB[t], -kModB[t]};
                        // Index codes of the three modifiers; 2 is left out because it marks the
                        // hole.
                        const int ks[3] = {0, 1, 3};
                        long pe = LONG_MAX;
                        for (int m = 0; m < 3; ++m) {
                            const int c[3] = {clamp255(ext5(bs[0]) + mods[m]), clamp255(ext5(bs[1]) + mods[m]),
                                              clamp255(ext5(bs[2]) + mods[m])};
                            const long e = pixelError(rgb + p * 3, c, w);
                            if (e < pe) {
                                pe = e;
                                index[i] = ks[m];
                            }
                        }
                    }
                    Bits b;
                    for (int ch = 0; ch < 3; ++ch) {
                        b.set(59 - ch * 8, 5, b1[ch]);
                        // The mask stores the delta in two's complement: -3 becomes 5, which sext3
                        // turns back.
                        b.set(56 - ch * 8, 3, (b2[ch] - b1[ch]) & 7);
                    }
                    b.set(37, 3, tables[0]);
                    b.set(34, 3, tables[1]);
                    // A clear bit 33 turns on the holes. All three sums are in range, so decode
                    // ends in decodeEtc1Part.
                    b.set(33, 1, 0);
                    b.set(32, 1, flip);
                    setIndices(b, index);
                    best.err = total;
                    best.bits = b;
                }
    }
}

void compress(const uint8_t* rgb, const uint8_t* alpha, const Weights& w, bool exhaustive, unsigned& word1,
              unsigned& word2)
{
    const bool punch = etc2_format == 4;
    uint8_t transparent[16] = {};
    int holes = 0;
    // Alpha counts only in the punch-through format, with the border between 127, a hole, and 128,
    // opaque. Entry points that pass no alpha treat the block as opaque.
    if (punch && alpha)
        for (int p = 0; p < 16; ++p)
            if (alpha[p] < 128) {
                transparent[p] = 1;
                ++holes;
            }
    // Taken from etc_malloc so that the block is listed for this thread's slot, and encodeBlock
    // can free it should an exception skip etc_free.
    uint8_t* dec = static_cast<uint8_t*>(etc_malloc(48));
    THResult best;
    if (holes == 16) {
        Bits b;
        int index[16];
        std::fill(index, index + 16, 2);
        setIndices(b, index);
        best.bits = b; // differential, opaque bit clear, every pixel transparent
    } else if (holes > 0) {
        searchPunchDiff(rgb, transparent, w, best);
        searchTH(rgb, w, exhaustive, best, false, transparent);
    } else {
        // In the punch-through format individual mode is ruled out, because the clear bit 33 it
        // needs would mean holes.
        Bits e = etc1Part(rgb, exhaustive ? 10 : 2, punch);
        // Decodes the candidate so that its error is measured with the same weights as the planar,
        // T and H trials.
        decode(e.w1(), e.w2(), dec, nullptr, punch);
        best.err = blockError(rgb, dec, w);
        best.bits = e;
        Bits pl = encodePlanar(rgb, w, exhaustive);
        decode(pl.w1(), pl.w2(), dec, nullptr, punch);
        const long pe = blockError(rgb, dec, w);
        if (pe < best.err) {
            best.err = pe;
            best.bits = pl;
        }
        // Starts from the better of the ETC1 and planar results, so T or H replaces it only with a
        // strictly smaller error.
        searchTH(rgb, w, exhaustive, best);
    }
    etc_free(dec);
    word1 = best.bits.w1();
    word2 = best.bits.w2();
}

// ---- EAC alpha -------------------------------------------------------------------------
inline const uint8_t* values(int table, int mult, int base)
{
    // Eight bytes per combination, ordered by table, multiplier and base: table 1, multiplier 2,
    // base 3 starts at ((16 + 2) x 256 + 3) x 8 = 36888.
    return valtab + ((table * 16 + mult) * 256 + base) * 8;
}

long alphaFit(const uint8_t* alpha, int table, int mult, int base, long limit, uint8_t* index)
{
    // Adds up the squared distance of each pixel to its nearest of the eight values. As in
    // bestPaints, a result at or above the limit may come from a part of the pixels.
    const uint8_t* v = values(table, mult, base);
    long total = 0;
    for (int i = 0; i < 16 && total < limit; ++i) {
        const int a = alpha[posOf(i)];
        long be = LONG_MAX;
        int bk = 0;
        for (int k = 0; k < 8; ++k) {
            const long d = a - v[k];
            if (d * d < be) {
                be = d * d;
                bk = k;
            }
        }
        // The search passes null, since it needs only the error; packAlpha asks for the indices
        // once at the end.
        if (index)
            index[i] = static_cast<uint8_t>(bk);
        total += be;
    }
    return total;
}

void packAlpha(const uint8_t* alpha, int table, int mult, int base, uint8_t* out)
{
    uint8_t index[16];
    // The unlimited call makes sure that all 16 indices are filled.
    alphaFit(alpha, table, mult, base, LONG_MAX, index);
    out[0] = static_cast<uint8_t>(base);
    out[1] = static_cast<uint8_t>((mult << 4) | table);
    // Sixteen 3-bit indices make 48 bits, with pixel 0 in bits 47 to 45, written highest byte
    // first.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(index[i]) << (45 - 3 * i);
    for (int k = 0; k < 6; ++k)
        out[2 + k] = static_cast<uint8_t>(bits >> (40 - 8 * k));
}

void compressAlpha(const uint8_t* alpha, uint8_t* out, bool slow)
{
    // Returns at once when etcpack_open has already built the table.
    setupAlphaTableAndValtab();
    int lo = 255, hi = 0;
    for (int p = 0; p < 16; ++p) {
        lo = std::min(lo, static_cast<int>(alpha[p]));
        hi = std::max(hi, static_cast<int>(alpha[p]));
    }
    long bestErr = LONG_MAX;
    int bt = 13, bm = 1, bb = lo;
    // A flat block is stored exactly, with the value itself as the base, so no search is needed.
    if (lo == hi) {
        packAlpha(alpha, 13, 1, lo, out); // table 13 holds a zero modifier
        return;
    }
    for (int t = 0; t < 16; ++t) {
        const int span = kAlphaTable[t][7] - kAlphaTable[t][3];
        // Multiplier that stretches the row over the block's range, rounded to nearest. Row 0
        // spans 29, so a range of 255 gives (255 + 14) / 29 = 9; the fast search then tries 8 to
        // 10.
        const int m0 = std::clamp((hi - lo + span / 2) / span, 1, 15);
        const int mlo = slow ? 1 : std::max(1, m0 - 1), mhi = slow ? 15 : std::min(15, m0 + 1);
        for (int m = mlo; m <= mhi; ++m) {
            // Shifts the base so that the middle of the modifiers falls on the middle of the
            // range. For 0..255 with row 0 and multiplier 9 this is 127 + 4 = 131, whose values
            // run from -4 to 257 before clamping.
            const int centre = (lo + hi) / 2 - (kAlphaTable[t][7] + kAlphaTable[t][3]) * m / 2;
            const int r = slow ? 8 : 2;
            // The base is stored in one byte, so the window is cut to 0..255.
            for (int b = std::max(0, centre - r); b <= std::min(255, centre + r); ++b) {
                const long e = alphaFit(alpha, t, m, b, bestErr, nullptr);
                if (e < bestErr) {
                    bestErr = e;
                    bt = t;
                    bm = m;
                    bb = b;
                }
            }
        }
    }
    packAlpha(alpha, bt, bm, bb, out);
}

} // namespace

void setupAlphaTableAndValtab()
{
    // Keeps an existing table. The function takes no lock itself; etcpack_open calls it under its
    // own mutex before the blocks are encoded.
    if (valtab)
        return;
    // 524288 bytes: eight clamped values for each table, multiplier and base, so the alpha search
    // looks them up instead of computing them.
    valtab = static_cast<uint8_t*>(std::malloc(16 * 16 * 256 * 8));
    if (!valtab)
        return;
    for (int t = 0; t < 16; ++t)
        for (int m = 0; m < 16; ++m)
            for (int b = 0; b < 256; ++b)
                for (int k = 0; k < 8; ++k)
                    valtab[((t * 16 + m) * 256 + b) * 8 + k] = static_cast<uint8_t>(clamp255(b + kAlphaTable[t][k] * m));
}

void compressBlockETC2Fast(const uint8_t* rgb, const uint8_t* alpha, unsigned& word1, unsigned& word2)
{
    compress(rgb, alpha, kPlain, false, word1, word2);
}
void compressBlockETC2FastPerceptual(const uint8_t* rgb, unsigned& word1, unsigned& word2)
{
    compress(rgb, nullptr, kPerceptual, false, word1, word2);
}
void compressBlockETC2Exhaustive(const uint8_t* rgb, unsigned& word1, unsigned& word2)
{
    compress(rgb, nullptr, kPlain, true, word1, word2);
}
void compressBlockETC2ExhaustivePerceptual(const uint8_t* rgb, unsigned& word1, unsigned& word2)
{
    compress(rgb, nullptr, kPerceptual, true, word1, word2);
}

void decompressBlockETC2(unsigned word1, unsigned word2, uint8_t* rgb)
{
    // With format 4 holes come out as black, and their transparency is dropped because no alpha
    // array is passed.
    decode(word1, word2, rgb, nullptr, etc2_format == 4);
}

void decompressBlockETC21BitAlpha(unsigned word1, unsigned word2, uint8_t* rgb, uint8_t* alpha)
{
    decode(word1, word2, rgb, alpha, true);
}

void compressBlockAlphaFast(const uint8_t* alpha, uint8_t* out)
{
    compressAlpha(alpha, out, false);
}
void compressBlockAlphaSlow(const uint8_t* alpha, uint8_t* out)
{
    compressAlpha(alpha, out, true);
}

void decompressBlockAlpha(const uint8_t* in, uint8_t* alpha)
{
    // Computes the values from kAlphaTable instead of valtab, so decoding works with the codec
    // closed. The formula is the one that fills valtab, so both sides agree; a multiplier of 0
    // gives the base for all pixels.
    const int base = in[0], mult = in[1] >> 4, table = in[1] & 15;
    uint64_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits = (bits << 8) | in[2 + k];
    // posOf turns the block's column order back into row order, as alphaFit did when reading.
    for (int i = 0; i < 16; ++i) {
        const int k = static_cast<int>((bits >> (45 - 3 * i)) & 7);
        alpha[posOf(i)] = static_cast<uint8_t>(clamp255(base + kAlphaTable[table][k] * mult));
    }
}

} // namespace dnipvr
