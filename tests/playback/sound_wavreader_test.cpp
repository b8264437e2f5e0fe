/*
 * Checks the WAVE reader against files built in memory by the sound helpers, plus one converted by
 * sox. Each test makes bytes, often patches a header field at a fixed offset, and compares the
 * returned 16-bit samples and KvPcmInfo with values worked out by hand. A null result means
 * refusal. The patched offsets follow from the chunk order in makeWavRaw, so a change of layout
 * there must be carried over here.
 */
#include "playback/sound/wavreader.h"

#include "sound_support.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace soundtest;

namespace {
// The reader's buffer is released with std::free, so the default deleter of unique_ptr, which uses
// delete, would not fit.
struct Freer {
    void operator()(int16_t* p) const { std::free(p); }
};
using Samples = std::unique_ptr<int16_t, Freer>;

// Takes ownership of the returned buffer; a refused file gives an empty pointer, which the tests
// check as a boolean.
Samples read(const QByteArray& bytes, KvPcmInfo* info)
{
    return Samples(KvWavReadPcmFramesS16(bytes.constData(), size_t(bytes.size()), info));
}

// Values exact in every format, so the conversion can be checked to the bit.
const std::vector<double> kValues = {0.0, 0.5, -0.5, 0.25, -1.0, 0.75};
} // namespace

struct WavCase {
    const char* name;
    WavSpec spec;
};

class WavReaderFormats : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavReaderFormats, ReadsEveryContainerAndSampleFormatTo16Bit)
{
    const WavCase& c = GetParam();
    KvPcmInfo info;
    Samples s = read(makeWav(c.spec, kValues), &info);
    ASSERT_TRUE(s);
    EXPECT_EQ(info.channels, c.spec.channels);
    EXPECT_EQ(info.sampleRate, c.spec.rate);
    // Six values divide evenly by the 1, 2 and 3 channels used below, giving 6, 3 and 2 frames.
    EXPECT_EQ(info.totalFrames, kValues.size() / c.spec.channels);
    EXPECT_EQ(s.get()[0], 0);
    // 0.5 rounds to 16384 in every format; -1 is the bottom of each range.
    EXPECT_EQ(s.get()[1], 16384);
    EXPECT_EQ(s.get()[2], -16384);
    EXPECT_EQ(s.get()[3], 8192);
    // A bound, since the depths scale -1 differently: 8-bit stores 1, and (1 - 128) * 256 =
    // -32512, while 16-bit stores -32767.
    EXPECT_LE(s.get()[4], -32512);
}

// The braces fill WavSpec by position: container, tag, bits, channels, rate, extensible, oddChunk.
// A field inserted in the middle of the struct would shift them. The names become test name
// suffixes and must stay unique.
INSTANTIATE_TEST_SUITE_P(
    All, WavReaderFormats,
    ::testing::Values(
        WavCase{"riff_u8", {Container::Riff, 1, 8, 2, 22050, false}},
        WavCase{"riff_s16", {Container::Riff, 1, 16, 2, 44100, false}},
        WavCase{"riff_s16_odd_chunk", {Container::Riff, 1, 16, 2, 44100, false, true}},
        WavCase{"riff_s24", {Container::Riff, 1, 24, 1, 48000, false}},
        WavCase{"riff_s32", {Container::Riff, 1, 32, 2, 44100, false}},
        WavCase{"riff_f32", {Container::Riff, 3, 32, 2, 44100, false}},
        WavCase{"riff_f64", {Container::Riff, 3, 64, 3, 96000, false}},
        WavCase{"riff_ext_s24", {Container::Riff, 1, 24, 2, 44100, true}},
        WavCase{"riff_ext_f32", {Container::Riff, 3, 32, 2, 44100, true}},
        WavCase{"rf64_s16", {Container::Rf64, 1, 16, 2, 44100, false}},
        WavCase{"rf64_f32", {Container::Rf64, 3, 32, 1, 8000, false}},
        WavCase{"w64_s16", {Container::W64, 1, 16, 2, 44100, false}},
        WavCase{"w64_s24", {Container::W64, 1, 24, 2, 32000, false}},
        WavCase{"w64_ext_f32", {Container::W64, 3, 32, 2, 44100, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs sox on the PATH and fails without it. The W64 file comes from an outside writer, so an
// error shared by makeWavRaw and the reader cannot hide here.
TEST(WavReader, ReadsWave64WrittenBySoxLikeItsOwnRiff)
{
    const std::string dir = kvtest::makeTempDir("wav");
    std::vector<int16_t> samples;
    // A ramp from -10000 that wraps below 10000: neighbouring samples differ, so swapped channels
    // or a shifted start would show. 2000 samples in stereo are 1000 frames.
    for (int i = 0; i < 2000; ++i)
        samples.push_back(int16_t((i * 37) % 20000 - 10000));
    const QString riff = QString::fromStdString(dir + "/a.wav");
    const QString w64 = QString::fromStdString(dir + "/a.w64");
    writeFile(riff, makeWav16(2, 44100, samples));
    ASSERT_TRUE(run("sox", {riff, "-t", "w64", w64}));
    KvPcmInfo info;
    Samples s(KvWavOpenFileAndReadPcmFramesS16(w64.toUtf8().constData(), &info));
    ASSERT_TRUE(s);
    ASSERT_EQ(info.totalFrames, 1000u);
    EXPECT_EQ(std::vector<int16_t>(s.get(), s.get() + 2000), samples);
}

TEST(WavReader, TakesTheWholeFramesOfADataChunkCutShort)
{
    // The data header still claims 800 bytes while 795 remain, so the frame count has to come from
    // the bytes present.
    QByteArray bytes = makeWav16(2, 44100, std::vector<int16_t>(400, 7));
    bytes.chop(5); // 198.75 frames remain of 200
    KvPcmInfo info;
    Samples s = read(bytes, &info);
    ASSERT_TRUE(s);
    EXPECT_EQ(info.totalFrames, 198u);
}

TEST(WavReader, RefusesWhatItCannotRead)
{
    WavSpec adpcm;
    // Neither 1 nor 3, the two tags the format tests read.
    adpcm.formatTag = 2;
    WavSpec pcm64;
    // The tag stays 1, so these are 64-bit integers; 64 bits are read only as float.
    pcm64.bits = 64;
    WavSpec noChannels;
    noChannels.channels = 0;
    WavSpec noRate;
    noRate.rate = 0;
    const QByteArray good = makeWav16(2, 44100, std::vector<int16_t>(8, 1));
    // Ends just before the "data" tag, leaving complete fmt and LIST chunks.
    QByteArray noData = good.left(good.indexOf("data"));
    QByteArray hugeChunk = good;
    // The fmt length follows the 12-byte RIFF header and the 4-byte tag. Setting its two low bytes
    // turns 16 into 65535.
    hugeChunk[16] = char(0xFF); // fmt length beyond the file: no data chunk is reached
    hugeChunk[17] = char(0xFF);
    QByteArray smallAlign = good;
    // The fmt body starts at 20 and the alignment is 12 bytes into it. One byte cannot hold a
    // stereo 16-bit frame of 4.
    smallAlign[32] = 1; // block alignment below the frame size
    // The truncated header is given its length of 16 because it contains zero bytes, which would
    // otherwise end the string early.
    const QByteArray cases[] = {QByteArray(),
                                QByteArray("RIFF"),
                                QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16),
                                makeWavRaw(adpcm, QByteArray(16, 0)),
                                makeWavRaw(pcm64, QByteArray(16, 0)),
                                makeWavRaw(noChannels, QByteArray(16, 0)),
                                makeWavRaw(noRate, QByteArray(16, 0)),
                                noData,
                                hugeChunk,
                                smallAlign,
                                QByteArray(64, 'x')};
    int i = 0;
    for (const QByteArray& bytes : cases) {
        KvPcmInfo info;
        // The number in the message is the position in the array above, counted from 0.
        EXPECT_FALSE(read(bytes, &info)) << "case " << i;
        ++i;
    }
    KvPcmInfo info;
    EXPECT_FALSE(KvWavOpenFileAndReadPcmFramesS16("/nonexistent/x.wav", &info));
}

TEST(WavReader, Rf64TakesTheDataSizeFromDs64)
{
    WavSpec s;
    s.container = Container::Rf64;
    QByteArray bytes = makeWav(s, std::vector<double>(10, 0.5));
    // A ds64 data size smaller than what follows bounds the data.
    const qsizetype ds64 = bytes.indexOf("ds64");
    // Skips the tag and chunk size, then the first 64-bit field, to the low byte of the data size.
    // Ten 16-bit samples take 20 bytes, so one byte is enough to patch: 20 becomes 8, or 2 frames
    // of 4 bytes instead of 5.
    bytes[ds64 + 8 + 8] = 8;
    KvPcmInfo info;
    Samples out = read(bytes, &info);
    ASSERT_TRUE(out);
    EXPECT_EQ(info.totalFrames, 2u);
}

TEST(WavReader, SixteenBitSamplesComeOutBitForBitPackedOrPadded)
{
    // Every 16-bit value once, packed as they come out; then the same frames with two pad
    // bytes each, which the block alignment steps over.
    std::vector<int16_t> all(65536);
    // Goes through uint16_t to cover the negative half too: 32768 becomes -32768 and 65535 becomes
    // -1.
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int16_t(uint16_t(i));
    KvPcmInfo info;
    Samples packed = read(makeWav16(2, 44100, all), &info);
    ASSERT_TRUE(packed);
    ASSERT_EQ(info.totalFrames, all.size() / 2);
    EXPECT_EQ(std::vector<int16_t>(packed.get(), packed.get() + all.size()), all);

    // With no samples the file ends in an empty data chunk, just its 8-byte header, which the next
    // line cuts off.
    QByteArray padded = makeWav16(2, 44100, {});
    padded.truncate(padded.size() - 8); // "data" and its size come again below
    // Only the alignment changes; the format still says two 16-bit channels, so each 6-byte block
    // holds 4 sample bytes and 2 of padding.
    padded[32] = 6; // block alignment
    QByteArray body;
    // Steps by a stereo pair: 32768 frames of 6 bytes make a body of 196608. The nonzero padding
    // would show up in the output if it were read as samples.
    for (size_t i = 0; i < all.size(); i += 2) {
        body.append(reinterpret_cast<const char*>(&all[i]), 4);
        body.append("\x55\xAA", 2);
    }
    auto le32 = [](uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    padded += "data" + le32(uint32_t(body.size())) + body;
    // The RIFF size leaves out the first 8 bytes of the file, and can be taken only once the body
    // is in place.
    const QByteArray riffSize = le32(uint32_t(padded.size() - 8));
    padded.replace(4, 4, riffSize);
    Samples unpacked = read(padded, &info);
    ASSERT_TRUE(unpacked);
    ASSERT_EQ(info.totalFrames, all.size() / 2);
    EXPECT_EQ(std::vector<int16_t>(unpacked.get(), unpacked.get() + all.size()), all);
}
