// Pixel conversion onto a palette: nearest search, flat conversion, the diffusions and the
// block distribution.
#include "encodertest.h"
#include "imaging/encoder/colorspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace dnisimplereduce;
using enctest::Rgb;

namespace {
enctest::Pal makePal(const std::vector<Rgb>& colours, const std::vector<uint8_t>& flags = {})
{
    std::vector<DNISR_PALETTEENTRY> entries;
    for (size_t i = 0; i < colours.size(); ++i)
        entries.push_back({colours[i].r, colours[i].g, colours[i].b, i < flags.size() ? flags[i] : uint8_t(0)});
    return enctest::makePal(entries);
}

enum Conversion { Flat, Serpentine, Adaptive, Block };
constexpr Conversion kAll[] = {Flat, Serpentine, Adaptive, Block};

enctest::Block convert(CColorSpace& cs, const void* dib, Conversion c, int strength = 16)
{
    CDIB d(const_cast<void*>(dib));
    switch (c) {
    case Flat: return enctest::Block(cs.ConvertDibFlat(&d));
    case Serpentine: return enctest::Block(cs.ConvertDibErrDiffuse(&d, strength));
    case Adaptive: return enctest::Block(cs.ConvertDibAdaptiveErrDiffuse(&d, strength));
    case Block: return enctest::Block(cs.ConvertDibOrderedDither(&d, strength));
    }
    return nullptr;
}

int gCalls = 0;
int cancelInPhase3(int phase, int) { return ++gCalls, phase == 3 ? 1 : 0; }

uint8_t grey(const Rgb& c) { return c.r; }
} // namespace

TEST(ColorRemap, OnePaletteEntryTakesEveryPixel)
{
    auto pal = makePal({{0, 0, 0}, {9, 9, 9}, {200, 100, 50}}, {1, 1, 0});
    CColorSpace cs;
    cs.SetPalette(pal.get());
    {
        // The one free entry keeps its output index among the reserved ones.
        enctest::Pal back(cs.ConvertToPalette());
        ASSERT_TRUE(back);
        ASSERT_EQ(back->palNumEntries, 3);
        EXPECT_EQ(back->palPalEntry[0].peFlags, 1);
        EXPECT_EQ(back->palPalEntry[1].peFlags, 1);
        EXPECT_EQ(back->palPalEntry[2].peFlags, 0);
        EXPECT_EQ(back->palPalEntry[2].peRed, 200);
    }
    std::mt19937 rng(5);
    auto img = enctest::dib24(9, 5, [&](int, int) { return Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())}; });
    for (Conversion c : kAll) {
        auto out = convert(cs, img.get(), c);
        ASSERT_TRUE(out);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(enctest::index8(out.get(), x, y), 2) << "conversion " << c;
    }
}

TEST(ColorRemap, ColoursOfThePaletteConvertUnchanged)
{
    const std::vector<Rgb> colours = {{0, 0, 0}, {255, 255, 255}, {200, 30, 40}, {20, 180, 60}, {90, 90, 230}, {128, 128, 0}};
    auto pal = makePal(colours);
    CColorSpace cs;
    cs.SetPalette(pal.get());
    std::mt19937 rng(11);
    std::vector<int> pick(13 * 7);
    for (int& p : pick)
        p = int(rng() % colours.size());
    auto img = enctest::dib24(13, 7, [&](int x, int y) { return colours[size_t(pick[size_t(y * 13 + x)])]; });
    for (Conversion c : {Flat, Serpentine, Block}) {
        auto out = convert(cs, img.get(), c);
        ASSERT_TRUE(out);
        const auto* h = static_cast<const BITMAPINFOHEADER*>(out.get());
        EXPECT_EQ(h->biWidth, 13);
        EXPECT_EQ(h->biHeight, 7);
        EXPECT_EQ(h->biBitCount, 8);
        EXPECT_EQ(h->biClrUsed, 6u);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(enctest::index8(out.get(), x, y), pick[size_t(y * 13 + x)]) << "conversion " << c;
    }
}

TEST(ColorRemap, NearestSearchFindsTheClosestEntry)
{
    std::mt19937 rng(3);
    std::vector<Rgb> colours;
    for (int i = 0; i < 40; ++i)
        colours.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    auto pal = makePal(colours);
    CColorSpace cs;
    cs.SetPalette(pal.get());
    for (int i = 0; i < 3000; ++i) {
        const int y = int(rng() % 512), u = int(rng() % 640) - 320, v = int(rng() % 540) - 270;
        const int got = cs.NearestPaltIndex(y, u, v);
        uint32_t best = UINT32_MAX;
        for (int k = 0; k < int(colours.size()); ++k)
            best = std::min(best, cs.PaltDistance(y, u, v, k));
        ASSERT_EQ(cs.PaltDistance(y, u, v, got), best) << y << "," << u << "," << v;
        ASSERT_EQ(cs.NearestPaltIndex(y, u, v), got); // from the cache
    }
    // The four nearest, nearest in the top byte; missing places are 0xFF.
    // A space of its own searches for the nearest afresh, without what the four's search left.
    CColorSpace fresh;
    fresh.SetPalette(pal.get());
    const uint32_t four = cs.GetNearPaltIndexes({300, 10, -20});
    EXPECT_EQ(int(four >> 24), fresh.NearestPaltIndex(300, 10, -20));
    auto small = makePal({{10, 10, 10}, {250, 250, 250}});
    CColorSpace two;
    two.SetPalette(small.get());
    EXPECT_EQ(two.GetNearPaltIndexes({500, 0, 0}) & 0xFFFF, 0xFFFFu);
    CColorSpace empty;
    EXPECT_EQ(empty.GetNearPaltIndexes({100, 0, 0}), 0xFFFFFFFFu);
}

TEST(ColorRemap, FlatConversionPicksWhatTheNearestSearchPicks)
{
    // Every pixel of a flat conversion is the entry NearestPaltIndex names for its colour,
    // on palettes with many equal distances: repeated colours, greys that differ in Y
    // alone, entries sharing one Y, and a masked palette that is no longer in Y order.
    std::mt19937 rng(29);
    auto randomColours = [&rng](int n) {
        std::vector<Rgb> c;
        for (int i = 0; i < n; ++i)
            c.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
        return c;
    };
    std::vector<Rgb> repeated = randomColours(12);
    for (int i = 0; i < 36; ++i)
        repeated.push_back(repeated[size_t(i) % 12]);
    std::vector<Rgb> greys, sameY;
    for (int i = 0; i < 64; ++i)
        greys.push_back({uint8_t(i * 4), uint8_t(i * 4), uint8_t(i * 4)});
    for (int i = 0; i < 30; ++i)
        sameY.push_back({uint8_t(100 + i), uint8_t(100), uint8_t(100 - i)});
    struct Case {
        std::vector<Rgb> colours;
        bool mask;
    } cases[] = {{randomColours(256), false}, {randomColours(7), false}, {repeated, false},
                 {greys, false},              {sameY, false},            {randomColours(200), true}};
    constexpr int w = 61, h = 43;
    std::vector<Rgb> px(size_t(w) * h);
    for (Rgb& c : px)
        c = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    for (int i = 0; i < w; ++i) // runs of one colour and of near colours
        px[size_t(i)] = px[size_t(w + i / 8)];
    // The lower half: small clouds of near colours, so that colours fall many times into one
    // small part of the colour space (as the colours of a picture do).
    for (size_t i = px.size() / 2; i < px.size(); ++i) {
        const Rgb centre = px[size_t(w) + (i / 64) % size_t(w)];
        auto near = [&rng](uint8_t c) { return uint8_t(std::clamp(int(c) + int(rng() % 5) - 2, 0, 255)); };
        px[i] = {near(centre.r), near(centre.g), near(centre.b)};
    }
    auto img = enctest::dib24(w, h, [&](int x, int y) { return px[size_t(y * w + x)]; });
    int caseNo = 0;
    for (const Case& c : cases) {
        auto pal = makePal(c.colours);
        CColorSpace cs;
        cs.SetPalette(pal.get());
        if (c.mask)
            cs.MaskPalette(0x00C0E0F0);
        // The nearest search runs in a space of its own, so that none of the conversion's
        // picks answers it; the pixel's entry has the colour of the entry it names.
        CColorSpace search;
        search.SetPalette(pal.get());
        if (c.mask)
            search.MaskPalette(0x00C0E0F0);
        auto out = convert(cs, img.get(), Flat);
        ASSERT_TRUE(out);
        enctest::Pal table(cs.ConvertToPalette());
        ASSERT_TRUE(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb& p = px[size_t(y * w + x)];
                const DNISR_RGBTRIPLE t{p.b, p.g, p.r};
                const YUV q = CColorSpace::RgbToYuv(&t);
                const int want = search.NearestPaltIndex(q.Y, q.U, q.V);
                const DNISR_PALETTEENTRY& e = table->palPalEntry[enctest::index8(out.get(), x, y)];
                const DNISR_RGBTRIPLE got{e.peBlue, e.peGreen, e.peRed};
                const YUV g = CColorSpace::RgbToYuv(&got);
                ASSERT_EQ(search.PaltDistance(g.Y, g.U, g.V, want), 0u)
                    << "case " << caseNo << " at " << x << "," << y;
            }
        ++caseNo;
    }
}

TEST(ColorRemap, DiffusionKeepsTheAverageOfAGradient)
{
    auto pal = makePal({{0, 0, 0}, {255, 255, 255}});
    CColorSpace cs;
    cs.SetPalette(pal.get());
    auto img = enctest::dib24(64, 16, [](int x, int) { return Rgb{uint8_t(x * 4), uint8_t(x * 4), uint8_t(x * 4)}; });
    // The worst difference of a band's mean from the input's (diffusion works in the
    // gamma-shaped space, so dark greys stay darker than their linear mean).
    auto worstBand = [&](const void* out) {
        int worst = 0, previous = 0;
        for (int band = 0; band < 8; ++band) {
            int in = 0, got = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = band * 8; x < band * 8 + 8; ++x) {
                    in += x * 4;
                    got += grey(enctest::colour8(out, x, y));
                }
            worst = std::max(worst, std::abs(in - got) / 128);
            if (band > 0 && got < previous)
                worst = 999; // the bands must brighten with the gradient
            previous = got;
        }
        return worst;
    };
    auto flat = convert(cs, img.get(), Flat);
    const int flatWorst = worstBand(flat.get());
    EXPECT_GT(flatWorst, 100);
    for (Conversion c : {Serpentine, Adaptive}) {
        auto out = convert(cs, img.get(), c);
        EXPECT_LT(worstBand(out.get()), flatWorst / 2) << "conversion " << c;
    }
    // A weaker strength diffuses less of the error.
    auto mid = enctest::dib24(32, 32, [](int, int) { return Rgb{128, 128, 128}; });
    auto whites = [&](int strength) {
        auto out = convert(cs, mid.get(), Serpentine, strength);
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                n += grey(enctest::colour8(out.get(), x, y)) == 255;
        return n;
    };
    const int full = whites(16), weak = whites(100);
    EXPECT_GT(full, 1024 / 4);
    EXPECT_LT(full, 1024 * 3 / 4);
    EXPECT_LT(weak, full);
}

TEST(ColorRemap, NarrowAndOddImages)
{
    auto pal = makePal({{0, 0, 0}, {255, 255, 255}, {128, 128, 128}});
    CColorSpace cs;
    cs.SetPalette(pal.get());
    for (auto [w, h] : {std::pair{1, 9}, {9, 1}, {3, 3}, {1, 1}}) {
        auto img = enctest::dib24(w, h, [](int x, int y) { return Rgb{uint8_t(x * 30 + y * 20), 100, 60}; });
        for (Conversion c : kAll) {
            auto out = convert(cs, img.get(), c, 1);
            ASSERT_TRUE(out);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_LT(enctest::index8(out.get(), x, y), 3);
        }
    }
}

TEST(ColorRemap, LowPassFilterSmoothsTheFlatConversion)
{
    std::vector<Rgb> greys;
    for (int g = 0; g < 256; ++g)
        greys.push_back({uint8_t(g), uint8_t(g), uint8_t(g)});
    auto pal = makePal(greys);
    CColorSpace cs;
    cs.SetPalette(pal.get());
    auto img = enctest::dib24(3, 3, [](int x, int y) { return x == 1 && y == 1 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
    auto sharp = convert(cs, img.get(), Flat);
    EXPECT_EQ(grey(enctest::colour8(sharp.get(), 1, 1)), 0);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(sharp.get());
    EXPECT_EQ(h->biClrUsed, 0u); // 256 entries
    cs.SetLowPassFilter(true);
    auto soft = convert(cs, img.get(), Flat);
    // Y = (24 x 0 + 6 x 510 + 2 x 510) / 32 = 127: the grey of Y 126 or 128.
    const int g = grey(enctest::colour8(soft.get(), 1, 1));
    EXPECT_TRUE(g == 63 || g == 64) << g;
    // The top row reads the middle row as its previous one: (24 + 6 + 1) x 510 / 32.
    EXPECT_EQ(grey(enctest::colour8(soft.get(), 0, 0)), 247);
    EXPECT_EQ(grey(enctest::colour8(soft.get(), 0, 2)), 255); // the first row in memory reads itself
}

TEST(ColorRemap, CancelledOrEmptySpacesGiveNothing)
{
    auto img = enctest::dib24(4, 4, [](int, int) { return Rgb{1, 2, 3}; });
    CColorSpace empty;
    EXPECT_FALSE(convert(empty, img.get(), Flat));
    auto pal = makePal({{0, 0, 0}, {255, 255, 255}});
    for (Conversion c : kAll) {
        CColorSpace cs;
        cs.SetPalette(pal.get());
        gCalls = 0;
        cs.SetReportFunc(cancelInPhase3);
        EXPECT_FALSE(convert(cs, img.get(), c)) << c;
        EXPECT_EQ(gCalls, 1);
        EXPECT_EQ(CCR_IsCanceled(&cs), -1);
        gCalls = 0;
        EXPECT_FALSE(convert(cs, img.get(), c)); // cancelled for good, nothing reported
        EXPECT_EQ(gCalls, 0);
    }
}

TEST(ColorRemap, DividerTruncatesAsDivisionDoes)
{
    // The diffusions divide their error sums by the strength through a multiply: it must
    // give what `/` gives, toward zero, for either sign and at the ends of the range.
    const int32_t divisors[] = {1, 2, 3, 7, 16, 17, 18, 25, 100, 65537, 2147483647};
    std::vector<int32_t> numerators = {0, 1, -1, 2147483647, -2147483647, INT32_MIN, 1 << 30, -(1 << 30)};
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i)
        numerators.push_back(int32_t(rng()));
    for (int32_t d : divisors) {
        const TruncDivider div(d);
        for (int32_t n : numerators) {
            for (int32_t k = -2; k <= 2; ++k) { // about every multiple of d too
                const int64_t m = int64_t(n / d) * d + k;
                if (m < INT32_MIN || m > INT32_MAX)
                    continue;
                ASSERT_EQ(div(int32_t(m)), int32_t(m) / d) << m << " / " << d;
            }
            ASSERT_EQ(div(n), n / d) << n << " / " << d;
        }
    }
}
