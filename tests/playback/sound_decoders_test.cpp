/*
 * Makes sound files, either byte by byte or with the outside programs lame, oggenc and sox,
 * decodes them and checks samples, lengths and log lines. The usual path is decode(), which lets
 * the factory choose a stream for the path, hands it a byte array to fill and collects the length.
 * Results are 16-bit stereo at 44100 Hz, that is 4 bytes a frame and 176400 bytes a second, which
 * is where most expected sizes come from. The length query that works without storing samples is
 * compared with the decoded length. A refused file has to leave no data and a length of 0, mostly
 * with a log line at level 3.
 */
#include "playback/sound/audiocontroller.h"
#include "playback/sound/audiodecoders.h"
#include "playback/sound/audiomixierstream.h"
#include "playback/sound/mp3reader.h"

#include "sound_support.h"
#include "support/fifo.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <QAudioFormat>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace soundtest;

namespace {
// Keeps the result after the stream is gone. Failure shows as empty data and a length of 0, not as
// an error value.
struct Decoded {
    QByteArray data;
    double lengthMs = 0;
};

// The stream writes through the pointer given to setupData, so that call must come before loading
// and the array must outlive the stream's work. The length is read before close().
Decoded decode(const QString& path)
{
    Decoded d;
    std::unique_ptr<KvAudioStream> s(KvCreateAudioDecoderStream(path, KvAudioStandardFormat()));
    s->setupData(&d.data);
    s->loadFromDevice(true);
    d.lengthMs = s->playbackLength();
    s->close();
    return d;
}

// Compares the whole line, so it suits messages whose text is fully known; messages with a
// variable end are matched by prefix in the tests.
bool hasLine(const kvtest::LogLines& log, const std::string& line)
{
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}

// Makes frames that can be told apart by position and channel: frame 5 in stereo is 5 and -4. A
// swapped channel or a shift by one frame therefore shows up. The remainder by 30000 keeps the
// values within 16 bits.
std::vector<int16_t> ramp(int frames, int channels)
{
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(int16_t(i % 30000 * (c ? -1 : 1) + c));
    return s;
}

// One second of a 440 Hz tone, written as WAV for the outside encoders.
QString toneWav(const std::string& dir, int rate, int channels, double seconds = 1.0)
{
    std::vector<int16_t> s;
    const int frames = int(rate * seconds);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(int16_t(12000 * std::sin(2 * M_PI * 440 * i / rate)));
    // The name is fixed, so a second call in the same folder replaces the first file; encode it
    // before calling again.
    const QString path = QString::fromStdString(dir + "/tone.wav");
    writeFile(path, makeWav16(channels, rate, s));
    return path;
}
} // namespace

TEST(SoundResample, StereoAt44100IsStoredByteForByte)
{
    const std::string dir = kvtest::makeTempDir("dec");
    const std::vector<int16_t> samples = ramp(1000, 2);
    const QString path = QString::fromStdString(dir + "/s.wav");
    writeFile(path, makeWav16(2, 44100, samples));
    const Decoded d = decode(path);
    EXPECT_EQ(d.data, QByteArray(reinterpret_cast<const char*>(samples.data()), 4000));
    // 1000 frames at 44100 Hz last about 22.68 ms.
    EXPECT_NEAR(d.lengthMs, 1000.0 * 1000 / 44100, 1e-9);
}

TEST(SoundResample, Mono22050BecomesStereo44100WithEqualChannels)
{
    const std::string dir = kvtest::makeTempDir("dec");
    const std::vector<int16_t> samples = ramp(22050, 1);
    // The capital extension checks on the way that the choice of decoder ignores case.
    const QString path = QString::fromStdString(dir + "/m.WAV");
    writeFile(path, makeWav16(1, 22050, samples));
    const Decoded d = decode(path);
    EXPECT_DOUBLE_EQ(d.lengthMs, 1000.0);
    const std::vector<int16_t> out = samplesOf(d.data);
    // 22050 input frames become 44100 output frames of two samples each.
    ASSERT_EQ(out.size(), 88200u);
    // The rate doubles, so each input frame is held for two output frames: output frames 6 and 7
    // both repeat input sample 3.
    for (size_t j = 0; j < 44100; ++j) {
        ASSERT_EQ(out[2 * j], out[2 * j + 1]) << j;
        ASSERT_EQ(out[2 * j], samples[j / 2]) << j;
    }
}

TEST(SoundResample, Stereo48000IsSampleAndHold)
{
    QByteArray data;
    const std::vector<int16_t> in = ramp(48000, 2);
    data = QByteArray(reinterpret_cast<const char*>(in.data()), qsizetype(in.size() * 2));
    // The arguments after the data are channels, source rate and frame count; the buffer is
    // converted in place.
    EXPECT_TRUE(resample_buffer_sint16_44100_2ch(data, 2, 48000, 48000));
    const std::vector<int16_t> out = samplesOf(data);
    ASSERT_EQ(out.size(), 88200u);
    // 12 x 48000 / 44100 is 13.06, cut down to 13. With two samples a frame, output sample 24
    // comes from input sample 26.
    EXPECT_EQ(out[24], in[26]); // output frame 12 takes input frame 13
    EXPECT_EQ(out[25], in[27]);
    // Works out the source frame independently: the output index divided by the ratio of the
    // rates, rounded down and capped at the last input frame, 47999. There is no interpolation, so
    // the samples must match exactly.
    for (size_t j = 0; j < 44100; ++j) {
        const size_t src = std::min<size_t>(size_t(double(j) / (44100.0 / 48000)), 47999);
        ASSERT_EQ(out[2 * j], in[2 * src]) << j;
        ASSERT_EQ(out[2 * j + 1], in[2 * src + 1]) << j;
    }
}

TEST(SoundResample, MoreThanTwoChannelsKeepFrontLeftAndRight)
{
    // Three frames of four channels. The rate is already 44100, so only the channels are reduced,
    // keeping the first two samples of each frame.
    const std::vector<int16_t> in = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QByteArray data(reinterpret_cast<const char*>(in.data()), 24);
    resample_buffer_sint16_44100_2ch(data, 4, 44100, 3);
    EXPECT_EQ(samplesOf(data), (std::vector<int16_t>{1, 2, 5, 6, 9, 10}));
}

TEST(SoundResample, NeverReadsPastTheSamplesThatAreThere)
{
    // Two frames of 4 bytes doubled in rate give four frames, or 16 bytes. Taking the claimed
    // thousand at its word would read past the buffer and give 8000 bytes.
    QByteArray data(8, '\x01'); // two stereo frames, though the caller claims a thousand
    resample_buffer_sint16_44100_2ch(data, 2, 22050, 1000);
    EXPECT_EQ(data.size(), 16);
    QByteArray empty;
    // An empty buffer stays empty even though the caller claims 50 frames.
    resample_buffer_sint16_44100_2ch(empty, 1, 8000, 50);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(SoundDecoders, Mp3DecodesGaplessToTheEncodedFrames)
{
    const std::string dir = kvtest::makeTempDir("mp3");
    const QString wav = toneWav(dir, 44100, 2);
    const QString mp3 = QString::fromStdString(dir + "/tone.Mp3");
    ASSERT_TRUE(run("lame", {"--quiet", "-b", "128", wav, mp3}));
    KvPcmInfo gapless;
    // The temporary from toLocal8Bit lives until the end of the full expression, so its pointer is
    // valid for this call. The samples come back in a malloc block that the caller has to free.
    int16_t* a = KvMp3OpenFileAndReadPcmFramesS16(mp3.toLocal8Bit().constData(), &gapless,
                                                  KvMp3Options{true});
    ASSERT_TRUE(a);
    std::free(a);
    // Counts frames and not samples, so a second of stereo is 44100 and not 88200. The gapless
    // option trims the result to exactly what was encoded.
    EXPECT_EQ(gapless.totalFrames, 44100u);
    EXPECT_EQ(gapless.channels, 2u);
    EXPECT_EQ(gapless.sampleRate, 44100u);
    KvPcmInfo raw;
    int16_t* b = KvMp3OpenFileAndReadPcmFramesS16(mp3.toLocal8Bit().constData(), &raw,
                                                  KvMp3Options{false});
    ASSERT_TRUE(b);
    std::free(b);
    EXPECT_GT(raw.totalFrames, gapless.totalFrames); // the encoder's delay and padding

    // The decoder stream is gapless, whatever case the extension is in.
    const Decoded d = decode(mp3);
    EXPECT_EQ(d.data.size(), 44100 * 4);
    EXPECT_DOUBLE_EQ(d.lengthMs, 1000.0);
    EXPECT_DOUBLE_EQ(KvAudioController::getSoundFilePlaybackTimes(mp3), 1000.0);

    // Mono at 22,050 Hz is converted like WAV.
    const QString monoWav = toneWav(dir, 22050, 1);
    const QString mono = QString::fromStdString(dir + "/mono.mp3");
    ASSERT_TRUE(run("lame", {"--quiet", "-b", "64", monoWav, mono}));
    // The encoder has already read the first tone.wav, so overwriting it with the mono one does no
    // harm here. 22050 mono frames come out as 44100 stereo frames, or 88200 samples.
    const std::vector<int16_t> m = samplesOf(decode(mono).data);
    ASSERT_EQ(m.size(), 88200u);
    for (size_t i = 0; i < m.size(); i += 2)
        ASSERT_EQ(m[i], m[i + 1]);
}

TEST(SoundDecoders, BrokenMp3LogsAndStoresNothing)
{
    const std::string dir = kvtest::makeTempDir("mp3");
    const QString path = QString::fromStdString(dir + "/bad.mp3");
    // An MPEG audio frame starts with a run of set bits, so zeros contain no frame to decode.
    writeFile(path, QByteArray(3000, '\0'));
    kvtest::LogLines log;
    const Decoded d = decode(path);
    EXPECT_TRUE(d.data.isEmpty());
    EXPECT_EQ(d.lengthMs, 0);
    EXPECT_TRUE(hasLine(log, "3:Failed to open mp3 file and read pcm frames: " + path.toStdString()));
}

TEST(SoundDecoders, OggLengthIsTheTotalTimeAndDataIsConverted)
{
    const std::string dir = kvtest::makeTempDir("ogg");
    const QString wav = toneWav(dir, 22050, 1, 0.5);
    const QString ogg = QString::fromStdString(dir + "/tone.ogg");
    ASSERT_TRUE(run("oggenc", {"-Q", "-o", ogg, wav}));
    const Decoded d = decode(ogg);
    // The encoded stream carries its exact length in samples, so the half second comes back
    // without encoder padding.
    EXPECT_NEAR(d.lengthMs, 500.0, 0.01);
    // 11025 mono frames turn into 22050 stereo frames of 4 bytes, which is 88200 bytes.
    EXPECT_EQ(d.data.size(), 44100 * 4 / 2);
    const std::vector<int16_t> s = samplesOf(d.data);
    for (size_t i = 0; i < s.size(); i += 2)
        ASSERT_EQ(s[i], s[i + 1]);
    EXPECT_NEAR(KvAudioController::getSoundFilePlaybackTimes(ogg), 500.0, 0.01);
}

TEST(SoundDecoders, OggFailuresLogThePartLines)
{
    const std::string dir = kvtest::makeTempDir("ogg");
    const QString fake = QString::fromStdString(dir + "/fake.ogg");
    // Valid WAV contents under an Ogg name: the decoder is chosen by the extension alone and then
    // has to reject what it finds.
    writeFile(fake, makeWav16(2, 44100, std::vector<int16_t>(100, 3)));
    {
        kvtest::LogLines log;
        const Decoded d = decode(fake);
        EXPECT_TRUE(d.data.isEmpty());
        EXPECT_TRUE(hasLine(log, "3:Input does not appear to be an Ogg bitstream. " + fake.toStdString()));
        EXPECT_EQ(KvAudioController::getSoundFilePlaybackTimes(fake), 0);
    }
    // A page whose body is damaged: its checksum fails, which leaves a hole in the stream.
    const QString noise = QString::fromStdString(dir + "/noise.wav");
    // Noise compresses badly, so three seconds of it give enough pages to damage one beyond the
    // headers.
    ASSERT_TRUE(run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", noise, "synth", "3", "whitenoise"}));
    const QString ogg = QString::fromStdString(dir + "/noise.ogg");
    ASSERT_TRUE(run("oggenc", {"-Q", "-o", ogg, noise}));
    QByteArray bytes = readFile(ogg);
    qsizetype page = 0;
    // Starting at page + 1 skips the match just found. The first round already passes the page at
    // offset 0, so five rounds end at the sixth page, behind the stream's headers. A search
    // without a match gives -1 and ends the loop, which the assertion below catches.
    for (int i = 0; i < 5 && page >= 0; ++i)
        page = bytes.indexOf("OggS", page + 1);
    ASSERT_GT(page, 0);
    // The fixed 27-byte page header stays intact, so the page is still recognised and only its
    // checksum disagrees.
    for (qsizetype i = page + 40; i < page + 200 && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    const QString broken = QString::fromStdString(dir + "/broken.ogg");
    writeFile(broken, bytes);
    kvtest::LogLines log;
    const Decoded d = decode(broken);
    bool corrupt = false;
    // Only the beginning is compared, because the line goes on with the return code.
    for (const std::string& line : log.lines)
        corrupt = corrupt || line.rfind("3:Corrupt bitstream section! Exiting. ret:", 0) == 0;
    EXPECT_TRUE(corrupt);
    // The pages before the damage decode well, but their samples are discarded too: a broken file
    // yields nothing rather than a shortened sound.
    EXPECT_TRUE(d.data.isEmpty());
    EXPECT_EQ(d.lengthMs, 0);
}

TEST(SoundDecoders, WavFailuresAndAiffLogTheWavLine)
{
    const std::string dir = kvtest::makeTempDir("wav");
    const QString wav = toneWav(dir, 44100, 2, 0.1);
    // AIFF files are handed to the WAV decoder, which cannot open them and logs its own message.
    const QString aiff = QString::fromStdString(dir + "/tone.aiff");
    ASSERT_TRUE(run("sox", {wav, aiff}));
    kvtest::LogLines log;
    const Decoded d = decode(aiff);
    EXPECT_TRUE(d.data.isEmpty());
    EXPECT_TRUE(hasLine(log, "3:Failed to open .wav file. " + aiff.toStdString()));
    EXPECT_EQ(KvAudioController::getSoundFilePlaybackTimes(aiff), 0);
}

TEST(SoundDecoders, LengthQueryChoosesByExtensionAndStoresNothing)
{
    const std::string dir = kvtest::makeTempDir("len");
    const QByteArray wav = makeWav16(2, 48000, std::vector<int16_t>(96000, 5));
    // The files have identical, valid WAV contents, so only the name can make the difference.
    // 96000 samples in two channels at 48000 Hz are one second. In "e.wav.txt" the last extension
    // counts.
    for (const char* name : {"a.wav", "b.WaV", "c.flac", "d", "e.wav.txt"})
        writeFile(QString::fromStdString(dir + "/" + name), wav);
    EXPECT_DOUBLE_EQ(KvAudioController::getSoundFilePlaybackTimes(QString::fromStdString(dir + "/a.wav")), 1000.0);
    EXPECT_DOUBLE_EQ(KvAudioController::getSoundFilePlaybackTimes(QString::fromStdString(dir + "/b.WaV")), 1000.0);
    for (const char* name : {"c.flac", "d", "e.wav.txt", "missing.wav"})
        EXPECT_EQ(KvAudioController::getSoundFilePlaybackTimes(QString::fromStdString(dir + "/" + name)), 0) << name;

    QByteArray data;
    KvAudioDecoderWavStream s(QString::fromStdString(dir + "/a.wav"), KvAudioStandardFormat());
    s.setupData(&data);
    // With false the stream works out its length but leaves the array untouched.
    s.loadFromDevice(false);
    EXPECT_DOUBLE_EQ(s.playbackLength(), 1000.0);
    EXPECT_TRUE(data.isEmpty());
}

TEST(SoundDecoders, OtherFormatsGoThroughThePlatformDecoderWhole)
{
    // Checked first, so that a missing sound server is reported here and not as a decoding failure
    // further down.
    ASSERT_TRUE(ensureSoundServer());
    const std::string dir = kvtest::makeTempDir("flac");
    const QString wav = toneWav(dir, 44100, 2, 0.5);
    const QString flac = QString::fromStdString(dir + "/tone.flac");
    ASSERT_TRUE(run("sox", {wav, flac}));
    std::unique_ptr<KvAudioStream> s(KvCreateAudioDecoderStream(flac, KvAudioStandardFormat()));
    // Confirms that the factory chose the general platform stream for this extension and not one
    // of the special decoders.
    ASSERT_TRUE(dynamic_cast<KvAudioDecoderStream*>(s.get()));
    QByteArray data;
    s->setupData(&data);
    // The end of the decoding is told once, with every sample in.
    std::vector<qsizetype> endedAt;
    // Connected before loading, because the signal is emitted during loadFromDevice. It records
    // how much data was there at that moment, so the check after the load covers two things: one
    // entry means one signal, and the equal size means no samples arrived after it.
    QObject::connect(s.get(), &KvAudioStream::decodingFinished, [&](KvAudioStream* handle) {
        EXPECT_EQ(handle, s.get());
        endedAt.push_back(data.size());
    });
    s->loadFromDevice(true);
    EXPECT_EQ(endedAt, std::vector<qsizetype>{data.size()});
    // Lossless: the very samples, and the size is known at once.
    EXPECT_EQ(data, readFile(wav).right(44100 * 2));
    EXPECT_EQ(s->dataSize(), data.size());
    EXPECT_EQ(s->dataSize(), data.size()); // asking twice takes nothing away
    EXPECT_NEAR(s->playbackLength(), 500.0, 0.1);
    s->close();

    // Preloading decodes it whole too, so later opens find the entry complete.
    KvAudioMixierStream mixer(KvAudioStandardFormat(), 0);
    EXPECT_TRUE(mixer.preloadSoundFile(flac));
    ASSERT_EQ(mixer.cache().count(), 1);
    // The cache must hold the complete samples right after preloading, without an open stream to
    // finish the job.
    EXPECT_EQ(mixer.cache().entries().front()->data, data);
    KvAudioStream* opened = mixer.openAudioStream(flac);
    EXPECT_EQ(opened->dataSize(), data.size());

    // What the platform decoder cannot read is logged and leaves no data.
    const QString junk = QString::fromStdString(dir + "/junk.xyz");
    writeFile(junk, QByteArray(5000, '\x13'));
    kvtest::LogLines log;
    std::unique_ptr<KvAudioStream> bad(KvCreateAudioDecoderStream(junk, KvAudioStandardFormat()));
    QByteArray none;
    bad->setupData(&none);
    bad->loadFromDevice(true);
    EXPECT_TRUE(none.isEmpty());
    bool logged = false;
    // A prefix test, since the line may go on after the path with a reason that depends on the
    // platform.
    for (const std::string& line : log.lines)
        logged = logged || line.rfind("3:Failed to decode sound file. " + junk.toStdString(), 0) == 0;
    EXPECT_TRUE(logged);
    bad->close();
}

namespace {
// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, start 0.
uint32_t oggCrc(const QByteArray& page)
{
    uint32_t crc = 0;
    for (const char c : page) {
        // Each byte enters at the top and is shifted out with the highest bit first, which is what
        // a checksum without reflection means. When the bit leaving is set, the polynomial is
        // applied.
        crc ^= uint32_t(uint8_t(c)) << 24;
        for (int i = 0; i < 8; ++i)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The Ogg file with the rate of its identification header replaced, its first page's
// checksum made good again, so only the rate is wrong.
QByteArray withOggRate(QByteArray bytes, uint32_t rate)
{
    const qsizetype id = bytes.indexOf("\x01vorbis");
    EXPECT_GT(id, 0);
    // The rate follows the 7 bytes of the signature, a 4-byte version and 1 byte for the channels,
    // hence offset 12. It is stored with the low byte first: 4000, or 0x0FA0, becomes A0 0F 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[id + 12 + i] = char(rate >> (8 * i));
    // Byte 26 of an Ogg page gives the number of segments, and the table after it their sizes, so
    // the page is 27 bytes plus the table plus the sum of its entries. With one segment of 30
    // bytes that is 27 + 1 + 30 = 58.
    const int segments = uint8_t(bytes[26]);
    qsizetype size = 27 + segments;
    for (int i = 0; i < segments; ++i)
        size += uint8_t(bytes[27 + i]);
    // The checksum is defined over the page with its own field set to zero, so the old value must
    // go before the new one is computed. Otherwise the page would be rejected for its checksum and
    // the rate would not be tested.
    for (int i = 0; i < 4; ++i)
        bytes[22 + i] = 0;
    const uint32_t crc = oggCrc(bytes.left(size));
    for (int i = 0; i < 4; ++i)
        bytes[22 + i] = char(crc >> (8 * i));
    return bytes;
}
} // namespace

TEST(SoundDecoders, RatesOutside8000To384000HzAndOverlongSoundsAreRefused)
{
    const std::string dir = kvtest::makeTempDir("rates");
    const QString tone = toneWav(dir, 22050, 1, 0.5);
    const QString goodOgg = QString::fromStdString(dir + "/good.ogg");
    ASSERT_TRUE(run("oggenc", {"-Q", "-o", goodOgg, tone}));
    const QByteArray ogg = readFile(goodOgg);
    // 8-bit mono at 8000 Hz: 49 MB of samples that would convert to more than 1 GiB.
    soundtest::WavSpec eightBit;
    // One byte is one frame here, so the data is 49,000,000 frames. Converted at 44100 / 8000 they
    // become 270,112,500 frames of 4 bytes, or 1,080,450,000 bytes, just over 1 GiB at
    // 1,073,741,824.
    eightBit.channels = 1;
    eightBit.bits = 8;
    eightBit.rate = 8000;
    const QByteArray longWav = makeWavRaw(eightBit, QByteArray(49'000'000, char(0x80)));

    const char* const rateLine = "3:Unsupported sound file (sample rate outside 8000 to 384000 Hz): ";
    const char* const longLine = "3:Unsupported sound file (too long to decode): ";
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* line; // null: accepted
    };
    // The rates 7999 and 384001 lie just outside the range, and 8000 and 384000 exactly on its
    // limits, so both ends are shown to be inclusive. The two accepted files hold one second each,
    // 8000 and 384000 frames, and so share the expected size and length.
    const Case cases[] = {
        {"one-hertz.wav", makeWav16(1, 1, std::vector<int16_t>(100, 7)), rateLine},
        {"below.wav", makeWav16(2, 7999, std::vector<int16_t>(200, 7)), rateLine},
        {"above.wav", makeWav16(2, 384001, std::vector<int16_t>(200, 7)), rateLine},
        {"low.ogg", withOggRate(ogg, 4000), rateLine},
        {"high.ogg", withOggRate(ogg, 400000), rateLine},
        {"long.wav", longWav, longLine},
        {"lowest.wav", makeWav16(2, 8000, std::vector<int16_t>(16000, 7)), nullptr},
        {"highest.wav", makeWav16(2, 384000, std::vector<int16_t>(768000, 7)), nullptr},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromStdString(dir + "/" + c.file);
        writeFile(path, c.bytes);
        // Created anew for each case, so the count of two below refers to this file only.
        kvtest::LogLines log;
        const Decoded d = decode(path);
        const double measured = KvAudioController::getSoundFilePlaybackTimes(path);
        if (c.line) {
            EXPECT_TRUE(d.data.isEmpty()) << c.file;
            EXPECT_EQ(d.lengthMs, 0) << c.file;
            EXPECT_EQ(measured, 0) << c.file;
            EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), c.line + path.toStdString()), 2)
                << c.file << ": once decoding, once measuring";
        } else {
            EXPECT_EQ(d.data.size(), 44100 * 4) << c.file;
            EXPECT_DOUBLE_EQ(d.lengthMs, 1000.0) << c.file;
            EXPECT_DOUBLE_EQ(measured, 1000.0) << c.file;
        }
    }
}

TEST(SoundDecoders, LengthsFromTheHeadersMatchTheDecodedLengths)
{
    // The length query reads headers only; it gives what decoding the whole file gives.
    for (const char* name : {"tone.wav", "float.wav", "tone.ogg", "tone.mp3"}) {
        const QString path = QString::fromStdString(kvtest::fixture(std::string("sound/") + name));
        const Decoded d = decode(path);
        // Without this, a file that failed in both ways would pass, since 0 equals 0.
        ASSERT_GT(d.lengthMs, 0) << name;
        // The tolerance is the length of one output frame, about 0.023 ms, since converting the
        // rate can round the number of frames.
        EXPECT_NEAR(KvAudioController::getSoundFilePlaybackTimes(path), d.lengthMs, 1000.0 / 44100)
            << name;
    }
    // A data chunk that claims more than the file holds counts the frames that are there.
    const std::string dir = kvtest::makeTempDir("claims");
    QByteArray wav = makeWav16(2, 48000, std::vector<int16_t>(96000, 5));
    // Cuts 96000 bytes, or 24000 of the 48000 frames, while the header still announces the full
    // second. Both ways of measuring must go by the remaining 24000 frames, which last 500 ms.
    wav.truncate(wav.size() - 48000 * 2);
    const QString cut = QString::fromStdString(dir + "/cut.wav");
    writeFile(cut, wav);
    EXPECT_DOUBLE_EQ(KvAudioController::getSoundFilePlaybackTimes(cut), 500.0);
    EXPECT_DOUBLE_EQ(decode(cut).lengthMs, 500.0);
}

TEST(SoundDecoders, AFifoInASoundFilesPlaceIsNeverWaitedOn)
{
    const std::string dir = kvtest::makeTempDir("fifo");
    // One name for each kind of decoder, because they open their files in different ways.
    for (const char* name : {"pipe.wav", "pipe.ogg", "pipe.mp3", "pipe.flac"}) {
        const std::string fifo = dir + "/" + name;
        kvtest::makeFifo(fifo);
        const QString path = QString::fromStdString(fifo);
        // Starts at -1, so that the 0 expected below can only come from the length query.
        double measured = -1;
        Decoded d;
        // Opening a pipe without a writer would normally block for good, so the query and the
        // decoding both run under a time limit.
        EXPECT_TRUE(kvtest::returnsWithin(fifo, [&] {
            measured = KvAudioController::getSoundFilePlaybackTimes(path);
            d = decode(path);
        })) << name;
        EXPECT_EQ(measured, 0) << name;
        EXPECT_TRUE(d.data.isEmpty()) << name;
    }
}
