// The PSD decoder: ImageMagick's files (RGB, grey, indexed, CMYK; 8 and 16 bit; raw and
// RLE; with layers) and the psd-tools files give the merged image or the layers; hand-made
// files cover hidden layers, masks, resources and damaged records.
#include "imaging/decoder/jpeg.h"
#include "imaging/decoder/psd.h"
#include "layerdecode.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace imgtest;

namespace {
// A row of 27 pixels takes 81 bytes in 24-bit colour, which a DIB pads to 84, so mistakes in row
// stride show up as wrong pixels.
constexpr int kW = 27, kH = 15;

// Passed to decodeLayers as the callback that runs before execution. With parameter 503 set to 1
// the tests below get a single picture and an image count of 0, even from a file with layers.
void mergedOnly(DNIDECODER dec) { EXPECT_EQ(dniSetDecoderParam(dec, 503, 1, 0), 0); }

// ImageMagick's reading of the merged image as stored (without taking the white matte of
// transparent documents out again).
std::vector<uint8_t> magickMerged(const std::string& path)
{
    // Index [0] of a PSD is the merged image in ImageMagick; the layers follow from [1]. The
    // string carries binary samples, zero bytes included, so it is copied by its length.
    const std::string out = run(convertTool() + " -define psd:alpha-unblend=false '" + path + "[0]' -depth 8 rgba:-");
    return std::vector<uint8_t>(out.begin(), out.end());
}

// A picture of eight colours, which a palette of 40 holds exactly.
std::vector<uint8_t> fewColours(int w, int h)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The three bits of k choose the low or high value of red, green and blue. k = 5 has
            // bits 0 and 2 set and gives (200, 40, 160).
            const int k = (x / 3 + y / 2) % 8;
            px.insert(px.end(), {uint8_t(k & 1 ? 200 : 20), uint8_t(k & 2 ? 180 : 40), uint8_t(k & 4 ? 160 : 60), 255});
        }
    return px;
}

// The options go to ImageMagick as they stand; mode and depth are then checked against the header
// of the file it wrote. Modes are the PSD codes: 1 grey, 2 indexed, 3 RGB, 4 CMYK. The alpha field
// says whether the decoded picture must carry an alpha DIB.
struct ToolCase {
    const char* name;
    const char* options;
    bool alpha;
    int mode, depth, compression;
};

const ToolCase kToolCases[] = {
    {"rgb8raw", "-alpha off -depth 8 -type truecolor -compress None", false, 3, 8, 0},
    {"rgb8rle", "-alpha off -depth 8 -type truecolor -compress RLE", false, 3, 8, 1},
    {"rgb16", "-alpha off -depth 16 -type truecolor -compress None", false, 3, 16, 0},
    {"rgb16rle", "-alpha off -depth 16 -type truecolor -compress RLE", false, 3, 16, 1},
    {"rgba8", "-depth 8 -type truecolormatte -compress RLE", true, 3, 8, 1},
    {"grey8", "-alpha off -depth 8 -type grayscale -compress None", false, 1, 8, 0},
    {"grey16rle", "-alpha off -depth 16 -type grayscale -compress RLE", false, 1, 16, 1},
    {"cmyk8", "-alpha off -depth 8 -colorspace CMYK -compress RLE", false, 4, 8, 1},
    {"indexed8", "-alpha off -depth 8 -type palette -colors 40 -compress None", false, 2, 8, 0},
};

// The merged image as the ink conversion shows ImageMagick's CMYK samples.
std::vector<uint8_t> convertedCmyk(const std::string& path)
{
    // ImageMagick supplies only the ink samples here. The colours come from the decoder's own
    // conversion, so the CMYK case checks how planes are read, not how ink is turned into RGB.
    const std::string raw = run(convertTool() + " '" + path + "[0]' -depth 8 cmyk:-");
    std::vector<uint8_t> out;
    // The lock is taken after the external tool has finished and is held over all the conversions
    // in the loop.
    std::lock_guard<std::mutex> guard(dnimgdecoder::cmyk_conversion_lock());
    for (size_t i = 0; i + 3 < raw.size(); i += 4) {
        const uint8_t ink[4] = {uint8_t(raw[i]), uint8_t(raw[i + 1]), uint8_t(raw[i + 2]), uint8_t(raw[i + 3])};
        uint8_t bgr[3];
        dnimgdecoder::ConvertCMYKtoRGB(ink, bgr);
        // The conversion writes blue first, so the bytes are swapped to the red-first order of the
        // other expected buffers.
        out.insert(out.end(), {bgr[2], bgr[1], bgr[0], 255});
    }
    return out;
}

class PsdTools : public ::testing::TestWithParam<ToolCase> {};

TEST_P(PsdTools, MergedImageMatchesImageMagick)
{
    const ToolCase& c = GetParam();
    const std::string dir = kvtest::makeTempDir(c.name);
    // The indexed case needs a picture that loses nothing when reduced to a palette, because its
    // source pixels are also its expected result.
    const std::vector<uint8_t> pixels = c.mode == 2 ? fewColours(kW, kH) : testPattern(kW, kH, c.alpha);
    const std::string src = writeSource(dir, "src", kW, kH, pixels);
    const std::string path = dir + "/out.psd";
    runOk(convertTool() + " '" + src + "' " + c.options + " '" + path + "'");
    const std::vector<uint8_t> file = readFile(path);
    ASSERT_GT(file.size(), 30u);
    // Mode and depth are two-byte big-endian fields at 24 and 22, so 25 and 23 are their low
    // bytes. Checking them shows that ImageMagick honoured the options, so the case tests the kind
    // it names.
    ASSERT_EQ(file[25], c.mode);
    ASSERT_EQ(file[23], c.depth);

    const Layers l = decodeLayers(path, mergedOnly);
    ASSERT_EQ(l.openCode, 0);
    ASSERT_EQ(l.executeCode, 0);
    EXPECT_EQ(l.format, DNIDEC_FORMAT_PSD);
    // The count covers layers only, so it stays 0 although one picture is delivered.
    EXPECT_EQ(l.imageCount, 0);
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_EQ(l.layers[0].alpha != nullptr, c.alpha);
    std::vector<uint8_t> expected;
    // The reference depends on the mode: converted ink for CMYK, the source pixels for indexed,
    // ImageMagick's merged image for the rest.
    if (c.mode == 4) {
        expected = convertedCmyk(path);
    } else if (c.mode == 2) {
        expected = pixels; // ImageMagick does not read its own indexed files back
    } else {
        expected = magickMerged(path);
    }
    // ImageMagick rounds 16-bit samples where the decoder keeps their high bytes.
    EXPECT_EQ(differingPixels(l.layers[0].rgba(), expected, c.depth == 16 ? 1 : 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PsdTools, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PsdLayers, ImageMagickLayersComeWithTheirPlaces)
{
    const std::string dir = kvtest::makeTempDir("layers");
    const std::string base = writeSource(dir, "base", 30, 20, testPattern(30, 20, false));
    const std::string a = writeSource(dir, "a", 9, 6, testPattern(9, 6, true));
    const std::string b = writeSource(dir, "b", 5, 7, testPattern(5, 7, false));
    const std::string path = dir + "/layers.psd";
    // The first picture becomes the merged image and the two in parentheses become layers. Their
    // -repage offsets are stored as layer positions, which the checks below read back. The
    // parentheses are escaped for the shell.
    runOk(convertTool() + " '" + base + "' \\( '" + a + "' -repage +3+2 \\) \\( '" + b +
          "' -repage +20+9 \\) -depth 8 -type truecolormatte -compress RLE '" + path + "'");
    const Layers l = decodeLayers(path);
    ASSERT_EQ(firstCode(l), 0);
    EXPECT_EQ(l.imageCount, 2);
    ASSERT_EQ(l.layers.size(), 2u);
    EXPECT_EQ(l.layers[0].x, 3);
    EXPECT_EQ(l.layers[0].y, 2);
    EXPECT_EQ(l.layers[0].width(), 9);
    EXPECT_EQ(l.layers[1].x, 20);
    EXPECT_EQ(l.layers[1].y, 9);
    EXPECT_FALSE(l.layers[0].invisible);
    // Layer 0 of the decoder is image [1] of ImageMagick, since [0] is the merged image.
    EXPECT_EQ(differingPixels(l.layers[0].rgba(), magickRGBA(path + "[1]")), 0u);
    EXPECT_EQ(differingPixels(l.layers[1].rgba(), magickRGBA(path + "[2]")), 0u);
    // Padded to the document, the layers keep their pixels at their places.
    const Layers padded = decodeLayers(path, [](DNIDECODER dec) { dniSetDecoderParam(dec, 505, 1, 0); });
    ASSERT_EQ(padded.layers.size(), 2u);
    EXPECT_EQ(padded.layers[0].width(), 30);
    EXPECT_EQ(padded.layers[0].x, 0);
    const std::vector<uint8_t> full = padded.layers[0].rgba(), part = l.layers[0].rgba();
    // The layer sits at (3, 2) in a document 30 wide, so its first pixel is number 2 * 30 + 3 = 63
    // of the padded picture, at byte 252.
    EXPECT_EQ(std::memcmp(&full[size_t(2 * 30 + 3) * 4], &part[0], 4), 0);
    // Merged only.
    const Layers merged = decodeLayers(path, mergedOnly);
    ASSERT_EQ(merged.layers.size(), 1u);
    EXPECT_EQ(merged.imageCount, 0);
    EXPECT_EQ(differingPixels(merged.layers[0].rgba(), magickMerged(path)), 0u);
}

// --- The psd-tools files ---------------------------------------------------------------------

std::vector<std::string> corpusNames()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(fixture("psd")))
        if (e.path().extension() == ".psd")
            names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting gives the tests a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

// Image resource 1057 tells whether the merged image holds the document's picture.
bool hasRealMergedData(const std::vector<uint8_t>& f)
{
    // Reads a big-endian 32-bit number. The first byte is widened to unsigned before the shift,
    // because a value of 128 or more would otherwise reach the sign bit of int.
    auto u32 = [&](size_t p) { return uint32_t(f[p]) << 24 | f[p + 1] << 16 | f[p + 2] << 8 | f[p + 3]; };
    // Skips the 26-byte header, the length field of the mode data and the data itself, and lands
    // on the length field of the resources. Without mode data that is 30; with a 768-byte palette
    // it is 798.
    size_t p = 26 + 4 + u32(26);
    const size_t end = p + 4 + u32(p);
    // A resource block takes at least 12 bytes: signature 4, id 2, empty name with its padding 2,
    // size 4. With less than that left the walk ends.
    for (p += 4; p + 12 <= end;) {
        const uint32_t id = uint32_t(f[p + 4]) << 8 | f[p + 5];
        const size_t name = f[p + 6];
        // The name's length byte and text together are padded to an even count. An empty name puts
        // the size field at p + 8, a name of three letters at p + 10.
        size_t q = p + 7 + name + ((name + 1) & 1);
        const uint32_t size = u32(q);
        // The data starts at q + 4 with a four-byte version, so the flag is its fifth byte, at q +
        // 8. Shorter data cannot hold it and is passed over.
        if (id == 1057 && size >= 5)
            return f[q + 8] != 0;
        // Data of odd size is followed by one padding byte, so a size of 5 advances by 6.
        p = q + 4 + size + (size & 1);
    }
    // Without the resource the merged image is taken as real.
    return true;
}

// Pixels that the decoder shows (alpha above 0) whose colour differs from ImageMagick's;
// documents whose first extra channel is not their transparency to ImageMagick still
// compare by their colour.
size_t differingVisiblePixels(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs, int tolerance)
{
    // Buffers of unequal size cannot be compared pixel by pixel, so the larger pixel count is
    // returned as the number of differences.
    if (ours.size() != theirs.size())
        return std::max(ours.size(), theirs.size()) / 4;
    size_t bad = 0;
    for (size_t i = 0; i + 3 < ours.size(); i += 4) {
        // Only our alpha decides what is visible; ImageMagick's alpha is not compared at all.
        if (ours[i + 3] == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            if (std::abs(ours[i + c] - theirs[i + c]) > tolerance) {
                // Leaving the channel loop here counts a pixel once, however many of its channels
                // differ.
                ++bad;
                break;
            }
    }
    return bad;
}

// Either success or one of the refusal codes; another code fails the corpus test.
bool acceptable(int32_t code) { return code == 0 || code == 102 || code == 103 || code == 104 || code == 105 || code == 108; }

class PsdCorpus : public ::testing::TestWithParam<std::string> {};

// Each file is decoded twice, once for the merged image and once for its layers, and each result
// may be a success or a refusal. Pixels are compared only where ImageMagick's reading is a usable
// reference; elsewhere the width alone is checked.
TEST_P(PsdCorpus, MergedImageAndLayers)
{
    const std::string path = fixture("psd/" + GetParam() + ".psd");
    const std::vector<uint8_t> file = readFile(path);
    ASSERT_GT(file.size(), 26u);
    // Both fields are two bytes, high byte first. The size check above covers the last byte read,
    // at 25.
    const int depth = file[22] << 8 | file[23], mode = file[24] << 8 | file[25];
    const Layers merged = decodeLayers(path, mergedOnly);
    EXPECT_TRUE(acceptable(firstCode(merged))) << firstCode(merged);
    const Layers layers = decodeLayers(path);
    EXPECT_TRUE(acceptable(firstCode(layers))) << firstCode(layers);
    for (const Layer& layer : layers.layers)
        EXPECT_TRUE(layer.image);
    // A refused merged image is an accepted outcome and leaves nothing to compare.
    if (firstCode(merged) != 0)
        return;
    ASSERT_EQ(merged.layers.size(), 1u);
    // ImageMagick shows RGB and grey as stored; other modes and floats it converts its way,
    // and a document without real merged data it composes from the layers.
    if ((mode == 1 || mode == 3) && depth <= 16 && hasRealMergedData(file)) {
        EXPECT_EQ(differingVisiblePixels(merged.layers[0].rgba(), magickMerged(path), depth == 16 ? 1 : 0), 0u);
    } else {
        EXPECT_EQ(merged.layers[0].width(), merged.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PsdCorpus, ::testing::ValuesIn(corpusNames()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "empty-layer" becomes "empty_layer". Two stems that differ only in
                             // such characters would get the same name, which GoogleTest does not
                             // accept.
                             std::string n = info.param;
                             // The cast keeps isalnum defined for characters that are negative as
                             // plain char.
                             std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(uint8_t(ch)); }, '_');
                             return n;
                         });

TEST(PsdCorpusFiles, LayersWithTheirPlacesAndGroups)
{
    // Group markers and shape layers mark their pixel data irrelevant: they give nothing.
    const Layers l = decodeLayers(fixture("psd/semi-transparent-layers.psd"));
    ASSERT_EQ(firstCode(l), 0);
    // The count takes in all five stored records, while only three of them give a picture.
    EXPECT_EQ(l.imageCount, 5);
    ASSERT_EQ(l.layers.size(), 3u);
    EXPECT_EQ(l.layers[0].width(), 100);
    EXPECT_FALSE(l.layers[0].alpha);
    // A layer may begin left of the document; its place stays negative and its full width is kept.
    EXPECT_EQ(l.layers[1].x, -7);
    EXPECT_EQ(l.layers[1].y, 50);
    EXPECT_EQ(l.layers[1].width(), 115);
    EXPECT_EQ(l.layers[1].name, "Rectangle 1");
    EXPECT_TRUE(l.layers[1].alpha);
    EXPECT_EQ(l.layers[2].x, 14);
    EXPECT_EQ(l.layers[2].y, 15);
    // An empty layer before any picture stands as a document-size one.
    const Layers e = decodeLayers(fixture("psd/empty-layer.psd"));
    ASSERT_EQ(firstCode(e), 0);
    ASSERT_EQ(e.layers.size(), 2u);
    EXPECT_EQ(e.layers[1].width(), 1);
}

// --- Hand-made files ---------------------------------------------------------------------

struct PsdLayer {
    // Bottom and right lie just past the last row and column, so the default is two by two and
    // each 8-bit channel needs four samples.
    int32_t top = 0, left = 0, bottom = 2, right = 2;
    // Id -1 is the transparency, -2 the user mask, and 0 upwards the colour planes.
    std::vector<std::pair<int16_t, std::vector<uint8_t>>> channels; // id, raw samples
    // Bit value 2 in flags hides the layer.
    uint8_t flags = 0, opacity = 255;
    // Written before every channel of the layer. The samples follow exactly as given, so a value
    // other than 0 does not make makePsd compress them.
    uint16_t compression = 0;
    bool mask = false;
    // The order is top, left, bottom, right, the same as for the layer itself.
    int32_t maskRect[4] = {0, 0, 0, 0};
    uint8_t maskDefault = 0;
};

// The defaults describe a flat 2 by 2 RGB file of 8 bits. Tests change single fields, and makePsd
// stores them without checking that they fit together, which is how the damaged files are made.
struct PsdSpec {
    uint16_t channels = 3;
    uint32_t width = 2, height = 2;
    uint16_t depth = 8, mode = 3;
    std::vector<uint8_t> modeData, resources;
    std::vector<PsdLayer> layers;
    int16_t layerCount = -1; // the stored count; -1: the number of layers
    std::vector<uint8_t> merged; // raw planes; zeros when empty
};

std::vector<uint8_t> makePsd(const PsdSpec& s)
{
    // The signature, version 1 and six reserved bytes; the height is then stored before the width.
    std::vector<uint8_t> f = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    put16be(f, s.channels);
    put32be(f, s.height);
    put32be(f, s.width);
    put16be(f, s.depth);
    put16be(f, s.mode);
    put32be(f, uint32_t(s.modeData.size()));
    f.insert(f.end(), s.modeData.begin(), s.modeData.end());
    put32be(f, uint32_t(s.resources.size()));
    f.insert(f.end(), s.resources.begin(), s.resources.end());
    std::vector<uint8_t> info;
    // A stored count of 0 or more writes the layer information even when no layers are given.
    if (!s.layers.empty() || s.layerCount >= 0) {
        // The count goes through uint16_t so that it is not sign-extended. It need not match the
        // records that follow: layerCount = 1025 with one layer stores 1025 and one record.
        put16be(info, uint32_t(uint16_t(s.layerCount >= 0 ? s.layerCount : int16_t(s.layers.size()))));
        for (const PsdLayer& l : s.layers) {
            for (int32_t v : {l.top, l.left, l.bottom, l.right})
                put32be(info, uint32_t(v));
            put16be(info, uint32_t(l.channels.size()));
            for (const auto& ch : l.channels) {
                put16be(info, uint32_t(uint16_t(ch.first)));
                // The stored length includes the two-byte compression word, so a channel without
                // samples has length 2.
                put32be(info, uint32_t(ch.second.size() + 2));
            }
            // Blend signature and mode key, then opacity, clipping, flags and a filler byte.
            info.insert(info.end(), {'8', 'B', 'I', 'M', 'n', 'o', 'r', 'm', l.opacity, 0, l.flags, 0});
            std::vector<uint8_t> extra;
            if (l.mask) {
                // Twenty bytes: four edges of four bytes, the default value, the mask flags and
                // two bytes of padding.
                put32be(extra, 20);
                for (int32_t v : l.maskRect)
                    put32be(extra, uint32_t(v));
                extra.insert(extra.end(), {l.maskDefault, 0, 0, 0});
            } else {
                put32be(extra, 0);
            }
            // The blending ranges are left empty, but their length field must still be there
            // before the name.
            put32be(extra, 0);
            // The name "abc" with its length byte fills four bytes, the unit to which layer names
            // are padded, so no padding follows.
            extra.insert(extra.end(), {3, 'a', 'b', 'c'});
            put32be(info, uint32_t(extra.size()));
            info.insert(info.end(), extra.begin(), extra.end());
        }
        // Channel data begins only after the last record and carries no ids, so it must follow the
        // order in which the records listed the channels.
        for (const PsdLayer& l : s.layers)
            for (const auto& ch : l.channels) {
                put16be(info, l.compression);
                info.insert(info.end(), ch.second.begin(), ch.second.end());
            }
    }
    std::vector<uint8_t> section;
    // A file without layers stores a section length of 0 and nothing more.
    if (!info.empty()) {
        put32be(section, uint32_t(info.size()));
        section.insert(section.end(), info.begin(), info.end());
        put32be(section, 0); // global mask information
    }
    put32be(f, uint32_t(section.size()));
    f.insert(f.end(), section.begin(), section.end());
    // Compression 0: the merged planes follow raw, one whole plane after another.
    put16be(f, 0);
    // The depth is rounded up to whole bytes per sample, so 8, 16 and 32 bits take 1, 2 and 4.
    // Starting the product as size_t keeps large sizes from wrapping at 32 bits.
    const size_t bytes = size_t(s.channels) * s.width * s.height * ((s.depth + 7) / 8);
    std::vector<uint8_t> merged = s.merged;
    // Brings the planes to the size the header promises: short data is filled with zeros, and
    // longer data is cut.
    merged.resize(bytes, 0);
    f.insert(f.end(), merged.begin(), merged.end());
    return f;
}

class PsdFiles : public ::testing::Test {
protected:
    std::string dir = kvtest::makeTempDir("psdfiles");
    // Gives each saved file its own name, as one test may decode many specs.
    int n = 0;
    std::string save(const PsdSpec& s)
    {
        const std::string path = dir + "/f" + std::to_string(n++) + ".psd";
        writeFile(path, makePsd(s));
        return path;
    }
    Layers decode(const PsdSpec& s, const BeforeExecute& before = {}) { return decodeLayers(save(s), before); }
};

// Makes a 2 by 2 layer whose red, green and blue planes are flat at value, value + 1 and value +
// 2. The transparency, when asked for, comes first and differs by pixel (255, 0, 128, 255), so
// lost or shifted alpha is noticed.
PsdLayer rgbLayer(int32_t top, int32_t left, uint8_t value, bool transparency)
{
    PsdLayer l;
    l.top = top;
    l.left = left;
    l.bottom = top + 2;
    l.right = left + 2;
    if (transparency)
        l.channels.push_back({-1, {255, 0, 128, 255}});
    for (int16_t c = 0; c < 3; ++c)
        l.channels.push_back({c, std::vector<uint8_t>(4, uint8_t(value + c))});
    return l;
}

TEST_F(PsdFiles, FlatFilesAndTheirExtraChannels)
{
    PsdSpec s;
    // Planes, not pixels: four reds, four greens, four blues. The first pixel is therefore (1, 10,
    // 100).
    s.merged = {1, 2, 3, 4, 10, 20, 30, 40, 100, 110, 120, 130};
    Layers l = decode(s);
    ASSERT_EQ(firstCode(l), 0);
    ASSERT_EQ(l.layers.size(), 1u);
    EXPECT_FALSE(l.layers[0].alpha);
    EXPECT_EQ(l.layers[0].rgba(), (std::vector<uint8_t>{1, 10, 100, 255, 2, 20, 110, 255, 3, 30, 120, 255, 4, 40, 130, 255}));
    s.channels = 5;
    // The fourth plane is read as alpha, so the third pixel gets 7. The fifth plane does not
    // affect the checked values.
    s.merged.insert(s.merged.end(), {0, 255, 7, 255, 9, 9, 9, 9});
    l = decode(s);
    ASSERT_EQ(firstCode(l), 0);
    ASSERT_TRUE(l.layers[0].alpha);
    const std::vector<uint8_t> rgba = l.layers[0].rgba();
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[11], 7);
    EXPECT_EQ(rgba[0], 255); // the default fill of fully transparent pixels is white
    // Lab planes stand as red, green, blue.
    PsdSpec lab = s;
    lab.channels = 3;
    lab.mode = 9;
    // Cuts the two extra planes off again, leaving 3 * 4 = 12 bytes.
    lab.merged.resize(12);
    l = decode(lab);
    EXPECT_EQ(l.layers[0].rgba()[0], 1);
    EXPECT_EQ(l.layers[0].rgba()[2], 100);
    // Floats through the display table: 0.5 reads 185, 1.0 reads 255.
    PsdSpec floats;
    floats.channels = 1;
    floats.mode = 1;
    floats.depth = 32;
    floats.width = 2;
    floats.height = 1;
    // Big-endian 32-bit floats: 3F000000 is 0.5 and 3F800000 is 1.0.
    floats.merged = {0x3F, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00};
    l = decode(floats);
    ASSERT_EQ(firstCode(l), 0);
    EXPECT_EQ(l.layers[0].rgba()[0], 185);
    EXPECT_EQ(l.layers[0].rgba()[4], 255);
}

TEST_F(PsdFiles, IndexedResources)
{
    PsdSpec s;
    s.channels = 1;
    s.mode = 2;
    // The palette is stored by planes: 256 reds, then 256 greens, then 256 blues. Entry 3 is (3,
    // 252, 9).
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            s.modeData.push_back(uint8_t(c == 0 ? i : c == 1 ? 255 - i : 9));
    auto resource = [](uint16_t id, uint16_t value) {
        std::vector<uint8_t> r = {'8', 'B', 'I', 'M'};
        put16be(r, id);
        // An empty name: its length byte and one byte of padding.
        r.insert(r.end(), {0, 0});
        put32be(r, 2);
        put16be(r, value);
        return r;
    };
    // Resource 1046 holds the number of colours in use, and the palette is cut from 256 entries to
    // that 10. Resource 1047 names the transparent index, 3.
    s.resources = resource(1046, 10);
    const std::vector<uint8_t> r1047 = resource(1047, 3);
    s.resources.insert(s.resources.end(), r1047.begin(), r1047.end());
    s.merged = {0, 3, 5, 200};
    Layers l = decode(s);
    ASSERT_EQ(firstCode(l), 0);
    EXPECT_EQ(dniDIBPaletteCount(l.layers[0].image.get()), 10u);
    EXPECT_FALSE(l.layers[0].alpha);
    EXPECT_EQ(l.layers[0].rgba()[4], 3);
    // The transparent index gives an alpha picture only when parameter 510 is on; the plain decode
    // above has none.
    l = decode(s, [](DNIDECODER dec) { dniSetDecoderParam(dec, 510, 1, 0); });
    ASSERT_TRUE(l.layers[0].alpha);
    // The alpha DIB is 16 wide although the picture has 2 columns, so code that reads it must not
    // take its width for the picture's.
    EXPECT_EQ(l.layers[0].alpha->bmiHeader.biWidth, 16);
    const std::vector<uint8_t> rgba = l.layers[0].rgba();
    EXPECT_EQ(rgba[3], 255);
    // The second pixel has index 3, the transparent one.
    EXPECT_EQ(rgba[7], 0);
}

TEST_F(PsdFiles, LayersHiddenEmptyAndMasked)
{
    PsdSpec s;
    s.width = 6;
    s.height = 4;
    PsdLayer group; // a group marker: no pixels
    // Its four channels are listed but hold no samples, so each is stored as a compression word
    // alone.
    group.top = group.left = group.bottom = group.right = 0;
    for (int16_t c = -1; c < 3; ++c)
        group.channels.push_back({c, {}});
    PsdLayer hidden = rgbLayer(1, 1, 50, true);
    hidden.flags = 2;
    PsdLayer masked = rgbLayer(2, 3, 90, true);
    masked.mask = true;
    // The mask covers exactly the layer's own rectangle, rows 2 to 3 and columns 3 to 4, so its
    // four samples pair with the layer's four pixels.
    masked.maskRect[0] = 2;
    masked.maskRect[1] = 3;
    masked.maskRect[2] = 4;
    masked.maskRect[3] = 5;
    masked.channels.push_back({-2, {255, 255, 0, 255}});
    s.layers = {group, rgbLayer(0, 0, 10, true), hidden, masked};
    Layers l = decode(s);
    ASSERT_EQ(firstCode(l), 0);
    // The count includes the group and the hidden layer, though only three pictures are delivered.
    EXPECT_EQ(l.imageCount, 4);
    // The group's empty entries become a document-size picture; the hidden layer stays out.
    ASSERT_EQ(l.layers.size(), 3u);
    EXPECT_EQ(l.layers[0].width(), 6);
    EXPECT_EQ(l.layers[1].width(), 2);
    EXPECT_EQ(l.layers[2].x, 3);
    EXPECT_EQ(l.layers[2].y, 2);
    ASSERT_TRUE(l.layers[2].alpha);
    // The user mask multiplies the transparency: 255, 0, 0 (mask 0), 255.
    const std::vector<uint8_t> a = l.layers[2].rgba();
    EXPECT_EQ(a[3], 255);
    EXPECT_EQ(a[7], 0);
    EXPECT_EQ(a[11], 0);
    EXPECT_EQ(a[15], 255);
    EXPECT_EQ(a[0], 90);
    // With 504 and 507 both set to 0 the hidden layer is delivered, marked invisible, and the mask
    // is no longer applied: the third pixel keeps its own 128 instead of 0.
    l = decode(s, [](DNIDECODER dec) {
        dniSetDecoderParam(dec, 504, 0, 0);
        dniSetDecoderParam(dec, 507, 0, 0);
    });
    ASSERT_EQ(l.layers.size(), 4u);
    EXPECT_TRUE(l.layers[2].invisible);
    EXPECT_EQ(l.layers[3].rgba()[11], 128);
    // Opacity multiplied into the transparency.
    s.layers[1].opacity = 128;
    l = decode(s, [](DNIDECODER dec) { dniSetDecoderParam(dec, 511, 1, 0); });
    // The first pixel's transparency is 255, so multiplying by an opacity of 128 out of 255 gives
    // 128.
    EXPECT_EQ(l.layers[1].rgba()[3], 128);
    // A greyscale document of one channel cannot carry per-pixel layer alpha.
    PsdSpec grey;
    grey.channels = 1;
    grey.mode = 1;
    PsdLayer g;
    g.channels = {{-1, {255, 255, 255, 255}}, {0, {1, 2, 3, 4}}};
    grey.layers = {g};
    // The refusal comes when the decoder executes. The same file decodes with parameter 506 at 0
    // or with only the merged image asked for, as the next two checks show.
    EXPECT_EQ(decode(grey).executeCode, 103);
    EXPECT_EQ(firstCode(decode(grey, [](DNIDECODER dec) { dniSetDecoderParam(dec, 506, 0, 0); })), 0);
    EXPECT_EQ(firstCode(decode(grey, mergedOnly)), 0);
}

TEST_F(PsdFiles, DamagedFilesAndParameters)
{
    PsdSpec s;
    s.layers = {rgbLayer(0, 0, 10, false)};
    PsdSpec zip = s;
    // The word alone is changed; the samples stay raw. The file is refused at opening, by the
    // compression it states.
    zip.layers[0].compression = 2;
    EXPECT_EQ(decode(zip).openCode, 108);
    PsdSpec huge = s;
    huge.layers[0].right = 25000;
    EXPECT_EQ(decode(huge).openCode, 104);
    PsdSpec vast = s;
    // The edges stay within 15000 of zero while the sides come to 30000, so the limit has to be
    // applied to their differences and not to the edges alone.
    vast.layers[0].top = -15000;
    vast.layers[0].bottom = 15000;
    vast.layers[0].left = -15000;
    vast.layers[0].right = 15000;
    EXPECT_EQ(decode(vast).openCode, 104);
    PsdSpec many = s;
    // Only one record follows, yet the result is 104, the code for exceeded limits here, and it is
    // given at opening.
    many.layerCount = 1025;
    EXPECT_EQ(decode(many).openCode, 104);
    PsdSpec negative = s;
    negative.layerCount = -1;
    negative.layers.push_back(rgbLayer(0, 0, 1, false));
    EXPECT_EQ(firstCode(decode(negative)), 0);
    PsdSpec noChannels = s;
    noChannels.layers[0].channels.clear();
    EXPECT_EQ(decode(noChannels).openCode, 102);
    // Colour channels beyond the mode's planes, or before the first one, are handled.
    PsdSpec extraPlane = s;
    // Id 7 names no plane of an RGB document; the channel is passed over and the layer still
    // decodes.
    extraPlane.layers[0].channels.push_back({7, {1, 2, 3, 4}});
    EXPECT_EQ(firstCode(decode(extraPlane)), 0);
    PsdSpec late = s;
    // Green now comes before red. The records are well formed, so the fault is reported by
    // execution and not by opening.
    std::swap(late.layers[0].channels[0], late.layers[0].channels[1]);
    EXPECT_EQ(decode(late).executeCode, 102);
    PsdSpec mode5 = s;
    mode5.mode = 5;
    EXPECT_EQ(decode(mode5).openCode, 108);
    PsdSpec fewChannels = s;
    // An RGB document needs three colour planes, and two are refused at opening.
    fewChannels.channels = 2;
    EXPECT_EQ(decode(fewChannels).openCode, 102);
    std::vector<uint8_t> cut = makePsd(s);
    // The last 12 bytes are the merged planes, so the layer data stays whole and only 7 bytes of
    // the merged image are left.
    cut.resize(cut.size() - 5);
    writeFile(dir + "/cut.psd", cut);
    EXPECT_EQ(decodeLayers(dir + "/cut.psd").executeCode, 105);
    // The callback is where a test can reach the decoder, so the parameter checks are made there.
    // A value out of range and an unknown parameter both return 108. The result of the decode
    // itself is not looked at.
    decode(s, [](DNIDECODER dec) {
        EXPECT_EQ(dniSetDecoderParam(dec, 502, 3, 0), 108);
        EXPECT_EQ(dniSetDecoderParam(dec, 501, 2, 0), 0);
        EXPECT_EQ(dniSetDecoderParam(dec, 514, 1, 0), 108);
        EXPECT_EQ(dniSetDecoderParam(dec, 500, 1, 0), 108);
    });
}

// A flat file whose raw colour planes the rest of the file cannot hold is refused when it is
// opened, before its picture is made; planes past the colour ones are not asked for then.
TEST_F(PsdFiles, AFlatFileTooShortForItsColourPlanesIsRefusedWhenOpened)
{
    const struct {
        const char* what;
        uint16_t channels, mode, depth;
        uint32_t side; // written into the header after the file is made for two by two
        size_t kept;   // bytes of the planes left
        int32_t openCode;
    } cases[] = {
        {"RGB, 8000 squared in 12 bytes of planes", 3, 3, 8, 8000, 12, 105},
        {"RGB, whole", 3, 3, 8, 2, 12, 0},
        {"RGB, a byte short", 3, 3, 8, 2, 11, 105},
        {"RGB and alpha, the alpha plane missing", 4, 3, 8, 2, 12, 0},
        {"16-bit grey, whole", 1, 1, 16, 2, 8, 0},
        {"16-bit grey, a byte short", 1, 1, 16, 2, 7, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PsdSpec s;
        s.channels = c.channels;
        s.mode = c.mode;
        s.depth = c.depth;
        std::vector<uint8_t> file = makePsd(s);
        // Takes all the planes off the end and gives back the bytes to keep. For 16-bit grey the
        // planes are 1 * 4 * 2 = 8 bytes, so kept = 7 shortens the file by one.
        file.resize(file.size() - size_t(c.channels) * 4 * ((c.depth + 7) / 8) + c.kept);
        // Height is stored at 14 and width at 18, high byte first; 8000 becomes 0, 0, 31, 64.
        // Patching the header afterwards avoids building the 192,000,000 bytes of planes that it
        // then claims.
        for (const size_t at : {size_t(14), size_t(18)})
            for (int i = 0; i < 4; ++i)
                file[at + size_t(i)] = uint8_t(c.side >> (24 - 8 * i));
        const std::string path = dir + "/short" + std::to_string(n++) + ".psd";
        writeFile(path, file);
        EXPECT_EQ(decodeLayers(path).openCode, c.openCode);
    }
}

TEST_F(PsdFiles, NineHundredNinetyNineLayersAtMost)
{
    PsdSpec s;
    for (int i = 0; i < 1010; ++i)
        s.layers.push_back(rgbLayer(0, 0, uint8_t(i), false));
    const Layers l = decode(s);
    ASSERT_EQ(firstCode(l), 0);
    // The eleven layers past the limit are left out without an error code.
    EXPECT_EQ(l.layers.size(), 999u);
    PsdSpec full;
    // 1024 layers are refused outright, while 1010 above were opened and trimmed, so the two
    // limits work separately.
    for (int i = 0; i < 1024; ++i)
        full.layers.push_back(rgbLayer(0, 0, 1, false));
    EXPECT_EQ(decode(full).openCode, 104); // one memory block per layer besides the records
}
} // namespace
// A layer whose second mask channel is stored as its compression word alone, while its mask
// rectangle is not empty: the channel ends there, and the layer set decodes.
TEST(PsdCorpusFiles, AnEmptyMaskChannelEndsAtItsStoredLength)
{
    // Taking the mask's length from its rectangle instead would read the bytes after it as mask
    // samples and shift every channel that follows.
    const Layers l = decodeLayers(fixture("psd/mask_parameters.psd"));
    ASSERT_EQ(firstCode(l), 0);
    ASSERT_EQ(l.layers.size(), 2u);
    // The layer starts two rows above the document, and its place stays negative.
    EXPECT_EQ(l.layers[0].y, -2);
    EXPECT_EQ(l.layers[1].name, "Rectangle 1");
    for (const Layer& layer : l.layers) {
        SCOPED_TRACE(layer.name);
        EXPECT_EQ(layer.width(), 200);
        EXPECT_EQ(layer.height(), 200);
        EXPECT_TRUE(layer.alpha);
    }
}
