/*
 * Encodes small BGRA pictures to PVR files through the pvrlib functions and checks header words,
 * file sizes and decoded pixels. solid makes a plain picture, a test may repaint some of its
 * pixels, encode fills a Buffer, and u32 reads the header words back. Row flipping is not an
 * argument of encode: an Options object sets it, so that object must exist before encode runs. Two
 * tests build a file by hand instead, to give the reader a chosen type number or block.
 */
#include "imaging/texture/etc1.h"
#include "imaging/texture/pvrcontainer.h"
#include "imaging/texture/pvrkit.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace dnipvr;

namespace {

uint32_t u32(const uint8_t* p)
{
    // Each byte is widened before its shift; p[3] << 24 as a plain int would overflow from 0x80
    // up. Works at any alignment.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Holds the library's options for one scope. The library is given no handle, so the values outlast
// the call, and the destructor sets full and flip back to 0 and q to 1 for the tests that follow.
struct Options {
    Options(int full, int flip, int q = 1) { pvrlib_set_option(full, 7, flip, q); }
    ~Options() { pvrlib_set_option(0, 7, 0, 1); }
};

// Owns one block allocated by the library. Use a new Buffer for each successful encode: a second
// one would overwrite p and lose the first block. A copy would free the same block twice.
struct Buffer {
    uint8_t* p = nullptr;
    size_t size = 0;
    ~Buffer() { pvrlib_free(p); }
};

// Library pixels: blue, green, red, alpha.
std::vector<uint8_t> solid(int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    // The cast comes first so that the product is formed in size_t, not int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = b;
        px[i + 1] = g;
        px[i + 2] = r;
        px[i + 3] = a;
    }
    return px;
}

bool encode(const std::vector<uint8_t>& px, int w, int h, int format, int levels, int version, Buffer& out)
{
    return pvrlib_conv_mem_to_pvr_mem(px.data(), w, h, &out.p, &out.size, format, levels, nullptr, nullptr, version) == 1;
}

} // namespace

TEST(PvrContainer, SmallHelpers)
{
    EXPECT_TRUE(is_power_of_2(1));
    EXPECT_TRUE(is_power_of_2(8192));
    // Zero has no bit set and must be refused separately; 16384 is a power of two but lies above
    // the accepted range, which still includes 8192.
    EXPECT_FALSE(is_power_of_2(0));
    EXPECT_FALSE(is_power_of_2(100));
    EXPECT_FALSE(is_power_of_2(16384));
    EXPECT_EQ(calc_mip_count(1, 1), 1);
    // The longer side decides: 128, 64, 32, 16, 8, 4, 2, 1 are eight levels.
    EXPECT_EQ(calc_mip_count(128, 64), 8);
    EXPECT_EQ(calc_mip_count(8192, 8192), 14);
    const uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[8];
    conv_bgra_to_rgba(out, in, 8);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 1);
    // The length counts bytes, not pixels: 8 covers two pixels, and the second, 5 6 7 8, becomes 7
    // 6 5 8.
    EXPECT_EQ(out[6], 5);
    EXPECT_TRUE(pvr_legacy_type_known(12));
    EXPECT_FALSE(pvr_legacy_type_known(14));
    EXPECT_FALSE(pvr_legacy_type_known(182));
}

TEST(PvrContainer, Etc1V2PartialBlocksAndFlip)
{
    // 5 x 3: column 4 red, row 2 green, else grey.
    std::vector<uint8_t> px = solid(5, 3, 100, 100, 100, 255);
    for (int y = 0; y < 3; ++y)
        px[(y * 5 + 4) * 4 + 2] = 250, px[(y * 5 + 4) * 4] = px[(y * 5 + 4) * 4 + 1] = 0;
    // Stops at x = 3, so the corner pixel of row 2 stays red and column 4 is red over its full
    // height.
    for (int x = 0; x < 4; ++x)
        px[(2 * 5 + x) * 4 + 1] = 250, px[(2 * 5 + x) * 4] = px[(2 * 5 + x) * 4 + 2] = 0;
    for (int flip : {0, 1}) {
        Options o(0, flip);
        Buffer f;
        ASSERT_TRUE(encode(px, 5, 3, 2, 1, 0, f));
        // 5 x 3 rounds up to two blocks by one, 8 bytes each.
        ASSERT_EQ(f.size, 52u + 16);
        EXPECT_EQ(u32(f.p + 16), flip ? 0x10036u : 0x36u);
        EXPECT_EQ(u32(f.p + 20), 16u);
        EXPECT_EQ(u32(f.p + 24), 4u);
        EXPECT_EQ(u32(f.p + 28), 0xFFFFFFFFu);
        EXPECT_EQ(u32(f.p + 40), 0u);
        ETC_RGBA4 right[16], left[16];
        // The second block holds picture column 4 alone; its other three columns are filling.
        etclib2_decode(f.p + 52 + 8, right);
        etclib2_decode(f.p + 52, left);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_GT(right[y * 4 + x].r, 200) << "column 4 repeats";
        // Row 3 of the block repeats the last stored row: row 2 unflipped, the top row flipped.
        EXPECT_EQ(left[3 * 4].g > 200, flip == 0);
        // Flipped, the block holds picture rows 2, 1, 0, 0 and starts green; unflipped it holds 0,
        // 1, 2, 2 and starts grey.
        EXPECT_EQ(left[0].g > 200, flip == 1);
    }
}

TEST(PvrContainer, Etc1HeadersAndLevels)
{
    const auto px = solid(16, 16, 10, 20, 30, 255);
    std::vector<uint8_t> chain = px;
    // The smaller levels follow the first without gaps: 64 and 16 pixels of value 77.
    chain.resize(chain.size() + (8 * 8 + 4 * 4) * 4, 77);
    {
        Options o(0, 0);
        Buffer f;
        ASSERT_TRUE(encode(chain, 16, 16, 2, 3, 0, f));
        EXPECT_EQ(u32(f.p + 16), 0x136u);
        // For this format the field counts the first level too; bit 0x100 of the flags marks the
        // mip maps.
        EXPECT_EQ(u32(f.p + 12), 3u);
        EXPECT_EQ(f.size, 52u + (16 + 4 + 1) * 8);
    }
    {
        Options o(0, 1);
        Buffer f;
        ASSERT_TRUE(encode(px, 16, 16, 2, 1, 1, f));
        EXPECT_EQ(u32(f.p), kPvr3Magic);
        EXPECT_EQ(u32(f.p + 8), 6u);
        // The flip is recorded as meta-data: three words and three bytes make 15, so the blocks
        // start at 52 + 15 = 67.
        EXPECT_EQ(u32(f.p + 48), 15u);
        EXPECT_EQ(u32(f.p + 52), kPvr3Magic);
        EXPECT_EQ(u32(f.p + 56), 3u);
        EXPECT_EQ(u32(f.p + 60), 3u);
        EXPECT_EQ(f.p[64], 0);
        // The middle byte stands for the vertical direction; 2 means the bottom row comes first.
        EXPECT_EQ(f.p[65], 2);
        EXPECT_EQ(f.p[66], 0);
        EXPECT_EQ(f.size, 67u + 16 * 8);
    }
}

TEST(PvrContainer, SixteenBitV2Writer)
{
    auto px = solid(4, 2, 255, 128, 64, 255);
    Options o(0, 0);
    Buffer f;
    ASSERT_TRUE(encode(px, 4, 2, 5, 1, 0, f));
    EXPECT_EQ(u32(f.p + 16), 19u);
    // Red 64 >> 3 = 8, green 128 >> 2 = 32, blue 255 >> 3 = 31: 8 << 11 | 32 << 5 | 31 = 0x441F.
    EXPECT_EQ(f.p[52] | f.p[53] << 8, 0x441F);
    EXPECT_EQ(u32(f.p + 32), 0x07E0u);
    Buffer g;
    ASSERT_TRUE(encode(px, 4, 2, 3, 1, 0, g));
    EXPECT_EQ(u32(g.p + 16), 16u);
    EXPECT_EQ(u32(g.p + 12), 0u);
    // One pixel just below opaque is enough for the alpha flag 0x8000, although 254 >> 4 is still
    // 15 and the stored nibble does not change.
    px[5 * 4 + 3] = 254;
    Buffer h;
    ASSERT_TRUE(encode(px, 4, 2, 3, 1, 0, h));
    EXPECT_EQ(u32(h.p + 16), 16u | 0x8000u);
    Buffer k;
    ASSERT_TRUE(encode(px, 4, 2, 4, 1, 0, k));
    EXPECT_EQ(u32(k.p + 16), 17u | 0x8000u);
    EXPECT_EQ(u32(k.p + 28), 0xF800u);
    EXPECT_EQ(u32(k.p + 40), 0x0001u);
}

TEST(PvrContainer, FormatAndContainerChecks)
{
    const auto odd = solid(100, 64, 1, 2, 3, 255), even = solid(128, 64, 1, 2, 3, 255);
    Buffer a, b, c, d;
    EXPECT_FALSE(encode(odd, 100, 64, 1, 1, 0, a));
    EXPECT_TRUE(encode(even, 128, 64, 1, 1, 0, b));
    EXPECT_FALSE(encode(even, 128, 64, 6, 1, 0, c));
    // Five levels are asked for and one is written; the picture holds pixels for one only. No
    // Options object is made here, so the size relies on flip being off: the orientation meta-data
    // would lengthen the file.
    ASSERT_TRUE(encode(even, 128, 64, 7, 5, 1, d));
    EXPECT_EQ(u32(d.p + 44), 1u);
    EXPECT_EQ(u32(d.p + 8), 23u);
    EXPECT_EQ(d.size, 52u + 32 * 16 * 16);
    Buffer e;
    EXPECT_FALSE(encode(even, 128, 64, 11, 1, 1, e));
    EXPECT_FALSE(encode(even, 128, 64, 1, 1, 2, e));
}

TEST(PvrContainer, ReaderRecognisesLegacyTypes)
{
    // A 16 x 8 PVRTC 2 bpp file (v2, legacy type 12, then 14).
    std::vector<uint8_t> file(52 + 32, 0);
    auto put = [&](size_t off, uint32_t v) { std::memcpy(&file[off], &v, 4); };
    put(0, 52);
    put(4, 8);
    put(8, 16);
    put(16, 12);
    put(20, 32);
    put(24, 2);
    std::memcpy(&file[44], "PVR!", 4);
    put(48, 1);
    uint8_t* out = nullptr;
    int w = 0, h = 0, l = 0;
    ASSERT_EQ(pvrlib_conv_pvr_mem_to_mem(file.data(), file.size(), &out, &w, &h, &l), 1);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(l, 1);
    pvrlib_free(out);
    // Only the type word changes, so the refusal can come from nothing else in the file.
    put(16, 14);
    // Cleared because the freed address would otherwise still be there for the null check below.
    out = nullptr;
    EXPECT_EQ(pvrlib_conv_pvr_mem_to_mem(file.data(), file.size(), &out, &w, &h, &l), 0);
    EXPECT_EQ(out, nullptr);
    std::vector<uint8_t> junk(60, 7);
    EXPECT_EQ(pvrlib_conv_pvr_mem_to_mem(junk.data(), junk.size(), &out, &w, &h, &l), 0);
}

TEST(PvrContainer, BottomFirstFilesReadTopFirst)
{
    // Top row white, others black; written flipped in both containers.
    auto px = solid(8, 8, 0, 0, 0, 255);
    // Three bytes per pixel are set, which leaves alpha at 255.
    for (int x = 0; x < 8; ++x)
        std::memset(&px[x * 4], 255, 3);
    for (int version : {0, 1})
        for (int format : {2, 3, 5, 7}) {
            if (version == 0 && format == 7)
                continue;
            Options o(0, 1);
            Buffer f;
            ASSERT_TRUE(encode(px, 8, 8, format, 1, version, f)) << format;
            uint8_t* out = nullptr;
            int w, h, l;
            ASSERT_EQ(pvrlib_conv_pvr_mem_to_mem(f.p, f.size, &out, &w, &h, &l), 1) << format;
            EXPECT_GT(out[0], 200) << format << " v" << version;
            // Start of row 7. The limits 200 and 50 leave room for the loss of the block formats.
            EXPECT_LT(out[7 * 8 * 4], 50) << format << " v" << version;
            pvrlib_free(out);
        }
}

TEST(PvrContainer, FilesOnDiskAndShortWrites)
{
    const std::string dir = kvtest::makeTempDir("pvr");
    const auto px = solid(8, 8, 9, 8, 7, 255);
    const std::string path = dir + "/a.pvr";
    ASSERT_EQ(pvrlib_conv_mem_to_pvr(px.data(), 8, 8, path.c_str(), 3, 1, 0, 0, nullptr, nullptr, 1), 1);
    uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(read_file_to_mem(path.c_str(), &data, &size), 1);
    EXPECT_EQ(size, std::filesystem::file_size(path));
    pvrlib_free(data);
    uint8_t* out = nullptr;
    int w, h, l;
    ASSERT_EQ(pvrlib_conv_pvr_to_mem(path.c_str(), &out, &w, &h, &l), 1);
    EXPECT_EQ(out[0], 0); // blue 9 keeps its top nibble: 0
    pvrlib_free(out);
    // Declared sides replace the header's in a PVRTexLib-format file.
    const std::string sized = dir + "/b.pvr";
    // The pixels are still 8 x 8; 5 and 3 only go into the header, height at offset 4 and width at
    // offset 8.
    ASSERT_EQ(pvrlib_conv_mem_to_pvr(px.data(), 8, 8, sized.c_str(), 1, 1, 5, 3, nullptr, nullptr, 0), 1);
    ASSERT_EQ(read_file_to_mem(sized.c_str(), &data, &size), 1);
    EXPECT_EQ(u32(data + 8), 5u);
    EXPECT_EQ(u32(data + 4), 3u);
    pvrlib_free(data);
    // A write that cannot complete leaves no file behind.
    if (std::filesystem::exists("/dev/full")) {
        // On Linux this device can be opened but refuses the data as if the disk were full, so the
        // failure comes from writing, not from opening.
        EXPECT_EQ(pvrlib_conv_mem_to_pvr(px.data(), 8, 8, "/dev/full", 3, 1, 0, 0, nullptr, nullptr, 1), 0);
    }
    EXPECT_EQ(read_file_to_mem((dir + "/missing").c_str(), &data, &size), 0);
}

TEST(PvrContainer, Etc1FilesDecodeAsEtc1)
{
    // One differential block whose second red base overflows: ETC1 clamps it to 255,
    // where an ETC2 reading would take the block for a T-mode block.
    std::vector<uint8_t> file(52 + 8, 0);
    auto put = [&](size_t off, uint32_t v) { std::memcpy(&file[off], &v, 4); };
    put(0, kPvr3Magic);
    put(8, 6);
    put(24, 4);
    put(28, 4);
    put(32, 1);
    put(36, 1);
    put(40, 1);
    put(44, 1);
    // Red base 31 with a difference of +3 gives 34, above the five-bit limit of 31. Bit 0x02 of
    // the fourth byte selects differential mode; bit 0x01 is clear, so the halves lie side by
    // side.
    const uint8_t block[8] = {31 << 3 | 3, 16 << 3, 16 << 3, 0x02, 0, 0, 0, 0};
    std::memcpy(&file[52], block, 8);
    uint8_t* out = nullptr;
    int w, h, l;
    ASSERT_EQ(pvrlib_conv_pvr_mem_to_mem(file.data(), file.size(), &out, &w, &h, &l), 1);
    ETC_RGBA4 ref[16];
    etc1_decode_block(block, ref);
    for (int p = 0; p < 16; ++p) {
        // The library returns blue first, the block decoder has named channels, hence offset 2 for
        // red.
        EXPECT_EQ(out[p * 4 + 2], ref[p].r) << p;
        EXPECT_EQ(out[p * 4], ref[p].b) << p;
    }
    // Pixel 3 of row 0 lies in the right half, which takes its colour from the second base.
    EXPECT_EQ(out[(0 * 4 + 3) * 4 + 2], 255);
    pvrlib_free(out);
}
