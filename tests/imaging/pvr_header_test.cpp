/*
 * Checks what is worked out from PVR headers alone: texture codes, level counts, file sizes, row
 * order, and the raw and ASTC blocks made from a file. v2 and v3 build headers with chosen fields,
 * and the tests add body bytes where a function needs them. No picture is decoded, so a header may
 * contradict its data on purpose. Both layouts store the height before the width, while the
 * builders take the width first.
 */
#include "imaging/decoder/pvrformat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace dnimgdecoder_pvr;

namespace {

// Makes the header only. dataSize is stored as given and need not match the sides; type and flags
// share one word, so type must stay clear of the flag bits.
std::vector<uint8_t> v2(int w, int h, uint32_t mips, uint32_t type, uint32_t dataSize, uint32_t flags = 0)
{
    std::vector<uint8_t> f(52, 0);
    put32(&f[0], 52);
    put32(&f[4], static_cast<uint32_t>(h));
    put32(&f[8], static_cast<uint32_t>(w));
    put32(&f[12], mips);
    put32(&f[16], type | flags);
    put32(&f[20], dataSize);
    std::memcpy(&f[44], "PVR!", 4);
    put32(&f[48], 1);
    return f;
}

// The 64-bit format is split with its low word first. meta zero bytes are declared and appended,
// to be filled in by the test.
std::vector<uint8_t> v3(int w, int h, uint32_t mips, uint64_t format, uint32_t meta = 0)
{
    std::vector<uint8_t> f(52 + meta, 0);
    put32(&f[0], 0x03525650);
    put32(&f[8], static_cast<uint32_t>(format));
    put32(&f[12], static_cast<uint32_t>(format >> 32));
    put32(&f[24], static_cast<uint32_t>(h));
    put32(&f[28], static_cast<uint32_t>(w));
    put32(&f[32], 1);
    put32(&f[36], 1);
    put32(&f[40], 1);
    put32(&f[44], mips);
    put32(&f[48], meta);
    return f;
}

} // namespace

TEST(PvrHeader, TextureCodes)
{
    const struct {
        uint64_t format;
        // The last case has the low word 2, which alone would give 33; a set high word makes it no
        // numbered format.
        int code;
    } v3cases[] = {{0, 31}, {1, 31}, {2, 33}, {3, 33}, {6, 40}, {22, 41}, {23, 42}, {24, 43},
                   {27, 60}, {28, 59}, {32, 63}, {33, 55}, {34, 54}, {40, 50}, {41, -1}, {4, -1}, {uint64_t(1) << 32 | 2, -1}};
    for (const auto& c : v3cases)
        EXPECT_EQ(pvr_texture_code(v3(8, 8, 1, c.format).data()), c.code) << c.format;
    const struct {
        uint32_t type;
        int code;
    } v2cases[] = {{12, 31}, {24, 31}, {13, 33}, {25, 33}, {54, 40}, {16, -1}};
    for (const auto& c : v2cases)
        EXPECT_EQ(pvr_texture_code(v2(8, 8, 0, c.type, 32).data()), c.code) << c.type;
    EXPECT_TRUE(is_astc_code(50));
    EXPECT_FALSE(is_astc_code(43));
}

TEST(PvrHeader, LevelCounts)
{
    EXPECT_EQ(pvr_level_cap(100, 60), 8);
    EXPECT_EQ(pvr_level_cap(1, 1), 1);
    // The longer side alone counts: 8192 is 2 to the power 13, so 14 levels.
    EXPECT_EQ(pvr_level_cap(8192, 2), 14);
    // 64 x 32 RGBA 4444 without mip maps.
    EXPECT_EQ(pvr_header_levels(v2(64, 32, 0, 16, 4096).data(), 64, 32, 1), 1);
    // Mip-map count 6 with the data of 7 levels: 7.
    uint32_t seven = 0;
    // Two bytes per pixel, with sides stopping at 1: 4096 + 1024 + 256 + 64 + 16 + 4 + 2 = 5462.
    for (int w = 64, h = 32, i = 0; i < 7; ++i, w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        seven += static_cast<uint32_t>(w * h * 2);
    EXPECT_EQ(pvr_header_levels(v2(64, 32, 6, 16, seven).data(), 64, 32, 6), 7);
    // Mip-map count 1 with the data of one level: a writer that counted the first level.
    EXPECT_EQ(pvr_header_levels(v2(64, 32, 1, 16, 4096).data(), 64, 32, 1), 1);
    // v3 100 x 60 with a mip-map count of 10: capped at 8.
    EXPECT_EQ(pvr_header_levels(v3(100, 60, 10, 6).data(), 100, 60, 10), 8);
}

TEST(PvrHeader, ExpectedFileSizes)
{
    EXPECT_EQ(calc_pvr2_file_size(v2(64, 32, 0, 16, 0).data()), 52u + 64 * 32 * 2);
    EXPECT_EQ(calc_pvr2_data_size(v2(64, 32, 0, 19, 0).data()), 64u * 32 * 2);
    EXPECT_EQ(calc_pvr2_file_size(v2(64, 32, 0, 18, 0).data()), 0u); // no format number for 8888
    auto bad = v2(64, 32, 0, 16, 0);
    // The first word is the header's own size; any value but 52 must give no size, whatever the
    // other fields say.
    put32(&bad[0], 44);
    EXPECT_EQ(calc_pvr2_file_size(bad.data()), 0u);
    // The file size includes the 15 bytes of meta-data, the data size just below does not.
    EXPECT_EQ(calc_pvr3_file_size(v3(16, 16, 1, 6, 15).data()), 52u + 15 + 128);
    EXPECT_EQ(calc_pvr3_data_size(v3(16, 16, 1, 6, 15).data()), 128u);
    // ASTC 8x8, 20 x 20, two levels: 3 x 3 + 2 x 2 blocks of 16 bytes.
    EXPECT_EQ(calc_pvr3_file_size(v3(20, 20, 2, 34).data()), 52u + (9 + 4) * 16);
    // An absurd level count adds no level at all and leaves the bare header, so the sum cannot run
    // away.
    EXPECT_EQ(calc_pvr3_file_size(v3(20, 20, 0xFFFFFFFF, 34).data()), 52u);
    // 0 means that no size is known, as opposed to the 52 of a header without levels.
    EXPECT_EQ(calc_pvr3_file_size(v3(20, 20, 1, 25).data()), 0u);
}

TEST(PvrHeader, BottomFirstFiles)
{
    auto f = v3(8, 8, 1, 6, 15);
    f.resize(67 + 32, 0);
    put32(&f[52], 0x03525650);
    put32(&f[56], 3);
    put32(&f[60], 3);
    // Second of the three data bytes at 64 to 66; only this one differs between the two checks.
    f[65] = 2;
    EXPECT_TRUE(pvr_stored_bottom_first(f.data(), f.size()));
    f[65] = 1;
    EXPECT_FALSE(pvr_stored_bottom_first(f.data(), f.size()));
    // In v2 the flag 0x10000 says it, so the header without a body is enough.
    EXPECT_TRUE(pvr_stored_bottom_first(v2(8, 8, 0, 54, 32, 0x10000).data(), 52));
    EXPECT_FALSE(pvr_stored_bottom_first(v2(8, 8, 0, 54, 32).data(), 52));
}

TEST(PvrHeader, RawTextureOfTheFirstLevel)
{
    // v3 ETC1 16 x 16 with three levels and 15 bytes of meta-data.
    auto f = v3(16, 16, 3, 6, 15);
    // Room for the three levels, 16, 4 and 1 blocks of 8 bytes.
    f.resize(67 + 128 + 32 + 8, 0x5A);
    // Starts as true so that the check sees the function clear it.
    bool sizeError = true;
    auto block = pvr_raw_texture(f.data(), f.size(), 16, 16, 3, false, sizeError);
    EXPECT_FALSE(sizeError);
    ASSERT_EQ(block.size(), 32u + 52 + 15 + 128);
    EXPECT_EQ(get32(&block[0]), 32u);
    EXPECT_EQ(get32(&block[4]), 11u);
    EXPECT_EQ(get32(&block[8]), 40u);
    EXPECT_EQ(get32(&block[20]), 1u);
    EXPECT_EQ(get32(&block[24]), 1u);
    EXPECT_EQ(get32(&block[28]), 67u);
    // Inside the copied PVR header too the level count is lowered from 3 to 1, to agree with the
    // shortened data.
    EXPECT_EQ(get32(&block[32 + 44]), 1u);
    auto all = pvr_raw_texture(f.data(), f.size(), 16, 16, 3, true, sizeError);
    // With all levels wanted the file is kept whole behind the 32 bytes.
    EXPECT_EQ(all.size(), f.size() + 32);
    EXPECT_EQ(get32(&all[24]), 3u);
    // A v2 header whose trimmed size exceeds the file.
    auto small = v2(64, 64, 0, 16, 8);
    small.resize(60);
    EXPECT_TRUE(pvr_raw_texture(small.data(), small.size(), 64, 64, 1, false, sizeError).empty());
    EXPECT_TRUE(sizeError);
}

TEST(PvrHeader, AstcFileHeader)
{
    const uint8_t data[32] = {1, 2, 3};
    auto f = pvr_astc_file(data, 32, 34, 300, 70000);
    ASSERT_EQ(f.size(), 48u);
    EXPECT_EQ(get32(&f[0]), 0x5CA1AB13u);
    EXPECT_EQ(f[4], 8);
    EXPECT_EQ(f[5], 8);
    EXPECT_EQ(f[6], 1);
    EXPECT_EQ(f[7] | f[8] << 8 | f[9] << 16, 300);
    // The sides take three bytes each, low byte first: 70000 is 0x011170, which two bytes could
    // not hold.
    EXPECT_EQ(f[10] | f[11] << 8 | f[12] << 16, 70000);
    EXPECT_EQ(f[13], 1);
    EXPECT_EQ(f[16], 1);
    // Format 26 is not an ASTC one, so no file is made.
    EXPECT_TRUE(pvr_astc_file(data, 32, 26, 8, 8).empty());
}
