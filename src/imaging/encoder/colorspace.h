#pragma once
// The colour reducer's engine: one CColorSpace holds the settings, the colour histogram of
// the images added to it, the tree of colour-space regions that palette generation grows,
// the working palette and the tables the pixel conversions use. Callers outside the
// library go through the CCR_ functions of colorreduce.h.
//
// Colours travel in three forms: a DNISR_RGBTRIPLE (blue, green, red bytes as in a DIB);
// a colour reference 0x00BBGGRR (red in the low byte); and the engine's own YUV, whose Y
// runs 0..511 on a gamma-shaped axis, U -320..319 and V -270..269.

#include "imaging/encoder/colorreduce.h"

#include <cstdint>
#include <vector>

namespace dnisimplereduce {

struct YUV {
    int32_t Y = 0;
    int32_t U = 0;
    int32_t V = 0;
};

// A view of a DIB block: the 40-byte header, its colour table and its bits.
class CDIB {
public:
    explicit CDIB(void* dib) : m_header(static_cast<BITMAPINFOHEADER*>(dib)) {}
    BITMAPINFOHEADER* Header() const { return m_header; }
    int32_t Width() const { return m_header->biWidth; }
    int32_t Height() const { return m_header->biHeight; }
    uint32_t GetCompression() const { return m_header->biCompression; }
    int32_t BitPerPixel() const { return m_header->biBitCount; }
    int32_t BitCount() const { return m_header->biBitCount; }
    uint32_t NumColors() const;
    uint32_t PaletteSize() const { return 4 * NumColors(); }
    uint8_t* Bits() const;
    // A 24-bit uncompressed image of non-negative size.
    bool DibCheck() const;

private:
    BITMAPINFOHEADER* m_header;
};

// One histogram entry: a colour and the summed weight of its samples.
struct HistEntry {
    int32_t Y, U, V;
    uint32_t touched; // when a sample last reached the entry (the histogram's clock)
    HistEntry* next;  // in the bucket
    HistEntry* prev; // in the bucket, null for its first entry
    double weight;
    double projection; // scratch of region scattering
};

// A histogram entry as palette generation reads it, copied side by side in sample-list
// order while the colour space is divided (so the passes over a region read memory in
// order instead of following one pointer per sample). Half a cache line, as every pass over
// a region reads or moves all of its records.
struct SampleRec {
    double sy; // the entry's Y scaled as ScaledY gives it
    double weight;
    double projection;
    int16_t U, V;
    uint32_t at; // the entry's place in the sample list as the division found it
};

// A chain of 1 MiB blocks that histogram entries are carved from.
struct CHistHeap {
    uint8_t* block = nullptr;
    int32_t used = 0;
    CHistHeap* next = nullptr;

    static constexpr int32_t kBlockSize = 1048576;
    // n bytes from the first block with room; null when no block can be had.
    void* Alloc(int32_t n);
    void FreeAll();
};

class CHistgram {
public:
    static constexpr int32_t kBuckets = 131072;
    CHistgram();
    ~CHistgram();
    CHistgram(const CHistgram&) = delete;
    CHistgram& operator=(const CHistgram&) = delete;

    bool Valid() const { return m_buckets != nullptr; }
    static int32_t Bucket(int32_t y, int32_t u, int32_t v);
    // Adds weight to the entry of the colour (moving it to the front of its bucket), or
    // makes a new entry; a sample is dropped when no block can be had.
    void Add(int32_t y, int32_t u, int32_t v, double weight)
    {
        // A colour again, as in runs of one colour: only the latest entry is touched.
        if (m_last && m_last->Y == y && m_last->U == u && m_last->V == v && m_buckets && m_indexed &&
            m_clock != 0xFFFFFFFFu) {
            m_last->weight += weight;
            m_last->touched = ++m_clock;
            m_stale = true;
            return;
        }
        add_(y, u, v, weight);
    }
    int32_t Count() const { return m_count; }
    // A hint: the colour is added soon.
    void Prefetch(int32_t y, int32_t u, int32_t v) const;
    // A hint before the first colour: about this many samples follow, so that the index
    // starts at the size it would grow to for them instead of growing step by step.
    void Expect(int64_t samples);
    HistEntry* BucketHead(int32_t bucket) const;
    // A zero-filled array of count + 258 pointers listing every entry, bucket 0 first, or
    // null. Freed with ccr_free.
    HistEntry** Serialize() const;

private:
    // A bucket's order is the order of its entries' last samples, latest first (each hit
    // and each new entry goes to the front). While the index works, the entries keep the
    // time of their last sample instead of being moved, and the buckets are put in that
    // order when they are read: the same order without touching three entries a sample.
    struct Slot {
        uint32_t key;   // the colour packed, or kWide: compare the entry's own
        uint32_t entry; // 1 + the entry's number in the order they were made, 0 empty
    };
    static constexpr uint32_t kWide = 0xFFFFFFFFu;
    static constexpr int32_t kPerBlock = (CHistHeap::kBlockSize - 1) / int32_t(sizeof(HistEntry));
    HistEntry* entry_(uint32_t number) const { return m_blocks[number / kPerBlock] + number % kPerBlock; }
    static uint32_t keyOf_(int32_t y, int32_t u, int32_t v);
    static size_t slotOf_(uint32_t key, int32_t y, int32_t u, int32_t v, size_t mask);
    HistEntry* find_(int32_t y, int32_t u, int32_t v) const;
    void index_(HistEntry* e);
    void stopIndexing_();
    void add_(int32_t y, int32_t u, int32_t v, double weight);
    void addWalking_(int32_t y, int32_t u, int32_t v, double weight);
    // Puts every bucket in its order (when the index kept times); uses no memory.
    void settle_() const;
    template <class F>
    void forEachEntry_(F f) const;

    CHistHeap m_heap;
    HistEntry** m_buckets = nullptr;
    int32_t m_count = 0;
    std::vector<Slot> m_index;
    std::vector<HistEntry*> m_blocks; // the first entry of each heap block
    bool m_indexed = true;       // false once the index could not grow: the buckets are walked
    mutable bool m_stale = false; // the buckets are not in the order of the entries' times
    uint32_t m_clock = 0;
    HistEntry* m_last = nullptr;  // the entry of the latest sample
};

// A node of the region tree; it covers samples first..end-1 of the sample list.
class CColorRgn {
public:
    CColorRgn(int32_t first, int32_t end) : first(first), end(end) {}
    ~CColorRgn();
    CColorRgn(const CColorRgn&) = delete;
    CColorRgn& operator=(const CColorRgn&) = delete;

    CColorRgn* GetMostErrorRgn();
    void SetDividableFlagAll(int32_t flag);
    // Writes the leaves, left first; answers the slot after the last one written.
    CColorRgn** MakeListingArray(CColorRgn** out);
    int32_t NumColor() const;
    int32_t Divide(int32_t at);
    bool IsLeaf() const { return !left && !right; }

    int32_t dividable = 1;
    double weight = 0;
    double error = 0;
    int32_t meanY = 0, meanU = 0, meanV = 0;
    int32_t split = 0;
    int32_t first;
    int32_t end;
    CColorRgn* left = nullptr;
    CColorRgn* right = nullptr;
};

// A cell of the remap pass: a cluster's colour in scaled units and its index.
struct tagOCELL {
    int32_t Y, U, V;
    int32_t index;
};

using ReportFunc = int (*)(int phase, int value);

// A distance as the engine keeps it: truncated to 32 bits, saturating.
inline uint32_t TruncDistance(double d)
{
    if (!(d > 0))
        return 0;
    if (d >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(d);
}

// Division of an int32_t by a fixed positive divisor, truncated toward zero as `/` does,
// by a multiply: the diffusions divide three error sums a pixel by their strength.
class TruncDivider {
public:
    explicit TruncDivider(int32_t d) : m_magic(d > 0 ? (uint64_t(1) << 62) / uint64_t(d) + 1 : 0)
    {
        // Below 2^31 a magic of at most 33 bits does in 64 bits: with s = 31 + ceil(log2 d)
        // and m = floor(2^s / d) + 1, m * d - 2^s <= d <= 2^(s - 31).
        int32_t bits = 0;
        while (d > 0 && (int64_t(1) << bits) < d)
            ++bits;
        m_shift = 31 + bits;
        m_small = d > 0 ? (uint64_t(1) << m_shift) / uint64_t(d) + 1 : 0;
    }
    // Equal to n / d for any n when d > 0, since |n| * d < 2^62.
    int32_t operator()(int32_t n) const
    {
        const uint32_t a = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
        const uint32_t q = a < 0x80000000u ? uint32_t((uint64_t(a) * m_small) >> m_shift)
                                           : uint32_t((static_cast<unsigned __int128>(a) * m_magic) >> 62);
        return n < 0 ? int32_t(0u - q) : int32_t(q);
    }

private:
    uint64_t m_magic;
    uint64_t m_small;
    int32_t m_shift = 31;
};

// The engine's state. CColorSpace keeps it as a private base: only its own members and the
// encoder's helpers (colorspacework.h) reach it.
struct ColorSpaceState {
    static constexpr int32_t kMaxLeaves = 8192;

    ReportFunc m_report = nullptr;
    int32_t m_progress = 0;
    int32_t m_scaleY = 20, m_scaleU = 10, m_scaleV = 10;
    int32_t m_sqScaleY = 400, m_sqScaleU = 100, m_sqScaleV = 100;
    double m_gammaExponent = 1.3;
    int32_t m_areaEffect = 0;
    int32_t m_lowPass = 0;
    int32_t m_ignoreEnabled = 0;
    int32_t m_fullRange = 1;
    int32_t m_optimizeLevel = 11;
    int32_t m_exactSortLimit = 65536, m_binCount = 32768;
    int32_t m_cellRemap = 0;
    uint32_t m_accuracyMask = 0x00FFFFFF;
    DNISR_RGBTRIPLE m_ignoreColor{};
    CHistgram* m_hist = nullptr;
    HistEntry** m_samples = nullptr;
    std::vector<SampleRec> m_records; // the samples while DivideColorSpace runs, else empty
    std::vector<HistEntry*> m_recordEntries; // the sample list as the division found it
    // Scratch of the division, kept between regions so that each region allocates nothing.
    struct SortKey {
        double projection;
        int32_t at;
    };
    std::vector<SortKey> m_sortKeys;
    struct RadixKey {
        uint64_t bits; // the projection's order as an unsigned number
        uint32_t at;
    };
    std::vector<RadixKey> m_radixKeys, m_radixSpare;
    std::vector<uint32_t> m_bucketEnds, m_sortBuckets, m_sortOrder, m_crowdedBuckets;
    std::vector<double> m_sortProjections;
    std::vector<SampleRec> m_sortMoved;
    std::vector<double> m_binWeight, m_binSums;
    CColorRgn* m_root = nullptr;
    CColorRgn* m_leaves[kMaxLeaves] = {};
    YUV m_paltYuv[256];
    DNISR_RGBTRIPLE m_paltRgb[256] = {};
    uint8_t m_fixed[256] = {};
    uint16_t m_map[256] = {};
    int32_t m_yStart[512] = {};
    double m_gamma[512] = {};
    struct CacheSlot {
        int32_t index, U, V;
    } m_cache[512] = {};
    int32_t m_errY[2049] = {}, m_errU[2049] = {}, m_errV[2049] = {};
    int32_t m_extraCount = 0;
    YUV* m_extra = nullptr;
    int32_t m_cancelled = 0;
    int32_t m_requested = 0;
    int32_t m_paltCount = 0;
    int32_t m_leafCount = 0; // leaves in the leaf list
};

class CColorSpace : private ColorSpaceState {
public:
    using ColorSpaceState::kMaxLeaves;
    // The way to the state for the encoder's helpers outside the class (colorspacework.h).
    struct Work;

    CColorSpace();
    ~CColorSpace();
    CColorSpace(const CColorSpace&) = delete;
    CColorSpace& operator=(const CColorSpace&) = delete;

    // --- Colour space (do not read the object's state) ---
    static YUV RgbToYuv(const DNISR_RGBTRIPLE* rgb);
    static uint32_t YuvToRgb(YUV yuv);           // 0x00RRGGBB
    static YUV ColorRefToYuv(uint32_t colorRef); // 0x00BBGGRR
    static uint32_t YuvToColorRef(YUV yuv);
    static uint32_t YuvSortKey(const DNISR_RGBTRIPLE* rgb);
    static uint32_t MaskColor(uint32_t colour, uint32_t mask) { return colour & mask & 0x00FFFFFF; }

    unsigned int YUVdistsqr(const YUV& a, const YUV& b) const;
    void SetGammaTable(double exponent);
    void SetAccuracy(unsigned short bits);
    uint32_t NormalizeColor(uint32_t colour, uint32_t mask) const;

    // --- Settings ---
    void SetReportFunc(ReportFunc f);
    void SetScaleY(int32_t s);
    void SetScaleU(int32_t s);
    void SetScaleV(int32_t s);
    void SetOptimizeLevel(int32_t level) { m_optimizeLevel = level > 23 ? 23 : level; }
    void SetIgnoreColor(bool enable, uint32_t colorRef);
    void SetAreaEffect(bool enable) { m_areaEffect = enable ? 1 : 0; }
    void SetLowPassFilter(bool enable) { m_lowPass = enable ? 1 : 0; }
    void SetFullRangeNormalize(bool enable) { m_fullRange = enable ? 1 : 0; }
    void SetCellRemapEnable(bool enable) { m_cellRemap = enable ? 1 : 0; }

    // --- Histogram ---
    void InitHistgram();
    void SetHistgram(CDIB* dib);
    void AddHistgramEntry(int32_t y, int32_t u, int32_t v, double weight);
    int32_t GetHighFrequencyColors(int32_t n, unsigned* out, unsigned mask) const;

    // --- Palette generation ---
    int32_t DivideColorSpace(int32_t n);
    double CalcAxis(int32_t first, int32_t end, double axis[3]);
    void SortSamplesAlongAxis(int32_t first, int32_t end);
    void SplitSample(CColorRgn* rgn, double threshold);
    void SetScatRgnByPrimalAxis(CColorRgn* rgn);
    // Clusters the listed leaves (and the extra colours) down to target clusters and writes
    // the surviving leaf clusters to the first leaves of the list. Answers how many it
    // wrote, the leaf count when that is already at most the target, or -1 when cancelled
    // or out of memory.
    int32_t WardClustering(int32_t target);
    void MakePalette();
    static void PrepareRemap(tagOCELL* cells, int32_t count, int32_t* table, int32_t scaleY);
    static int32_t GetNearestCell(const tagOCELL* cells, int32_t count, int32_t start, int32_t y,
                                  int32_t u, int32_t v);

    // --- Palette editing and ordering ---
    void SetPalette(const DNISR_LOGPALETTE* pal);
    void MergePalette(const DNISR_LOGPALETTE* pal);
    int32_t NormalizePalette(uint32_t mask);
    int32_t MaskPalette(uint32_t mask);
    void SortPalt(int32_t first, int32_t last, CCR_COMPARE compare);
    void NeuroSortPalt(int32_t first, int32_t last, unsigned* out);
    void NeuroSortPalt2(int32_t first, int32_t last, unsigned* out);
    void NeuroSortPalt2d(int32_t first, int32_t last);
    DNISR_LOGPALETTE* ConvertToPalette() const;

    // --- Conversions: new 8-bit DIBs (freed with DNISR_Free) or null ---
    void* ConvertDibFlat(CDIB* dib);
    void* ConvertDibErrDiffuse(CDIB* dib, int32_t strength);
    void* ConvertDibAdaptiveErrDiffuse(CDIB* dib, int32_t strength);
    void* ConvertDibOrderedDither(CDIB* dib, int32_t strength);
    int32_t NearestPaltIndex(int32_t y, int32_t u, int32_t v);
    uint32_t GetNearPaltIndexes(YUV c);

    // Calls the report function; a non-zero answer cancels the space.
    void Report(int32_t phase, int32_t value);
    // Reports value only when it is more than 5 ahead of the progress, then stores it.
    void ReportAhead(int32_t phase, int32_t value);
    bool Cancelled() const { return m_cancelled != 0; }

    // The Y axis and the distances as palette generation and the conversions measure them.
    double ScaledY(int32_t y) const { return m_scaleY * m_gamma[y < 0 ? 0 : y > 511 ? 511 : y]; }
    // Distance of a colour to working entry i, as the conversions measure it.
    uint32_t PaltDistance(int32_t y, int32_t u, int32_t v, int32_t i) const
    {
        return ColourDistance({y, u, v}, m_paltYuv[i]);
    }
    uint32_t ColourDistance(const YUV& a, const YUV& b) const
    {
        auto at = [](int32_t y) { return y < 0 ? 0 : y > 511 ? 511 : y; };
        return ScaledDistance(m_gamma[at(a.Y)] - m_gamma[at(b.Y)], a.U - b.U, a.V - b.V);
    }
    // The conversions' distance from the difference of the gamma-shaped Y values and the U
    // and V differences.
    uint32_t ScaledDistance(double dy, int64_t du, int64_t dv) const { return TruncDistance(ScaledSum(dy, du, dv)); }
    // The sum ScaledDistance truncates.
    double ScaledSum(double dy, int64_t du, int64_t dv) const
    {
        return m_sqScaleY * dy * dy + double(m_sqScaleU * du * du) + double(m_sqScaleV * dv * dv);
    }

private:
    // Helpers shared by the palette operations.
    void ListLeaves();
    // Places a palette record's entries and sets both counts; flags, when given, receives
    // each working position's flags byte.
    void InstallEntries(const DNISR_LOGPALETTE* pal, uint8_t* flags);
    int32_t MeanYFromScaled(double sy) const;
    void SortPaletteByY(int32_t count);
    void BuildYStart();
    void OrderFreeEntriesByKey();
    int32_t ListForOrdering(int32_t first, int32_t last, int32_t* list) const;
    void AssignMapInListOrder(const int32_t* list, int32_t n);
    // Selection by exchange: a later position whose colour orders first is swapped in.
    void OrderListBy(int32_t* list, int32_t n, CCR_COMPARE compare) const;

    void BuildErrorTables();
    // SetScatRgnByPrimalAxis over either form of the sample list.
    template <class S>
    void scatter(const S& samples, CColorRgn* rgn);
};

// Defined here so that the conversions of every file inline it.
inline YUV CColorSpace::RgbToYuv(const DNISR_RGBTRIPLE* rgb)
{
    auto clampi = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    const int32_t R = rgb->rgbtRed, G = rgb->rgbtGreen, B = rgb->rgbtBlue;
    int32_t Y = (39190 * R + 76940 * G + 14942 * B + 32768) >> 16;
    int32_t U = (78118 * R - 35914 * G - 42206 * B) / 65536;
    int32_t V = (27656 * R - 68420 * G + 40764 * B) / 65536;
    if (U >= 246)
        U = 245 + (2 * U - 490) / 3;
    if (V <= -216)
        V = -215 + (2 * V + 430) / 3;
    if (V - U >= 266) {
        const int32_t s = (V - U - 265) / 4;
        U += s;
        V -= s;
    }
    if (V > 0 && U < 0)
        Y += (-U * V) >> 9;
    return {clampi(Y, 0, 511), clampi(U, -320, 319), clampi(V, -270, 269)};
}

} // namespace dnisimplereduce
