// Installing and merging palettes, normalising and masking them, and choosing the output
// order of their entries by a comparison key.
#include "imaging/encoder/colorspace.h"

#include <algorithm>
#include <vector>

namespace dnisimplereduce {

namespace {
// Keeps a palette in two orders: colours sit at working positions used for matching, and m_map
// gives the output index of each position. Installing a template fills the working arrays, sorts
// them by Y and then calls BuildYStart; merging also puts cluster means into slots that are not
// fixed before that sort. Ordering only trades output indexes among free entries, so the colours
// stay where matching expects them. Converting back writes each colour through m_map. The
// comparers at the end reduce a colour to one integer key and answer the difference of two keys.
DNISR_RGBTRIPLE tripleOf(const DNISR_PALETTEENTRY& e) { return {e.peBlue, e.peGreen, e.peRed}; }

// Red takes the lowest byte, so red 1, green 2, blue 3 give 0x030201. NormalizePalette unpacks its
// result in this same order.
uint32_t colourRefOf(const DNISR_RGBTRIPLE& t)
{
    return uint32_t(t.rgbtRed) | uint32_t(t.rgbtGreen) << 8 | uint32_t(t.rgbtBlue) << 16;
}

// Here blue is the lowest byte, the reverse of colourRefOf; using one in place of the other would
// swap red and blue.
DNISR_RGBTRIPLE tripleOfWord(uint32_t w) { return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)}; }

// The order of two colours by their YUV sort keys, as CCR_CompareColorByYuv answers it.
int compareYuvKeys(uint32_t a, uint32_t b) { return int(a - b); }
} // namespace

// The range is inclusive and is tested against output indexes, while the list receives working
// positions. Entries with a nonzero flag are left out, so no ordering can move them. The list
// needs room for 256 positions.
int32_t CColorSpace::ListForOrdering(int32_t first, int32_t last, int32_t* list) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < m_requested && i < 256; ++i)
        if (m_map[i] >= first && m_map[i] <= last && m_fixed[i] == 0)
            list[n++] = i;
    return n;
}

// Hands the output indexes already owned by the listed positions back to them in ascending order,
// so the map stays a permutation. With list {4, 1, 7} and map values 9, 2, 5, position 4 gets 2,
// position 1 gets 5 and position 7 gets 9.
void CColorSpace::AssignMapInListOrder(const int32_t* list, int32_t n)
{
    uint16_t values[256];
    for (int32_t k = 0; k < n; ++k)
        values[k] = m_map[list[k]];
    std::sort(values, values + n);
    for (int32_t k = 0; k < n; ++k)
        m_map[list[k]] = values[k];
}

void CColorSpace::SortPalt(int32_t first, int32_t last, CCR_COMPARE compare)
{
    if (!compare)
        return;
    int32_t list[256];
    const int32_t n = ListForOrdering(first, last, list);
    if (n < 2)
        return;
    OrderListBy(list, n, compare);
    AssignMapInListOrder(list, n);
}

// An exchange sort that is not stable: the order of equal colours depends on the exact sequence of
// swaps, so both branches must run the same loops.
void CColorSpace::OrderListBy(int32_t* list, int32_t n, CCR_COMPARE compare) const
{
    if (compare == CCR_CompareColorByYuv) {
        // The same exchanges on keys made once per entry: the key is most of the comparison.
        uint32_t keys[256];
        for (int32_t k = 0; k < n; ++k)
            keys[k] = YuvSortKey(&m_paltRgb[list[k]]);
        for (int32_t e = 0; e < n; ++e)
            for (int32_t k = e + 1; k < n; ++k)
                if (compareYuvKeys(keys[e], keys[k]) > 0) {
                    std::swap(list[e], list[k]);
                    // The keys must travel with their positions, or later comparisons would use
                    // the key of another entry.
                    std::swap(keys[e], keys[k]);
                }
        return;
    }
    for (int32_t e = 0; e < n; ++e)
        for (int32_t k = e + 1; k < n; ++k)
            if (compare(&m_paltRgb[list[e]], &m_paltRgb[list[k]]) > 0)
                std::swap(list[e], list[k]);
}

void CColorSpace::OrderFreeEntriesByKey() { SortPalt(0, m_requested - 1, CCR_CompareColorByYuv); }

// Splits the template into matching entries from position 0 upward and reserved ones from the end
// downward. With five entries and entry 1 reserved, entries 0, 2, 3, 4 land at positions 0 to 3,
// entry 1 at position 4, and m_paltCount ends at 4 while m_requested stays 5.
void CColorSpace::InstallEntries(const DNISR_LOGPALETTE* pal, uint8_t* flags)
{
    const int32_t n = std::min<int32_t>(pal->palNumEntries, 256);
    m_requested = m_paltCount = n;
    int32_t next = 0;
    for (int32_t i = 0; i < n; ++i) {
        const DNISR_PALETTEENTRY& e = pal->palPalEntry[i];
        // Reserved entries fill the working palette from its end, out of the matching.
        const int32_t pos = e.peFlags == DNISR_FLAG_RESERVED ? --m_paltCount : next++;
        m_fixed[pos] = e.peFlags;
        if (flags)
            flags[pos] = e.peFlags;
        m_paltRgb[pos] = tripleOf(e);
        m_paltYuv[pos] = RgbToYuv(&m_paltRgb[pos]);
        // Remembers the template index, so ConvertToPalette can undo the placement.
        m_map[pos] = uint16_t(i);
    }
}

void CColorSpace::SetPalette(const DNISR_LOGPALETTE* pal)
{
    if (m_cancelled || !pal)
        return;
    InstallEntries(pal, nullptr);
    SortPaletteByY(m_paltCount);
    BuildYStart();
}

void CColorSpace::MergePalette(const DNISR_LOGPALETTE* pal)
{
    if (m_cancelled || !pal)
        return;
    uint8_t flags[256] = {}; // by working position; anchors that stand for a cluster become fixed
    InstallEntries(pal, flags);
    const int32_t n = m_requested;
    int32_t anchors = 0, fixedCount = 0;
    for (int32_t i = 0; i < n; ++i) {
        anchors += pal->palPalEntry[i].peFlags == DNISR_FLAG_ANCHOR;
        fixedCount += pal->palPalEntry[i].peFlags == DNISR_FLAG_FIXED;
    }
    // The object owns this array, so the one from an earlier merge is released first. The anchor
    // colours are in place before WardClustering runs.
    delete[] m_extra;
    m_extra = anchors ? new YUV[size_t(anchors)] : nullptr;
    m_extraCount = 0;
    for (int32_t i = 0; i < n; ++i)
        if (pal->palPalEntry[i].peFlags == DNISR_FLAG_ANCHOR) {
            const DNISR_RGBTRIPLE t = tripleOf(pal->palPalEntry[i]);
            m_extra[m_extraCount++] = RgbToYuv(&t);
        }
    // The sort is not given the local flags array, which is indexed by working position, so this
    // must run only once flags is no longer needed.
    auto install = [this] {
        SortPaletteByY(m_paltCount);
        BuildYStart();
    };

    // Fixed entries keep their slots, while anchors still count as available: 240 matching entries
    // with 20 fixed ask for 220 clusters.
    const int32_t target = m_paltCount - fixedCount;
    int32_t c = 0;
    if (target > 0 && m_root) {
        ListLeaves();
        c = WardClustering(target);
        if (c < 0) {
            install(); // the template alone, usable for matching
            return;
        }
    }
    Report(2, 100);
    if (m_cancelled)
        return;

    std::vector<YUV> means;
    for (int32_t i = 0; i < c; ++i)
        means.push_back({m_leaves[i]->meanY, m_leaves[i]->meanU, m_leaves[i]->meanV});
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j)
            if (means[j].Y < means[i].Y)
                std::swap(means[i], means[j]);

    // Too few slots for every cluster and every anchor: the anchor nearest to a cluster
    // stands for it and keeps its template colour.
    while (m_paltCount < int32_t(means.size()) + anchors && !means.empty()) {
        int32_t bestPos = -1;
        size_t bestLeaf = 0;
        unsigned best = 0;
        for (int32_t p = 0; p < m_paltCount; ++p) {
            if (flags[p] != DNISR_FLAG_ANCHOR)
                continue;
            for (size_t l = 0; l < means.size(); ++l) {
                const unsigned d = YUVdistsqr(m_paltYuv[p], means[l]);
                // On equal distances the later pair wins.
                if (bestPos < 0 || d <= best) {
                    best = d;
                    bestPos = p;
                    bestLeaf = l;
                }
            }
        }
        if (bestPos < 0) {
            bestPos = 0;
            bestLeaf = 0;
        }
        // Only the local flag changes; m_fixed keeps the template's value, which ConvertToPalette
        // writes out.
        flags[bestPos] = DNISR_FLAG_FIXED;
        means.erase(means.begin() + std::ptrdiff_t(bestLeaf));
    }
    // Means go in ascending Y to the positions not marked fixed; slots left over keep their
    // template colour.
    size_t leaf = 0;
    for (int32_t p = 0; p < m_paltCount && leaf < means.size(); ++p) {
        if (flags[p] == DNISR_FLAG_FIXED)
            continue;
        // The mean itself is stored for matching, and the RGB value is derived from it, so
        // rounding to bytes does not feed back into the YUV value.
        m_paltYuv[p] = means[leaf++];
        m_paltRgb[p] = tripleOfWord(YuvToRgb(m_paltYuv[p]));
    }
    install();
    OrderFreeEntriesByKey();
}

int32_t CColorSpace::NormalizePalette(uint32_t mask)
{
    for (int32_t i = 0; i < m_requested && i < 256; ++i) {
        if (m_fixed[i])
            continue;
        const uint32_t c = NormalizeColor(colourRefOf(m_paltRgb[i]), mask);
        m_paltRgb[i] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        m_paltYuv[i] = RgbToYuv(&m_paltRgb[i]);
    }
    return m_requested;
}

// The mask has red in its lowest byte, and only matching positions are visited, unlike
// NormalizePalette, which runs over all requested ones.
int32_t CColorSpace::MaskPalette(uint32_t mask)
{
    for (int32_t i = 0; i < m_paltCount; ++i) {
        if (m_fixed[i])
            continue;
        m_paltRgb[i].rgbtBlue &= uint8_t(mask >> 16);
        m_paltRgb[i].rgbtGreen &= uint8_t(mask >> 8);
        m_paltRgb[i].rgbtRed &= uint8_t(mask);
        m_paltYuv[i] = RgbToYuv(&m_paltRgb[i]);
    }
    return m_paltCount;
}

// Returns a newly allocated block that the object does not keep, or null when the palette is empty
// or the allocation fails.
DNISR_LOGPALETTE* CColorSpace::ConvertToPalette() const
{
    if (m_requested <= 0)
        return nullptr;
    auto* pal = static_cast<DNISR_LOGPALETTE*>(
        DNISR_Alloc(unsigned(sizeof(DNISR_LOGPALETTE) + 4 * m_requested)));
    if (!pal)
        return nullptr;
    pal->palVersion = 0x0300;
    pal->palNumEntries = uint16_t(m_requested);
    for (int32_t i = 0; i < m_requested; ++i) {
        // An index past the entry count would write beyond the entries announced in the header.
        if (m_map[i] >= m_requested)
            continue;
        DNISR_PALETTEENTRY& e = pal->palPalEntry[m_map[i]];
        e = {m_paltRgb[i].rgbtRed, m_paltRgb[i].rgbtGreen, m_paltRgb[i].rgbtBlue, m_fixed[i]};
    }
    return pal;
}

} // namespace dnisimplereduce

// --- Comparison keys ----------------------------------------------------------------------

namespace {
using dnisimplereduce::CColorSpace;
using dnisimplereduce::compareYuvKeys;

// Bit k of v moved to bit 3k.
int32_t spread(uint32_t v)
{
    int32_t s = 0;
    for (int k = 0; k < 8; ++k)
        s |= int32_t((v >> k) & 1) << (3 * k);
    return s;
}

struct Channels {
    int32_t r, g, b;
};
Channels channels(const DNISR_RGBTRIPLE* t) { return {t->rgbtRed, t->rgbtGreen, t->rgbtBlue}; }

// Near-greys, with a spread below 16, share sector 0. Ties for the maximum go to blue, then green.
// Red 200, green 100, blue 50 gives sector 5.
int32_t hueSector(const Channels& c, int32_t mx, int32_t mn)
{
    if (mx - mn < 16)
        return 0;
    if (mx == c.b)
        return c.r < c.g ? 1 : 2;
    if (mx == c.g)
        return c.r < c.b ? 3 : 4;
    return c.b < c.g ? 5 : 6;
}

template <class Key>
int compareBy(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b, Key key)
{
    // The keys built here stay below 2^26, so the subtraction cannot overflow and its sign gives
    // the order.
    return int(key(channels(a)) - key(channels(b)));
}
} // namespace

// The plain key ranks X, then Y, then Z. Interleave1 ranks bit 7 of all three channels before any
// bit 6. Interleave2 spaces the channels two bits apart, still without overlap, so bit 6 of X (at
// 22) outranks bit 7 of Z (at 21).
#define KV_CCR_ORDER(NAME, X, Y, Z)                                                                \
    int CCR_CompareColorBy##NAME(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b)               \
    {                                                                                              \
        return compareBy(a, b, [](const Channels& c) { return c.X << 16 | c.Y << 8 | c.Z; });      \
    }                                                                                              \
    int CCR_CompareColorBy##NAME##Interleave1(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b)  \
    {                                                                                              \
        return compareBy(a, b, [](const Channels& c) {                                             \
            return 4 * spread(c.X) + 2 * spread(c.Y) + spread(c.Z);                                \
        });                                                                                        \
    }                                                                                              \
    int CCR_CompareColorBy##NAME##Interleave2(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b)  \
    {                                                                                              \
        return compareBy(a, b, [](const Channels& c) {                                             \
            return 16 * spread(c.X) + 4 * spread(c.Y) + spread(c.Z);                               \
        });                                                                                        \
    }

KV_CCR_ORDER(Rgb, r, g, b)
KV_CCR_ORDER(Rbg, r, b, g)
KV_CCR_ORDER(Grb, g, r, b)
KV_CCR_ORDER(Gbr, g, b, r)
KV_CCR_ORDER(Brg, b, r, g)
KV_CCR_ORDER(Bgr, b, g, r)
#undef KV_CCR_ORDER

int CCR_CompareColorByYuv(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b)
{
    return compareYuvKeys(CColorSpace::YuvSortKey(a), CColorSpace::YuvSortKey(b));
}

// Sector outranks spread, which outranks lightness, since the lower terms never reach the next
// factor. Red 200, green 100, blue 50 gives 5000000 + 4 * 1000 + 125 = 5004125.
int CCR_CompareColorByHsl(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b)
{
    return compareBy(a, b, [](const Channels& c) {
        const int32_t mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
        return hueSector(c, mx, mn) * 1000000 + ((mx - mn) / 32) * 1000 + (mx + mn) / 2;
    });
}

// Differs from the Hsl key only in the last term, the maximum itself: the same colour gives
// 5004200.
int CCR_CompareColorByHsv(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b)
{
    return compareBy(a, b, [](const Channels& c) {
        const int32_t mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
        return hueSector(c, mx, mn) * 1000000 + ((mx - mn) / 32) * 1000 + mx;
    });
}
