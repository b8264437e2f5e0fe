// Pixel conversion onto the working palette: nearest colour, serpentine and adaptive error
// diffusion, and error distribution inside 2 x 2 blocks.
#include "imaging/encoder/colorspacework.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace dnisimplereduce {

namespace {
int32_t clampi(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

uint32_t inStride(int32_t width) { return ((uint32_t(width) * 24 + 31) >> 5) * 4; }
uint32_t outStride(int32_t width) { return ((uint32_t(width) * 8 + 31) >> 5) * 4; }

// The random bits of the diffusion conversions, restarted with seed 1 by each conversion.
struct Lcg {
    uint32_t x = 1;
    int32_t next()
    {
        x = 214013u * x + 2531011u;
        return int32_t((x >> 16) & 0x7FFF);
    }
};

// Y, U and V side by side; read from a row, the fourth lane is the next slot's Y, never used.
using Lanes = int32_t __attribute__((vector_size(16)));

// Two doubles side by side, and their bits.
using Doubles = double __attribute__((vector_size(16)));
using Bits = int64_t __attribute__((vector_size(16)));
using Ints = int32_t __attribute__((vector_size(8)));
constexpr int64_t kSign = INT64_MIN;

Doubles twoAt(const double* p, int32_t i)
{
    Doubles d;
    std::memcpy(&d, p + i, sizeof d);
    return d;
}

// One row of YUV colours with a margin slot on each side holding the edge pixels, and one
// slot more so that a slot can be read as four lanes.
struct YuvRow {
    std::vector<YUV> px;
    void fill(const DNISR_RGBTRIPLE* src, int32_t width)
    {
        px.resize(size_t(width) + 3);
        for (int32_t x = 0; x < width; ++x) {
            const DNISR_RGBTRIPLE& c = src[x];
            const bool again = x > 0 && c.rgbtBlue == src[x - 1].rgbtBlue && c.rgbtGreen == src[x - 1].rgbtGreen &&
                               c.rgbtRed == src[x - 1].rgbtRed; // runs of one colour convert once
            px[size_t(x) + 1] = again ? px[size_t(x)] : CColorSpace::RgbToYuv(&c);
        }
        px[0] = px[1];
        px[size_t(width) + 1] = px[size_t(width)];
    }
    const YUV& at(int32_t slot) const { return px[size_t(slot)]; }
};

// The error a row's slots receive from the row above: Y, U and V in the first three lanes.
struct ErrRow {
    std::vector<Lanes> v;
    explicit ErrRow(int32_t width) : v(size_t(width) + 2, Lanes{}) {}
    Lanes& at(int32_t slot) { return v[size_t(slot)]; }
};

YUV lowPass(const YuvRow& c, const YuvRow& p, int32_t s)
{
    auto f = [&](auto ch, int32_t centre, int32_t div) {
        return (centre * ch(c.at(s)) + 2 * ch(c.at(s - 1)) + 2 * ch(c.at(s + 1)) + 2 * ch(p.at(s)) +
                ch(p.at(s - 1)) + ch(p.at(s + 1))) / div;
    };
    return {f([](const YUV& q) { return q.Y; }, 24, 32), f([](const YUV& q) { return q.U; }, 8, 16),
            f([](const YUV& q) { return q.V; }, 8, 16)};
}

Lanes lanesAt(const YuvRow& r, int32_t slot)
{
    Lanes l;
    std::memcpy(&l, &r.px[size_t(slot)], sizeof l);
    return l;
}

// All three channels at once: the weights and the division are the same for each.
YUV smoothed(const YuvRow& c, const YuvRow& p, int32_t s)
{
    const Lanes sum = 3 * (lanesAt(c, s - 1) + lanesAt(c, s) + lanesAt(c, s + 1) + lanesAt(p, s)) +
                      2 * (lanesAt(p, s - 1) + lanesAt(p, s + 1));
    const Lanes m = sum / 16;
    return {m[0], m[1], m[2]};
}
} // namespace

int32_t CColorSpace::NearestPaltIndex(int32_t Y, int32_t U, int32_t V)
{
    const int32_t y = clampi(Y, 0, 511);
    CacheSlot& slot = m_cache[y];
    if (slot.index >= 0 && slot.U == U && slot.V == V)
        return slot.index;
    const int32_t start = m_yStart[y];
    if (start < 0) {
        slot = {start, U, V};
        return start;
    }
    int32_t best = start;
    uint32_t bestD = PaltDistance(y, U, V, start);
    int32_t up = start, down = start;
    bool upOpen = true, downOpen = true;
    auto yGap = [&](int32_t i) {
        const int64_t t = int64_t(m_scaleY * (m_gamma[m_paltYuv[i].Y] - m_gamma[y]));
        return t * t;
    };
    while (upOpen || downOpen) {
        if (upOpen) {
            if (++up >= m_paltCount || yGap(up) > int64_t(bestD)) {
                upOpen = false;
            } else if (const uint32_t d = PaltDistance(y, U, V, up); d <= bestD) {
                bestD = d;
                best = up;
            }
        }
        if (downOpen) {
            if (--down < 0 || yGap(down) > int64_t(bestD)) {
                downOpen = false;
            } else if (const uint32_t d = PaltDistance(y, U, V, down); d < bestD) {
                bestD = d;
                best = down;
            }
        }
    }
    slot = {best, U, V};
    return best;
}

uint32_t CColorSpace::GetNearPaltIndexes(YUV c)
{
    const int32_t y = clampi(c.Y, 0, 511);
    CacheSlot& slot = m_cache[y];
    if (slot.index >= 0 && slot.U == c.U && slot.V == c.V)
        return uint32_t(slot.index);
    const int32_t start = m_yStart[y];
    if (start < 0)
        return uint32_t(start) | 0xFFFFFF00u;
    // The four nearest entries, nearest first.
    int32_t idx[4] = {-1, -1, -1, -1};
    uint32_t dist[4] = {0, 0, 0, 0};
    auto offer = [&](int32_t i) {
        const uint32_t d = PaltDistance(y, c.U, c.V, i);
        int32_t k = 4;
        while (k > 0 && (idx[k - 1] < 0 || d < dist[k - 1]))
            --k;
        if (k >= 4)
            return;
        for (int32_t m = 3; m > k; --m) {
            idx[m] = idx[m - 1];
            dist[m] = dist[m - 1];
        }
        idx[k] = i;
        dist[k] = d;
    };
    auto bound = [&]() { return idx[3] < 0 ? INT64_MAX : int64_t(dist[3]); };
    auto yGap = [&](int32_t i) {
        const int64_t t = int64_t(m_scaleY * (m_gamma[m_paltYuv[i].Y] - m_gamma[y]));
        return t * t;
    };
    offer(start);
    for (int32_t up = start + 1; up < m_paltCount && yGap(up) <= bound(); ++up)
        offer(up);
    for (int32_t down = start - 1; down >= 0 && yGap(down) + 100 <= bound(); --down)
        offer(down);
    uint32_t packed = 0;
    for (int k = 0; k < 4; ++k)
        packed |= uint32_t(idx[k] < 0 ? 0xFF : idx[k] & 0xFF) << (24 - 8 * k);
    slot = {idx[0], c.U, c.V};
    return packed;
}

namespace {
enum class Mode { Flat, Serpentine, Adaptive, Block };

// The nearest-entry search of one conversion (the palette stays as it is meanwhile).
//
// NearestPaltIndex walks up and down from the entry where the query's Y sits, alternately,
// taking later entries on equal distance going up and earlier ones going down, and closes a
// direction once the Y gap alone exceeds the best distance. Where that gap never exceeds an
// entry's distance and never shrinks away from the start entry (true of a palette in Y
// order whose start table is current, checked for each Y), no entry at the least
// distance is ever passed over, and the walk ends on the highest index among them: the
// answer is the least distance, highest index first. Then any search that finds that
// entry will do: queries inside a grid of 8 x 8 x 8 cells of Y, U and V, once their cell
// has been asked often enough, scan only the entries whose least distance to the cell is
// within the least greatest distance of any entry to it (an entry outside can never be
// nearest nor tie), in order of that least distance, stopping once it exceeds the best
// distance found. Other queries walk along Y from the previous answer (a neighbour's
// colour, usually close), which gives a tight bound at once. Queries at a Y where the
// gap does not behave so, and any other palette, go through NearestPaltIndex itself.
class NearestSearch {
public:
    explicit NearestSearch(CColorSpace& cs) : m_cs(cs), m_st(StateOf(cs)), m_count(m_st.m_paltCount)
    {
        m_exact = m_count >= 1 && m_count <= 256 && m_st.m_sqScaleU >= 0 && m_st.m_sqScaleV >= 0;
        for (int32_t i = 0; m_exact && i < m_count; ++i) {
            const YUV& c = m_st.m_paltYuv[i];
            m_exact = c.Y >= 0 && c.Y <= 511;
            if (m_exact) {
                m_g[i] = m_st.m_gamma[c.Y];
                m_u[i] = c.U;
                m_v[i] = c.V;
                m_ud[i] = c.U;
                m_vd[i] = c.V;
            }
        }
        for (int32_t y = 0; m_exact && y < 512; ++y) {
            const int32_t start = m_st.m_yStart[y];
            m_exact = start >= 0 && start < m_count;
        }
        for (int32_t i = 1; m_exact && i < m_count; ++i)
            m_gRising = m_gRising && m_g[i] >= m_g[i - 1];
        // A cell's first entries are measured in doubles, two at a time: the U and V parts
        // come out exact and every distance truncates in 32-bit lanes where the greatest
        // distance from a colour of the grid to any entry stays far below 2^31.
        double gLo = m_st.m_gamma[0], gHi = gLo;
        for (const double g : m_st.m_gamma) {
            gLo = std::min(gLo, g);
            gHi = std::max(gHi, g);
        }
        double uFar = 0, vFar = 0;
        for (int32_t i = 0; m_exact && i < m_count; ++i) {
            uFar = std::max(uFar, std::fabs(m_ud[i]) + 512);
            vFar = std::max(vFar, std::fabs(m_vd[i]) + 512);
        }
        const double far = double(m_st.m_sqScaleY) * (gHi - gLo) * (gHi - gLo) +
                           double(m_st.m_sqScaleU) * uFar * uFar + double(m_st.m_sqScaleV) * vFar * vFar;
        m_twoAtATime = m_exact && m_st.m_sqScaleY >= 0 && far < 1073741824.0;
    }

    // The table of answers, once made, is looked into here, inline in the conversions: most
    // queries of diffusion over smooth colours end in it.
    int32_t operator()(int32_t Y, int32_t U, int32_t V)
    {
        if (m_memoReady) {
            const int32_t y = clampi(Y, 0, 511);
            if (m_walkable[y] == kWalkable && U > -kMemoSpan && U < kMemoSpan && V > -kMemoSpan && V < kMemoSpan) {
                uint64_t* const memo = &m_memo.get()[memoSlot(y, U, V)];
                const uint64_t key = memoKey(y, U, V);
                if ((*memo & ~uint64_t(0xFF)) == key) {
                    const int32_t best = int32_t(*memo & 0xFF);
                    m_st.m_cache[y] = {best, U, V};
                    m_last = best;
                    if (m_memoAsked < kMemoTrial)
                        countTrialHit();
                    return best;
                }
                return missed(y, U, V, memo, key);
            }
        }
        return lookUp(Y, U, V);
    }

private:
    // The rest of lookUp for a query whose Y is walkable and whose slot in the table of
    // answers was just found to hold another colour.
    __attribute__((noinline)) int32_t missed(int32_t y, int32_t U, int32_t V, uint64_t* memo, uint64_t key)
    {
        if (m_memoAsked < kMemoTrial && ++m_memoAsked == kMemoTrial && m_memoHits * 4 < kMemoTrial) {
            giveUpMemo();
            memo = nullptr;
        }
        ColorSpaceState::CacheSlot& slot = m_st.m_cache[y];
        if (!memo && slot.index >= 0 && slot.U == U && slot.V == V)
            return slot.index;
        const int32_t best = search(y, U, V);
        if (memo)
            *memo = key | uint64_t(best);
        slot = {best, U, V};
        m_last = best;
        return best;
    }

    __attribute__((noinline)) void countTrialHit()
    {
        ++m_memoHits;
        if (++m_memoAsked == kMemoTrial && m_memoHits * 4 < kMemoTrial)
            giveUpMemo();
    }
    void giveUpMemo()
    {
        m_memoOff = true;
        m_memoReady = false;
        m_memo.reset();
    }

    __attribute__((noinline)) int32_t lookUp(int32_t Y, int32_t U, int32_t V)
    {
        if (!m_exact)
            return m_cs.NearestPaltIndex(Y, U, V);
        const int32_t y = clampi(Y, 0, 511);
        if (m_walkable[y] != kWalkable) {
            // The bound along Y is checked for a Y when it is first asked for (about half of
            // them are, in a picture of smooth shades).
            if (m_walkable[y] == kUnchecked) {
                const int32_t start = m_st.m_yStart[y];
                m_walkable[y] = boundHolds(y, start, 1) && boundHolds(y, start, -1) ? kWalkable : kNotWalkable;
            }
            if (m_walkable[y] == kNotWalkable)
                return m_cs.NearestPaltIndex(Y, U, V);
        }
        ColorSpaceState::CacheSlot& slot = m_st.m_cache[y];
        // The table of answers holds those of the Y slots too: while it works, the slots are
        // only written, since looking into both costs more than the slots save.
        uint64_t* memo = remembered(y, U, V);
        if (!memo && slot.index >= 0 && slot.U == U && slot.V == V)
            return slot.index;
        const uint64_t key = memoKey(y, U, V);
        if (memo && (*memo & ~uint64_t(0xFF)) == key) {
            ++m_memoHits;
            const int32_t best = int32_t(*memo & 0xFF);
            slot = {best, U, V};
            m_last = best;
            return best;
        }
        const int32_t best = search(y, U, V);
        if (memo)
            *memo = key | uint64_t(best);
        slot = {best, U, V};
        m_last = best;
        return best;
    }

    // The answers so far, one slot per hash of the query: diffusion over smooth colours asks
    // the same colours again and again, but not in a row.
    static constexpr int32_t kMemoBits = 14;
    static constexpr int32_t kMemoSpan = 1 << 22; // U and V inside +-kMemoSpan are remembered
    static constexpr uint32_t kMemoTrial = 32768;

    static uint64_t memoKey(int32_t y, int32_t u, int32_t v)
    {
        return uint64_t(1) << 63 | uint64_t(y) << 54 | uint64_t(u + kMemoSpan) << 31 | uint64_t(v + kMemoSpan) << 8;
    }
    uint64_t* remembered(int32_t y, int32_t u, int32_t v)
    {
        if (m_memoOff || u <= -kMemoSpan || u >= kMemoSpan || v <= -kMemoSpan || v >= kMemoSpan)
            return nullptr;
        // A picture whose colours seldom come back (a photograph) pays for the table and
        // gains nothing: it is given up after a trial.
        if (m_memoAsked < kMemoTrial && ++m_memoAsked == kMemoTrial && m_memoHits * 4 < kMemoTrial) {
            giveUpMemo();
            return nullptr;
        }
        if (!m_memo) {
            m_memo.reset(static_cast<uint64_t*>(std::calloc(size_t(1) << kMemoBits, sizeof(uint64_t))));
            if (!m_memo) {
                m_memoOff = true;
                return nullptr;
            }
        }
        m_memoReady = true;
        return &m_memo.get()[memoSlot(y, u, v)];
    }
    static uint32_t memoSlot(int32_t y, int32_t u, int32_t v)
    {
        const uint32_t h = uint32_t(y) * 0x9E3779B1u ^ uint32_t(u) * 0x85EBCA77u ^ uint32_t(v) * 0xC2B2AE3Du;
        return h >> (32 - kMemoBits);
    }

    int32_t search(int32_t y, int32_t U, int32_t V)
    {
        const double gy = m_st.m_gamma[y];
        if (const Candidate* c = cell(y, U, V)) {
            // Most queries end within the first few entries: those are measured without
            // branches, the least distance and then the highest index being the least key.
            auto keyOf = [](uint32_t d, int32_t i) { return uint64_t(d) << 8 | uint64_t(255 - i); };
            uint64_t k;
            if (m_twoAtATime) {
                const double sy = m_st.m_sqScaleY, su = m_st.m_sqScaleU, sv = m_st.m_sqScaleV;
                auto distances = [&](int32_t a, int32_t b) {
                    const Doubles dy = gy - Doubles{m_g[a], m_g[b]};
                    const Doubles du = double(U) - Doubles{m_ud[a], m_ud[b]};
                    const Doubles dv = double(V) - Doubles{m_vd[a], m_vd[b]};
                    return __builtin_convertvector(sy * dy * dy + su * du * du + sv * dv * dv, Ints);
                };
                static_assert(kFirstMeasured == 4);
                const int32_t i0 = c[0].index, i1 = c[1].index, i2 = c[2].index, i3 = c[3].index;
                const Ints d01 = distances(i0, i1), d23 = distances(i2, i3);
                k = std::min(std::min(keyOf(uint32_t(d01[0]), i0), keyOf(uint32_t(d01[1]), i1)),
                             std::min(keyOf(uint32_t(d23[0]), i2), keyOf(uint32_t(d23[1]), i3)));
            } else {
                k = keyOf(distance(gy, U, V, c[0].index), c[0].index);
                for (int32_t j = 1; j < kFirstMeasured; ++j)
                    k = std::min(k, keyOf(distance(gy, U, V, c[j].index), c[j].index));
            }
            int64_t bestD = int64_t(k >> 8);
            int32_t best = 255 - int32_t(k & 0xFF);
            const Candidate* const last = c + c->count;
            for (c += kFirstMeasured; c < last && int64_t(c->least) <= bestD; ++c) {
                const int32_t i = c->index;
                const int64_t d = distance(gy, U, V, i);
                if (d < bestD || (d == bestD && i > best)) {
                    bestD = d;
                    best = i;
                }
            }
            return best;
        }
        const int32_t start = m_st.m_yStart[y];
        int32_t best = start;
        uint32_t bestD = distance(gy, U, V, start);
        auto offer = [&](int32_t i) {
            const uint32_t d = distance(gy, U, V, i);
            if (d < bestD || (d == bestD && i > best)) {
                bestD = d;
                best = i;
            }
        };
        if (m_last >= 0)
            offer(m_last);
        for (int32_t i = start + 1; i < m_count && gap(gy, i) <= int64_t(bestD); ++i)
            offer(i);
        for (int32_t i = start - 1; i >= 0 && gap(gy, i) <= int64_t(bestD); --i)
            offer(i);
        return best;
    }

    // A cell's entry: the count of the cell's list sits in its first entry. A shorter list
    // is padded to kFirstMeasured entries with copies of its first one.
    static constexpr int32_t kFirstMeasured = 4;
    struct Candidate {
        uint32_t least; // at most the entry's distance to any colour of the cell
        uint16_t index;
        uint16_t count;
    };
    static constexpr int32_t kCellBits = 3, kGridU = 1024 >> kCellBits, kGridV = 1024 >> kCellBits;
    static constexpr size_t kCells = size_t(512 >> kCellBits) * kGridU * kGridV;

    // A cell's list costs about as much as a few dozen walks: it is made on the cell's
    // kWalksFirst-th query, so that colours seen once (small pictures, stray diffusion) are
    // walked. Waiting longer costs more walks than it saves lists where diffusion comes back
    // to a cell again and again.
    static constexpr uint32_t kWalksFirst = 2, kMade = 0x80000000u;

    // The candidate list of the query's cell; null while the cell is walked, outside the
    // grid (U or V beyond -512..511) or when no memory is left for lists.
    const Candidate* cell(int32_t y, int32_t u, int32_t v)
    {
        if (u < -512 || u > 511 || v < -512 || v > 511 || m_cellsFailed)
            return nullptr;
        if (!m_cells) {
            m_cells.reset(static_cast<uint32_t*>(std::malloc(kCells * sizeof(uint32_t))));
            if (!m_cells) {
                m_cellsFailed = true;
                return nullptr;
            }
        }
        const int32_t cy = y >> kCellBits, cu = (u + 512) >> kCellBits, cv = (v + 512) >> kCellBits;
        const size_t place = (size_t(cy) * kGridU + size_t(cu)) * kGridV + size_t(cv);
        if (!m_cellPages[place / kCellsAPage]) { // a picture's colours reach a few of them
            std::memset(m_cells.get() + place / kCellsAPage * kCellsAPage, 0, kCellsAPage * sizeof(uint32_t));
            m_cellPages[place / kCellsAPage] = true;
        }
        uint32_t& at = m_cells.get()[place];
        if (at & kMade)
            return &m_pool[at & ~kMade];
        if (++at < kWalksFirst)
            return nullptr;
        if (!build(cy, cu, cv, at)) {
            m_cellsFailed = true;
            return nullptr;
        }
        return &m_pool[at & ~kMade];
    }

    bool build(int32_t cy, int32_t cu, int32_t cv, uint32_t& at)
    {
        constexpr int32_t side = 1 << kCellBits;
        const int32_t y0 = cy * side, u0 = cu * side - 512, v0 = cv * side - 512;
        double gLo = m_st.m_gamma[y0], gHi = gLo;
        for (int32_t y = y0 + 1; y < y0 + side; ++y) {
            gLo = std::min(gLo, m_st.m_gamma[y]);
            gHi = std::max(gHi, m_st.m_gamma[y]);
        }
        const double sy = m_st.m_sqScaleY, su = m_st.m_sqScaleU, sv = m_st.m_sqScaleV;
        const double uLo = u0, uHi = u0 + side - 1, vLo = v0, vHi = v0 + side - 1;
        // The distance is computed in doubles and truncated: a relative margin far beyond
        // the rounding of a few operations, and one unit for the truncation; both bounds
        // saturate as the distance does.
        constexpr double kBelow = 1 - 1e-9, kAbove = 1 + 1e-9, kSaturated = 4294967295.0;
        double least[256], most[256], minMost = kSaturated;
        auto measure = [&](int32_t i) { // per axis: least and greatest distance to the cell's span
            const double ly = std::max(std::max(gLo - m_g[i], m_g[i] - gHi), 0.0);
            const double my = std::max(std::fabs(m_g[i] - gLo), std::fabs(m_g[i] - gHi));
            const double lu = std::max(std::max(uLo - m_ud[i], m_ud[i] - uHi), 0.0);
            const double mu = std::max(std::fabs(m_ud[i] - uLo), std::fabs(m_ud[i] - uHi));
            const double lv = std::max(std::max(vLo - m_vd[i], m_vd[i] - vHi), 0.0);
            const double mv = std::max(std::fabs(m_vd[i] - vLo), std::fabs(m_vd[i] - vHi));
            least[i] = std::min((sy * ly * ly + su * lu * lu + sv * lv * lv) * kBelow - 1, kSaturated);
            most[i] = (sy * my * my + su * mu * mu + sv * mv * mv) * kAbove + 1;
        };
        // The same for entries i and i + 1 side by side, lane by lane the same operations.
        // Its max and min (one instruction each) differ from std::max and std::min only in
        // the sign of a zero, lost in the squares.
        auto measureTwo = [&](int32_t i) {
            auto max = [](Doubles a, Doubles b) { return a > b ? a : b; };
            auto min = [](Doubles a, Doubles b) { return a < b ? a : b; };
            auto abs = [](Doubles a) { return Doubles(Bits(a) & ~Bits{kSign, kSign}); };
            const Doubles g = twoAt(m_g, i), u = twoAt(m_ud, i), v = twoAt(m_vd, i), zero{0, 0};
            const Doubles ly = max(max(gLo - g, g - gHi), zero), my = max(abs(g - gLo), abs(g - gHi));
            const Doubles lu = max(max(uLo - u, u - uHi), zero), mu = max(abs(u - uLo), abs(u - uHi));
            const Doubles lv = max(max(vLo - v, v - vHi), zero), mv = max(abs(v - vLo), abs(v - vHi));
            const Doubles l = min((sy * ly * ly + su * lu * lu + sv * lv * lv) * kBelow - 1,
                                  Doubles{kSaturated, kSaturated});
            const Doubles m = (sy * my * my + su * mu * mu + sv * mv * mv) * kAbove + 1;
            std::memcpy(&least[i], &l, sizeof l);
            std::memcpy(&most[i], &m, sizeof m);
        };
        auto take = [&](int32_t i) { minMost = std::min(minMost, most[i]); };
        int32_t lo = 0, hi = m_count - 1;
        if (m_gRising && sy > 0) {
            // Outwards along Y from the cell: once an entry's Y part alone bounds its least
            // distance above the least greatest distance so far, every entry beyond lies
            // farther in Y, so its least distance is above it too and its greatest one
            // cannot lower it; they are left out as the full pass would leave them.
            auto beyond = [&](double ly) { return std::min(sy * ly * ly * kBelow - 1, kSaturated) > minMost; };
            const int32_t start = m_st.m_yStart[y0];
            // Two entries are measured at a time; the second one's bounds are left unused
            // where the walk stops at the first.
            hi = start - 1;
            for (int32_t i = start; i < m_count; ++i) {
                if ((i - start) % 2 == 0)
                    i + 1 < m_count ? measureTwo(i) : measure(i);
                take(hi = i);
                if (m_g[i] > gHi && beyond(m_g[i] - gHi))
                    break;
            }
            lo = start;
            for (int32_t i = start - 1; i >= 0; --i) {
                if ((start - 1 - i) % 2 == 0)
                    i > 0 ? measureTwo(i - 1) : measure(i);
                take(lo = i);
                if (m_g[i] < gLo && beyond(gLo - m_g[i]))
                    break;
            }
        } else {
            for (int32_t i = 0; i < m_count; i += 2)
                i + 1 < m_count ? measureTwo(i) : measure(i);
            for (int32_t i = 0; i < m_count; ++i)
                take(i);
        }
        Candidate list[256 + kFirstMeasured];
        int32_t n = 0;
        for (int32_t i = lo; i <= hi; ++i)
            if (least[i] <= minMost)
                list[n++] = {uint32_t(std::max(std::floor(least[i]), 0.0)), uint16_t(i), 0};
        std::sort(list, list + n, [](const Candidate& a, const Candidate& b) { return a.least < b.least; });
        list[0].count = uint16_t(n);
        const int32_t stored = std::max(n, kFirstMeasured);
        for (int32_t k = n; k < stored; ++k)
            list[k] = list[0];
        if (m_pool.size() + size_t(stored) >= kMade)
            return false;
        try {
            const uint32_t place = uint32_t(m_pool.size());
            m_pool.insert(m_pool.end(), list, list + stored);
            at = kMade | place;
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    uint32_t distance(double gy, int32_t u, int32_t v, int32_t i) const
    {
        return m_cs.ScaledDistance(gy - m_g[i], u - m_u[i], v - m_v[i]);
    }
    // The Y gap as NearestPaltIndex measures it.
    int64_t gap(double gy, int32_t i) const
    {
        const int64_t t = int64_t(m_st.m_scaleY * (m_g[i] - gy));
        return t * t;
    }
    // From the start entry outwards in one direction: the gap fits, never shrinks and never
    // exceeds the Y part of the distance (so never the distance).
    bool boundHolds(int32_t y, int32_t start, int32_t step) const
    {
        const double gy = m_st.m_gamma[y];
        int64_t previous = 0;
        for (int32_t i = start + step; i >= 0 && i < m_count; i += step) {
            if (!(std::fabs(m_st.m_scaleY * (m_g[i] - gy)) < 2147483647.0))
                return false;
            const int64_t g = gap(gy, i);
            if (g < previous || int64_t(m_cs.ScaledDistance(gy - m_g[i], 0, 0)) < g)
                return false;
            previous = g;
        }
        return true;
    }

    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    CColorSpace& m_cs;
    ColorSpaceState& m_st;
    int32_t m_count;
    std::unique_ptr<uint64_t, Free> m_memo;
    bool m_memoOff = false; // no memory for it, or given up
    bool m_memoReady = false; // made and on: looked into before anything else
    uint32_t m_memoAsked = 0, m_memoHits = 0;
    std::unique_ptr<uint32_t, Free> m_cells; // per cell: kMade | its list's place in the pool, or its walks so far
    static constexpr size_t kCellsAPage = 1024;
    bool m_cellPages[kCells / kCellsAPage] = {}; // whether the page of cells was cleared
    bool m_cellsFailed = false;
    std::vector<Candidate> m_pool;
    bool m_exact = false;
    bool m_gRising = true; // the entries' gamma-shaped Y never falls along the palette
    bool m_twoAtATime = false; // whether a cell's first entries may be measured in doubles
    int32_t m_last = -1;
    enum : uint8_t { kUnchecked, kWalkable, kNotWalkable };
    uint8_t m_walkable[512] = {}; // per Y: whether the walk from its start entry is exact
    double m_g[256] = {};
    int32_t m_u[256] = {}, m_v[256] = {};
    double m_ud[256] = {}, m_vd[256] = {}; // the same as doubles, for the cells' bounds
};

// Which colours may lie within a distance of some palette entry: a map over U and V,
// marked around each entry as far as the U or V part of the distance alone stays under
// it, and per mark the eighths of Y where the Y part does. A colour outside every mark
// is farther than the distance from all entries.
class NearMarks {
public:
    NearMarks(const CColorSpace& cs, uint32_t within)
    {
        const ColorSpaceState& st = StateOf(cs);
        const int64_t su = st.m_sqScaleU, sv = st.m_sqScaleV;
        if (within == 0 || su <= 0 || sv <= 0 || st.m_sqScaleY < 0 || st.m_paltCount < 1)
            return;
        auto reach = [&](int64_t scale) {
            int32_t r = 0;
            while (r <= kMaxReach && scale * (r + 1) * (r + 1) < int64_t(within))
                ++r;
            return r;
        };
        const int32_t ru = reach(su), rv = reach(sv);
        if (ru > kMaxReach || rv > kMaxReach)
            return;
        // Y from an entry outwards while the Y part stays under the distance: it can only
        // grow beyond where it first does not, when the gamma curve never falls.
        bool rising = true;
        for (int32_t y = 1; y < 512; ++y)
            rising = rising && st.m_gamma[y] >= st.m_gamma[y - 1];
        const double sy = st.m_sqScaleY, limit = within;
        auto yPartUnder = [&](int32_t y, int32_t py) {
            const double dy = st.m_gamma[y] - st.m_gamma[py];
            return sy * dy * dy < limit;
        };
        m_u0 = m_v0 = INT32_MAX;
        int32_t u1 = INT32_MIN, v1 = INT32_MIN;
        for (int32_t i = 0; i < st.m_paltCount; ++i) {
            const YUV& c = st.m_paltYuv[i];
            if (c.Y < 0 || c.Y > 511)
                return;
            m_u0 = std::min(m_u0, c.U - ru);
            m_v0 = std::min(m_v0, c.V - rv);
            u1 = std::max(u1, c.U + ru);
            v1 = std::max(v1, c.V + rv);
        }
        m_width = u1 - m_u0 + 1;
        m_height = v1 - m_v0 + 1;
        if (m_width > 2048 || m_height > 2048)
            return;
        m_marks.assign(size_t(m_width) * size_t(m_height), 0);
        for (int32_t i = 0; i < st.m_paltCount; ++i) {
            const YUV& c = st.m_paltYuv[i];
            uint64_t eighths = ~uint64_t(0);
            if (rising) {
                int32_t lo = c.Y, hi = c.Y;
                while (lo > 0 && yPartUnder(lo - 1, c.Y))
                    --lo;
                while (hi < 511 && yPartUnder(hi + 1, c.Y))
                    ++hi;
                const int32_t first = lo >> 3, last = hi >> 3;
                eighths = (last == 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1) & ~((uint64_t(1) << first) - 1);
            }
            for (int32_t u = c.U - ru; u <= c.U + ru; ++u)
                for (int32_t v = c.V - rv; v <= c.V + rv; ++v)
                    m_marks[size_t(u - m_u0) * size_t(m_height) + size_t(v - m_v0)] |= eighths;
        }
        m_on = true;
    }
    // False only where no entry lies within the distance.
    bool mayBeNear(const YUV& c) const
    {
        if (!m_on)
            return true;
        const uint32_t u = uint32_t(c.U - m_u0), v = uint32_t(c.V - m_v0);
        if (u >= uint32_t(m_width) || v >= uint32_t(m_height))
            return false;
        const int32_t y = clampi(c.Y, 0, 511);
        return m_marks[size_t(u) * size_t(m_height) + v] >> (y >> 3) & 1;
    }

private:
    static constexpr int32_t kMaxReach = 16;
    std::vector<uint64_t> m_marks; // per U and V: the eighths of Y marked
    int32_t m_u0 = 0, m_v0 = 0, m_width = 0, m_height = 0;
    bool m_on = false;
};
} // namespace

// The shared frame of every conversion: checks, the output DIB and its colour table, and
// the release of a cancelled result.
static void* convert(CColorSpace& cs, CDIB* dib, Mode mode, int32_t strength)
{
    ColorSpaceState& st = StateOf(cs);
    if (cs.Cancelled() || st.m_paltCount < 1 || !dib || !dib->DibCheck())
        return nullptr;
    strength = std::max(strength, 1);
    const int32_t width = dib->Width(), height = dib->Height();
    const uint32_t srcStride = inStride(width), dstStride = outStride(width);
    const int32_t entries = std::clamp(st.m_requested, 0, 256);
    const size_t size = 40 + 4 * size_t(entries) + size_t(dstStride) * size_t(height);
    if (size > 0xFFFFFFFFu)
        return nullptr;
    st.m_progress = 0;
    cs.Report(3, 0);
    for (auto& s : st.m_cache)
        s = {-1, 0, 0};
    NearestSearch nearest(cs);
    const uint32_t inPalette = uint32_t(2 * st.m_sqScaleY); // a smoothed colour this close is not diffused
    const NearMarks near(cs, mode == Mode::Adaptive ? inPalette : 0);
    auto* out = static_cast<uint8_t*>(DNISR_Alloc(unsigned(size)));
    if (!out)
        return nullptr;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(out);
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 8;
    h->biClrUsed = uint32_t(entries % 256);
    auto* table = reinterpret_cast<RGBQUAD*>(out + 40);
    for (int32_t i = 0; i < entries; ++i)
        if (st.m_map[i] < entries)
            table[st.m_map[i]] = {st.m_paltRgb[i].rgbtBlue, st.m_paltRgb[i].rgbtGreen, st.m_paltRgb[i].rgbtRed, 0};
    uint8_t* dstBits = out + 40 + 4 * size_t(entries);
    const uint8_t* srcBits = dib->Bits();
    auto srcRow = [&](int32_t r) {
        return reinterpret_cast<const DNISR_RGBTRIPLE*>(srcBits + size_t(r) * srcStride);
    };
    auto outIndex = [&](int32_t i) { return uint8_t(st.m_map[i] & 0xFF); };
    auto colourOf = [&](int32_t i) { return st.m_paltYuv[i]; };

    // Error added to a base colour through the compression tables (no random bits when
    // rnd is 0); the colour leaves the Y range as black or white.
    const TruncDivider byStrength(strength);
    auto adjust = [&](const YUV& base, const auto& acc, int32_t rnd) {
        const int32_t eY = clampi(byStrength((rnd & 1) + acc[0]), -1024, 1023);
        const int32_t eU = clampi(byStrength(((rnd >> 1) & 1) + acc[1]), -1024, 1023);
        const int32_t eV = clampi(byStrength(((rnd >> 2) & 1) + acc[2]), -1024, 1023);
        const int32_t y = base.Y + st.m_errY[eY + 1024];
        if (y < 0)
            return YUV{0, 0, 0};
        if (y > 511)
            return YUV{511, 0, 0};
        return YUV{y, base.U + st.m_errU[eU + 1024], base.V + st.m_errV[eV + 1024]};
    };

    if (mode == Mode::Block) {
        YuvRow r0, r1;
        for (int32_t y = 0; y < height; y += 2) {
            uint8_t* o0 = dstBits + size_t(y) * dstStride;
            r0.fill(srcRow(y), width);
            const bool two = y + 1 < height;
            uint8_t* o1 = two ? o0 + dstStride : nullptr;
            if (two)
                r1.fill(srcRow(y + 1), width);
            int32_t prevA = -1;
            for (int32_t x = 0; x < width; x += 2) {
                const YUV a = r0.at(x + 1);
                int32_t A = nearest(a.Y, a.U, a.V);
                if (prevA >= 0 && cs.PaltDistance(a.Y, a.U, a.V, prevA) < cs.PaltDistance(a.Y, a.U, a.V, A))
                    A = prevA;
                prevA = A;
                o0[x] = outIndex(A);
                const int32_t ea[3] = {a.Y - colourOf(A).Y, a.U - colourOf(A).U, a.V - colourOf(A).V};
                auto place = [&](const YUV& src, const int32_t* acc, uint8_t* dst, int32_t* err) {
                    const YUV c = adjust(src, acc, 0);
                    const int32_t P = nearest(c.Y, c.U, c.V);
                    *dst = outIndex(P);
                    if (err) {
                        err[0] = c.Y - colourOf(P).Y;
                        err[1] = c.U - colourOf(P).U;
                        err[2] = c.V - colourOf(P).V;
                    }
                };
                const bool right = x + 1 < width;
                if (two) {
                    int32_t eb[3], ec[3], acc[3];
                    for (int k = 0; k < 3; ++k)
                        acc[k] = 15 * ea[k];
                    place(r1.at(x + 1), acc, &o1[x], eb);
                    if (right) {
                        for (int k = 0; k < 3; ++k)
                            acc[k] = 5 * ea[k] + 10 * eb[k];
                        place(r1.at(x + 2), acc, &o1[x + 1], ec);
                        for (int k = 0; k < 3; ++k)
                            acc[k] = 6 * ea[k] + 6 * eb[k] + 3 * ec[k];
                        place(r0.at(x + 2), acc, &o0[x + 1], nullptr);
                    }
                } else if (right) {
                    int32_t acc[3];
                    for (int k = 0; k < 3; ++k)
                        acc[k] = 6 * ea[k];
                    place(r0.at(x + 2), acc, &o0[x + 1], nullptr);
                }
            }
        }
    } else {
        YuvRow cur, prev;
        ErrRow errCur(width), errNext(width);
        Lcg rng;
        Lanes palette[256];
        double paletteGamma[256];
        for (int32_t i = 0; i < st.m_paltCount && i < 256; ++i) {
            palette[i] = Lanes{st.m_paltYuv[i].Y, st.m_paltYuv[i].U, st.m_paltYuv[i].V, 0};
            paletteGamma[i] = st.m_gamma[clampi(st.m_paltYuv[i].Y, 0, 511)];
        }
        const uint32_t closeToOwn = uint32_t(110 * st.m_sqScaleY);
        // Whether the truncated distance of a sum lies below a bound: where the sum does (a
        // sum at most 0 truncates to 0, and one beyond the range saturates at the most).
        auto below = [](double sum, uint32_t bound) { return bound > 0 && !(sum >= double(bound)); };
        for (int32_t row = 0; row < height; ++row) {
            cs.ReportAhead(3, int32_t(int64_t(row) * 100 / height));
            int32_t rnd[4] = {0, 0, 0, 0};
            if (mode != Mode::Flat)
                for (int32_t& r : rnd)
                    r = rng.next();
            cur.fill(srcRow(row), width);
            const YuvRow& p = row == 0 ? cur : prev;
            uint8_t* o = dstBits + size_t(row) * dstStride;
            if (mode == Mode::Flat) {
                for (int32_t x = 0; x < width; ++x) {
                    const YUV c = st.m_lowPass ? lowPass(cur, p, x + 1) : cur.at(x + 1);
                    o[x] = outIndex(nearest(c.Y, c.U, c.V));
                }
            } else {
                const int32_t dir = row % 2 == 0 ? -1 : 1; // even rows right to left
                // The error passed along the row and the next row's sums still open (of the
                // slot under this pixel and of the one under the previous pixel) stay in
                // registers: each slot of the next row is written once, when complete, so
                // no slot needs clearing.
                Lanes ahead{}, under{}, behind{};
                for (int32_t n = 0; n < width; ++n) {
                    const int32_t x = dir < 0 ? width - 1 - n : n;
                    const int32_t s = x + 1;
                    const YUV own = cur.at(s);
                    YUV base = own;
                    bool diffuse = true;
                    if (mode == Mode::Serpentine) {
                        if (st.m_lowPass)
                            base = lowPass(cur, p, s);
                    } else {
                        // Diffused from the smoothed colour where the pixel lies close to it,
                        // unless that colour is in the palette already; a pixel far from it
                        // is not diffused, whatever the palette holds.
                        // Both colours lie in the Y range already: no clamps.
                        const YUV sm = smoothed(cur, p, s);
                        const double gs = st.m_gamma[sm.Y];
                        diffuse = below(cs.ScaledSum(st.m_gamma[own.Y] - gs, own.U - sm.U, own.V - sm.V), closeToOwn);
                        if (diffuse) {
                            if (near.mayBeNear(sm)) {
                                const int32_t ns = nearest(sm.Y, sm.U, sm.V);
                                const YUV& q = st.m_paltYuv[ns];
                                diffuse = !below(cs.ScaledSum(gs - paletteGamma[ns], sm.U - q.U, sm.V - q.V), inPalette);
                            }
                            base = sm;
                        }
                    }
                    Lanes e{};
                    if (!diffuse) {
                        o[x] = outIndex(nearest(own.Y, own.U, own.V));
                    } else {
                        const YUV c = adjust(base, errCur.at(s) + ahead, rnd[(row + x) & 3]);
                        const int32_t P = nearest(c.Y, c.U, c.V);
                        o[x] = outIndex(P);
                        e = Lanes{c.Y, c.U, c.V, 0} - palette[P];
                    }
                    ahead = 7 * e;
                    errNext.at(s - dir) = behind + 3 * e; // a margin slot at the first pixel
                    behind = under + 5 * e;
                    under = e;
                }
                errNext.at(dir < 0 ? 1 : width) = behind;
                std::swap(errCur, errNext);
            }
            if (cs.Cancelled())
                break;
            std::swap(prev, cur);
        }
    }
    if (cs.Cancelled()) {
        DNISR_Free(out);
        return nullptr;
    }
    return out;
}

void* CColorSpace::ConvertDibFlat(CDIB* dib) { return convert(*this, dib, Mode::Flat, 1); }
void* CColorSpace::ConvertDibErrDiffuse(CDIB* dib, int32_t strength)
{
    return convert(*this, dib, Mode::Serpentine, strength);
}
void* CColorSpace::ConvertDibAdaptiveErrDiffuse(CDIB* dib, int32_t strength)
{
    return convert(*this, dib, Mode::Adaptive, strength);
}
void* CColorSpace::ConvertDibOrderedDither(CDIB* dib, int32_t strength)
{
    return convert(*this, dib, Mode::Block, strength);
}

} // namespace dnisimplereduce
