// Palette generation: the region tree grows by principal-axis splits, then Ward clustering
// merges its leaves down to the requested number of colours.
#include "imaging/encoder/colorspacework.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace dnisimplereduce {

namespace {
struct LevelRow {
    int32_t multiplier; // sixteenths of the requested count
    int32_t limit;      // exact-sort limit and bin count
};
constexpr LevelRow kLevels[16] = {
    {16, 512},  {16, 768},  {16, 1024}, {16, 1280}, {16, 1536},  {16, 1792},  {24, 2048},  {28, 2048},
    {32, 2048}, {40, 4096}, {48, 4096}, {64, 8192}, {80, 8192}, {96, 16384}, {112, 32768}, {128, 65536},
};

constexpr float kNoCost = 1e38f;

// Weighted sums over a set of scaled positions.
struct Sums {
    double w = 0, q = 0, y = 0, u = 0, v = 0;
};

// A sample's place along the axis, the one expression every projection goes through.
inline double projectionOf(const double axis[3], double sy, int32_t su, int32_t u, int32_t sv, int32_t v)
{
    return axis[0] * sy + axis[1] * su * u + axis[2] * sv * v;
}

// The sample list through its entries (m_samples) ...
struct EntrySamples {
    HistEntry** s;
    const CColorSpace* cs;
    double sy(int32_t i) const { return cs->ScaledY(s[i]->Y); }
    double w(int32_t i) const { return s[i]->weight; }
    int32_t Y(int32_t i) const { return s[i]->Y; }
    int32_t U(int32_t i) const { return s[i]->U; }
    int32_t V(int32_t i) const { return s[i]->V; }
    double& projection(int32_t i) const { return s[i]->projection; }
    void swap(int32_t i, int32_t j) const { std::swap(s[i], s[j]); }
    void sortByProjection(int32_t first, int32_t end) const
    {
        std::sort(s + first, s + end, [](const HistEntry* a, const HistEntry* b) { return a->projection < b->projection; });
    }
};

// ... or through the division's copies (m_records). Both see the same values, and the
// same comparisons move both the same way, so either gives the same regions.
struct RecordSamples {
    SampleRec* r;
    ColorSpaceState* st;
    double sy(int32_t i) const { return r[i].sy; }
    double w(int32_t i) const { return r[i].weight; }
    int32_t Y(int32_t i) const { return st->m_recordEntries[r[i].at]->Y; }
    int32_t U(int32_t i) const { return r[i].U; }
    int32_t V(int32_t i) const { return r[i].V; }
    double& projection(int32_t i) const { return r[i].projection; }
    void swap(int32_t i, int32_t j) const { std::swap(r[i], r[j]); }
    // The keys are sorted instead of the records. Without two equal projections (or one
    // that is not a number) a sort has one answer, so a bucket or radix sort gives it; otherwise the
    // keys go through the sort the records had, whose comparisons move them as they would
    // have moved the records.
    void sortByProjection(int32_t first, int32_t end) const
    {
        if (end - first < 2)
            return;
        if (!sortKeys(first, end))
            std::sort(r + first, r + end,
                      [](const SampleRec& a, const SampleRec& b) { return a.projection < b.projection; });
    }

    // The records in the order of their sorted keys; false, the records untouched, where the
    // keys give no order of their own or memory is short.
    bool sortKeys(int32_t first, int32_t end) const
    {
        const size_t n = size_t(end - first);
        auto& moved = st->m_sortMoved;
        try {
            moved.assign(r + first, r + end);
            auto& proj = st->m_sortProjections;
            proj.resize(n);
            double lo = moved[0].projection, hi = lo;
            bool nan = false;
            for (size_t i = 0; i < n; ++i) {
                const double p = moved[i].projection;
                nan = nan || p != p;
                proj[i] = p;
                lo = p < lo ? p : lo;
                hi = p > hi ? p : hi;
            }
            const uint32_t* order = sortedOrder(n, lo, hi, nan);
            if (!order)
                return false;
            for (size_t i = 0; i < n; ++i)
                r[first + ptrdiff_t(i)] = moved[order[i]];
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // The projections on the axis into copies of the records and side by side
    // (m_sortMoved, m_sortProjections), with the least and the greatest as scatter takes
    // them (a projection that is not a number left out, and noted); false where the copies
    // cannot be had, the records then projected themselves. The records keep their old
    // projections (putBack writes them): a copy read whole just after a part of it is
    // written waits for the write.
    bool projectAside(int32_t first, int32_t end, const double axis[3], double& lo, double& hi, bool& nan) const
    {
        const size_t n = size_t(end - first);
        const int32_t su = st->m_scaleU, sv = st->m_scaleV;
        bool aside = true;
        try {
            st->m_sortMoved.resize(n);
            st->m_sortProjections.resize(n);
        } catch (const std::bad_alloc&) {
            aside = false;
        }
        SampleRec* moved = st->m_sortMoved.data();
        double* proj = st->m_sortProjections.data();
        for (int32_t i = first; i < end; ++i) {
            SampleRec s = r[i];
            const double p = projectionOf(axis, s.sy, su, s.U, sv, s.V);
            s.projection = p;
            nan = nan || p != p;
            lo = std::min(lo, p);
            hi = std::max(hi, p);
            if (aside) {
                moved[i - first] = s;
                proj[i - first] = p;
            } else {
                r[i].projection = p;
            }
        }
        return aside;
    }

    // The projections projectAside left in the copies, into the records.
    void putBack(int32_t first, int32_t end) const
    {
        const double* proj = st->m_sortProjections.data();
        for (int32_t i = first; i < end; ++i)
            r[i].projection = proj[i - first];
    }

    // The places in m_sortMoved in the order the compare sort gives them, its copies and
    // their projections (least lo, greatest hi, unless one is not a number) set; n >= 2.
    // Null where the scratch cannot be had.
    const uint32_t* sortedOrder(size_t n, double lo, double hi, bool nan) const
    {
        try {
            if (n >= kBucketsFrom && !nan) {
                const Bucketed b = bucketSort(n, lo, hi);
                if (b == Bucketed::Sorted || (b == Bucketed::NotTried && radixSort(n)))
                    return st->m_sortOrder.data();
            }
            compareSort(n);
            return st->m_sortOrder.data();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

private:
    static constexpr size_t kBucketsFrom = 8; // below, the compare sort is as quick

    void compareSort(size_t n) const
    {
        auto& keys = st->m_sortKeys;
        auto& order = st->m_sortOrder;
        const auto& moved = st->m_sortMoved;
        keys.resize(n);
        order.resize(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = {moved[i].projection, int32_t(i)};
        std::sort(keys.begin(), keys.end(), [](const ColorSpaceState::SortKey& a, const ColorSpaceState::SortKey& b) {
            return a.projection < b.projection;
        });
        for (size_t i = 0; i < n; ++i)
            order[i] = uint32_t(keys[i].at);
    }

    enum class Bucketed { Sorted, Ties, NotTried };
    // Without ties any sort gives the one order, so the places go into 2n buckets by where
    // each projection lies between the least and the greatest (an index that never falls as
    // the projection grows), and each bucket is sorted on its own. The buckets hold places,
    // not keys, and the projections sit side by side. Ties move nothing; a spread too wide
    // to scale is left to the radix sort.
    Bucketed bucketSort(size_t n, double lo, double hi) const
    {
        const double* pr = st->m_sortProjections.data();
        auto& bucket = st->m_sortBuckets;
        auto& ends = st->m_bucketEnds;
        auto& order = st->m_sortOrder;
        if (!(hi > lo))
            return Bucketed::Ties; // all equal
        const size_t m = 2 * n; // buckets: two a place, so that fewer places share one
        const double f = double(m) / (hi - lo);
        if (!std::isfinite(hi - lo) || !std::isfinite(f) || !(f > 0))
            return Bucketed::NotTried;
        bucket.resize(n);
        order.resize(n);
        ends.assign(m, 0);
        for (size_t i = 0; i < n; ++i) {
            const size_t b = size_t((pr[i] - lo) * f);
            bucket[i] = uint32_t(b < m ? b : m - 1);
            ++ends[bucket[i]];
        }
        // A crowded bucket is sorted on its own (its place noted as the starts are summed);
        // then one insertion pass over all of them, which moves places only inside a
        // bucket, and whose test seldom fails. Two neighbours are compared when the later of
        // them takes its place, so that is where a tie shows (-0 and +0 too, which are equal).
        auto& crowded = st->m_crowdedBuckets;
        crowded.clear();
        uint32_t at = 0;
        for (size_t b = 0; b < m; ++b) {
            const uint32_t count = ends[b];
            if (count > 16)
                crowded.push_back(uint32_t(b));
            ends[b] = at;
            at += count;
        }
        for (size_t i = 0; i < n; ++i)
            order[ends[bucket[i]]++] = uint32_t(i);
        auto before = [pr](uint32_t a, uint32_t b) { return pr[a] < pr[b]; };
        for (const uint32_t b : crowded) {
            const uint32_t begin = b ? ends[b - 1] : 0;
            std::sort(order.begin() + ptrdiff_t(begin), order.begin() + ptrdiff_t(ends[b]), before);
        }
        for (size_t i = 1; i < n; ++i) {
            const uint32_t k = order[i];
            const double pk = pr[k], prev = pr[order[i - 1]];
            if (prev < pk)
                continue;
            if (!(pk < prev))
                return Bucketed::Ties;
            size_t j = i - 1;
            order[i] = order[j];
            for (; j > 0 && pk < pr[order[j - 1]]; --j)
                order[j] = order[j - 1];
            if (j > 0 && !(pr[order[j - 1]] < pk))
                return Bucketed::Ties;
            order[j] = k;
        }
        return Bucketed::Sorted;
    }

    // False (nothing moved) where two projections are equal or one is not a number.
    bool radixSort(size_t n) const
    {
        const auto& moved = st->m_sortMoved;
        auto& keys = st->m_radixKeys;
        auto& spare = st->m_radixSpare;
        keys.resize(n);
        spare.resize(n);
        uint64_t all = ~uint64_t(0), any = 0;
        for (size_t i = 0; i < n; ++i) {
            const double p = moved[i].projection;
            if (p != p)
                return false;
            uint64_t b;
            std::memcpy(&b, &p, sizeof b);
            b = b >> 63 ? ~b : b | uint64_t(1) << 63;
            keys[i] = {b, uint32_t(i)};
            all &= b;
            any |= b;
        }
        const uint64_t varies = all ^ any; // bits that differ somewhere
        // The counts of every byte that varies, in one pass over the keys.
        int shifts[8], passes = 0;
        for (int shift = 0; shift < 64; shift += 8)
            if (varies >> shift & 0xFF)
                shifts[passes++] = shift;
        uint32_t count[8][257];
        std::memset(count, 0, sizeof(count[0]) * size_t(passes));
        for (size_t i = 0; i < n; ++i) {
            const uint64_t b = keys[i].bits;
            for (int p = 0; p < passes; ++p)
                ++count[p][(b >> shifts[p] & 0xFF) + 1];
        }
        for (int p = 0; p < passes; ++p) {
            uint32_t* c = count[p];
            for (int d = 0; d < 256; ++d)
                c[d + 1] += c[d];
            const int shift = shifts[p];
            for (size_t i = 0; i < n; ++i)
                spare[c[keys[i].bits >> shift & 0xFF]++] = keys[i];
            keys.swap(spare);
        }
        // The keys order as the projections do, but for -0 and +0, which are equal.
        constexpr uint64_t kMinusZero = ~(uint64_t(1) << 63), kPlusZero = uint64_t(1) << 63;
        for (size_t i = 1; i < n; ++i)
            if (keys[i - 1].bits >= keys[i].bits || (keys[i - 1].bits == kMinusZero && keys[i].bits == kPlusZero))
                return false;
        auto& order = st->m_sortOrder;
        order.resize(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = keys[i].at;
        return true;
    }
};

template <class F>
decltype(auto) onSamples(CColorSpace& cs, F f)
{
    if (!StateOf(cs).m_records.empty())
        return f(RecordSamples{StateOf(cs).m_records.data(), &StateOf(cs)});
    return f(EntrySamples{StateOf(cs).m_samples, &cs});
}

// The principal axis (into axis) of the weighted covariance given by its sums; answers the
// ratio of the largest eigenvalue to the next one.
double principalAxis(double sw, const double s[3], const double m[3][3], double axis[3]);

template <class S>
double calcAxis(const CColorSpace& cs, const S& smp, int32_t first, int32_t end, double axis[3])
{
    // Two sums a lane: each sum still adds w * x[a] * x[b] sample by sample, in the same
    // order, so the lanes give the bits the nine scalar sums gave (m[a][b] and m[b][a] may
    // differ in the last bit, and both are kept).
    using Pair = double __attribute__((vector_size(16)));
    double sw = 0, s2 = 0, m22 = 0;
    Pair s01 = {0, 0}, m0001 = {0, 0}, m1011 = {0, 0}, m0212 = {0, 0}, m2021 = {0, 0};
    const double su = StateOf(cs).m_scaleU, sv = StateOf(cs).m_scaleV;
    for (int32_t i = first; i < end; ++i) {
        const double x0 = smp.sy(i), x1 = su * smp.U(i), x2 = sv * smp.V(i);
        const double w = smp.w(i);
        const Pair x01 = {x0, x1};
        const Pair wx01 = w * x01;
        const double wx2 = w * x2;
        sw += w;
        s01 += wx01;
        s2 += wx2;
        m0001 += wx01[0] * x01;
        m1011 += wx01[1] * x01;
        m0212 += wx01 * x2;
        m2021 += wx2 * x01;
        m22 += wx2 * x2;
    }
    const double s[3] = {s01[0], s01[1], s2};
    const double m[3][3] = {{m0001[0], m0001[1], m0212[0]}, {m1011[0], m1011[1], m0212[1]}, {m2021[0], m2021[1], m22}};
    return principalAxis(sw, s, m, axis);
}

template <class S>
void splitSample(const S& smp, CColorRgn* rgn, double threshold)
{
    const int32_t n = rgn->end - rgn->first;
    if (n <= 1) {
        rgn->split = rgn->end;
        return;
    }
    if (n == 2) {
        rgn->split = rgn->first + 1;
        return;
    }
    int32_t i = rgn->first, j = rgn->end - 1;
    for (;;) {
        while (i <= j && smp.projection(i) < threshold)
            ++i;
        while (j >= i && smp.projection(j) >= threshold)
            --j;
        if (i >= j)
            break;
        smp.swap(i, j);
        ++i;
        --j;
    }
    rgn->split = i >= rgn->end ? rgn->end - 1 : i;
}
} // namespace

int32_t CColorSpace::MeanYFromScaled(double sy) const
{
    if (sy < 0)
        return 0;
    const double t = std::pow(sy / m_scaleY / 511.0, 1.0 / m_gammaExponent) * 511.0 + 0.5;
    return static_cast<int32_t>(std::min(t, 511.0));
}

void CColorSpace::ListLeaves()
{
    m_leafCount = m_root ? int32_t(m_root->MakeListingArray(m_leaves) - m_leaves) : 0;
}

double CColorSpace::CalcAxis(int32_t first, int32_t end, double axis[3])
{
    return onSamples(*this, [&](const auto& smp) { return calcAxis(*this, smp, first, end, axis); });
}

namespace {
double principalAxis(double sw, const double s[3], const double m[3][3], double axis[3])
{
    double a[3][3];
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
            a[p][q] = sw > 0 ? (m[p][q] - s[p] * s[q] / sw) / sw : 0;
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (a[0][1] != 0 || a[0][2] != 0 || a[1][2] != 0) {
        static constexpr int kPairs[3][2] = {{0, 1}, {2, 0}, {1, 2}}; // (Y,U), (V,Y), (U,V)
        for (int sweep = 0; sweep < 300; ++sweep) {
            if (std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]) == 0)
                break;
            for (const auto& pair : kPairs) {
                const int p = pair[0], q = pair[1];
                const double apq = a[p][q];
                if (apq == 0)
                    continue;
                const double h = a[q][q] - a[p][p];
                double t;
                if (std::fabs(h) + 100.0 * std::fabs(apq) == std::fabs(h)) {
                    t = apq / h;
                } else {
                    const double theta = h / (2.0 * apq);
                    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                    if (theta < 0)
                        t = -t;
                }
                const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
                a[p][p] -= t * apq;
                a[q][q] += t * apq;
                a[p][q] = a[q][p] = 0;
                const int r = 3 - p - q;
                const double arp = a[r][p], arq = a[r][q];
                a[r][p] = a[p][r] = c * arp - sn * arq;
                a[r][q] = a[q][r] = sn * arp + c * arq;
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - sn * vkq;
                    v[k][q] = sn * vkp + c * vkq;
                }
            }
        }
    }
    const double ev[3] = {std::fabs(a[0][0]), std::fabs(a[1][1]), std::fabs(a[2][2])};
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (ev[k] > ev[best])
            best = k;
    for (int k = 0; k < 3; ++k)
        axis[k] = v[k][best];
    double other = 0;
    for (int k = 0; k < 3; ++k)
        if (k != best)
            other = std::max(other, ev[k]);
    return other == 0 ? 1e100 : ev[best] / other;
}

} // namespace

void CColorSpace::SortSamplesAlongAxis(int32_t first, int32_t end)
{
    onSamples(*this, [&](const auto& smp) { smp.sortByProjection(first, end); });
}

void CColorSpace::SplitSample(CColorRgn* rgn, double threshold)
{
    onSamples(*this, [&](const auto& smp) { splitSample(smp, rgn, threshold); });
}

void CColorSpace::SetScatRgnByPrimalAxis(CColorRgn* rgn)
{
    onSamples(*this, [&](const auto& smp) { scatter(smp, rgn); });
}

template <class S>
void CColorSpace::scatter(const S& smp, CColorRgn* rgn)
{
    const int32_t first = rgn->first, end = rgn->end, n = end - first;
    if (n <= 0)
        return;
    auto setMean = [&](const Sums& t) {
        rgn->meanY = MeanYFromScaled(t.y / t.w);
        rgn->meanU = static_cast<int32_t>(t.u / t.w / m_scaleU);
        rgn->meanV = static_cast<int32_t>(t.v / t.w / m_scaleV);
        rgn->weight = t.w;
    };
    auto directMean = [&]() {
        Sums t;
        for (int32_t i = first; i < end; ++i) {
            t.w += smp.w(i);
            t.y += smp.w(i) * smp.sy(i);
            t.u += smp.w(i) * m_scaleU * smp.U(i);
            t.v += smp.w(i) * m_scaleV * smp.V(i);
        }
        setMean(t);
        rgn->dividable = 0;
    };
    if (n == 1) {
        rgn->meanY = smp.Y(first);
        rgn->meanU = smp.U(first);
        rgn->meanV = smp.V(first);
        rgn->weight = smp.w(first);
        rgn->dividable = 0;
        return;
    }
    double axis[3];
    calcAxis(*this, smp, first, end, axis);
    const bool binned = n > m_exactSortLimit;
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    // Records to be sorted are copied aside as they are projected, and go back in their
    // order as they are summed.
    constexpr bool records = std::is_same_v<S, RecordSamples>;
    bool aside = false, nan = false, projected = false;
    if constexpr (records)
        if (!binned) {
            aside = smp.projectAside(first, end, axis, lo, hi, nan);
            projected = true;
        }
    if (!projected)
        for (int32_t i = first; i < end; ++i) {
            double& p = smp.projection(i);
            p = projectionOf(axis, smp.sy(i), m_scaleU, smp.U(i), m_scaleV, smp.V(i));
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
    if (hi - lo < 1e-9) {
        directMean();
        return;
    }
    const int32_t B = binned ? m_binCount : n;
    // Per bin: weight, then the cumulative weight, w|x|^2, w.xY, w.xU, w.xV.
    std::vector<double>& ownW = m_binWeight;
    std::vector<double>& cum = m_binSums;
    try {
        ownW.resize(size_t(B)); // every bin's weight is written below
        if (binned)
            cum.assign(size_t(B) * 5, 0.0);
        else // and so is every bin
            cum.resize(size_t(B) * 5);
    } catch (const std::bad_alloc&) {
        directMean();
        return;
    }
    auto sumsOf = [&](double w, double sy, int32_t u, int32_t v, double own[5]) {
        const double x[3] = {sy, double(m_scaleU) * u, double(m_scaleV) * v};
        own[0] = w;
        own[1] = w * (x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        own[2] = w * x[0];
        own[3] = w * x[1];
        own[4] = w * x[2];
    };
    auto addTo = [&](int32_t bin, int32_t i) {
        double own[5];
        sumsOf(smp.w(i), smp.sy(i), smp.U(i), smp.V(i), own);
        double* c = &cum[size_t(bin) * 5];
        for (int k = 0; k < 5; ++k)
            c[k] += own[k];
    };
    if (binned) {
        const double f = B / (hi - lo);
        for (int32_t i = first; i < end; ++i) {
            int32_t bin = static_cast<int32_t>(f * (smp.projection(i) - lo));
            addTo(std::clamp(bin, 0, B - 1), i);
        }
        // A bin's own weight is its first sum before the bins below it are added: the same
        // additions in the same order as a sum of its own.
        ownW[0] = cum[0];
        for (int32_t b = 1; b < B; ++b) {
            ownW[size_t(b)] = cum[size_t(b) * 5];
            for (int k = 0; k < 5; ++k)
                cum[size_t(b) * 5 + k] += cum[size_t(b - 1) * 5 + k];
        }
    } else {
        // One sample a bin, summed as it is written: the same sums as adding each to a
        // zeroed bin (0 + v, which keeps v but for the sign of a zero) and then to the
        // bin before: the running sums stay in registers (a + b is b + a to the bit, and
        // 0 + (0 + v) is 0 + v).
        const uint32_t* order = nullptr;
        if constexpr (records)
            if (aside)
                order = smp.sortedOrder(size_t(n), lo, hi, nan);
        if (!order) {
            if constexpr (records)
                if (aside)
                    smp.putBack(first, end);
            smp.sortByProjection(first, end);
        }
        double run[5] = {0, 0, 0, 0, 0};
        auto add = [&](size_t bin, double w, double sy, int32_t u, int32_t v) {
            double own[5];
            sumsOf(w, sy, u, v, own);
            double* c = &cum[bin * 5];
            ownW[bin] = 0.0 + own[0];
            for (int k = 0; k < 5; ++k) {
                run[k] += 0.0 + own[k];
                c[k] = run[k];
            }
        };
        if constexpr (records)
            if (order) {
                const SampleRec* moved = m_sortMoved.data();
                for (int32_t i = first; i < end; ++i) {
                    const SampleRec& s = moved[order[i - first]];
                    smp.r[i] = s;
                    add(size_t(i - first), s.weight, s.sy, s.U, s.V);
                }
            }
        if (!order)
            for (int32_t i = first; i < end; ++i)
                add(size_t(i - first), smp.w(i), smp.sy(i), smp.U(i), smp.V(i));
    }
    const double* tot = &cum[size_t(B - 1) * 5];
    const Sums t{tot[0], tot[1], tot[2], tot[3], tot[4]};
    setMean(t);

    // The costs of two cuts at a time, as the divisions take most of the time: each lane
    // does the operations the one cut did, so gives its bits. The cut after the last bin is
    // never taken; a pair that reaches it computes it from the last bin and drops it.
    using Pair = double __attribute__((vector_size(16)));
    const Pair tw = {t.w, t.w}, tq = {t.q, t.q}, ty = {t.y, t.y}, tu = {t.u, t.u}, tv = {t.v, t.v};
    const Pair tiny = {1e-4, 1e-4}, zero = {0, 0};
    double bestCost = 1e300;
    int32_t a = 0;
    for (int32_t j = 0; j + 1 < B; j += 2) {
        const double* L0 = &cum[size_t(j) * 5];
        const double* L1 = L0 + 5;
        const Pair wl = {L0[0], L1[0]}, q = {L0[1], L1[1]}, y = {L0[2], L1[2]}, u = {L0[3], L1[3]},
                   v = {L0[4], L1[4]};
        Pair wr = tw - wl;
        wr = wr > zero ? wr : tiny;
        const Pair ry = ty - y, ru = tu - u, rv = tv - v;
        const Pair cost = (q - (y * y + u * u + v * v) / wl) + ((tq - q) - (ry * ry + ru * ru + rv * rv) / wr);
        if (ownW[size_t(j)] > 0 && cost[0] < bestCost) {
            bestCost = cost[0];
            a = j + 1;
        }
        if (j + 2 < B && ownW[size_t(j) + 1] > 0 && cost[1] < bestCost) {
            bestCost = cost[1];
            a = j + 2;
        }
    }
    if (binned) {
        double threshold = lo + (hi - lo) * a / B;
        if (threshold >= hi)
            threshold = hi - 1e-4;
        splitSample(smp, rgn, threshold);
    } else {
        rgn->split = first + (a == 0 ? 1 : a);
    }
    const double my = t.y / t.w, mu = t.u / t.w, mv = t.v / t.w;
    const double d = m_areaEffect ? 1.0 : std::sqrt(t.w);
    rgn->error = (t.q - t.w * (my * my + mu * mu + mv * mv) - bestCost) / d;
}

int32_t CColorSpace::DivideColorSpace(int32_t n)
{
    if (m_cancelled)
        return 0;
    m_requested = std::clamp(n, 0, 256); // the palette arrays hold 256 entries
    const LevelRow& row = kLevels[std::clamp(m_optimizeLevel, 0, 15)];
    m_exactSortLimit = m_binCount = row.limit;
    const int32_t goal = std::min(m_requested * row.multiplier / 16, kMaxLeaves);

    delete m_root;
    m_root = nullptr;
    m_leafCount = 0;
    m_progress = 0;
    Report(2, 0);
    if (!m_hist || m_hist->Count() == 0)
        return 0;
    ccr_free(m_samples);
    m_samples = m_hist->Serialize();
    if (!m_samples)
        return 0;
    // The division works on copies of the samples side by side; the sample list takes
    // their final order when it ends, however it ends. Records hold U and V in 16 bits, as
    // every colour the engine makes has them; a list with a wider one is divided through the
    // entries.
    try {
        const int32_t count = m_hist->Count();
        m_recordEntries.assign(m_samples, m_samples + count);
        m_records.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            const HistEntry* e = m_samples[i];
            if (e->U != int16_t(e->U) || e->V != int16_t(e->V)) {
                m_records.clear();
                break;
            }
            m_records[size_t(i)] = {ScaledY(e->Y), e->weight, e->projection, int16_t(e->U), int16_t(e->V), uint32_t(i)};
        }
    } catch (const std::bad_alloc&) {
        m_records.clear(); // the entries themselves then
    }
    struct ListBack {
        CColorSpace& cs;
        ~ListBack()
        {
            for (size_t i = 0; i < cs.m_records.size(); ++i) // the projections were scratch
                cs.m_samples[i] = cs.m_recordEntries[cs.m_records[i].at];
            std::vector<SampleRec>().swap(cs.m_records);
            std::vector<HistEntry*>().swap(cs.m_recordEntries);
        }
    } listBack{*this};
    m_root = new CColorRgn(0, m_hist->Count());
    SetScatRgnByPrimalAxis(m_root);
    m_progress = 4;
    Report(2, 4);

    // The dividable leaves in the tree's order, left first, and the count of all leaves,
    // kept as the tree grows instead of walking it at each split: the leaf of the greatest
    // error, the rightmost on a tie, is the one GetMostErrorRgn picks. An error that is not
    // a number orders nothing, so from then on the tree is walked.
    int32_t leaves = 1;
    std::vector<CColorRgn*> open;
    if (m_root->dividable)
        open.push_back(m_root);
    bool walk = std::isnan(m_root->error);
    int32_t result = -1;
    while (leaves < goal) {
        size_t at = 0;
        CColorRgn* rgn = nullptr;
        if (walk) {
            rgn = m_root->GetMostErrorRgn();
        } else if (!open.empty()) {
            for (size_t k = 1; k < open.size(); ++k)
                if (!(open[at]->error > open[k]->error))
                    at = k;
            rgn = open[at];
        }
        if (!rgn) {
            result = 0;
            break;
        }
        const bool split = rgn->Divide(rgn->split) != 0;
        auto scatter = [&](CColorRgn*& child) {
            SetScatRgnByPrimalAxis(child);
            if (child->weight < 1) {
                delete child;
                child = nullptr;
            }
        };
        const int32_t p = 30 * leaves / goal + 5;
        if (split)
            scatter(rgn->left);
        if (30 * leaves / goal - m_progress > 5) {
            m_progress = p;
            Report(2, p);
        }
        if (split)
            scatter(rgn->right);
        if (60 * (2 * leaves + 1) / goal - m_progress > 5) {
            m_progress = p;
            Report(2, p);
        }
        if (split && rgn->left && rgn->right) {
            const uint32_t l = NormalizeColor(
                YuvToColorRef({rgn->left->meanY, rgn->left->meanU, rgn->left->meanV}), m_accuracyMask);
            const uint32_t r = NormalizeColor(
                YuvToColorRef({rgn->right->meanY, rgn->right->meanU, rgn->right->meanV}), m_accuracyMask);
            if (l == r) {
                delete rgn->left;
                delete rgn->right;
                rgn->left = rgn->right = nullptr;
            }
        }
        const int32_t children = (rgn->left ? 1 : 0) + (rgn->right ? 1 : 0);
        leaves += std::max(children, 1) - 1;
        if (!walk) {
            CColorRgn* in[2];
            int32_t kept = 0;
            for (CColorRgn* child : {rgn->left, rgn->right})
                if (child && child->dividable) {
                    in[kept++] = child;
                    walk = walk || std::isnan(child->error);
                }
            if (kept == 0) {
                open.erase(open.begin() + ptrdiff_t(at));
            } else {
                open[at] = in[0];
                if (kept == 2)
                    open.insert(open.begin() + ptrdiff_t(at) + 1, in[1]);
            }
        }
        if (m_cancelled)
            break;
    }
    m_progress = 0;
    return result == 0 ? 0 : leaves;
}

void CColorSpace::PrepareRemap(tagOCELL* cells, int32_t count, int32_t* table, int32_t scaleY)
{
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (cells[j].Y < cells[i].Y)
                std::swap(cells[i], cells[j]);
    int32_t pos = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t upTo = std::min(cells[i].Y * 8 / scaleY, 4096);
        for (; pos < upTo; ++pos)
            table[pos] = i;
    }
    for (; pos < 4096; ++pos)
        table[pos] = count - 1;
}

int32_t CColorSpace::GetNearestCell(const tagOCELL* cells, int32_t count, int32_t start, int32_t y,
                                    int32_t u, int32_t v)
{
    if (start < 0)
        return start;
    auto dist = [&](int32_t k) {
        const int64_t dy = y - cells[k].Y, du = u - cells[k].U, dv = v - cells[k].V;
        return dy * dy + du * du + dv * dv;
    };
    int32_t best = start;
    int64_t bestD = dist(start);
    int32_t up = start, down = start;
    bool upOpen = true, downOpen = true;
    // One step of a direction; it closes at the list's end or when Y alone is too far.
    auto step = [&](int32_t& pos, int32_t delta, bool& open) {
        pos += delta;
        if (pos < 0 || pos >= count) {
            open = false;
            return;
        }
        const int64_t dy = y - cells[pos].Y;
        if (dy * dy > bestD) {
            open = false;
        } else if (const int64_t d = dist(pos); d < bestD) {
            bestD = d;
            best = pos;
        }
    };
    while (upOpen || downOpen) {
        if (upOpen)
            step(up, 1, upOpen);
        if (downOpen)
            step(down, -1, downOpen);
    }
    return best;
}

int32_t CColorSpace::WardClustering(int32_t target)
{
    if (m_cancelled)
        return -1;
    const int32_t L = m_leafCount;
    if (target >= L)
        return L;
    const int32_t T = L + m_extraCount;
    struct Cluster {
        double w = 0, y = 0, u = 0, v = 0, e = 0;
        bool active = true;
    };
    std::vector<Cluster> cl;
    std::vector<float> cost, rowMin;
    try {
        cl.resize(size_t(T));
        cost.assign(size_t(T) * size_t(T - 1) / 2, kNoCost);
        rowMin.assign(size_t(T), kNoCost);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Upper triangle, i < j.
    auto at = [T](int32_t i, int32_t j) -> size_t {
        return size_t(i) * size_t(T) - size_t(i) * size_t(i + 1) / 2 + size_t(j - i - 1);
    };
    auto scaled = [this](const YUV& c, double out[3]) {
        out[0] = ScaledY(c.Y);
        out[1] = double(m_scaleU) * c.U;
        out[2] = double(m_scaleV) * c.V;
    };
    auto colourOf = [&](int32_t k) -> YUV {
        return k < L ? YUV{m_leaves[k]->meanY, m_leaves[k]->meanU, m_leaves[k]->meanV}
                     : m_extra[k - L];
    };

    if (!m_cellRemap) {
        for (int32_t i = 0; i < L; ++i) {
            double x[3];
            scaled(colourOf(i), x);
            const double w = m_leaves[i]->weight;
            cl[size_t(i)] = {w, w * x[0], w * x[1], w * x[2], 0, true};
        }
    } else {
        std::vector<tagOCELL> cells;
        std::vector<int32_t> table;
        try {
            cells.resize(size_t(T));
            table.resize(4096);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        for (int32_t k = 0; k < T; ++k) {
            const YUV c = colourOf(k);
            cells[size_t(k)] = {int32_t(ScaledY(c.Y)), m_scaleU * c.U, m_scaleV * c.V, k};
        }
        PrepareRemap(cells.data(), T, table.data(), m_scaleY);
        const int32_t N = m_root ? m_root->end - m_root->first : 0;
        for (int32_t i = 0; i < N; ++i) {
            if (i % 1024 == 0) {
                Report(2, 30 + 30 * i / N);
                if (m_cancelled)
                    return -1;
            }
            const HistEntry* e = m_samples[m_root->first + i];
            const double x[3] = {ScaledY(e->Y), double(m_scaleU) * e->U, double(m_scaleV) * e->V};
            const int32_t y = int32_t(x[0]);
            const int32_t start = table[size_t(std::clamp(y * 8 / m_scaleY, 0, 4095))];
            const int32_t c = GetNearestCell(cells.data(), T, start, y, m_scaleU * e->U, m_scaleV * e->V);
            Cluster& k = cl[size_t(cells[size_t(c)].index)];
            k.w += e->weight;
            k.y += e->weight * x[0];
            k.u += e->weight * x[1];
            k.v += e->weight * x[2];
        }
    }
    for (int32_t k = 0; k < T; ++k) {
        Cluster& c = cl[size_t(k)];
        if (c.w > 0) {
            c.e = (c.y * c.y + c.u * c.u + c.v * c.v) / c.w;
        } else if (k >= L) {
            double x[3];
            scaled(colourOf(k), x);
            c = {1e-6, 1e-6 * x[0], 1e-6 * x[1], 1e-6 * x[2], 0, true};
        }
    }
    auto pairCost = [&](int32_t i, int32_t j) -> float {
        const Cluster &a = cl[size_t(i)], &b = cl[size_t(j)];
        const double w = a.w + b.w;
        if (!(w > 0))
            return kNoCost;
        const double y = a.y + b.y, u = a.u + b.u, v = a.v + b.v;
        return float(a.e + b.e - (y * y + u * u + v * v) / w);
    };
    for (int32_t i = 0; i < L; ++i)
        for (int32_t j = i + 1; j < T; ++j) {
            const float c = pairCost(i, j);
            cost[at(i, j)] = c;
            rowMin[size_t(i)] = std::min(rowMin[size_t(i)], c);
        }
    auto meanColour = [&](const Cluster& c) {
        const YUV m{MeanYFromScaled(c.y / c.w), int32_t(c.u / c.w / m_scaleU + 0.5),
                    int32_t(c.v / c.w / m_scaleV + 0.5)};
        return NormalizeColor(YuvToColorRef(m), m_accuracyMask);
    };

    int32_t K = T;
    while (K > target) {
        int32_t bi = -1, bj = -1;
        if (K - target <= 31) {
            std::vector<uint32_t> colour(static_cast<size_t>(T));
            for (int32_t k = 0; k < T; ++k)
                if (cl[size_t(k)].active && cl[size_t(k)].w > 0)
                    colour[size_t(k)] = meanColour(cl[size_t(k)]);
            for (int32_t i = 0; i < L && bi < 0; ++i) {
                if (!cl[size_t(i)].active || !(cl[size_t(i)].w > 0))
                    continue;
                for (int32_t j = i + 1; j < T; ++j)
                    if (cl[size_t(j)].active && cl[size_t(j)].w > 0 && colour[size_t(i)] == colour[size_t(j)]) {
                        bi = i;
                        bj = j;
                        break;
                    }
            }
        }
        if (bi < 0) {
            float best = kNoCost;
            for (int32_t i = 0; i < T; ++i) {
                if (!cl[size_t(i)].active || rowMin[size_t(i)] > best)
                    continue;
                float rowBest = kNoCost;
                for (int32_t j = i + 1; j < T; ++j) {
                    if (!cl[size_t(j)].active)
                        continue;
                    const float c = cost[at(i, j)];
                    rowBest = std::min(rowBest, c);
                    if (c < best) {
                        best = c;
                        bi = i;
                        bj = j;
                    }
                }
                rowMin[size_t(i)] = rowBest; // the row's true minimum now
            }
        }
        if (bi < 0)
            break;
        // Merge bi into bj.
        Cluster &a = cl[size_t(bi)], &b = cl[size_t(bj)];
        b.w += a.w;
        b.y += a.y;
        b.u += a.u;
        b.v += a.v;
        a = Cluster{};
        a.active = false;
        b.e = b.w > 0 ? (b.y * b.y + b.u * b.u + b.v * b.v) / b.w : 0;
        rowMin[size_t(bj)] = kNoCost;
        for (int32_t k = bj + 1; k < T; ++k)
            if (cl[size_t(k)].active) {
                const float c = pairCost(bj, k);
                cost[at(bj, k)] = c;
                rowMin[size_t(bj)] = std::min(rowMin[size_t(bj)], c);
            }
        for (int32_t k = 0; k < bj; ++k)
            if (cl[size_t(k)].active) {
                const float c = pairCost(k, bj);
                cost[at(k, bj)] = c;
                rowMin[size_t(k)] = std::min(rowMin[size_t(k)], c);
            }
        if ((K - 1) % 16 == 0) {
            Report(2, 60 + 40 * (T + 2 - K) / (T - target + 1));
            if (m_cancelled)
                break;
        }
        --K;
    }
    if (m_cancelled)
        return -1;
    int32_t written = 0;
    for (int32_t i = 0; i < L; ++i) {
        const Cluster& c = cl[size_t(i)];
        if (!c.active || !(c.w > 0))
            continue;
        CColorRgn* leaf = m_leaves[written++];
        leaf->weight = c.w;
        leaf->meanY = MeanYFromScaled(c.y / c.w);
        leaf->meanU = int32_t(c.u / c.w / m_scaleU);
        leaf->meanV = int32_t(c.v / c.w / m_scaleV);
    }
    return written;
}

void CColorSpace::SortPaletteByY(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i; j < count; ++j)
            if (m_paltYuv[j].Y < m_paltYuv[i].Y) {
                std::swap(m_paltYuv[i], m_paltYuv[j]);
                std::swap(m_paltRgb[i], m_paltRgb[j]);
                std::swap(m_fixed[i], m_fixed[j]);
                std::swap(m_map[i], m_map[j]);
            }
}

void CColorSpace::BuildYStart()
{
    if (m_paltCount <= 0) {
        std::fill(std::begin(m_yStart), std::end(m_yStart), -1);
        return;
    }
    int32_t pos = 0;
    for (int32_t i = 0; i < m_paltCount; ++i)
        for (; pos < m_paltYuv[i].Y && pos < 512; ++pos)
            m_yStart[pos] = i;
    for (; pos < 512; ++pos)
        m_yStart[pos] = m_paltCount - 1;
}

void CColorSpace::MakePalette()
{
    if (m_cancelled || !m_root)
        return;
    ListLeaves();
    const int32_t r = WardClustering(m_requested);
    if (r < 0)
        return;
    m_paltCount = std::min(r, 256);
    Report(2, 100);
    if (m_cancelled)
        return;
    for (int32_t i = 0; i < 256; ++i) {
        m_paltYuv[i] = i < m_paltCount ? YUV{m_leaves[i]->meanY, m_leaves[i]->meanU, m_leaves[i]->meanV} : YUV{};
        m_paltRgb[i] = {};
        m_fixed[i] = 0;
        m_map[i] = uint16_t(i);
    }
    for (int32_t i = 0; i < m_paltCount; ++i)
        for (int32_t j = i; j < m_paltCount; ++j)
            if (m_paltYuv[j].Y < m_paltYuv[i].Y)
                std::swap(m_paltYuv[i], m_paltYuv[j]);
    BuildYStart();
    for (int32_t i = 0; i < m_paltCount; ++i) {
        const uint32_t w = YuvToRgb(m_paltYuv[i]);
        m_paltRgb[i] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)};
    }
    OrderFreeEntriesByKey();
}

} // namespace dnisimplereduce
