/*
 * Takes PVR files through the image decoder from opening to the callbacks and checks pixels,
 * layers and return codes. picture makes a chain of BGRA levels, encode turns it into file bytes,
 * write puts them on disk, and decode opens, queries and executes. During execution onLayer and
 * onRaw copy what they receive into the Seen inside decode's Result, which they reach through the
 * user value. Tests of damaged input patch single header words between encode and write, so the
 * rest of the file stays valid.
 */
#include "imaging/decoder/pvr.h"
#include "imaging/decoder/pvrformat.h"
#include "imaging/dib/fileutil.h"
#include "imaging/texture/dnipvr.h"
#include "imaging/texture/pvrcontainer.h"

#include "imagingtest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace dnimgdecoder_pvr;

namespace {

// One delivered picture, copied out in RGBA order, while picture and encode work in BGRA.
struct Layer {
    int w, h;
    uint32_t index;
    std::vector<uint8_t> rgba;
};
struct Seen {
    std::vector<Layer> layers;
    std::vector<uint8_t> raw;
};

int32_t onLayer(DNIDEC_LAYERINFO* info, uint32_t)
{
    // The user value is an integer, so the pointer set in decode is cast back here.
    auto* seen = reinterpret_cast<Seen*>(static_cast<uintptr_t>(info->user));
    BITMAPINFO* image = info->image;
    BITMAPINFO* alpha = info->alpha;
    const uint32_t index = info->index;
    // Converted during the callback, so nothing in Seen refers to the decoder's bitmaps
    // afterwards.
    seen->layers.push_back({image->bmiHeader.biWidth, image->bmiHeader.biHeight, index, imgtest::toRGBA(image, alpha)});
    return 0;
}

int32_t onRaw(DNIDEC_RAWTEXTURE* t, const void* bytes, uint64_t count)
{
    auto* seen = reinterpret_cast<Seen*>(static_cast<uintptr_t>(t->user));
    // assign replaces earlier bytes: after several calls only the last texture would remain.
    seen->raw.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
    return 0;
}

// The codes start at -1, so a step that was never reached differs from one that returned 0.
struct Result {
    int32_t open = -1, execute = -1, width = 0, height = 0, images = 0;
    Seen seen;
};

// Decodes a file as the bitmap loader does, with the PVR parameters given.
Result decode(const std::string& path, bool mipmaps = false, bool rawMode = false, bool raw = false,
              int32_t* rawParam = nullptr)
{
    Result r;
    dniDecoderEnableFormatPVR();
    imgtest::Decoder dec(dniCreateDecoder());
    // The callbacks write to r through this address, so they must run before decode returns; dec
    // is local and goes no further.
    dniSetDecoderLayerCallback(dec.get(), onLayer, reinterpret_cast<uintptr_t>(&r.seen));
    // Raw mode and its callback are set before the file is opened, the PVR parameters only after
    // it.
    if (rawMode) {
        dniSetDecoderParam(dec.get(), DNIDEC_PARAM_RAW_TEXTURE, 1, 0);
        dniSetDecoderRawTextureCallback(dec.get(), onRaw, reinterpret_cast<uintptr_t>(&r.seen));
    }
    r.open = dniDecoderInitializeFromFile(dec.get(), path.c_str());
    // After a failed open the sides and image count stay 0 and execute stays -1.
    if (r.open != 0)
        return r;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &r.width);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_HEIGHT, &r.height);
    // Read before the mip-map parameter is set, so the count comes from the file and not from what
    // will be delivered.
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_IMAGE_COUNT, &r.images);
    if (mipmaps) {
        EXPECT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PVR_MIPMAPS, 1, 0), 0);
    }
    // Set on each run, with 0 when raw is false; the code matters only to callers that pass
    // rawParam.
    const int32_t p = dniSetDecoderParam(dec.get(), DNIDEC_PVR_RAW_TEXTURE, raw ? 1 : 0, 0);
    if (rawParam)
        *rawParam = p;
    r.execute = dniDecoderExecute(dec.get());
    return r;
}

std::vector<uint8_t> picture(int w, int h, int levels)
{
    // dnipvr04 must give the bytes of the whole chain, since o runs through the levels without a
    // check: 64 x 32 with seven levels is 2731 pixels, 10924 bytes.
    std::vector<uint8_t> px(dnipvr04(w, h, levels));
    size_t o = 0;
    for (int l = 0; l < levels; ++l) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, o += 4) {
                // Wraps at 256: in level 0, x = 16 is 0 again.
                px[o] = static_cast<uint8_t>(x * 16 + l * 40);
                px[o + 1] = static_cast<uint8_t>(y * 32);
                // Red only in the upper half, which is how the tests see whether the rows were
                // turned. A level one row high has none.
                px[o + 2] = static_cast<uint8_t>(y < h / 2 ? 255 : 0);
                // 255 and 119 are 15 x 17 and 7 x 17, so both survive the reduction to four bits
                // exactly.
                px[o + 3] = static_cast<uint8_t>(x < w / 2 ? 255 : 119);
            }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return px;
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& px, int w, int h, int levels, int format, int version,
                            bool flip = false)
{
    DNIPVR_ENCODE_OPTION o;
    // Fills the structure first; the three fields set below would be overwritten if it came later.
    dnipvr06(&o);
    o.format = format;
    o.pvr_version = version;
    o.flip_vertical = flip ? 1 : 0;
    // Sized from the same options that the encoder gets, so these must be complete by now.
    std::vector<uint8_t> file(dnipvr07(w, h, levels, &o));
    EXPECT_EQ(dnipvr08(px.data(), static_cast<uint32_t>(px.size()), w, h, levels, file.data(),
                       static_cast<uint32_t>(file.size()), &o),
              0);
    // Trim to the written length: the header tells the data size.
    if (dnimgdecoder_pvr::is_v2(file.data()))
        file.resize(52 + dnimgdecoder_pvr::get32(&file[20]));
    return file;
}

std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // One folder, made on the first call and shared by the tests of a run, so each test needs its
    // own file names.
    static const std::string dir = kvtest::makeTempDir("pvrdec");
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Counts the entries of the folder that make_temp_dir names, or 0 without one. Two counts compare
// only if TMPDIR did not change between them.
size_t tempFiles()
{
    char folder[256];
    if (!dnimg::make_temp_dir(folder))
        return 0;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

} // namespace

TEST(PvrDecoder, SingleImageWithAlpha)
{
    const auto px = picture(64, 32, 1);
    const auto path = write("a4444.pvr", encode(px, 64, 32, 1, 3, 0));
    const Result r = decode(path);
    ASSERT_EQ(r.open, 0);
    ASSERT_EQ(r.execute, 0);
    EXPECT_EQ(r.width, 64);
    EXPECT_EQ(r.height, 32);
    EXPECT_EQ(r.images, 1);
    ASSERT_EQ(r.seen.layers.size(), 1u);
    const auto& rgba = r.seen.layers[0].rgba;
    // 4444 keeps the top nibble of every channel.
    for (int p : {0, 5, 63, 64 * 20 + 40}) {
        // A nibble times 17 spreads 0 to 15 over 0 to 255: blue at x = 5 is 80, nibble 5, and
        // comes back as 85. Offsets 0 and 2 cross because the source is BGRA and the layer RGBA.
        EXPECT_EQ(rgba[p * 4], (px[p * 4 + 2] >> 4) * 17) << p;
        EXPECT_EQ(rgba[p * 4 + 1], (px[p * 4 + 1] >> 4) * 17) << p;
        EXPECT_EQ(rgba[p * 4 + 2], (px[p * 4] >> 4) * 17) << p;
        EXPECT_EQ(rgba[p * 4 + 3], (px[p * 4 + 3] >> 4) * 17) << p;
    }
}

TEST(PvrDecoder, MipLevelsAsLayers)
{
    const auto px = picture(64, 32, 7);
    const auto file = encode(px, 64, 32, 7, 3, 0);
    // Here the field counts the levels after the first, so seven levels give 6.
    ASSERT_EQ(dnimgdecoder_pvr::get32(&file[12]), 6u);
    const auto path = write("mips.pvr", file);
    const Result r = decode(path, true);
    ASSERT_EQ(r.execute, 0);
    EXPECT_EQ(r.images, 7);
    ASSERT_EQ(r.seen.layers.size(), 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(r.seen.layers[i].index, i);
        EXPECT_EQ(r.seen.layers[i].w, std::max(1, 64 >> i));
        // The shorter side reaches 1 first: level 6 is 64 >> 6 = 1 wide, while 32 >> 6 = 0 is
        // raised to 1.
        EXPECT_EQ(r.seen.layers[i].h, std::max(1, 32 >> i));
    }
    // A mip-map count of 1 over the data of one level counts one level.
    auto one = encode(picture(64, 32, 1), 64, 32, 1, 3, 0);
    // The data size word still says 64 x 32 x 2 = 4096 bytes, which contradicts a second level.
    dnimgdecoder_pvr::put32(&one[12], 1);
    const Result r1 = decode(write("one.pvr", one), true);
    ASSERT_EQ(r1.execute, 0);
    EXPECT_EQ(r1.images, 1);
    EXPECT_EQ(r1.seen.layers.size(), 1u);
    // Without 601 only the first level comes.
    const Result r2 = decode(path);
    EXPECT_EQ(r2.seen.layers.size(), 1u);
}

TEST(PvrDecoder, LevelCountIsCapped)
{
    auto file = encode(picture(100, 60, 1), 100, 60, 1, 2, 1);
    // The file still holds one level only. Execution succeeds because without the mip-map
    // parameter the first level is enough.
    dnimgdecoder_pvr::put32(&file[44], 10);
    const Result r = decode(write("capped.pvr", file));
    ASSERT_EQ(r.open, 0);
    // The count that a side of 128 would have; halving 100 itself gives seven.
    EXPECT_EQ(r.images, 8);
    EXPECT_EQ(r.execute, 0);
}

TEST(PvrDecoder, BadFilesGiveTheirCodes)
{
    auto header = encode(picture(8, 8, 1), 8, 8, 1, 3, 0);
    header.resize(52);
    EXPECT_EQ(decode(write("short.pvr", header)).open, 102);
    auto wide = encode(picture(8, 8, 1), 8, 8, 1, 3, 0);
    // Width word of a v2 header, one above the largest side of 8192.
    dnimgdecoder_pvr::put32(&wide[8], 8193);
    EXPECT_EQ(decode(write("wide.pvr", wide)).open, 102);
    auto many = encode(picture(8, 8, 1), 8, 8, 1, 2, 1);
    dnimgdecoder_pvr::put32(&many[44], 15);
    // Unlike 10 in the capped file, 15 is refused: even a side of 8192 has only 14 levels.
    EXPECT_EQ(decode(write("many.pvr", many)).open, 104);
    // A format the texture library cannot decode (EAC R11) and a truncated body.
    auto eac = encode(picture(8, 8, 1), 8, 8, 1, 2, 1);
    dnimgdecoder_pvr::put32(&eac[8], 25);
    const Result unsupported = decode(write("eac.pvr", eac));
    // The format number does not stop the opening; the failure comes when the picture is decoded.
    EXPECT_EQ(unsupported.open, 0);
    EXPECT_EQ(unsupported.execute, 103);
    // A body shorter than its first level is refused when the file is opened, also where
    // the header declares a picture of 8192 x 8192 in a few bytes.
    auto cut = encode(picture(16, 16, 1), 16, 16, 1, 2, 1);
    // Leaves 8 bytes of blocks where 16 x 16 needs 128.
    cut.resize(60);
    EXPECT_EQ(decode(write("cut.pvr", cut)).open, 103);
    auto vast = encode(picture(16, 16, 1), 16, 16, 1, 2, 1);
    // Height, then width. At half a byte per pixel the picture would need 33554432 bytes, and the
    // body has 128.
    dnimgdecoder_pvr::put32(&vast[24], 8192);
    dnimgdecoder_pvr::put32(&vast[28], 8192);
    EXPECT_EQ(decode(write("vast.pvr", vast)).open, 103);
    std::vector<uint8_t> junk(100, 'x');
    EXPECT_NE(decode(write("junk.pvr", junk)).open, 0);
}

TEST(PvrDecoder, OversizedStreamIsRefused)
{
    // A stream that claims more than the limit; only its header is ever read.
    dniDecoderEnableFormatPVR();
    auto bytes = encode(picture(8, 8, 1), 8, 8, 1, 3, 0);
    struct Src {
        std::vector<uint8_t>* data;
        uint32_t pos = 0;
    } src{&bytes};
    auto read = [](void* u, void* buf, uint32_t len, uint32_t* count) {
        auto* s = static_cast<Src*>(u);
        // Delivers what is left when less than len remains: the file has 180 bytes, so 64 asked at
        // position 170 give 10.
        const uint32_t n = std::min<uint32_t>(len, static_cast<uint32_t>(s->data->size()) - std::min<uint32_t>(s->pos, static_cast<uint32_t>(s->data->size())));
        std::memcpy(buf, s->data->data() + s->pos, n);
        s->pos += n;
        *count = n;
        return true;
    };
    auto seek = [](void* u, uint32_t off) {
        static_cast<Src*>(u)->pos = off;
        return true;
    };
    imgtest::Decoder dec(dniCreateDecoder());
    // One more than 1000 x 1048576 bytes. The vector holds 180, so the refusal rests on the size
    // passed here.
    EXPECT_EQ(dniDecoderInitialize(dec.get(), &src, 1048576001u, read, seek, nullptr, "big.pvr"), 102);
}

TEST(PvrDecoder, BottomFirstFilesArriveTopFirst)
{
    const auto px = picture(16, 16, 1);
    for (int format : {2, 3, 7}) {
        // The last argument stores the bottom row first and notes it in the file; the decoder has
        // to turn the rows back.
        const auto path = write("flip" + std::to_string(format) + ".pvr", encode(px, 16, 16, 1, format, 1, true));
        const Result r = decode(path);
        ASSERT_EQ(r.execute, 0) << format;
        const auto& rgba = r.seen.layers[0].rgba;
        EXPECT_GT(rgba[0], 200) << "red top row, format " << format;
        EXPECT_LT(rgba[(15 * 16) * 4], 60) << "no red in the bottom row, format " << format;
    }
}

TEST(PvrDecoder, RawTextureOfTheFirstLevel)
{
    const auto px = picture(16, 16, 3);
    const auto file = encode(px, 16, 16, 3, 2, 1, true);
    ASSERT_EQ(dnimgdecoder_pvr::get32(&file[48]), 15u);
    const auto path = write("raw.pvr", file);
    int32_t param = -1;
    const Result r = decode(path, false, true, true, &param);
    EXPECT_EQ(param, 0);
    ASSERT_EQ(r.execute, 0);
    // A 32-byte block header, the PVR header, 15 bytes of meta-data and the 16 blocks of level 0;
    // the two smaller levels are left out.
    ASSERT_EQ(r.seen.raw.size(), 32u + 52 + 15 + 16 * 8);
    EXPECT_EQ(dnimgdecoder_pvr::get32(&r.seen.raw[24]), 1u);
    // Start of the blocks within the copied file, after 52 + 15 bytes and without counting the
    // 32-byte block header.
    EXPECT_EQ(dnimgdecoder_pvr::get32(&r.seen.raw[28]), 67u);
    EXPECT_EQ(dnimgdecoder_pvr::get32(&r.seen.raw[8]), 40u);
    // 602 needs the framework's raw-texture mode.
    decode(path, false, false, true, &param);
    EXPECT_EQ(param, 108);
}

TEST(PvrDecoder, AstcFilesFailAndLeaveNoTemporaryFile)
{
    // 16 x 16 pixels in 8 x 8 blocks are four blocks of 16 bytes.
    std::vector<uint8_t> file(52 + 4 * 16, 0);
    dnimgdecoder_pvr::put32(&file[0], 0x03525650);
    dnimgdecoder_pvr::put32(&file[8], 34); // ASTC 8x8
    dnimgdecoder_pvr::put32(&file[24], 16);
    dnimgdecoder_pvr::put32(&file[28], 16);
    dnimgdecoder_pvr::put32(&file[32], 1);
    dnimgdecoder_pvr::put32(&file[36], 1);
    dnimgdecoder_pvr::put32(&file[40], 1);
    dnimgdecoder_pvr::put32(&file[44], 1);
    const auto path = write("astc.pvr", file);
    // A private temporary folder, so that no other test's files are counted.
    const std::string tmp = kvtest::makeTempDir("pvrtmp");
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // Counted only once TMPDIR points to the private folder, so both counts look at the same
    // place.
    const size_t before = tempFiles();
    const Result r = decode(path);
    EXPECT_EQ(r.open, 0);
    // Opening succeeds and decoding fails, so the check covers the path on which a temporary file
    // could remain.
    EXPECT_EQ(r.execute, 103);
    EXPECT_EQ(tempFiles(), before);
    ::unsetenv("TMPDIR");
}

TEST(PvrDecoder, ParametersBelongToThePvrDecoder)
{
    dniDecoderEnableFormatPVR();
    EXPECT_EQ(dnidec_setparam_pvr(nullptr, DNIDEC_PVR_MIPMAPS, 1, 0), 108);
    const auto path = write("p.pvr", encode(picture(8, 8, 1), 8, 8, 1, 3, 0));
    imgtest::Decoder dec(dniCreateDecoder());
    ASSERT_EQ(dniDecoderInitializeFromFile(dec.get(), path.c_str()), 0);
    int32_t fmt = 0;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_FORMAT, &fmt);
    EXPECT_EQ(fmt, 109);
    // An unknown number gets the same code, 108, as the call without a decoder above.
    EXPECT_EQ(dniSetDecoderParam(dec.get(), 603, 1, 0), 108);
    EXPECT_EQ(dniSetDecoderParam(dec.get(), DNIDEC_PVR_MIPMAPS, 1, 0), 0);
}
