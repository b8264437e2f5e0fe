// The reducer's flat interface and its one-call front end.
#include "encodertest.h"
#include "imaging/encoder/colorreduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <thread>
#include <vector>

using namespace dnisimplereduce;
using enctest::Rgb;

namespace {
// Gives unique_ptr the library's own release call, so a DIB made by AllocDib or handed out by the
// reducer is freed with FreeDib even when a failed ASSERT leaves the test early.
struct DibFree {
    void operator()(BITMAPINFO* d) const { FreeDib(d); }
};
using Dib = std::unique_ptr<BITMAPINFO, DibFree>;

const BITMAPINFOHEADER& header(const void* dib) { return *static_cast<const BITMAPINFOHEADER*>(dib); }

// PSNR in dB of an 8-bit result against the 4-byte source (order 0).
double psnr(const std::vector<uint8_t>& src, int w, int h, const BITMAPINFO* out)
{
    // Squared errors are summed over blue, green and red; the source's fourth byte is not
    // compared. The divisor in mse is therefore three samples a pixel.
    double se = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = enctest::colour8(out, x, y);
            const uint8_t* s = &src[(size_t(y) * w + x) * 4];
            se += std::pow(c.b - s[0], 2) + std::pow(c.g - s[1], 2) + std::pow(c.r - s[2], 2);
        }
    const double mse = se / (3.0 * w * h);
    // Identical pictures would divide by zero, so they score a flat 99. Otherwise an mse of 65.025
    // gives 65025 / 65.025 = 1000, which is 30 dB; the thresholds in the tests can be read back
    // the same way.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Runs the one-call front end on tightly packed rows (stride w * 4, order 0) and takes ownership
// of what comes back. The return code is dropped unless the caller passes result; a call that
// produces nothing yields an empty Dib, which callers test for or avoid by asserting the code.
Dib reduce(const std::vector<uint8_t>& px, int w, int h, const DNI_SIMPLE_REDUCE_PARAM& p, int* result = nullptr)
{
    BITMAPINFO* out = nullptr;
    const int r = SimpleReduceTBitmap(px.data(), w, h, w * 4, 0, &out, &p);
    if (result)
        *result = r;
    return Dib(out);
}

// Starts from the library's own initial values, so a test that changes one field leaves the others
// at settings the reducer accepts.
DNI_SIMPLE_REDUCE_PARAM defaults()
{
    DNI_SIMPLE_REDUCE_PARAM p;
    SimpleReduceParamInit(&p);
    return p;
}
} // namespace

TEST(ColorReduceFrontEnd, ParametersAndBadArguments)
{
    EXPECT_EQ(SimpleReduceParamInit(nullptr), -3);
    DNI_SIMPLE_REDUCE_PARAM p = defaults();
    EXPECT_EQ(p.color_count, 256);
    EXPECT_EQ(p.strength, 9);
    EXPECT_EQ(p.fixed_count, 0);
    EXPECT_EQ(p.fixed_palette, nullptr);

    // Large enough to back a real 13000 by 1 picture at four bytes a pixel, so the rejection of
    // that width below is about the dimension and not about a short buffer.
    const std::vector<uint8_t> px(4 * 13000, 0x80);
    // A non-null junk value, never dereferenced: the first rejected call must overwrite it with
    // null, which the check after that call proves.
    BITMAPINFO* out = reinterpret_cast<BITMAPINFO*>(1);
    EXPECT_EQ(SimpleReduceTBitmap(px.data(), 0, 1, 4, 0, &out, &p), -3);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(SimpleReduceTBitmap(px.data(), 13000, 1, 4 * 13000, 0, &out, &p), -3);
    EXPECT_EQ(SimpleReduceTBitmap(nullptr, 1, 1, 4, 0, &out, &p), -3);
    EXPECT_EQ(SimpleReduceTBitmap(px.data(), 1, 1, 4, 0, nullptr, &p), -3);
    EXPECT_EQ(SimpleReduceTBitmap(px.data(), 1, 1, 4, 0, &out, nullptr), -3);
    // Values that would reach outside the strength table or the 256-entry palette.
    for (auto change : {+[](DNI_SIMPLE_REDUCE_PARAM& q) { q.strength = 12; },
                        +[](DNI_SIMPLE_REDUCE_PARAM& q) { q.strength = -1; },
                        +[](DNI_SIMPLE_REDUCE_PARAM& q) { q.color_count = 0; },
                        +[](DNI_SIMPLE_REDUCE_PARAM& q) { q.color_count = 257; },
                        +[](DNI_SIMPLE_REDUCE_PARAM& q) { q.fixed_count = 2; }}) {
        // Fresh defaults each round keep the bad values apart, one per call. The fixed_count of 2
        // is bad because the default fixed_palette beside it is null.
        DNI_SIMPLE_REDUCE_PARAM q = defaults();
        change(q);
        EXPECT_EQ(SimpleReduceTBitmap(px.data(), 1, 1, 4, 0, &out, &q), -3);
    }
    // One header field is spoiled at a time and then restored. The last call succeeds on the same
    // DIB, which shows that the depth and the compression alone caused the two refusals.
    Dib rgb(AllocDib(2, 2, 24));
    rgb->bmiHeader.biBitCount = 32;
    EXPECT_EQ(SimpleReduce(rgb.get(), &out, &p), -3);
    rgb->bmiHeader.biBitCount = 24;
    rgb->bmiHeader.biCompression = 1;
    EXPECT_EQ(SimpleReduce(rgb.get(), &out, &p), -3);
    rgb->bmiHeader.biCompression = 0;
    ASSERT_EQ(SimpleReduce(rgb.get(), &out, &p), 0);
    FreeDib(out);
}

TEST(ColorReduceFrontEnd, OnePixelKeepsAFullColourTable)
{
    const std::vector<uint8_t> px = {10, 20, 30, 255};
    int r = 1;
    Dib out = reduce(px, 1, 1, defaults(), &r);
    ASSERT_EQ(r, 0);
    const BITMAPINFOHEADER& h = header(out.get());
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biBitCount, 8);
    // In an 8-bit DIB a biClrUsed of zero stands for the full 256 entries, so a reader must not
    // take it as an empty table.
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biPlanes, 1);
    // One colour: every other entry of the 256 stays black.
    const Rgb c = enctest::colour8(out.get(), 0, 0);
    // The source bytes are in blue, green, red order, so 10, 20, 30 must come back as red 30 and
    // blue 10. The margin of 3 leaves room for rounding but not for swapped channels.
    EXPECT_NEAR(c.r, 30, 3);
    EXPECT_NEAR(c.g, 20, 3);
    EXPECT_NEAR(c.b, 10, 3);
    const auto* pal = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(out.get()) + 40);
    int coloured = 0;
    // Or-ing the three channels makes an entry count once if any of them is non-zero, whatever
    // index the reducer gave the colour.
    for (int i = 0; i < 256; ++i)
        coloured += (pal[i].rgbRed | pal[i].rgbGreen | pal[i].rgbBlue) != 0;
    EXPECT_EQ(coloured, 1);
}

TEST(ColorReduceFrontEnd, FixedColoursStayAtTheirIndexes)
{
    // Four bytes hold the two 16-bit header fields, followed by 256 entries of four bytes each.
    auto* tpl = static_cast<DNISR_LOGPALETTE*>(DNISR_Alloc(4 + 4 * 256));
    tpl->palVersion = 0x0300;
    tpl->palNumEntries = 256;
    // Black and the nearly black (1, 2, 3) are both listed, so a reducer that folded close colours
    // together would move or lose one of them and fail the index check.
    const Rgb fixed[4] = {{255, 0, 255}, {0, 0, 0}, {1, 2, 3}, {250, 250, 250}};
    for (int i = 0; i < 4; ++i)
        tpl->palPalEntry[i] = {fixed[i].r, fixed[i].g, fixed[i].b, DNISR_FLAG_FIXED};
    DNI_SIMPLE_REDUCE_PARAM p = defaults();
    p.fixed_count = 4;
    p.fixed_palette = tpl;
    const auto px = enctest::bgra(40, 30, [](int x, int y) { return enctest::scene(x, y, 1); });
    int r = 1;
    Dib out = reduce(px, 40, 30, p, &r);
    // The template is released before the first ASSERT, which returns from the test on failure and
    // would otherwise leak it. The checks below read the output's own table, so they no longer
    // need it.
    DNISR_Free(tpl);
    ASSERT_EQ(r, 0);
    // The table follows the 40-byte header. RGBQUAD stores blue first while the palette entries
    // store red first, so the colours are compared through named members and not as raw bytes.
    const auto* pal = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(out.get()) + 40);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((Rgb{pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue}), fixed[i]) << i;
    EXPECT_GT(psnr(px, 40, 30, out.get()), 30);
}

TEST(ColorReduceFrontEnd, ByteOrderOfThePixels)
{
    Dib dib(AllocDib(2, 2, 24));
    // Top row red then green, bottom row blue then (1, 2, 3), each with a fourth byte of 7 that
    // must not turn up in the 24-bit result.
    const unsigned char rgba[16] = {255, 0, 0, 7, 0, 255, 0, 7, 0, 0, 255, 7, 1, 2, 3, 7};
    ASSERT_EQ(CopyTBitmapToDib(rgba, 2, 2, 8, 1, dib.get()), 1);
    // A 24-bit DIB has no colour table, so pixels start right after the header. Two pixels take 6
    // bytes, padded to a row of 8; the top source row therefore begins at bits + 8.
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(dib.get()) + 40;
    // Bottom-up: the second source row is the first in memory. Pure red becomes b, g, r = 0, 0, 255.
    EXPECT_EQ(std::vector<uint8_t>(bits + 8, bits + 14), (std::vector<uint8_t>{0, 0, 255, 0, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 6), (std::vector<uint8_t>{255, 0, 0, 3, 2, 1}));
    // Order 0 takes the bytes as blue, green, red already, so 255, 0, 0 arrives unchanged where
    // order 1 reversed it.
    ASSERT_EQ(CopyTBitmapToDib(rgba, 2, 2, 8, 0, dib.get()), 1);
    EXPECT_EQ(std::vector<uint8_t>(bits + 8, bits + 11), (std::vector<uint8_t>{255, 0, 0}));
    Dib black(AllocDib(2, 2, 24));
    // An order other than 0 or 1 still reports success here but leaves the picture black. The 16
    // bytes compared are both 8-byte rows, padding included.
    ASSERT_EQ(CopyTBitmapToDib(rgba, 2, 2, 8, 5, black.get()), 1);
    EXPECT_EQ(std::set<uint8_t>(reinterpret_cast<uint8_t*>(black.get()) + 40, reinterpret_cast<uint8_t*>(black.get()) + 56),
              std::set<uint8_t>{0});
    // The picture's size must match the DIB's. The mismatch has to be noticed before any pixel is
    // read, since 3 by 2 pixels would span 24 bytes and rgba holds 16.
    EXPECT_EQ(CopyTBitmapToDib(rgba, 3, 2, 12, 0, dib.get()), 0);
    EXPECT_EQ(CopyTBitmapToDib(nullptr, 2, 2, 8, 0, dib.get()), 0);
    EXPECT_EQ(CopyTBitmapToDib(rgba, 2, 2, 8, 0, nullptr), 0);

    EXPECT_EQ(AllocDib(0, 1, 24), nullptr);
    EXPECT_EQ(AllocDib(1, 1, 16), nullptr);
    EXPECT_EQ(AllocDib(13000, 1, 8), nullptr);
    Dib eight(AllocDib(5, 3, 8));
    // Rows are padded to a multiple of four bytes: five 8-bit pixels take 8 bytes, while five
    // 32-bit pixels already fill 20 and need no padding.
    EXPECT_EQ(eight->bmiHeader.biSizeImage, 8u * 3);
    Dib wide(AllocDib(5, 3, 32));
    EXPECT_EQ(wide->bmiHeader.biSizeImage, 20u * 3);
}

TEST(ColorReduceFrontEnd, ReducesARenderedFrameFaithfully)
{
    const int w = 48, h = 40;
    const auto px = enctest::bgra(w, h, [](int x, int y) { return enctest::scene(x, y, 2); });
    Dib full = reduce(px, w, h, defaults());
    ASSERT_TRUE(full);
    EXPECT_GT(psnr(px, w, h, full.get()), 34);

    DNI_SIMPLE_REDUCE_PARAM p = defaults();
    p.color_count = 16;
    Dib sixteen = reduce(px, w, h, p);
    ASSERT_TRUE(sixteen);
    // Below 256 colours the count is written out, unlike the zero that marks a full table.
    EXPECT_EQ(header(sixteen.get()).biClrUsed, 16u);
    std::set<int> used;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            used.insert(enctest::index8(sixteen.get(), x, y));
    // The set is ordered, so its last element is the largest index used. An index above 15 would
    // point past the 16-entry table.
    EXPECT_LE(*used.rbegin(), 15);
    // A floor of 22 dB allows a mean squared error of about 410, against about 26 for the 34 dB
    // asked of the full palette. The next check holds whatever the exact figures are: fewer
    // colours must cost quality.
    EXPECT_GT(psnr(px, w, h, sixteen.get()), 22);
    EXPECT_LT(psnr(px, w, h, sixteen.get()), psnr(px, w, h, full.get()));
}

TEST(ColorReduceFrontEnd, SeparateThreadsReduceSeparateImages)
{
    const int w = 32, h = 24;
    std::vector<std::vector<uint8_t>> frames;
    for (int t = 0; t < 4; ++t)
        frames.push_back(enctest::bgra(w, h, [t](int x, int y) { return enctest::scene(x, y, t); }));
    // Copies header, 256-entry table and pixels out of the DIB before the temporary holding it is
    // destroyed. The plain w * h is right because a width of 32 is a multiple of four and needs no
    // row padding; another width would need the padded row size.
    auto bytes = [&](const Dib& d) {
        const auto* b = reinterpret_cast<const uint8_t*>(d.get());
        return std::vector<uint8_t>(b, b + 40 + 1024 + size_t(w) * h);
    };
    // together gets its full size up front, so each thread assigns to its own element and the
    // outer vector never reallocates while they run.
    std::vector<std::vector<uint8_t>> alone, together(frames.size());
    for (const auto& f : frames)
        alone.push_back(bytes(reduce(f, w, h, defaults())));
    std::vector<std::thread> threads;
    // The index is captured by value because the loop variable moves on while the thread runs; a
    // reference would let two threads write the same slot. All threads are joined before together
    // is read.
    for (size_t i = 0; i < frames.size(); ++i)
        threads.emplace_back([&, i] { together[i] = bytes(reduce(frames[i], w, h, defaults())); });
    for (auto& t : threads)
        t.join();
    // Byte-for-byte equality with the sequential results: state shared between concurrent
    // reductions could show up here as a changed palette entry or index.
    EXPECT_EQ(together, alone);
}

namespace {
// What a space makes of a picture of 1024 colours: the leaf count its division reaches, its
// palette, and the indexes of its flat, diffused and adaptive conversions.
std::vector<unsigned> outcome(void* space)
{
    // x and y each go into a channel of their own, so the 1024 pixels are all different colours,
    // far more than the 16 asked for below.
    const auto img = enctest::dib24(32, 32, [](int x, int y) {
        return Rgb{uint8_t(x * 8), uint8_t(y * 8), uint8_t(((x ^ y) * 8) & 255)};
    });
    CCR_InitHistgram(space);
    CCR_SetHistgram(space, img.get());
    // The leaf count becomes element 0, where the settings tests read it. The histogram has to be
    // filled before the division, and the division done before a palette can be made.
    std::vector<unsigned> out{unsigned(CCR_DivideColorSpace(space, 16))};
    CCR_MakePalette(space);
    DNISR_LOGPALETTE* pal = CCR_ConvertToPalette(space);
    for (int i = 0; pal && i < pal->palNumEntries; ++i) {
        const DNISR_PALETTEENTRY& e = pal->palPalEntry[i];
        out.push_back(unsigned(e.peRed) << 16 | unsigned(e.peGreen) << 8 | e.peBlue);
    }
    DNISR_Free(pal);
    for (auto convert : {+[](void* s, void* d) { return CCR_ConvertDibFlat(s, d); },
                         +[](void* s, void* d) { return CCR_ConvertDibErrDiffuse(s, d, 9); },
                         +[](void* s, void* d) { return CCR_ConvertDibAdaptiveErrDiffuse(s, d, 9); }}) {
        // The block owns the converted DIB for one round. If a conversion returns null its indexes
        // are left out, so the result is shorter than that of a space whose conversion succeeded.
        enctest::Block b(convert(space, img.get()));
        for (int y = 0; b && y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                out.push_back(enctest::index8(b.get(), x, y));
    }
    return out;
}

// Applies the settings to a brand-new space before its histogram exists, so no earlier call can
// influence the outcome and two results can be compared directly.
template <class Settings>
std::vector<unsigned> outcomeWith(Settings settings)
{
    void* space = CCR_CreateColorSpace();
    settings(space);
    std::vector<unsigned> out = outcome(space);
    CCR_DeleteColorSpace(space);
    return out;
}

// How many colours a space with the settings makes of the colours (one pixel each), then
// the palette it gives for eight.
template <class Settings>
std::vector<unsigned> paletteOf(const std::vector<Rgb>& colours, Settings settings)
{
    // A one-row picture with a pixel per listed colour; repeating a colour in the list gives it
    // more weight without adding a colour.
    auto img = enctest::dib24(int(colours.size()), 1, [&](int x, int) { return colours[size_t(x)]; });
    void* space = CCR_CreateColorSpace();
    settings(space);
    CCR_InitHistgram(space);
    CCR_SetHistgram(space, img.get());
    CCR_DivideColorSpace(space, 8);
    CCR_MakePalette(space);
    DNISR_LOGPALETTE* pal = CCR_ConvertToPalette(space);
    // The palette is fetched first, so the masking call, used here for the count it returns,
    // cannot alter the entries collected below. The count is element 0, and searches for a colour
    // must start after it.
    std::vector<unsigned> out{unsigned(CCR_MaskPalette(space, 0x00FFFFFF))};
    for (int i = 0; pal && i < pal->palNumEntries; ++i) {
        const DNISR_PALETTEENTRY& e = pal->palPalEntry[i];
        out.push_back(unsigned(e.peRed) << 16 | unsigned(e.peGreen) << 8 | e.peBlue);
    }
    DNISR_Free(pal);
    CCR_DeleteColorSpace(space);
    return out;
}
} // namespace

TEST(ColorReduceInterface, SettingsAndVersion)
{
    EXPECT_EQ(CCRGetVersion(), 0x10032);
    EXPECT_STREQ(CCRGetVersionEx(), "");
    // Each setting as what the space then makes shows it: a code or an out-of-range value
    // does what the value it stands for does, and that differs from the default.
    const auto byDefault = outcomeWith([](void*) {});
    auto level = [](unsigned char l) { return outcomeWith([l](void* s) { CCR_SetOptimizeLevel(s, l); }); };
    // 200 lies beyond the highest level and must act as 23.
    const auto top = level(200);
    EXPECT_EQ(top, level(23));
    EXPECT_EQ(top[0], 128u); // the highest level's goal: 8 leaves a colour
    EXPECT_EQ(byDefault, level(11));
    // The default goal is four leaves a colour, 16 * 4 = 64; the unoptimised setting below asks
    // for one leaf a colour, 16.
    EXPECT_EQ(byDefault[0], 64u);
    const auto unoptimised = outcomeWith([](void* s) { CCR_SetUnoptimizedPal(s, 1); });
    EXPECT_EQ(unoptimised, level(5));
    EXPECT_EQ(unoptimised[0], 16u);
    // Clearing the unoptimised flag restores the default level and does not return to the 3 set
    // before it, so the order of these two calls matters to a caller.
    EXPECT_EQ(outcomeWith([](void* s) {
                  CCR_SetOptimizeLevel(s, 3);
                  CCR_SetUnoptimizedPal(s, 0);
              }),
              byDefault);

    auto scales = [](int y, int u, int v) {
        return outcomeWith([=](void* s) {
            CCR_SetScaleY(s, y);
            CCR_SetScaleU(s, u);
            CCR_SetScaleV(s, v);
        });
    };
    EXPECT_EQ(byDefault, scales(20, 10, 10));
    const auto tint9 = outcomeWith([](void* s) { CCR_SetTint(s, 0x9000); });
    EXPECT_EQ(tint9, scales(56, 10, 10));
    EXPECT_NE(tint9, byDefault);
    EXPECT_EQ(outcomeWith([](void* s) { CCR_SetTint(s, 0x7000); }), scales(1, 10, 10));
    // The upper half of the value shifts the two chroma scales in opposite directions: 3 turns 10
    // and 10 into 13 and 7. The 0xF case below acts as -1, giving 9 and 11.
    const auto hue3 = outcomeWith([](void* s) { CCR_SetHue(s, 0x30000); });
    EXPECT_EQ(hue3, scales(20, 13, 7));
    EXPECT_NE(hue3, byDefault);
    EXPECT_EQ(outcomeWith([](void* s) { CCR_SetHue(s, 0xF0000); }), scales(20, 9, 11));

    // Under an accuracy of 5 bits a channel the three greys are one colour: halves that come
    // out as one colour are not kept apart.
    const std::vector<Rgb> greys = {{100, 100, 100}, {102, 100, 100}, {100, 102, 100}, {200, 40, 40}};
    EXPECT_EQ(paletteOf(greys, [](void*) {})[0], 4u);
    const auto accuracy = paletteOf(greys, [](void* s) { CCR_SetAccuracy(s, 0x10000 + 15); }); // truncated to 16 bits first
    EXPECT_EQ(accuracy[0], 2u);
    EXPECT_EQ(accuracy, paletteOf(greys, [](void* s) { CCR_SetAccuracy(s, 15); }));
    void* space = CCR_CreateColorSpace();
    ASSERT_NE(space, nullptr);
    // 0xF8 is the largest value a channel can hold under this mask. Full range, on in a new space,
    // stretches it to 0xFF; once switched off, the masked value is returned as it is.
    EXPECT_EQ(CCR_NormalizeColor(space, 0x00F8F8F8, 0x00F8F8F8), 0x00FFFFFFu);
    CCR_SetFullRangeNormalize(space, 0);
    EXPECT_EQ(CCR_NormalizeColor(space, 0x00F8F8F8, 0x00F8F8F8), 0x00F8F8F8u);
    EXPECT_EQ(CCR_MaskColor(nullptr, 0x00FFFFFF, 0x00F0F0F0), 0x00F0F0F0u);

    // The switches take any non-zero flag as on; full range shows in a normalised colour.
    using Switch = void (*)(void*, unsigned);
    auto made = [](Switch set, unsigned flag) { return outcomeWith([=](void* s) { set(s, flag); }); };
    // Observes a switch through one normalised colour instead of a whole reduction, returned as a
    // vector so that it fits the same signature as made.
    auto normalised = [](Switch set, unsigned flag) {
        void* s = CCR_CreateColorSpace();
        set(s, flag);
        const std::vector<unsigned> c{CCR_NormalizeColor(s, 0x00F8F8F8, 0x00F8F8F8)};
        CCR_DeleteColorSpace(s);
        return c;
    };
    using Observe = std::vector<unsigned> (*)(Switch, unsigned);
    const std::tuple<const char*, Switch, Observe> switches[] = {
        {"area effect", CCR_SetAreaEffect, made},
        {"low pass", CCR_SetLowPassFilter, made},
        {"cell remap", CCR_SetCellRemapEnable, made},
        {"full range", CCR_SetFullRangeNormalize, normalised}};
    // A flag of 4 has its lowest bit clear, so it would fail if a setter looked at that bit alone.
    // The second check shows that the observation reacts to the switch at all; without it the
    // first could pass for a setter that does nothing.
    for (const auto& [name, set, observe] : switches) {
        const auto on = observe(set, 1);
        EXPECT_EQ(observe(set, 4), on) << name;
        EXPECT_NE(observe(set, 0), on) << name;
    }

    // The ignored colour is a colour reference 0x00BBGGRR: (1, 2, 3) here, not (3, 2, 1).
    const std::vector<Rgb> colours = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {200, 40, 40}};
    const auto kept = paletteOf(colours, [](void*) {});
    ASSERT_EQ(kept[0], 2u);
    // The low byte is red, so 0x00030201 names red 1, green 2, blue 3. All three matching pixels
    // drop out and one colour remains.
    const auto ignoring = paletteOf(colours, [](void* s) { CCR_SetHistgramIgnoreColor(s, 1, 0x00030201); });
    ASSERT_EQ(ignoring[0], 1u);
    // The red alone is left, as it was made beside the dark colour.
    const auto red = std::find_if(ignoring.begin() + 1, ignoring.end(), [](unsigned c) { return (c >> 16) > 150; });
    ASSERT_NE(red, ignoring.end());
    EXPECT_TRUE(std::find(kept.begin() + 1, kept.end(), *red) != kept.end());
    // Two cases that must change nothing: 0x00010203 names (3, 2, 1), which is not in the picture,
    // and the next call names the right colour with the flag off.
    EXPECT_EQ(paletteOf(colours, [](void* s) { CCR_SetHistgramIgnoreColor(s, 1, 0x00010203); }), kept);
    EXPECT_EQ(paletteOf(colours, [](void* s) { CCR_SetHistgramIgnoreColor(s, 0, 0x00030201); }), kept);

    // This space was used for normalising but never divided, so there is no palette to hand out
    // and the result is null.
    EXPECT_EQ(CCR_ConvertToPalette(space), nullptr); // no colour count asked yet
    EXPECT_EQ(CCR_IsCanceled(space), 0);
    CCR_DeleteColorSpace(space);
    CCR_DeleteColorSpace(nullptr);
    DNISR_Free(nullptr);
    ccr_free(nullptr);
}

TEST(ColorReduceInterface, FullReductionThroughTheHandle)
{
    auto img = enctest::dib24(24, 16, [](int x, int y) {
        return Rgb{uint8_t(x * 10), uint8_t(y * 15), uint8_t(x * y)};
    });
    void* space = CCR_CreateColorSpace();
    CCR_InitHistgram(space);
    CCR_SetHistgram(space, img.get());
    // The default of four leaves a colour again, now 32 * 4 = 128, provided the picture has enough
    // colours to split that far.
    EXPECT_EQ(CCR_DivideColorSpace(space, 32), 32 * 4);
    CCR_MakePalette(space);
    EXPECT_EQ(CCR_NormalizePalette(space, 0x00FFFFFF), 32);
    EXPECT_EQ(CCR_MaskPalette(space, 0x00FFFFFF), 32);
    // Both sorts take an inclusive range, so 31 is the last of the 32 entries. They run before the
    // palette is fetched because the tables compared below must be in the same order.
    CCR_SortPalette(space, 0, 31, CCR_CompareColorByRgb);
    CCR_SortPaletteByNeuronNetwork(space, 0, 31, nullptr);
    DNISR_LOGPALETTE* pal = CCR_ConvertToPalette(space);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(pal->palVersion, 0x0300);
    EXPECT_EQ(pal->palNumEntries, 32);
    unsigned top[8];
    // The table comparisons that follow also depend on this query leaving the palette order as it
    // is.
    EXPECT_EQ(CCR_GetHighFrequencyColors(space, 8, top, 0x00FFFFFF), 8);
    for (auto convert : {+[](void* s, void* d) { return CCR_ConvertDibFlat(s, d); },
                         +[](void* s, void* d) { return CCR_ConvertDibErrDiffuse(s, d, 16); },
                         +[](void* s, void* d) { return CCR_ConvertDibAdaptiveErrDiffuse(s, d, 18); },
                         +[](void* s, void* d) { return CCR_ConvertDibOrderedDither(s, d, 20); }}) {
        enctest::Block out(convert(space, img.get()));
        ASSERT_TRUE(out);
        EXPECT_EQ(header(out.get()).biClrUsed, 32u);
        // The table is the palette in output order.
        const auto* table = reinterpret_cast<const RGBQUAD*>(static_cast<const uint8_t*>(out.get()) + 40);
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ((Rgb{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue}),
                      (Rgb{pal->palPalEntry[i].peRed, pal->palPalEntry[i].peGreen, pal->palPalEntry[i].peBlue}));
    }
    DNISR_Free(pal);
    // A second histogram restarts palette generation on the same space.
    auto other = enctest::dib24(4, 4, [](int, int) { return Rgb{9, 9, 9}; });
    CCR_InitHistgram(space);
    CCR_SetHistgram(space, other.get());
    // A single colour cannot be divided, and the call reports 0. That is not a failure: the
    // palette made next still holds the one colour, and none of the previous 32 remain.
    EXPECT_EQ(CCR_DivideColorSpace(space, 8), 0);
    CCR_MakePalette(space);
    EXPECT_EQ(CCR_MaskPalette(space, 0x00FFFFFF), 1);
    CCR_DeleteColorSpace(space);
}

TEST(ColorReduceFrontEnd, PalettesAndPixelsStayWhatTheyWere)
{
    // One fold over the palettes and index rows of a photograph stand-in (smooth colour
    // fields with noise: tens of thousands of colours), a flat-shaded interface picture and
    // a grey ramp, at several strengths and palette sizes; taken before the histogram and
    // the remap were made faster, which must not change a palette entry or an index.
    auto image = [](int kind, int w, int h) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        // The noise comes from a fixed seed and unsigned arithmetic that wraps, so the picture is
        // the same on every run.
        uint32_t seed = 5 + kind;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, shifted to -8 to 7. With a gradient near either
                // end this leaves the byte range, as at x = 159 of 160, where 253 + 15 + 7 = 275;
                // hence the clamping below.
                const int n = int(seed >> 28) - 8;
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                int r, g, b;
                if (kind == 0) {
                    r = x * 255 / w + ((x ^ y) & 15) + n;
                    g = y * 255 / h + n;
                    b = (x + y) * 127 / (w + h) + 64 - n;
                } else if (kind == 1) {
                    // Tiles of 24 by 16 pixels in nine shades, with two-pixel light lines along
                    // their top and left edges. At (50, 20) the sum is 2 + 1 * 7 = 9, which wraps
                    // to shade 0 and gives the colour (40, 90, 200).
                    const int cell = (x / 24 + y / 16 * 7) % 9;
                    r = 40 + cell * 23;
                    g = (x % 24 < 2 || y % 16 < 2) ? 250 : 90 + cell * 11;
                    b = 200 - cell * 17;
                } else {
                    // The ramp runs through the rows without restarting. At 128 by 32 the last
                    // pixel is 4095 * 255 / 4096 = 254, so its 255 grey levels fit a palette of
                    // 256.
                    r = g = b = (x + y * w) * 255 / (w * h);
                }
                p[0] = uint8_t(std::clamp(b, 0, 255));
                p[1] = uint8_t(std::clamp(g, 0, 255));
                p[2] = uint8_t(std::clamp(r, 0, 255));
                p[3] = 255;
            }
        return px;
    };
    struct Run {
        // The 97-pixel width is not a multiple of four, so that run also covers rows that carry
        // padding.
        int kind, w, h, colours, strength;
    } runs[] = {{0, 160, 120, 256, 0}, {0, 160, 120, 64, 6}, {0, 97, 61, 16, 11},
                {1, 200, 150, 256, 3}, {1, 64, 48, 8, 0},    {2, 128, 32, 256, 9}};
    uint64_t fold = 1469598103934665603ull;
    // Xor, then multiply, wrapping at 64 bits. Each byte's effect depends on its position, so
    // swapped palette entries or indexes change the result even when the same bytes are present.
    auto add = [&fold](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            fold = (fold ^ bytes[i]) * 1099511628211ull;
    };
    for (const Run& run : runs) {
        DNI_SIMPLE_REDUCE_PARAM p = defaults();
        p.color_count = run.colours;
        p.strength = run.strength;
        const std::vector<uint8_t> px = image(run.kind, run.w, run.h);
        int result = -9;
        const Dib out = reduce(px, run.w, run.h, p, &result);
        ASSERT_EQ(result, DNISR_OK);
        ASSERT_TRUE(out);
        add(dniDIBPalette(out.get()), dniDIBPaletteCount(out.get()) * sizeof(RGBQUAD));
        add(dniDIBBits(out.get()), size_t(dniDIBWidthBytes(out.get())) * size_t(run.h));
    }
    // The constant belongs to exactly these runs in this order. Adding, removing or reordering a
    // run, or touching a picture formula, changes the fold even when the reducer behaves as
    // before.
    EXPECT_EQ(fold, 9555647319265246314u);
}

TEST(ColorReduceEngine, EveryConversionPathKeepsItsPalettesAndIndices)
{
    // The paths the front end does not take: every conversion (flat, serpentine, adaptive,
    // ordered) at several strengths, the low-pass filter, the cell remap of clustering,
    // other optimise levels, merged palettes with anchored, fixed and reserved entries, a
    // masked palette (no longer in Y order), and the front end given alpha and the other
    // byte order. One fold over palettes and index rows, taken before the histogram, the
    // palette generation and the remap were made faster.
    constexpr int w = 90, h = 70;
    auto picture = [](int kind) {
        return enctest::bgra(w, h, [kind](int x, int y) {
            const uint32_t n = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 27; // 0..31
            int r, g, b;
            if (kind == 0) { // soft fields with noise
                r = 30 + x * 2 + int(n) - 16;
                g = 200 - y * 2 + int(n / 2);
                b = 90 + (x * y) % 60;
            } else { // panels, a ramp and hard edges
                // Tiles of 15 by 10, one diagonal in three a solid panel: (30, 10) gives 2 + 1 = 3
                // and so the colour (220, 40, 30). Each ninth row is full blue, which makes hard
                // horizontal edges.
                const bool panel = (x / 15 + y / 10) % 3 == 0;
                r = panel ? 220 : x * 255 / w;
                g = panel ? 40 : 128;
                b = (y % 9 == 0) ? 255 : y * 3;
            }
            // Alpha varies along x in this second picture, wrapping after x = 85 (86 * 3 = 258
            // becomes 2), so a path that read it would disturb the fold.
            const uint32_t a = kind == 0 ? 255u : uint32_t(x * 3) & 255u;
            return a << 24 | uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8 |
                   uint32_t(std::clamp(b, 0, 255));
        });
    };
    uint64_t fold = 1469598103934665603ull;
    auto add = [&fold](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            fold = (fold ^ bytes[i]) * 1099511628211ull;
    };
    auto addDib = [&](const void* dib) {
        // ASSERT returns from this lambda alone, not from the test, so the caller carries on after
        // a null DIB.
        ASSERT_TRUE(dib);
        const auto* hd = static_cast<const BITMAPINFOHEADER*>(dib);
        // A count of zero means 256 entries. The size must follow the real table and the padded
        // rows: 90 pixels take 92 bytes, so a full result is 40 + 1024 + 92 * 70 = 7504 bytes.
        const size_t entries = hd->biClrUsed ? hd->biClrUsed : 256;
        add(dib, 40 + 4 * entries + size_t((hd->biWidth + 3) & ~3) * size_t(hd->biHeight));
    };

    enum Conversion { Flat, Serpentine, Adaptive, Ordered };
    struct Run {
        // The strength has no effect in the Flat rows, since that conversion takes none.
        int kind, colours, level, conversion, strength;
        bool lowPass, cellRemap, merge, mask;
    } runs[] = {
        {0, 256, 4, Flat, 1, false, false, false, false},      {0, 256, 4, Serpentine, 18, false, false, false, false},
        {0, 64, 4, Serpentine, 100, true, false, false, false}, {0, 256, 11, Adaptive, 16, false, false, false, false},
        {0, 32, 4, Adaptive, 40, true, true, false, false},     {0, 256, 4, Ordered, 18, false, false, false, false},
        {0, 16, 7, Ordered, 60, false, false, false, false},    {1, 200, 4, Adaptive, 25, false, false, true, false},
        {1, 48, 2, Serpentine, 22, false, true, true, false},   {1, 256, 4, Flat, 1, true, false, false, true},
        {1, 128, 4, Adaptive, 19, false, false, false, true},   {0, 96, 15, Ordered, 32, false, false, true, true},
    };
    for (const Run& run : runs) {
        const std::vector<uint8_t> px = picture(run.kind);
        BITMAPINFO* dib = AllocDib(w, h, 24);
        ASSERT_TRUE(dib);
        CopyTBitmapToDib(px.data(), w, h, w * 4, 0, dib);
        void* s = CCR_CreateColorSpace();
        CCR_SetGammaTable(s, 1.27);
        CCR_SetOptimizeLevel(s, uint8_t(run.level));
        // Equal scales for all three channels, unlike the defaults of 20, 10 and 10, so this fold
        // covers a different weighting from the front end's interface tests.
        CCR_SetScaleY(s, 20);
        CCR_SetScaleU(s, 20);
        CCR_SetScaleV(s, 20);
        CCR_SetLowPassFilter(s, run.lowPass);
        CCR_SetCellRemapEnable(s, run.cellRemap);
        CCR_InitHistgram(s);
        CCR_SetHistgram(s, dib);
        CCR_DivideColorSpace(s, run.colours);
        // Merging takes the place of CCR_MakePalette here: the division's colours are combined
        // with the supplied palette, and the rest of the sequence is the same for both.
        if (run.merge) {
            std::vector<uint8_t> block(sizeof(DNISR_LOGPALETTE) + 4 * size_t(run.colours));
            auto* pal = reinterpret_cast<DNISR_LOGPALETTE*>(block.data());
            pal->palVersion = 0x0300;
            pal->palNumEntries = uint16_t(run.colours);
            // The first twelve entries cycle through the four flags, three of each, and the rest
            // carry none. The channel values wrap to a byte: entry 7 has red 7 * 37 = 259, stored
            // as 3.
            for (int i = 0; i < run.colours; ++i) {
                static constexpr uint8_t kFlags[4] = {DNISR_FLAG_FREE, DNISR_FLAG_ANCHOR, DNISR_FLAG_FIXED,
                                                      DNISR_FLAG_RESERVED};
                pal->palPalEntry[i] = {uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5), i < 12 ? kFlags[i % 4] : uint8_t(0)};
            }
            CCR_MergePalette(s, pal);
        } else {
            CCR_MakePalette(s);
        }
        if (run.mask)
            CCR_MaskPalette(s, 0x00E0F0C0);
        // Sorting comes after masking and before the conversion, because the indexes written to
        // the pixels refer to the sorted order. The two pictures use different comparison
        // functions.
        CCR_SortPalette(s, 0, run.colours - 1, run.kind == 0 ? CCR_CompareColorByYuv : CCR_CompareColorByGrb);
        void* out = run.conversion == Flat         ? CCR_ConvertDibFlat(s, dib)
                    : run.conversion == Serpentine ? CCR_ConvertDibErrDiffuse(s, dib, run.strength)
                    : run.conversion == Adaptive   ? CCR_ConvertDibAdaptiveErrDiffuse(s, dib, run.strength)
                                                   : CCR_ConvertDibOrderedDither(s, dib, run.strength);
        addDib(out);
        DNISR_LOGPALETTE* pal = CCR_ConvertToPalette(s);
        ASSERT_TRUE(pal);
        add(pal, sizeof(DNISR_LOGPALETTE) + 4 * size_t(pal->palNumEntries));
        DNISR_Free(pal);
        DNISR_Free(out);
        CCR_DeleteColorSpace(s);
        FreeDib(dib);
    }
    // The front end: alpha is not read, order 1 swaps red and blue, a fixed palette merges.
    const std::vector<uint8_t> sprite = picture(1);
    std::vector<uint8_t> swapped = sprite;
    // Exchanging bytes 0 and 2 of each pixel and passing order 1 describes the same picture as the
    // untouched sprite with order 0; green and alpha stay in place.
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::swap(swapped[i], swapped[i + 2]);
    // The parameters point into this block and do not own it, so it has to outlive the loop of
    // reductions below.
    std::vector<uint8_t> fixedBlock(sizeof(DNISR_LOGPALETTE) + 4 * 24);
    auto* fixedPal = reinterpret_cast<DNISR_LOGPALETTE*>(fixedBlock.data());
    fixedPal->palVersion = 0x0300;
    fixedPal->palNumEntries = 24;
    // Every third entry is fixed, eight in all. The largest index gives 230, 69 and 43, so nothing
    // wraps here.
    for (int i = 0; i < 24; ++i)
        fixedPal->palPalEntry[i] = {uint8_t(i * 10), uint8_t(i * 3), uint8_t(250 - i * 9), uint8_t(i % 3 == 0 ? DNISR_FLAG_FIXED : 0)};
    struct Front {
        const std::vector<uint8_t>* px;
        int order, colours, strength;
        bool fixed;
    } fronts[] = {{&sprite, 0, 256, 9, false}, {&swapped, 1, 256, 9, false}, {&sprite, 0, 24, 2, true},
                  {&sprite, 0, 100, 7, false}};
    for (const Front& f : fronts) {
        DNI_SIMPLE_REDUCE_PARAM p = defaults();
        p.color_count = f.colours;
        p.strength = f.strength;
        // The fixed run asks for 24 colours and supplies 24 entries, so the given palette is as
        // large as the whole result.
        if (f.fixed) {
            p.fixed_count = 24;
            p.fixed_palette = fixedPal;
        }
        BITMAPINFO* out = nullptr;
        ASSERT_EQ(SimpleReduceTBitmap(f.px->data(), w, h, w * 4, f.order, &out, &p), DNISR_OK);
        addDib(out);
        FreeDib(out);
    }
    // The fold runs on from the handle-based runs into the front-end ones, so a mismatch does not
    // tell which failed; folding after each run separately is the way to find it.
    EXPECT_EQ(fold, 13624451304262879803u);
}
