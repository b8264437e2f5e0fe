// Decoding straight into a caller's RGBA picture: the same pixels as the pictures the layer
// callback gets, nothing written outside the rows, and used only where it fits.
#include "imaging/decoder/jpeg.h"
#include "layerdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace imgtest;

namespace {
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kTail = 64;

// How the target differs from the opened image.
struct Geometry {
    int32_t widthChange = 0;
    int32_t heightChange = 0;
    int32_t padding = 12; // bytes after each row's pixels (negative: a stride too short)
    bool nullBits = false;
};

struct TargetDecode {
    int32_t openCode = -1;
    int32_t executeCode = -1;
    int32_t written = -1;
    int32_t depth = 0;
    size_t layers = 0;
    std::vector<uint8_t> rgba; // the target's pixels, top row first, rows without padding
    bool untouched = false;    // not one byte of the buffer changed
    bool onlyPixels = false;   // the padding and the bytes after the last row kept
};

int32_t countLayer(DNIDEC_LAYERINFO* info, uint32_t)
{
    ++*reinterpret_cast<size_t*>(info->user);
    return 0;
}

TargetDecode decodeIntoTarget(const std::string& path, const Geometry& g = {},
                              const BeforeExecute& before = {})
{
    dniDecoderEnableFormatWEBP();
    TargetDecode out;
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), countLayer, reinterpret_cast<uint64_t>(&out.layers));
    out.openCode = dniDecoderInitializeFromFile(dec.get(), path.c_str());
    if (out.openCode != 0)
        return out;
    int32_t w = 0, h = 0;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &w);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_HEIGHT, &h);
    const int32_t tw = w + g.widthChange, th = h + g.heightChange;
    const uint32_t stride = uint32_t(4 * tw + g.padding);
    std::vector<uint8_t> buffer(size_t(stride) * size_t(th) + kTail, kGuard);
    DNIDEC_RGBA_TARGET target;
    target.bits = g.nullBits ? nullptr : buffer.data();
    target.stride = stride;
    target.width = tw;
    target.height = th;
    EXPECT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PARAM_RGBA_TARGET,
                                 reinterpret_cast<uintptr_t>(&target), 0),
              0);
    if (before)
        before(dec.get());
    out.executeCode = dniDecoderExecute(dec.get());
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &out.written);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_DEPTH, &out.depth);
    out.untouched = std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kGuard; });
    out.onlyPixels = true;
    for (int32_t y = 0; y < th; ++y) {
        const uint8_t* row = buffer.data() + size_t(y) * stride;
        out.rgba.insert(out.rgba.end(), row, row + 4 * size_t(tw));
        if (g.padding > 0)
            out.onlyPixels &= std::all_of(row + 4 * size_t(tw), row + stride,
                                          [](uint8_t b) { return b == kGuard; });
    }
    out.onlyPixels &= std::all_of(buffer.end() - kTail, buffer.end(),
                                  [](uint8_t b) { return b == kGuard; });
    return out;
}

// The file decoded both ways: written into the target with the delivered pictures' pixels,
// or (where the target cannot be written) the pictures delivered and the target untouched.
void expectSamePixels(const std::string& path, bool mustWrite)
{
    SCOPED_TRACE(path);
    const Layers reference = decodeLayers(path);
    const TargetDecode t = decodeIntoTarget(path);
    ASSERT_EQ(t.openCode, reference.openCode);
    if (reference.openCode != 0)
        return;
    ASSERT_EQ(t.executeCode, reference.executeCode);
    if (reference.executeCode != 0) {
        EXPECT_EQ(t.written, 0);
        return;
    }
    ASSERT_EQ(reference.layers.size(), 1u);
    EXPECT_EQ(t.depth, reference.depth);
    EXPECT_EQ(t.written, mustWrite ? 1 : 0);
    if (t.written == 1) {
        EXPECT_EQ(t.layers, 0u);
        EXPECT_TRUE(t.onlyPixels);
        const std::vector<uint8_t> expected = reference.layers[0].rgba();
        ASSERT_EQ(t.rgba.size(), expected.size());
        EXPECT_EQ(differingPixels(t.rgba, expected, 0, true), 0u);
        // Also where both are fully transparent: the colour is the file's either way.
        EXPECT_TRUE(t.rgba == expected);
    } else {
        EXPECT_EQ(t.layers, 1u);
        EXPECT_TRUE(t.untouched);
    }
}

// A gradient with hard edges and (when asked) soft and fully transparent areas, as RGBA top
// row first; any size from 1 x 1.
std::vector<uint8_t> pattern(int w, int h, bool withAlpha)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t a = !withAlpha ? 255 : (x + 2 * y) % 5 == 0 ? 0 : uint8_t(40 + 31 * x % 200);
            px.insert(px.end(), {uint8_t(x * 255 / std::max(w - 1, 1)),
                                 uint8_t(y * 255 / std::max(h - 1, 1)),
                                 uint8_t((x / 4 + y / 4) % 2 ? 220 : 30), a});
        }
    return px;
}

std::vector<std::string> fixturesOf(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(fixture(folder)))
        if (e.path().extension() == extension)
            paths.push_back(e.path().string());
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
        runOk("pngtopnm '" + source + "' > '" + source + ".ppm'");
        const bool jpeg = c.name.rfind("jpeg", 0) == 0;
        const std::string out = dir + "/" + c.name + (jpeg ? ".jpg" : ".webp");
        std::string command = c.command;
        if (const size_t at = command.find("{2}"); at != std::string::npos)
            command.replace(at, 3, "'" + writeSource(dir, c.name + "-2", c.w, c.h,
                                                     pattern(c.w, c.h, !alpha)) + "'");
        if (const size_t at = command.find("{}"); at != std::string::npos)
            command.replace(at, 2, "'" + source + "'");
        command.replace(command.find('@'), 1, "'" + out + "'");
        runOk(command);
        expectSamePixels(out, c.writes);
    }
}

TEST(RgbaTarget, UsedOnlyWhereItFits)
{
    struct Case {
        const char* name;
        Geometry geometry;
        bool exifOrientation;
        bool writes;
    };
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
        const Layers reference = decodeLayers(file);
        ASSERT_EQ(firstCode(reference), 0) << file;
        for (const Case& c : cases) {
            const bool jpeg = file.find(".jpg") != std::string::npos;
            if (c.exifOrientation && !jpeg)
                continue;
            SCOPED_TRACE(file + " " + c.name);
            const TargetDecode t = decodeIntoTarget(file, c.geometry, [&](DNIDECODER dec) {
                if (c.exifOrientation)
                    dniSetDecoderParam(dec, dnimgdecoder_jpeg::DNIDEC_JPEG_EXIF_ORIENTATION, 1, 0);
            });
            ASSERT_EQ(t.executeCode, 0);
            EXPECT_EQ(t.written, c.writes ? 1 : 0);
            EXPECT_EQ(t.layers, c.writes ? 0u : 1u);
            if (c.writes) {
                EXPECT_TRUE(t.onlyPixels);
                EXPECT_TRUE(t.rgba == reference.layers[0].rgba());
            } else {
                EXPECT_TRUE(t.untouched);
            }
        }
    }
}

TEST(RgbaTarget, ForgottenWhenClearedOrReset)
{
    const std::string file = fixture("jpeg/testorig.jpg");
    size_t layers = 0;
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), countLayer, reinterpret_cast<uint64_t>(&layers));
    int32_t written = -1, w = 0, h = 0;
    EXPECT_EQ(dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &written), 110);
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), file.c_str()), 0);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &w);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_HEIGHT, &h);
    std::vector<uint8_t> buffer(size_t(w) * size_t(h) * 4, kGuard);
    DNIDEC_RGBA_TARGET target;
    target.bits = buffer.data();
    target.stride = uint32_t(w) * 4;
    target.width = w;
    target.height = h;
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
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), file.c_str()), 0);
    ASSERT_EQ(dniDecoderExecute(dec.get()), 0);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_RGBA_TARGET_WRITTEN, &written);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(layers, 2u);
}
