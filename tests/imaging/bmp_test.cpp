// The BMP decoder: files written by ImageMagick and netpbm decode to ImageMagick's own
// pixels; hand-made files cover run-length escapes, bit fields, alpha rules, headers and
// damaged data.
#include "imaging/decoder/bmp.h"
#include "layerdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace imgtest;

namespace {
constexpr int kW = 37, kH = 23;

struct ToolCase {
    const char* name;
    const char* command; // %s source PNG, %o output
    uint32_t headerSize;
    uint16_t bits;
    uint32_t compression;
    int tolerance = 0; // 5- and 6-bit channels keep their top bits where ImageMagick widens
};

const ToolCase kToolCases[] = {
    {"im24", "convert %s -alpha off BMP3:%o", 40, 24, 0},
    {"im8", "convert %s -alpha off -type palette -colors 200 -compress none BMP3:%o", 40, 8, 0},
    {"im8rle", "convert %s -alpha off -type palette -colors 200 -compress RLE BMP3:%o", 40, 8, 1},
    {"im1", "convert %s -alpha off -monochrome BMP3:%o", 40, 1, 0},
    {"im16bitfields565", "convert %s -alpha off -define bmp:subtype=RGB565 BMP:%o", 124, 16, 3, 7},
    {"im16bitfields555", "convert %s -alpha off -define bmp:subtype=RGB555 BMP:%o", 124, 16, 3, 7},
    {"im32alpha", "convert %s -alpha set -channel A -fx 'i/w' BMP:%o", 124, 32, 3},
    {"imos2", "convert %s -alpha off BMP2:%o", 12, 24, 0},
    {"pbm4", "pngtopnm %s | pnmquant 12 | ppmtobmp -windows -bpp 4 > %o", 40, 4, 0},
    {"pbm8os2", "pngtopnm %s | pnmquant 100 | ppmtobmp -os2 -bpp 8 > %o", 12, 8, 0},
    {"pbm24os2", "pngtopnm %s | ppmtobmp -os2 -bpp 24 > %o", 12, 24, 0},
    {"pbm1", "pngtopnm %s | pnmquant 2 | ppmtobmp -windows -bpp 1 > %o", 40, 1, 0},
};

std::string fill(std::string command, const std::string& src, const std::string& out)
{
    command.replace(command.find("%s"), 2, "'" + src + "'");
    command.replace(command.find("%o"), 2, "'" + out + "'");
    if (command.rfind("convert ", 0) == 0)
        command.replace(0, 7, convertTool());
    return command;
}

class BmpTools : public ::testing::TestWithParam<ToolCase> {};

TEST_P(BmpTools, MatchImageMagick)
{
    const ToolCase& c = GetParam();
    const std::string dir = kvtest::makeTempDir(c.name);
    const std::string src = writeSource(dir, "src", kW, kH, testPattern(kW, kH, false));
    const std::string path = dir + "/" + c.name + ".bmp";
    runOk(fill(c.command, src, path));
    const std::vector<uint8_t> file = readFile(path);
    ASSERT_GT(file.size(), 30u);
    const uint32_t headerSize = file[14] | file[15] << 8;
    EXPECT_EQ(headerSize, c.headerSize);
    const uint16_t bits = headerSize == 12 ? file[24] | file[25] << 8 : file[28] | file[29] << 8;
    EXPECT_EQ(bits, c.bits);
    if (headerSize > 12) {
        EXPECT_EQ(file[30] | file[31] << 8, int(c.compression));
    }

    const Decoded d = decodeFile(path);
    ASSERT_EQ(d.openCode, 0);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(d.format, DNIDEC_FORMAT_BMP);
    EXPECT_EQ(dniDIBIsIndexColor(d.image.get()), c.bits <= 8);
    EXPECT_EQ(d.alpha != nullptr, c.bits == 32);
    EXPECT_EQ(differingPixels(toRGBA(d.image.get(), d.alpha.get()), magickRGBA(path), c.tolerance), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BmpTools, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Hand-made files ---------------------------------------------------------------------

struct BmpSpec {
    uint32_t headerSize = 40;
    int32_t width = 4, height = 2;
    uint16_t planes = 1;
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    std::vector<uint8_t> palette; // encoded entries
    std::vector<uint32_t> masks;  // in the header (56+) or after it (40 with bit fields)
    std::vector<uint8_t> pixels;  // stored rows, bottom row first
};

std::vector<uint8_t> makeBmp(const BmpSpec& s)
{
    std::vector<uint8_t> info;
    put32le(info, s.headerSize);
    if (s.headerSize == 12) {
        put16le(info, uint32_t(s.width));
        put16le(info, uint32_t(s.height));
        put16le(info, s.planes);
        put16le(info, s.bits);
    } else {
        put32le(info, uint32_t(s.width));
        put32le(info, uint32_t(s.height));
        put16le(info, s.planes);
        put16le(info, s.bits);
        put32le(info, s.compression);
        put32le(info, uint32_t(s.pixels.size()));
        put32le(info, 2835);
        put32le(info, 2835);
        put32le(info, s.coloursUsed);
        put32le(info, 0);
        if (s.headerSize >= 56)
            for (size_t i = 0; i < 4; ++i)
                put32le(info, i < s.masks.size() ? s.masks[i] : 0);
        info.resize(s.headerSize, 0);
        if (s.headerSize == 40)
            for (uint32_t m : s.masks)
                put32le(info, m);
    }
    std::vector<uint8_t> out = {'B', 'M'};
    const uint32_t offset = uint32_t(14 + info.size() + s.palette.size());
    put32le(out, uint32_t(offset + s.pixels.size()));
    put32le(out, 0);
    put32le(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), s.palette.begin(), s.palette.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

// n entries of (i * 10, 100, 255 - i, reserved)
std::vector<uint8_t> paletteOf(int n, uint8_t reserved = 0, bool fourBytes = true)
{
    std::vector<uint8_t> p;
    for (int i = 0; i < n; ++i) {
        p.insert(p.end(), {uint8_t(i * 10), 100, uint8_t(255 - i)});
        if (fourBytes)
            p.push_back(reserved);
    }
    return p;
}

class BmpFiles : public ::testing::Test {
protected:
    std::string dir = kvtest::makeTempDir("bmp");
    int n = 0;
    std::string save(const std::vector<uint8_t>& bytes, const std::string& ext = ".bmp")
    {
        const std::string path = dir + "/f" + std::to_string(n++) + ext;
        writeFile(path, bytes);
        return path;
    }
    Decoded decode(const BmpSpec& s, const BeforeExecute& before = {}) { return decodeFile(save(makeBmp(s)), before); }
};

// Index of pixel (x, y from the top) of an indexed result.
uint8_t indexAt(const Decoded& d, int x, int y)
{
    const BITMAPINFO* img = d.image.get();
    return dniDIBBits(img)[size_t(img->bmiHeader.biHeight - 1 - y) * dniDIBWidthBytes(img) + x];
}

TEST_F(BmpFiles, DataInFrontIsFoundAt128ButNotAt100)
{
    BmpSpec s;
    s.palette = paletteOf(256);
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> plain = makeBmp(s);
    std::vector<uint8_t> at128(128, 0x5A), at100(100, 0x5A);
    at128.insert(at128.end(), plain.begin(), plain.end());
    at100.insert(at100.end(), plain.begin(), plain.end());
    const Decoded a = decodeFile(save(plain)), b = decodeFile(save(at128)), c = decodeFile(save(at100));
    ASSERT_EQ(a.executeCode, 0);
    ASSERT_EQ(b.executeCode, 0);
    EXPECT_EQ(toRGBA(a.image.get(), nullptr), toRGBA(b.image.get(), nullptr));
    EXPECT_EQ(indexAt(b, 0, 0), 5); // the first stored row is the bottom one
    EXPECT_EQ(c.openCode, 102);
}

// Plain rows a file is too short for are refused when it is opened, before the picture is
// made; run-length rows may leave pixels unset, so a short run-length file opens.
TEST_F(BmpFiles, AFileTooShortForItsPlainRowsIsRefusedWhenOpened)
{
    const struct {
        const char* what;
        uint16_t bits;
        uint32_t compression;
        int32_t width, height;
        size_t bytes;
        int32_t openCode;
    } cases[] = {
        {"true colour, 8000 squared in 100 bytes", 24, 0, 8000, 8000, 100, 105},
        {"bit fields, 8000 squared in 100 bytes", 32, 3, 8000, 8000, 100, 105},
        {"indexed, every row whole", 8, 0, 4, 2, 8, 0},
        {"indexed, the last row without its padding", 8, 0, 3, 2, 7, 0},
        {"indexed, the last row short of a pixel", 8, 0, 3, 2, 6, 105},
        {"true colour with alpha, a byte short", 32, 0, 2, 2, 15, 105},
        {"run-length, 8000 squared in its end mark", 8, 1, 8000, 8000, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BmpSpec s;
        s.bits = c.bits;
        s.compression = c.compression;
        s.width = c.width;
        s.height = c.height;
        if (c.bits <= 8)
            s.palette = paletteOf(256);
        if (c.compression == 3)
            s.masks = {0xFF0000, 0xFF00, 0xFF};
        s.pixels.assign(c.bytes, 0);
        if (c.compression == 1)
            s.pixels = {0, 1}; // the end of the bitmap
        EXPECT_EQ(decode(s).openCode, c.openCode);
    }
}

TEST_F(BmpFiles, HeadersAndLimits)
{
    BmpSpec s;
    s.palette = paletteOf(256);
    s.pixels.assign(8, 0);
    BmpSpec topDown = s;
    topDown.height = -10;
    EXPECT_EQ(decode(topDown).openCode, 104);
    BmpSpec wide = s;
    wide.width = 20001;
    EXPECT_EQ(decode(wide).openCode, 104);
    BmpSpec planes = s;
    planes.planes = 2;
    EXPECT_EQ(decode(planes).openCode, 102);
    BmpSpec odd = s;
    odd.headerSize = 20;
    EXPECT_EQ(decode(odd).openCode, 102);
    BmpSpec bits3 = s;
    bits3.bits = 3;
    EXPECT_EQ(decode(bits3).openCode, 108);
    BmpSpec rle4on8 = s;
    rle4on8.compression = 2;
    EXPECT_EQ(decode(rle4on8).executeCode, 108);
    // Header sizes that carry masks or more fields than the 40-byte one.
    for (uint32_t size : {56u, 64u, 108u, 124u, 52u}) {
        BmpSpec big = s;
        big.headerSize = size;
        const Decoded d = decode(big);
        EXPECT_EQ(d.executeCode, 0) << size;
    }
    // Data that ends inside the rows is refused when the file is opened; the last row's
    // padding may be missing.
    BmpSpec cut = s;
    cut.pixels.resize(3);
    EXPECT_EQ(decode(cut).openCode, 105);
}

TEST_F(BmpFiles, ColoursUsedDecidesHowManyEntriesAreRead)
{
    for (uint32_t used : {0u, 300u}) {
        BmpSpec s;
        s.coloursUsed = used;
        s.palette = paletteOf(256);
        s.pixels = {255, 254, 0, 0, 255, 254, 0, 0};
        const Decoded d = decode(s);
        ASSERT_EQ(d.executeCode, 0);
        EXPECT_EQ(dniDIBPaletteCount(d.image.get()), 256u);
        EXPECT_EQ(dniDIBPalette(d.image.get())[255].rgbRed, 0);
        EXPECT_EQ(dniDIBPalette(d.image.get())[255].rgbBlue, 246);
    }
    BmpSpec one;
    one.bits = 1;
    one.coloursUsed = 1;
    one.palette = paletteOf(1);
    one.pixels = {0x80, 0, 0, 0, 0x80, 0, 0, 0};
    Decoded d = decode(one);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(dniDIBPalette(d.image.get())[0].rgbRed, 255);
    EXPECT_EQ(indexAt(d, 0, 0), 1);
    BmpSpec five;
    five.bits = 4;
    five.coloursUsed = 5;
    five.palette = paletteOf(5);
    five.pixels = {0x41, 0x23, 0, 0, 0x41, 0x23, 0, 0};
    d = decode(five);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(dniDIBPaletteCount(d.image.get()), 5u);
    EXPECT_EQ(dniDIBPalette(d.image.get())[4].rgbRed, 251);
    EXPECT_EQ(indexAt(d, 0, 0), 4);
    EXPECT_EQ(indexAt(d, 3, 1), 3);
}

TEST_F(BmpFiles, AlphaRulesOfDirectColour)
{
    BmpSpec s;
    s.bits = 32;
    s.width = 2;
    s.height = 1;
    s.pixels = {10, 20, 30, 0, 40, 50, 60, 0};
    Decoded d = decode(s);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_FALSE(d.alpha);
    d = decode(s, [](DNIDECODER dec) { EXPECT_EQ(dniSetDecoderParam(dec, 103, 1, 0), 0); });
    ASSERT_TRUE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get()), (std::vector<uint8_t>{30, 20, 10, 0, 60, 50, 40, 0}));
    s.pixels[7] = 200;
    d = decode(s);
    ASSERT_TRUE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get()), (std::vector<uint8_t>{30, 20, 10, 0, 60, 50, 40, 200}));
    d = decode(s, [](DNIDECODER dec) { dniSetDecoderParam(dec, 103, 0, 0); });
    EXPECT_FALSE(d.alpha);

    // 16-bit 5-5-5: bit 15 is alpha.
    BmpSpec w16;
    w16.bits = 16;
    w16.width = 2;
    w16.height = 1;
    w16.pixels = {0x1F, 0x80, 0xE0, 0x03};
    d = decode(w16);
    ASSERT_TRUE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get()), (std::vector<uint8_t>{0, 0, 248, 255, 0, 248, 0, 0}));

    // Bit fields with every mask 0 read as 5-5-5; a 4-bit alpha field widens to 8 bits.
    BmpSpec fields = w16;
    fields.compression = 3;
    fields.masks = {0, 0, 0};
    d = decode(fields);
    EXPECT_FALSE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr), (std::vector<uint8_t>{0, 0, 248, 255, 0, 248, 0, 255}));
    BmpSpec argb = w16;
    argb.compression = 3;
    argb.headerSize = 56;
    argb.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
    argb.pixels = {0x3F, 0xA1, 0x00, 0x00};
    d = decode(argb);
    ASSERT_TRUE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get()), (std::vector<uint8_t>{16, 48, 240, 170, 0, 0, 0, 0}));
    // R565.
    BmpSpec r565 = w16;
    r565.compression = 0x35363552;
    r565.pixels = {0xFF, 0xFF, 0x00, 0xF8};
    d = decode(r565);
    EXPECT_FALSE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr), (std::vector<uint8_t>{248, 252, 248, 255, 248, 0, 0, 255}));
}

TEST_F(BmpFiles, AlphaRulesOfIndexedColour)
{
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.palette = paletteOf(256, 0);
    s.pixels = {0, 1, 0, 0};
    Decoded d = decode(s);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_FALSE(d.alpha);
    s.palette[4 * 1 + 3] = 128;
    d = decode(s);
    ASSERT_TRUE(d.alpha);
    const std::vector<uint8_t> rgba = toRGBA(d.image.get(), d.alpha.get());
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[7], 128);
    d = decode(s, [](DNIDECODER dec) { dniSetDecoderParam(dec, 102, 0, 0); });
    EXPECT_FALSE(d.alpha);
    // Three-byte entries never give alpha by the default rule.
    BmpSpec os2;
    os2.headerSize = 12;
    os2.width = 2;
    os2.height = 1;
    os2.palette = paletteOf(256, 0, false);
    os2.pixels = {0, 1, 0, 0};
    d = decode(os2);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_FALSE(d.alpha);
    EXPECT_EQ(dniDIBPalette(d.image.get())[1].rgbRed, 254);
}

TEST_F(BmpFiles, RunLengthEscapes)
{
    // RLE8, 10 x 4, stored rows from the bottom: row 0 ends after 3 pixels; row 1 gets a
    // delta (0, 2) at column 4, so row 2 stays empty and row 3 goes on at column 4.
    BmpSpec s;
    s.width = 10;
    s.height = 4;
    s.compression = 1;
    s.palette = paletteOf(256);
    s.pixels = {3, 7, 0, 0,           // stored row 0: 7 7 7, then end of row
                4, 9, 0, 2, 0, 2,     // stored row 1: 9 9 9 9, delta down 2
                0, 3, 1, 2, 3, 0,     // stored row 3 from column 4: absolute 1 2 3 (padded)
                20, 5,                // a run longer than the row is cut
                0, 1};
    Decoded d = decode(s);
    ASSERT_EQ(d.executeCode, 0);
    const int bottom = 3;
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(indexAt(d, x, bottom), x < 3 ? 7 : 0) << x;
        EXPECT_EQ(indexAt(d, x, bottom - 1), x < 4 ? 9 : 0) << x;
        EXPECT_EQ(indexAt(d, x, bottom - 2), 0) << x;
    }
    const uint8_t top[10] = {0, 0, 0, 0, 1, 2, 3, 5, 5, 5};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(indexAt(d, x, 0), top[x]) << x;

    // RLE4 against ImageMagick's reading of the same file.
    BmpSpec r4;
    r4.bits = 4;
    r4.width = 9;
    r4.height = 3;
    r4.compression = 2;
    r4.palette = paletteOf(16);
    r4.pixels = {5, 0x12, 0, 4, 0x34, 0x56, 0, 0,           // 1 2 1 2 1, absolute 3 4 5 6
                 9, 0xAB, 0, 0,                           // a whole row of A B ...
                 0, 3, 0xCD, 0xE0, 2, 0xFF, 0, 1,
                 0, 0}; // a padding word past the end: ImageMagick reads one word ahead
    const std::string path = save(makeBmp(r4));
    d = decodeFile(path);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(differingPixels(toRGBA(d.image.get(), nullptr), magickRGBA(path)), 0u);
    EXPECT_EQ(indexAt(d, 8, 2), 6);
    EXPECT_EQ(indexAt(d, 4, 0), 15);

    // Absolute runs that cross the end of the row are cut there; data that stops before
    // the end of the bitmap is an early end.
    BmpSpec hostile = s;
    hostile.pixels = {0, 255};
    hostile.pixels.resize(2 + 256, 0x42);
    hostile.pixels.insert(hostile.pixels.end(), {0, 1});
    d = decode(hostile);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(indexAt(d, 9, 3), 0x42);
    BmpSpec cut = s;
    cut.pixels = {3, 7, 0, 0, 4};
    EXPECT_EQ(decode(cut).executeCode, 105);
}

TEST_F(BmpFiles, BitmapArraysDecodeTheirLastImage)
{
    BmpSpec s;
    s.width = 1;
    s.height = 1;
    s.palette = paletteOf(256);
    s.pixels = {3, 0, 0, 0};
    const std::vector<uint8_t> bmp = makeBmp(s);
    // Entry at 0 -> entry at 14 -> image; offsets inside the bitmap are relative to the
    // start of the file, so the image's pixel offset moves by 28.
    std::vector<uint8_t> file = {'B', 'A'};
    put32le(file, 40);
    put32le(file, 14);
    put16le(file, 0);
    put16le(file, 0);
    file.insert(file.end(), {'B', 'A'});
    put32le(file, 40);
    put32le(file, 0);
    put16le(file, 0);
    put16le(file, 0);
    std::vector<uint8_t> moved = bmp;
    const uint32_t offset = (moved[10] | moved[11] << 8) + 28;
    moved[10] = uint8_t(offset);
    moved[11] = uint8_t(offset >> 8);
    file.insert(file.end(), moved.begin(), moved.end());
    Decoded d = decodeFile(save(file));
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(indexAt(d, 0, 0), 3);
    // An array whose entry points at itself never ends: refused.
    std::vector<uint8_t> loop = {'B', 'A'};
    put32le(loop, 40);
    put32le(loop, 14);
    put16le(loop, 0);
    put16le(loop, 0);
    loop.insert(loop.end(), {'B', 'A'});
    put32le(loop, 40);
    put32le(loop, 14);
    put16le(loop, 0);
    put16le(loop, 0);
    EXPECT_EQ(decodeFile(save(loop)).openCode, 102);
}

TEST_F(BmpFiles, Parameters)
{
    BmpSpec s;
    s.palette = paletteOf(256);
    s.pixels.assign(8, 0);
    const std::string path = save(makeBmp(s));
    decodeFile(path, [](DNIDECODER dec) {
        EXPECT_EQ(dniSetDecoderParam(dec, 102, 3, 0), 107);
        EXPECT_EQ(dniSetDecoderParam(dec, 103, 2, 0), 0);
        EXPECT_EQ(dniSetDecoderParam(dec, 101, 1, 0), 0);
        EXPECT_EQ(dniSetDecoderParam(dec, 104, 0, 0), 108);
    });
    // A BMP parameter on a decoder that selected another format.
    const std::string png = dir + "/p.png";
    PngSpec spec;
    spec.pixels = {1, 2, 3};
    ASSERT_TRUE(writePng(png, spec));
    decodeFile(png, [](DNIDECODER dec) { EXPECT_EQ(dniSetDecoderParam(dec, 101, 1, 0), 108); });
    // With 101 on, an 8-bit bitmap's alpha table is delivered as read.
    const Decoded d = decodeFile(path, [](DNIDECODER dec) { dniSetDecoderParam(dec, 101, 1, 0); });
    ASSERT_TRUE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get())[3], 0);
}
} // namespace
