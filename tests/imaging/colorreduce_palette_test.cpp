// Palette generation, installing and merging palettes, and the output orders.
#include "encodertest.h"
#include "imaging/encoder/colorspacework.h"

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
Rgb tripleRgb(const DNISR_RGBTRIPLE& t) { return {t.rgbtRed, t.rgbtGreen, t.rgbtBlue}; }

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
    ASSERT_NE(StateOf(*cs).m_root, nullptr);
    EXPECT_EQ(StateOf(*cs).m_root->NumColor(), 1);
    cs->MakePalette();
    EXPECT_EQ(StateOf(*cs).m_paltCount, 1);

    auto two = rowOf({{255, 0, 0}, {0, 0, 255}, {255, 0, 0}});
    cs = spaceOf(two.get());
    EXPECT_EQ(cs->DivideColorSpace(256), 0);
    EXPECT_EQ(StateOf(*cs).m_root->NumColor(), 2);
    cs->MakePalette();
    ASSERT_EQ(StateOf(*cs).m_paltCount, 2);
    const ColorSpaceState& st = StateOf(*cs);
    std::set<std::tuple<int, int, int>> colours, expected;
    for (int i = 0; i < 2; ++i) {
        const Rgb c = tripleRgb(st.m_paltRgb[i]);
        colours.insert({c.r, c.g, c.b});
    }
    for (Rgb c : {roundTrip({255, 0, 0}), roundTrip({0, 0, 255})})
        expected.insert({c.r, c.g, c.b});
    EXPECT_EQ(colours, expected);
    for (int i = 2; i < 256; ++i) {
        ASSERT_EQ(st.m_paltYuv[i].Y, 0);
        ASSERT_EQ(tripleRgb(st.m_paltRgb[i]), (Rgb{0, 0, 0}));
    }
    // Output indexes are a permutation of 0..255.
    std::set<int> map(st.m_map, st.m_map + 256);
    EXPECT_EQ(map.size(), 256u);
}

TEST(PaletteGeneration, LeafGoalFollowsTheOptimiseLevel)
{
    auto img = manyColours();
    auto level4 = spaceOf(img.get(), 4);
    EXPECT_EQ(level4->DivideColorSpace(256), 256);
    level4->MakePalette();
    EXPECT_EQ(StateOf(*level4).m_paltCount, 256);

    auto level11 = spaceOf(img.get(), 11);
    EXPECT_EQ(level11->DivideColorSpace(256), 1024);
    level11->MakePalette();
    EXPECT_EQ(StateOf(*level11).m_paltCount, 256);
    // The palette is sorted by Y and the start table points past each Y.
    for (int i = 1; i < 256; ++i)
        ASSERT_LE(StateOf(*level11).m_paltYuv[i - 1].Y, StateOf(*level11).m_paltYuv[i].Y);
    for (int y = 0; y < 512; ++y) {
        const int s = StateOf(*level11).m_yStart[y];
        ASSERT_TRUE(s >= 0 && s < 256);
        ASSERT_TRUE(StateOf(*level11).m_paltYuv[s].Y > y || s == 255);
        ASSERT_TRUE(s == 0 || StateOf(*level11).m_paltYuv[s - 1].Y <= y);
    }
}

TEST(PaletteGeneration, HalvesOfOneNormalisedColourAreNotSplit)
{
    auto img = rowOf({{100, 100, 100}, {110, 100, 100}, {100, 110, 100}});
    auto cs = spaceOf(img.get());
    cs->SetAccuracy(3); // only the top bit of each channel counts
    EXPECT_EQ(cs->DivideColorSpace(16), 0);
    EXPECT_EQ(StateOf(*cs).m_root->NumColor(), 1);
    EXPECT_TRUE(StateOf(*cs).m_root->IsLeaf());
}

TEST(PaletteGeneration, WardMergesTheNearestPair)
{
    auto img = rowOf({{200, 50, 50}, {206, 50, 50}, {20, 20, 220}, {200, 50, 50}});
    for (int remap : {0, 1}) {
        auto cs = spaceOf(img.get());
        cs->SetCellRemapEnable(remap != 0);
        cs->DivideColorSpace(2);
        EXPECT_EQ(StateOf(*cs).m_root->NumColor(), 3);
        cs->MakePalette();
        ASSERT_EQ(StateOf(*cs).m_paltCount, 2) << "remap " << remap;
        // Sorted by Y: the blue first, then the merged reds.
        const Rgb blue = tripleRgb(StateOf(*cs).m_paltRgb[0]);
        const Rgb red = tripleRgb(StateOf(*cs).m_paltRgb[1]);
        EXPECT_EQ(blue, roundTrip({20, 20, 220}));
        EXPECT_NEAR(red.r, 201, 4);
        EXPECT_NEAR(red.g, 50, 4);
    }
}

TEST(PaletteGeneration, PrincipalAxisOfALine)
{
    CColorSpace cs;
    cs.SetGammaTable(1.0);
    cs.InitHistgram();
    for (int k = 0; k < 20; ++k)
        cs.AddHistgramEntry(100 + k, 2 * k, 7, 1 + k % 3); // scaled: (20Y, 10U, 10V)
    StateOf(cs).m_samples = StateOf(cs).m_hist->Serialize();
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
    StateOf(flat).m_samples = StateOf(flat).m_hist->Serialize();
    EXPECT_EQ(flat.CalcAxis(0, 5, axis), 1e100);
    EXPECT_EQ(std::fabs(axis[1]), 1.0);
}

TEST(PaletteGeneration, SplitPartitionsAtTheThreshold)
{
    CColorSpace cs;
    cs.InitHistgram();
    for (int k = 0; k < 6; ++k)
        cs.AddHistgramEntry(k, 0, 0, 1);
    StateOf(cs).m_samples = StateOf(cs).m_hist->Serialize();
    const double proj[6] = {5, 1, 4, 0, 3, 2};
    for (int k = 0; k < 6; ++k)
        StateOf(cs).m_samples[k]->projection = proj[k];
    CColorRgn rgn(0, 6);
    cs.SplitSample(&rgn, 2.5);
    EXPECT_EQ(rgn.split, 3);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(StateOf(cs).m_samples[k]->projection < 2.5, k < 3);
    cs.SplitSample(&rgn, 100); // everything below: the last sample splits off
    EXPECT_EQ(rgn.split, 5);
    CColorRgn two(0, 2), one(4, 5);
    cs.SplitSample(&two, 100);
    cs.SplitSample(&one, 0);
    EXPECT_EQ(two.split, 1);
    EXPECT_EQ(one.split, 5);
}

TEST(PaletteGeneration, SortAlongTheAxisKeepsTheOrderOfASortOfTheRecords)
{
    // Each sample list comes out as std::sort over the records leaves it, ties included:
    // the order of equal projections decides where a region is later split.
    struct Case {
        const char* what;
        int count;
        double (*projection)(int k);
    };
    const Case cases[] = {
        {"distinct", 700, [](int k) { return double((k * 7919) % 700) - 350.25; }},
        {"many ties", 700, [](int k) { return double((k * 31) % 9) - 4; }},
        {"one tie", 500, [](int k) { return k == 17 ? 3.0 : double((k * 13) % 500) + 0.5; }},
        {"signed zeros", 300, [](int k) { return k % 3 == 0 ? (k % 2 ? -0.0 : 0.0) : double(k) - 150; }},
        {"one plus zero before one minus zero", 300, [](int k) { return k == 40 ? 0.0 : k == 90 ? -0.0 : double(k) - 150.5; }},
        {"short", 40, [](int k) { return double(k % 5); }},
        // Nearly all in one part of the spread, so that a few buckets take hundreds each.
        {"bunched beside one far", 700, [](int k) { return k == 3 ? 1e6 : double((k * 7919) % 700) * 1e-3; }},
        {"bunched with a tie", 700,
         [](int k) { return k == 3 ? -1e6 : double(k == 650 ? 200 : (k * 7919) % 700) * 1e-3; }},
        {"spread wider than a double", 300, [](int k) { return (k % 2 ? 1e308 : -1e308) * (1 - k * 1e-4); }},
    };
    for (const Case& c : cases) {
        CColorSpace cs;
        StateOf(cs).m_records.resize(size_t(c.count));
        for (int k = 0; k < c.count; ++k)
            StateOf(cs).m_records[size_t(k)] = {double(k), 1, c.projection(k), 0, 0, uint32_t(k)};
        std::vector<SampleRec> expected(StateOf(cs).m_records.begin() + 5, StateOf(cs).m_records.end());
        std::sort(expected.begin(), expected.end(),
                  [](const SampleRec& a, const SampleRec& b) { return a.projection < b.projection; });
        cs.SortSamplesAlongAxis(5, c.count);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(StateOf(cs).m_records[size_t(k)].at, uint32_t(k)) << c.what;
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(StateOf(cs).m_records[k + 5].at, expected[k].at) << c.what << " at " << k;
    }
}

TEST(PaletteGeneration, ARegionCutThroughRecordsIsCutAsThroughEntries)
{
    // The division cuts regions through copies of the samples; each cut must leave the split,
    // the sums and the order a cut through the entries themselves gives, ties included.
    struct Case {
        const char* what;
        int limit; // exact-sort limit: below it the samples are sorted, above binned
        std::function<void(CColorSpace&)> fill;
    };
    // Y 0 scales to 0 and V comes in pairs of opposite signs: the axis is U exactly, and
    // the two colours of a U tie.
    auto ties = [](CColorSpace& cs) {
        for (int u = -60; u <= 60; u += 3)
            for (int v : {-1, 1})
                cs.AddHistgramEntry(0, u, v, 1);
    };
    auto spread = [](CColorSpace& cs) {
        for (int k = 0; k < 900; ++k)
            cs.AddHistgramEntry((k * 37) % 512, (k * 53) % 241 - 120, (k * 29) % 199 - 99, 1 + k % 7);
    };
    const Case cases[] = {
        {"ties, sorted", 4096, ties},
        {"spread, sorted", 4096, spread},
        {"spread, binned", 256, spread},
        {"few", 4096, [](CColorSpace& cs) {
             for (int k = 0; k < 5; ++k)
                 cs.AddHistgramEntry(100 + 9 * k, 3 * k, -k, 1);
         }},
    };
    for (const Case& c : cases) {
        CColorSpace entries, records;
        for (CColorSpace* cs : {&entries, &records}) {
            cs->InitHistgram();
            c.fill(*cs);
            StateOf(*cs).m_samples = StateOf(*cs).m_hist->Serialize();
            StateOf(*cs).m_exactSortLimit = StateOf(*cs).m_binCount = c.limit;
        }
        const int32_t n = StateOf(records).m_hist->Count();
        StateOf(records).m_recordEntries.assign(StateOf(records).m_samples, StateOf(records).m_samples + n);
        for (int32_t i = 0; i < n; ++i) {
            const HistEntry* e = StateOf(records).m_samples[i];
            StateOf(records).m_records.push_back(
                {records.ScaledY(e->Y), e->weight, e->projection, int16_t(e->U), int16_t(e->V), uint32_t(i)});
        }
        CColorRgn a(0, n), b(0, n);
        entries.SetScatRgnByPrimalAxis(&a);
        records.SetScatRgnByPrimalAxis(&b);
        EXPECT_EQ(b.split, a.split) << c.what;
        EXPECT_EQ(b.dividable, a.dividable) << c.what;
        EXPECT_EQ(b.weight, a.weight) << c.what;
        EXPECT_EQ(b.error, a.error) << c.what;
        EXPECT_EQ(std::make_tuple(b.meanY, b.meanU, b.meanV), std::make_tuple(a.meanY, a.meanU, a.meanV)) << c.what;
        for (int32_t i = 0; i < n; ++i) {
            const HistEntry* x = StateOf(entries).m_samples[i];
            const HistEntry* y = StateOf(records).m_recordEntries[StateOf(records).m_records[size_t(i)].at];
            ASSERT_EQ(std::make_tuple(y->Y, y->U, y->V), std::make_tuple(x->Y, x->U, x->V)) << c.what << " at " << i;
        }
    }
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
    EXPECT_EQ(StateOf(cs).m_requested, 4);
    ASSERT_EQ(StateOf(cs).m_paltCount, 3);
    EXPECT_EQ(StateOf(cs).m_fixed[3], 1);
    EXPECT_EQ(StateOf(cs).m_map[3], 1);
    // Sorted by Y: red (152), grey (256), white (510); each keeps its output index.
    EXPECT_EQ(StateOf(cs).m_map[0], 2);
    EXPECT_EQ(StateOf(cs).m_fixed[0], 4);
    EXPECT_EQ(StateOf(cs).m_map[1], 3);
    EXPECT_EQ(StateOf(cs).m_map[2], 0);
    EXPECT_EQ(StateOf(cs).m_yStart[0], 0);
    EXPECT_EQ(StateOf(cs).m_yStart[152], 1);
    EXPECT_EQ(StateOf(cs).m_yStart[511], 2);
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

    CColorSpace empty;
    auto none = makePal({{0, 0, 0, 1}});
    empty.SetPalette(none.get());
    EXPECT_EQ(StateOf(empty).m_paltCount, 0);
    EXPECT_EQ(StateOf(empty).m_yStart[100], -1);
    EXPECT_EQ(empty.ConvertDibFlat(&d), nullptr);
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
    cs->MergePalette(pal.get());
    EXPECT_EQ(StateOf(*cs).m_extraCount, 2);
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
    cs.SetAccuracy(12);
    EXPECT_EQ(cs.NormalizePalette(StateOf(cs).m_accuracyMask), 3);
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
    const std::vector<uint16_t> map(StateOf(f).m_map, StateOf(f).m_map + 3);
    f.SortPalt(0, 2, CCR_CompareColorByRgb);
    f.NeuroSortPalt(0, 2, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(StateOf(f).m_map, StateOf(f).m_map + 3), map);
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
    const std::vector<uint16_t> map(StateOf(cancelled).m_map, StateOf(cancelled).m_map + 9);
    cancelled.NeuroSortPalt(0, 8, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(StateOf(cancelled).m_map, StateOf(cancelled).m_map + 9), map);
}

namespace {
using Leaves = std::vector<std::tuple<int, int, int, int, int, double>>;

// The leaves' sample ranges, colours and errors, left first.
Leaves leavesOf(CColorSpace& cs)
{
    Leaves leaves;
    std::vector<CColorRgn*> list(CColorSpace::kMaxLeaves);
    CColorRgn* root = StateOf(cs).m_root;
    const ptrdiff_t count = root ? root->MakeListingArray(list.data()) - list.data() : 0;
    for (ptrdiff_t i = 0; i < count; ++i) {
        const CColorRgn* l = list[size_t(i)];
        leaves.emplace_back(l->first, l->end, l->meanY, l->meanU, l->meanV, l->error);
    }
    return leaves;
}

// The division as it was written first: each split walks the tree for the worst leaf and
// counts the leaves again, up to goal leaves. The leaves it ends on.
Leaves walkedDivision(CColorSpace& cs, int32_t goal, int32_t limit)
{
    StateOf(cs).m_exactSortLimit = StateOf(cs).m_binCount = limit;
    StateOf(cs).m_samples = StateOf(cs).m_hist->Serialize(); // the samples through their entries
    StateOf(cs).m_root = new CColorRgn(0, StateOf(cs).m_hist->Count());
    cs.SetScatRgnByPrimalAxis(StateOf(cs).m_root);
    while (StateOf(cs).m_root->NumColor() < goal) {
        CColorRgn* rgn = StateOf(cs).m_root->GetMostErrorRgn();
        if (!rgn)
            break;
        if (!rgn->Divide(rgn->split))
            continue;
        for (CColorRgn** child : {&rgn->left, &rgn->right}) {
            cs.SetScatRgnByPrimalAxis(*child);
            if ((*child)->weight < 1) {
                delete *child;
                *child = nullptr;
            }
        }
        if (rgn->left && rgn->right) {
            const uint32_t l = cs.NormalizeColor(
                CColorSpace::YuvToColorRef({rgn->left->meanY, rgn->left->meanU, rgn->left->meanV}),
                StateOf(cs).m_accuracyMask);
            const uint32_t r = cs.NormalizeColor(
                CColorSpace::YuvToColorRef({rgn->right->meanY, rgn->right->meanU, rgn->right->meanV}),
                StateOf(cs).m_accuracyMask);
            if (l == r) {
                delete rgn->left;
                delete rgn->right;
                rgn->left = rgn->right = nullptr;
            }
        }
    }
    return leavesOf(cs);
}
} // namespace

// The worst leaf is kept track of instead of walked for: the same leaves on every picture,
// also where leaves tie (colours of one Y mirrored in U, whose halves weigh the same to the
// bit) or weigh too little.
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
    for (const auto& [name, fill] : cases)
        for (int level : {0, 4, 11})
            for (int32_t n : {3, 5, 16, 256}) {
                auto kept = spaceWith(fill, level);
                const int32_t leaves = kept->DivideColorSpace(n);
                ASSERT_NE(StateOf(*kept).m_root, nullptr) << name;
                if (leaves > 0) {
                    EXPECT_EQ(leaves, StateOf(*kept).m_root->NumColor()) << name << " level " << level << " n " << n;
                }
                const Leaves got = leavesOf(*kept);
                auto walked = spaceWith(fill, level);
                const int32_t goal = leaves > 0 ? leaves : CColorSpace::kMaxLeaves + 1;
                EXPECT_EQ(got, walkedDivision(*walked, goal, StateOf(*kept).m_exactSortLimit))
                    << name << " level " << level << " n " << n;
            }
}
