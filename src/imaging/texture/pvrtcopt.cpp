/*
 * Improves textures in two separate steps. pvrtc_optimize_filter works on plain pixels and gives
 * fully transparent ones a colour, drawn from their visible neighbours or set by the mode.
 * pvrtc_bin_optimizer edits an encoded 4 bpp file image in place, level by level: it chooses all
 * modulation anew, searches better colours for blocks whose error reaches a threshold, then
 * settles modulation and hidden blocks. A Level ties the encoded blocks to the reference and to a
 * decoded copy, which has to follow the changes because blockError reads it. The colour search
 * runs in four phases, so that adjacent blocks aren't searched at the same time.
 */
#include "imaging/texture/pvrtcopt.h"

#include "imaging/texture/cmt.h"
#include "imaging/texture/pvrkit.h"
#include "imaging/texture/pvrtc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dnipvr {
namespace {

inline int wrap(int v, int n) { return ((v % n) + n) % n; }
inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// ---- Pre-filter --------------------------------------------------------------------------
struct Filter {
    uint8_t* px;
    int w, h;
    // 0 marks a pixel with some alpha, 255 a transparent one not filled yet, and 1..30 the round
    // that filled it, which is also its distance in pixels from the visible area.
    std::vector<uint8_t> map;
    uint8_t* at(int x, int y) { return px + (static_cast<size_t>(wrap(y, h)) * w + wrap(x, w)) * 4; }
    uint8_t& m(int x, int y) { return map[static_cast<size_t>(wrap(y, h)) * w + wrap(x, w)]; }
};

// Grows colour outwards from the visible pixels, one ring a round. A pixel filled in round r gets
// mark r + 1, which is above r, so it isn't a source until the next round and the scan order
// doesn't affect the result.
void fillRounds(Filter& f)
{
    for (int r = 0; r < 30; ++r)
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                if (f.m(x, y) != 255)
                    continue;
                int fx = 0, fy = 0;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        if ((dx || dy) && f.m(x + dx, y + dy) <= r) {
                            found = true;
                            fx = x + dx;
                            fy = y + dy;
                        }
                if (!found)
                    continue;
                const uint8_t* n = f.at(fx, fy);
                int radius = (r >= 3 && r <= 5) ? 3 : 2;
                if (r == 0 && (n[0] > 249 || n[1] > 249 || n[2] > 249))
                    radius = 1;
                long sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx) {
                        if ((!dx && !dy) || f.m(x + dx, y + dy) > r)
                            continue;
                        const uint8_t* s = f.at(x + dx, y + dy);
                        for (int k = 0; k < 3; ++k)
                            sum[k] += s[k];
                        ++count;
                    }
                uint8_t* p = f.at(x, y);
                // count is at least 1: the neighbour found above lies within even the smallest
                // radius.
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(sum[k] / count);
                f.m(x, y) = static_cast<uint8_t>(r + 1);
            }
}

// Pulls filled pixels towards the colours nearer the visible area, by s percent. Pass i changes
// just the pixels marked i + 1, as only they touch a mark of i or less, and reads only marks up to
// i, so the passes must run from the inside out.
void smooth(Filter& f, int s)
{
    for (int i = 0; i < 20; ++i)
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                if (f.m(x, y) <= i)
                    continue;
                double ox = 0, oy = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && f.m(x + dx, y + dy) <= i) {
                            ox += dx;
                            oy += dy;
                            ++n;
                        }
                if (!n)
                    continue;
                // The mean offset to the inner neighbours points back to the visible area. If they
                // lie on opposite sides it can be 0, 0; then each step lands on the pixel itself,
                // count stays 0 and the pixel is left alone.
                ox /= n;
                oy /= n;
                long sum[3] = {0, 0, 0};
                int count = 0;
                for (int step = 0; step < 20; ++step) {
                    const int sx = std::clamp(static_cast<int>(ox * step), -20, 20);
                    const int sy = std::clamp(static_cast<int>(oy * step), -20, 20);
                    if (f.m(x + sx, y + sy) > i)
                        continue;
                    const uint8_t* p = f.at(x + sx, y + sy);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += p[k];
                    ++count;
                }
                if (!count)
                    continue;
                uint8_t* p = f.at(x, y);
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(clamp255((p[k] * (100 - s) + static_cast<int>(sum[k] / count) * s) / 100));
            }
}

// A 3 x 3 mean with diagonals at 0.7, over all but the visible pixels. It reads from a copy, since
// blurred values would otherwise feed into the pixels that follow.
void blur(Filter& f)
{
    const std::vector<uint8_t> before(f.px, f.px + static_cast<size_t>(f.w) * f.h * 4);
    auto src = [&](int x, int y) { return &before[(static_cast<size_t>(wrap(y, f.h)) * f.w + wrap(x, f.w)) * 4]; };
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            if (f.m(x, y) == 0)
                continue;
            double sum[3] = {0, 0, 0}, wsum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const double wt = (dx && dy) ? 0.7 : 1.0;
                    const uint8_t* p = src(x + dx, y + dy);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += wt * p[k];
                    wsum += wt;
                }
            uint8_t* p = f.at(x, y);
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(clamp255(static_cast<int>(sum[k] / wsum)));
        }
}

// ---- Optimiser -----------------------------------------------------------------------------
// A colour in its stored precision: red, green, blue, alpha steps.
struct Stored {
    // Steps as stored, not 8-bit values; each lies in 0..max. An opaque colour has max[3] = 0, so
    // moved refuses any alpha change.
    int c[4];
    int max[4];
    bool opaque;
    bool isA;
};

// Cuts one colour out of a colour word. Colour A is shifted down past bit 0, which isn't part of
// it, so both kinds have blue at the bottom of v.
Stored toStored(uint32_t word, bool isA)
{
    Stored s;
    s.isA = isA;
    const uint32_t v = isA ? (word >> 1) & 0x7FFF : (word >> 16) & 0xFFFF;
    s.opaque = isA ? (word >> 15) & 1 : (word >> 31) & 1;
    if (s.opaque) {
        if (isA) {
            s.c[0] = (v >> 9) & 31; s.c[1] = (v >> 4) & 31; s.c[2] = v & 15;
            s.max[0] = 31; s.max[1] = 31; s.max[2] = 15;
        } else {
            s.c[0] = (v >> 10) & 31; s.c[1] = (v >> 5) & 31; s.c[2] = v & 31;
            s.max[0] = s.max[1] = s.max[2] = 31;
        }
        s.c[3] = 0;
        s.max[3] = 0;
    } else {
        if (isA) {
            s.c[3] = (v >> 11) & 7; s.c[0] = (v >> 7) & 15; s.c[1] = (v >> 3) & 15; s.c[2] = v & 7;
            s.max[0] = 15; s.max[1] = 15; s.max[2] = 7;
        } else {
            s.c[3] = (v >> 12) & 7; s.c[0] = (v >> 8) & 15; s.c[1] = (v >> 4) & 15; s.c[2] = v & 15;
            s.max[0] = s.max[1] = s.max[2] = 15;
        }
        s.max[3] = 7;
    }
    return s;
}

// Puts a colour back with its opaque flag and leaves the other colour and bit 0 as they are. The
// inverse of toStored, so a colour that no search step changed gives the same word again.
uint32_t withStored(uint32_t word, const Stored& s)
{
    uint32_t v;
    if (s.opaque) {
        v = s.isA ? (uint32_t(s.c[0]) << 9 | uint32_t(s.c[1]) << 4 | uint32_t(s.c[2])) | 0x4000u
                  : (uint32_t(s.c[0]) << 10 | uint32_t(s.c[1]) << 5 | uint32_t(s.c[2])) | 0x8000u;
    } else {
        v = s.isA ? (uint32_t(s.c[3]) << 11 | uint32_t(s.c[0]) << 7 | uint32_t(s.c[1]) << 3 | uint32_t(s.c[2]))
                  : (uint32_t(s.c[3]) << 12 | uint32_t(s.c[0]) << 8 | uint32_t(s.c[1]) << 4 | uint32_t(s.c[2]));
    }
    if (s.isA)
        return (word & ~0xFFFEu) | (v << 1);
    return (word & 0xFFFFu) | (v << 16);
}

// Goes through a whole colour word so that the 8-bit values come from the same code as in
// decoding.
void widen(const Stored& s, int* out)
{
    PvrtcColours c;
    const uint32_t w = withStored(0, s);
    pvrtc_unpack_colours(s.isA ? w : w, c);
    const int* src = s.isA ? c.a : c.b;
    std::copy(src, src + 4, out);
}

struct Level {
    Pvrtc4View view;
    // ref and dec point at this level's first pixel, in the order blue, green, red, alpha, and
    // must be set before refAt or decAt is used; the constructor leaves them null.
    const uint8_t* ref;
    uint8_t* dec;
    int w, h;
    // When set, the pixel buffers hold their rows in the opposite order to the blocks: with h = 8,
    // texture row 0 is buffer row 7.
    bool bottomFirst;
    int level;
    Level(uint8_t* data, int w_, int h_) : view(data, w_, h_), ref(nullptr), dec(nullptr), w(w_), h(h_),
                                           bottomFirst(false), level(3) {}
    // Reference and decoded pixels of texture pixel (x, y), as red, green, blue, alpha.
    const uint8_t* refAt(int x, int y) const
    {
        x = wrap(x, w);
        y = wrap(y, h);
        return ref + (static_cast<size_t>(bottomFirst ? h - 1 - y : y) * w + x) * 4;
    }
    uint8_t* decAt(int x, int y) const
    {
        x = wrap(x, w);
        y = wrap(y, h);
        return dec + (static_cast<size_t>(bottomFirst ? h - 1 - y : y) * w + x) * 4;
    }
};

inline void bgraToRgba(const uint8_t* p, int* out)
{
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
    out[3] = p[3];
}

inline long modError(const int* want, const uint8_t* got)
{
    const long da = want[3] - got[3], dr = want[0] - got[0], dg = want[1] - got[1], db = want[2] - got[2];
    return 2 * da * da + dr * dr + dg * dg + db * db;
}

// Gives each pixel of the block the modulation value that comes closest to the reference under the
// present colours, and writes the resulting pixels to the decoded copy. Colours stay untouched, so
// other blocks aren't affected. It has to run after a colour change, or the codes and the decoded
// copy no longer fit the colours. A tie keeps the lower value.
void rechooseModulation(Level& L, int bx, int by)
{
    bool changed = false;
    const bool punch = (L.view.colourWord(bx, by) & 1) != 0;
    uint32_t word = L.view.modulationWord(bx, by);
    for (int ly = 0; ly < 4; ++ly)
        for (int lx = 0; lx < 4; ++lx) {
            const int x = bx * 4 + lx, y = by * 4 + ly;
            if (x >= L.w || y >= L.h)
                continue;
            int a[4], b[4], want[4];
            L.view.interpolate(x, y, a, b);
            bgraToRgba(L.refAt(x, y), want);
            int best = 0;
            long be = -1;
            uint8_t bestPx[4] = {0, 0, 0, 0};
            for (int v = 0; v < 4; ++v) {
                uint8_t out[4];
                Pvrtc4View::blend(a, b, v, punch, out);
                const long e = modError(want, out);
                if (be < 0 || e < be) {
                    be = e;
                    best = v;
                    std::memcpy(bestPx, out, 4);
                }
            }
            const int shift = (ly * 4 + lx) * 2;
            if (static_cast<int>((word >> shift) & 3) != best) {
                word = (word & ~(3u << shift)) | (static_cast<uint32_t>(best) << shift);
                changed = true;
            }
            uint8_t* d = L.decAt(x, y);
            d[0] = bestPx[2];
            d[1] = bestPx[1];
            d[2] = bestPx[0];
            d[3] = bestPx[3];
        }
    if (changed)
        L.view.setModulationWord(bx, by, word);
}

// Half the mean error plus the worst pixel, so one bad pixel is enough to reach the threshold. Two
// opaque pixels that differ by 8 in red alone give 64, and a block otherwise exact scores 64 / 16
// / 2 + 64 = 66.
double blockError(const Level& L, int bx, int by)
{
    double sum = 0, worst = 0;
    for (int ly = 0; ly < 4; ++ly)
        for (int lx = 0; lx < 4; ++lx) {
            const uint8_t* r = L.refAt(bx * 4 + lx, by * 4 + ly);
            const uint8_t* d = L.decAt(bx * 4 + lx, by * 4 + ly);
            if (r[3] == 0 && d[3] == 0)
                continue;
            // Colour errors count less the more transparent the pixels are: the factor is 1 for
            // two opaque pixels and falls towards 1/3.
            const double o = (r[3] / 255.0 + d[3] / 255.0 + 1) / 3;
            const double da = r[3] - d[3], dr = r[2] - d[2], dg = r[1] - d[1], db = r[0] - d[0];
            const double v = 3 * da * da + o * (dr * dr + dg * dg + db * db);
            sum += v;
            worst = std::max(worst, v);
        }
    return (sum / 16) / 2 + worst;
}

// The 64 pixels a block's colours reach, with the other blocks' share of their blends
// precomputed so that trying a colour is cheap.
struct Region {
    // self is this block's bilinear weight out of 16; otherA and otherB hold the neighbours'
    // colours already multiplied by theirs, so a trial needs only other + self * colour.
    struct Px {
        int want[4];
        int otherA[4], otherB[4];
        int self;
        bool punch;
    } px[64];
    bool opaque;
};

// Collects the window from two pixels before the block to two after it. The neighbours' colours
// are taken as they are now: if one of their colour words changes later, the region is out of
// date.
void buildRegion(const Level& L, int bx, int by, Region& R)
{
    R.opaque = true;
    int i = 0;
    for (int dy = -2; dy <= 5; ++dy)
        for (int dx = -2; dx <= 5; ++dx, ++i) {
            const int x = bx * 4 + dx, y = by * 4 + dy;
            Region::Px& p = R.px[i];
            bgraToRgba(L.refAt(x, y), p.want);
            R.opaque = R.opaque && p.want[3] == 255;
            p.punch = L.view.punch(x, y);
            // Bilinear weights of the four blocks around the pixel.
            const int px = x - 2, py = y - 2;
            // Floor division: px = -3 must give block -1 with fx = 1, where plain division gives
            // block 0.
            const int bx0 = px >= 0 ? px / 4 : -((-px + 3) / 4), by0 = py >= 0 ? py / 4 : -((-py + 3) / 4);
            const int fx = px - bx0 * 4, fy = py - by0 * 4;
            std::fill(p.otherA, p.otherA + 4, 0);
            std::fill(p.otherB, p.otherB + 4, 0);
            p.self = 0;
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k) {
                    const int wgt = (k ? fx : 4 - fx) * (j ? fy : 4 - fy);
                    if (!wgt)
                        continue;
                    const int cbx = wrap(bx0 + k, L.view.blocksWide()), cby = wrap(by0 + j, L.view.blocksHigh());
                    if (cbx == wrap(bx, L.view.blocksWide()) && cby == wrap(by, L.view.blocksHigh())) {
                        p.self += wgt;
                        continue;
                    }
                    const PvrtcColours c = L.view.colours(cbx, cby);
                    for (int ch = 0; ch < 4; ++ch) {
                        p.otherA[ch] += wgt * c.a[ch];
                        p.otherB[ch] += wgt * c.b[ch];
                    }
                }
        }
}

// Lets every pixel take its best modulation value, so colours are judged by what they could reach,
// not by the stored codes. It stops once the sum gets to limit; the result is then only good for
// the test e < limit, which fails.
long regionError(const Region& R, const int* a, const int* b, long limit)
{
    long total = 0;
    for (int i = 0; i < 64 && total < limit; ++i) {
        const Region::Px& p = R.px[i];
        int ia[4], ib[4];
        for (int ch = 0; ch < 4; ++ch) {
            ia[ch] = (p.otherA[ch] + p.self * a[ch] + 8) >> 4;
            ib[ch] = (p.otherB[ch] + p.self * b[ch] + 8) >> 4;
        }
        long be = -1;
        for (int v = 0; v < 4; ++v) {
            uint8_t out[4];
            Pvrtc4View::blend(ia, ib, v, p.punch, out);
            const long e = modError(p.want, out);
            if (be < 0 || e < be)
                be = e;
        }
        total += be;
    }
    return total;
}

// Returns false as soon as a channel leaves 0..max; out is then only partly moved and must not be
// used.
bool moved(const Stored& base, const int* delta, Stored& out)
{
    out = base;
    for (int ch = 0; ch < 4; ++ch) {
        out.c[ch] = base.c[ch] + delta[ch];
        if (out.c[ch] < 0 || out.c[ch] > base.max[ch])
            return false;
    }
    return true;
}

struct Search {
    const Region* R;
    Stored A, B; // best so far
    long best;
    int wa[4], wb[4];

    bool bExceedsA(const Stored& b, const Stored& aRef) const
    {
        int cb[4], ca[4];
        widen(b, cb);
        widen(aRef, ca);
        for (int ch = 0; ch < 4; ++ch)
            if (cb[ch] > ca[ch])
                return true;
        return false;
    }
    // Only a strict improvement is kept, so best doesn't rise and the starting colours stay when
    // nothing beats them.
    bool tryPair(const Stored& a, const Stored& b)
    {
        int ca[4], cb[4];
        widen(a, ca);
        widen(b, cb);
        const long e = regionError(*R, ca, cb, best);
        if (e < best) {
            best = e;
            A = a;
            B = b;
            return true;
        }
        return false;
    }
};

// Starts from the stored colours and tries several sets of moves, keeping a pair only if it lowers
// the region's error. The opaque flags and bit 0 of the word stay as they were. Higher levels try
// more moves and take longer.
void searchColours(Level& L, int bx, int by)
{
    const int lvl = L.level;
    Region R;
    buildRegion(L, bx, by, R);
    const uint32_t word0 = L.view.colourWord(bx, by);
    const Stored A0 = toStored(word0, true), B0 = toStored(word0, false);
    Search s{&R, A0, B0, 0, {}, {}};
    {
        int ca[4], cb[4];
        widen(A0, ca);
        widen(B0, cb);
        s.best = regionError(R, ca, cb, 1L << 62);
    }
    const long E = s.best;
    const int chans = R.opaque ? 3 : 4;
    auto alphaOk = [&](const int* d) { return R.opaque ? d[3] == 0 : true; };
    const int S = lvl <= 0 ? 16 : (lvl <= 2 ? 20 : (lvl <= 4 ? 25 : 32));
    // The best move of each channel alone, measured against `best`; the moved channels
    // together form the new colour. For colour A, candidates count only while colour B
    // exceeds colour A somewhere.
    auto channelMoves = [&](const Stored& base, const Stored& other, bool moveA, long best) {
        // Each channel is measured with the others at their base values, so the moves put together
        // are only a guess; the callers hand the result to tryPair, which measures the
        // combination.
        Stored result = base;
        Stored aRef = base;
        for (int ch = 0; ch < chans; ++ch) {
            long chBest = best;
            int bestK = 0;
            for (int k = -S; k <= S; ++k) {
                int d[4] = {0, 0, 0, 0};
                d[ch] = k;
                Stored c;
                if (!k || !moved(base, d, c) || (moveA && !s.bExceedsA(other, aRef)))
                    continue;
                int ca[4], cb[4];
                widen(moveA ? c : other, ca);
                widen(moveA ? other : c, cb);
                const long e = regionError(R, ca, cb, chBest);
                if (e < chBest) {
                    chBest = e;
                    bestK = k;
                }
            }
            result.c[ch] = base.c[ch] + bestK;
            if (moveA && ch == 2)
                aRef.c[2] = result.c[2];
        }
        return result;
    };
    // 1. Colour B channel by channel; 2. colour A likewise, against the new colour B.
    s.tryPair(s.A, channelMoves(B0, A0, false, E));
    {
        const Stored curB = s.B;
        s.tryPair(channelMoves(A0, curB, true, s.best), curB);
    }
    // 3. Joint grey moves of both colours.
    {
        // Red, green and blue move by one common number of steps. At D = 8 an opaque region gives
        // 17 * 17 = 289 pairs, one with alpha 17 * 17 * 17 * 17 = 83521, so the early stop in
        // regionError matters here.
        const int D = lvl <= 1 ? 2 : (lvl <= 3 ? 4 : 8);
        const int am = R.opaque ? 0 : D;
        Stored bestA = s.A, bestB = s.B;
        long bestE = s.best;
        for (int l = -D; l <= D; ++l)
            for (int m = -am; m <= am; ++m) {
                const int db[4] = {l, l, l, m};
                Stored nb;
                if (!moved(B0, db, nb))
                    continue;
                int cb[4];
                widen(nb, cb);
                for (int x = -D; x <= D; ++x)
                    for (int y = -am; y <= am; ++y) {
                        if (!l && !m && !x && !y)
                            continue;
                        const int da[4] = {x, x, x, y};
                        Stored na;
                        if (!moved(A0, da, na) || !s.bExceedsA(B0, A0))
                            continue;
                        int ca[4];
                        widen(na, ca);
                        const long e = regionError(R, ca, cb, bestE);
                        if (e < bestE) {
                            bestE = e;
                            bestA = na;
                            bestB = nb;
                        }
                    }
            }
        if (bestE < s.best) {
            s.best = bestE;
            s.A = bestA;
            s.B = bestB;
        }
    }
    // 4 and 5. Every small move of colour B, then of colour A.
    const int c = lvl <= 2 ? 1 : 2;
    for (int which = 0; which < 2; ++which) {
        // The centre is fixed for the round; tryPair changes s.A and s.B, and moves counted from
        // those would drift.
        const Stored baseA = s.A, baseB = s.B;
        for (int d0 = -c; d0 <= c; ++d0)
            for (int d1 = -c; d1 <= c; ++d1)
                for (int d2 = -c; d2 <= c; ++d2)
                    for (int d3 = -c; d3 <= c; ++d3) {
                        const int d[4] = {d0, d1, d2, d3};
                        if (!alphaOk(d) || (!d0 && !d1 && !d2 && !d3))
                            continue;
                        Stored n;
                        if (which == 0) {
                            if (moved(baseB, d, n))
                                s.tryPair(s.A, n);
                        } else if (moved(baseA, d, n) && s.bExceedsA(s.B, baseA)) {
                            s.tryPair(n, s.B);
                        }
                    }
    }
    // 6. Both colours together by one step.
    if (lvl >= 5) {
        const Stored baseA = s.A, baseB = s.B;
        // Reads code as eight base-3 digits, each less 1: four steps for colour A, then four for
        // colour B. 3 to the power 8 is 6561, which covers all combinations; code 3280 has every
        // digit 1, thus no move, and is skipped.
        for (int code = 0; code < 6561; ++code) {
            int d[8], v = code;
            for (int& k : d) {
                k = v % 3 - 1;
                v /= 3;
            }
            bool zero = true;
            for (int k : d)
                zero = zero && k == 0;
            if (zero || !alphaOk(d) || !alphaOk(d + 4))
                continue;
            Stored na, nb;
            if (moved(baseA, d, na) && moved(baseB, d + 4, nb))
                s.tryPair(na, nb);
        }
    }
    uint32_t word = withStored(withStored(word0, s.A), s.B);
    if (word != word0)
        L.view.setColourWord(bx, by, word);
    // The new colours also reach into the neighbouring blocks, whose codes aren't touched here;
    // transparencyPass goes over the blocks again for that.
    rechooseModulation(L, bx, by);
}

bool transparentInBoth(const Level& L, int bx, int by)
{
    for (int ly = 0; ly < 4; ++ly)
        for (int lx = 0; lx < 4; ++lx)
            if (L.refAt(bx * 4 + lx, by * 4 + ly)[3] != 0 || L.decAt(bx * 4 + lx, by * 4 + ly)[3] != 0)
                return false;
    return true;
}

struct PhaseCtx {
    Level* L;
    double threshold;
};

// Skips blocks with nothing to see in either image, then spends the search only on blocks whose
// error reaches the threshold. The decoded copy has to be up to date, as both tests read it.
void visitBlock(PhaseCtx& c, int bx, int by)
{
    if (transparentInBoth(*c.L, bx, by))
        return;
    if (blockError(*c.L, bx, by) >= c.threshold)
        searchColours(*c.L, bx, by);
}

// Unpacks a block number made by phaseBlocks: bx in the low 16 bits, by above them, so (3, 2)
// travels as 131075.
int phaseJob(dnicmt::tag_cmt_work* work, int, int index)
{
    auto* c = static_cast<PhaseCtx*>(dnicmt::cmt_func_get_src_buf(work, index));
    if (!c)
        return 1;
    const int p = dnicmt::cmt_func_get_param(work, index);
    visitBlock(*c, p & 0xFFFF, p >> 16);
    return 1;
}

// Each phase takes every second block both ways. A search reads the colour words of the eight
// blocks around it, and with even block counts, wrapping included, those belong to other phases.
// Blocks of one phase can thus run in parallel without reading a colour that another is changing.
constexpr int kPhase[4][2] = {{0, 0}, {0, 4}, {4, 0}, {4, 4}}; // row offset, column offset

void phaseBlocks(const Level& L, int phase, std::vector<int>& out)
{
    out.clear();
    for (int y = kPhase[phase][0]; y < L.view.blocksHigh() * 4; y += 8)
        for (int x = kPhase[phase][1]; x < L.view.blocksWide() * 4; x += 8)
            out.push_back((x / 4) | (y / 4) << 16);
}

// Runs the four phases one after another, since each reads colours the ones before it wrote. With
// one processor, or when cmt_initialize fails, it works on this thread; that fallback starts again
// at phase 0.
void colourPass(Level& L, double threshold, pvr_progress_fn cb, void* ud)
{
    PhaseCtx ctx{&L, threshold};
    std::vector<int> blocks;
    auto serial = [&]() {
        for (int phase = 0; phase < 4; ++phase) {
            phaseBlocks(L, phase, blocks);
            for (int b : blocks)
                visitBlock(ctx, b & 0xFFFF, b >> 16);
            // Reports 30, 47, 65 and 82, as phase * 70 / 4 gives 0, 17, 35 and 52. A nonzero
            // return from the callback ends the serial run.
            if (cb && cb(ud, 30 + phase * 70 / 4) != 0)
                return;
        }
    };
    if (dnicmt::cmt_get_num_procs() <= 1) {
        serial();
        return;
    }
    for (int phase = 0; phase < 4; ++phase) {
        phaseBlocks(L, phase, blocks);
        dnicmt::tag_cmt_work work;
        if (!dnicmt::cmt_initialize(&work, 32, static_cast<int>(blocks.size()))) {
            dnicmt::cmt_uninitialize(&work);
            serial();
            return;
        }
        for (int b : blocks)
            dnicmt::cmt_add_block_param(&work, &ctx, nullptr, b);
        dnicmt::cmt_start(&work, phaseJob);
        while (dnicmt::cmt_end_wait(&work)) {
            if (cb && cb(ud, 30 + phase * 70 / 4 + dnicmt::cmt_get_progress(&work) * 70 / 400) != 0)
                break;
        }
        dnicmt::cmt_uninitialize(&work);
    }
}

// Goes over the whole level once the colours are final. Blocks with a visible reference pixel get
// their modulation chosen again. Fully hidden ones that still decode to some alpha are switched to
// punch-through; at level 0 no block counts as hidden.
void transparencyPass(Level& L)
{
    for (int by = 0; by < L.view.blocksHigh(); ++by)
        for (int bx = 0; bx < L.view.blocksWide(); ++bx) {
            bool hidden = L.level > 0;
            for (int ly = 0; ly < 4 && hidden; ++ly)
                for (int lx = 0; lx < 4 && hidden; ++lx)
                    hidden = L.refAt(bx * 4 + lx, by * 4 + ly)[3] == 0;
            if (!hidden) {
                rechooseModulation(L, bx, by);
                continue;
            }
            int visible = 0;
            for (int ly = 0; ly < 4; ++ly)
                for (int lx = 0; lx < 4; ++lx) {
                    uint8_t out[4];
                    L.view.decodePixel(bx * 4 + lx, by * 4 + ly, out);
                    visible += out[3] != 0;
                }
            if (!visible)
                continue;
            // Bit 0 turns on punch-through, and 0xAAAAAAAA is the value 2 for all 16 pixels, which
            // blend turns into alpha 0. The two colours stay, so pixels in neighbouring blocks
            // aren't affected.
            L.view.setColourWord(bx, by, L.view.colourWord(bx, by) | 1u);
            L.view.setModulationWord(bx, by, 0xAAAAAAAAu);
            for (int ly = 0; ly < 4; ++ly)
                for (int lx = 0; lx < 4; ++lx) {
                    const int x = bx * 4 + lx, y = by * 4 + ly;
                    if (x >= L.w || y >= L.h)
                        continue;
                    uint8_t out[4];
                    L.view.decodePixel(x, y, out);
                    uint8_t* d = L.decAt(x, y);
                    d[0] = out[2];
                    d[1] = out[1];
                    d[2] = out[0];
                    d[3] = out[3];
                }
        }
}

} // namespace

// Recolours pixels with alpha 0 and leaves alpha and visible pixels alone. Nothing changes if no
// pixel has alpha 0 or memory for the map runs out. fillRounds comes first in every mode, as the
// modes work on its marks; a mode outside 0..9 counts as 0, the plain fill.
void pvrtc_optimize_filter(uint8_t* pixels, int width, int height, int mode)
{
    if (!pixels || height <= 0 || width <= 0)
        return;
    if (mode < 0 || mode > 9)
        mode = 0;
    const size_t n = static_cast<size_t>(width) * height;
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i)
        any = pixels[i * 4 + 3] == 0;
    if (!any)
        return;
    Filter f{pixels, width, height, {}};
    try {
        f.map.resize(n);
    } catch (...) {
        return;
    }
    for (size_t i = 0; i < n; ++i)
        f.map[i] = pixels[i * 4 + 3] == 0 ? 255 : 0;
    fillRounds(f);
    switch (mode) {
    case 1: case 2: case 3: case 4:
        smooth(f, mode * 25);
        if (mode >= 3)
            blur(f);
        break;
    case 5:
        // The fixed seed gives the same noise on each run with the same C library; channels fall
        // in 78..177. It also restarts the sequence for other users of rand in the process.
        std::srand(1);
        for (size_t i = 0; i < n; ++i)
            if (f.map[i] >= 1 && f.map[i] <= 254) {
                const int r = ((std::rand() >> 5) % 100) + 78;
                const int g = ((std::rand() >> 5) % 100) + 78;
                const int b = ((std::rand() >> 5) % 100) + 78;
                pixels[i * 4] = static_cast<uint8_t>(b);
                pixels[i * 4 + 1] = static_cast<uint8_t>(g);
                pixels[i * 4 + 2] = static_cast<uint8_t>(r);
            }
        break;
    // Marks 1..254 are the filled pixels; visible ones (0) and unreached ones (255) are passed
    // over.
    case 6: case 7:
        for (size_t i = 0; i < n; ++i)
            if (f.map[i] >= 1 && f.map[i] <= 254)
                std::memset(pixels + i * 4, mode == 6 ? 255 : 0, 3);
        break;
    case 8: case 9:
        for (size_t i = 0; i < n; ++i)
            if (f.map[i] >= 2 && f.map[i] <= 254) {
                // Fades towards white or black with distance: mark 2 keeps its colour, 12 is half
                // way, 22 and above reach the target. In mode 8 a value of 100 at mark 12 becomes
                // 177.
                const double k = std::min(1.0, (f.map[i] - 2) / 20.0);
                const double target = mode == 8 ? 255 : 0;
                for (int ch = 0; ch < 3; ++ch)
                    pixels[i * 4 + ch] = static_cast<uint8_t>(clamp255(static_cast<int>(k * target + (1 - k) * pixels[i * 4 + ch])));
            }
        break;
    default: break;
    }
    // Pixels that no round reached.
    for (size_t i = 0; i < n; ++i)
        if (f.map[i] == 255)
            std::memset(pixels + i * 4, (mode == 6 || mode == 8) ? 255 : 0, 3);
}

// Changes file and decoded in place and returns 1 on success, 0 for input it can't use. The blocks
// must be 4 bpp PVRTC, as the header's format isn't read here; reference and decoded hold the
// levels one after another. When a later level turns out to be cut short, the result is 0 but the
// earlier levels have already been changed.
int pvrtc_bin_optimizer(const uint8_t* reference, int width, int height, uint8_t* file, size_t file_size,
                        uint8_t* decoded, int levels, int level, pvr_progress_fn callback, void* user_data)
{
    if (!reference || !file || !decoded || file_size <= 52)
        return 0;
    size_t offset;
    bool bottomFirst = false;
    if (kit::get32(file) == kit::kPvr3Version) {
        const uint32_t meta = kit::get32(file + 48);
        if (meta > file_size - 52)
            return 0;
        offset = 52 + meta;
        for (size_t p = 52; p + 12 <= 52 + meta;) {
            // Each metadata entry has 12 bytes of head (tag, key, length) and then len bytes of
            // data; a length running past the metadata ends the walk. Key 3 holds three
            // orientation bytes, and the second, at p + 13, tells the vertical direction.
            const uint32_t len = kit::get32(file + p + 8);
            if (len > 52 + meta - p - 12)
                break;
            if (kit::get32(file + p) == kit::kPvr3Version && kit::get32(file + p + 4) == 3 && len == 3)
                bottomFirst = file[p + 13] != 0;
            p += 12 + len;
        }
    } else if (std::memcmp(file + 44, "PVR!", 4) == 0) {
        offset = 52;
        bottomFirst = (kit::get32(file + 16) & 0x10000) != 0;
    } else {
        return 0;
    }
    // Higher levels lower the bar, so more blocks are searched.
    const double threshold = level <= 2 ? 64 : (level <= 4 ? 36 : 16);
    int w = width, h = height;
    const uint8_t* ref = reference;
    uint8_t* dec = decoded;
    for (int i = 0; i < std::max(levels, 1); ++i) {
        const size_t size = static_cast<size_t>(std::max(8, (w + 3) & ~3)) * std::max(8, (h + 3) & ~3) / 2;
        if (offset + size > file_size)
            return 0;
        // Small levels are left as they are and count as success; the levels after this one are no
        // larger, so the loop can end.
        if (w < 5 || h < 5)
            return 1;
        Level L(file + offset, w, h);
        L.ref = ref;
        L.dec = dec;
        L.bottomFirst = bottomFirst;
        L.level = level;
        // Fills the decoded copy for this level before colourPass measures errors from it.
        for (int by = 0; by < L.view.blocksHigh(); ++by)
            for (int bx = 0; bx < L.view.blocksWide(); ++bx)
                rechooseModulation(L, bx, by);
        colourPass(L, threshold, callback, user_data);
        transparencyPass(L);
        offset += size;
        ref += static_cast<size_t>(w) * h * 4;
        dec += static_cast<size_t>(w) * h * 4;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return 1;
}

} // namespace dnipvr
