/*
 * Tests two steps around PVRTC encoding: a filter that recolours the transparent pixels of an RGBA
 * picture in place, and an optimizer that reworks an encoded file in place. The pictures are
 * generated in code. For the optimizer they pass through makeFile, which encodes them and decodes
 * the result, because that call takes the source pixels, the file and the decoded picture
 * together. Checks look at chosen pixels, raw block words and return values, not at stored
 * reference pictures.
 */
#include "imaging/texture/pvrcontainer.h"
#include "imaging/texture/pvrtc.h"
#include "imaging/texture/pvrtcopt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace dnipvr;

namespace {

// w x h library pixels, transparent (0, 0, 0, 0) outside a visible square of colour c.
std::vector<uint8_t> islands(int w, int h, int x0, int y0, int size, const uint8_t* c)
{
    // Zero filling gives the transparent background. The square is not clipped, so x0 + size and
    // y0 + size must stay within w and h.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            std::memcpy(&px[(static_cast<size_t>(y) * w + x) * 4], c, 4);
    return px;
}

const uint8_t* at(const std::vector<uint8_t>& px, int w, int x, int y)
{
    return &px[(static_cast<size_t>(y) * w + x) * 4];
}

// Owns the encoded file and its decoded picture, both allocated by the library and so released
// with pvrlib_free. Hand it on by reference: a copy would hold the same pointers and free them a
// second time.
struct File {
    uint8_t* p = nullptr;
    size_t size = 0;
    uint8_t* decoded = nullptr;
    ~File()
    {
        pvrlib_free(p);
        pvrlib_free(decoded);
    }
};

void makeFile(const std::vector<uint8_t>& px, int w, int h, File& f)
{
    ASSERT_EQ(pvrlib_conv_mem_to_pvr_mem(px.data(), w, h, &f.p, &f.size, 1, 1, nullptr, nullptr, 1), 1);
    int dw, dh, dl;
    ASSERT_EQ(pvrlib_conv_pvr_mem_to_mem(f.p, f.size, &f.decoded, &dw, &dh, &dl), 1);
}

} // namespace

TEST(TexturePvrtcFilter, OpaqueImagesStayAsTheyAre)
{
    const uint8_t c[4] = {10, 200, 30, 255};
    std::vector<uint8_t> px = islands(8, 8, 0, 0, 8, c);
    const auto before = px;
    for (int mode = 0; mode < 10; ++mode) {
        pvrtc_optimize_filter(px.data(), 8, 8, mode);
        ASSERT_EQ(px, before) << mode;
    }
    // No expectation follows these two calls: a null picture and a height of zero merely have to
    // return.
    pvrtc_optimize_filter(nullptr, 8, 8, 0);
    pvrtc_optimize_filter(px.data(), 8, 0, 0);
}

TEST(TexturePvrtcFilter, FarPixelsTakeTheModeColour)
{
    // 80 x 80 with a 4 x 4 visible square: the far corner is 36 steps away even wrapping.
    const uint8_t c[4] = {40, 90, 160, 255};
    for (int mode : {0, 6, 8, 7}) {
        auto px = islands(80, 80, 0, 0, 4, c);
        pvrtc_optimize_filter(px.data(), 80, 80, mode);
        const uint8_t* far = at(px, 80, 40, 40);
        // Too far from the square to take its colour, a pixel ends up white in modes 6 and 8 and
        // black in modes 0 and 7.
        const int want = (mode == 6 || mode == 8) ? 255 : 0;
        EXPECT_EQ(far[0], want) << mode;
        EXPECT_EQ(far[1], want) << mode;
        EXPECT_EQ(far[2], want) << mode;
        EXPECT_EQ(far[3], 0) << "alpha stays";
        EXPECT_EQ(0, std::memcmp(at(px, 80, 1, 1), c, 4)) << "visible pixels stay";
    }
}

TEST(TexturePvrtcFilter, NearPixelsContinueTheVisibleColour)
{
    // 32 x 32: every transparent pixel lies within 30 steps of the visible square.
    const uint8_t c[4] = {40, 90, 160, 255};
    for (int mode = 0; mode <= 4; ++mode) {
        auto px = islands(32, 32, 12, 12, 8, c);
        pvrtc_optimize_filter(px.data(), 32, 32, mode);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t* p = at(px, 32, x, y);
                ASSERT_TRUE(std::abs(p[0] - c[0]) <= 1 && std::abs(p[1] - c[1]) <= 1 && std::abs(p[2] - c[2]) <= 1)
                    << "mode " << mode << " at " << x << "," << y;
            }
    }
    for (int mode : {8, 9}) {
        auto px = islands(32, 32, 12, 12, 8, c);
        pvrtc_optimize_filter(px.data(), 32, 32, mode);
        EXPECT_EQ(0, std::memcmp(at(px, 32, 11, 11), c, 3)) << "first round keeps the colour";
        const uint8_t* far = at(px, 32, 0, 0);
        // Twelve steps out, mode 8 has drifted brighter and mode 9 darker. Red at 40 has the most
        // room to rise and blue at 160 the most to fall, hence the different channels.
        if (mode == 8)
            EXPECT_GT(far[0], c[0]);
        else
            EXPECT_LT(far[2], c[2]);
    }
    // Mode 5: random greys in 78..177.
    auto px = islands(32, 32, 12, 12, 8, c);
    pvrtc_optimize_filter(px.data(), 32, 32, 5);
    const uint8_t* p = at(px, 32, 2, 2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(p[k], 78);
        EXPECT_LE(p[k], 177);
    }
}

TEST(TexturePvrtcOptimizer, ArgumentsAndSmallLevels)
{
    const uint8_t c[4] = {40, 90, 160, 255};
    const auto px = islands(8, 8, 0, 0, 8, c);
    File f;
    makeFile(px, 8, 8, f);
    EXPECT_EQ(pvrtc_bin_optimizer(nullptr, 8, 8, f.p, f.size, f.decoded, 1, 3, nullptr, nullptr), 0);
    // 52 bytes is the offset at which the next test finds the block data, so this length leaves no
    // blocks at all.
    EXPECT_EQ(pvrtc_bin_optimizer(px.data(), 8, 8, f.p, 52, f.decoded, 1, 3, nullptr, nullptr), 0);
    EXPECT_EQ(pvrtc_bin_optimizer(px.data(), 8, 8, f.p, f.size - 1, f.decoded, 1, 3, nullptr, nullptr), 0);
    std::vector<uint8_t> junk(f.size, 1);
    EXPECT_EQ(pvrtc_bin_optimizer(px.data(), 8, 8, junk.data(), junk.size(), f.decoded, 1, 3, nullptr, nullptr), 0);
    // Taken before the two accepted calls: with a side of 4 pixels the optimizer reports success
    // but must leave the bytes alone.
    const std::vector<uint8_t> before(f.p, f.p + f.size);
    EXPECT_EQ(pvrtc_bin_optimizer(px.data(), 4, 4, f.p, f.size, f.decoded, 1, 3, nullptr, nullptr), 1);
    EXPECT_EQ(pvrtc_bin_optimizer(px.data(), 4, 8, f.p, f.size, f.decoded, 1, 3, nullptr, nullptr), 1);
    EXPECT_EQ(std::vector<uint8_t>(f.p, f.p + f.size), before);
}

TEST(TexturePvrtcOptimizer, HiddenBlocksBecomeTransparent)
{
    // Left half opaque, right half fully transparent.
    const uint8_t c[4] = {200, 200, 200, 255};
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            std::memcpy(&px[(y * 16 + x) * 4], c, 4);
    for (int level : {0, 3}) {
        // Each level gets a fresh file, because the optimizer rewrites f.p and level 3 must not
        // start from the result of level 0.
        File f;
        makeFile(px, 16, 16, f);
        ASSERT_EQ(pvrtc_bin_optimizer(px.data(), 16, 16, f.p, f.size, f.decoded, 1, level, nullptr, nullptr), 1);
        Pvrtc4View v(f.p + 52, 16, 16);
        // Block (3, 1) lies wholly in the transparent half, next to the opaque wrap-around.
        int visible = 0;
        for (int y = 4; y < 8; ++y)
            for (int x = 12; x < 16; ++x) {
                uint8_t out[4];
                v.decodePixel(x, y, out);
                visible += out[3] != 0;
            }
        if (level > 0) {
            EXPECT_EQ(visible, 0);
            // Bit 0 of the colour word selects punch-through modulation. 0xAAAAAAAA is binary 10
            // sixteen times, a two-bit value of 2 for each pixel, which in that mode means alpha 0
            // whatever the neighbouring blocks blend in.
            EXPECT_EQ(v.colourWord(3, 1) & 1u, 1u);
            EXPECT_EQ(v.modulationWord(3, 1), 0xAAAAAAAAu);
        } else {
            EXPECT_EQ(v.colourWord(3, 1) & 1u, 0u) << "level 0 skips the transparency pass";
        }
    }
}

TEST(TexturePvrtcOptimizer, CancelledColourPassStillSucceeds)
{
    std::vector<uint8_t> px(32 * 32 * 4);
    // Truncating the products to a byte gives busy colours. Alpha is 255 in the left half and 128
    // in the right, so no pixel is fully transparent.
    for (int i = 0; i < 32 * 32; ++i) {
        px[i * 4] = static_cast<uint8_t>(i * 7);
        px[i * 4 + 1] = static_cast<uint8_t>(i * 13);
        px[i * 4 + 2] = static_cast<uint8_t>(i / 4);
        px[i * 4 + 3] = static_cast<uint8_t>(i % 32 < 16 ? 255 : 128);
    }
    File f;
    makeFile(px, 32, 32, f);
    int calls = 0;
    auto cancel = [](void* u, int) -> int {
        ++*static_cast<int*>(u);
        return 1;
    };
    ASSERT_EQ(pvrtc_bin_optimizer(px.data(), 32, 32, f.p, f.size, f.decoded, 1, 3, cancel, &calls), 1);
    EXPECT_GE(calls, 1);
    uint8_t* out = nullptr;
    int w, h, l;
    // Stopping early must still leave a file that decodes. The new buffer does not belong to f and
    // is freed by hand.
    ASSERT_EQ(pvrlib_conv_pvr_mem_to_mem(f.p, f.size, &out, &w, &h, &l), 1);
    pvrlib_free(out);
}
