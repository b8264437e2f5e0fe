// The JPEG decoder: cjpeg's and libjpeg-turbo's files equal djpeg's decode with the
// floating-point DCT; CMYK and YCCK files go through the ink conversion; the colour
// profile, EXIF orientation and damaged files.
#include "imaging/decoder/jpeg.h"
#include "layerdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

using namespace imgtest;

namespace {
// Neither side is a multiple of 8, so the right and bottom blocks are partly filled: 45 = 5 * 8 +
// 5 and 27 = 3 * 8 + 3.
constexpr int kW = 45, kH = 27;

// djpeg's own decode with the same DCT method as the decoder's.
std::vector<uint8_t> djpeg(const std::string& path, const std::string& dir)
{
    // Each call in the same directory overwrites this file, which is harmless as the pixels are
    // read back before returning.
    const std::string out = dir + "/djpeg.pnm";
    runOk("djpeg -dct float -pnm -outfile '" + out + "' '" + path + "'");
    return readNetpbm(out);
}

std::string writePpm(const std::string& dir, int w, int h)
{
    // The pattern is written as PNG first and then turned into a PPM, a format cjpeg reads.
    const std::string png = writeSource(dir, "src", w, h, testPattern(w, h, false));
    const std::string ppm = dir + "/src.ppm";
    runOk("pngtopnm '" + png + "' > '" + ppm + "'");
    return ppm;
}

TEST(JpegTools, CjpegFilesEqualDjpeg)
{
    const std::string dir = kvtest::makeTempDir("cjpeg");
    const std::string ppm = writePpm(dir, kW, kH);
    struct Case {
        const char* name;
        const char* options;
        bool grey;
    } cases[] = {
        {"baseline", "-quality 80", false},
        {"progressive", "-progressive -quality 60", false},
        {"grey", "-grayscale", true},
        {"greyProgressive", "-grayscale -progressive", true},
        {"noSubsampling", "-sample 1x1 -optimize", false},
        {"restarts", "-restart 1", false},
        {"arithmetic", "-arithmetic", false},
    };
    // All cases share one source picture, so a failure points to the coding option named in the
    // trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".jpg";
        runOk(std::string("cjpeg ") + c.options + " -outfile '" + path + "' '" + ppm + "'");
        const Layers l = decodeLayers(path);
        ASSERT_EQ(l.openCode, 0);
        ASSERT_EQ(l.executeCode, 0);
        EXPECT_EQ(l.format, DNIDEC_FORMAT_JPEG);
        EXPECT_EQ(l.depth, c.grey ? 8 : 24);
        EXPECT_EQ(l.imageCount, 1);
        ASSERT_EQ(l.layers.size(), 1u);
        EXPECT_EQ(dniDIBIsIndexColor(l.layers[0].image.get()), c.grey);
        // A grey file arrives as an indexed DIB with a grey ramp for its colour table, so entry
        // 200 must be the grey 200.
        if (c.grey) {
            EXPECT_EQ(dniDIBPalette(l.layers[0].image.get())[200].rgbGreen, 200);
        }
        // extra receives the colour profile, and cjpeg was not asked to embed one.
        EXPECT_TRUE(l.layers[0].extra.empty());
        EXPECT_EQ(differingPixels(l.layers[0].rgba(), djpeg(path, dir)), 0u);
    }
}

// The corpus: every file decodes as djpeg does, or both refuse it.
class JpegCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(JpegCorpus, DecodesAsDjpegOrRefuses)
{
    const std::string path = fixture(std::string("jpeg/") + GetParam());
    const std::string dir = kvtest::makeTempDir("corpus");
    int rc = -1;
    // Sending stderr into the pipe lets run() swallow djpeg's complaints about damaged files,
    // which would otherwise land in the test log.
    run("djpeg -dct float -pnm -outfile '" + dir + "/ref.pnm' '" + path + "' 2>&1", &rc);
    const Layers l = decodeLayers(path);
    // djpeg decides what is expected: with any non-zero status from it, the decoder must fail with
    // 102, and the reference picture is not read.
    if (rc != 0) {
        EXPECT_EQ(firstCode(l), 102);
        return;
    }
    ASSERT_EQ(firstCode(l), 0);
    ASSERT_EQ(l.layers.size(), 1u);
    const std::vector<uint8_t> ours = l.layers[0].rgba();
    EXPECT_EQ(differingPixels(ours, readNetpbm(dir + "/ref.pnm")), 0u);
    // The reference decode of the integer DCT lies within three steps.
    if (std::string(GetParam()) == "testorig.jpg") {
        EXPECT_EQ(differingPixels(ours, readNetpbm(fixture("jpeg/testorig.ppm")), 3), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, JpegCorpus,
                         ::testing::Values("testorig.jpg", "testimgint.jpg", "testimgari.jpg", "monkey12.jpg"),
                         [](const auto& info) {
                             // Test names can't contain a dot, so "testorig.jpg" becomes
                             // "testorig".
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// --- Ink conversion -----------------------------------------------------------------------

std::vector<uint8_t> convert(uint8_t c, uint8_t m, uint8_t y, uint8_t k)
{
    const uint8_t ink[4] = {c, m, y, k};
    uint8_t bgr[3];
    // The conversion keeps a cache between calls, so the lock is held while it runs.
    std::lock_guard<std::mutex> guard(dnimgdecoder::cmyk_conversion_lock());
    dnimgdecoder::ConvertCMYKtoRGB(ink, bgr);
    return {bgr[0], bgr[1], bgr[2]};
}

// Inks run from 0 (none) to 255 (full), and the expected triples are blue first, as convert
// returns them. Black ink alone must give pure black, while bare paper is very slightly yellow
// with blue at 254.
TEST(JpegInk, ConversionOfTellingInks)
{
    EXPECT_EQ(convert(0, 0, 0, 255), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(convert(0, 0, 0, 0), (std::vector<uint8_t>{254, 255, 255}));
    // Full cyan: the grid's solid cyan (239, 172, 0) meets the curves' (230, 166, 10).
    EXPECT_EQ(convert(255, 0, 0, 0), (std::vector<uint8_t>{234, 169, 5}));
    // A second call comes from the cache with the same answer.
    EXPECT_EQ(convert(255, 0, 0, 0), (std::vector<uint8_t>{234, 169, 5}));
    // Checks agreement between two calls for the same inks, not a particular colour.
    EXPECT_EQ(convert(255, 255, 255, 254), convert(255, 255, 255, 254));
    // More ink never gives more light.
    for (int v = 0; v + 16 < 256; v += 16)
        EXPECT_GE(int(convert(uint8_t(v), 0, 0, 0)[2]), int(convert(uint8_t(v + 16), 0, 0, 0)[2])) << v;
    // The first three results are the RGB values of the YCC part, taken directly as ink, and the
    // fourth is the complement of the stored K. Luma 255 with neutral chroma 128 thus gives 255
    // three times, and a stored K of 255 gives 0.
    uint8_t cmyk[4];
    dnimgdecoder::conv_ycck_to_cmyk(255, 128, 128, 255, cmyk);
    EXPECT_EQ(std::vector<uint8_t>(cmyk, cmyk + 4), (std::vector<uint8_t>{255, 255, 255, 0}));
    // With Cr at 0 the first channel comes to about 1.402 * -128 = -179 and must be clamped to 0
    // rather than wrap.
    dnimgdecoder::conv_ycck_to_cmyk(0, 255, 0, 0, cmyk);
    EXPECT_EQ(std::vector<uint8_t>(cmyk, cmyk + 4), (std::vector<uint8_t>{0, 47, 226, 255}));
}

// Writes 4-channel samples (stored values) as a CMYK or YCCK JPEG.
void writeFourChannel(const std::string& path, int w, int h, const std::vector<uint8_t>& samples, bool ycck)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_TRUE returns from this helper alone, which is why it returns void; the calling test
    // carries on.
    ASSERT_TRUE(f);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 4;
    // Must be set before jpeg_set_defaults, which derives its settings from the input colour
    // space.
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    // Has to follow the defaults, which would otherwise replace it. For YCCK libjpeg converts the
    // first three channels while writing and passes K through.
    jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own. A row
    // of 45 pixels takes 180 bytes.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(c.next_scanline) * w * 4]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// The file's samples as libjpeg gives them with the decoder's settings.
std::vector<uint8_t> rawSamples(const std::string& path, J_COLOR_SPACE* space)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    *space = d.jpeg_color_space;
    // Asking for the file's own colour space switches off libjpeg's conversion, so YCCK samples
    // come out as YCCK. The header must be read first, as that call fills in the defaults being
    // replaced here.
    d.out_color_space = d.jpeg_color_space;
    d.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&d);
    // The output sizes are valid only once decompression has started.
    std::vector<uint8_t> out(size_t(d.output_width) * d.output_height * d.output_components);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &out[size_t(d.output_scanline) * d.output_width * d.output_components];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return out;
}

TEST(JpegInk, CmykAndYcckFilesDecodeThroughTheConversion)
{
    const std::string dir = kvtest::makeTempDir("cmyk");
    // x * 5 peaks at 220 and y * 9 at 234, so no sample wraps. The fourth channel splits the
    // picture at x = 20 into stored 255, which means no black ink, and stored 128, which means ink
    // 127.
    std::vector<uint8_t> samples;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            samples.insert(samples.end(), {uint8_t(x * 5), uint8_t(y * 9), uint8_t(255 - x * 5), uint8_t(x < 20 ? 255 : 128)});
    const std::string im = dir + "/im.jpg";
    const std::string src = writeSource(dir, "src", kW, kH, testPattern(kW, kH, false));
    runOk(convertTool() + " '" + src + "' -colorspace CMYK '" + im + "'");
    const std::string cmyk = dir + "/cmyk.jpg", ycck = dir + "/ycck.jpg";
    writeFourChannel(cmyk, kW, kH, samples, false);
    writeFourChannel(ycck, kW, kH, samples, true);
    for (const std::string& path : {im, cmyk, ycck}) {
        SCOPED_TRACE(path);
        J_COLOR_SPACE space;
        const std::vector<uint8_t> raw = rawSamples(path, &space);
        ASSERT_TRUE(space == JCS_CMYK || space == JCS_YCCK);
        // Which of the two spaces ImageMagick picks is left open; for the files written here it is
        // known.
        if (path != im) {
            EXPECT_EQ(space == JCS_YCCK, path == ycck);
        }
        std::vector<uint8_t> expected;
        // The expectation starts from the samples read back from the file, not from those written,
        // because JPEG coding has changed them. What remains under test is the ink conversion.
        for (size_t i = 0; i < raw.size(); i += 4) {
            uint8_t ink[4];
            if (space == JCS_YCCK) {
                dnimgdecoder::conv_ycck_to_cmyk(raw[i], raw[i + 1], raw[i + 2], raw[i + 3], ink);
            } else {
                // Plain CMYK is stored inverted: a stored 255 is ink 0. For YCCK,
                // conv_ycck_to_cmyk already returns ink amounts.
                for (int c = 0; c < 4; ++c)
                    ink[c] = uint8_t(255 - raw[i + c]);
            }
            // convert returns blue first, so the order is turned round for RGBA.
            const std::vector<uint8_t> bgr = convert(ink[0], ink[1], ink[2], ink[3]);
            expected.insert(expected.end(), {bgr[2], bgr[1], bgr[0], 255});
        }
        const Layers l = decodeLayers(path);
        ASSERT_EQ(firstCode(l), 0);
        // The depth reported is that of the file's four 8-bit channels.
        EXPECT_EQ(l.depth, 32);
        ASSERT_EQ(l.layers.size(), 1u);
        EXPECT_FALSE(dniDIBIsIndexColor(l.layers[0].image.get()));
        EXPECT_EQ(differingPixels(l.layers[0].rgba(), expected), 0u);
    }
    // A file of stored 255s everywhere has no ink at all: near white.
    writeFourChannel(cmyk, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255), false);
    const Layers white = decodeLayers(cmyk);
    ASSERT_EQ(firstCode(white), 0);
    // Byte 0 is red and byte 2 blue; blue gets some room because bare paper converts to 254, not
    // 255.
    EXPECT_EQ(white.layers[0].rgba()[0], 255);
    EXPECT_GE(white.layers[0].rgba()[2], 250);
}

// --- Markers: profile and EXIF -------------------------------------------------------------

std::vector<uint8_t> segment(uint8_t marker, const std::vector<uint8_t>& data)
{
    // The length field counts its own two bytes but not the marker: 14 bytes of data are announced
    // as 16. Data can't exceed 65533 bytes.
    std::vector<uint8_t> s = {0xFF, marker};
    put16be(s, uint32_t(data.size() + 2));
    s.insert(s.end(), data.begin(), data.end());
    return s;
}

std::vector<uint8_t> withSegments(std::vector<uint8_t> jpeg, const std::vector<std::vector<uint8_t>>& segments)
{
    // Segments go right after the two-byte start marker, ahead of those the file already has.
    auto at = jpeg.begin() + 2;
    // Each insertion lands in front of the one before, so walking backwards keeps the given order:
    // for {A, B}, B goes in first and A then before it. The iterator is renewed each time because
    // an insertion may move the buffer.
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        at = jpeg.insert(at, it->begin(), it->end());
    return jpeg;
}

std::vector<uint8_t> iccChunk(uint8_t seq, uint8_t count, const std::string& data)
{
    // The signature includes its terminating zero; after it come the chunk's number, counted from
    // 1, and the number of chunks.
    std::vector<uint8_t> d = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, seq, count};
    d.insert(d.end(), data.begin(), data.end());
    return segment(0xE2, d);
}

std::vector<uint8_t> exifOrientation(int orientation)
{
    // After the six-byte Exif signature comes a little-endian TIFF header, and offsets count from
    // its "II", not from the start of the segment.
    std::vector<uint8_t> d = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0};
    // The directory follows the header directly: 2 bytes of order, 2 of magic and 4 of offset make
    // 8.
    put32le(d, 8);
    // A single entry: tag 0x0112 (orientation), type 3 (16-bit), count 1.
    put16le(d, 1);
    put16le(d, 0x0112);
    put16le(d, 3);
    put32le(d, 1);
    // A 16-bit value sits in the first half of the four-byte value field, so two zero bytes pad
    // it. The closing zero offset says that no further directory follows.
    put16le(d, uint32_t(orientation));
    put16le(d, 0);
    put32le(d, 0);
    return segment(0xE1, d);
}

// Every test gets a fresh directory and an untouched 40 x 30 JPEG in base, then splices in its own
// segments.
class JpegMarkers : public ::testing::Test {
protected:
    std::string dir = kvtest::makeTempDir("markers");
    std::vector<uint8_t> base;
    void SetUp() override
    {
        const std::string ppm = writePpm(dir, 40, 30);
        runOk("cjpeg -outfile '" + dir + "/base.jpg' '" + ppm + "'");
        base = readFile(dir + "/base.jpg");
    }
    std::string save(const std::vector<uint8_t>& bytes, const std::string& name)
    {
        writeFile(dir + "/" + name, bytes);
        return dir + "/" + name;
    }
};

TEST_F(JpegMarkers, ProfileChunksJoinInFileOrder)
{
    const Layers l = decodeLayers(save(withSegments(base, {iccChunk(1, 2, "first-"), iccChunk(2, 2, "second")}), "icc.jpg"));
    ASSERT_EQ(firstCode(l), 0);
    ASSERT_EQ(l.layers.size(), 1u);
    const std::string extra(l.layers[0].extra.begin(), l.layers[0].extra.end());
    EXPECT_EQ(extra, "first-second");
    // A chunk numbered beyond its count ends the collection.
    const Layers bad = decodeLayers(save(withSegments(base, {iccChunk(1, 2, "a"), iccChunk(3, 2, "b")}), "bad.jpg"));
    // The chunk read before the bad one is kept: number 3 of 2 is dropped, and "a" remains.
    EXPECT_EQ(std::string(bad.layers[0].extra.begin(), bad.layers[0].extra.end()), "a");
}

TEST_F(JpegMarkers, ExifOrientationTurnsTheImageWhenAsked)
{
    const std::string six = save(withSegments(base, {exifOrientation(6)}), "six.jpg");
    const Layers stored = decodeLayers(six);
    // Parameter 401 set to 1 requests the turn; the decode above leaves it alone and gets the
    // picture as stored.
    const Layers turned = decodeLayers(six, [](DNIDECODER dec) { EXPECT_EQ(dniSetDecoderParam(dec, 401, 1, 0), 0); });
    ASSERT_EQ(firstCode(turned), 0);
    // The reported size remains that of the stored picture, while the layer itself is 30 x 40, so
    // callers must take the dimensions of the pixels from the layer.
    EXPECT_EQ(turned.width, 40);
    EXPECT_EQ(turned.height, 30);
    ASSERT_EQ(stored.layers[0].width(), 40);
    ASSERT_EQ(turned.layers[0].width(), 30);
    ASSERT_EQ(turned.layers[0].height(), 40);
    // Clockwise: the stored top-left corner is now at the top right.
    const std::vector<uint8_t> a = stored.layers[0].rgba(), b = turned.layers[0].rgba();
    // Display (x, y) comes from stored column y and row 29 - x; display (29, 0) is therefore
    // stored (0, 0).
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(std::memcmp(&b[size_t(y * 30 + x) * 4], &a[size_t((29 - x) * 40 + y) * 4], 4), 0) << x << "," << y;
    // Out-of-range orientations mean no turn.
    for (int orientation : {0, 9}) {
        const Layers l = decodeLayers(save(withSegments(base, {exifOrientation(orientation)}), "o.jpg"),
                                      [](DNIDECODER dec) { dniSetDecoderParam(dec, 401, 1, 0); });
        EXPECT_EQ(l.layers[0].width(), 40) << orientation;
    }
    int32_t orientation = -1;
    // 128 zero bytes before the start marker must not keep the orientation from being found.
    std::vector<uint8_t> prefixed(128, 0);
    const std::vector<uint8_t> six8 = withSegments(base, {exifOrientation(8)});
    prefixed.insert(prefixed.end(), six8.begin(), six8.end());
    EXPECT_TRUE(dnimgdecoder::GetJpegExifRotateInfo(save(prefixed, "prefixed.jpg").c_str(), &orientation));
    EXPECT_EQ(orientation, 8);
    // A file without EXIF succeeds with 1, overwriting the 8 left by the previous call; a null
    // path fails and sets 0.
    EXPECT_TRUE(dnimgdecoder::GetJpegExifRotateInfo(save(base, "none.jpg").c_str(), &orientation));
    EXPECT_EQ(orientation, 1);
    EXPECT_FALSE(dnimgdecoder::GetJpegExifRotateInfo(nullptr, &orientation));
    EXPECT_EQ(orientation, 0);
}

TEST_F(JpegMarkers, EveryOrientationGivesTheDisplayForm)
{
    // The display form of each orientation as a map from display (x, y) to stored (x, y)
    // for a stored image of 40 x 30.
    auto stored = [](int o, int x, int y, int* sx, int* sy) {
        // Orientations 5 to 8 swap the axes, so x then runs to 29 and y to 39. For 8, display (0,
        // 0) comes from stored (39, 0), the top right corner.
        const int W = 40, H = 30;
        switch (o) {
        case 2: *sx = W - 1 - x; *sy = y; break;
        case 3: *sx = W - 1 - x; *sy = H - 1 - y; break;
        case 4: *sx = x; *sy = H - 1 - y; break;
        case 5: *sx = y; *sy = x; break;
        case 6: *sx = y; *sy = H - 1 - x; break;
        case 7: *sx = W - 1 - y; *sy = H - 1 - x; break;
        case 8: *sx = W - 1 - y; *sy = x; break;
        default: *sx = x; *sy = y; break;
        }
    };
    const Layers plain = decodeLayers(save(base, "plain.jpg"));
    const std::vector<uint8_t> a = plain.layers[0].rgba();
    for (int o = 1; o <= 8; ++o) {
        const Layers l = decodeLayers(save(withSegments(base, {exifOrientation(o)}), "e.jpg"),
                                      [](DNIDECODER dec) { dniSetDecoderParam(dec, 401, 1, 0); });
        ASSERT_EQ(firstCode(l), 0);
        const int w = l.layers[0].width(), h = l.layers[0].height();
        EXPECT_EQ(w, o >= 5 ? 30 : 40) << o;
        const std::vector<uint8_t> b = l.layers[0].rgba();
        // Mismatches are counted, so a wrong orientation gives one failure instead of one per
        // pixel, and the remaining orientations are still tried.
        size_t bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx, sy;
                stored(o, x, y, &sx, &sy);
                bad += std::memcmp(&b[size_t(y * w + x) * 4], &a[size_t(sy * 40 + sx) * 4], 4) != 0;
            }
        EXPECT_EQ(bad, 0u) << o;
    }
}

TEST_F(JpegMarkers, DamagedAndMisnamedFiles)
{
    std::vector<uint8_t> cut = base;
    // The cut falls in the picture data, and such a file still has to decode with code 0 and
    // deliver its layer.
    cut.resize(cut.size() * 2 / 3);
    const Layers l = decodeLayers(save(cut, "cut.jpg"));
    EXPECT_EQ(firstCode(l), 0);
    EXPECT_EQ(l.layers.size(), 1u);
    std::vector<uint8_t> header = base;
    // 40 bytes end inside the tables ahead of the picture data, so here opening itself must fail.
    header.resize(40);
    EXPECT_EQ(decodeLayers(save(header, "header.jpg")).openCode, 102);
    const std::string png = dir + "/png.jpg";
    PngSpec spec;
    // The default spec is a single RGB pixel, hence three bytes.
    spec.pixels = {1, 2, 3};
    ASSERT_TRUE(writePng(png, spec));
    const Layers p = decodeLayers(png);
    // The content decides the format, not the .jpg in the name.
    EXPECT_EQ(p.format, DNIDEC_FORMAT_PNG);
    decodeLayers(save(base, "param.jpg"), [](DNIDECODER dec) { EXPECT_EQ(dniSetDecoderParam(dec, 402, 1, 0), 108); });
}

TEST(JpegExif, RecordChecks)
{
    tagEXIFG_EXIFINFO info;
    // The caller states the record's size before initialising, and a size other than the real one
    // is refused.
    info.size = 12;
    EXPECT_EQ(dnimgdecoder::EXIFG_InitializeExifInfo(&info), -1);
    EXPECT_EQ(dnimgdecoder::EXIFG_Free(nullptr), -1);
    info.size = sizeof info;
    EXPECT_EQ(dnimgdecoder::EXIFG_InitializeExifInfo(&info), 0);
    EXPECT_EQ(info.byteOrder, 1);
    EXPECT_EQ(dnimgdecoder::EXIFG_ExtractExifFromJPEGFile(nullptr, &info), -1);
    EXPECT_EQ(dnimgdecoder::EXIFG_ExtractExifFromJPEGFile("/nonexistent.jpg", &info), -1);
    // The record is still usable after the two failed extractions, without being initialised
    // again.
    EXPECT_EQ(dnimgdecoder::EXIFG_ExtractExifFromJPEGFile(fixture("jpeg/testorig.jpg").c_str(), &info), 0);
    EXPECT_EQ(info.width, 227);
    EXPECT_EQ(info.height, 149);
    EXPECT_EQ(info.app0.marker, 0xFFE0u);
    EXPECT_EQ(dnimgdecoder::EXIFG_Free(&info), 0);
    // JpegExifRotate takes the address of the pointer, so dib has to be read and freed through its
    // value after the call. Orientation 9 is refused and leaves a DIB that 6 can still turn, from
    // 3 x 2 to a width of 2.
    BITMAPINFO* dib = dniDIBAlloc(3, 2, 24, 0);
    EXPECT_FALSE(dnimgdecoder::JpegExifRotate(&dib, 9));
    EXPECT_TRUE(dnimgdecoder::JpegExifRotate(&dib, 6));
    EXPECT_EQ(dib->bmiHeader.biWidth, 2);
    dniDIBFree(dib);
}
} // namespace
