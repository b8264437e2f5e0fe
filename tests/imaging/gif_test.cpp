// The GIF decoder: ImageMagick's plain, interlaced, transparent and animated files decode
// to ImageMagick's own pixels (frame by frame, composed, when asked); hand-made files cover
// the parameters, the LZW edge cases and damaged data.
#include "imaging/decoder/gif.h"
#include "targetdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace imgtest;

namespace {
// Checks GIF decoding against two kinds of input. Files made by ImageMagick's command line tool
// are decoded and compared pixel by pixel with that tool's own rendering, while files assembled
// byte by byte with lzw and GifWriter are checked for exact result codes, sizes, palette indices
// and delivered layers. Both go through a file in a temporary folder and decodeLayers, whose
// optional callback sets parameters on the opened decoder before it executes. The tests for RGBA
// targets use expectSamePixels and decodeIntoTarget instead.
constexpr int kW = 31, kH = 19;

TEST(GifTools, StillImagesMatchImageMagick)
{
    const std::string dir = kvtest::makeTempDir("gif");
    const std::string src = writeSource(dir, "src", kW, kH, testPattern(kW, kH, true));
    // The options are pasted into the shell command between the source and the output file. The
    // threshold on the alpha channel makes each pixel fully opaque or fully transparent, the two
    // states a GIF can hold, so rounding of alpha cannot cause differences.
    struct Case {
        const char* name;
        const char* options;
        bool alpha;
    } cases[] = {
        {"plain", "-alpha off", false},
        {"interlaced", "-alpha off -interlace GIF", false},
        {"transparent", "-channel A -threshold 50% +channel", true},
        {"transparentInterlaced", "-channel A -threshold 50% +channel -interlace GIF", true},
        {"fewColours", "-alpha off -colors 4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".gif";
        runOk(convertTool() + " '" + src + "' " + c.options + " '" + path + "'");
        const Layers l = decodeLayers(path);
        ASSERT_EQ(l.openCode, 0);
        ASSERT_EQ(l.executeCode, 0);
        EXPECT_EQ(l.format, DNIDEC_FORMAT_GIF);
        // Stops the test here, because the checks below index layers[0].
        ASSERT_EQ(l.layers.size(), 1u);
        EXPECT_TRUE(dniDIBIsIndexColor(l.layers[0].image.get()));
        EXPECT_EQ(l.layers[0].alpha != nullptr, c.alpha);
        EXPECT_EQ(differingPixels(l.layers[0].rgba(), magickRGBA(path)), 0u);
        // Each fills its screen: it goes straight into an RGBA target with the same pixels.
        expectSamePixels(path, true);
    }
}

// Three frames of different sizes and places with every disposal method.
std::string writeAnimation(const std::string& dir)
{
    // The first picture is 20 x 14 and sets the screen; the others are smaller, so that their
    // place and what remains around them matter.
    const std::string a = writeSource(dir, "a", 20, 14, testPattern(20, 14, false));
    const std::string b = writeSource(dir, "b", 9, 6, testPattern(9, 6, true));
    const std::string c = writeSource(dir, "c", 7, 7, testPattern(7, 7, true));
    const std::string path = dir + "/anim.gif";
    // ImageMagick applies -dispose, -delay and -page to the pictures read after them, so each
    // group stands before its file. The list a, b, c, b gives four frames with delays 7, 12, 20
    // and 5. The frame at +4+3 covers x 4 to 12 and y 3 to 8, and the one at +10+6 starts inside
    // it, so a wrong disposal shows up in the pixels.
    runOk(convertTool() + " -loop 3 -delay 7 -dispose none '" + a + "' -channel A -threshold 50% +channel" +
          " -dispose background -delay 12 -page +4+3 '" + b + "' -dispose previous -delay 20 -page +10+6 '" + c +
          "' -dispose none -delay 5 -page +1+1 '" + b + "' -channel A -threshold 50% +channel '" + path + "'");
    return path;
}

TEST(GifTools, AnimationsGiveTheirFirstFrameOnTheScreenByDefault)
{
    const std::string dir = kvtest::makeTempDir("anim");
    const std::string path = writeAnimation(dir);
    const Layers l = decodeLayers(path);
    ASSERT_EQ(l.executeCode, 0);
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_EQ(l.width, 20);
    EXPECT_EQ(l.height, 14);
    EXPECT_EQ(l.layers[0].width(), 20);
    EXPECT_EQ(l.layers[0].delay, 7u);
    EXPECT_EQ(l.animationMode, 1);
    EXPECT_EQ(l.loopCount, 2); // the file's value: ImageMagick stores the repeats after the first play
    // The suffix [0] makes ImageMagick read the first frame alone.
    EXPECT_EQ(differingPixels(l.layers[0].rgba(), magickRGBA(path + "[0]")), 0u);
}

TEST(GifTools, ComposedFramesMatchImageMagicksCoalescing)
{
    const std::string dir = kvtest::makeTempDir("compose");
    const std::string path = writeAnimation(dir);
    // Parameter 304 delivers every frame instead of the first one. Adding 303 turns the layers
    // from indexed pictures into composed true-colour ones, as the checks below tell apart.
    const Layers l = decodeLayers(path, [](DNIDECODER dec) {
        EXPECT_EQ(dniSetDecoderParam(dec, 304, 1, 0), 0);
        EXPECT_EQ(dniSetDecoderParam(dec, 303, 1, 1), 0);
    });
    ASSERT_EQ(l.executeCode, 0);
    // Also guards delays[i] below, which has four entries.
    ASSERT_EQ(l.layers.size(), 4u);
    // +adjoin writes one file per frame and %d numbers them from 0, so frame0.rgba to frame3.rgba
    // each hold 20 * 14 * 4 = 1120 raw bytes.
    runOk(convertTool() + " '" + path + "' -coalesce +adjoin -depth 8 'rgba:" + dir + "/frame%d.rgba'");
    const uint32_t delays[] = {7, 12, 20, 5};
    for (size_t i = 0; i < l.layers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.layers[i].delay, delays[i]);
        EXPECT_FALSE(dniDIBIsIndexColor(l.layers[i].image.get()));
        const std::vector<uint8_t> expected = readFile(dir + "/frame" + std::to_string(i) + ".rgba");
        EXPECT_EQ(differingPixels(l.layers[i].rgba(), expected), 0u);
    }
    // Frame by frame on the indexed canvas: every frame has the size of the screen.
    const Layers indexed = decodeLayers(path, [](DNIDECODER dec) { dniSetDecoderParam(dec, 304, 1, 0); });
    ASSERT_EQ(indexed.layers.size(), 4u);
    for (const Layer& f : indexed.layers) {
        EXPECT_EQ(f.width(), 20);
        EXPECT_EQ(f.height(), 14);
    }
}

// --- Hand-made files ---------------------------------------------------------------------

// Pixels as LZW codes that never grow the table: a clear code before every pixel.
std::vector<uint8_t> lzw(const std::vector<uint8_t>& pixels, int minimum = 3, bool endCode = true)
{
    std::vector<uint8_t> bytes;
    uint32_t buffer = 0;
    int bits = 0;
    // With a clear code before each pixel the width stays at minimum + 1 bits. For pixels 1 and 2
    // with minimum 3 the 4-bit codes are 8, 1, 8, 2, 9, which pack into 0x18, 0x28, 0x09.
    const int size = minimum + 1;
    // Codes fill bytes from the low bit up. Fewer than 8 bits are left over between calls, so the
    // 32-bit buffer has room for the next code.
    auto put = [&](uint32_t code) {
        buffer |= code << bits;
        bits += size;
        while (bits >= 8) {
            bytes.push_back(uint8_t(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    };
    for (uint8_t p : pixels) {
        put(1u << minimum);
        put(p);
    }
    // Leaving the end code out gives the truncated streams that the damaged-data tests need.
    if (endCode)
        put((1u << minimum) + 1);
    if (bits > 0)
        bytes.push_back(uint8_t(buffer));
    std::vector<uint8_t> blocks = {uint8_t(minimum)};
    // A sub-block's length is one byte, so longer data is split after 255 bytes; the zero length
    // pushed afterwards ends the chain.
    for (size_t i = 0; i < bytes.size(); i += 255) {
        const size_t n = std::min<size_t>(255, bytes.size() - i);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), bytes.begin() + long(i), bytes.begin() + long(i + n));
    }
    blocks.push_back(0);
    return blocks;
}

// Appends blocks in the order of the calls, which return the writer so that they can be chained.
// The bytes in f are open to the tests, which patch header fields directly.
struct GifWriter {
    std::vector<uint8_t> f;
    explicit GifWriter(int w, int h, int colours = 8, const char* signature = "GIF89a")
    {
        f.assign(signature, signature + 6);
        put16le(f, uint32_t(w));
        put16le(f, uint32_t(h));
        int bits = 0;
        // Finds the smallest size field whose table of 2 << bits entries holds the colours: 8
        // colours give bits 2, packed byte 0x82 and a table of 24 bytes.
        while ((2 << bits) < colours)
            ++bits;
        f.push_back(uint8_t(0x80 | bits));
        // These two bytes are the background colour index, at offset 11, and the pixel aspect
        // ratio.
        f.push_back(0);
        f.push_back(0);
        // Each entry gets its own red value, so comparing red alone is enough to recognise an
        // entry that moved.
        for (int i = 0; i < (2 << bits); ++i)
            f.insert(f.end(), {uint8_t(i * 30), uint8_t(100 + i), uint8_t(255 - i * 20)});
    }
    GifWriter& control(int delay, int transparent, int disposal = 0)
    {
        // The disposal method sits from bit 2 up and the transparency flag in bit 0, so control(0,
        // 3, 2) writes 9. A negative transparent index clears the flag and stores index 0.
        f.insert(f.end(), {0x21, 0xF9, 4, uint8_t((disposal << 2) | (transparent >= 0 ? 1 : 0))});
        put16le(f, uint32_t(delay));
        f.insert(f.end(), {uint8_t(transparent >= 0 ? transparent : 0), 0});
        return *this;
    }
    GifWriter& loop(int count)
    {
        const char app[] = "NETSCAPE2.0";
        f.insert(f.end(), {0x21, 0xFF, 11});
        // Copies 11 characters and leaves out the string's terminating zero, which would break the
        // block's declared length.
        f.insert(f.end(), app, app + 11);
        f.insert(f.end(), {3, 1, uint8_t(count), uint8_t(count >> 8), 0});
        return *this;
    }
    // The data follows the descriptor unchanged, so a local colour table named in packed has to
    // stand in front of the LZW bytes.
    GifWriter& image(int x, int y, int w, int h, const std::vector<uint8_t>& data, uint8_t packed = 0)
    {
        f.push_back(0x2C);
        put16le(f, uint32_t(x));
        put16le(f, uint32_t(y));
        put16le(f, uint32_t(w));
        put16le(f, uint32_t(h));
        f.push_back(packed);
        f.insert(f.end(), data.begin(), data.end());
        return *this;
    }
    std::vector<uint8_t> end()
    {
        // Adds the trailer to a copy, so a writer can be finished more than once;
        // LoopCountsAndTransparentIndexFirst decodes the same one twice.
        std::vector<uint8_t> out = f;
        out.push_back(0x3B);
        return out;
    }
};

// GoogleTest builds a new fixture for each test, so each gets its own folder and numbering from 0.
// The counter keeps several decodes in one test from overwriting each other's file.
class GifFiles : public ::testing::Test {
protected:
    std::string dir = kvtest::makeTempDir("giffiles");
    int n = 0;
    Layers decode(const std::vector<uint8_t>& bytes, const BeforeExecute& before = {})
    {
        const std::string path = dir + "/f" + std::to_string(n++) + ".gif";
        writeFile(path, bytes);
        return decodeLayers(path, before);
    }
};

uint8_t indexAt(const Layer& l, int x, int y)
{
    // DIB rows are stored from the bottom up and padded to dniDIBWidthBytes: in a picture 2 rows
    // high, y = 1 is the first stored row.
    const BITMAPINFO* img = l.image.get();
    return dniDIBBits(img)[size_t(img->bmiHeader.biHeight - 1 - y) * dniDIBWidthBytes(img) + x];
}

TEST_F(GifFiles, SingleImagesKeepTheirOwnSize)
{
    GifWriter g(10, 8);
    g.image(2, 3, 3, 2, lzw({1, 2, 3, 4, 5, 6}));
    Layers l = decode(g.end());
    ASSERT_EQ(l.executeCode, 0);
    EXPECT_EQ(l.width, 10);
    EXPECT_EQ(l.height, 8);
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_EQ(l.layers[0].width(), 3);
    // Column 2 of row 1 in a picture 3 wide is the sixth pixel, value 6, which also proves the row
    // order.
    EXPECT_EQ(indexAt(l.layers[0], 2, 1), 6);
    EXPECT_FALSE(l.layers[0].alpha);
    EXPECT_EQ(l.animationMode, 0);

    // Two images without a control extension: not animated, the first at its own size.
    GifWriter two(10, 8);
    two.image(0, 0, 2, 1, lzw({1, 2})).image(0, 0, 3, 1, lzw({3, 4, 5}));
    l = decode(two.end());
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_EQ(l.layers[0].width(), 2);
    EXPECT_EQ(l.animationMode, 0);

    // A control extension without the transparency flag gives no alpha.
    GifWriter opaque(2, 1);
    opaque.control(0, -1).image(0, 0, 2, 1, lzw({1, 2}));
    l = decode(opaque.end());
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_FALSE(l.layers[0].alpha);
}

TEST_F(GifFiles, SignaturesAndDamagedData)
{
    auto single = [](const char* signature, int minimum = 3, bool endCode = true) {
        GifWriter g(2, 1, 8, signature);
        g.image(0, 0, 2, 1, lzw({1, 2}, minimum, endCode));
        return g.end();
    };
    // A z in the sixth place of the signature is accepted, while an x in the fifth is refused.
    EXPECT_EQ(firstCode(decode(single("GIF88z"))), 0);
    EXPECT_EQ(decode(single("GIF8xa")).openCode, 102);
    EXPECT_EQ(decode(single("GIF89a", 9)).openCode, 103);
    // Data that stops without an end code keeps what was decoded.
    Layers l = decode(single("GIF89a", 3, false));
    ASSERT_EQ(l.executeCode, 0);
    // The codes 8, 1, 8, 2 fill exactly two bytes, so both pixels arrive whole even without the
    // end code.
    EXPECT_EQ(indexAt(l.layers[0], 1, 0), 2);
    // A code beyond the next free one.
    GifWriter bad(2, 1);
    // With minimum 2 the codes are 3 bits wide: 4 clears the table, 5 ends the data and 6 is the
    // next free code. The byte 0x3C holds 4 and then 7, which is one too far. This shows up while
    // executing, not while opening.
    bad.image(0, 0, 2, 1, {2, 2, 0x04 | (7 << 3), 0x00, 0});
    EXPECT_EQ(decode(bad.end()).executeCode, 103);
    // Frames wider than any image may be, or placed far away, are refused.
    GifWriter wide(10, 10);
    wide.image(0, 0, 30000, 1, lzw({1}));
    EXPECT_EQ(decode(wide.end()).openCode, 104);
    GifWriter far(10, 10);
    // Placed at 15000 and 10000 wide and high, this frame ends at 25000 in both directions.
    far.image(15000, 15000, 10000, 10000, lzw({1}));
    EXPECT_EQ(decode(far.end()).openCode, 104);
    GifWriter empty(10, 10);
    empty.image(0, 0, 0, 4, lzw({1}));
    EXPECT_EQ(decode(empty.end()).openCode, 102);
    // The global table must be complete.
    std::vector<uint8_t> cut = single("GIF89a");
    // The header takes 13 bytes and the table 24, so 20 bytes leave only 7 of the table.
    cut.resize(20);
    EXPECT_EQ(decode(cut).openCode, 105);
}

TEST_F(GifFiles, LoopCountsAndTransparentIndexFirst)
{
    for (int count : {0, 5}) {
        GifWriter g(2, 1);
        g.loop(count).control(4, -1).image(0, 0, 2, 1, lzw({1, 2}));
        const Layers l = decode(g.end());
        ASSERT_EQ(l.executeCode, 0);
        EXPECT_EQ(l.loopCount, count);
    }
    GifWriter t(7, 1);
    // Seven pixels hold the values 0 to 6, so a pixel's position is also its old index, and 5 is
    // the transparent one.
    t.control(0, 5).image(0, 0, 7, 1, lzw({0, 1, 2, 3, 4, 5, 6}));
    const Layers plain = decode(t.end());
    const Layers moved = decode(t.end(), [](DNIDECODER dec) { dniSetDecoderParam(dec, 302, 1, 0); });
    ASSERT_EQ(moved.executeCode, 0);
    const RGBQUAD* before = dniDIBPalette(plain.layers[0].image.get());
    const RGBQUAD* after = dniDIBPalette(moved.layers[0].image.get());
    EXPECT_EQ(after[0].rgbRed, before[5].rgbRed);
    // Entry 5 moved to the front and the entries 0 to 4 each moved up by one; those after it keep
    // their places.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(after[i].rgbRed, before[i - 1].rgbRed) << i;
    EXPECT_EQ(indexAt(moved.layers[0], 5, 0), 0);
    EXPECT_EQ(indexAt(moved.layers[0], 0, 0), 1);
    EXPECT_EQ(moved.layers[0].rgba()[5 * 4 + 3], 0);
    EXPECT_EQ(moved.layers[0].rgba()[6 * 4 + 3], 255);
    // The renumbering touches palette and pixels together, so the visible picture must not change.
    EXPECT_EQ(plain.layers[0].rgba(), moved.layers[0].rgba());
}

TEST_F(GifFiles, EveryFrameUpToNineHundredNinetyNine)
{
    GifWriter g(1, 1);
    for (int i = 0; i < 1200; ++i)
        g.control(1, i % 2 ? 3 : 4).image(0, 0, 1, 1, lzw({uint8_t(i % 8)}));
    const Layers l = decode(g.end(), [](DNIDECODER dec) { dniSetDecoderParam(dec, 304, 1, 0); });
    ASSERT_EQ(l.executeCode, 0);
    EXPECT_EQ(l.layers.size(), 999u);
    // The last delivered frame has number 998 and the pixel 998 % 8 = 6, so the limit keeps the
    // first frames and drops the tail.
    EXPECT_EQ(indexAt(l.layers[998], 0, 0), 998 % 8);
    // The frames disagree on their transparent index, so none keeps its table.
    for (const Layer& f : l.layers)
        EXPECT_FALSE(f.alpha);
    // Agreeing frames keep theirs.
    GifWriter same(1, 1);
    for (int i = 0; i < 3; ++i)
        same.control(1, 3).image(0, 0, 1, 1, lzw({uint8_t(i)}));
    const Layers k = decode(same.end(), [](DNIDECODER dec) { dniSetDecoderParam(dec, 304, 1, 0); });
    ASSERT_EQ(k.layers.size(), 3u);
    for (const Layer& f : k.layers)
        EXPECT_TRUE(f.alpha);
}

TEST_F(GifFiles, ParametersBelongToTheFormat)
{
    GifWriter g(2, 1);
    g.image(0, 0, 2, 1, lzw({1, 2}));
    // The decode only serves to run the callback on an opened GIF decoder: ids 300 and 305 and the
    // foreign 101 give 108, while 301 is accepted.
    decode(g.end(), [](DNIDECODER dec) {
        EXPECT_EQ(dniSetDecoderParam(dec, 300, 1, 0), 108);
        EXPECT_EQ(dniSetDecoderParam(dec, 305, 1, 0), 108);
        EXPECT_EQ(dniSetDecoderParam(dec, 301, 0, 0), 0);
        EXPECT_EQ(dniSetDecoderParam(dec, 101, 0, 0), 108);
    });
}
} // namespace

TEST_F(GifFiles, AStillThatFillsItsScreenGoesStraightIntoAnRgbaTarget)
{
    // The target takes the colours and alpha of the picture and its alpha table, pixels the
    // data leaves out included; frames that are not the whole screen, and animations, keep
    // their pictures.
    auto pixels = [](int count, int colours) {
        // With 8 colours this repeats 0, 5, 2, because three steps add 16. Index 2 is therefore
        // each third pixel in the transparent case, and index 5 lies outside the table of four
        // colours.
        std::vector<uint8_t> v;
        for (int i = 0; i < count; ++i)
            v.push_back(uint8_t((i * 5 + i / 3) % colours));
        return v;
    };
    // The flag is passed to expectSamePixels and tells whether the decoder is expected to write
    // into the target itself.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool writes;
    };
    std::vector<Case> cases;
    {
        GifWriter g(7, 5);
        cases.push_back({"plain", g.image(0, 0, 7, 5, lzw(pixels(35, 8))).end(), true});
    }
    {
        // Nine rows are enough to put rows into all four interlace passes.
        GifWriter g(5, 9);
        cases.push_back({"interlaced", g.image(0, 0, 5, 9, lzw(pixels(45, 8)), 0x40).end(), true});
    }
    {
        GifWriter g(6, 2);
        cases.push_back({"transparent", g.control(0, 2).image(0, 0, 6, 2, lzw(pixels(12, 8))).end(),
                         true});
    }
    {
        // Four colours in the table, indices up to 7 in the data: the others read black.
        GifWriter g(9, 1, 4);
        cases.push_back({"beyondTheTable", g.image(0, 0, 9, 1, lzw(pixels(9, 8))).end(), true});
    }
    {
        // A local table of eight colours of its own.
        GifWriter g(4, 2);
        // The entries differ from the global table's, so using the wrong table changes the
        // colours. The packed byte 0x82 announces 8 local entries, the 24 bytes built here.
        std::vector<uint8_t> data;
        for (int i = 0; i < 8; ++i)
            data.insert(data.end(), {uint8_t(200 - i), uint8_t(i * 9), uint8_t(77)});
        const std::vector<uint8_t> codes = lzw(pixels(8, 8));
        data.insert(data.end(), codes.begin(), codes.end());
        cases.push_back({"localTable", g.image(0, 0, 4, 2, data, 0x82).end(), true});
    }
    {
        // The data stops in the middle of a row, without an end code.
        GifWriter g(6, 4);
        cases.push_back({"cut", g.image(0, 0, 6, 4, lzw(pixels(9, 8), 3, false)).end(), true});
    }
    {
        GifWriter g(6, 4);
        // The nine pixels fill row 0 and then half of row 2, since a height of 4 leaves the second
        // pass empty.
        cases.push_back({"cutInterlaced",
                         g.image(0, 0, 6, 4, lzw(pixels(9, 8), 3, false), 0x40).end(), true});
    }
    {
        // A disposal of 2 before the first image: left-out pixels take the background.
        GifWriter g(6, 4);
        // Sets the background index in the header to 5, so that it differs from the default 0 and
        // from the transparent index 3.
        g.f[11] = 5;
        cases.push_back({"cutOverBackground",
                         g.control(0, 3, 2).control(0, 3).image(0, 0, 6, 4, lzw(pixels(13, 8), 3, false)).end(),
                         true});
    }
    {
        GifWriter g(4, 1);
        cases.push_back({"twoImagesNoControl",
                         g.image(0, 0, 4, 1, lzw(pixels(4, 8))).image(0, 0, 2, 1, lzw({1, 2})).end(),
                         true});
    }
    {
        GifWriter g(10, 8);
        cases.push_back({"offset", g.image(2, 3, 3, 2, lzw(pixels(6, 8))).end(), false});
    }
    {
        GifWriter g(10, 8);
        cases.push_back({"smallerAtTheCorner", g.image(0, 0, 3, 2, lzw(pixels(6, 8))).end(), false});
    }
    {
        GifWriter g(3, 2);
        // The first frame fills the screen, yet the second one with its control extension makes
        // this an animation.
        g.control(10, -1).image(0, 0, 3, 2, lzw(pixels(6, 8)));
        cases.push_back({"animation", g.control(10, -1).image(0, 0, 3, 2, lzw(pixels(6, 4))).end(),
                         false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".gif";
        writeFile(path, c.file);
        expectSamePixels(path, c.writes);
    }
}

TEST_F(GifFiles, ParametersThatKeepEveryFrameKeepThePictures)
{
    GifWriter g(3, 2);
    const std::string path = dir + "/still.gif";
    writeFile(path, g.image(0, 0, 3, 2, lzw({1, 2, 3, 4, 5, 6})).end());
    for (const auto& [id, second] : {std::pair{dnimgdecoder_gif::DNIDEC_GIF_ALL_FRAMES, 0},
                                     std::pair{dnimgdecoder_gif::DNIDEC_GIF_COALESCE, 1}}) {
        SCOPED_TRACE(id);
        // The init captures are needed because C++17 lambdas cannot capture structured bindings
        // directly.
        const TargetDecode t = decodeIntoTarget(path, {}, [&, id = id, second = second](DNIDECODER dec) {
            dniSetDecoderParam(dec, id, 1, uint64_t(second));
        });
        ASSERT_EQ(t.executeCode, 0);
        // The still fills its screen, but asking for all frames or composed ones must deliver it
        // as a layer and leave the target alone.
        EXPECT_EQ(t.written, 0);
        EXPECT_EQ(t.layers, 1u);
        EXPECT_TRUE(t.untouched);
    }
}
