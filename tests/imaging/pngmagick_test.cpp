// PNGs of every colour type and bit depth, plain and Adam7-interlaced, written by
// ImageMagick at test time: the decoder gives ImageMagick's own pixels and alpha, and the
// two twins give identical DIBs.
#include "imagingtest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace imgtest;

namespace {
// Each case is turned into raw pixels, written twice by ImageMagick (plain and Adam7), decoded
// twice, and compared first with ImageMagick's reading and then twin against twin. colourType and
// bitDepth are the codes stored in the PNG header, and name serves as both file stem and test
// name, so it must stay unique.
struct Case {
    const char* name;
    int colourType;
    int bitDepth;
};

// These are the fifteen pairs of colour type and bit depth that PNG allows.
const Case kCases[] = {
    {"grey1", 0, 1},     {"grey2", 0, 2},     {"grey4", 0, 4},    {"grey8", 0, 8},
    {"grey16", 0, 16},   {"rgb8", 2, 8},      {"rgb16", 2, 16},   {"palette1", 3, 1},
    {"palette2", 3, 2},  {"palette4", 3, 4},  {"palette8", 3, 8}, {"greyalpha8", 4, 8},
    {"greyalpha16", 4, 16}, {"rgba8", 6, 8}, {"rgba16", 6, 16},
};

constexpr int kW = 37, kH = 23; // odd sides: partial Adam7 blocks and padded rows

// Source pixels that the case's colour type and depth can hold exactly.
std::vector<uint8_t> sourcePixels(const Case& c)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int i = y * kW + x;
            uint8_t r, g, b, a = 255;
            if (c.colourType == 0 || c.colourType == 4) {
                // The raw source has 8 bits per sample, so 16-bit cases also use 256 levels.
                const int levels = c.bitDepth >= 8 ? 256 : 1 << c.bitDepth;
                // 255 divides evenly by levels - 1 for 2, 4, 16 and 256 levels, so no grey is
                // rounded. With 2 bits, i = 2 gives 14 % 4 = 2, then 2 * 255 / 3 = 170.
                r = g = b = static_cast<uint8_t>((i * 7 % levels) * 255 / (levels - 1));
                if (c.colourType == 4)
                    a = static_cast<uint8_t>((x * 255) / (kW - 1));
            } else if (c.colourType == 3) {
                const int colours = 1 << c.bitDepth;
                // Colours change every three pixels and shift by one on each row. At 8 bits k runs
                // only from 0 to 34, since x / 3 is at most 12 and y at most 22.
                const int k = (x / 3 + y) % colours;
                r = static_cast<uint8_t>(k * 97 % 256);
                g = static_cast<uint8_t>(k * 31 % 256);
                b = static_cast<uint8_t>(255 - k * 13 % 256);
                // Entry 0 is fully transparent and pixel (0, 0) uses it, so every palette picture
                // carries transparency.
                a = k == 0 ? 0 : 255;
            } else {
                r = static_cast<uint8_t>(x * 7);
                g = static_cast<uint8_t>(y * 11);
                // The sum reaches 58, and 58 * 5 = 290 wraps to 34 in the cast.
                b = static_cast<uint8_t>((x + y) * 5);
                if (c.colourType == 6)
                    a = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : (x * 255) / (kW - 1));
            }
            px.insert(px.end(), {r, g, b, a});
        }
    }
    return px;
}

std::string makePng(const std::string& dir, const Case& c, bool interlaced)
{
    const std::string raw = dir + "/" + c.name + ".rgba";
    writeFile(raw, sourcePixels(c));
    const std::string out = dir + "/" + c.name + (interlaced ? "-adam7" : "-plain") + ".png";
    const bool alpha = c.colourType == 4 || c.colourType == 6 || c.colourType == 3;
    // ImageMagick keeps a palette's transparency only through its PNG8 writer.
    const bool palette = c.colourType == 3;
    // Raw RGBA has no header, so size and depth must stand before the input name.
    std::string cmd = convertTool() + " -size " + std::to_string(kW) + "x" + std::to_string(kH) +
                      " -depth 8 rgba:'" + raw + "'" + (alpha ? "" : " -alpha off") +
                      " -define png:exclude-chunks=bKGD" +
                      (palette ? "" : " -define png:color-type=" + std::to_string(c.colourType)) +
                      " -define png:bit-depth=" + std::to_string(c.bitDepth) +
                      " -interlace " + (interlaced ? "PNG" : "none") + " '" +
                      (palette ? "PNG8:" : "PNG:") + out + "'";
    // Starting at -1 makes the call count as failed unless run reports a zero exit code.
    int rc = -1;
    run(cmd + " 2>&1", &rc);
    return rc == 0 ? out : std::string();
}

class PngMatrix : public ::testing::TestWithParam<Case> {};

TEST_P(PngMatrix, MatchesImageMagickAndTwinsAgree)
{
    const Case& c = GetParam();
    const std::string dir = kvtest::makeTempDir(c.name);
    // Both results outlive the loop because they are compared with each other after it.
    Decoded twins[2];
    for (int interlaced = 0; interlaced < 2; ++interlaced) {
        SCOPED_TRACE(interlaced ? "Adam7" : "plain");
        const std::string path = makePng(dir, c, interlaced != 0);
        ASSERT_FALSE(path.empty()) << "ImageMagick could not write the file";
        const std::vector<uint8_t> file = readFile(path);
        // The signature, chunk length, chunk type, width and height take 24 bytes, so depth is at
        // 24, colour type at 25 and interlace method at 28.
        ASSERT_GT(file.size(), 29u);
        // The file really is of the case's kind.
        ASSERT_EQ(file[24], c.bitDepth);
        ASSERT_EQ(file[25], c.colourType);
        ASSERT_EQ(file[28], interlaced);

        Decoded& d = twins[interlaced];
        d = decodeFile(path);
        ASSERT_EQ(d.openCode, 0);
        ASSERT_EQ(d.executeCode, 0);
        ASSERT_EQ(d.width, kW);
        ASSERT_EQ(d.height, kH);
        // Grey pictures are expected as indexed DIBs too, even at 16 bits.
        const bool indexed = c.colourType == 0 || c.colourType == 3;
        EXPECT_EQ(dniDIBIsIndexColor(d.image.get()), indexed);
        EXPECT_EQ(d.alpha != nullptr, c.colourType >= 3);

        const std::vector<uint8_t> ours = toRGBA(d.image.get(), d.alpha.get());
        const std::vector<uint8_t> theirs = magickRGBA(path);
        // The loop indexes both buffers by the length of ours, so unequal sizes must stop the test
        // here.
        ASSERT_EQ(ours.size(), theirs.size());
        size_t bad = 0;
        for (size_t i = 0; i < ours.size(); i += 4) {
            // Alpha must match exactly, but colour counts only where the pixel is not fully
            // transparent.
            const bool same = ours[i + 3] == theirs[i + 3] &&
                              (theirs[i + 3] == 0 || std::memcmp(&ours[i], &theirs[i], 3) == 0);
            bad += same ? 0 : 1;
        }
        EXPECT_EQ(bad, 0u);
    }
    ASSERT_TRUE(twins[0].image && twins[1].image);
    const size_t size = dniDIBSize(twins[0].image.get());
    // Equal sizes are required before memcmp reads that many bytes from both.
    ASSERT_EQ(size, dniDIBSize(twins[1].image.get()));
    EXPECT_EQ(std::memcmp(twins[0].image.get(), twins[1].image.get(), size), 0);
    // If only one twin had alpha, the check inside the loop has already failed.
    if (twins[0].alpha && twins[1].alpha) {
        const size_t asize = dniDIBSize(twins[0].alpha.get());
        ASSERT_EQ(asize, dniDIBSize(twins[1].alpha.get()));
        EXPECT_EQ(std::memcmp(twins[0].alpha.get(), twins[1].alpha.get(), asize), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngMatrix, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
