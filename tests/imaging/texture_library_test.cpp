/*
 * Drives the texture library through its exported functions: size queries, header reading,
 * encoding to PVR files and decoding back. The usual path is options, then dnipvr07 for the file
 * size, dnipvr08 to encode into a buffer of that size, and dnipvr05 to decode into a buffer
 * measured by dnipvr04. Version 0 files start with a 52-byte header that has "PVR!" at offset 44,
 * version 1 files with kPvr3Magic. Size queries answer 0 for bad input, while the other calls
 * return 0 for success and a negative code for failure. One static object opens the library before
 * the tests run.
 */
#include "imaging/texture/dnipvr.h"
#include "imaging/texture/pvrcontainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The library fills in its defaults first; the two fields under test are set afterwards, or the
// defaults would overwrite them.
DNIPVR_ENCODE_OPTION options(int format, int version = 0)
{
    DNIPVR_ENCODE_OPTION o;
    dnipvr06(&o);
    o.format = format;
    o.pvr_version = version;
    return o;
}

uint32_t u32(const uint8_t* p)
{
    // Puts the little-endian value together byte by byte, so neither the alignment of p nor the
    // byte order of the host matters.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A test picture in library pixels, with a soft alpha edge.
std::vector<uint8_t> picture(int w, int h, int levels = 1)
{
    std::vector<uint8_t> px(dnipvr04(w, h, levels));
    size_t o = 0;
    // Levels lie one after another, largest first, and o runs on across them. Each is drawn afresh
    // at its own size, not scaled down from the one above.
    for (int l = 0; l < levels; ++l) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, o += 4) {
                px[o] = static_cast<uint8_t>(40 + (x * 160) / w);
                px[o + 1] = static_cast<uint8_t>(200 - (y * 150) / h);
                px[o + 2] = static_cast<uint8_t>(128 + 100 * std::sin((x + y) * 0.15));
                // The left half is opaque. On the right, alpha climbs by 12 a row from 60, so it
                // passes 128 at row 6 (132) and is held at 255 from row 17.
                px[o + 3] = static_cast<uint8_t>(x < w / 2 ? 255 : std::min(255, 60 + y * 12));
            }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return px;
}

double psnr(const uint8_t* a, const uint8_t* b, size_t bytes, bool alpha)
{
    double se = 0;
    size_t n = 0;
    for (size_t i = 0; i < bytes; ++i) {
        // Every fourth byte is alpha. Formats that do not store it are scored on colour alone.
        if (!alpha && i % 4 == 3)
            continue;
        se += std::pow(a[i] - b[i], 2);
        ++n;
    }
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / se);
}

// Static construction runs before main and so before the first test. The object passes its own
// address because dnipvr01 refuses null with -3.
struct Opened {
    Opened() { dnipvr01(this); }
};
Opened gOpened;

} // namespace

TEST(TextureLibrary, ChainSizes)
{
    EXPECT_EQ(dnipvr04(1, 1, 0), 4u);
    // 3 x 5, 1 x 2 and 1 x 1 make 18 pixels of 4 bytes. Sides halve rounding down and stop at 1.
    EXPECT_EQ(dnipvr04(3, 5, 3), 72u);
    EXPECT_EQ(dnipvr04(3, 5, 15), 0u);
    EXPECT_EQ(dnipvr04(0, 5, 1), 0u);
    EXPECT_EQ(dnipvr04(8193, 5, 1), 0u);
}

TEST(TextureLibrary, FileSizes)
{
    auto o = options(1);
    // Sides grow to powers of two, 128 x 64, at half a byte per pixel: 4096 bytes after the 52 of
    // the header. Format 0 takes half that, 2048.
    EXPECT_EQ(dnipvr07(100, 60, 1, &o), 4148u);
    o.format = 0;
    EXPECT_EQ(dnipvr07(100, 60, 1, &o), 2100u);
    o = options(1);
    o.full_mip_chain = 1;
    // 128x64 .. 16x8 as they are, then 8x4, 4x2, 2x1 and 1x1 stored as 8x8.
    EXPECT_EQ(dnipvr07(128, 64, 1, &o), 52u + (128 * 64 + 64 * 32 + 32 * 16 + 16 * 8 + 4 * 64) / 2);
    o = options(7, 0);
    EXPECT_EQ(dnipvr07(16, 16, 1, &o), 0u);
    o.pvr_version = 1;
    o.flip_vertical = 1;
    // The flip adds 15 bytes between header and pixels, hence 67 and not 52.
    EXPECT_EQ(dnipvr07(16, 16, 1, &o), 67u + 16 * 16);
    o = options(6, 1);
    EXPECT_EQ(dnipvr07(2, 3, 1, &o), 52u + 8);
    o = options(2);
    // 5 x 3 is stored as 8 x 4, which is two 8-byte blocks.
    EXPECT_EQ(dnipvr07(5, 3, 1, &o), 52u + 16);
    o = options(3);
    // Two bytes per pixel with no padding: 15 pixels, then a 2 x 1 level of 4 bytes.
    EXPECT_EQ(dnipvr07(5, 3, 2, &o), 52u + 30 + 4);
    o = options(11);
    EXPECT_EQ(dnipvr07(8, 8, 1, &o), 0u);
    EXPECT_EQ(dnipvr07(8, 8, 1, nullptr), 0u);
    o = options(1, 2);
    EXPECT_EQ(dnipvr07(8, 8, 1, &o), 0u);
}

TEST(TextureLibrary, HeaderFacts)
{
    std::vector<uint8_t> h(52, 0);
    auto put = [&](size_t off, uint32_t v) { std::memcpy(&h[off], &v, 4); };
    put(0, 52);
    put(4, 32);
    put(8, 64);
    // This header counts the levels below the top one, so a stored 0 is reported as 1. The newer
    // header further down stores the full count, and its 4 comes back as 4.
    put(12, 0);
    put(20, 100);
    std::memcpy(&h[44], "PVR!", 4);
    int32_t w, hh, l;
    EXPECT_EQ(dnipvr03(h.data(), 52, &w, &hh, &l), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(hh, 32);
    EXPECT_EQ(l, 1);
    put(8, 0);
    EXPECT_EQ(dnipvr03(h.data(), 52, &w, &hh, &l), -4);
    // A refused header also clears the outputs, so the 64 from the call before does not linger.
    EXPECT_EQ(w, 0);
    // The width is made valid again so that the zero at offset 20 is the only reason left for -4.
    put(8, 64);
    put(20, 0);
    EXPECT_EQ(dnipvr03(h.data(), 52, &w, &hh, &l), -4);
    EXPECT_EQ(dnipvr03(nullptr, 52, &w, &hh, &l), -3);
    EXPECT_EQ(dnipvr03(h.data(), 0, &w, &hh, &l), -3);
    std::vector<uint8_t> v3(52, 0);
    const uint32_t magic = dnipvr::kPvr3Magic, side = 8192, mips = 4;
    std::memcpy(&v3[0], &magic, 4);
    std::memcpy(&v3[24], &side, 4);
    std::memcpy(&v3[28], &side, 4);
    std::memcpy(&v3[44], &mips, 4);
    EXPECT_EQ(dnipvr03(v3.data(), 52, &w, &hh, &l), 0);
    EXPECT_EQ(l, 4);
    EXPECT_EQ(dnipvr01(nullptr), -3);
    DNIPVR_ENCODE_OPTION o;
    EXPECT_EQ(dnipvr06(nullptr), -3);
    ASSERT_EQ(dnipvr06(&o), 0);
    EXPECT_EQ(o.format, 1);
    EXPECT_EQ(o.etc2_quality, 1);
    EXPECT_EQ(o.optimize_level, 3);
    EXPECT_EQ(o.pvr_version, 0);
    EXPECT_EQ(o.callback, nullptr);
}

// Writing and reading back every format.
TEST(TextureLibrary, EveryFormatRoundTrips)
{
    const int w = 32, h = 32;
    const auto px = picture(w, h);
    const struct {
        int format;
        double floor; // PSNR of colour and alpha, 99 means exact after quantisation
        bool alpha;
    } cases[] = {{0, 22, true}, {1, 26, true}, {2, 30, false}, {3, 99, true}, {4, 99, true}, {5, 99, false},
                 {6, 30, false}, {7, 30, true}, {8, 30, false}, {9, 22, false}, {10, 26, false}};
    for (const auto& c : cases)
        for (int version : {0, 1}) {
            // Formats 6 to 8 exist only in version 1 files; for version 0 the size query answers
            // 0.
            if (version == 0 && c.format >= 6 && c.format <= 8)
                continue;
            auto o = options(c.format, version);
            const uint32_t size = dnipvr07(w, h, 1, &o);
            ASSERT_GT(size, 0u);
            std::vector<uint8_t> file(size);
            ASSERT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), w, h, 1, file.data(), size, &o), 0)
                << c.format << " v" << version;
            EXPECT_EQ(u32(file.data()) == dnipvr::kPvr3Magic, version == 1);
            std::vector<uint8_t> back(dnipvr04(w, h, 1));
            ASSERT_EQ(dnipvr05(file.data(), size, back.data(), static_cast<uint32_t>(back.size())), 0)
                << c.format << " v" << version;
            if (c.floor >= 99) {
                for (size_t i = 0; i < px.size(); i += 4) {
                    // Low bits dropped per channel for formats 3, 4 and 5, which keep 4-4-4-4,
                    // 5-5-5-1 and 5-6-5 bits. A shift of 8 means the channel is not stored and
                    // must read back as 255.
                    const int shifts[3][4] = {{4, 4, 4, 4}, {3, 3, 3, 7}, {3, 2, 3, 8}};
                    const int* s = shifts[c.format - 3];
                    for (int k = 0; k < 4; ++k) {
                        if (s[k] == 8) {
                            ASSERT_EQ(back[i + k], 255);
                            continue;
                        }
                        const int kept = px[i + k] >> s[k];
                        const int bits = 8 - s[k];
                        int widened = 0;
                        // Repeats the kept bits downwards until the byte is full. With 5 bits, 200
                        // is kept as 25 and widens to 25 << 3 | 25 >> 2 = 206. With 1 bit the loop
                        // runs eight times, so a set bit becomes 255.
                        for (int b = 8 - bits; b > -bits; b -= bits)
                            widened |= b >= 0 ? kept << b : kept >> -b;
                        ASSERT_EQ(back[i + k], widened) << c.format << " byte " << i + k;
                    }
                }
            } else if (c.format == 8) {
                // Punch-through: alpha is cut at one half; transparent texels carry no colour.
                std::vector<uint8_t> a, b;
                // Collects just the opaque pixels of both pictures, so that the lost colour of
                // transparent ones does not drag the score down.
                for (size_t i = 0; i < px.size(); i += 4) {
                    ASSERT_EQ(back[i + 3], px[i + 3] >= 128 ? 255 : 0);
                    if (px[i + 3] >= 128) {
                        a.insert(a.end(), px.begin() + i, px.begin() + i + 4);
                        b.insert(b.end(), back.begin() + i, back.begin() + i + 4);
                    }
                }
                EXPECT_GT(psnr(a.data(), b.data(), a.size(), false), c.floor);
            } else {
                EXPECT_GT(psnr(px.data(), back.data(), px.size(), c.alpha), c.floor) << c.format << " v" << version;
            }
        }
}

TEST(TextureLibrary, DecodeChecksItsBuffers)
{
    const auto px = picture(16, 16, 3);
    auto o = options(5, 1);
    const uint32_t size = dnipvr07(16, 16, 3, &o);
    std::vector<uint8_t> file(size);
    ASSERT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 16, 16, 3, file.data(), size, &o), 0);
    std::vector<uint8_t> out(dnipvr04(16, 16, 3));
    // One byte more than 1000 MiB. The claimed size is far larger than the real buffer, so it has
    // to be refused before the data is read that far.
    EXPECT_EQ(dnipvr05(file.data(), 1048576001u, out.data(), static_cast<uint32_t>(out.size())), -3);
    EXPECT_EQ(dnipvr05(file.data(), size, out.data(), 0), -3);
    EXPECT_EQ(dnipvr05(file.data(), size, out.data(), static_cast<uint32_t>(out.size())), 0);
    // Three levels need 1344 bytes. A buffer for two, 1280, is still accepted, but one for a
    // single level, 1024, is not.
    EXPECT_EQ(dnipvr05(file.data(), size, out.data(), dnipvr04(16, 16, 2)), 0); // one level fewer
    EXPECT_EQ(dnipvr05(file.data(), size, out.data(), dnipvr04(16, 16, 1)), -3);
    std::vector<uint8_t> junk(100, 3);
    EXPECT_EQ(dnipvr05(junk.data(), 100, out.data(), static_cast<uint32_t>(out.size())), -1);
}

TEST(TextureLibrary, EncodeChecksAndPadding)
{
    const auto px = picture(5, 3);
    auto o = options(6, 0);
    std::vector<uint8_t> file(4096);
    EXPECT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 5, 3, 1, file.data(), 4096, &o), -3);
    o = options(12);
    EXPECT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 5, 3, 1, file.data(), 4096, &o), -3);
    o = options(1);
    EXPECT_EQ(dnipvr08(px.data(), 10, 5, 3, 1, file.data(), 4096, &o), -3);
    // The file needs 84 bytes, the header and a smallest level of 32, so 83 is one short.
    EXPECT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 5, 3, 1, file.data(), 83, &o), -3);
    EXPECT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 5, 3, 15, file.data(), 4096, &o), -3);
    ASSERT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 5, 3, 1, file.data(), 4096, &o), 0);
    EXPECT_EQ(u32(&file[4]), 4u); // stored 8 x 4
    EXPECT_EQ(u32(&file[8]), 8u);
    // 16-bit formats keep the caller's sides; the padded columns repeat the last one.
    o = options(3, 0);
    ASSERT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 5, 3, 1, file.data(), 4096, &o), 0);
    EXPECT_EQ(u32(&file[8]), 5u);
    o = options(2, 0);
    ASSERT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 5, 3, 1, file.data(), 4096, &o), 0);
    EXPECT_EQ(u32(&file[8]), 8u);
    std::vector<uint8_t> back(dnipvr04(8, 4, 1));
    ASSERT_EQ(dnipvr05(file.data(), 4096, back.data(), static_cast<uint32_t>(back.size())), 0);
    // Columns 5 to 7 are padding and should look like column 4 of the same row. The tolerance of
    // 24 leaves room for block compression.
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < 8; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[(y * 8 + x) * 4 + k], back[(y * 8 + 4) * 4 + k], 24);
}

TEST(TextureLibrary, CallbackCancelsAtTheStart)
{
    const auto px = picture(16, 16);
    for (int format : {1, 2, 3, 7}) {
        auto o = options(format, 1);
        int calls = 0;
        o.user_data = &calls;
        o.callback = [](void* u, int32_t percent) -> DNIPVR_CALLBACK_RESULT {
            ++*static_cast<int*>(u);
            return percent == 0 ? 1 : 0;
        };
        // The fill value shows whether anything was written. Cancelling at 0 percent must leave
        // the whole buffer as it was, header included.
        std::vector<uint8_t> file(dnipvr07(16, 16, 1, &o), 0xCD);
        EXPECT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 16, 16, 1, file.data(),
                           static_cast<uint32_t>(file.size()), &o),
                  -1);
        EXPECT_EQ(calls, 1);
        for (uint8_t b : file)
            ASSERT_EQ(b, 0xCD);
    }
}

TEST(TextureLibrary, FullMipChainAndLevels)
{
    const auto px = picture(32, 16);
    for (int format : {1, 3}) {
        auto o = options(format, 1);
        o.full_mip_chain = 1;
        const uint32_t size = dnipvr07(32, 16, 1, &o);
        std::vector<uint8_t> file(size);
        ASSERT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), 32, 16, 1, file.data(), size, &o), 0);
        // Only the top level is passed in; the library makes the rest. 32 x 16 halves through 16 x
        // 8, 8 x 4, 4 x 2 and 2 x 1 to 1 x 1, six levels.
        EXPECT_EQ(u32(&file[44]), 6u) << format;
        std::vector<uint8_t> back(dnipvr04(32, 16, 6));
        ASSERT_EQ(dnipvr05(file.data(), size, back.data(), static_cast<uint32_t>(back.size())), 0);
    }
}

TEST(TextureLibrary, OptimiserNeverLowersQuality)
{
    const int w = 32, h = 32;
    const auto px = picture(w, h);
    double plain = 0, better = 0;
    // The plain run comes first and both scores outlive the loop, so they can be compared after
    // it. Equal scores pass, as the optimiser may find nothing to improve.
    for (int optimise : {0, 1}) {
        auto o = options(1, 1);
        o.pvrtc_optimize = static_cast<uint32_t>(optimise);
        std::vector<int> seen;
        o.user_data = &seen;
        o.callback = [](void* u, int32_t percent) -> DNIPVR_CALLBACK_RESULT {
            static_cast<std::vector<int>*>(u)->push_back(percent);
            return 0;
        };
        const uint32_t size = dnipvr07(w, h, 1, &o);
        std::vector<uint8_t> file(size);
        ASSERT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), w, h, 1, file.data(), size, &o), 0);
        std::vector<uint8_t> back(dnipvr04(w, h, 1));
        ASSERT_EQ(dnipvr05(file.data(), size, back.data(), static_cast<uint32_t>(back.size())), 0);
        (optimise ? better : plain) = psnr(px.data(), back.data(), px.size(), true);
        // Has to stop the test on failure, because the next checks index the first two reports.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[0], 0);
        // The second report tells the two paths apart: 10 percent with the optimiser, 20 without
        // it.
        EXPECT_EQ(seen[1], optimise ? 10 : 20);
        if (optimise) {
            EXPECT_EQ(seen.back(), 100);
        }
    }
    EXPECT_GE(better, plain);
    // Storage sides below 8 skip the optimiser and still succeed.
    const auto small = picture(8, 4);
    auto o = options(1, 0);
    o.pvrtc_optimize = 1;
    std::vector<uint8_t> file(dnipvr07(8, 4, 1, &o));
    EXPECT_EQ(dnipvr08(small.data(), static_cast<uint32_t>(small.size()), 8, 4, 1, file.data(),
                       static_cast<uint32_t>(file.size()), &o),
              0);
}
