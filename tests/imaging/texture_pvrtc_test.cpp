#include "imaging/texture/pvrtc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace dnipvr;

namespace {

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Opaque colour A (5, 5, 4 bits) and B (5, 5, 5 bits), written by hand from the format.
uint32_t opaqueWord(int ar, int ag, int ab, int br, int bg, int bb, bool punch = false)
{
    return (1u << 31) | uint32_t(br) << 26 | uint32_t(bg) << 21 | uint32_t(bb) << 16 | (1u << 15) | uint32_t(ar) << 10 |
           uint32_t(ag) << 5 | uint32_t(ab) << 1 | (punch ? 1u : 0u);
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool alpha)
{
    double se = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!alpha && i % 4 == 3)
            continue;
        se += std::pow(a[i] - b[i], 2);
        ++n;
    }
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / se);
}

} // namespace

TEST(TexturePvrtc, TwiddleInterleavesWithTheLargerSideLast)
{
    // 4 x 2 blocks: y in bit 0, x's low bit in bit 1, x's remaining bit above.
    EXPECT_EQ(pvrtc_twiddle(0, 0, 4, 2), 0u);
    EXPECT_EQ(pvrtc_twiddle(0, 1, 4, 2), 1u);
    EXPECT_EQ(pvrtc_twiddle(1, 0, 4, 2), 2u);
    EXPECT_EQ(pvrtc_twiddle(2, 0, 4, 2), 4u);
    EXPECT_EQ(pvrtc_twiddle(3, 1, 4, 2), 7u);
    // Square: plain Morton order.
    EXPECT_EQ(pvrtc_twiddle(3, 3, 4, 4), 15u);
    EXPECT_EQ(pvrtc_twiddle(2, 1, 4, 4), 9u);
    // Tall: the surplus y bits last.
    EXPECT_EQ(pvrtc_twiddle(1, 3, 2, 8), 2u | 1u | 2u << 1);
}

TEST(TexturePvrtc, ColourWordsWidenAsTheFormatSays)
{
    PvrtcColours c;
    pvrtc_unpack_colours(opaqueWord(31, 16, 15, 0, 31, 1), c);
    EXPECT_EQ(c.a[0], 255);
    EXPECT_EQ(c.a[1], 132); // 16 << 3 | 16 >> 2
    EXPECT_EQ(c.a[2], 255);
    EXPECT_EQ(c.a[3], 255);
    EXPECT_EQ(c.b[1], 255);
    EXPECT_EQ(c.b[2], 8);
    // Translucent A: alpha 7, red 15, green 0, blue 7 (3 bits); B: alpha 1, 4-bit colours.
    const uint32_t t = 7u << 12 | 15u << 8 | 0u << 4 | 7u << 1 | (1u << 28 | 2u << 24 | 3u << 20 | 4u << 16);
    pvrtc_unpack_colours(t, c);
    EXPECT_FALSE(c.opaqueA);
    EXPECT_EQ(c.a[3], 238);
    EXPECT_EQ(c.a[0], 255);
    EXPECT_EQ(c.a[2], 255);
    EXPECT_EQ(c.b[3], 34);
    EXPECT_EQ(c.b[0], 34);
    EXPECT_EQ(c.b[2], 68);
    // Packing the widened colours gives the word back.
    const int a[4] = {c.a[0], c.a[1], c.a[2], c.a[3]}, b[4] = {c.b[0], c.b[1], c.b[2], c.b[3]};
    EXPECT_EQ(pvrtc_pack_colours(a, false, b, false, false), t);
}

TEST(TexturePvrtc, HandMadeBlocksDecode)
{
    // 8 x 8, 2 x 2 blocks, every block red A and blue B.
    std::vector<uint8_t> data(32);
    const uint32_t modulations[4] = {0x00000000u, 0xFFFFFFFFu, 0x55555555u, 0xAAAAAAAAu};
    const uint8_t expect[4][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {159, 0, 96, 255}, {96, 0, 159, 255}};
    for (int m = 0; m < 4; ++m) {
        for (int b = 0; b < 4; ++b) {
            put32(&data[b * 8], modulations[m]);
            put32(&data[b * 8 + 4], opaqueWord(31, 0, 0, 0, 0, 31));
        }
        std::vector<uint8_t> rgba(8 * 8 * 4);
        pvrtc_decode(data.data(), 8, 8, false, rgba.data());
        for (int p = 0; p < 64; ++p)
            ASSERT_EQ(0, std::memcmp(&rgba[p * 4], expect[m], 4)) << m << " " << p;
    }
    // Punch-through: value 2 is the mean with alpha 0.
    for (int b = 0; b < 4; ++b) {
        put32(&data[b * 8], 0xAAAAAAAAu);
        put32(&data[b * 8 + 4], opaqueWord(31, 0, 0, 0, 0, 31, true));
    }
    std::vector<uint8_t> rgba(8 * 8 * 4);
    pvrtc_decode(data.data(), 8, 8, false, rgba.data());
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[0], 128);
    // A block's centre pixel takes that block's colour alone: block (1, 0) is stored second.
    for (int b = 0; b < 4; ++b) {
        put32(&data[b * 8], 0);
        put32(&data[b * 8 + 4], opaqueWord(0, 0, 0, 0, 0, 0));
    }
    put32(&data[2 * 8 + 4], opaqueWord(0, 31, 0, 0, 0, 0));
    pvrtc_decode(data.data(), 8, 8, false, rgba.data());
    const uint8_t* centre = &rgba[(2 * 8 + 6) * 4];
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(rgba[(2 * 8 + 2) * 4 + 1], 0); // block (0, 0) centre untouched
    EXPECT_EQ(rgba[(6 * 8 + 6) * 4 + 1], 0); // block (1, 1) centre untouched
    EXPECT_EQ(rgba[(2 * 8 + 4) * 4 + 1], 128); // half way between the centres (2 x 255 / 4 rounded)
}

TEST(TexturePvrtc, TwoBppDirectModulation)
{
    // 16 x 8: 2 x 2 blocks of 8 x 4; bit set = colour B.
    std::vector<uint8_t> data(32);
    for (int b = 0; b < 4; ++b) {
        put32(&data[b * 8], 0x0000FF00u); // row 1 of every block is B
        put32(&data[b * 8 + 4], opaqueWord(0, 31, 0, 31, 0, 0));
    }
    std::vector<uint8_t> rgba(16 * 8 * 4);
    pvrtc_decode(data.data(), 16, 8, true, rgba.data());
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(rgba[(0 * 16 + x) * 4 + 1], 255);
        EXPECT_EQ(rgba[(1 * 16 + x) * 4 + 0], 255);
        EXPECT_EQ(rgba[(1 * 16 + x) * 4 + 1], 0);
    }
}

TEST(TexturePvrtc, EncoderQuality)
{
    const int w = 64, h = 32;
    std::vector<uint8_t> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(y * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = static_cast<uint8_t>(128 + 60 * std::sin(x * 0.2));
            p[3] = static_cast<uint8_t>(x < 32 ? 255 : y * 8);
        }
    for (bool two : {false, true}) {
        std::vector<uint8_t> data(pvrtc_level_size(w, h, two)), back(px.size());
        pvrtc_encode(px.data(), w, h, two, true, data.data());
        pvrtc_decode(data.data(), w, h, two, back.data());
        EXPECT_GT(psnr(px, back, true), two ? 24.0 : 27.0) << two;
        pvrtc_encode(px.data(), w, h, two, false, data.data());
        pvrtc_decode(data.data(), w, h, two, back.data());
        for (int p = 0; p < w * h; ++p)
            ASSERT_EQ(back[p * 4 + 3], 255);
    }
    EXPECT_EQ(pvrtc_level_size(4, 2, false), 32u);
    EXPECT_EQ(pvrtc_level_size(4, 2, true), 32u);
    EXPECT_EQ(pvrtc_level_size(128, 64, true), 2048u);
}
