// Decoding straight into a caller's RGBA picture: the same pixels as the pictures the layer
// callback gets, nothing written outside the rows, and used only where it fits.
#include "imaging/decoder/bmp.h"
#include "imaging/decoder/jpeg.h"
#include "targetdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace imgtest;

namespace {
// A gradient with hard edges and (when asked) soft and fully transparent areas, as RGBA top
// row first; any size from 1 x 1.
std::vector<uint8_t> pattern(int w, int h, bool withAlpha)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // 31 * x is taken modulo 200 first, so soft alpha runs from 40 to 239 and is never 0
            // or 255: x = 7 gives 217 % 200 + 40 = 57. Pixel (0, 0) is fully transparent, and so
            // is a whole 1 x 1 picture.
            const uint8_t a = !withAlpha ? 255 : (x + 2 * y) % 5 == 0 ? 0 : uint8_t(40 + 31 * x % 200);
            // The divisor is at least 1, so a picture one pixel wide or high does not divide by
            // zero.
            px.insert(px.end(), {uint8_t(x * 255 / std::max(w - 1, 1)),
                                 uint8_t(y * 255 / std::max(h - 1, 1)),
                                 uint8_t((x / 4 + y / 4) % 2 ? 220 : 30), a});
        }
    return px;
}

std::vector<std::string> fixturesOf(const std::string& folder, const std::string& extension)
{
    // The extension is compared with its dot and exact case, and folders below are not entered.
    // With no match the list is empty and a loop over it checks nothing.
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(fixture(folder)))
        if (e.path().extension() == extension)
            paths.push_back(e.path().string());
    // The iterator's order is unspecified; sorting gives the same order on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}
} // namespace

TEST(RgbaTarget, EveryJpegAndWebpFixtureGivesThePixelsOfItsPictures)
{
    // All of them are colour JPEGs and still WebPs.
    for (const std::string& path : fixturesOf("jpeg", ".jpg"))
        expectSamePixels(path, true);
    for (const std::string& path : fixturesOf("webp", ".webp"))
        expectSamePixels(path, true);
}

TEST(RgbaTarget, OddSizesAndEveryKindOfFile)
{
    // Widths that leave partial groups of four pixels and padded picture rows, heights that
    // leave a middle row when the rows are turned.
    const std::string dir = kvtest::makeTempDir("rgbatarget");
    // The name also steers the test: "jpeg" at its start picks the extension, "Alpha" anywhere in
    // it gives the source soft and transparent pixels. writes tells whether the target must be
    // used or the picture delivered as usual.
    struct Case {
        std::string name;
        int w, h;
        std::string command; // {} is the source PNG, {2} a second one, @ the output
        bool writes;
    };
    const Case cases[] = {
        {"lossyAlpha1x1", 1, 1, "cwebp -quiet -q 70 {} -o @", true},
        {"lossyAlpha2x3", 2, 3, "cwebp -quiet -q 70 {} -o @", true},
        {"lossyAlpha3x2", 3, 2, "cwebp -quiet -q 70 {} -o @", true},
        {"lossyAlpha5x7", 5, 7, "cwebp -quiet -q 70 {} -o @", true},
        {"lossyAlpha13x1", 13, 1, "cwebp -quiet -q 70 {} -o @", true},
        {"lossyAlpha67x45", 67, 45, "cwebp -quiet -q 70 -alpha_filter best {} -o @", true},
        {"losslessAlpha7x5", 7, 5, "cwebp -quiet -lossless -exact {} -o @", true},
        {"lossyOpaque9x4", 9, 4, "cwebp -quiet -q 70 -noalpha {} -o @", true},
        {"jpeg1x1", 1, 1, "cjpeg -outfile @ {}.ppm", true},
        {"jpeg17x9", 17, 9, "cjpeg -quality 80 -outfile @ {}.ppm", true},
        {"jpegProgressive33x21", 33, 21, "cjpeg -progressive -outfile @ {}.ppm", true},
        {"jpegNoSubsampling6x35", 6, 35, "cjpeg -sample 1x1 -outfile @ {}.ppm", true},
        // Grey pictures are indexed: their palette indexes matter to callers.
        {"jpegGrey10x3", 10, 3, "cjpeg -grayscale -outfile @ {}.ppm", false},
        {"jpegCmyk9x9", 9, 9, convertTool() + " {} -colorspace CMYK @", false},
        {"webpAnimation8x6", 8, 6, "img2webp -lossless {} {2} -o @", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool alpha = c.name.find("Alpha") != std::string::npos;
        const std::string source = writeSource(dir, c.name, c.w, c.h, pattern(c.w, c.h, alpha));
        // Made for each case, though only the cjpeg commands read it, because those take no PNG
        // here.
        runOk("pngtopnm '" + source + "' > '" + source + ".ppm'");
        const bool jpeg = c.name.rfind("jpeg", 0) == 0;
        const std::string out = dir + "/" + c.name + (jpeg ? ".jpg" : ".webp");
        std::string command = c.command;
        // The second frame gets the opposite alpha setting, so the two frames of the animation
        // differ.
        if (const size_t at = command.find("{2}"); at != std::string::npos)
            command.replace(at, 3, "'" + writeSource(dir, c.name + "-2", c.w, c.h,
                                                     pattern(c.w, c.h, !alpha)) + "'");
        // Only the first {} is replaced. In "{}.ppm" the shell joins the quoted path and the
        // suffix into one name.
        if (const size_t at = command.find("{}"); at != std::string::npos)
            command.replace(at, 2, "'" + source + "'");
        // Done last and on the first @ found, so the paths put in before must not contain one, nor
        // a single quote.
        command.replace(command.find('@'), 1, "'" + out + "'");
        runOk(command);
        expectSamePixels(out, c.writes);
    }
}

TEST(RgbaTarget, UsedOnlyWhereItFits)
{
    // One way to shape the target, with the outcome expected. When writes is false the decode must
    // still succeed and deliver its picture as a layer.
    struct Case {
        const char* name;
        Geometry geometry;
        bool exifOrientation;
        bool writes;
    };
    // Both sides must match exactly, while the stride may be longer than the row but not shorter.
    // A target wider or taller than the picture is passed over, even though the pixels would fit
    // in it.
    const Case cases[] = {
        {"fits", {}, false, true},
        {"rowsWithoutPadding", {0, 0, 0, false}, false, true},
        {"narrower", {-1, 0, 16, false}, false, false},
        {"wider", {1, 0, 0, false}, false, false},
        {"shorter", {0, -1, 12, false}, false, false},
        {"taller", {0, 1, 12, false}, false, false},
        {"strideTooShort", {0, 0, -1, false}, false, false},
        {"noBits", {0, 0, 12, true}, false, false},
        {"jpegThatMayTurn", {}, true, false},
    };
    const std::string files[] = {fixture("jpeg/testorig.jpg"), fixture("webp/lossy_alpha1.webp")};
    for (const std::string& file : files) {
        // The ordinary decode of the same file supplies the pixels that the target is compared
        // with.
        const Layers reference = decodeLayers(file);
        ASSERT_EQ(firstCode(reference), 0) << file;
        for (const Case& c : cases) {
            const bool jpeg = file.find(".jpg") != std::string::npos;
            // The orientation parameter is the JPEG decoder's own, so this case has no meaning for
            // the WebP file.
            if (c.exifOrientation && !jpeg)
                continue;
            SCOPED_TRACE(file + " " + c.name);
            const TargetDecode t = decodeIntoTarget(file, c.geometry, [&](DNIDECODER dec) {
                if (c.exifOrientation)
                    dniSetDecoderParam(dec, dnimgdecoder_jpeg::DNIDEC_JPEG_EXIF_ORIENTATION, 1, 0);
            });
            ASSERT_EQ(t.executeCode, 0);
            EXPECT_EQ(t.written, c.writes ? 1 : 0);
            // A picture goes one way or the other: written to the target it calls no layer
            // callback, otherwise it calls it once.
            EXPECT_EQ(t.layers, c.writes ? 0u : 1u);
            if (c.writes) {
                EXPECT_TRUE(t.onlyPixels);
                EXPECT_TRUE(t.rgba == reference.layers[0].rgba());
            } else {
                // A target that is passed over must not be partly filled first.
                EXPECT_TRUE(t.untouched);
            }
        }
    }
}

TEST(RgbaTarget, ForgottenWhenClearedOrReset)
{
    const std::string file = fixture("jpeg/testorig.jpg");
    // Runs on through the three executions and is never set back, so the checks expect 0, 1 and
    // then 2.
    size_t layers = 0;
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), countLayer, reinterpret_cast<uint64_t>(&layers));
    int32_t written = -1, w = 0, h = 0;
    // Before a file is opened the question itself fails with 110.
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &written), 110);
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), file.c_str()), 0);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &w);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_HEIGHT, &h);
    // Sized from the opened file, since the target must have exactly the picture's sides.
    std::vector<uint8_t> buffer(size_t(w) * size_t(h) * 4, kGuard);
    DNIDEC_RGBA_TARGET target;
    target.bits = buffer.data();
    // In bytes, four to a pixel, with no padding between rows.
    target.stride = uint32_t(w) * 4;
    target.width = w;
    target.height = h;
    // The structure goes in by address and points to buffer, so both stay in scope until the last
    // execution is over.
    ASSERT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_RGBA_TARGET,
                                 reinterpret_cast<uintptr_t>(&target), 0),
              0);
    ASSERT_EQ(dniDecoderExecute(dec.get()), 0);
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &written), 0);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(layers, 0u);

    // Cleared: the next execution delivers its picture again.
    ASSERT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_RGBA_TARGET, 0, 0), 0);
    ASSERT_EQ(dniDecoderExecute(dec.get()), 0);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &written);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(layers, 1u);

    // A reset forgets it.
    ASSERT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_RGBA_TARGET,
                                 reinterpret_cast<uintptr_t>(&target), 0),
              0);
    ASSERT_EQ(dniResetDecoder(dec.get()), 0);
    // After a reset the decoder has no document, so the file is opened again before executing.
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), file.c_str()), 0);
    ASSERT_EQ(dniDecoderExecute(dec.get()), 0);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &written);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(layers, 2u);
}

namespace {
// Noise bytes from a seed, the same on every run.
struct Noise {
    uint32_t seed;
    uint8_t next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which the sequence relies on. From
        // seed 1 the next state is 1015568748.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods. Seed 1 gives 60 first.
        return uint8_t(seed >> 24);
    }
};

// Appends the lowest byte first: 2835 (0x0B13) in four bytes is 13 0B 00 00. bytes may be at most
// 4, since a shift by 32 is undefined.
void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A bottom-up BMP of noise rows (padded to four bytes): a 40-byte header, or a 124-byte one
// holding the masks. Without alpha the fourth byte of 32-bit pixels is 0.
struct BmpSpec {
    int w, h, bits;
    uint32_t compression = 0;
    // In the order red, green, blue, alpha. They reach the file only with maskHeader set.
    uint32_t masks[4] = {};
    bool maskHeader = false;
    bool zeroAlpha = false;
};

std::vector<uint8_t> bmpFile(const BmpSpec& s, uint32_t seed)
{
    // Rounds the bits up to whole 32-bit words: five pixels of 24 bits are 120 bits, so 16 bytes
    // with one of padding.
    const uint32_t rowBytes = uint32_t((s.w * s.bits + 31) / 32 * 4);
    const uint32_t header = s.maskHeader ? 124 : 40;
    // Four bytes for each of the 2^bits colours: 1024 at 8 bits, 64 at 4.
    const uint32_t palette = s.bits <= 8 ? (4u << s.bits) : 0;
    // Where the rows begin: 54 for a direct-colour file with the short header, 138 with the long
    // one. The parts pushed below must add up to it.
    const uint32_t offset = 14 + header + palette;
    std::vector<uint8_t> f = {'B', 'M'};
    putLe(f, offset + rowBytes * uint32_t(s.h), 4);
    putLe(f, 0, 4);
    putLe(f, offset, 4);
    putLe(f, header, 4);
    putLe(f, uint32_t(s.w), 4);
    // A positive height means that the bottom row comes first.
    putLe(f, uint32_t(s.h), 4);
    putLe(f, 1, 2);
    putLe(f, uint32_t(s.bits), 2);
    putLe(f, s.compression, 4);
    putLe(f, rowBytes * uint32_t(s.h), 4);
    putLe(f, 2835, 4);
    putLe(f, 2835, 4);
    // Zero colours used stands for the full palette of the bit depth.
    putLe(f, 0, 4);
    putLe(f, 0, 4);
    if (s.maskHeader) {
        for (uint32_t m : s.masks)
            putLe(f, m, 4);
        // The masks end at byte 14 + 40 + 16 = 70; zeros fill the rest of the header up to 138,
        // where offset points.
        f.resize(14 + header, 0);
    }
    Noise noise{seed};
    for (uint32_t i = 0; i < palette; ++i)
        f.push_back(i % 4 == 3 ? 0 : noise.next());
    for (int y = 0; y < s.h; ++y) {
        const size_t start = f.size();
        // The padding gets noise as well, so a decoder that took it for pixels would give other
        // colours.
        for (uint32_t i = 0; i < rowBytes; ++i)
            f.push_back(noise.next());
        // Cleared after the row is drawn, so the noise sequence and the colours do not depend on
        // zeroAlpha.
        if (s.bits == 32 && s.zeroAlpha)
            for (int x = 0; x < s.w; ++x)
                f[start + 4 * size_t(x) + 3] = 0;
    }
    return f;
}

// A TGA of noise pixels with runs of equal ones, plain or run-length coded.
struct TgaSpec {
    int w, h, type, depth;
    uint8_t descriptor;
};

std::vector<uint8_t> tgaFile(const TgaSpec& s, uint32_t seed)
{
    // The zeroed bytes declare no identification text and no colour map, so the pixels start right
    // at byte 18.
    std::vector<uint8_t> f(18, 0);
    f[2] = uint8_t(s.type);
    f[12] = uint8_t(s.w);
    f[13] = uint8_t(s.w >> 8);
    f[14] = uint8_t(s.h);
    f[15] = uint8_t(s.h >> 8);
    f[16] = uint8_t(s.depth);
    f[17] = s.descriptor;
    const size_t bytes = size_t(s.depth / 8);
    Noise noise{seed};
    for (int y = 0; y < s.h; ++y) {
        // Pixels in pairs and longer runs, so that a coded row has runs and raw packets.
        std::vector<std::vector<uint8_t>> row;
        while (int(row.size()) < s.w) {
            std::vector<uint8_t> v(bytes);
            for (uint8_t& b : v)
                b = noise.next();
            // One to four copies, cut off at the end of the row.
            const int repeat = 1 + noise.next() % 4;
            for (int k = 0; k < repeat && int(row.size()) < s.w; ++k)
                row.push_back(v);
        }
        if (s.type < 9) {
            for (const auto& v : row)
                f.insert(f.end(), v.begin(), v.end());
            continue;
        }
        // Packets are built from one row at a time, so none crosses into the next.
        for (size_t x = 0; x < row.size();) {
            size_t run = 1;
            while (x + run < row.size() && run < 128 && row[x + run] == row[x])
                ++run;
            if (run > 1) {
                // The high bit marks a run and the low seven hold its length less one, which is
                // why a run stops at 128: three equal pixels give 0x82.
                f.push_back(uint8_t(0x80 | (run - 1)));
                f.insert(f.end(), row[x].begin(), row[x].end());
                x += run;
                continue;
            }
            // Reached only when the next pixel differs or the row ends. For A B B the loop counts
            // A and B, stops at the equal pair and gives the last B back, so A goes out raw and B
            // B as a run. At the end of a row nothing is given back.
            size_t raw = 1;
            while (x + raw < row.size() && raw < 128 && row[x + raw] != row[x + raw - 1])
                ++raw;
            if (x + raw < row.size() && raw > 1)
                --raw; // the last one starts the next run
            // The same length less one, with the high bit clear: a single pixel gives 0.
            f.push_back(uint8_t(raw - 1));
            for (size_t k = 0; k < raw; ++k)
                f.insert(f.end(), row[x + k].begin(), row[x + k].end());
            x += raw;
        }
    }
    return f;
}
} // namespace

TEST(RgbaTarget, DirectColourBmpAndTrueColourTgaGiveThePixelsOfTheirPictures)
{
    // Widths that leave partial groups of four pixels and padded rows; every way a BMP decides
    // its alpha (kept, all zero so opaque, none); TGA rows both ways up, mirrored and coded.
    // Indexed and grey files keep delivering their pictures.
    const std::string dir = kvtest::makeTempDir("rgbatarget-bmptga");
    // Name, file recipe, and whether the target must be used; the name also becomes the file name
    // and so has to be unique within its table.
    struct BmpCase {
        const char* name;
        BmpSpec spec;
        bool writes;
    };
    // Compression 3 announces the masks of the long header. The bitfields32 masks put red in the
    // lowest byte, the reverse of the usual BMP order, so a decoder that ignored them would swap
    // red and blue.
    const BmpCase bmps[] = {
        {"rgb24-1x1", {1, 1, 24}, true},
        {"rgb24-5x3", {5, 3, 24}, true},
        {"rgb24-37x9", {37, 9, 24}, true},
        {"rgba32-7x4", {7, 4, 32}, true},
        {"rgba32-zeroAlpha-9x3", {9, 3, 32, 0, {}, false, true}, true},
        {"rgb555-11x5", {11, 5, 16}, true},
        {"bitfields565-6x6", {6, 6, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, true}, true},
        {"bitfields4444-13x2", {13, 2, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, true}, true},
        {"bitfields32-10x3", {10, 3, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, true}, true},
        {"bitfields32-noAlphaMask-10x3", {10, 3, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0}, true}, true},
        {"indexed8-9x5", {9, 5, 8}, false},
        {"indexed4-9x5", {9, 5, 4}, false},
    };
    // Raised for each file through both tables, so a case added in the middle changes the noise of
    // those after it.
    uint32_t seed = 1;
    for (const BmpCase& c : bmps) {
        const std::string path = dir + "/" + c.name + ".bmp";
        writeFile(path, bmpFile(c.spec, seed++));
        expectSamePixels(path, c.writes);
    }
    struct TgaCase {
        const char* name;
        TgaSpec spec;
        bool writes;
    };
    // The coded types appear with each direct-colour depth. Narrow pictures such as 1 x 1 and 6 x
    // 7 end their rows within a group of four.
    const TgaCase tgas[] = {
        {"bgra32-top-37x5", {37, 5, 2, 32, 0x28}, true},
        {"bgra32-bottom-6x7", {6, 7, 2, 32, 0x08}, true},
        {"bgra32-mirrored-9x3", {9, 3, 2, 32, 0x38}, true},
        {"bgr24-1x1", {1, 1, 2, 24, 0x20}, true},
        {"bgr24-bottom-13x4", {13, 4, 2, 24, 0x00}, true},
        {"rgb16-7x3", {7, 3, 2, 16, 0x20}, true},
        {"rle32-40x6", {40, 6, 10, 32, 0x28}, true},
        {"rle24-mirrored-bottom-21x5", {21, 5, 10, 24, 0x10}, true},
        {"rle16-17x3", {17, 3, 10, 16, 0x20}, true},
        {"grey8-9x4", {9, 4, 3, 8, 0x20}, false},
        {"greyRle8-9x4", {9, 4, 11, 8, 0x20}, false},
    };
    for (const TgaCase& c : tgas) {
        const std::string path = dir + "/" + c.name + ".tga";
        writeFile(path, tgaFile(c.spec, seed++));
        expectSamePixels(path, c.writes);
    }
}

TEST(RgbaTarget, ABmpWithRawAlphaDeliversItsPictures)
{
    // The alpha as decoded belongs to the caller's pictures, not to an RGBA picture.
    const std::string dir = kvtest::makeTempDir("rgbatarget-rawalpha");
    const std::string path = dir + "/raw.bmp";
    // Without the parameter a plain 32-bit BMP like this one is written to a fitting target, as
    // the table test above shows, so the parameter alone changes the outcome.
    writeFile(path, bmpFile({9, 3, 32}, 7));
    const TargetDecode t = decodeIntoTarget(path, {}, [](DNIDECODER dec) {
        dniSetDecoderParam(dec, dnimgdecoder_bmp::DNIDEC_BMP_RAW_ALPHA, 1, 0);
    });
    ASSERT_EQ(t.executeCode, 0);
    // Executing succeeds all the same; the picture comes once through the layer callback instead.
    EXPECT_EQ(t.written, 0);
    EXPECT_EQ(t.layers, 1u);
    EXPECT_TRUE(t.untouched);
}
