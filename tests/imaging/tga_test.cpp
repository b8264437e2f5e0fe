// The TGA decoder: files of every image type and origin written by ImageMagick and netpbm
// decode to ImageMagick's own pixels; hand-made files cover 16-bit pixels, colour maps,
// run-length packets and damaged headers.
#include "imaging/decoder/tga.h"
#include "layerdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace imgtest;

namespace {
// Two different odd sides, so swapped axes cannot pass unnoticed. A row of 29 three-byte pixels
// takes 87 bytes, not a multiple of four, which brings out mistakes in row padding.
constexpr int kW = 29, kH = 17;

struct ToolCase {
    // Also names the temporary directory and the GoogleTest instance, so it must be unique and
    // made of letters and digits.
    const char* name;
    const char* options; // ImageMagick options, or a netpbm pipeline when it starts with '|'
    bool alpha;
    // The values expected in header bytes 2 and 16 of the written file; they are not passed to the
    // tools.
    int type, depth;
};

// ImageMagick 6 writes and reads its bottom-up files top row first, so it serves as the
// reference for top-left files only; netpbm's own reader checks its bottom-up files.
const ToolCase kToolCases[] = {
    {"mapped", "-type palette -colors 100", false, 1, 8},
    {"truecolour", "", false, 2, 24},
    {"truecolourAlpha", "", true, 2, 32},
    {"grey", "-type grayscale", false, 3, 8},
    {"mappedRle", "-compress RLE -type palette -colors 100", false, 9, 8},
    {"truecolourRle", "-compress RLE", false, 10, 24},
    {"truecolourAlphaRle", "-compress RLE", true, 10, 32},
    {"greyRle", "-compress RLE -type grayscale", false, 11, 8},
    {"netpbmMapped", "| pnmquant 50 | ppmtotga -cmap -norle", false, 1, 8},
    {"netpbmRgbRle", "| ppmtotga -rgb", false, 10, 24},
    {"netpbmGrey", "| ppmtopgm | ppmtotga -mono -norle", false, 3, 8},
};

std::string writeTool(const ToolCase& c, const std::string& dir)
{
    const std::string src = writeSource(dir, "src", kW, kH, testPattern(kW, kH, c.alpha));
    const std::string path = dir + "/out.tga";
    // An empty option string has its terminator at index 0 and so takes the ImageMagick branch. A
    // pipeline already begins with its own bar and can be appended to pngtopnm as it stands.
    if (c.options[0] == '|')
        runOk("pngtopnm '" + src + "' " + c.options + " > '" + path + "'");
    else
        runOk(convertTool() + " '" + src + "' " + (c.alpha ? "" : "-alpha off ") + c.options +
              " -orient TopLeft 'TGA:" + path + "'");
    return path;
}

class TgaTools : public ::testing::TestWithParam<ToolCase> {};

TEST_P(TgaTools, MatchTheWritersOwnReading)
{
    const ToolCase& c = GetParam();
    const std::string dir = kvtest::makeTempDir(c.name);
    const std::string path = writeTool(c, dir);
    const std::vector<uint8_t> file = readFile(path);
    ASSERT_GT(file.size(), 18u);
    // These checks concern the tool, not the decoder: if it chose another type, depth or row
    // order, the case would pass without testing what its name says.
    ASSERT_EQ(file[2], c.type);
    ASSERT_EQ(file[16], c.depth);
    const bool netpbm = c.options[0] == '|';
    // In the descriptor byte 0x20 means top row first and 0x10 right to left. The netpbm files
    // have neither bit, so they are bottom-up.
    ASSERT_EQ(file[17] & 0x30, netpbm ? 0 : 0x20);

    const Decoded d = decodeFile(path);
    ASSERT_EQ(d.openCode, 0);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(d.format, DNIDEC_FORMAT_TGA);
    // Colour-mapped and grey files both have 8-bit pixels here, and both must decode to an indexed
    // picture.
    EXPECT_EQ(dniDIBIsIndexColor(d.image.get()), c.depth == 8);
    EXPECT_EQ(d.alpha != nullptr, c.alpha);
    std::vector<uint8_t> expected;
    if (netpbm) {
        runOk("tgatoppm '" + path + "' > '" + dir + "/ref.ppm'");
        expected = readNetpbm(dir + "/ref.ppm");
    } else {
        expected = magickRGBA(path);
    }
    EXPECT_EQ(differingPixels(toRGBA(d.image.get(), d.alpha.get()), expected), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TgaTools, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An uncompressed top-left file laid out again in another row and column order, plain or
// as raw run-length packets of at most 128 values that never leave their row.
std::vector<uint8_t> relay(const std::vector<uint8_t>& file, bool up, bool right, bool rle)
{
    // The map length is a little-endian count of entries, and the entry size in bits is rounded up
    // to whole bytes: 15 bits take (15 + 7) / 8 = 2 bytes.
    const size_t mapBytes = file[1] ? size_t(file[5] | file[6] << 8) * ((file[7] + 7) / 8) : 0;
    // The pixels follow the 18-byte header, the id field and the map. All of that is copied
    // unchanged before two header bytes are patched; anything after the pixels is left out.
    const size_t start = 18 + file[0] + mapBytes;
    const int w = file[12] | file[13] << 8, h = file[14] | file[15] << 8;
    const int bpp = file[2] == 1 || file[2] == 3 ? 1 : file[16] / 8;
    std::vector<uint8_t> out(file.begin(), file.begin() + long(start));
    // Each run-length type is its plain type plus 8, for instance 2 becomes 10. The input must
    // therefore be of type 1, 2 or 3.
    out[2] = uint8_t(file[2] + (rle ? 8 : 0));
    // The low four bits hold the number of alpha bits and are kept; both order bits are set anew.
    out[17] = uint8_t((file[17] & 0x0F) | (up ? 0 : 0x20) | (right ? 0x10 : 0));
    for (int n = 0; n < h; ++n) {
        // n counts rows as they are written and y is the row in the picture. With 17 rows and up
        // set, the first row written is row 16.
        const int y = up ? h - 1 - n : n;
        std::vector<uint8_t> row;
        for (int i = 0; i < w; ++i) {
            const int x = right ? w - 1 - i : i;
            const uint8_t* px = &file[start + (size_t(y) * w + x) * bpp];
            row.insert(row.end(), px, px + bpp);
        }
        if (!rle) {
            out.insert(out.end(), row.begin(), row.end());
            continue;
        }
        for (int x = 0; x < w; x += 128) {
            const int count = std::min(128, w - x);
            // A raw packet has its top bit clear and stores its count less one, so 128 values give
            // 0x7F and a row of 29 gives 28. Counts above 128 would set the run bit.
            out.push_back(uint8_t(count - 1));
            out.insert(out.end(), row.begin() + long(x) * bpp, row.begin() + long(x + count) * bpp);
        }
    }
    return out;
}

TEST(TgaOrigins, EveryRowAndColumnOrderGivesTheSamePicture)
{
    for (const ToolCase& c : kToolCases) {
        // relay reads uncompressed top-left input, which leaves the first four tool cases.
        if (c.type > 3 || c.options[0] == '|')
            continue;
        SCOPED_TRACE(c.name);
        const std::string dir = kvtest::makeTempDir(c.name);
        const std::string path = writeTool(c, dir);
        const std::vector<uint8_t> file = readFile(path);
        const Decoded reference = decodeFile(path);
        ASSERT_EQ(reference.executeCode, 0);
        const std::vector<uint8_t> picture = toRGBA(reference.image.get(), reference.alpha.get());
        // Bit 0 of order means bottom-up, bit 1 right to left and bit 2 run-length packets, so 5
        // is a bottom-up run-length file. The reference comes from the same decoder; its agreement
        // with the tools is tested above.
        for (int order = 0; order < 8; ++order) {
            const std::string variant = dir + "/v" + std::to_string(order) + ".tga";
            writeFile(variant, relay(file, order & 1, order & 2, order & 4));
            const Decoded d = decodeFile(variant);
            ASSERT_EQ(d.executeCode, 0) << order;
            EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get()), picture) << order;
        }
    }
}

// --- Hand-made files ---------------------------------------------------------------------

struct TgaSpec {
    // The defaults describe a 2 x 2 uncompressed 24-bit picture, bottom row first and without a
    // map. Nothing checks that the fields agree, so a test can build a contradictory header by
    // changing one of them.
    uint8_t mapType = 0, type = 2, entrySize = 0, depth = 24, descriptor = 0;
    uint16_t first = 0, length = 0, width = 2, height = 2;
    std::vector<uint8_t> id, map, pixels;
};

std::vector<uint8_t> makeTga(const TgaSpec& s)
{
    std::vector<uint8_t> f = {uint8_t(s.id.size()), s.mapType, s.type};
    put16le(f, s.first);
    put16le(f, s.length);
    f.push_back(s.entrySize);
    // Four zero bytes for the x and y origin bring the header to its 18 bytes: 3 + 2 + 2 + 1 + 4 +
    // 2 + 2 + 1 + 1.
    put32le(f, 0);
    put16le(f, s.width);
    put16le(f, s.height);
    f.push_back(s.depth);
    f.push_back(s.descriptor);
    for (const auto* part : {&s.id, &s.map, &s.pixels})
        f.insert(f.end(), part->begin(), part->end());
    return f;
}

class TgaFiles : public ::testing::Test {
protected:
    std::string dir = kvtest::makeTempDir("tga");
    // Gives each decode its own file name, so one test can write several files into the same
    // directory.
    int n = 0;
    Decoded decode(const TgaSpec& s, const BeforeExecute& before = {})
    {
        const std::string path = dir + "/f" + std::to_string(n++) + ".tga";
        writeFile(path, makeTga(s));
        return decodeFile(path, before);
    }
};

TEST_F(TgaFiles, SixteenBitPixelsAndOrder)
{
    TgaSpec s;
    s.depth = 16;
    // Little-endian words: 0x7FFF white, 0x801F blue, 0x7C00 red, 0x03E0 green. Five bits become
    // the upper bits of a byte, so 31 reads as 31 * 8 = 248, not 255. The top bit of the blue word
    // must not affect its colour.
    s.pixels = {0xFF, 0x7F, 0x1F, 0x80, 0x00, 0x7C, 0xE0, 0x03}; // bottom row first
    Decoded d = decode(s);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr),
              (std::vector<uint8_t>{248, 0, 0, 255, 0, 248, 0, 255, 248, 248, 248, 255, 0, 0, 248, 255}));
    // The same bytes now start at the top right: the first word, white, lands there and blue to
    // its left, with red and green below.
    s.descriptor = 0x30; // top to bottom, right to left
    d = decode(s);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr),
              (std::vector<uint8_t>{0, 0, 248, 255, 248, 248, 248, 255, 0, 248, 0, 255, 248, 0, 0, 255}));
}

TEST_F(TgaFiles, ThirtyTwoBitPixelsCarryAlphaMirroredWithThem)
{
    TgaSpec s;
    s.depth = 32;
    s.width = 2;
    s.height = 1;
    // 0x10 for right to left plus 8 alpha bits. The bytes are blue, green, red, alpha, so the
    // first pixel becomes 3, 2, 1, 40 and stands on the right.
    s.descriptor = 0x18;
    s.pixels = {1, 2, 3, 40, 5, 6, 7, 80};
    const Decoded d = decode(s);
    ASSERT_TRUE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get()), (std::vector<uint8_t>{7, 6, 5, 80, 3, 2, 1, 40}));
}

TEST_F(TgaFiles, ColourMaps)
{
    // 300 entries of 24 bits: 256 make the palette, the rest is skipped before the pixels.
    TgaSpec s;
    s.mapType = 1;
    s.type = 1;
    s.entrySize = 24;
    s.length = 300;
    s.depth = 8;
    s.width = 2;
    s.height = 1;
    for (int i = 0; i < 300; ++i)
        s.map.insert(s.map.end(), {uint8_t(i), uint8_t(i / 2), 7});
    // Entry 5 is stored as 5, 2, 7 and read as red 7, green 2, blue 5. The 44 entries beyond 256
    // take 132 bytes; if they were not skipped, map bytes would be taken for these two indices.
    s.pixels = {5, 255};
    s.id = {'i', 'd'};
    Decoded d = decode(s);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(dniDIBPaletteCount(d.image.get()), 256u);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr), (std::vector<uint8_t>{7, 2, 5, 255, 7, 127, 255, 255}));
    EXPECT_FALSE(d.alpha);

    // A map of 32-bit entries gives per-index alpha; 16-bit entries read like pixels.
    TgaSpec a = s;
    a.entrySize = 32;
    a.length = 2;
    a.map = {10, 20, 30, 0, 40, 50, 60, 200};
    a.pixels = {0, 1};
    d = decode(a);
    ASSERT_TRUE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), d.alpha.get()), (std::vector<uint8_t>{30, 20, 10, 0, 60, 50, 40, 200}));
    TgaSpec w = a;
    w.entrySize = 16;
    // The words are 0x001F and 0x83E0. Their top bits differ, yet no alpha picture may result from
    // them.
    w.map = {0x1F, 0x00, 0xE0, 0x83};
    d = decode(w);
    EXPECT_FALSE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr), (std::vector<uint8_t>{0, 0, 248, 255, 0, 248, 0, 255}));
    // Entries stand for the indices from the first index on.
    TgaSpec offset = a;
    offset.entrySize = 24;
    offset.first = 1;
    offset.length = 2;
    // With a first index of 1 these two entries serve indices 1 and 2, so index 1 must find the
    // first one stored.
    offset.map = {10, 20, 30, 40, 50, 60};
    offset.pixels = {1, 2};
    d = decode(offset);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr), (std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 255}));
    // A true-colour image with an unused 32-bit map stays opaque.
    TgaSpec unused;
    unused.mapType = 1;
    unused.entrySize = 32;
    unused.length = 1;
    // The entry has alpha 0, which would show up if the map were applied. Its four bytes must
    // still be skipped to reach the pixel.
    unused.map = {1, 2, 3, 0};
    unused.width = 1;
    unused.height = 1;
    unused.pixels = {9, 8, 7};
    d = decode(unused);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_FALSE(d.alpha);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr), (std::vector<uint8_t>{7, 8, 9, 255}));
}

TEST_F(TgaFiles, RunLengthPacketsMustEndWithTheirRow)
{
    TgaSpec s;
    s.type = 11;
    s.depth = 8;
    s.width = 3;
    s.height = 2;
    // 0x82 is the run bit plus 3 - 1, and 0x02 is a raw packet of three. Rows are stored bottom
    // first, so the nines come last in the expected picture.
    s.pixels = {0x82, 9, 0x02, 1, 2, 3}; // a run of three, three raw values
    Decoded d = decode(s);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(toRGBA(d.image.get(), nullptr),
              (std::vector<uint8_t>{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255}));
    s.pixels = {0x83, 9, 0x01, 2, 3}; // the run of four crosses into the second row
    EXPECT_EQ(decode(s).executeCode, 103);
    // Two bytes pass the length check at opening, since 6 pixels could need as little as one
    // packet. The missing second row is noticed during decoding, hence an execute code.
    s.pixels = {0x82, 9};
    EXPECT_EQ(decode(s).executeCode, 105);
}

TEST_F(TgaFiles, HeadersAndParameters)
{
    // Type 0 carries no picture data and decodes to black. The specs below mostly copy this one
    // and change just what is needed to have the file refused.
    TgaSpec blank;
    blank.type = 0;
    blank.width = 3;
    blank.height = 2;
    Decoded d = decode(blank);
    ASSERT_EQ(d.executeCode, 0);
    EXPECT_EQ(d.width, 3);
    std::vector<uint8_t> black;
    for (int i = 0; i < 6; ++i)
        black.insert(black.end(), {0, 0, 0, 255});
    EXPECT_EQ(toRGBA(d.image.get(), nullptr), black);
    TgaSpec type4 = blank;
    type4.type = 4;
    EXPECT_EQ(decode(type4).openCode, 102);
    TgaSpec map2 = blank;
    map2.mapType = 2;
    EXPECT_EQ(decode(map2).openCode, 102);
    TgaSpec depth15 = blank;
    depth15.depth = 15;
    EXPECT_EQ(decode(depth15).openCode, 108);
    TgaSpec entry8 = blank;
    entry8.mapType = 1;
    entry8.length = 4;
    entry8.entrySize = 8;
    EXPECT_EQ(decode(entry8).openCode, 108);
    TgaSpec firstBeyond = entry8;
    // The entry size is made valid again, so that the first index, equal to the map length of 4,
    // is what gets refused.
    firstBeyond.entrySize = 24;
    firstBeyond.first = 4;
    EXPECT_EQ(decode(firstBeyond).openCode, 102);
    TgaSpec grey8 = blank;
    grey8.type = 2;
    grey8.depth = 8;
    grey8.pixels.assign(6, 0);
    EXPECT_EQ(decode(grey8).executeCode, 108);
    TgaSpec wideIndex = blank;
    wideIndex.type = 3;
    wideIndex.depth = 16;
    EXPECT_EQ(decode(wideIndex).openCode, 108);
    TgaSpec cut;
    // Rows of 2 * 3 = 6 bytes make 6 + 1 = 7 the least that opens; three are too few.
    cut.pixels = {1, 2, 3};
    EXPECT_EQ(decode(cut).openCode, 105);
    // Setting a parameter needs a live decoder, so the check runs inside the callback. A valid
    // picture is used, so that the 108 comes from the parameter ids.
    decode(blank, [](DNIDECODER dec) {
        for (uint32_t id : {101u, 201u, 301u, 401u})
            EXPECT_EQ(dniSetDecoderParam(dec, id, 1, 0), 108);
    });
}
// A file too short for the picture its header declares is refused when it is opened, before
// the picture is made; one just long enough opens. Rows need all but the last row's bytes
// but one, run-length data a packet of a value for every 128 pixels.
TEST_F(TgaFiles, AFileTooShortForItsPictureIsRefusedWhenOpened)
{
    const struct {
        const char* what;
        uint8_t type, depth;
        uint16_t width, height;
        size_t bytes;
        int32_t openCode;
    } cases[] = {
        {"grey, 8192 squared in 100 bytes", 3, 8, 8192, 8192, 100, 105},
        {"true colour, 8192 squared in 100 bytes", 2, 24, 8192, 8192, 100, 105},
        {"run-length grey, 8192 squared in 6900 bytes", 11, 8, 8192, 8192, 6900, 105},
        {"run-length alpha, 20000 by 7000 in 6900 bytes", 10, 32, 20000, 7000, 6900, 105},
        {"grey, every row but the last whole", 3, 8, 50, 40, 39 * 50 + 1, 0},
        {"grey, a row and more missing", 3, 8, 50, 40, 39 * 50, 105},
        {"true colour, just enough", 2, 24, 50, 40, 39 * 50 * 3 + 1, 0},
        {"run-length grey, one packet of two bytes per 128 pixels", 11, 8, 50, 40, 32, 0},
        {"run-length grey, a byte short", 11, 8, 50, 40, 31, 105},
        {"run-length true colour, four bytes per packet", 10, 24, 128, 3, 12, 0},
        {"run-length true colour, a byte short", 10, 24, 128, 3, 11, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TgaSpec s;
        s.type = c.type;
        s.depth = c.depth;
        s.width = c.width;
        s.height = c.height;
        // Where runs of 128 are longer than a row, the data cannot decode. That does not matter
        // here, because the test looks at the open code and the width alone.
        s.pixels.assign(c.bytes, 0xFF); // runs of 128 where run-length
        const Decoded d = decode(s);
        EXPECT_EQ(d.openCode, c.openCode);
        if (c.openCode == 0) {
            EXPECT_EQ(d.width, c.width);
        }
    }
}
} // namespace

