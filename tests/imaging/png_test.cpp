// The PNG decoder's own rules: declared depths, transparency, background fill, entry
// order, damaged files.
#include "imaging/decoder/png.h"
#include "imagingtest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace imgtest;

namespace {
// Opens the file without executing the decoder, so this is the depth known from opening alone. A
// file that fails to open gives -1, which matches no expected depth.
int32_t openDepth(const std::string& path)
{
    Decoder dec(dniCreateDecoder());
    if (dniDecoderInitializeFromFile(dec.get(), path.c_str()) != 0)
        return -1;
    int32_t depth = 0;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_DEPTH, &depth);
    return depth;
}

// Needs a picture with whole bytes per pixel: one byte (a palette index or an alpha value) up to 8
// bits, otherwise three in the order blue, green, red. That is why the tests read red from p[2].
const uint8_t* pixel(const BITMAPINFO* d, int x, int y)
{
    return dnimg::img_y_adr(d, y) + x * (d->bmiHeader.biBitCount <= 8 ? 1 : 3);
}

uint8_t alphaAt(const BITMAPINFO* alpha, int x, int y) { return *pixel(alpha, x, y); }
} // namespace

TEST(PngDecoder, DeclaredDepthFollowsTheColourType)
{
    // In the suite's names the digit after "basn" is the PNG colour type and the last two digits
    // are the bits per sample. The reported depth is not simply their product with the channels:
    // 16-bit grey reports 8, and grey with alpha reports 24 at either sample size, while 16-bit
    // colour reports 48 with or without alpha.
    const struct {
        const char* file;
        int32_t depth;
    } cases[] = {{"basn0g01", 1}, {"basn0g04", 4}, {"basn0g16", 8}, {"basn2c08", 24},
                 {"basn2c16", 48}, {"basn3p02", 2}, {"basn3p08", 8}, {"basn4a08", 24},
                 {"basn4a16", 24}, {"basn6a08", 24}, {"basn6a16", 48}};
    for (const auto& c : cases)
        EXPECT_EQ(openDepth(fixture(std::string("png/suite/") + c.file + ".png")), c.depth) << c.file;
}

TEST(PngDecoder, SixteenBitGreyIsIndexedWith256Greys)
{
    const Decoded d = decodeFile(fixture("png/suite/basn0g16.png"));
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(d.image->bmiHeader.biBitCount, 8);
    EXPECT_EQ(dniDIBPaletteCount(d.image.get()), 256u);
    // Entry 128 holding grey 128 shows a palette that runs in step with its index.
    EXPECT_EQ(dniDIBPalette(d.image.get())[128].rgbGreen, 128);
    EXPECT_EQ(d.depth, 8);
}

TEST(PngDecoder, GreyTransparencyBecomesAnAlphaTable)
{
    const std::string path = kvtest::makeTempDir("png") + "/grey.png";
    PngSpec spec;
    spec.width = 4;
    spec.colourType = 0;
    spec.pixels = {7, 8, 7, 200};
    spec.trnsGrey = 7;
    ASSERT_TRUE(writePng(path, spec));
    const Decoded d = decodeFile(path);
    ASSERT_EQ(d.executeCode, 0);
    ASSERT_TRUE(d.alpha);
    // The picture is only 4 pixels wide, so a width of 16 shows that the alpha is not a mask of
    // the picture's size. It is a table whose palette entry i holds, in its blue byte, the alpha
    // for grey i; only entry 7, the declared transparent grey, is 0.
    EXPECT_EQ(d.alpha->bmiHeader.biWidth, 16);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(dniDIBPalette(d.alpha.get())[i].rgbBlue, i == 7 ? 0 : 255) << i;
}

TEST(PngDecoder, ColourTransparencyAndBackgroundFill)
{
    const std::string dir = kvtest::makeTempDir("png");
    PngSpec rgb;
    rgb.width = 2;
    rgb.colourType = 2;
    rgb.pixels = {10, 20, 30, 40, 50, 60};
    // The transparent colour equals the first pixel, so this file and the RGBA one below, whose
    // first pixel has alpha 0, describe the same picture and must pass the same checks.
    rgb.trnsRGB[0] = 10;
    rgb.trnsRGB[1] = 20;
    rgb.trnsRGB[2] = 30;
    ASSERT_TRUE(writePng(dir + "/rgb.png", rgb));
    PngSpec rgba;
    rgba.width = 2;
    rgba.colourType = 6;
    rgba.pixels = {10, 20, 30, 0, 40, 50, 60, 255};
    ASSERT_TRUE(writePng(dir + "/rgba.png", rgba));

    for (const char* name : {"/rgb.png", "/rgba.png"}) {
        SCOPED_TRACE(name);
        const Decoded plain = decodeFile(dir + name);
        ASSERT_EQ(plain.executeCode, 0);
        ASSERT_TRUE(plain.alpha);
        EXPECT_EQ(alphaAt(plain.alpha.get(), 0, 0), 0);
        EXPECT_EQ(alphaAt(plain.alpha.get(), 1, 0), 255);
        const uint8_t* p = pixel(plain.image.get(), 0, 0);
        EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255); // white behind the transparent pixel
        // The opaque neighbour keeps its own blue of 60, so the fill touches transparent pixels
        // only.
        EXPECT_EQ(pixel(plain.image.get(), 1, 0)[0], 60);

        const Decoded red = decodeFile(dir + name, [](DNIDECODER dec) {
            // The colour has red in its lowest byte, the reverse of the picture's byte order, so
            // 0x0000FF must come out as 255 in p[2].
            EXPECT_EQ(dniSetDecoderParam(dec, 203, 1, 0x0000FF), 0);
        });
        p = pixel(red.image.get(), 0, 0);
        EXPECT_EQ(p[2], 255);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[0], 0);

        // With the fill switched off, the colour stored under the transparent pixel comes through:
        // blue 30 and red 10.
        const Decoded off = decodeFile(dir + name, [](DNIDECODER dec) {
            EXPECT_EQ(dniSetDecoderParam(dec, 203, 0, 0), 0);
        });
        p = pixel(off.image.get(), 0, 0);
        EXPECT_EQ(p[0], 30);
        EXPECT_EQ(p[2], 10);
    }
}

TEST(PngDecoder, EveryPixelOfAlphaRowsWhateverTheWidth)
{
    // Rows of every width up to two groups of four and a tail, with transparent pixels at
    // every place in a group; each fill choice.
    const std::string dir = kvtest::makeTempDir("png");
    struct Fill {
        const char* name;
        bool on;
        uint32_t colour; // red, green, blue from the low byte
    };
    // The chosen colour reads from the low byte as red 20, green 40, blue 60; three different
    // values expose swapped channels.
    const Fill fills[] = {{"white", true, 0xFFFFFF}, {"chosen", true, 0x3C2814}, {"off", false, 0}};
    for (int width = 1; width <= 11; ++width) {
        const int height = 3;
        PngSpec spec;
        spec.width = width;
        spec.height = height;
        spec.colourType = 6;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Transparency repeats every three pixels and shifts with the row, so it moves
                // through all places in a group of four. The other alphas may wrap in the cast (x
                // = 6, y = 1 gives 302, stored as 46), but none wraps to 0 in this range, so no
                // extra pixel becomes transparent.
                const uint8_t a = (x + y) % 3 == 0 ? 0 : uint8_t(1 + 50 * x + y);
                // These values never meet a fill colour: red ends in 1, green is 2, 22 or 42, and
                // blue stays at 23 or below. An unfilled pixel therefore cannot pass for a filled
                // one.
                spec.pixels.insert(spec.pixels.end(),
                                   {uint8_t(10 * x + 1), uint8_t(20 * y + 2), uint8_t(x * y + 3), a});
            }
        const std::string path = dir + "/w" + std::to_string(width) + ".png";
        ASSERT_TRUE(writePng(path, spec));
        for (const Fill& f : fills) {
            SCOPED_TRACE(std::to_string(width) + " " + f.name);
            const Decoded d = decodeFile(path, [&](DNIDECODER dec) {
                EXPECT_EQ(dniSetDecoderParam(dec, 203, f.on ? 1 : 0, f.colour), 0);
            });
            ASSERT_EQ(d.executeCode, 0);
            ASSERT_TRUE(d.alpha);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint8_t* s = &spec.pixels[size_t(y * width + x) * 4];
                    const uint8_t* p = pixel(d.image.get(), x, y);
                    // The fill replaces colours only, so the alpha must match the source under
                    // every fill choice.
                    ASSERT_EQ(alphaAt(d.alpha.get(), x, y), s[3]) << x << "," << y;
                    const bool filled = f.on && s[3] == 0;
                    const uint8_t red = filled ? uint8_t(f.colour) : s[0];
                    const uint8_t green = filled ? uint8_t(f.colour >> 8) : s[1];
                    const uint8_t blue = filled ? uint8_t(f.colour >> 16) : s[2];
                    EXPECT_EQ(p[2], red) << x << "," << y;
                    EXPECT_EQ(p[1], green) << x << "," << y;
                    EXPECT_EQ(p[0], blue) << x << "," << y;
                }
        }
    }
}

TEST(PngDecoder, TransparentEntriesFirst)
{
    const std::string path = kvtest::makeTempDir("png") + "/pal.png";
    PngSpec spec;
    spec.width = 4;
    spec.colourType = 3;
    spec.palette = {0, 0, 0, 10, 10, 10, 20, 20, 20, 30, 30, 30};
    spec.trnsAlpha = {255, 255, 0, 255};
    spec.pixels = {0, 1, 2, 3};
    ASSERT_TRUE(writePng(path, spec));
    const Decoded d = decodeFile(path, [](DNIDECODER dec) {
        EXPECT_EQ(dniSetDecoderParam(dec, 202, 1, 0), 0);
    });
    ASSERT_EQ(d.executeCode, 0);
    // Entry 2 is the only transparent one and moves to the front, while the others keep their
    // relative order. Old indices 0, 1, 2, 3 thus become 1, 2, 0, 3, and the pixels must be
    // renumbered to match.
    const uint8_t want[4] = {1, 2, 0, 3}; // order 2, 0, 1, 3
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(*pixel(d.image.get(), x, 0), want[x]);
    EXPECT_EQ(dniDIBPalette(d.image.get())[0].rgbRed, 20);
    EXPECT_EQ(dniDIBPalette(d.image.get())[1].rgbRed, 0);
    // The alpha table has to be reordered together with the colours, otherwise transparency would
    // land on the wrong entry.
    EXPECT_EQ(dniDIBPalette(d.alpha.get())[0].rgbBlue, 0);
    EXPECT_EQ(dniDIBPalette(d.alpha.get())[1].rgbBlue, 255);
    // Pictures stay the same.
    const Decoded plain = decodeFile(path);
    // Indices and palettes differ between the two decodes, so the comparison is made on the
    // resolved RGBA pixels.
    EXPECT_EQ(toRGBA(plain.image.get(), plain.alpha.get()), toRGBA(d.image.get(), d.alpha.get()));
}

TEST(PngDecoder, SignificantBitsOnlyChangeTheReportedDepth)
{
    const std::string path = kvtest::makeTempDir("png") + "/sbit.png";
    PngSpec spec;
    spec.colourType = 2;
    spec.pixels = {8, 16, 24};
    spec.sbit555 = true;
    ASSERT_TRUE(writePng(path, spec));
    EXPECT_EQ(openDepth(path), 24);
    const Decoded d = decodeFile(path);
    ASSERT_EQ(d.executeCode, 0);
    // Three channels of five significant bits give 15, where opening alone reported 24. The
    // samples are not rescaled: red is still 8.
    EXPECT_EQ(d.depth, 15);
    EXPECT_EQ(pixel(d.image.get(), 0, 0)[2], 8);
}

TEST(PngDecoder, DamagedFilesEndWithTheirCodes)
{
    const std::string dir = kvtest::makeTempDir("png");
    const std::vector<uint8_t> good = readFile(fixture("png/suite/basn2c08.png"));
    // Cut inside the image data.
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    writeFile(dir + "/cut.png", cut);
    Decoded d = decodeFile(dir + "/cut.png");
    // The header is intact, so opening succeeds and the missing data only shows up on execution.
    EXPECT_EQ(d.openCode, 0);
    EXPECT_EQ(d.executeCode, 103);

    // Not a PNG at all, but named like one: the PNG probe's code.
    writeFile(dir + "/text.png", std::vector<uint8_t>(100, 'a'));
    EXPECT_EQ(decodeFile(dir + "/text.png").openCode, 102);

    // A corrupt chunk checksum in the header.
    std::vector<uint8_t> crc = good;
    // Byte 29 is the first of the header chunk's checksum: 8 bytes of signature, 4 of length, 4 of
    // type and 13 of data come before it. Unlike the cut file, this one already fails on opening.
    crc[29] ^= 0xFF;
    writeFile(dir + "/crc.png", crc);
    EXPECT_EQ(decodeFile(dir + "/crc.png").openCode, 103);

    // Bigger than the size limits.
    PngSpec wide;
    wide.width = 20001;
    wide.colourType = 0;
    // One row of 20001 grey samples makes a well-formed file, so the refusal comes from its size
    // alone, and already on opening.
    wide.pixels.assign(20001, 0);
    ASSERT_TRUE(writePng(dir + "/wide.png", wide));
    EXPECT_EQ(decodeFile(dir + "/wide.png").openCode, 104);
}

TEST(PngDecoder, ParametersBelongToPngOnly)
{
    Decoder dec(dniCreateDecoder());
    // The file is opened first so that the parameters are put to a decoder that already holds a
    // PNG. 201 is accepted, while 204 and 801 are turned down with 108.
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), fixture("png/suite/basn2c08.png").c_str()), 0);
    EXPECT_EQ(dniSetDecoderParam(dec.get(), 201, 0, 0), 0);
    EXPECT_EQ(dniSetDecoderParam(dec.get(), 204, 0, 0), 108);
    EXPECT_EQ(dniSetDecoderParam(dec.get(), 801, 0, 0), 108);
}
