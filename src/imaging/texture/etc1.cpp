#include "imaging/texture/etc1.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KV_ETC1_AVX2 1
#include <immintrin.h>
#else
#define KV_ETC1_AVX2 0
#endif

namespace dnipvr {
namespace {

constexpr int64_t kInf = 0x30000000;
constexpr int kModA[8] = {2, 5, 9, 13, 18, 24, 33, 47};
constexpr int kModB[8] = {8, 17, 29, 42, 60, 80, 106, 183};
constexpr int kDelta[8] = {0, 1, 2, 3, -4, -3, -2, -1};

inline int mod(int table, int index)
{
    switch (index) {
    case 0: return kModA[table];
    case 1: return kModB[table];
    case 2: return -kModA[table];
    default: return -kModB[table];
    }
}
inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int expand4(int v) { return (v << 4) | v; }
inline int expand5(int v) { return (v << 3) | (v >> 2); }
// Block position of ETC1 pixel number i (pixels are numbered by columns).
inline int posOf(int i) { return (i % 4) * 4 + i / 4; }
inline int halfOf(int i, int flip) { return flip ? (i >> 1) & 1 : (i >= 8 ? 1 : 0); }

struct Ycc {
    int16_t y, cb, cr;
};
inline Ycc toYcc(int r, int g, int b)
{
    return {static_cast<int16_t>((76 * r + 150 * g + 29 * b + 8) >> 4),
            static_cast<int16_t>((128 * b - 43 * r - 85 * g) >> 4),
            static_cast<int16_t>((128 * r - 107 * g - 21 * b) >> 4)};
}
inline int64_t colourError(const Ycc& c, const Ycc& p, int w)
{
    const int64_t dy = p.y - c.y, db = p.cb - c.cb, dr = p.cr - c.cr;
    const int64_t e = w * dy * dy + db * db + dr * dr;
    return e > kInf ? kInf : e;
}

// ---- One-time tables -------------------------------------------------------------
std::mutex gLock;
std::atomic<bool> gOpen{false};
std::atomic<int> gEffort{0};
std::atomic<bool> gTablesReady{false};
std::atomic<bool> gIndReady{false};
std::atomic<bool> gDiffReady{false};
uint8_t gPalette[256][8][4];
bool gReach4[256], gReach5[256];
// gBasesGiving[wide][t][k][c] bit v: base v (4 bits, or 5 where wide) expanded, with table t
// and index k, has channel value c.
uint32_t gBasesGiving[2][8][4][256];
// The 32 candidate colours of one base, by lane k * 8 + table, laid out for 16-bit
// multiply-adds: luma and blue difference share a 32-bit lane (luma low), the red
// difference is widened to a lane of its own (high half zero) when loaded. A half-block
// search compares a pixel with the candidates of all tables at once. Three cache lines a
// base.
struct alignas(64) CandidateColours {
    uint32_t yCb[32];
    uint16_t cr[32];
};
inline uint32_t packYCb(int y, int cb) { return uint32_t(uint16_t(y)) | (uint32_t(uint16_t(cb)) << 16); }
std::vector<CandidateColours> gIndColours;  // 4096 bases
std::vector<CandidateColours> gDiffColours; // 32768 bases

void buildTables()
{
    if (gTablesReady.load())
        return;
    std::lock_guard<std::mutex> g(gLock);
    if (gTablesReady.load())
        return;
    for (int v = 0; v < 256; ++v)
        for (int t = 0; t < 8; ++t)
            for (int k = 0; k < 4; ++k)
                gPalette[v][t][k] = static_cast<uint8_t>(clamp255(v + mod(t, k)));
    std::memset(gReach4, 0, sizeof gReach4);
    std::memset(gReach5, 0, sizeof gReach5);
    std::memset(gBasesGiving, 0, sizeof gBasesGiving);
    for (int t = 0; t < 8; ++t)
        for (int k = 0; k < 4; ++k) {
            for (int v = 0; v < 16; ++v) {
                gReach4[gPalette[expand4(v)][t][k]] = true;
                gBasesGiving[0][t][k][gPalette[expand4(v)][t][k]] |= 1u << v;
            }
            for (int v = 0; v < 32; ++v) {
                gReach5[gPalette[expand5(v)][t][k]] = true;
                gBasesGiving[1][t][k][gPalette[expand5(v)][t][k]] |= 1u << v;
            }
        }
    gTablesReady.store(true);
}

void buildColours(std::atomic<bool>& ready, std::vector<CandidateColours>& out, int bits)
{
    if (ready.load())
        return;
    std::lock_guard<std::mutex> g(gLock);
    if (ready.load())
        return;
    const int n = 1 << bits;
    out.resize(static_cast<size_t>(n * n * n));
    for (int r = 0; r < n; ++r)
        for (int gg = 0; gg < n; ++gg)
            for (int b = 0; b < n; ++b) {
                const int R = bits == 4 ? expand4(r) : expand5(r);
                const int G = bits == 4 ? expand4(gg) : expand5(gg);
                const int B = bits == 4 ? expand4(b) : expand5(b);
                CandidateColours& c = out[static_cast<size_t>((r * n + gg) * n + b)];
                for (int t = 0; t < 8; ++t)
                    for (int k = 0; k < 4; ++k) {
                        const Ycc v = toYcc(gPalette[R][t][k], gPalette[G][t][k], gPalette[B][t][k]);
                        c.yCb[k * 8 + t] = packYCb(v.y, v.cb);
                        c.cr[k * 8 + t] = uint16_t(v.cr);
                    }
            }
    ready.store(true);
}

// ---- Same-block cache -------------------------------------------------------------
struct CacheEntry {
    uint8_t used;
    uint8_t effort;
    uint32_t tag;
    uint8_t pixels[64];
    uint8_t bytes[8];
};
constexpr int kCacheSlots = 65536;
constexpr int kProbe = 100;
CacheEntry* gCache = nullptr;
std::atomic<uint64_t> gHits{0}, gStores{0};

uint16_t gCrcTable[256];
std::once_flag gCrcOnce;

void buildCrc()
{
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i << 8);
        for (int k = 0; k < 8; ++k)
            c = static_cast<uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
        gCrcTable[i] = c;
    }
}

uint32_t cacheKey(const ETC_RGBA4* block, uint8_t* key)
{
    std::call_once(gCrcOnce, buildCrc);
    std::memcpy(key, block, 64);
    for (int i = 0; i < 16; ++i)
        key[i * 4 + 3] = 255;
    uint32_t h = 0xFFFF;
    for (int i = 0; i < 64; ++i)
        h = (h << 8) ^ gCrcTable[((h >> 8) & 0xFF) ^ key[i]];
    return h;
}

void same_cache_on()
{
    if (!gCache)
        gCache = static_cast<CacheEntry*>(std::calloc(kCacheSlots, sizeof(CacheEntry)));
}
void same_cache_off()
{
    std::free(gCache);
    gCache = nullptr;
}

// ---- Half-block summaries -------------------------------------------------------------
struct Half {
    int n = 0;
    int r[8], g[8], b[8], count[8];
    Ycc ycc[8];
    int mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
    int avg[3] = {0, 0, 0};
    // Per colour, for the wide kernels: minus twice the weighted luma and blue difference,
    // minus twice the red difference, the colour's own weighted square (an error is the
    // candidate's square plus the colour's minus two products) and its count. They are ordered by the
    // colour's share of the error around the half's mean, largest first, so that a bounded
    // evaluation passes its bound after fewer colours; the sums do not depend on the order.
    uint32_t minusTwiceYCb[8], minusTwiceCr[8];
    int32_t square[8], termCount[8];
    // The colours themselves in the same order, packed as the candidates are (the red
    // difference alone in its lane), for the kernels that take differences.
    uint32_t yCb[8], cr[8];
    bool once = true; // every colour stands once
    // The search's luma weight and table range, for the kernels; by table lane, all ones
    // inside the range and zero outside.
    int w = 1, t0 = 0, t1 = 7;
    alignas(32) int32_t inRange[8];
    uint8_t rangeBits = 0xFF; // the same, a bit a table
};

void prepareTerms(Half& h, int w)
{
    int mean[3] = {0, 0, 0}, total = 0;
    for (int j = 0; j < h.n; ++j) {
        mean[0] += h.count[j] * h.ycc[j].y;
        mean[1] += h.count[j] * h.ycc[j].cb;
        mean[2] += h.count[j] * h.ycc[j].cr;
        total += h.count[j];
    }
    int order[8] = {};
    int64_t share[8];
    for (int j = 0; j < h.n; ++j) {
        const Ycc& p = h.ycc[j];
        const int64_t dy = int64_t(p.y) * total - mean[0], db = int64_t(p.cb) * total - mean[1],
                      dr = int64_t(p.cr) * total - mean[2];
        share[j] = h.count[j] * (w * dy * dy + db * db + dr * dr);
        order[j] = j;
    }
    // A stable insertion sort: eight colours at the most.
    for (int i = 1; i < h.n; ++i) {
        const int o = order[i];
        int k = i;
        for (; k > 0 && share[order[k - 1]] < share[o]; --k)
            order[k] = order[k - 1];
        order[k] = o;
    }
    h.once = true;
    for (int i = 0; i < h.n; ++i) {
        const Ycc& p = h.ycc[order[i]];
        h.minusTwiceYCb[i] = packYCb(-2 * w * p.y, -2 * p.cb);
        h.minusTwiceCr[i] = uint16_t(-2 * p.cr);
        h.yCb[i] = packYCb(p.y, p.cb);
        h.cr[i] = uint16_t(p.cr);
        h.square[i] = w * p.y * p.y + p.cb * p.cb + p.cr * p.cr;
        h.termCount[i] = h.count[order[i]];
        h.once = h.once && h.termCount[i] == 1;
    }
}

void summarise(const ETC_RGBA4* px, int flip, Half* halves)
{
    int sum[2][3] = {};
    for (int i = 0; i < 16; ++i) {
        Half& h = halves[halfOf(i, flip)];
        const ETC_RGBA4& p = px[posOf(i)];
        int j = 0;
        while (j < h.n && !(h.r[j] == p.r && h.g[j] == p.g && h.b[j] == p.b))
            ++j;
        if (j == h.n) {
            h.r[j] = p.r;
            h.g[j] = p.g;
            h.b[j] = p.b;
            h.count[j] = 0;
            h.ycc[j] = toYcc(p.r, p.g, p.b);
            ++h.n;
        }
        ++h.count[j];
        const int c[3] = {p.r, p.g, p.b};
        for (int ch = 0; ch < 3; ++ch) {
            h.mn[ch] = std::min(h.mn[ch], c[ch]);
            h.mx[ch] = std::max(h.mx[ch], c[ch]);
            sum[halfOf(i, flip)][ch] += c[ch];
        }
    }
    for (int hh = 0; hh < 2; ++hh)
        for (int ch = 0; ch < 3; ++ch)
            halves[hh].avg[ch] = sum[hh][ch] >> 3;
}

// A block's halves with either flip, summarised once for the exact attempts and the
// searches; prepare gives them the terms of the kernels.
struct BlockHalves {
    Half h[2][2]; // by flip
    explicit BlockHalves(const ETC_RGBA4* px)
    {
        for (int flip = 0; flip < 2; ++flip)
            summarise(px, flip, h[flip]);
    }
    void prepare(int w)
    {
        for (auto& flip : h)
            for (Half& half : flip)
                prepareTerms(half, w);
    }
};

bool sameSingleColour(const Half* h)
{
    return h[0].n == 1 && h[1].n == 1 && h[0].r[0] == h[1].r[0] && h[0].g[0] == h[1].g[0] &&
           h[0].b[0] == h[1].b[0];
}

// ---- Candidates ---------------------------------------------------------------------
struct Candidate {
    int flip = 0;
    bool diff = false;
    int table[2] = {0, 0};
    int base[2][3] = {}; // 4-bit (individual) or 5-bit (differential) values
    uint8_t index[16] = {}; // by ETC1 pixel number
    int64_t error = INT64_MAX;
};

void candidateColour(const Candidate& c, int half, int k, int* rgb)
{
    for (int ch = 0; ch < 3; ++ch) {
        const int v = c.diff ? expand5(c.base[half][ch]) : expand4(c.base[half][ch]);
        rgb[ch] = gPalette[v][c.table[half]][k];
    }
}

// Chooses every pixel's index by the least error and totals the error.
void finishIndices(Candidate& c, const ETC_RGBA4* px, int w)
{
    Ycc cand[2][4];
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 4; ++k) {
            int rgb[3];
            candidateColour(c, h, k, rgb);
            cand[h][k] = toYcc(rgb[0], rgb[1], rgb[2]);
        }
    int64_t total = 0;
    for (int i = 0; i < 16; ++i) {
        const ETC_RGBA4& p = px[posOf(i)];
        const Ycc y = toYcc(p.r, p.g, p.b);
        const int h = halfOf(i, c.flip);
        int best = 0;
        int64_t be = colourError(y, cand[h][0], w);
        for (int k = 1; k < 4; ++k) {
            const int64_t e = colourError(y, cand[h][k], w);
            if (e < be) {
                be = e;
                best = k;
            }
        }
        c.index[i] = static_cast<uint8_t>(best);
        total += be;
    }
    c.error = total;
}

void pack(const Candidate& c, uint8_t* out)
{
    if (c.diff) {
        for (int ch = 0; ch < 3; ++ch) {
            const int d = c.base[1][ch] - c.base[0][ch];
            out[ch] = static_cast<uint8_t>((c.base[0][ch] << 3) | (d & 7));
        }
    } else {
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = static_cast<uint8_t>((c.base[0][ch] << 4) | c.base[1][ch]);
    }
    out[3] = static_cast<uint8_t>((c.table[0] << 5) | (c.table[1] << 2) | (c.diff ? 2 : 0) | c.flip);
    uint32_t msb = 0, lsb = 0;
    for (int i = 0; i < 16; ++i) {
        msb |= static_cast<uint32_t>((c.index[i] >> 1) & 1) << i;
        lsb |= static_cast<uint32_t>(c.index[i] & 1) << i;
    }
    out[4] = static_cast<uint8_t>(msb >> 8);
    out[5] = static_cast<uint8_t>(msb);
    out[6] = static_cast<uint8_t>(lsb >> 8);
    out[7] = static_cast<uint8_t>(lsb);
}

// ---- Exact attempts -------------------------------------------------------------------
// mask[t][v] bit j*4+k: channel value of expanded base v with table t and index k equals
// colour j's channel value.
struct ExactHalf {
    uint16_t mask[3][8][32];
};

bool prepareExact(const Half& h, int bits, ExactHalf& ex)
{
    const bool* reach = bits == 4 ? gReach4 : gReach5;
    for (int j = 0; j < h.n; ++j)
        if (!reach[h.r[j]] || !reach[h.g[j]] || !reach[h.b[j]])
            return false;
    // Only the few bases that give a colour's channel value are visited.
    std::memset(ex.mask, 0, sizeof ex.mask);
    for (int ch = 0; ch < 3; ++ch)
        for (int t = 0; t < 8; ++t)
            for (int j = 0; j < h.n; ++j) {
                const int want = ch == 0 ? h.r[j] : (ch == 1 ? h.g[j] : h.b[j]);
                for (int k = 0; k < 4; ++k)
                    for (uint32_t bases = gBasesGiving[bits == 5][t][k][want]; bases != 0; bases &= bases - 1)
                        ex.mask[ch][t][std::countr_zero(bases)] |= static_cast<uint16_t>(1u << (j * 4 + k));
            }
    return true;
}

// Every colour needs at least one index that all three channels share.
inline bool fits(const Half& h, uint16_t m)
{
    for (int j = 0; j < h.n; ++j)
        if (((m >> (j * 4)) & 0xF) == 0)
            return false;
    return true;
}

// Calls visit(r, g, b) for every fitting base of table t in ascending order until it
// answers true; lo/hi restrict the base range per channel.
template <class F>
bool forFits(const Half& h, const ExactHalf& ex, int t, const int* lo, const int* hi, F visit)
{
    for (int r = lo[0]; r <= hi[0]; ++r) {
        const uint16_t mr = ex.mask[0][t][r];
        if (!fits(h, mr))
            continue;
        for (int g = lo[1]; g <= hi[1]; ++g) {
            const uint16_t mg = mr & ex.mask[1][t][g];
            if (!fits(h, mg))
                continue;
            for (int b = lo[2]; b <= hi[2]; ++b)
                if (fits(h, mg & ex.mask[2][t][b]) && visit(r, g, b))
                    return true;
        }
    }
    return false;
}

bool exactIndices(Candidate& c, const ETC_RGBA4* px)
{
    for (int i = 0; i < 16; ++i) {
        const ETC_RGBA4& p = px[posOf(i)];
        const int h = halfOf(i, c.flip);
        int k = 0;
        for (; k < 4; ++k) {
            int rgb[3];
            candidateColour(c, h, k, rgb);
            if (rgb[0] == p.r && rgb[1] == p.g && rgb[2] == p.b)
                break;
        }
        if (k == 4)
            return false;
        c.index[i] = static_cast<uint8_t>(k);
    }
    c.error = 0;
    return true;
}

bool tryExact(const ETC_RGBA4* px, bool diff, int flip, const Half* h, Candidate& out)
{
    if (h[0].n > 4 || h[1].n > 4)
        return false;
    const int bits = diff ? 5 : 4;
    ExactHalf ex[2];
    if (!prepareExact(h[0], bits, ex[0]) || !prepareExact(h[1], bits, ex[1]))
        return false;
    Candidate c;
    c.flip = flip;
    c.diff = diff;
    const int full[3] = {0, 0, 0};
    const int top[3] = {(1 << bits) - 1, (1 << bits) - 1, (1 << bits) - 1};
    if (!diff) {
        for (int hh = 0; hh < 2; ++hh) {
            bool found = false;
            for (int t = 0; t < 8 && !found; ++t)
                found = forFits(h[hh], ex[hh], t, full, top, [&](int r, int g, int b) {
                    c.table[hh] = t;
                    c.base[hh][0] = r;
                    c.base[hh][1] = g;
                    c.base[hh][2] = b;
                    return true;
                });
            if (!found)
                return false;
        }
    } else {
        // The first half's fits are tried in order; the work is bounded so that a half
        // with very many fits cannot stall the encoder.
        int budget = 4096;
        bool found = false;
        for (int t1 = 0; t1 < 8 && !found && budget > 0; ++t1)
            found = forFits(h[0], ex[0], t1, full, top, [&](int r, int g, int b) {
                if (--budget < 0)
                    return true;
                const int b1[3] = {r, g, b};
                int lo[3], hi[3];
                for (int ch = 0; ch < 3; ++ch) {
                    lo[ch] = std::max(0, b1[ch] - 4);
                    hi[ch] = std::min(31, b1[ch] + 3);
                }
                for (int t2 = 0; t2 < 8; ++t2)
                    if (forFits(h[1], ex[1], t2, lo, hi, [&](int r2, int g2, int b2) {
                            c.table[0] = t1;
                            c.table[1] = t2;
                            c.base[0][0] = r;
                            c.base[0][1] = g;
                            c.base[0][2] = b;
                            c.base[1][0] = r2;
                            c.base[1][1] = g2;
                            c.base[1][2] = b2;
                            return true;
                        }))
                        return true;
                return false;
            });
        if (!found || budget < 0)
            return false;
    }
    if (!exactIndices(c, px))
        return false;
    out = c;
    return true;
}

// ---- Searches ---------------------------------------------------------------------------
struct Ctx {
    int w;
    bool grey;
    int effort;
    int t0, t1; // table range
};

void tableRange(const Half& first, int effort, int& t0, int& t1)
{
    if (effort >= 10) {
        t0 = 0;
        t1 = 7;
        return;
    }
    int spread = 0;
    for (int ch = 0; ch < 3; ++ch)
        spread = std::max(spread, first.mx[ch] - first.mn[ch]);
    if (spread >= 212) { t0 = 5; t1 = 7; }
    else if (spread >= 160) { t0 = 4; t1 = 6; }
    else if (spread >= 120) { t0 = 3; t1 = 5; }
    else if (spread >= 84) { t0 = 2; t1 = 4; }
    else if (spread >= 58) { t0 = 1; t1 = 3; }
    else { t0 = 0; t1 = 3; }
}

// The errors of a half with the candidates of one base, by table. An error is at most
// 3 * 4080^2 + 2 * 4080^2 (below kInf, so never clamped) and a half has eight pixels, so
// 32 bits hold every sum; the differences and the luma weight (1 to 3) fit 16 bits. Every
// kernel gives the same sums.
// A kernel answers the least sum of the tables t0 to t1 and the first table that has it. It
// may stop once every table's sum so far is at least `below` (sums only grow): it then
// answers `below`, a lower bound, and table -1.
// The half carries the luma weight and the table range.
using TableErrorsFn = int32_t (*)(const CandidateColours& c, const Half& h, int32_t below, int* table);

int32_t firstLeast(const int32_t* sums, int t0, int t1, int* table)
{
    int32_t best = sums[t0];
    *table = t0;
    for (int t = t0 + 1; t <= t1; ++t)
        if (sums[t] < best) {
            best = sums[t];
            *table = t;
        }
    return best;
}

int32_t tableErrorsPlain(const CandidateColours& c, const Half& h, int32_t, int* table)
{
    const int w = h.w;
    int32_t sums[8] = {};
    for (int j = 0; j < h.n; ++j) {
        const Ycc& p = h.ycc[j];
        for (int t = 0; t < 8; ++t) {
            int32_t m = kInf;
            for (int k = 0; k < 4; ++k) {
                const uint32_t yc = c.yCb[k * 8 + t];
                const int32_t dy = int16_t(yc & 0xFFFF) - p.y, db = int16_t(yc >> 16) - p.cb,
                              dr = int16_t(c.cr[k * 8 + t]) - p.cr;
                m = std::min(m, w * dy * dy + db * db + dr * dr);
            }
            sums[t] += h.count[j] * m;
        }
    }
    return firstLeast(sums, h.t0, h.t1, table);
}

#if defined(__SSE2__)
int32_t tableErrorsSse2(const CandidateColours& c, const Half& h, int32_t, int* table)
{
    const int w = h.w;
    __m128i sumLo = _mm_setzero_si128(), sumHi = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi32(w | (1 << 16));
    const __m128i* yc = reinterpret_cast<const __m128i*>(c.yCb);
    const __m128i zero = _mm_setzero_si128();
    __m128i cr[8];
    for (int q = 0; q < 4; ++q) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(c.cr) + q);
        cr[2 * q] = _mm_unpacklo_epi16(v, zero);
        cr[2 * q + 1] = _mm_unpackhi_epi16(v, zero);
    }
    for (int j = 0; j < h.n; ++j) {
        const __m128i pyc = _mm_set1_epi32(static_cast<int>(packYCb(h.ycc[j].y, h.ycc[j].cb)));
        const __m128i pcr = _mm_set1_epi32(uint16_t(h.ycc[j].cr));
        __m128i minLo = _mm_set1_epi32(kInf), minHi = minLo;
        for (int k = 0; k < 4; ++k) {
            __m128i e[2];
            for (int q = 0; q < 2; ++q) {
                const __m128i d1 = _mm_sub_epi16(_mm_load_si128(yc + k * 2 + q), pyc);
                const __m128i d2 = _mm_sub_epi16(cr[k * 2 + q], pcr);
                e[q] = _mm_add_epi32(_mm_madd_epi16(d1, _mm_mullo_epi16(d1, weight)), _mm_madd_epi16(d2, d2));
            }
            const __m128i ltLo = _mm_cmplt_epi32(e[0], minLo), ltHi = _mm_cmplt_epi32(e[1], minHi);
            minLo = _mm_or_si128(_mm_and_si128(ltLo, e[0]), _mm_andnot_si128(ltLo, minLo));
            minHi = _mm_or_si128(_mm_and_si128(ltHi, e[1]), _mm_andnot_si128(ltHi, minHi));
        }
        // count * min: at most 8, so a few additions (no 32-bit multiply here).
        const int n = h.count[j];
        for (int i = 0; i < n; ++i) {
            sumLo = _mm_add_epi32(sumLo, minLo);
            sumHi = _mm_add_epi32(sumHi, minHi);
        }
    }
    alignas(16) int32_t sums[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), sumLo);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums + 4), sumHi);
    return firstLeast(sums, h.t0, h.t1, table);
}
#endif

#if KV_ETC1_AVX2
// The least of the sums of tables t0 to t1 and the first table that has it: tables outside
// the range never win (every sum is below INT32_MAX), and the first lane holding the least
// sum is the first table in order.
__attribute__((target("avx2,bmi"))) inline int32_t pickTable(__m256i sum, const Half& h, int* table)
{
    const __m256i inside = _mm256_load_si256(reinterpret_cast<const __m256i*>(h.inRange));
    sum = _mm256_or_si256(sum, _mm256_andnot_si256(inside, _mm256_set1_epi32(INT32_MAX)));
    __m256i least = _mm256_min_epi32(sum, _mm256_permute2x128_si256(sum, sum, 1));
    least = _mm256_min_epi32(least, _mm256_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm256_min_epi32(least, _mm256_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    const unsigned hits = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(sum, least))));
    *table = static_cast<int>(_tzcnt_u32(hits));
    return _mm_cvtsi128_si32(_mm256_castsi256_si128(least));
}

// The bound per table lane: `below` for the tables t0 to t1, the least int outside them, so
// that those lanes have always reached it.
__attribute__((target("avx2"))) inline __m256i boundLanes(const Half& h, int32_t below)
{
    const __m256i inside = _mm256_load_si256(reinterpret_cast<const __m256i*>(h.inRange));
    return _mm256_blendv_epi8(_mm256_set1_epi32(INT32_MIN), _mm256_set1_epi32(below), inside);
}

// Adds colour j's least errors, count times, to the sums; answers whether the kernel may
// stop there because every table is past its bound.
// With once, every count is one.
// The bound is tested after the second and the sixth colour only: the test is a branch
// that is hard to foresee, and costs more than the colours it saves. Sums only grow, so an
// evaluation that goes on past an earlier test that would have stopped it either stops at
// a later one or ends with its exact least sum, which is at least the bound as well;
// callers take either answer alike.
constexpr unsigned kTestAfterColour = (1u << 1) | (1u << 5);
inline bool testsBoundAfter(int j, int n) { return ((kTestAfterColour >> j) & 1) != 0 && j + 1 < n; }
template <bool once>
__attribute__((target("avx2"))) inline bool addColourPastBound(__m256i& sum, __m256i least, const Half& h, int j,
                                                               __m256i bound)
{
    sum = _mm256_add_epi32(sum, once ? least : _mm256_mullo_epi32(least, _mm256_set1_epi32(h.termCount[j])));
    if (!testsBoundAfter(j, h.n))
        return false;
    const __m256i under = _mm256_cmpgt_epi32(bound, sum);
    return _mm256_testz_si256(under, under) != 0;
}

// The candidates' red differences widened to 32-bit lanes, by k.
__attribute__((target("avx2"))) inline void candidateReds(const CandidateColours& c, __m256i* cr)
{
    for (int k = 0; k < 4; ++k)
        cr[k] = _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(c.cr) + k));
}

// The candidates' weighted squares, by k.
__attribute__((target("avx2"))) inline void candidateSquares(const CandidateColours& c, const __m256i* cr, int w,
                                                             __m256i* square)
{
    const __m256i weight = _mm256_set1_epi32(w | (1 << 16));
    for (int k = 0; k < 4; ++k) {
        const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(c.yCb) + k);
        square[k] = _mm256_add_epi32(_mm256_madd_epi16(a, _mm256_mullo_epi16(a, weight)), _mm256_madd_epi16(cr[k], cr[k]));
    }
}

template <bool once, bool unitWeight>
__attribute__((target("avx2,bmi"))) inline int32_t errorsAvx2(const CandidateColours& c, const Half& h, int32_t below,
                                                               int* table)
{
    const __m256i* yc = reinterpret_cast<const __m256i*>(c.yCb);
    __m256i cr[4];
    candidateReds(c, cr);
    const __m256i bound = boundLanes(h, below);
    __m256i sum = _mm256_setzero_si256();
    // Most evaluations of a search stop at the first test, after the second colour. The
    // colours before it take their errors from the differences, which needs no candidate
    // squares: a difference is below 2^13, the weighted luma one below 2^15.
    const int direct = std::min(h.n, 2);
    const __m256i weight = _mm256_set1_epi32(h.w | (1 << 16));
    for (int j = 0; j < direct; ++j) {
        const __m256i pyc = _mm256_set1_epi32(static_cast<int>(h.yCb[j]));
        const __m256i pcr = _mm256_set1_epi32(static_cast<int>(h.cr[j]));
        __m256i part[4];
        for (int k = 0; k < 4; ++k) {
            const __m256i d = _mm256_sub_epi16(_mm256_load_si256(yc + k), pyc);
            const __m256i dr = _mm256_sub_epi16(cr[k], pcr);
            part[k] = _mm256_add_epi32(_mm256_madd_epi16(d, unitWeight ? d : _mm256_mullo_epi16(d, weight)),
                                       _mm256_madd_epi16(dr, dr));
        }
        const __m256i m = _mm256_min_epi32(_mm256_min_epi32(part[0], part[1]), _mm256_min_epi32(part[2], part[3]));
        if (addColourPastBound<once>(sum, m, h, j, bound)) {
            *table = -1;
            return below;
        }
    }
    if (direct == h.n)
        return pickTable(sum, h, table);
    // w(yc - yp)^2 + ... = (w yc^2 + ...) + (w yp^2 + ...) - 2 (w yc yp + ...) for the others:
    // the candidates' squares once, then two multiply-adds a candidate and colour. Twice
    // the weighted luma is below 2^15, every product sum below 2^27.
    __m256i square[4];
    candidateSquares(c, cr, h.w, square);
    for (int j = direct; j < h.n; ++j) {
        const __m256i pyc = _mm256_set1_epi32(static_cast<int>(h.minusTwiceYCb[j]));
        const __m256i pcr = _mm256_set1_epi32(static_cast<int>(h.minusTwiceCr[j]));
        __m256i part[4];
        for (int k = 0; k < 4; ++k)
            part[k] = _mm256_add_epi32(square[k], _mm256_add_epi32(_mm256_madd_epi16(_mm256_load_si256(yc + k), pyc),
                                                                   _mm256_madd_epi16(cr[k], pcr)));
        const __m256i m = _mm256_min_epi32(_mm256_min_epi32(part[0], part[1]), _mm256_min_epi32(part[2], part[3]));
        if (addColourPastBound<once>(sum, _mm256_add_epi32(m, _mm256_set1_epi32(h.square[j])), h, j, bound)) {
            *table = -1;
            return below;
        }
    }
    return pickTable(sum, h, table);
}

__attribute__((target("avx2,bmi"))) int32_t tableErrorsAvx2(const CandidateColours& c, const Half& h, int32_t below,
                                                              int* table)
{
    if (h.w == 1)
        return h.once ? errorsAvx2<true, true>(c, h, below, table) : errorsAvx2<false, true>(c, h, below, table);
    return h.once ? errorsAvx2<true, false>(c, h, below, table) : errorsAvx2<false, false>(c, h, below, table);
}

// The same with fused multiply-adds, the squares too, two candidates of every table a
// 512-bit register: k 0 and 1 in one, 2 and 3 in the other.
#define KV_ETC1_VNNI_TARGET "avx2,bmi,avx512f,avx512bw,avx512vl,avx512vnni"
// The low 256 bits. (GCC 12 warns of an uninitialised value inside several 512-bit
// intrinsics that fill unused lanes with undefined ones, hence this and the zero-masked
// forms below.)
__attribute__((target(KV_ETC1_VNNI_TARGET))) inline __m256i lowHalf(__m512i v)
{
    using Eight = long long __attribute__((vector_size(64)));
    return __m256i(__builtin_shufflevector(Eight(v), Eight(v), 0, 1, 2, 3));
}

template <bool once>
__attribute__((target(KV_ETC1_VNNI_TARGET))) inline int32_t errorsVnni(const CandidateColours& c, const Half& h,
                                                                        int32_t below, int* table)
{
    const __m512i* yc = reinterpret_cast<const __m512i*>(c.yCb);
    const __m256i* cr16 = reinterpret_cast<const __m256i*>(c.cr);
    const __m512i weight = _mm512_set1_epi32(h.w | (1 << 16));
    __m512i a[2], cr[2], square[2];
    for (int q = 0; q < 2; ++q) {
        a[q] = _mm512_load_si512(yc + q);
        cr[q] = _mm512_maskz_cvtepu16_epi32(0xFFFF, _mm256_load_si256(cr16 + q));
        square[q] = _mm512_dpwssd_epi32(_mm512_madd_epi16(cr[q], cr[q]), a[q], _mm512_mullo_epi16(a[q], weight));
    }
    const __m256i bound = _mm256_set1_epi32(below);
    __m256i sum = _mm256_setzero_si256();
    for (int j = 0; j < h.n; ++j) {
        const __m512i pyc = _mm512_set1_epi32(static_cast<int>(h.minusTwiceYCb[j]));
        const __m512i pcr = _mm512_set1_epi32(static_cast<int>(h.minusTwiceCr[j]));
        const __m512i m = _mm512_maskz_min_epi32(0xFFFF,
                                                 _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(square[0], a[0], pyc), cr[0], pcr),
                                                 _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(square[1], a[1], pyc), cr[1], pcr));
        const __m256i least = _mm256_add_epi32(_mm256_min_epi32(lowHalf(m), _mm512_maskz_extracti64x4_epi64(0xFF, m, 1)),
                                               _mm256_set1_epi32(h.square[j]));
        sum = _mm256_add_epi32(sum, once ? least : _mm256_mullo_epi32(least, _mm256_set1_epi32(h.termCount[j])));
        // Stops once no table of the range is under the bound.
        if (testsBoundAfter(j, h.n) && _mm256_mask_cmplt_epi32_mask(h.rangeBits, sum, bound) == 0) {
            *table = -1;
            return below;
        }
    }
    return pickTable(sum, h, table);
}

__attribute__((target(KV_ETC1_VNNI_TARGET))) int32_t tableErrorsVnni(const CandidateColours& c, const Half& h,
                                                                      int32_t below, int* table)
{
    return h.once ? errorsVnni<true>(c, h, below, table) : errorsVnni<false>(c, h, below, table);
}
#endif

TableErrorsFn kernelFor(EtcKernel kernel)
{
    if (kernel == EtcKernel::Plain)
        return tableErrorsPlain;
#if KV_ETC1_AVX2
    if (kernel == EtcKernel::Widest && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni"))
        return tableErrorsVnni;
    if (kernel >= EtcKernel::Wide && __builtin_cpu_supports("avx2"))
        return tableErrorsAvx2;
#endif
#if defined(__SSE2__)
    return tableErrorsSse2;
#else
    return tableErrorsPlain;
#endif
}

// The kernel's form for this half: the wide kernels have one for halves whose colours all
// stand once.
TableErrorsFn kernelForHalf(TableErrorsFn kernel, const Half& h)
{
#if KV_ETC1_AVX2
    if (kernel == tableErrorsVnni)
        return h.once ? errorsVnni<true> : errorsVnni<false>;
    if (kernel == tableErrorsAvx2) {
        if (h.w == 1)
            return h.once ? errorsAvx2<true, true> : errorsAvx2<false, true>;
        return h.once ? errorsAvx2<true, false> : errorsAvx2<false, false>;
    }
#endif
    (void)h;
    return kernel;
}

std::atomic<EtcKernel> gKernelChoice{EtcKernel::Widest};
std::atomic<TableErrorsFn> gTableErrors{nullptr};

TableErrorsFn tableErrorsKernel()
{
    TableErrorsFn f = gTableErrors.load(std::memory_order_relaxed);
    if (!f) {
        f = kernelFor(gKernelChoice.load());
        gTableErrors.store(f, std::memory_order_relaxed);
    }
    return f;
}

// Memoised half-block errors of bases of `bits` bits a channel, with the half's best base
// and table.
template <int bits>
struct HalfEval {
    const Half* h = nullptr;
    const CandidateColours* colours = nullptr; // candidate colours for this base width
    TableErrorsFn kernel = nullptr;
    const Ctx* ctx = nullptr;
    int32_t* mem = nullptr;
    // Per base: the generation of the search that evaluated it (shifted left by 8) and the
    // table of mem, or kBoundOnly. One load tells whether the memory answers.
    uint32_t* mark = nullptr;
    uint32_t gen = 0; // shifted left by 8
    int64_t bestErr = INT64_MAX;
    int bestBase = -1, bestTable = 0;

    int index(int r, int g, int b) const { return (r << (2 * bits)) | (g << bits) | b; }
    static constexpr uint8_t kBoundOnly = 0xFF; // table mark: mem holds a lower bound (table -1)
    int tableOf(int idx) const { return mark[idx] & 0xFF; }
    // The error of base idx in full, from the memory where it has it; the memory and the
    // best base are left as they were.
    int64_t errorOf(int idx) const
    {
        const uint32_t known = mark[idx];
        if ((known & ~0xFFu) == gen && known != (gen | kBoundOnly))
            return mem[idx];
        int bt = 0;
        return kernel(colours[idx], *h, INT32_MAX, &bt); // no sum reaches INT32_MAX: never stops
    }
    // The half's error with base (r, g, b) where it is below `below`; otherwise a lower
    // bound of at least `below` may come instead (callers that see a value at least as
    // large as their bound use it for nothing else). The first evaluation of a base in a
    // search updates the best base, as evaluating every base fully in the same order would.
    int64_t eval(int r, int g, int b, int64_t below = INT64_MAX)
    {
        const int idx = index(r, g, b);
        const uint32_t known = mark[idx];
        const bool seen = (known & ~0xFFu) == gen;
        if (seen && (known != (gen | kBoundOnly) || mem[idx] >= below))
            return mem[idx];
        // The half's error with each table: every pixel colour's least error over the
        // table's four candidates, weighted by its count. All eight tables at once; the
        // first least error of the range wins, as one table after the other would give.
        int bt = 0;
        const int32_t limit = below > INT32_MAX ? INT32_MAX : static_cast<int32_t>(below);
        const int32_t best = kernel(colours[idx], *h, limit, &bt);
        mem[idx] = best;
        mark[idx] = gen | static_cast<uint8_t>(bt); // -1 is kBoundOnly
        // A base seen before had an error at least the best error of then; a bound is no
        // error.
        if (best < bestErr && bt >= 0 && !seen) {
            bestErr = best;
            bestBase = idx;
            bestTable = bt;
        }
        return best;
    }
    // Evaluates every base of the box not evaluated yet, as far as `below`.
    void evalBox(const int* lo, const int* hi, int64_t below)
    {
        for (int r = lo[0]; r <= hi[0]; ++r)
            for (int g = lo[1]; g <= hi[1]; ++g)
                for (int b = lo[2]; b <= hi[2]; ++b)
                    eval(r, g, b, below);
    }
    void baseOf(int idx, int* rgb) const
    {
        const int m = (1 << bits) - 1;
        rgb[0] = (idx >> (2 * bits)) & m;
        rgb[1] = (idx >> bits) & m;
        rgb[2] = idx & m;
    }
};

// The least memoised error in a box of differential bases, every one of them evaluated;
// rows of blue are at most eight long.
using BoxLeastFn = int32_t (*)(const int32_t* mem, const int* lo, const int* hi);

int32_t boxLeastPlain(const int32_t* mem, const int* lo, const int* hi)
{
    int32_t least = INT32_MAX;
    for (int r = lo[0]; r <= hi[0]; ++r)
        for (int g = lo[1]; g <= hi[1]; ++g) {
            const int32_t* row = mem + ((r << 10) | (g << 5));
            for (int b = lo[2]; b <= hi[2]; ++b)
                least = std::min(least, row[b]);
        }
    return least;
}

#if KV_ETC1_AVX2
// Reads eight errors from each row start, so the memory has eight entries to spare.
__attribute__((target("avx2"))) int32_t boxLeastAvx2(const int32_t* mem, const int* lo, const int* hi)
{
    const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(hi[2] - lo[2] + 1), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i top = _mm256_set1_epi32(INT32_MAX);
    __m256i least = top;
    for (int r = lo[0]; r <= hi[0]; ++r)
        for (int g = lo[1]; g <= hi[1]; ++g) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mem + ((r << 10) | (g << 5) | lo[2])));
            least = _mm256_min_epi32(least, _mm256_blendv_epi8(top, v, keep));
        }
    least = _mm256_min_epi32(least, _mm256_permute2x128_si256(least, least, 1));
    least = _mm256_min_epi32(least, _mm256_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm256_min_epi32(least, _mm256_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(_mm256_castsi256_si128(least));
}
#endif

BoxLeastFn boxLeastKernel()
{
#if KV_ETC1_AVX2
    if (gKernelChoice.load(std::memory_order_relaxed) >= EtcKernel::Wide && __builtin_cpu_supports("avx2"))
        return boxLeastAvx2;
#endif
    return boxLeastPlain;
}

// Per-thread memories of the searches, reused through generations of 24 bits.
struct Memories {
    int32_t mem[2][32768 + 8];
    uint32_t mark[2][32768];
    uint32_t gen = 0;
};
Memories& memories()
{
    thread_local std::unique_ptr<Memories> m;
    if (!m)
        m.reset(new Memories()); // zeroed: the spare entries the box kernel reads too
    return *m;
}

// The half comes with its kernel terms prepared (BlockHalves::prepare).
template <int bits>
void startEval(HalfEval<bits>& e, Memories& m, int half, Half* h, const Ctx* ctx)
{
    h->w = ctx->w;
    h->t0 = ctx->t0;
    h->t1 = ctx->t1;
    for (int t = 0; t < 8; ++t)
        h->inRange[t] = t >= ctx->t0 && t <= ctx->t1 ? -1 : 0;
    h->rangeBits = uint8_t((0xFFu << ctx->t0) & (0xFFu >> (7 - ctx->t1)));
    e.h = h;
    e.ctx = ctx;
    e.colours = bits == 4 ? gIndColours.data() : gDiffColours.data();
    e.kernel = kernelForHalf(tableErrorsKernel(), *h);
    e.mem = m.mem[half];
    e.mark = m.mark[half];
    if (++m.gen == 1u << 24) {
        std::memset(m.mark, 0, sizeof m.mark);
        m.gen = 1;
    }
    e.gen = m.gen << 8;
    e.bestErr = INT64_MAX;
    e.bestBase = -1;
}

inline int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void individualHalf(HalfEval<4>& e, const Ctx& ctx)
{
    const Half& h = *e.h;
    if (ctx.grey) {
        for (int v = 0; v < 16; ++v)
            e.eval(v, v, v, e.bestErr);
        return;
    }
    const int seed[3] = {h.avg[0] >> 4, h.avg[1] >> 4, h.avg[2] >> 4};
    e.eval(seed[0], seed[1], seed[2], e.bestErr);
    if (ctx.effort >= 1)
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db)
                    e.eval(clampTo(seed[0] + dr, 0, 15), clampTo(seed[1] + dg, 0, 15), clampTo(seed[2] + db, 0, 15), e.bestErr);
    if (ctx.effort >= 2)
        for (int i = 1; i <= 5; ++i) {
            e.eval(clampTo(seed[0] + i, 0, 15), clampTo(seed[1] + i, 0, 15), clampTo(seed[2] + i, 0, 15), e.bestErr);
            e.eval(clampTo(seed[0] - i, 0, 15), clampTo(seed[1] - i, 0, 15), clampTo(seed[2] - i, 0, 15), e.bestErr);
        }
    if (ctx.effort >= 3)
        for (int j = 0; j < h.n; ++j)
            e.eval(h.r[j] >> 4, h.g[j] >> 4, h.b[j] >> 4, e.bestErr);
    int lo[3], hi[3];
    for (int ch = 0; ch < 3; ++ch) {
        lo[ch] = std::max(0, (h.mn[ch] >> 4) - 1);
        hi[ch] = std::min(15, (h.mx[ch] >> 4) + 1);
        if (ctx.effort >= 5) {
            const int grow = 2 * ctx.effort - 10;
            lo[ch] = clampTo(lo[ch] - grow, 0, 15);
            hi[ch] = clampTo(hi[ch] + grow, 0, 15);
        }
    }
    const int step = ctx.effort >= 15 ? 1 : 2;
    // The loop keeps the first base in its order with the box's least error. The error of
    // any base of the box bounds that: every evaluation may stop one past it, which leaves
    // the box's choice as it was and makes the bound tight from the loop's start instead of
    // from where the loop reaches the colours. The box's base nearest the best one so far
    // gives it.
    int64_t known = INT64_MAX;
    if (e.bestBase >= 0) {
        int near[3];
        e.baseOf(e.bestBase, near);
        for (int ch = 0; ch < 3; ++ch) {
            const int last = lo[ch] + (hi[ch] - lo[ch]) / step * step;
            near[ch] = clampTo(lo[ch] + (near[ch] - lo[ch] + step / 2) / step * step, lo[ch], last);
        }
        known = e.errorOf(e.index(near[0], near[1], near[2]));
    }
    const int64_t past = known == INT64_MAX ? INT64_MAX : known + 1;
    int64_t boxErr = INT64_MAX;
    int box[3] = {seed[0], seed[1], seed[2]};
    for (int r = lo[0]; r <= hi[0]; r += step)
        for (int g = lo[1]; g <= hi[1]; g += step)
            for (int b = lo[2]; b <= hi[2]; b += step) {
                const int64_t bound = std::min(boxErr, past);
                const int64_t err = e.eval(r, g, b, bound);
                if (err < bound) {
                    boxErr = err;
                    box[0] = r;
                    box[1] = g;
                    box[2] = b;
                }
            }
    if (ctx.effort <= 14)
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db)
                    e.eval(clampTo(box[0] + dr, 0, 15), clampTo(box[1] + dg, 0, 15), clampTo(box[2] + db, 0, 15), e.bestErr);
}

bool searchIndividual(const ETC_RGBA4* px, int flip, const Ctx& base, const Half* prepared, Candidate& out)
{
    Half h[2] = {prepared[0], prepared[1]};
    Ctx ctx = base;
    tableRange(h[0], ctx.effort, ctx.t0, ctx.t1);
    Memories& m = memories();
    Candidate c;
    c.flip = flip;
    c.diff = false;
    HalfEval<4> e0;
    startEval(e0, m, 0, &h[0], &ctx);
    individualHalf(e0, ctx);
    int rgb[3];
    e0.baseOf(e0.bestBase, rgb);
    c.table[0] = e0.bestTable;
    std::copy(rgb, rgb + 3, c.base[0]);
    if (sameSingleColour(h)) {
        c.table[1] = c.table[0];
        std::copy(rgb, rgb + 3, c.base[1]);
    } else {
        HalfEval<4> e1;
        startEval(e1, m, 1, &h[1], &ctx);
        individualHalf(e1, ctx);
        e1.baseOf(e1.bestBase, rgb);
        c.table[1] = e1.bestTable;
        std::copy(rgb, rgb + 3, c.base[1]);
    }
    finishIndices(c, px, ctx.w);
    out = c;
    return true;
}

struct DiffSearch {
    HalfEval<5> e[2];
    const Ctx* ctx;
    bool same;
    int64_t best = INT64_MAX;
    int b1[3] = {0, 0, 0}, b2[3] = {0, 0, 0};
    int t[2] = {0, 0};
    bool found = false;
    // Whether every second base the coming pair searches reach is evaluated already.
    bool evaluated = false;
    BoxLeastFn boxLeast = boxLeastKernel();

    // Tries the pair (p1, p1 + d); answers whether it was inside the range.
    bool tryPair(const int* p1, const int* d, const int* lo2 = nullptr, const int* hi2 = nullptr)
    {
        int p2[3];
        for (int ch = 0; ch < 3; ++ch) {
            p2[ch] = p1[ch] + d[ch];
            if (p2[ch] < 0 || p2[ch] > 31)
                return false;
            if (lo2 && (p2[ch] < lo2[ch] || p2[ch] > hi2[ch]))
                return false;
        }
        const int64_t e1 = e[0].eval(p1[0], p1[1], p1[2], best);
        if (e1 >= best)
            return true;
        const int64_t e2 = same ? e1 : e[1].eval(p2[0], p2[1], p2[2], best - e1);
        if (e1 + e2 < best) {
            best = e1 + e2;
            std::copy(p1, p1 + 3, b1);
            std::copy(p2, p2 + 3, b2);
            t[0] = e[0].tableOf(e[0].index(p1[0], p1[1], p1[2]));
            t[1] = same ? t[0] : e[1].tableOf(e[1].index(p2[0], p2[1], p2[2]));
            found = true;
        }
        return true;
    }

    // Every delta in code order (red, then green, then blue); grey blocks use equal deltas.
    void allDeltas(const int* p1, const int* lo2 = nullptr, const int* hi2 = nullptr)
    {
        // The first half's error does not depend on the delta.
        const int64_t e1 = e[0].eval(p1[0], p1[1], p1[2], best);
        if (e1 >= best)
            return;
        if (ctx->grey) {
            if (p1[0] != p1[1] || p1[1] != p1[2])
                return;
            for (int c = 0; c < 8; ++c) {
                const int d[3] = {kDelta[c], kDelta[c], kDelta[c]};
                if (tryPair(p1, d, lo2, hi2) && same)
                    return;
            }
            return;
        }
        // The second bases in reach form a box; code order visits each channel from p1
        // upwards, then from p1 - 4 upwards.
        int wl[3], wh[3];
        for (int ch = 0; ch < 3; ++ch) {
            wl[ch] = std::max(p1[ch] - 4, lo2 ? lo2[ch] : 0);
            wh[ch] = std::min(p1[ch] + 3, hi2 ? hi2[ch] : 31);
            if (wl[ch] > wh[ch])
                return;
        }
        int p2[3];
        if (same) {
            // Every delta gives the same sum: the first in code order is the one kept.
            if (2 * e1 < best) {
                for (int ch = 0; ch < 3; ++ch)
                    p2[ch] = wh[ch] >= p1[ch] ? std::max(wl[ch], p1[ch]) : wl[ch];
                keep(p1, p2, 2 * e1);
            }
            return;
        }
        // The least second error in the box, then the first base in code order that has it:
        // the pair the delta loop would keep last.
        HalfEval<5>& e2 = e[1];
        if (!evaluated)
            e2.evalBox(wl, wh, best - e1);
        const int64_t least = boxLeast(e2.mem, wl, wh);
        if (e1 + least >= best)
            return;
        const auto firstOf = [&](int ch, int i) {
            // The i-th value of channel ch's box in code order.
            const int up = wh[ch] >= p1[ch] ? wh[ch] - std::max(wl[ch], p1[ch]) + 1 : 0;
            return i < up ? std::max(wl[ch], p1[ch]) + i : wl[ch] + (i - up);
        };
        const int n[3] = {wh[0] - wl[0] + 1, wh[1] - wl[1] + 1, wh[2] - wl[2] + 1};
        for (int i = 0; i < n[0]; ++i)
            for (int j = 0; j < n[1]; ++j)
                for (int k = 0; k < n[2]; ++k) {
                    p2[0] = firstOf(0, i);
                    p2[1] = firstOf(1, j);
                    p2[2] = firstOf(2, k);
                    if (e2.mem[e2.index(p2[0], p2[1], p2[2])] == least) {
                        keep(p1, p2, e1 + least);
                        return;
                    }
                }
    }

    // Makes the second half's box ready for the pair searches of the first bases that
    // forEachFirst visits: a second base matters only below best minus the least first
    // error among them, so the box is evaluated as far as that.
    template <class F>
    void prepareSecond(const int* lo, const int* hi, F forEachFirst)
    {
        int64_t least = INT64_MAX;
        forEachFirst([&](const int* p) { least = std::min(least, e[0].eval(p[0], p[1], p[2], best)); });
        if (least < best)
            e[1].evalBox(lo, hi, best - least);
        evaluated = true;
    }

    void keep(const int* p1, const int* p2, int64_t sum)
    {
        best = sum;
        std::copy(p1, p1 + 3, b1);
        std::copy(p2, p2 + 3, b2);
        t[0] = e[0].tableOf(e[0].index(p1[0], p1[1], p1[2]));
        t[1] = same ? t[0] : e[1].tableOf(e[1].index(p2[0], p2[1], p2[2]));
        found = true;
    }
};

bool searchDifferential(const ETC_RGBA4* px, int flip, const Ctx& base, const Half* prepared, Candidate& out)
{
    Half h[2] = {prepared[0], prepared[1]};
    Ctx ctx = base;
    tableRange(h[0], ctx.effort, ctx.t0, ctx.t1);
    Memories& m = memories();
    DiffSearch s;
    s.ctx = &ctx;
    s.same = sameSingleColour(h);
    startEval(s.e[0], m, 0, &h[0], &ctx);
    startEval(s.e[1], m, 1, &h[1], &ctx);
    s.e[1].gen = s.e[0].gen; // both halves share the generation of this search

    // 1. Seeds.
    int seed1[3], seed2[3];
    for (int ch = 0; ch < 3; ++ch) {
        seed1[ch] = h[0].avg[ch] >> 3;
        seed2[ch] = h[1].avg[ch] >> 3;
    }
    bool apart = false;
    for (int ch = 0; ch < 3; ++ch) {
        const int d = seed2[ch] - seed1[ch];
        if (d < -4 || d > 3)
            apart = true;
    }
    if (apart)
        for (int ch = 0; ch < 3; ++ch)
            seed1[ch] = seed2[ch] = (seed1[ch] + seed2[ch]) >> 1;
    if (ctx.grey) {
        const int v = seed1[0];
        for (int ch = 0; ch < 3; ++ch)
            seed1[ch] = v;
        int dv = seed2[0] - v;
        dv = clampTo(dv, -4, 3);
        const int d[3] = {dv, dv, dv};
        s.tryPair(seed1, d);
    } else {
        const int d[3] = {seed2[0] - seed1[0], seed2[1] - seed1[1], seed2[2] - seed1[2]};
        s.tryPair(seed1, d);
    }

    // 2. Around the first seed. The second bases in reach of these first bases form one
    // box; evaluating it at once lets each first base take the least of its part directly.
    const bool pairsInBoxes = !ctx.grey && !s.same;
    const auto aroundSeed = [&](auto visit) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db) {
                    const int p[3] = {clampTo(seed1[0] + dr, 0, 31), clampTo(seed1[1] + dg, 0, 31),
                                      clampTo(seed1[2] + db, 0, 31)};
                    visit(p);
                }
    };
    if (ctx.effort >= 4) {
        if (pairsInBoxes) {
            int lo[3], hi[3];
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::max(0, seed1[ch] - 5);
                hi[ch] = std::min(31, seed1[ch] + 4);
            }
            s.prepareSecond(lo, hi, aroundSeed);
        }
        aroundSeed([&](const int* p) { s.allDeltas(p); });
    }

    // 3. Pairs of the halves' own colours.
    if (ctx.effort >= 5)
        for (int i = 0; i < h[0].n; ++i)
            for (int j = 0; j < h[1].n; ++j) {
                const int p[3] = {h[0].r[i] >> 3, h[0].g[i] >> 3, h[0].b[i] >> 3};
                const int q[3] = {h[1].r[j] >> 3, h[1].g[j] >> 3, h[1].b[j] >> 3};
                const int d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                bool ok = true;
                for (int ch = 0; ch < 3; ++ch)
                    ok = ok && d[ch] >= -4 && d[ch] <= 3;
                if (ok && (!ctx.grey || (p[0] == p[1] && p[1] == p[2] && d[0] == d[1] && d[1] == d[2])))
                    s.tryPair(p, d);
            }

    // 4. Boxes.
    int lo[2][3], hi[2][3];
    for (int hh = 0; hh < 2; ++hh)
        for (int ch = 0; ch < 3; ++ch) {
            int l = std::max(0, (h[hh].mn[ch] >> 3) - 1);
            int u = std::min(31, (h[hh].mx[ch] >> 3) + 1);
            if (ctx.effort >= 15) {
                l = 0;
                u = 31;
            } else if (ctx.effort >= 11) {
                const int grow = 6 * ctx.effort - 60;
                l = clampTo(l - grow, 0, 31);
                u = clampTo(u + grow, 0, 31);
            } else if (ctx.effort <= 9) {
                const int e = std::max(ctx.effort, 2);
                const int c = (l + u) / 2;
                l = c - (c - l) * e / 10;
                u = c + (u - c) * e / 10;
            }
            lo[hh][ch] = l;
            hi[hh][ch] = u;
        }
    int nlo[2][3], nhi[2][3];
    bool empty = false;
    for (int ch = 0; ch < 3; ++ch) {
        nlo[0][ch] = std::max(lo[0][ch], lo[1][ch] - 3);
        nhi[0][ch] = std::min(hi[0][ch], hi[1][ch] + 4);
        nlo[1][ch] = std::max(lo[1][ch], lo[0][ch] - 4);
        nhi[1][ch] = std::min(hi[1][ch], hi[0][ch] + 3);
        empty = empty || nlo[0][ch] > nhi[0][ch] || nlo[1][ch] > nhi[1][ch];
    }
    if (!empty) {
        const int step = ctx.effort < 5 ? 4 : (ctx.effort < 15 ? 3 : 2);
        const auto grid = [&](auto visit) {
            for (int r = nlo[0][0]; r <= nhi[0][0]; r += step)
                for (int g = nlo[0][1]; g <= nhi[0][1]; g += step)
                    for (int b = nlo[0][2]; b <= nhi[0][2]; b += step) {
                        const int p[3] = {r, g, b};
                        visit(p);
                    }
        };
        if (pairsInBoxes)
            s.prepareSecond(nlo[1], nhi[1], grid);
        grid([&](const int* p) { s.allDeltas(p, nlo[1], nhi[1]); });
        // 5. Refine around the best first base.
        if (s.found) {
            const int rad = ctx.effort < 5 ? 3 : (ctx.effort < 15 ? 2 : 1);
            const int c1[3] = {s.b1[0], s.b1[1], s.b1[2]};
            const auto around = [&](auto visit) {
                for (int dr = -rad; dr <= rad; ++dr)
                    for (int dg = -rad; dg <= rad; ++dg)
                        for (int db = -rad; db <= rad; ++db) {
                            const int p[3] = {c1[0] + dr, c1[1] + dg, c1[2] + db};
                            if (p[0] < 0 || p[0] > 31 || p[1] < 0 || p[1] > 31 || p[2] < 0 || p[2] > 31)
                                continue;
                            visit(p);
                        }
            };
            if (pairsInBoxes)
                s.prepareSecond(nlo[1], nhi[1], around);
            around([&](const int* p) { s.allDeltas(p, nlo[1], nhi[1]); });
        }
    }
    if (!s.found)
        return false;
    Candidate c;
    c.flip = flip;
    c.diff = true;
    std::copy(s.b1, s.b1 + 3, c.base[0]);
    if (s.same) {
        std::copy(s.b1, s.b1 + 3, c.base[1]);
        c.table[0] = c.table[1] = s.t[0];
    } else {
        std::copy(s.b2, s.b2 + 3, c.base[1]);
        c.table[0] = s.t[0];
        c.table[1] = s.t[1];
    }
    finishIndices(c, px, ctx.w);
    out = c;
    return true;
}

int lumaWeight(const ETC_RGBA4* px, bool& grey)
{
    grey = true;
    for (int i = 0; i < 16; ++i)
        if (px[i].r != px[i].g || px[i].g != px[i].b)
            grey = false;
    if (grey)
        return 1;
    int sum = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = (px[i].r + px[i].g + px[i].b) / 3;
        sum += (std::abs(px[i].r - a) + std::abs(px[i].g - a) + std::abs(px[i].b - a)) / 3;
    }
    if (sum < 160)
        return 1;
    return sum <= 319 ? 2 : 3;
}

} // namespace

void etclib2_lock() { gLock.lock(); }
void etclib2_unlock() { gLock.unlock(); }

void etclib2_open()
{
    std::lock_guard<std::mutex> g(gLock);
    if (gOpen.load())
        return;
    same_cache_on();
    gOpen.store(true);
}

void etclib2_close()
{
    std::lock_guard<std::mutex> g(gLock);
    if (!gOpen.load())
        return;
    same_cache_off();
    gOpen.store(false);
}

void etclib2_set_option(int effort)
{
    gEffort.store(std::clamp(effort, 0, 15));
}

int etclib2_get_option()
{
    return gEffort.load();
}

EtcKernel etc1_use_kernel(EtcKernel kernel)
{
    const EtcKernel previous = gKernelChoice.exchange(kernel);
    gTableErrors.store(kernelFor(kernel));
    return previous;
}

EtcCacheStats etclib2_cache_stats()
{
    return {gHits.load(), gStores.load()};
}

void add_same_cache(const ETC_RGBA4* block, const uint8_t* bytes, int effort)
{
    uint8_t key[64];
    const uint32_t tag = cacheKey(block, key);
    std::lock_guard<std::mutex> g(gLock);
    if (!gCache)
        return;
    const uint32_t home = tag & 0xFFFF;
    CacheEntry* slot = &gCache[home];
    for (int i = 0; i < kProbe; ++i) {
        CacheEntry& e = gCache[(home + i) & 0xFFFF];
        if (!e.used || (e.tag == tag && e.effort == effort)) {
            slot = &e;
            break;
        }
    }
    slot->used = 0;
    slot->tag = tag;
    slot->effort = static_cast<uint8_t>(effort);
    std::memcpy(slot->pixels, key, 64);
    std::memcpy(slot->bytes, bytes, 8);
    slot->used = 1;
    gStores.fetch_add(1);
}

int get_same_cache(const ETC_RGBA4* block, uint8_t* out, int effort)
{
    uint8_t key[64];
    const uint32_t tag = cacheKey(block, key);
    std::lock_guard<std::mutex> g(gLock);
    if (!gCache)
        return 0;
    const uint32_t home = tag & 0xFFFF;
    for (int i = 0; i < kProbe; ++i) {
        const CacheEntry& e = gCache[(home + i) & 0xFFFF];
        if (e.used && e.tag == tag && std::memcmp(e.pixels, key, 64) == 0 && (e.effort == 255 || e.effort == effort)) {
            std::memcpy(out, e.bytes, 8);
            gHits.fetch_add(1);
            return 1;
        }
    }
    return 0;
}

void etc1_encode_block(const ETC_RGBA4* block, uint8_t* out, int effort, bool differentialOnly)
{
    buildTables();
    buildColours(gIndReady, gIndColours, 4);
    buildColours(gDiffReady, gDiffColours, 5);
    Ctx ctx;
    ctx.w = lumaWeight(block, ctx.grey);
    ctx.effort = std::clamp(effort, 0, 15);
    Candidate best;
    BlockHalves halves(block);
    for (int flip = 0; flip < 2; ++flip)
        if (!differentialOnly && tryExact(block, false, flip, halves.h[flip], best)) {
            pack(best, out);
            return;
        }
    for (int flip = 0; flip < 2; ++flip)
        if (tryExact(block, true, flip, halves.h[flip], best)) {
            pack(best, out);
            return;
        }
    halves.prepare(ctx.w);
    best.error = INT64_MAX;
    for (int diff = differentialOnly ? 1 : 0; diff < 2; ++diff)
        for (int flip = 0; flip < 2; ++flip) {
            Candidate c;
            const bool ok = diff ? searchDifferential(block, flip, ctx, halves.h[flip], c)
                                 : searchIndividual(block, flip, ctx, halves.h[flip], c);
            if (ok && c.error < best.error)
                best = c;
        }
    if (best.error == INT64_MAX) {
        // A differential search always finds its seed pair; this only guards the packing.
        best.diff = true;
    }
    pack(best, out);
}

void etclib2_encode(const ETC_RGBA4* block, uint8_t* out)
{
    if (!gOpen.load())
        etclib2_open();
    buildTables();
    buildColours(gIndReady, gIndColours, 4);
    buildColours(gDiffReady, gDiffColours, 5);
    const int effort = gEffort.load();
    if (get_same_cache(block, out, effort))
        return;
    Ctx ctx;
    ctx.w = lumaWeight(block, ctx.grey);
    ctx.effort = effort;
    Candidate best;
    BlockHalves halves(block);
    const struct { bool diff; int flip; } order[4] = {{false, 0}, {false, 1}, {true, 0}, {true, 1}};
    for (const auto& o : order) {
        if (tryExact(block, o.diff, o.flip, halves.h[o.flip], best)) {
            pack(best, out);
            add_same_cache(block, out, 255);
            return;
        }
    }
    halves.prepare(ctx.w);
    best.error = INT64_MAX;
    for (const auto& o : order) {
        Candidate c;
        const bool ok = o.diff ? searchDifferential(block, o.flip, ctx, halves.h[o.flip], c)
                               : searchIndividual(block, o.flip, ctx, halves.h[o.flip], c);
        if (ok && c.error < best.error)
            best = c;
    }
    pack(best, out);
    add_same_cache(block, out, effort);
}

void etclib2_decode(const uint8_t* in, ETC_RGBA4* block)
{
    etc1_decode_block(in, block);
    add_same_cache(block, in, 255);
}

void etc1_decode_block(const uint8_t* in, ETC_RGBA4* block)
{
    buildTables();
    const bool diff = (in[3] & 2) != 0;
    const int flip = in[3] & 1;
    const int table[2] = {in[3] >> 5, (in[3] >> 2) & 7};
    int base[2][3];
    for (int ch = 0; ch < 3; ++ch) {
        if (diff) {
            const int b1 = in[ch] >> 3;
            const int d = kDelta[in[ch] & 7];
            const int b2 = b1 + d;
            base[0][ch] = expand5(b1);
            // The standard leaves an overflowing second base undefined: clamp it.
            base[1][ch] = b2 < 0 ? 0 : (b2 > 31 ? 255 : expand5(b2));
        } else {
            base[0][ch] = expand4(in[ch] >> 4);
            base[1][ch] = expand4(in[ch] & 15);
        }
    }
    const uint32_t msb = (static_cast<uint32_t>(in[4]) << 8) | in[5];
    const uint32_t lsb = (static_cast<uint32_t>(in[6]) << 8) | in[7];
    for (int i = 0; i < 16; ++i) {
        const int h = halfOf(i, flip);
        const int k = static_cast<int>(((msb >> i) & 1) << 1 | ((lsb >> i) & 1));
        ETC_RGBA4& p = block[posOf(i)];
        p.r = gPalette[base[h][0]][table[h]][k];
        p.g = gPalette[base[h][1]][table[h]][k];
        p.b = gPalette[base[h][2]][table[h]][k];
        p.a = 255;
    }
}

} // namespace dnipvr
