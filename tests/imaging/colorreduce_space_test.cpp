// The reducer's colour space, accuracy masks, error tables, histogram and region tree.
#include "encodertest.h"
#include "imaging/encoder/colorspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

using namespace dnisimplereduce;
using enctest::Rgb;

namespace {
DNISR_RGBTRIPLE triple(int r, int g, int b) { return {uint8_t(b), uint8_t(g), uint8_t(r)}; }

std::vector<std::pair<int, int>> gReports;
int gCancelAt = -1; // the report call (0-based) that answers "cancel"
int recordReport(int phase, int value)
{
    gReports.push_back({phase, value});
    return int(gReports.size()) - 1 == gCancelAt ? 1 : 0;
}

// How many colours the histogram holds, as the division's sample list shows them (at most
// 256).
int32_t histogramColours(CColorSpace& cs)
{
    cs.DivideColorSpace(256);
    unsigned out[256];
    return cs.GetHighFrequencyColors(256, out, 0x00FFFFFF);
}

// How many colours the space makes of three greys one or two steps apart and a red: four
// at full accuracy, fewer where the accuracy makes greys one colour.
int32_t greysKeptApart(CColorSpace& cs)
{
    auto img = enctest::dib24(4, 1, [](int x, int) {
        const Rgb c[4] = {{100, 100, 100}, {102, 100, 100}, {100, 102, 100}, {200, 40, 40}};
        return c[x];
    });
    CDIB d(img.get());
    cs.InitHistgram();
    cs.SetHistgram(&d);
    cs.DivideColorSpace(8);
    cs.MakePalette();
    return cs.MaskPalette(0x00FFFFFF);
}
} // namespace

TEST(ColorSpaceConversion, KnownColoursConvertBothWays)
{
    struct Case {
        Rgb in;
        int y, u, v;
        Rgb back;
    } cases[] = {
        {{255, 0, 0}, 152, 283, 107, {253, 0, 0}},
        {{0, 0, 0}, 0, 0, 0, {0, 0, 0}},
        {{255, 255, 255}, 510, 0, 0, {255, 255, 255}},
        {{128, 128, 128}, 256, 0, 0, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        const DNISR_RGBTRIPLE t = triple(c.in.r, c.in.g, c.in.b);
        const YUV yuv = CColorSpace::RgbToYuv(&t);
        EXPECT_EQ(yuv.Y, c.y);
        EXPECT_EQ(yuv.U, c.u);
        EXPECT_EQ(yuv.V, c.v);
        const uint32_t w = CColorSpace::YuvToRgb(yuv);
        EXPECT_EQ(Rgb({uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)}), c.back);
    }
    const DNISR_RGBTRIPLE green = triple(0, 255, 0);
    const YUV g = CColorSpace::RgbToYuv(&green);
    EXPECT_EQ(g.Y, 299);
    EXPECT_EQ(g.U, -139);
    EXPECT_EQ(g.V, -249);
    EXPECT_EQ(CColorSpace::YuvToRgb(g) >> 8 & 0xFF, 254u);

    // Colour references keep red in the low byte; RGB words in the high one.
    const YUV red = CColorSpace::ColorRefToYuv(0x000000FF);
    EXPECT_EQ(red.U, 283);
    EXPECT_EQ(CColorSpace::YuvToColorRef(red), 0x000000FDu);
    EXPECT_EQ(CColorSpace::YuvToRgb(red), 0x00FD0000u);
}

TEST(ColorSpaceConversion, EveryColourStaysInRangeAndNearItself)
{
    int worst = 0;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                const DNISR_RGBTRIPLE t = triple(r, g, b);
                const YUV c = CColorSpace::RgbToYuv(&t);
                ASSERT_TRUE(c.Y >= 0 && c.Y <= 511 && c.U >= -320 && c.U <= 319 && c.V >= -270 && c.V <= 269);
                const uint32_t w = CColorSpace::YuvToRgb(c);
                worst = std::max({worst, std::abs(int(w >> 16 & 255) - r), std::abs(int(w >> 8 & 255) - g),
                                  std::abs(int(w & 255) - b)});
            }
    EXPECT_LE(worst, 8);
}

TEST(ColorSpaceAccuracy, MasksAndNormalisation)
{
    CColorSpace cs;
    EXPECT_EQ(greysKeptApart(cs), 4);
    cs.SetAccuracy(15);
    EXPECT_EQ(greysKeptApart(cs), 2);
    EXPECT_EQ(cs.NormalizeColor(0x00F8F8F8, 0x00F8F8F8), 0x00FFFFFFu);
    EXPECT_EQ(cs.NormalizeColor(0x00FFFFFF, 0x00F8F8F8), 0x00FFFFFFu);
    EXPECT_EQ(cs.NormalizeColor(0x00100804, 0x00F8F8F8), 0x00100800u);
    cs.SetFullRangeNormalize(false);
    EXPECT_EQ(cs.NormalizeColor(0x00F8F8F8, 0x00F8F8F8), 0x00F8F8F8u);
    cs.SetFullRangeNormalize(true);
    for (unsigned short bits : {24, 25, 200}) {
        cs.SetAccuracy(bits);
        EXPECT_EQ(greysKeptApart(cs), 4) << bits;
    }
    EXPECT_EQ(cs.NormalizeColor(0x00123456, 0x00FFFFFF), 0x00123456u);
    EXPECT_EQ(CColorSpace::MaskColor(0xFF123456, 0x00F0F0F0), 0x00103050u);

    // Every kept step of a channel gets a level of its own; the largest becomes 255.
    struct Level {
        unsigned short bits;
        uint32_t mask; // the accuracy's mask
        uint32_t masked[8];
        uint32_t expect[8];
        int n;
    } levels[] = {
        {9, 0x00E0E0E0, {0, 32, 64, 96, 128, 160, 192, 224}, {0, 36, 73, 109, 146, 182, 219, 255}, 8},
        {6, 0x00C0C0C0, {0, 64, 128, 192}, {0, 85, 170, 255}, 4},
        {3, 0x00808080, {0, 128}, {0, 255}, 2},
        {12, 0x00F0F0F0, {0, 16, 240}, {0, 17, 255}, 3},
        {21, 0x00FEFEFE, {0, 2, 254}, {0, 2, 255}, 3},
    };
    for (const Level& l : levels) {
        for (int i = 0; i < l.n; ++i)
            EXPECT_EQ(cs.NormalizeColor(l.masked[i] * 0x010101u, l.mask), l.expect[i] * 0x010101u)
                << "bits " << l.bits << " value " << l.masked[i];
        // The accuracy's mask keeps the greys apart where their channels differ inside it.
        CColorSpace at;
        at.SetAccuracy(l.bits);
        EXPECT_EQ(greysKeptApart(at), (l.mask & 0xFF) >= 0xFE ? 4 : 2) << "bits " << l.bits;
    }
}

TEST(ColorSpaceTables, GammaAndErrorCompression)
{
    CColorSpace cs;
    // The Y axis as palette generation measures it: the gamma-shaped Y times the Y scale.
    EXPECT_DOUBLE_EQ(cs.ScaledY(0), 0.0);
    EXPECT_DOUBLE_EQ(cs.ScaledY(511), 20 * 511.0);
    EXPECT_NEAR(cs.ScaledY(256), 20 * 511 * std::pow(256 / 511.0, 1.3), 1e-8);
    // Ordered dithering carries the first pixel's error, six times over the strength, to
    // the second through the compression table: up to 8 it passes as it is, above it is
    // compressed, to 486 at the table's end, alike on both sides. The first pixel's nearest
    // entry is one far grey; the second lands among greys of every other Y (grey g has Y 2g).
    struct Carry {
        int far, lo, hi; // the far grey and the range of close ones
        int first, second, strength;
        int carried;     // the compressed Y error the second receives
    };
    const Carry carries[] = {
        {0, 150, 255, 60, 150, 103, 6},    // 6 x 120 / 103
        {0, 150, 255, 60, 150, 90, 8},     // 6 x 120 / 90
        {0, 150, 255, 60, 0, 1, 355},      // 720
        {0, 200, 255, 100, 0, 1, 486},     // 1200, past the end
        {255, 0, 50, 200, 200, 1, -329},   // -660
    };
    for (const Carry& c : carries) {
        std::vector<DNISR_PALETTEENTRY> entries{{uint8_t(c.far), uint8_t(c.far), uint8_t(c.far), 0}};
        for (int g = c.lo; g <= c.hi; ++g)
            entries.push_back({uint8_t(g), uint8_t(g), uint8_t(g), 0});
        auto pal = enctest::makePal(entries);
        CColorSpace dither;
        dither.SetPalette(pal.get());
        auto img = enctest::dib24(2, 1, [&](int x, int) {
            const uint8_t g = uint8_t(x ? c.second : c.first);
            return Rgb{g, g, g};
        });
        CDIB d(img.get());
        enctest::Block out(dither.ConvertDibOrderedDither(&d, c.strength));
        ASSERT_TRUE(out);
        EXPECT_EQ(enctest::colour8(out.get(), 0, 0).r, c.far) << c.carried;
        EXPECT_NEAR(2 * enctest::colour8(out.get(), 1, 0).r, 2 * c.second + c.carried, 1) << c.carried;
    }
    cs.SetGammaTable(1.0);
    EXPECT_DOUBLE_EQ(cs.ScaledY(100), 2000.0);
    // Distances weigh the axes by the squared scales.
    const YUV a{100, 5, 0}, b{100, 0, 3};
    EXPECT_EQ(cs.YUVdistsqr(a, b), 100u * 25 + 100u * 9);
}

TEST(ColorSpaceHistogram, WeightsFollowLuminanceSteps)
{
    // Greys convert to Y = 2 x grey, U = V = 0.
    const int greys[4] = {0, 8, 8, 80};
    auto dib = enctest::dib24(4, 1, [&](int x, int) { return Rgb{uint8_t(greys[x]), uint8_t(greys[x]), uint8_t(greys[x])}; });
    CColorSpace cs;
    cs.InitHistgram();
    CDIB d(dib.get());
    cs.SetHistgram(&d);
    ASSERT_EQ(histogramColours(cs), 3);
    // The most frequent first: the weights are 30 (a step of 16, then none), 14 (no step) and
    // 1 (a step of 144).
    unsigned out[3];
    ASSERT_EQ(cs.GetHighFrequencyColors(3, out, 0x00FFFFFF), 3);
    EXPECT_EQ(out[0], CColorSpace::YuvToColorRef({16, 0, 0}));
    EXPECT_EQ(out[1], CColorSpace::YuvToColorRef({0, 0, 0}));
    EXPECT_EQ(out[2], CColorSpace::YuvToColorRef({160, 0, 0}));
}

TEST(ColorSpaceHistogram, UniformIgnoredAndCoarseImages)
{
    auto uniform = enctest::dib24(5, 3, [](int, int) { return Rgb{10, 200, 30}; });
    CDIB u(uniform.get());
    CColorSpace cs;
    cs.InitHistgram();
    cs.SetHistgram(&u);
    EXPECT_EQ(histogramColours(cs), 1);

    CColorSpace ignoring;
    ignoring.SetIgnoreColor(true, 0x001EC80A); // 0x00BBGGRR of (10, 200, 30)
    ignoring.InitHistgram();
    ignoring.SetHistgram(&u);
    EXPECT_EQ(histogramColours(ignoring), 0);

    // Two colours differing only in the lowest bit of V: one entry below level 5.
    auto pair = enctest::dib24(2, 1, [](int x, int) { return x ? Rgb{0, 0, 54} : Rgb{0, 0, 53}; });
    const DNISR_RGBTRIPLE t0 = triple(0, 0, 53), t1 = triple(0, 0, 54);
    const YUV c0 = CColorSpace::RgbToYuv(&t0), c1 = CColorSpace::RgbToYuv(&t1);
    ASSERT_TRUE(c0.Y == c1.Y && c0.U == c1.U && c0.V == 32 && c1.V == 33);
    CDIB p(pair.get());
    for (int level : {0, 4, 5}) {
        CColorSpace s;
        s.SetOptimizeLevel(level);
        s.InitHistgram();
        s.SetHistgram(&p);
        EXPECT_EQ(histogramColours(s), level < 5 ? 1 : 2) << "level " << level;
    }
}

TEST(ColorSpaceHistogram, BucketsMoveHitsToTheFront)
{
    CHistgram h;
    ASSERT_EQ(CHistgram::Bucket(10, 3, 7), CHistgram::Bucket(10, 4, 3));
    EXPECT_EQ(CHistgram::Bucket(0, -320, -270), 0);
    h.Add(10, 3, 7, 1);
    h.Add(10, 4, 3, 2);
    const int b = CHistgram::Bucket(10, 3, 7);
    EXPECT_EQ(h.BucketHead(b)->U, 4);
    h.Add(10, 3, 7, 5);
    EXPECT_EQ(h.BucketHead(b)->U, 3);
    EXPECT_EQ(h.BucketHead(b)->weight, 6);
    EXPECT_EQ(h.Count(), 2);
    h.Add(511, 319, 269, 1);
    HistEntry** list = h.Serialize();
    ASSERT_NE(list, nullptr);
    // Bucket order first, chain order inside a bucket; the rest of the array is zero.
    const int last = CHistgram::Bucket(511, 319, 269);
    EXPECT_EQ(list[last < b ? 0 : 2]->Y, 511);
    EXPECT_EQ(list[3], nullptr);
    EXPECT_EQ(list[3 + 257], nullptr);
    ccr_free(list);
}

namespace {
// A model of the buckets (hits and new colours to the front) beside the histogram, fed
// colours of which many share a bucket, runs of one colour, and colours beyond the usual
// ranges; the buckets are read now and then between samples, and at the end the sample
// list must follow the model bucket by bucket. expected, when not negative, is the
// histogram's hint of the samples to come.
void checkBucketOrder(int64_t expected)
{
    struct Colour {
        int y, u, v;
        bool operator==(const Colour&) const = default;
    };
    std::map<int, std::vector<Colour>> model;
    std::map<int, std::map<std::tuple<int, int, int>, double>> weights;
    CHistgram h;
    if (expected >= 0)
        h.Expect(expected);
    std::mt19937 rng(17);
    auto check = [&](int bucket) {
        const std::vector<Colour>& want = model[bucket];
        size_t k = 0;
        const HistEntry* prev = nullptr;
        for (const HistEntry* e = h.BucketHead(bucket); e; prev = e, e = e->next, ++k) {
            ASSERT_LT(k, want.size()) << "bucket " << bucket;
            EXPECT_EQ((Colour{e->Y, e->U, e->V}), want[k]) << "bucket " << bucket << " place " << k;
            EXPECT_EQ(e->prev, prev);
            EXPECT_EQ(e->weight, (weights[bucket][{e->Y, e->U, e->V}]));
        }
        EXPECT_EQ(k, want.size()) << "bucket " << bucket;
    };
    Colour last{0, 0, 0};
    for (int i = 0; i < 20000; ++i) {
        Colour c;
        const uint32_t r = rng();
        if (r % 7 == 0) {
            c = last; // a run
        } else if (r % 7 == 1) {
            c = {int(rng() % 3) * 700 - 100, int(rng() % 2000) - 1000, int(rng() % 5) - 600}; // wide
        } else { // few buckets: 256y + 4u + v repeats often
            c = {40 + int(rng() % 3), int(rng() % 6) - 3, int(rng() % 24) - 12};
        }
        last = c;
        const double w = 1 + rng() % 16;
        h.Add(c.y, c.u, c.v, w);
        const int b = CHistgram::Bucket(c.y, c.u, c.v);
        std::vector<Colour>& chain = model[b];
        const auto at = std::find(chain.begin(), chain.end(), c);
        if (at != chain.end())
            chain.erase(at);
        chain.insert(chain.begin(), c);
        weights[b][{c.y, c.u, c.v}] += w;
        if (i % 997 == 0)
            check(b);
    }
    for (const auto& [bucket, chain] : model)
        check(bucket);
    h.Add(41, 0, 0, 1); // after the buckets were read: one more hit or entry
    std::vector<Colour>& chain = model[CHistgram::Bucket(41, 0, 0)];
    if (const auto at = std::find(chain.begin(), chain.end(), Colour{41, 0, 0}); at != chain.end())
        chain.erase(at);
    chain.insert(chain.begin(), Colour{41, 0, 0});
    size_t total = 0;
    for (const auto& [bucket, c] : model)
        total += c.size();
    ASSERT_EQ(size_t(h.Count()), total);
    HistEntry** list = h.Serialize();
    ASSERT_NE(list, nullptr);
    size_t k = 0;
    for (const auto& [bucket, c] : model)
        for (const Colour& want : c) {
            ASSERT_EQ((Colour{list[k]->Y, list[k]->U, list[k]->V}), want) << "sample " << k;
            ++k;
        }
    EXPECT_EQ(list[k], nullptr);
    ccr_free(list);
}
} // namespace

TEST(ColorSpaceHistogram, BucketsKeepTheOrderOfTheirLatestSamples)
{
    // Told of the samples beforehand (fewer than come, or far more) or not, the histogram
    // keeps the same order.
    for (const int64_t expected : {int64_t(-1), int64_t(0), int64_t(300), int64_t(1) << 40}) {
        SCOPED_TRACE(expected);
        checkBucketOrder(expected);
    }
}

TEST(ColorSpaceHistogram, HeapCarvesBlocksAndChainsNewOnes)
{
    CHistHeap heap;
    void* a = heap.Alloc(1048000);
    void* b = heap.Alloc(1000); // does not fit the first block any more
    void* c = heap.Alloc(500);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(heap.used, 1048500);
    ASSERT_NE(heap.next, nullptr);
    EXPECT_EQ(heap.next->used, 1000);
    EXPECT_EQ(static_cast<uint8_t*>(c), static_cast<uint8_t*>(a) + 1048000);
    heap.FreeAll();
    EXPECT_EQ(heap.next, nullptr);
}

TEST(ColorSpaceHistogram, ReportsPhaseOneAndStopsAfterTheRowOfACancel)
{
    auto img = enctest::dib24(2, 40, [](int, int y) { return Rgb{uint8_t(y * 5), 0, 0}; });
    CDIB d(img.get());
    gReports.clear();
    gCancelAt = -1;
    CColorSpace cs;
    cs.SetReportFunc(recordReport);
    cs.InitHistgram();
    cs.SetHistgram(&d);
    ASSERT_FALSE(gReports.empty());
    EXPECT_EQ(gReports.front(), std::make_pair(1, 0));
    for (size_t i = 1; i < gReports.size(); ++i)
        EXPECT_GT(gReports[i].second - gReports[i - 1].second, 5);
    // The progress starts again from 0: a step of 5 is not reported, one of 6 is.
    gReports.clear();
    cs.ReportAhead(7, 5);
    EXPECT_TRUE(gReports.empty());
    cs.ReportAhead(7, 6);
    EXPECT_EQ(gReports, (std::vector<std::pair<int, int>>{{7, 6}}));
    EXPECT_EQ(histogramColours(cs), 40);

    gReports.clear();
    gCancelAt = 0; // cancelled by the opening report: only the first row is read
    CColorSpace cancelled;
    cancelled.SetReportFunc(recordReport);
    cancelled.InitHistgram();
    cancelled.SetHistgram(&d);
    EXPECT_TRUE(cancelled.Cancelled());
    EXPECT_EQ(gReports.size(), 1u); // no row after the first reported
    gCancelAt = -1;
}

TEST(ColorSpaceHistogram, MostFrequentColoursAfterDivision)
{
    // Three colours with 20, 12 and 4 pixels; two of them equal under a coarse mask.
    auto img = enctest::dib24(6, 6, [](int x, int y) {
        const int i = y * 6 + x;
        return i < 20 ? Rgb{200, 0, 0} : i < 32 ? Rgb{0, 0, 200} : Rgb{0, 0, 210};
    });
    CDIB d(img.get());
    CColorSpace cs;
    unsigned out[4] = {};
    EXPECT_EQ(cs.GetHighFrequencyColors(4, out, 0x00FFFFFF), 0); // no histogram yet
    cs.InitHistgram();
    cs.SetHistgram(&d);
    EXPECT_EQ(cs.GetHighFrequencyColors(4, out, 0x00FFFFFF), 0); // no sample list yet
    cs.DivideColorSpace(4);
    ASSERT_EQ(cs.GetHighFrequencyColors(4, out, 0x00FFFFFF), 3);
    auto near = [](unsigned ref, int r, int g, int b) {
        return std::abs(int(ref & 255) - r) <= 4 && std::abs(int(ref >> 8 & 255) - g) <= 4 &&
               std::abs(int(ref >> 16 & 255) - b) <= 4;
    };
    EXPECT_TRUE(near(out[0], 200, 0, 0));
    EXPECT_TRUE(near(out[1], 0, 0, 200));
    EXPECT_TRUE(near(out[2], 0, 0, 210));
    // Under a mask of the top bit the two blues are one colour: the third slot finds none.
    ASSERT_EQ(cs.GetHighFrequencyColors(3, out, 0x00808080), 3);
    EXPECT_EQ(out[0], 0x000000FFu);
    EXPECT_EQ(out[1], 0x00FF0000u);
    EXPECT_EQ(out[2], 0u);
}

TEST(ColorSpaceRegions, DivideListAndPickTheWorstLeaf)
{
    CColorRgn one(3, 4);
    EXPECT_EQ(one.Divide(3), 0);
    EXPECT_EQ(one.dividable, 0);

    CColorRgn root(0, 10);
    ASSERT_EQ(root.Divide(0), 1);
    EXPECT_EQ(root.left->first, 0);
    EXPECT_EQ(root.left->end, 1);
    EXPECT_EQ(root.right->first, 1);
    EXPECT_EQ(root.right->end, 10);
    EXPECT_EQ(root.dividable, 0);
    EXPECT_EQ(root.Divide(5), 0); // a node with children is not split again

    ASSERT_EQ(root.right->Divide(20), 1); // past the end: the last sample splits off
    EXPECT_EQ(root.right->left->end, 9);
    EXPECT_EQ(root.NumColor(), 3);
    CColorRgn* leaves[8];
    ASSERT_EQ(root.MakeListingArray(leaves) - leaves, 3);
    EXPECT_EQ(leaves[0], root.left);
    EXPECT_EQ(leaves[2], root.right->right);

    root.left->error = 5;
    root.right->left->error = 5;
    root.right->right->error = 7;
    EXPECT_EQ(root.GetMostErrorRgn(), root.right->right);
    root.right->right->dividable = 0;
    // Equal errors: the left side wins only when strictly larger.
    EXPECT_EQ(root.GetMostErrorRgn(), root.right->left);
    root.SetDividableFlagAll(0);
    EXPECT_EQ(root.GetMostErrorRgn(), nullptr);

    delete root.right->right; // a node with one child counts that child
    root.right->right = nullptr;
    EXPECT_EQ(root.NumColor(), 2);
    root.right->left->dividable = 1;
    EXPECT_EQ(root.GetMostErrorRgn(), root.right->left);
}
