// Animated PNG output: the file as outside tools read it, its chunks and sequence numbers,
// frame rectangles, delays and failures.
#include "encodertest.h"
#include "imagingtest.h"
#include "imaging/encoder/apng.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>
#include <vector>

using namespace kvimglib;
using enctest::be32;
using enctest::Chunk;

namespace {
struct Fctl {
    uint32_t seq, w, h, x, y;
    uint16_t num, den;
    uint8_t dispose, blend;
};
Fctl fctl(const Chunk& c)
{
    // PNG numbers are big-endian, so the delay bytes 0x00 0x05 give 5. The chunk must hold all 26
    // bytes of an fcTL.
    const uint8_t* d = c.data.data();
    return {be32(d), be32(d + 4), be32(d + 8), be32(d + 12), be32(d + 16), uint16_t(d[20] << 8 | d[21]),
            uint16_t(d[22] << 8 | d[23]), d[24], d[25]};
}
std::vector<Fctl> fctls(const std::vector<Chunk>& chunks)
{
    std::vector<Fctl> out;
    for (const Chunk& c : chunks)
        if (c.type == "fcTL")
            out.push_back(fctl(c));
    return out;
}

// Order-0 pixels (blue, green, red, alpha) as red, green, blue, alpha.
std::vector<uint8_t> rgbaOf(const std::vector<uint8_t>& bgra, bool keepAlpha = true)
{
    std::vector<uint8_t> out(bgra.size());
    for (size_t i = 0; i < bgra.size(); i += 4) {
        out[i] = bgra[i + 2];
        out[i + 1] = bgra[i + 1];
        out[i + 2] = bgra[i];
        // A file without an alpha channel decodes as opaque, so 255 is what such a frame is
        // compared with.
        out[i + 3] = keepAlpha ? bgra[i + 3] : 255;
    }
    return out;
}

constexpr int W = 20, H = 16;

std::vector<uint8_t> frame(int t, bool varyAlpha = true)
{
    // Every t from 1 up gives the same picture. It departs from t = 0 within x 5 to 8 and y 3 to
    // 5, the 4 by 3 rectangle at (5, 3) that the first test expects.
    return enctest::bgra(W, H, [&](int x, int y) {
        uint32_t c = enctest::scene(x, y, 0) & 0x00FFFFFF;
        if (t >= 1 && x >= 5 && x < 9 && y >= 3 && y < 6)
            c = 0x00102030u + uint32_t(x * y); // a local change
        // Starts at 0 in the top left corner and wraps past 255, as 19 * 13 + 15 * 7 = 352 gives
        // 96 in the last pixel, so a frame has fully transparent as well as translucent pixels.
        const uint32_t a = varyAlpha ? uint32_t((x * 13 + y * 7) % 256) : 255;
        return c | a << 24;
    });
}

int save(const std::vector<uint8_t>& px, int delay, int w = W, int h = H, int order = 0)
{
    const DNI_WRITE_APNG_FRAME_OPTION opt{delay};
    // Any delay below -1000 stands for a call without an option; values such as -5 still reach the
    // encoder. Rows are taken as tightly packed.
    return encode_apng_save(px.data(), w, h, w * 4, order, delay < -1000 ? nullptr : &opt);
}
constexpr int kNoOption = -100000;

int open(const std::string& path, int frames, bool optimize, bool alpha, int loops = 0)
{
    const DNI_WRITE_APNG_OPTION opt{frames, loops, uint8_t(optimize), uint8_t(alpha)};
    return encode_apng_open(path.c_str(), &opt);
}

// The frames apngdis extracts (it composes each onto the canvas), as RGBA.
std::vector<std::vector<uint8_t>> extracted(const std::string& dir, const std::string& file, int count)
{
    // apngdis writes its pictures beside the input. The folder should hold no parts of an earlier
    // run, as the loop takes whatever it finds under those names.
    imgtest::run("cd '" + dir + "' && apngdis '" + file + "' part 2>&1");
    std::vector<std::vector<uint8_t>> out;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/part%d.png", i);
        std::string path = dir + name;
        if (!std::filesystem::exists(path)) {
            std::snprintf(name, sizeof name, "/part%02d.png", i);
            path = dir + name;
        }
        out.push_back(imgtest::magickRGBA(path));
    }
    return out;
}

bool pngcheckPasses(const std::string& path, std::string* text = nullptr)
{
    int rc = -1;
    const std::string out = imgtest::run("pngcheck -v '" + path + "' 2>&1", &rc);
    if (text)
        *text = out;
    return rc == 0 && out.find("No errors detected") != std::string::npos;
}
} // namespace

TEST(ApngEncoder, ThreeOptimisedFramesWithAlpha)
{
    const std::string dir = kvtest::makeTempDir("apng");
    const std::string path = dir + "/anim.png";
    const std::vector<uint8_t> frames[3] = {frame(0), frame(1), frame(1)};
    ASSERT_EQ(open(path, 3, true, true, 2), 0);
    EXPECT_EQ(save(frames[0], 5), 0);
    EXPECT_EQ(save(frames[1], 7), 0);
    EXPECT_EQ(save(frames[2], 9), 0);
    EXPECT_EQ(encode_apng_close(), 0);

    std::string report;
    EXPECT_TRUE(pngcheckPasses(path, &report)) << report;
    // apngdis puts each stored rectangle back on the canvas, so whole frames are compared although
    // the file holds mere parts of the later ones.
    const auto got = extracted(dir, "anim.png", 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[size_t(i)], rgbaOf(frames[i])) << "frame " << i;

    const auto chunks = enctest::pngChunks(imgtest::readFile(path));
    EXPECT_EQ(enctest::chunkTypes(chunks), "IHDR acTL fcTL IDAT fcTL fdAT fcTL fdAT IEND");
    // Byte 9 of IHDR comes after the width (4 bytes), the height (4) and the bit depth (1).
    EXPECT_EQ(chunks[0].data[9], 6); // colour type with alpha
    EXPECT_EQ(be32(chunks[1].data.data()), 3u);
    EXPECT_EQ(be32(chunks[1].data.data() + 4), 2u);
    const auto f = fctls(chunks);
    ASSERT_EQ(f.size(), 3u);
    // fcTL and fdAT share one counter and IDAT carries no number: fcTL 0, fcTL 1, fdAT 2, fcTL 3,
    // fdAT 4.
    EXPECT_EQ(f[0].seq, 0u);
    EXPECT_EQ(f[1].seq, 1u);
    EXPECT_EQ(be32(chunks[5].data.data()), 2u); // the first fdAT
    EXPECT_EQ(f[2].seq, 3u);
    EXPECT_EQ(be32(chunks[7].data.data()), 4u);
    EXPECT_TRUE(f[0].w == W && f[0].h == H && f[0].x == 0 && f[0].y == 0);
    EXPECT_TRUE(f[1].x == 5 && f[1].y == 3 && f[1].w == 4 && f[1].h == 3);
    // APNG allows no empty rectangle, so an unchanged frame is stored as a single pixel.
    EXPECT_TRUE(f[2].x == 1 && f[2].y == 1 && f[2].w == 1 && f[2].h == 1); // nothing changed
    EXPECT_EQ(f[0].num, 5);
    EXPECT_EQ(f[2].num, 9);
    // The delay is num / den seconds, so 5 over 100 is 50 ms. Dispose 0 keeps the canvas for the
    // next rectangle, and blend 0 overwrites the pixels, alpha included, where blending would mix
    // translucent ones with the frame before.
    for (const Fctl& c : f)
        EXPECT_TRUE(c.den == 100 && c.dispose == 0 && c.blend == 0);
}

TEST(ApngEncoder, WithoutAlphaChannel)
{
    const std::string dir = kvtest::makeTempDir("apng");
    const std::string path = dir + "/rgb.png";
    // The third frame differs from the second in its alpha bytes only.
    const std::vector<uint8_t> frames[3] = {frame(0), frame(1), frame(1, false)};
    ASSERT_EQ(open(path, 3, true, false), 0);
    for (const auto& f : frames)
        ASSERT_EQ(save(f, 10), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    EXPECT_TRUE(pngcheckPasses(path));
    const auto chunks = enctest::pngChunks(imgtest::readFile(path));
    EXPECT_EQ(chunks[0].data[9], 2);
    const auto f = fctls(chunks);
    ASSERT_EQ(f.size(), 3u);
    // Alpha is not stored here, so a change in alpha alone counts as no change.
    EXPECT_TRUE(f[2].x == 1 && f[2].y == 1 && f[2].w == 1 && f[2].h == 1);
    const auto got = extracted(dir, "rgb.png", 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[size_t(i)], rgbaOf(frames[i], false)) << "frame " << i;
}

TEST(ApngEncoder, OneDeclaredFrameIsAPlainPng)
{
    const std::string path = kvtest::makeTempDir("apng") + "/still.png";
    const auto px = frame(0);
    ASSERT_EQ(open(path, 1, true, true), 0);
    ASSERT_EQ(save(px, 4), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    const auto chunks = enctest::pngChunks(imgtest::readFile(path));
    EXPECT_EQ(enctest::chunkTypes(chunks), "IHDR IDAT IEND");
    EXPECT_TRUE(pngcheckPasses(path));
    EXPECT_EQ(imgtest::magickRGBA(path), rgbaOf(px));
    const auto decoded = imgtest::decodeFile(path);
    ASSERT_EQ(decoded.executeCode, 0);
    // Our decoder gives fully transparent pixels a colour of its own: compare their alpha.
    auto mine = imgtest::toRGBA(decoded.image.get(), decoded.alpha.get()), want = rgbaOf(px);
    // The colour is cleared in both pictures where the wanted alpha is 0, but the alpha itself
    // stays, so a pixel that comes back opaque still fails the comparison.
    for (size_t i = 0; i < want.size(); i += 4) {
        if (want[i + 3] == 0) {
            std::fill(mine.begin() + long(i), mine.begin() + long(i) + 3, 0);
            std::fill(want.begin() + long(i), want.begin() + long(i) + 3, 0);
        }
    }
    EXPECT_EQ(mine, want);
}

TEST(ApngEncoder, DeclaredCountsDecideTheEnd)
{
    const std::string dir = kvtest::makeTempDir("apng");
    const auto px = frame(0);
    auto typesOf = [&](const std::string& name) {
        return enctest::chunkTypes(enctest::pngChunks(imgtest::readFile(dir + "/" + name)));
    };
    ASSERT_EQ(open(dir + "/none.png", 3, true, true), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    // The PNG header goes out with the first frame, not with the open, so a file without frames
    // stays empty.
    EXPECT_EQ(std::filesystem::file_size(dir + "/none.png"), 0u);

    ASSERT_EQ(open(dir + "/zero.png", 0, false, false), 0);
    ASSERT_EQ(save(px, 4), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    // No acTL for a count of 0, and no IEND either: the end is written when the saved count meets
    // the declared one, and 1 is already past 0.
    EXPECT_EQ(typesOf("zero.png"), "IHDR IDAT");

    ASSERT_EQ(open(dir + "/short.png", 3, false, true), 0);
    ASSERT_EQ(save(px, 4), 0);
    ASSERT_EQ(save(frame(1), 4), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    EXPECT_EQ(typesOf("short.png"), "IHDR acTL fcTL IDAT fcTL fdAT");

    ASSERT_EQ(open(dir + "/long.png", 2, false, true), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(save(frame(i % 2), 4), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    // IEND follows the second frame as declared; the third is still accepted and lands behind it.
    EXPECT_EQ(typesOf("long.png"), "IHDR acTL fcTL IDAT fcTL fdAT IEND fcTL fdAT");

    // Reopening without closing ends the first file as it stands.
    ASSERT_EQ(open(dir + "/first.png", 2, false, true), 0);
    ASSERT_EQ(save(px, 4), 0);
    // The calls carry no handle, so the open file is state shared by the whole process, and a test
    // has to close what it opened.
    ASSERT_EQ(open(dir + "/second.png", 2, false, true), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    EXPECT_EQ(typesOf("first.png"), "IHDR acTL fcTL IDAT");
}

TEST(ApngEncoder, LargeFramesSplitIntoChunksWithRunningSequenceNumbers)
{
    const std::string path = kvtest::makeTempDir("apng") + "/noise.png";
    // 520 * 520 * 4 is 1081600 bytes, just over the 1048576 of one chunk, and noise does not
    // compress, so each frame needs two chunks. The fixed seed keeps the data the same on every
    // run.
    const int w = 520, h = 520;
    std::mt19937 rng(9);
    std::vector<uint8_t> noise(size_t(w) * h * 4);
    for (auto& b : noise)
        b = uint8_t(rng());
    std::vector<uint8_t> other = noise;
    // XOR with a nonzero value changes the blue byte of every pixel, so the changed rectangle is
    // the whole picture.
    for (size_t i = 0; i < other.size(); i += 4)
        other[i] ^= 0x55; // differs everywhere
    ASSERT_EQ(open(path, 2, true, true), 0);
    ASSERT_EQ(save(noise, 3, w, h), 0);
    ASSERT_EQ(save(other, 3, w, h), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    const auto chunks = enctest::pngChunks(imgtest::readFile(path));
    EXPECT_EQ(enctest::chunkTypes(chunks), "IHDR acTL fcTL IDAT IDAT fcTL fdAT fdAT IEND");
    for (const Chunk& c : chunks) {
        if (c.type == "IDAT" || c.type == "fdAT") {
            // The 4 extra bytes are the sequence number in front of the data of an fdAT chunk.
            EXPECT_LE(c.data.size(), 1048576u + 4);
        }
    }
    const auto f = fctls(chunks);
    EXPECT_TRUE(f[1].x == 0 && f[1].y == 0 && f[1].w == uint32_t(w) && f[1].h == uint32_t(h)); // whole
    EXPECT_EQ(f[1].seq, 1u);
    EXPECT_EQ(be32(chunks[6].data.data()), 2u);
    EXPECT_EQ(be32(chunks[7].data.data()), 3u);
    EXPECT_TRUE(pngcheckPasses(path));
}

TEST(ApngEncoder, DelaysAndByteOrders)
{
    const std::string dir = kvtest::makeTempDir("apng");
    const auto px = frame(0);
    ASSERT_EQ(open(dir + "/delays.png", 8, false, false), 0);
    // Expected in turn: 100 before any delay was given, 2 for each of 0, 1, 2 and -5, 65535 for
    // 70000, and again 65535 for the call without an option, which keeps the delay before it.
    for (int d : {kNoOption, 0, 1, 2, -5, 70000, kNoOption, 65535})
        ASSERT_EQ(save(px, d), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    std::vector<int> delays;
    for (const Fctl& f : fctls(enctest::pngChunks(imgtest::readFile(dir + "/delays.png"))))
        delays.push_back(f.num);
    // Without an option the delay stays; too long a delay keeps the longest the field holds.
    EXPECT_EQ(delays, (std::vector<int>{100, 2, 2, 2, 2, 65535, 65535, 65535}));

    // Order 1 reads red, green, blue, alpha; another order repeats the previous pixels.
    std::vector<uint8_t> swapped = px;
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::swap(swapped[i], swapped[i + 2]);
    ASSERT_EQ(open(dir + "/order0.png", 1, false, true), 0);
    ASSERT_EQ(save(px, 4), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    ASSERT_EQ(open(dir + "/order1.png", 1, false, true), 0);
    ASSERT_EQ(save(swapped, 4, W, H, 1), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    EXPECT_EQ(imgtest::readFile(dir + "/order0.png"), imgtest::readFile(dir + "/order1.png"));

    ASSERT_EQ(open(dir + "/order7.png", 2, false, true), 0);
    // The first frame has no previous pixels to repeat; opaque black is expected in their place.
    // The second frame then shows that order 0 still reads normally afterwards.
    ASSERT_EQ(save(px, 4, W, H, 7), 0);
    ASSERT_EQ(save(px, 4, W, H, 0), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    const auto got = extracted(dir, "order7.png", 2);
    EXPECT_EQ(got[0], rgbaOf(enctest::bgra(W, H, [](int, int) { return 0xFF000000u; })));
    EXPECT_EQ(got[1], rgbaOf(px));
}

TEST(ApngEncoder, RejectedCallsWriteNothing)
{
    const std::string dir = kvtest::makeTempDir("apng");
    const auto px = frame(0);
    EXPECT_EQ(encode_apng_open((dir + "/x.png").c_str(), nullptr), 4);
    EXPECT_EQ(save(px, 4), 8); // nothing is open
    EXPECT_EQ(encode_apng_close(), 0);

    ASSERT_EQ(open(dir + "/a.png", 2, true, true), 0);
    EXPECT_EQ(encode_apng_save(nullptr, W, H, W * 4, 0, nullptr), 5);
    // A side of 0, and rows that would overlap or run backwards, are wrong sizes.
    EXPECT_EQ(save(px, 4, 0, H), 4);
    EXPECT_EQ(save(px, 4, W, 0), 4);
    const DNI_WRITE_APNG_FRAME_OPTION opt{4};
    // 79 is one byte short of a row of 20 pixels. INT32_MIN is the value whose negation overflows,
    // so it could slip past a check built on the absolute value.
    for (int32_t stride : {W * 4 - 1, 0, -W * 4, INT32_MIN}) {
        EXPECT_EQ(encode_apng_save(px.data(), W, H, stride, 0, &opt), 4) << stride;
        DNI_APNG_FRAME* cut = nullptr;
        EXPECT_EQ(encode_apng_cut(px.data(), W, H, stride, 0, &opt, &cut), 4) << stride;
        EXPECT_EQ(cut, nullptr) << stride;
    }
    // Still empty: none of the refused calls wrote the header or took the place of the first
    // frame.
    EXPECT_EQ(std::filesystem::file_size(dir + "/a.png"), 0u);
    ASSERT_EQ(save(px, 4), 0); // again the first frame
    const auto small = enctest::bgra(W - 1, H, [](int, int) { return 0xFF00FF00u; });
    // The first frame fixes the size, so a width of 19 is refused. The refused call does not count
    // as a frame either: the next save is the second and brings IEND.
    EXPECT_EQ(save(small, 4, W - 1, H), 8);
    ASSERT_EQ(save(frame(1), 4), 0);
    ASSERT_EQ(encode_apng_close(), 0);
    const auto chunks = enctest::pngChunks(imgtest::readFile(dir + "/a.png"));
    EXPECT_EQ(enctest::chunkTypes(chunks), "IHDR acTL fcTL IDAT fcTL fdAT IEND");
    EXPECT_EQ(encode_apng_close(), 0); // again: nothing open
}

TEST(ApngEncoder, CloseBeforeAnyOpenFails)
{
    // The child runs this test alone in a fresh process, where nothing was ever opened.
    EXPECT_EXIT(std::_Exit(encode_apng_close()), ::testing::ExitedWithCode(8), "");
}

TEST(ApngEncoder, SystemFailuresAreReported)
{
    const std::string dir = kvtest::makeTempDir("apng");
    const std::string locked = enctest::lockedFolder(dir) + "/a.png", limited = dir + "/limited.png";
    // Done in a child process so that the test program keeps its own privileges; root would ignore
    // the folder's permissions. The exit code tells the step: 10 for no drop, 1 for the open, 2
    // for the calls after it, 3 for both.
    EXPECT_EXIT(
        {
            if (!kvtest::dropRootPrivileges())
                std::_Exit(10);
            int fails = 0;
            if (open(locked, 2, true, true) != 2)
                fails |= 1;
            if (save(frame(0), 4) != 8 || encode_apng_close() != 0)
                fails |= 2;
            std::_Exit(fails);
        },
        ::testing::ExitedWithCode(0), "");
    // The size limit holds for a whole process, so this too stays in a child. The failure is
    // looked for in the close, because the small frame may get no further than the buffer during
    // the save.
    EXPECT_EXIT(
        {
            enctest::limitFileSize(200);
            int fails = 0;
            if (open(limited, 1, false, true) != 0)
                fails |= 1;
            save(frame(0), 4); // smaller than the buffer: the close finds out
            if (encode_apng_close() != 8)
                fails |= 2;
            std::_Exit(fails);
        },
        ::testing::ExitedWithCode(0), "");
}

// Frames cut in order, compressed on other threads in any order and saved in order give the
// bytes of one save a frame, with and without the cut rectangles and the alpha channel.
TEST(ApngEncoder, FramesCompressedElsewhereWriteTheSameBytes)
{
    const std::string dir = kvtest::makeTempDir("apng");
    std::vector<std::vector<uint8_t>> frames;
    for (int t = 0; t < 5; ++t)
        frames.push_back(frame(t % 2 == 0 ? 0 : 1));
    frames.push_back(enctest::bgra(W, H, [](int x, int) { return 0xFF000000u | uint32_t(x * 9); }));
    for (const bool optimize : {true, false}) {
        for (const bool alpha : {true, false}) {
            SCOPED_TRACE(std::string(optimize ? "cut" : "whole") + (alpha ? ", alpha" : ""));
            const int count = int(frames.size());
            ASSERT_EQ(open(dir + "/plain.png", count, optimize, alpha), 0);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(save(frames[size_t(i)], 3 + i), 0);
            ASSERT_EQ(encode_apng_close(), 0);

            ASSERT_EQ(open(dir + "/split.png", count, optimize, alpha), 0);
            std::vector<DNI_APNG_FRAME*> cut(frames.size());
            for (int i = 0; i < count; ++i) {
                // Each frame has its own delay, 3 to 8, so a delay that landed in the wrong frame
                // would change the bytes.
                const DNI_WRITE_APNG_FRAME_OPTION opt{3 + i};
                // Cutting stays on one thread in frame order, as the rectangle depends on the
                // frame before; the compression below is handed just its own frame.
                ASSERT_EQ(encode_apng_cut(frames[size_t(i)].data(), W, H, W * 4, 0, &opt, &cut[size_t(i)]), 0);
            }
            std::vector<std::thread> workers;
            // Started from the last frame to the first, to keep the compression away from the file
            // order. The pointer is copied into the lambda because the iterator moves on while the
            // thread runs.
            for (auto it = cut.rbegin(); it != cut.rend(); ++it)
                workers.emplace_back([frame = *it] { EXPECT_EQ(encode_apng_compress(frame), 0); });
            // All threads must be done before the first save, since a frame not yet compressed is
            // refused with 8.
            for (std::thread& worker : workers)
                worker.join();
            for (DNI_APNG_FRAME* frame : cut)
                ASSERT_EQ(encode_apng_save_compressed(frame), 0);
            ASSERT_EQ(encode_apng_close(), 0);
            EXPECT_EQ(imgtest::readFile(dir + "/split.png"), imgtest::readFile(dir + "/plain.png"));
        }
    }
}

TEST(ApngEncoder, CompressedFramesGoInOnlyInTheOrderTheyWereCut)
{
    const std::string dir = kvtest::makeTempDir("apng");
    ASSERT_EQ(open(dir + "/a.png", 3, true, true), 0);
    const DNI_WRITE_APNG_FRAME_OPTION opt{4};
    DNI_APNG_FRAME *first = nullptr, *second = nullptr, *third = nullptr;
    ASSERT_EQ(encode_apng_cut(frame(0).data(), W, H, W * 4, 0, &opt, &first), 0);
    ASSERT_EQ(encode_apng_cut(frame(1).data(), W, H, W * 4, 0, &opt, &second), 0);
    // The second and third frames are never handed to a save, so they outlive the closed a.png and
    // are freed by hand further down.
    ASSERT_EQ(encode_apng_cut(frame(0).data(), W, H, W * 4, 0, &opt, &third), 0);
    EXPECT_EQ(encode_apng_save_compressed(first), 8) << "not compressed";
    DNI_APNG_FRAME* again = nullptr;
    ASSERT_EQ(encode_apng_close(), 0);
    ASSERT_EQ(open(dir + "/b.png", 2, true, true), 0);
    // A new file starts its own order, so this frame is the one due next, whatever was cut for
    // a.png.
    ASSERT_EQ(encode_apng_cut(frame(0).data(), W, H, W * 4, 0, &opt, &first), 0);
    ASSERT_EQ(encode_apng_cut(frame(1).data(), W, H, W * 4, 0, &opt, &again), 0);
    ASSERT_EQ(encode_apng_compress(first), 0);
    ASSERT_EQ(encode_apng_compress(again), 0);
    // The refusal leaves the file as it was: the first frame is still accepted after it.
    EXPECT_EQ(encode_apng_save_compressed(again), 8) << "the second before the first";
    EXPECT_EQ(encode_apng_save_compressed(first), 0);
    encode_apng_free_frame(second);
    encode_apng_free_frame(third);
    encode_apng_free_frame(nullptr);
    EXPECT_EQ(encode_apng_save_compressed(nullptr), 4);
    // The variable still holds the pointer of the frame already saved, so the null seen next shows
    // that a failed cut clears its output.
    EXPECT_EQ(encode_apng_cut(nullptr, W, H, W * 4, 0, &opt, &first), 5);
    EXPECT_EQ(first, nullptr);
    ASSERT_EQ(encode_apng_close(), 0);
    // One frame of the two declared went in, so there is no IEND.
    EXPECT_EQ(enctest::chunkTypes(enctest::pngChunks(imgtest::readFile(dir + "/b.png"))),
              "IHDR acTL fcTL IDAT");
}
