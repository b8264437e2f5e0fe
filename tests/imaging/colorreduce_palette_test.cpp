// Palette generation, installing and merging palettes, and the output orders.
#include "encodertest.h"
#include "imaging/encoder/colorspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using namespace dnisimplereduce;
using enctest::makePal;
using enctest::Pal;
using enctest::Rgb;

namespace {
std::unique_ptr<CColorSpace> spaceOf(const void* dib, int level = 11)
{
    auto cs = std::make_unique<CColorSpace>();
    cs->SetOptimizeLevel(level);
    cs->InitHistgram();
    CDIB d(const_cast<void*>(dib));
    cs->SetHistgram(&d);
    return cs;
}

// Colours listed left to right, one per pixel of a row image.
enctest::Block rowOf(const std::vector<Rgb>& colours)
{
    return enctest::dib24(int(colours.size()), 1, [&](int x, int) { return colours[size_t(x)]; });
}

Rgb roundTrip(Rgb c)
{
    const DNISR_RGBTRIPLE t{c.b, c.g, c.r};
    const uint32_t w = CColorSpace::YuvToRgb(CColorSpace::RgbToYuv(&t));
    return {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
}

Rgb entryRgb(const DNISR_PALETTEENTRY& e) { return {e.peRed, e.peGreen, e.peBlue}; }

// The palette's entries in output order.
std::vector<Rgb> entriesOf(const CColorSpace& cs)
{
    Pal p(cs.ConvertToPalette());
    std::vector<Rgb> out;
    for (int i = 0; p && i < p->palNumEntries; ++i)
        out.push_back(entryRgb(p->palPalEntry[i]));
    return out;
}

// The colours of the sample list in its order, as the most frequent colours list them
// where every sample weighs the same.
std::vector<unsigned> sampleOrder(const CColorSpace& cs)
{
    std::vector<unsigned> out(256);
    out.resize(size_t(cs.GetHighFrequencyColors(256, out.data(), 0x00FFFFFF)));
    return out;
}

// Folds what a division shows through the space's members into h: the leaf count it
// reaches, the colours of its sample list most frequent first, and the palette it makes.
uint64_t foldDivision(CColorSpace& cs, int32_t n, uint64_t h)
{
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(uint32_t(cs.DivideColorSpace(n)));
    for (unsigned c : sampleOrder(cs))
        mix(c);
    cs.MakePalette();
    for (const Rgb& c : entriesOf(cs))
        mix(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    return h;
}

// A 64 x 64 picture of 4096 different colours.
enctest::Block manyColours()
{
    return enctest::dib24(64, 64, [](int x, int y) {
        return Rgb{uint8_t(x * 4), uint8_t(y * 4), uint8_t(((x ^ y) * 4) & 255)};
    });
}
} // namespace

TEST(PaletteGeneration, OneAndTwoColours)
{
    auto one = rowOf({{30, 60, 90}, {30, 60, 90}, {30, 60, 90}});
    auto cs = spaceOf(one.get());
    EXPECT_EQ(cs->DivideColorSpace(256), 0); // no leaf can be split before the goal
    cs->MakePalette();
    EXPECT_EQ(cs->MaskPalette(0x00FFFFFF), 1); // one leaf, one colour

    auto two = rowOf({{255, 0, 0}, {0, 0, 255}, {255, 0, 0}});
    cs = spaceOf(two.get());
    EXPECT_EQ(cs->DivideColorSpace(256), 0);
    cs->MakePalette();
    // Both colours, and every other entry black, each at an index of its own.
    std::multiset<std::tuple<int, int, int>> colours, expected;
    for (const Rgb& c : entriesOf(*cs))
        colours.insert({c.r, c.g, c.b});
    for (Rgb c : {roundTrip({255, 0, 0}), roundTrip({0, 0, 255})})
        expected.insert({c.r, c.g, c.b});
    for (int i = 2; i < 256; ++i)
        expected.insert({0, 0, 0});
    EXPECT_EQ(colours, expected);
    EXPECT_EQ(cs->MaskPalette(0x00FFFFFF), 2);
}

TEST(PaletteGeneration, LeafGoalFollowsTheOptimiseLevel)
{
    auto img = manyColours();
    auto level4 = spaceOf(img.get(), 4);
    EXPECT_EQ(level4->DivideColorSpace(256), 256);
    level4->MakePalette();
    EXPECT_EQ(level4->MaskPalette(0x00FFFFFF), 256);

    auto level11 = spaceOf(img.get(), 11);
    EXPECT_EQ(level11->DivideColorSpace(256), 1024);
    level11->MakePalette();
    // The nearest search finds the nearest entry from every Y.
    for (int y = 0; y < 512; ++y)
        for (const auto& [u, v] : {std::pair{0, 0}, std::pair{-120, 90}, std::pair{150, -100}}) {
            uint32_t best = UINT32_MAX;
            for (int k = 0; k < 256; ++k)
                best = std::min(best, level11->PaltDistance(y, u, v, k));
            ASSERT_EQ(level11->PaltDistance(y, u, v, level11->NearestPaltIndex(y, u, v)), best) << y;
        }
    EXPECT_EQ(level11->MaskPalette(0x00FFFFFF), 256);
}

TEST(PaletteGeneration, HalvesOfOneNormalisedColourAreNotSplit)
{
    auto img = rowOf({{100, 100, 100}, {110, 100, 100}, {100, 110, 100}});
    auto cs = spaceOf(img.get());
    cs->SetAccuracy(3); // only the top bit of each channel counts
    EXPECT_EQ(cs->DivideColorSpace(16), 0);
    cs->MakePalette();
    EXPECT_EQ(cs->MaskPalette(0x00FFFFFF), 1); // the root stayed the one leaf
}

TEST(PaletteGeneration, WardMergesTheNearestPair)
{
    auto img = rowOf({{200, 50, 50}, {206, 50, 50}, {20, 20, 220}, {200, 50, 50}});
    for (int remap : {0, 1}) {
        // The division keeps the three colours apart: a palette of three has them all.
        auto three = spaceOf(img.get());
        three->SetCellRemapEnable(remap != 0);
        three->DivideColorSpace(3);
        three->MakePalette();
        EXPECT_EQ(three->MaskPalette(0x00FFFFFF), 3) << "remap " << remap;

        auto cs = spaceOf(img.get());
        cs->SetCellRemapEnable(remap != 0);
        cs->DivideColorSpace(2);
        cs->MakePalette();
        std::vector<Rgb> made;
        for (const Rgb& c : entriesOf(*cs))
            if (!(c == Rgb{0, 0, 0}))
                made.push_back(c);
        ASSERT_EQ(made.size(), 2u) << "remap " << remap;
        // The blue as it was, and the reds merged.
        const bool blueFirst = made[0] == roundTrip({20, 20, 220});
        const Rgb blue = made[blueFirst ? 0 : 1], red = made[blueFirst ? 1 : 0];
        EXPECT_EQ(blue, roundTrip({20, 20, 220}));
        EXPECT_NEAR(red.r, 201, 4);
        EXPECT_NEAR(red.g, 50, 4);
        EXPECT_EQ(cs->MaskPalette(0x00FFFFFF), 2) << "remap " << remap;
    }
}

TEST(PaletteGeneration, PrincipalAxisOfALine)
{
    CColorSpace cs;
    cs.SetGammaTable(1.0);
    cs.InitHistgram();
    for (int k = 0; k < 20; ++k)
        cs.AddHistgramEntry(100 + k, 2 * k, 7, 1 + k % 3); // scaled: (20Y, 10U, 10V)
    cs.DivideColorSpace(1); // makes the sample list
    double axis[3];
    const double ratio = cs.CalcAxis(0, 20, axis);
    EXPECT_NEAR(std::fabs(axis[0]), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(std::fabs(axis[1]), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(axis[2], 0, 1e-9);
    EXPECT_GT(ratio, 1e6);

    CColorSpace flat;
    flat.InitHistgram();
    for (int k = 0; k < 5; ++k)
        flat.AddHistgramEntry(200, -40 + 20 * k, 0, 1);
    flat.DivideColorSpace(1);
    EXPECT_EQ(flat.CalcAxis(0, 5, axis), 1e100);
    EXPECT_EQ(std::fabs(axis[1]), 1.0);
}

TEST(PaletteGeneration, SplitPartitionsAtTheThreshold)
{
    // Six greys of equal weight along Y: a region over them all projects each onto the
    // axis; the split puts those below the threshold first.
    CColorSpace cs;
    cs.InitHistgram();
    const int ys[6] = {250, 50, 200, 0, 150, 100};
    for (int y : ys)
        cs.AddHistgramEntry(y, 0, 0, 1);
    cs.DivideColorSpace(1); // makes the sample list
    double axis[3];
    cs.CalcAxis(0, 6, axis);
    CColorRgn all(0, 6);
    cs.SetScatRgnByPrimalAxis(&all);
    std::vector<double> proj;
    for (int y : ys)
        proj.push_back(axis[0] * cs.ScaledY(y));
    std::vector<double> sorted = proj;
    std::sort(sorted.begin(), sorted.end());
    const double threshold = (sorted[2] + sorted[3]) / 2;
    CColorRgn rgn(0, 6);
    cs.SplitSample(&rgn, threshold);
    EXPECT_EQ(rgn.split, 3);
    std::set<unsigned> below, first;
    for (int k = 0; k < 6; ++k)
        if (proj[size_t(k)] < threshold)
            below.insert(cs.NormalizeColor(CColorSpace::YuvToColorRef({ys[k], 0, 0}), 0x00FFFFFF));
    const std::vector<unsigned> order = sampleOrder(cs);
    ASSERT_EQ(order.size(), 6u);
    first.insert(order.begin(), order.begin() + 3);
    EXPECT_EQ(first, below);
    cs.SplitSample(&rgn, sorted[5] + 1); // everything below: the last sample splits off
    EXPECT_EQ(rgn.split, 5);
    CColorRgn two(0, 2), one(4, 5);
    cs.SplitSample(&two, sorted[5] + 1);
    cs.SplitSample(&one, sorted[0] - 1);
    EXPECT_EQ(two.split, 1);
    EXPECT_EQ(one.split, 5);
}

TEST(PaletteGeneration, SortAlongTheAxisKeepsTheOrderOfAStdSort)
{
    // A region's samples come out in the order std::sort by projection leaves them, ties
    // included: the order of equal projections decides where a region is later split. Y
    // and the weights are alike and V comes in pairs of opposite signs, so that the axis is
    // U exactly and the two colours of a pair tie.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> uv;
    };
    auto pairs = [](int n, int step) {
        std::vector<std::pair<int, int>> uv;
        for (int k = 0; k < n; ++k)
            for (int v : {-20, 20})
                uv.push_back({((k * 37) % n - n / 2) * step, v});
        return uv;
    };
    auto crowds = [](int n) {
        std::vector<std::pair<int, int>> uv;
        for (int k = 0; k < n; ++k)
            for (int v : {-40, -20, 0, 20, 40})
                uv.push_back({(k * 7) % n * 6 - 3 * n, v});
        return uv;
    };
    auto distinct = [](int n) {
        std::vector<std::pair<int, int>> uv;
        for (int k = 0; k < n; ++k)
            uv.push_back({(k * 61) % n * 2 - n, 0});
        return uv;
    };
    const Case cases[] = {{"pairs", pairs(60, 4)}, {"many pairs", pairs(120, 2)}, {"crowds of five", crowds(40)},
                          {"distinct", distinct(200)}, {"short", pairs(3, 9)}};
    for (const Case& c : cases) {
        CColorSpace cs;
        cs.InitHistgram();
        std::map<unsigned, int> uOf;
        for (const auto& [u, v] : c.uv) {
            cs.AddHistgramEntry(256, u, v, 1);
            uOf[cs.NormalizeColor(CColorSpace::YuvToColorRef({256, u, v}), 0x00FFFFFF)] = u;
        }
        ASSERT_EQ(uOf.size(), c.uv.size()) << c.what; // each sample a colour of its own
        cs.DivideColorSpace(1); // makes the sample list
        const std::vector<unsigned> before = sampleOrder(cs);
        ASSERT_EQ(before.size(), c.uv.size()) << c.what;
        const int32_t n = int32_t(before.size());
        double axis[3];
        cs.CalcAxis(0, n, axis);
        std::vector<std::pair<double, unsigned>> expected;
        for (unsigned colour : before)
            expected.push_back({axis[0] * cs.ScaledY(256) + axis[1] * 10 * uOf[colour], colour});
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        CColorRgn all(0, n);
        cs.SetScatRgnByPrimalAxis(&all);
        const std::vector<unsigned> after = sampleOrder(cs);
        ASSERT_EQ(after.size(), expected.size()) << c.what;
        for (size_t k = 0; k < after.size(); ++k)
            ASSERT_EQ(after[k], expected[k].second) << c.what << " at " << k;
    }
}

TEST(PaletteGeneration, ARegionCutThroughRecordsIsCutAsThroughEntries)
{
    // The division cuts regions through copies of the samples. What it shows of its cuts
    // (the leaves it reaches, the sample order, the palette) is as it was taken when a cut
    // through the copies was shown to leave the split, the sums and the order that a cut
    // through the entries themselves gives, ties included.
    auto ties = [](CColorSpace& cs) {
        for (int u = -60; u <= 60; u += 3)
            for (int v : {-1, 1})
                cs.AddHistgramEntry(0, u, v, 1);
    };
    auto spread = [](CColorSpace& cs) {
        for (int k = 0; k < 900; ++k)
            cs.AddHistgramEntry((k * 37) % 512, (k * 53) % 241 - 120, (k * 29) % 199 - 99, 1 + k % 7);
    };
    auto few = [](CColorSpace& cs) {
        for (int k = 0; k < 5; ++k)
            cs.AddHistgramEntry(100 + 9 * k, 3 * k, -k, 1);
    };
    uint64_t h = 1469598103934665603ull;
    for (const auto& fill : {std::function<void(CColorSpace&)>(ties), std::function<void(CColorSpace&)>(spread),
                             std::function<void(CColorSpace&)>(few)})
        for (int level : {0, 11}) // binned and sorted
            for (int32_t n : {2, 16, 256}) {
                CColorSpace cs;
                cs.SetOptimizeLevel(level);
                cs.InitHistgram();
                fill(cs);
                h = foldDivision(cs, n, h);
            }
    EXPECT_EQ(h, 5964535730091978298ull);
}

TEST(PaletteGeneration, RemapCellsFindTheNearest)
{
    tagOCELL cells[3] = {{160, 0, 0, 7}, {0, 0, 0, 8}, {80, 0, 0, 9}};
    int32_t table[4096];
    CColorSpace::PrepareRemap(cells, 3, table, 20);
    EXPECT_EQ(cells[0].index, 8);
    EXPECT_EQ(cells[2].index, 7);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[31], 1);
    EXPECT_EQ(table[32], 2);
    EXPECT_EQ(table[4095], 2);
    EXPECT_EQ(CColorSpace::GetNearestCell(cells, 3, table[10 * 8 / 20], 10, 0, 0), 0);
    EXPECT_EQ(CColorSpace::GetNearestCell(cells, 3, table[150 * 8 / 20], 150, 0, 0), 2);
    EXPECT_EQ(CColorSpace::GetNearestCell(cells, 3, -1, 150, 0, 0), -1);
}

TEST(PaletteInstall, ReservedEntriesGoLastAndKeepTheirIndex)
{
    auto pal = makePal({{255, 255, 255, 0}, {0, 0, 0, 1}, {255, 0, 0, 4}, {128, 128, 128, 0}});
    CColorSpace cs;
    cs.SetPalette(pal.get());
    // Each entry keeps its output index and its flags.
    {
        Pal kept(cs.ConvertToPalette());
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->palNumEntries, 4);
        const Rgb colours[4] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {128, 128, 128}};
        const uint8_t flags[4] = {0, 1, 4, 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(entryRgb(kept->palPalEntry[i]), colours[i]) << i;
            EXPECT_EQ(kept->palPalEntry[i].peFlags, flags[i]) << i;
        }
    }
    // The nearest search starts right from every Y: red (152), grey (256), white (510).
    for (int y : {0, 100, 152, 200, 256, 400, 511}) {
        uint32_t best = UINT32_MAX;
        for (int k = 0; k < 3; ++k)
            best = std::min(best, cs.PaltDistance(y, 0, 0, k));
        EXPECT_EQ(cs.PaltDistance(y, 0, 0, cs.NearestPaltIndex(y, 0, 0)), best) << y;
    }
    // A black pixel never takes the reserved black.
    auto img = rowOf({{0, 0, 0}, {250, 250, 250}});
    CDIB d(img.get());
    enctest::Block out(cs.ConvertDibFlat(&d));
    ASSERT_TRUE(out);
    EXPECT_NE(enctest::index8(out.get(), 0, 0), 1);
    EXPECT_EQ(enctest::index8(out.get(), 1, 0), 0);
    EXPECT_EQ(enctest::colour8(out.get(), 0, 0), (Rgb{255, 0, 0}));
    Pal back(cs.ConvertToPalette());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->palNumEntries, 4);
    EXPECT_EQ(entryRgb(back->palPalEntry[1]), (Rgb{0, 0, 0}));
    EXPECT_EQ(back->palPalEntry[1].peFlags, 1);
    EXPECT_EQ(back->palPalEntry[2].peFlags, 4);
    EXPECT_EQ(cs.MaskPalette(0x00FFFFFF), 3); // the reserved one is no colour to choose

    CColorSpace empty;
    auto none = makePal({{0, 0, 0, 1}});
    empty.SetPalette(none.get());
    EXPECT_EQ(empty.NearestPaltIndex(100, 0, 0), -1);
    EXPECT_EQ(empty.ConvertDibFlat(&d), nullptr);
    EXPECT_EQ(empty.MaskPalette(0x00FFFFFF), 0);
}

TEST(PaletteMerge, FixedColoursKeepTheirIndexesAndFreeOnesTheirColour)
{
    std::vector<DNISR_PALETTEENTRY> entries(256);
    const Rgb fixed[4] = {{1, 2, 3}, {250, 0, 0}, {0, 250, 0}, {0, 0, 250}};
    for (int i = 0; i < 256; ++i)
        entries[size_t(i)] = i < 4 ? DNISR_PALETTEENTRY{fixed[i].r, fixed[i].g, fixed[i].b, 4}
                                   : DNISR_PALETTEENTRY{uint8_t(i), uint8_t(i), 7, 0};
    auto pal = makePal(entries);
    std::vector<Rgb> colours;
    for (int k = 0; k < 10; ++k)
        colours.push_back({uint8_t(20 * k), uint8_t(200 - 15 * k), uint8_t(9 * k)});
    auto img = rowOf(colours);
    auto cs = spaceOf(img.get());
    cs->DivideColorSpace(256);
    cs->MergePalette(pal.get());
    Pal out(cs->ConvertToPalette());
    ASSERT_TRUE(out);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entryRgb(out->palPalEntry[i]), fixed[i]);
        EXPECT_EQ(out->palPalEntry[i].peFlags, 4);
    }
    std::multiset<uint32_t> expected, got;
    auto key = [](Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; };
    for (const Rgb& c : colours)
        expected.insert(key(roundTrip(c)));
    for (int i = 14; i < 256; ++i)
        expected.insert(key({uint8_t(i), uint8_t(i), 7}));
    for (int i = 4; i < 256; ++i)
        got.insert(key(entryRgb(out->palPalEntry[i])));
    EXPECT_EQ(got, expected);
    // The free entries are in key order.
    for (int i = 5; i < 256; ++i) {
        const DNISR_RGBTRIPLE a{out->palPalEntry[i - 1].peBlue, out->palPalEntry[i - 1].peGreen, out->palPalEntry[i - 1].peRed};
        const DNISR_RGBTRIPLE b{out->palPalEntry[i].peBlue, out->palPalEntry[i].peGreen, out->palPalEntry[i].peRed};
        ASSERT_LE(CCR_CompareColorByYuv(&a, &b), 0) << i;
    }
}

TEST(PaletteMerge, AnchorsStandForTheirNearestClusterWhenSlotsRunShort)
{
    auto pal = makePal({{250, 0, 0, 2}, {0, 250, 0, 2}, {9, 9, 9, 0}});
    auto img = rowOf({{245, 5, 5}, {5, 245, 5}, {128, 128, 128}});
    auto cs = spaceOf(img.get());
    cs->DivideColorSpace(3);
    cs->MergePalette(pal.get()); // the two anchors join the clustering as colours of their own
    Pal out(cs->ConvertToPalette());
    ASSERT_TRUE(out);
    EXPECT_EQ(entryRgb(out->palPalEntry[0]), (Rgb{250, 0, 0}));
    EXPECT_EQ(entryRgb(out->palPalEntry[1]), (Rgb{0, 250, 0}));
    EXPECT_EQ(entryRgb(out->palPalEntry[2]), roundTrip({128, 128, 128}));
}

TEST(PaletteEdit, NormaliseMaskAndSortLeaveFixedEntries)
{
    auto pal = makePal({{0x12, 0x34, 0x56, 0}, {0xAB, 0xCD, 0xEF, 4}, {0x99, 0x88, 0x77, 0}});
    CColorSpace cs;
    cs.SetPalette(pal.get());
    const auto colours = [&] {
        Pal p(cs.ConvertToPalette());
        return std::vector<Rgb>{entryRgb(p->palPalEntry[0]), entryRgb(p->palPalEntry[1]), entryRgb(p->palPalEntry[2])};
    };
    const auto before = colours();
    EXPECT_EQ(cs.NormalizePalette(0x00FFFFFF), 3);
    EXPECT_EQ(colours(), before);
    EXPECT_EQ(cs.MaskPalette(0x00F0F0F0), 3);
    Pal out(cs.ConvertToPalette());
    EXPECT_EQ(entryRgb(out->palPalEntry[0]), (Rgb{0x10, 0x30, 0x50}));
    EXPECT_EQ(entryRgb(out->palPalEntry[1]), (Rgb{0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(entryRgb(out->palPalEntry[2]), (Rgb{0x90, 0x80, 0x70}));
    EXPECT_EQ(cs.NormalizePalette(0x00F0F0F0), 3); // the mask of an accuracy of 12 bits
    out.reset(cs.ConvertToPalette());
    EXPECT_EQ(entryRgb(out->palPalEntry[2]), (Rgb{0x99, 0x88, 0x77}));

    // Ordering: only free entries move, among their own output indexes.
    cs.SortPalt(0, 2, CCR_CompareColorByRgb);
    out.reset(cs.ConvertToPalette());
    EXPECT_EQ(entryRgb(out->palPalEntry[0]), (Rgb{0x11, 0x33, 0x55}));
    cs.SortPalt(0, 2, [](const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b) { return -CCR_CompareColorByRgb(a, b); });
    out.reset(cs.ConvertToPalette());
    EXPECT_EQ(entryRgb(out->palPalEntry[0]), (Rgb{0x99, 0x88, 0x77}));
    EXPECT_EQ(entryRgb(out->palPalEntry[1]), (Rgb{0xAB, 0xCD, 0xEF}));

    auto allFixed = makePal({{9, 0, 0, 4}, {1, 0, 0, 4}, {5, 0, 0, 4}});
    CColorSpace f;
    f.SetPalette(allFixed.get());
    const std::vector<Rgb> unsorted = entriesOf(f);
    f.SortPalt(0, 2, CCR_CompareColorByRgb);
    f.NeuroSortPalt(0, 2, nullptr);
    EXPECT_EQ(entriesOf(f), unsorted);
}

TEST(PaletteEdit, ComparisonKeys)
{
    auto t = [](int r, int g, int b) { return DNISR_RGBTRIPLE{uint8_t(b), uint8_t(g), uint8_t(r)}; };
    const DNISR_RGBTRIPLE red1 = t(1, 0, 0), cyan = t(0, 255, 255);
    EXPECT_GT(CCR_CompareColorByRgb(&red1, &cyan), 0);
    EXPECT_LT(CCR_CompareColorByGbr(&red1, &cyan), 0);
    const DNISR_RGBTRIPLE a = t(0, 1, 2), b = t(2, 1, 0);
    EXPECT_EQ(CCR_CompareColorByBgr(&a, &b), (2 << 16 | 1 << 8) - (1 << 8 | 2));
    EXPECT_EQ(CCR_CompareColorByRbg(&a, &b), (2 << 8 | 1) - (2 << 16 | 1));
    // Interleaves: bit k of a channel goes to bit 3k (first letter weighted most).
    const DNISR_RGBTRIPLE r3 = t(3, 0, 0), g3 = t(0, 3, 0), zero = t(0, 0, 0);
    EXPECT_EQ(CCR_CompareColorByRgbInterleave1(&r3, &zero), 4 * (1 + 8));
    EXPECT_EQ(CCR_CompareColorByGrbInterleave1(&g3, &zero), 4 * (1 + 8));
    EXPECT_EQ(CCR_CompareColorByRgbInterleave2(&g3, &zero), 4 * (1 + 8));
    EXPECT_EQ(CCR_CompareColorByBgrInterleave2(&r3, &zero), 1 + 8);
    for (auto f : {CCR_CompareColorByRbgInterleave1, CCR_CompareColorByGbrInterleave1, CCR_CompareColorByBrgInterleave1,
                   CCR_CompareColorByBgrInterleave1, CCR_CompareColorByRbgInterleave2, CCR_CompareColorByGrbInterleave2,
                   CCR_CompareColorByGbrInterleave2, CCR_CompareColorByBrgInterleave2, CCR_CompareColorByGrb,
                   CCR_CompareColorByBrg})
        EXPECT_EQ(f(&a, &a), 0);
    // Greys (max - min below 16) sort in hue sector 0 by their maximum.
    const DNISR_RGBTRIPLE grey1 = t(200, 195, 190), grey2 = t(100, 100, 100), blue = t(10, 20, 200);
    EXPECT_GT(CCR_CompareColorByHsv(&grey1, &grey2), 0);
    EXPECT_EQ(CCR_CompareColorByHsv(&grey1, &grey2), 100);
    EXPECT_LT(CCR_CompareColorByHsv(&grey1, &blue), 0);
    EXPECT_EQ(CCR_CompareColorByHsl(&blue, &zero), 1000000 + (190 / 32) * 1000 + 105);
    const DNISR_RGBTRIPLE green = t(10, 200, 20), yellowish = t(200, 220, 0), orange = t(220, 30, 0),
                          pink = t(220, 0, 30);
    EXPECT_EQ(CCR_CompareColorByHsv(&green, &zero) / 1000000, 3);
    EXPECT_EQ(CCR_CompareColorByHsv(&yellowish, &zero) / 1000000, 4);
    EXPECT_EQ(CCR_CompareColorByHsv(&orange, &zero) / 1000000, 5);
    EXPECT_EQ(CCR_CompareColorByHsv(&pink, &zero) / 1000000, 6);
    EXPECT_EQ(CCR_CompareColorByYuv(&blue, &blue), 0);
    EXPECT_LT(CCR_CompareColorByYuv(&zero, &blue), 0);
}

TEST(PaletteEdit, ChainOrdersPutNeighboursSideBySide)
{
    const int greys[8] = {146, 0, 255, 36, 219, 73, 182, 109};
    std::vector<DNISR_PALETTEENTRY> entries;
    for (int g : greys)
        entries.push_back({uint8_t(g), uint8_t(g), uint8_t(g), 0});
    entries.push_back({7, 7, 7, 4}); // fixed: stays at index 8
    auto pal = makePal(entries);
    auto monotonic = [](const DNISR_LOGPALETTE* p) {
        int up = 0, down = 0;
        for (int i = 1; i < 8; ++i)
            (p->palPalEntry[i].peRed > p->palPalEntry[i - 1].peRed ? up : down)++;
        return up == 7 || down == 7;
    };
    for (int kind = 0; kind < 3; ++kind) {
        CColorSpace cs;
        cs.SetPalette(pal.get());
        unsigned chain[1 + 9] = {};
        if (kind == 0)
            cs.NeuroSortPalt(0, 8, chain);
        else if (kind == 1)
            cs.NeuroSortPalt2(0, 8, chain);
        else
            cs.NeuroSortPalt2d(0, 8);
        Pal out(cs.ConvertToPalette());
        EXPECT_TRUE(monotonic(out.get())) << "kind " << kind;
        EXPECT_EQ(entryRgb(out->palPalEntry[8]), (Rgb{7, 7, 7}));
        if (kind < 2) {
            EXPECT_EQ(chain[0], 8u);
        }
    }
    // A cancelled space orders nothing.
    CColorSpace cancelled;
    cancelled.SetPalette(pal.get());
    cancelled.SetReportFunc([](int, int) { return 1; });
    cancelled.Report(0, 0);
    ASSERT_TRUE(cancelled.Cancelled());
    const std::vector<Rgb> unsorted = entriesOf(cancelled);
    cancelled.NeuroSortPalt(0, 8, nullptr);
    EXPECT_EQ(entriesOf(cancelled), unsorted);
}

// The worst leaf is kept track of instead of walked for. What the division shows (the leaves
// it reaches, the sample order, the palette) is as it was taken when the kept worst leaf was
// shown to split as a walk of the tree for it did, on every picture: also where leaves tie
// (colours of one Y mirrored in U, whose halves weigh the same to the bit) or weigh too
// little.
TEST(PaletteGeneration, KeptWorstLeafSplitsAsTheTreeWalkDid)
{
    auto many = manyColours();
    auto few = rowOf({{10, 10, 10}, {250, 250, 250}, {10, 10, 10}, {250, 250, 250}, {128, 0, 0}, {0, 128, 0},
                      {0, 0, 128}, {128, 0, 0}});
    using Fill = std::function<void(CColorSpace&)>;
    auto picture = [](const enctest::Block& b) {
        return Fill([&b](CColorSpace& cs) {
            CDIB d(const_cast<void*>(static_cast<const void*>(b.get())));
            cs.SetHistgram(&d);
        });
    };
    const std::vector<std::pair<const char*, Fill>> cases = {
        {"many colours", picture(many)},
        {"few repeated", picture(few)},
        {"mirrored in U", [](CColorSpace& cs) {
             for (int u : {20, 30, 45, 70})
                 for (int v : {-10, 0, 25}) {
                     cs.AddHistgramEntry(200, u, v, 1 + (u + v) % 3);
                     cs.AddHistgramEntry(200, -u, v, 1 + (u + v) % 3);
                 }
         }},
        {"light samples", [](CColorSpace& cs) {
             for (int i = 0; i < 40; ++i)
                 cs.AddHistgramEntry(100 + 7 * i, i % 5 * 9 - 20, i % 3 * 13, i % 4 == 0 ? 0.25 : 2);
         }},
        // Wider than the records hold: divided through the entries, as if a record took them.
        {"U and V past 16 bits", [](CColorSpace& cs) {
             for (int i = 0; i < 30; ++i)
                 cs.AddHistgramEntry(100 + 5 * i, i % 2 ? 40000 + 97 * i : -3 * i, i % 3 == 0 ? -70000 : i, 1 + i % 4);
         }},
    };
    auto spaceWith = [](const Fill& fill, int level) {
        auto cs = std::make_unique<CColorSpace>();
        cs->SetOptimizeLevel(level);
        cs->InitHistgram();
        fill(*cs);
        return cs;
    };
    uint64_t h = 1469598103934665603ull;
    for (const auto& [name, fill] : cases)
        for (int level : {0, 4, 11})
            for (int32_t n : {3, 5, 16, 256}) {
                auto kept = spaceWith(fill, level);
                h = foldDivision(*kept, n, h);
            }
    EXPECT_EQ(h, 2192678839588524334ull);
}
