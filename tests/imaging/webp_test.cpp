// The WebP decoder: still files equal dwebp's decode (the conformance files and cwebp's),
// animations from img2webp give their first frame or one layer per frame with its time.
#include "imaging/decoder/webp.h"
#include "layerdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace imgtest;

namespace {
// dwebp's decode as RGBA; empty when dwebp refuses the file.
std::vector<uint8_t> dwebp(const std::string& path, const std::string& dir)
{
    const std::string out = dir + "/ref.pam";
    int rc = -1;
    run("dwebp -quiet '" + path + "' -pam -o '" + out + "' 2>&1", &rc);
    return rc == 0 ? readNetpbm(out) : std::vector<uint8_t>();
}

// Runs while gtest registers the tests, before the first test body. Directory order is
// unspecified, so the names are sorted to keep the test order the same from run to run.
std::vector<std::string> corpusNames()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(fixture("webp")))
        if (e.path().extension() == ".webp")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WebpCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(WebpCorpus, DecodesAsDwebpOrRefuses)
{
    const std::string path = fixture("webp/" + GetParam() + ".webp");
    const std::vector<uint8_t> expected = dwebp(path, kvtest::makeTempDir("webp"));
    const Layers l = decodeLayers(path);
    // An empty reference means that dwebp refused the file, so the decoder has to refuse it too,
    // with one of three codes.
    if (expected.empty()) {
        const int32_t code = firstCode(l);
        EXPECT_TRUE(code == 102 || code == 104 || code == 105) << code;
        return;
    }
    ASSERT_EQ(firstCode(l), 0);
    EXPECT_EQ(l.format, DNIDEC_FORMAT_WEBP);
    EXPECT_EQ(l.imageCount, 1);
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_FALSE(dniDIBIsIndexColor(l.layers[0].image.get()));
    // A file that does not declare alpha is delivered opaque, whatever its samples say.
    const bool alpha = l.layers[0].alpha != nullptr;
    EXPECT_EQ(differingPixels(l.layers[0].rgba(), expected, 0, alpha), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, WebpCorpus, ::testing::ValuesIn(corpusNames()),
                         [](const auto& info) {
                             // gtest allows letters, digits and underscores in these names, so a-b
                             // becomes a_b. Two files differing just in that character would get
                             // one name, which gtest rejects.
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(WebpTools, LossyAndLosslessStills)
{
    const std::string dir = kvtest::makeTempDir("cwebp");
    // 33 by 21 is no multiple of the 16-pixel macroblock and is odd both ways, so the lossy file
    // has partly used blocks at the edges and chroma planes rounded up to 17 by 11.
    const std::string opaque = writeSource(dir, "opaque", 33, 21, testPattern(33, 21, false));
    const std::string alpha = writeSource(dir, "alpha", 33, 21, testPattern(33, 21, true));
    runOk("cwebp -quiet -q 70 '" + opaque + "' -o '" + dir + "/lossy.webp'");
    // With -exact the colours under fully transparent pixels are kept; otherwise cwebp may change
    // them and the comparison with the source could fail.
    runOk("cwebp -quiet -lossless -exact '" + alpha + "' -o '" + dir + "/lossless.webp'");
    const Layers lossy = decodeLayers(dir + "/lossy.webp");
    ASSERT_EQ(firstCode(lossy), 0);
    EXPECT_EQ(lossy.depth, 24);
    EXPECT_EQ(lossy.imageCount, 1);
    EXPECT_EQ(lossy.animationMode, 0);
    ASSERT_EQ(lossy.layers.size(), 1u);
    EXPECT_FALSE(lossy.layers[0].alpha);
    // Lossy pixels differ from the source, so dwebp's decode of the same file is the reference;
    // the lossless file below is compared with the source itself.
    EXPECT_EQ(differingPixels(lossy.layers[0].rgba(), dwebp(dir + "/lossy.webp", dir)), 0u);
    const Layers lossless = decodeLayers(dir + "/lossless.webp");
    ASSERT_EQ(firstCode(lossless), 0);
    ASSERT_TRUE(lossless.layers[0].alpha);
    EXPECT_EQ(differingPixels(lossless.layers[0].rgba(), testPattern(33, 21, true)), 0u);
}

class WebpAnimation : public ::testing::Test {
protected:
    std::string dir = kvtest::makeTempDir("anim");
    std::vector<std::vector<uint8_t>> frames;
    // Uses dir, so it has to stay declared after it: members are initialised in declaration order.
    std::string path = dir + "/anim.webp";
    void SetUp() override
    {
        std::string args = "-loop 4 -lossless";
        const int durations[] = {75, 40, 250};
        for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> px = testPattern(24, 16, i > 0);
            // Shifts the first byte of each pixel by 0, 60 or 120 so that the frames differ; the
            // cast wraps past 255, as 200 + 120 gives 64.
            for (size_t p = 0; p < px.size(); p += 4)
                px[p] = uint8_t(px[p] + 60 * i);
            frames.push_back(px);
            const std::string f = writeSource(dir, "f" + std::to_string(i), 24, 16, px);
            // img2webp applies -d to the images after it, so the time has to come before its file.
            args += " -d " + std::to_string(durations[i]) + " '" + f + "'";
        }
        runOk("img2webp " + args + " -o '" + path + "'");
    }
};

TEST_F(WebpAnimation, DefaultGivesTheFirstFrame)
{
    const Layers l = decodeLayers(path);
    ASSERT_EQ(firstCode(l), 0);
    EXPECT_EQ(l.imageCount, 1);
    EXPECT_EQ(l.animationMode, 0);
    EXPECT_EQ(l.loopCount, 4);
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_EQ(differingPixels(l.layers[0].rgba(), frames[0]), 0u);
}

TEST_F(WebpAnimation, FramesAsLayersWithTheirTimes)
{
    const Layers l = decodeLayers(path, [](DNIDECODER dec) {
        EXPECT_EQ(dniSetDecoderParam(dec, 801, 1, 0), 0);
        EXPECT_EQ(dniSetDecoderParam(dec, 802, 1, 0), 108);
    });
    ASSERT_EQ(firstCode(l), 0);
    EXPECT_EQ(l.imageCount, 3);
    EXPECT_EQ(l.animationMode, 1);
    ASSERT_EQ(l.layers.size(), 3u);
    const uint32_t ms[] = {75, 40, 250};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The delay is in hundredths of a second and cut: 75 ms gives 7. The numerator over 1000
        // keeps the exact time.
        EXPECT_EQ(l.layers[i].delay, ms[i] / 10);
        EXPECT_EQ(l.layers[i].numerator, ms[i]);
        EXPECT_EQ(l.layers[i].denominator, 1000u);
        EXPECT_EQ(l.layers[i].x, 0);
        ASSERT_TRUE(l.layers[i].alpha);
        EXPECT_EQ(differingPixels(l.layers[i].rgba(), frames[i]), 0u);
    }
}

TEST(WebpFiles, NineHundredNinetyNineFramesAtMost)
{
    const std::string dir = kvtest::makeTempDir("many");
    const std::string a = writeSource(dir, "a", 2, 2, std::vector<uint8_t>(16, 10));
    const std::string b = writeSource(dir, "b", 2, 2, std::vector<uint8_t>(16, 200));
    std::string args = "-lossless -d 10";
    // a and b alternate because libwebp's animation encoder merges equal neighbouring frames,
    // which would leave fewer than 1200.
    for (int i = 0; i < 1200; ++i)
        args += " " + (i % 2 ? b : a);
    args += " -o " + dir + "/many.webp";
    // img2webp takes its arguments from a file if that is the one argument it gets, which keeps
    // 1200 paths off the command line.
    writeFile(dir + "/args", std::vector<uint8_t>(args.begin(), args.end()));
    runOk("cd '" + dir + "' && img2webp args");
    const Layers l = decodeLayers(dir + "/many.webp", [](DNIDECODER dec) { dniSetDecoderParam(dec, 801, 1, 0); });
    ASSERT_EQ(firstCode(l), 0);
    EXPECT_EQ(l.layers.size(), 999u);
    // Index 998 is the last layer kept; it is even, so it came from a, filled with 10.
    EXPECT_EQ(l.layers[998].rgba()[0], 10);
}

TEST(WebpFiles, DamagedFiles)
{
    const std::string dir = kvtest::makeTempDir("bad");
    // The size field, 8, matches the bytes after it, but the VP8 chunk ends after its name,
    // without length or data.
    std::vector<uint8_t> sixteen = {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '};
    writeFile(dir + "/short.webp", sixteen);
    EXPECT_EQ(decodeLayers(dir + "/short.webp").openCode, 102);
    std::vector<uint8_t> other = readFile(fixture("webp/test.webp"));
    std::memcpy(&other[8], "WAVE", 4);
    writeFile(dir + "/wave.webp", other);
    EXPECT_EQ(decodeLayers(dir + "/wave.webp").openCode, 102);
    std::vector<uint8_t> cut = readFile(fixture("webp/test.webp"));
    cut.resize(cut.size() / 2);
    writeFile(dir + "/cut.webp", cut);
    const int32_t code = firstCode(decodeLayers(dir + "/cut.webp"));
    EXPECT_TRUE(code == 102 || code == 105) << code;
    // Parameters before opening go nowhere.
    Decoder dec(dniCreateDecoder());
    // 801 is accepted in the animation test, so the refusal here comes from the decoder not being
    // open.
    EXPECT_EQ(dniSetDecoderParam(dec.get(), 801, 1, 0), 108);
}
} // namespace
