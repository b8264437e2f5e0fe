/*
 * Mixed sound is pulled straight out of a KvAudioMixierStream, with no output device, and compared
 * sample by sample with values worked out by hand. The fixture writes small WAV files into a
 * temporary folder, opens them as streams on one mixer and reads bytes from it, so sound advances
 * by the bytes asked for and not by a clock. Sizes and positions are in bytes, and a stereo 16-bit
 * frame takes 4. Other tests cover the cache of decoded files behind the streams, where use counts
 * hold off eviction, and the saturating add itself.
 */
#include "playback/sound/audiodecoders.h"
#include "playback/sound/audiomixierstream.h"

#include "sound_support.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

using namespace soundtest;

namespace {
// GoogleTest builds a new fixture object for each test, so the streams and cache entries of one
// test do not reach the next.
class SoundMixer : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the mixer still exists while the pending
    // deletes are delivered.
    ~SoundMixer() override
    {
        // Closed streams go on the next pass of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A stereo WAV at 44,100 Hz of frames frames whose every sample is value.
    QString constant(const char* name, int frames, int16_t value)
    {
        // Two interleaved channels make two samples a frame: 150 frames are 300 samples or 600
        // bytes.
        return file(name, std::vector<int16_t>(size_t(frames) * 2, value));
    }
    QString file(const char* name, const std::vector<int16_t>& samples)
    {
        const QString path = QString::fromStdString(dir + "/" + name + ".wav");
        writeFile(path, makeWav16(2, 44100, samples));
        return path;
    }
    // Sets both loop values because they are separate: playing counts remainingLoops down, while
    // loopCount stays and is what stop() puts back. The opened stream is used without a null
    // check.
    KvAudioStream* start(const QString& path, int loops)
    {
        KvAudioStream* s = mixer.openAudioStream(path);
        s->setLoopCount(loops);
        s->setRemainingLoops(loops);
        s->play();
        return s;
    }
    std::vector<int16_t> read(qint64 bytes)
    {
        // The buffer starts out as 0x7f bytes, so silence passes a test only if the mixer really
        // wrote the zeros. The length is in bytes: read(400) returns 200 samples, or 100 frames.
        QByteArray out(bytes, '\x7f');
        EXPECT_EQ(mixer.read(out.data(), bytes), bytes);
        return samplesOf(out);
    }

    std::string dir = kvtest::makeTempDir("mix");
    KvAudioMixierStream mixer{KvAudioStandardFormat(), 0};
};

std::vector<int16_t> repeat(int16_t value, size_t n) { return std::vector<int16_t>(n, value); }
} // namespace

TEST_F(SoundMixer, SumsSaturateAtTheSixteenBitRange)
{
    start(constant("a", 150, 30000), 1);
    start(constant("b", 150, 10000), 1);
    // 30000 + 10000 = 40000 is over the 16-bit maximum and must stop at 32767 instead of wrapping
    // to a negative value.
    EXPECT_EQ(read(400), repeat(32767, 200));
    start(constant("c", 100, -30000), 1);
    start(constant("d", 100, -10000), 1);
    // a and b are left with 100 of their 300 samples, then end; c and d go on. Each stream
    // is added in opening order and clamped at once: 30000 + 10000 stops at 32767 before
    // -30000 and -10000 come in.
    const std::vector<int16_t> mixed = read(400);
    // This gives -7233. Adding all four in a wider type and clamping once at the end would give 0,
    // so the order of opening can be heard.
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(mixed[i], 32767 - 30000 - 10000) << i;
    // Just c and d are left here: -40000 stops at the lower limit.
    for (size_t i = 100; i < 200; ++i)
        ASSERT_EQ(mixed[i], -32768) << i;
}

TEST_F(SoundMixer, TheBytesAvailableOverrideAddsWhileStreamsAreOpen)
{
    // Taken before the override is switched on, as the base for the two later sums.
    const qint64 own = mixer.bytesAvailable();
    mixer.overrideBytesAvailable(true);
    // With no stream open the override reports a flat 16, which is not added to the device's own
    // count.
    EXPECT_EQ(mixer.bytesAvailable(), 16);
    mixer.openAudioStream(constant("o", 10, 1));
    // Being open is enough; this stream was never told to play.
    EXPECT_EQ(mixer.bytesAvailable(), own + 16384);
    mixer.overrideBytesAvailable(false);
    EXPECT_EQ(mixer.bytesAvailable(), own);
}

TEST_F(SoundMixer, NoStreamGivesZerosOfTheRequestedLength)
{
    EXPECT_EQ(read(4096), repeat(0, 2048));
    EXPECT_EQ(read(6), repeat(0, 3));
    // Five bytes are two samples and a half, so the trailing half sample must be zeroed and
    // counted too.
    QByteArray odd(5, '\x7f');
    EXPECT_EQ(mixer.read(odd.data(), 5), 5);
    EXPECT_EQ(odd, QByteArray(5, '\0'));
}

TEST_F(SoundMixer, LoopThreePlaysTheDataThreeTimesSeamlesslyThenCloses)
{
    std::vector<int16_t> data;
    // The values run from -9000 to 10900 without a repeat, so a sample dropped or doubled at a
    // seam shifts the rest and shows up.
    for (int i = 0; i < 200; ++i)
        data.push_back(int16_t(i * 100 - 9000));
    KvAudioStream* s = start(file("ramp", data), 3);
    std::vector<int16_t> heard = read(1000); // 500 samples: across two seams
    // 200 more samples: the last 100 of the third pass, then 100 of silence after the stream has
    // ended.
    const std::vector<int16_t> tail = read(400);
    heard.insert(heard.end(), tail.begin(), tail.end());
    for (size_t i = 0; i < 600; ++i)
        ASSERT_EQ(heard[i], data[i % 200]) << i;
    for (size_t i = 600; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], 0) << i;
    // The read that reached the end of the last pass also took the stream off the list. From here
    // on s is not dereferenced.
    EXPECT_TRUE(mixer.streams().isEmpty());
    (void)s;
}

TEST_F(SoundMixer, LoopZeroPlaysOnceAndNegativeLoopsForever)
{
    start(constant("once", 10, 5), 0);
    // 40 samples are asked of a sound that has 20, so the second half must be silence and not a
    // second pass.
    std::vector<int16_t> heard = read(80);
    EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + 20), repeat(5, 20));
    EXPECT_EQ(std::vector<int16_t>(heard.begin() + 20, heard.end()), repeat(0, 20));
    EXPECT_TRUE(mixer.streams().isEmpty());

    start(constant("forever", 10, 7), -1);
    // 2500 samples in all are 125 passes over the 20 in the file, with 25 passes inside each read.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(read(1000), repeat(7, 500));
    EXPECT_EQ(mixer.streams().size(), 1);
}

TEST_F(SoundMixer, AfterCloseAllSoundTheNextReadIsZeros)
{
    start(constant("a", 1000, 1234), -1);
    start(constant("b", 1000, 1), 1);
    EXPECT_EQ(read(400), repeat(1235, 200));
    mixer.closeAllSound();
    EXPECT_TRUE(mixer.streams().isEmpty());
    // Closing the sounds leaves the mixer device itself open, so an output reading from it goes on
    // and gets silence.
    EXPECT_TRUE(mixer.isOpen());
    EXPECT_EQ(read(4000), repeat(0, 2000));
    // The entries stay cached and give back their uses.
    for (const auto& entry : mixer.cache().entries())
        EXPECT_EQ(entry->useCount, 0);
}

TEST_F(SoundMixer, APausedStreamGivesNothingAndKeepsItsPosition)
{
    std::vector<int16_t> data;
    // Each sample holds its own index, so the values heard tell where the stream stood.
    for (int i = 0; i < 400; ++i)
        data.push_back(int16_t(i));
    KvAudioStream* s = start(file("p", data), 1);
    read(100);
    s->pause();
    EXPECT_EQ(read(100), repeat(0, 50));
    // The first read took 100 bytes, the paused one none. Byte 100 is sample 50, which is the
    // first value heard after play().
    EXPECT_EQ(s->position(), 100);
    s->play();
    const std::vector<int16_t> next = read(8);
    EXPECT_EQ(next, (std::vector<int16_t>{50, 51, 52, 53}));
    // Opened and never played: silent, and it stays open.
    mixer.openAudioStream(file("idle", data));
    // 2000 samples are more than the 346 the first stream has left, so it ends and closes. The one
    // stream still listed is the idle one.
    read(4000);
    EXPECT_EQ(mixer.streams().size(), 1);
}

TEST_F(SoundMixer, OneOfThreeEndingMidReadLeavesTheOthersMixedFully)
{
    start(constant("short", 10, 100), 1);
    KvAudioStream* b = start(constant("long1", 1000, 1000), 1);
    KvAudioStream* c = start(constant("long2", 1000, 2000), 1);
    const std::vector<int16_t> heard = read(400);
    // The short sound covers 10 frames, so samples 0 to 19 are 100 + 1000 + 2000 and the others
    // 1000 + 2000.
    for (size_t i = 0; i < 200; ++i)
        ASSERT_EQ(heard[i], i < 20 ? 3100 : 3000) << i;
    // The first stream leaves the list in the middle of a read; neither of those behind it may be
    // skipped or served twice for that.
    EXPECT_EQ(mixer.streams(), (QList<KvAudioStream*>{b, c}));
    EXPECT_EQ(b->position(), 400);
    EXPECT_EQ(c->position(), 400);
}

TEST_F(SoundMixer, SeekAndStopMoveThePlayPosition)
{
    KvAudioStream* s = mixer.openAudioStream(constant("s", 100, 9));
    EXPECT_EQ(s->position(), 0);
    EXPECT_EQ(s->dataSize(), 400);
    EXPECT_EQ(s->state(), KvAudio::Stopped);
    // Byte 396 is the last of 100 frames. The 12 bytes read next are 4 from this pass and 8 from
    // the following one, which uses up one of the two loops.
    s->seekBuffer(396);
    s->setLoopCount(2);
    s->setRemainingLoops(2);
    s->play();
    EXPECT_EQ(read(12), (std::vector<int16_t>{9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(s->remainingLoops(), 1);
    s->stop();
    // Stopping moves to the end of the data, not to its start, and restores the full loop count.
    // Playing from the top therefore takes a seek first.
    EXPECT_EQ(s->position(), 400);
    EXPECT_EQ(s->remainingLoops(), 2);
    EXPECT_TRUE(s->atEnd());
}

TEST_F(SoundMixer, AStreamWhoseDecodingFailedPlaysSilenceAndNeverEnds)
{
    const QString path = QString::fromStdString(dir + "/bad.wav");
    writeFile(path, "not a wave file");
    KvAudioStream* s = start(path, 1);
    EXPECT_EQ(read(400), repeat(0, 200));
    // There is no decoded data to run out of, so the single loop is not used up and the stream
    // stays until something closes it.
    EXPECT_FALSE(s->atEnd());
    EXPECT_EQ(mixer.streams().size(), 1);
}

// ---- the cache behind the mixer

TEST_F(SoundMixer, AFileChangedOnDiskIsDecodedAgainAndItsOldStreamsClosed)
{
    const QString path = constant("changing", 100, 11);
    // Looping forever, this stream cannot end by itself, so its absence further down is due to the
    // file being opened again.
    KvAudioStream* old = start(path, -1);
    EXPECT_EQ(read(8), repeat(11, 4));
    // Same size, other content, and a modification time that differs.
    writeFile(path, makeWav16(2, 44100, std::vector<int16_t>(200, 22)));
    {
        // QFile sets a file time only while the file is open. An hour back is far enough to differ
        // from the first write, however coarse the file system's clock.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
    }
    KvAudioStream* fresh = start(path, 1);
    // Compares the pointer alone, without touching the closed stream.
    EXPECT_FALSE(mixer.streams().contains(old));
    EXPECT_EQ(read(8), repeat(22, 4));
    // The new decoding replaced the old entry; the two do not sit side by side.
    EXPECT_EQ(mixer.cache().count(), 1);
    (void)fresh;

    // Only the size changed, not the time.
    const QDateTime when = QFileInfo(path).lastModified();
    writeFile(path, makeWav16(2, 44100, std::vector<int16_t>(100, 33)));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // With the earlier time put back, the size, 100 samples instead of 200, is what gives the
        // change away.
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    mixer.closeAllSound();
    start(path, 1);
    EXPECT_EQ(read(8), repeat(33, 4));
}

TEST_F(SoundMixer, AnUnchangedFileIsNotDecodedAgain)
{
    const QString path = constant("same", 100, 44);
    start(path, 1);
    // The address stands for the entry: it would move if the entry were dropped and built again.
    const QByteArray* first = &mixer.cache().entries().front()->data;
    mixer.closeAllSound();
    KvAudioStream* again = start(path, 1);
    // typeid on a dereferenced polymorphic object gives its run-time class, so a stream of a
    // derived decoder class would fail here.
    EXPECT_EQ(typeid(*again), typeid(KvAudioStream)); // a plain stream: no decoder
    EXPECT_EQ(&mixer.cache().entries().front()->data, first);
    EXPECT_EQ(mixer.cache().entries().front()->useCount, 1);
}

TEST_F(SoundMixer, AnEntryInUseIsNeverEvicted)
{
    mixer.setDataCacheSize(3);
    const QString playing = constant("playing", 1000, 1);
    start(playing, -1);
    for (int i = 0; i < 6; ++i) {
        // Opened and closed at once, these entries have no use left and can be evicted, unlike the
        // one being played.
        KvAudioStream* s = mixer.openAudioStream(constant(("other" + std::to_string(i)).c_str(), 10, 2));
        mixer.closeAudioStream(s);
    }
    bool found = false;
    for (const auto& entry : mixer.cache().entries())
        found = found || entry->path == playing;
    EXPECT_TRUE(found);
    EXPECT_EQ(read(8), repeat(1, 4));
}

TEST_F(SoundMixer, APreloadedEntrySurvivesEveryLaterInsertionAndIsComplete)
{
    mixer.setDataCacheSize(4);
    const QString path = constant("pre", 100, 55);
    EXPECT_TRUE(mixer.preloadSoundFile(path));
    // Each preload takes a use that nothing gives back, hence the count of 2 below. Those uses
    // keep the entry through 20 insertions into a cache of 4.
    EXPECT_TRUE(mixer.preloadSoundFile(path));
    for (int i = 0; i < 20; ++i)
        mixer.closeAudioStream(mixer.openAudioStream(constant(("n" + std::to_string(i)).c_str(), 10, 2)));
    const KvAudioDataCache* entry = nullptr;
    for (const auto& e : mixer.cache().entries())
        if (e->path == path)
            entry = e.get();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->data.size(), 400);
    EXPECT_EQ(entry->useCount, 2);
    start(path, 1);
    EXPECT_EQ(read(8), repeat(55, 4));
}

TEST_F(SoundMixer, SettingTheCacheSizeClosesTheStreamsOfTheEntriesItDrops)
{
    start(constant("held", 1000, 77), -1);
    EXPECT_EQ(read(8), repeat(77, 4));
    // Resizing drops entries even while they are in use, so the looping stream has to be closed
    // along with its data.
    mixer.setDataCacheSize(8);
    EXPECT_TRUE(mixer.streams().isEmpty());
    EXPECT_EQ(mixer.cache().count(), 0);
    EXPECT_EQ(read(4000), repeat(0, 2000));
}

TEST_F(SoundMixer, ClosingAStreamTwiceGivesItsUseBackOnce)
{
    const QString path = constant("twice", 10, 1);
    KvAudioStream* a = mixer.openAudioStream(path);
    mixer.openAudioStream(path);
    EXPECT_EQ(mixer.cache().entries().front()->useCount, 2);
    mixer.closeAudioStream(a);
    // No event loop pass has run since the first close, so a still points to an object. The count
    // goes 2, 1 and stays 1.
    mixer.closeAudioStream(a);
    EXPECT_EQ(mixer.cache().entries().front()->useCount, 1);
}

TEST(SoundCache, CapacitySixteenKeepsFifteenAndDropsTheOldest)
{
    KvAudioDataCacheManager cache(0);
    EXPECT_EQ(cache.capacity(), 16);
    QAudioFormat f = KvAudioStandardFormat();
    for (int i = 0; i < 16; ++i) {
        const QString p = QString("/nowhere/%1.wav").arg(i);
        cache.put(p, f);
        // put() hands out an entry with one use; remove() with false gives that use back and
        // leaves the entry cached, ready to be evicted.
        EXPECT_TRUE(cache.remove(p, f, false));
    }
    // The sixteenth insertion reaches the capacity and pushes out /nowhere/0.wav, so 15 is the
    // most that stay when all are free.
    EXPECT_EQ(cache.count(), 15);
    EXPECT_FALSE(cache.get("/nowhere/0.wav", f));
    EXPECT_TRUE(cache.get("/nowhere/1.wav", f));
}

TEST(SoundCache, UsesCountAndTheLeastRecentlyUsedInUseBlocksEviction)
{
    KvAudioDataCacheManager cache(3);
    QAudioFormat f = KvAudioStandardFormat();
    cache.put("/a", f); // in use
    cache.put("/b", f);
    cache.remove("/b", f, false);
    cache.put("/c", f); // 3 entries: /a at the back is in use
    // /b is free, but eviction looks at the back entry alone and does not go past /a to reach it.
    EXPECT_EQ(cache.count(), 3);
    cache.put("/d", f);
    EXPECT_EQ(cache.count(), 4);
    // Giving /a back lets the next insertion take it.
    EXPECT_TRUE(cache.remove("/a", f, false));
    cache.put("/e", f);
    // One insertion evicts at most one entry: /a goes, while /b stays although it is free as well.
    // Five entries less one are 4.
    EXPECT_EQ(cache.count(), 4);
    EXPECT_FALSE(cache.get("/a", f));

    // Two opens of one file take two uses.
    KvAudioDataCacheManager two(2);
    two.put("/x", f);
    // A successful get() takes a use as well, so two remove() calls are needed before /x can go.
    ASSERT_TRUE(two.get("/x", f));
    EXPECT_EQ(two.entries().front()->useCount, 2);
    two.remove("/x", f, false);
    two.remove("/x", f, false);
    two.put("/y", f);
    two.remove("/y", f, false);
    EXPECT_EQ(two.count(), 1);
    EXPECT_FALSE(two.remove("/x", f, false));
}

TEST(SoundCache, FormatAndPathDecideAMatchAndResizingEmptiesTheCache)
{
    KvAudioDataCacheManager cache(-1);
    QAudioFormat f = KvAudioStandardFormat();
    QAudioFormat mono = f;
    mono.setChannelCount(1);
    QAudioFormat config = f;
    config.setChannelConfig(QAudioFormat::ChannelConfigStereo);
    cache.put("/p", f);
    EXPECT_FALSE(cache.get("/P", f));
    EXPECT_FALSE(cache.get("/p", mono));
    EXPECT_TRUE(cache.get("/p", config)); // the configuration is not compared
    for (int i = 0; i < 40; ++i)
        cache.remove(cache.put(QString("/n%1").arg(i), f)->path, f, false);
    EXPECT_EQ(cache.count(), 41); // a negative capacity never evicts
    // The entry has two uses by now, from put() and from the matching get(). Passing true drops it
    // all the same.
    EXPECT_TRUE(cache.remove("/p", f, true));
    EXPECT_EQ(cache.count(), 40);
    cache.resizeCacheSize(0);
    EXPECT_EQ(cache.count(), 0);
    // A resize to 0 is taken literally, whereas 0 given to the constructor means 16.
    EXPECT_EQ(cache.capacity(), 0);
    cache.remove(cache.put("/q", f)->path, f, false);
    cache.put("/r", f);
    EXPECT_EQ(cache.count(), 1); // capacity 0: every insertion evicts what it can
}

TEST(SoundCache, AnEntryForAMissingFileLogsAndStays)
{
    KvAudioDataCacheManager cache(0);
    kvtest::LogLines log;
    const KvAudioDataCache* e = cache.put("/no/such/file.wav", KvAudioStandardFormat());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"3:/no/such/file.wav doesn't exist."}));
    // The caller gets a real entry with a use to give back, and learns of the failure from the
    // empty data.
    EXPECT_EQ(e->useCount, 1);
    EXPECT_TRUE(e->data.isEmpty());
    EXPECT_EQ(cache.count(), 1);
}

TEST(SoundMix, SaturatingAddClampsEverySampleWhateverTheCount)
{
    // Covers an empty run, one sample, and lengths just below, at and above a group of eight, so
    // leftovers at the end count too.
    for (qint64 count : {0, 1, 7, 8, 9, 13, 33}) {
        std::vector<int16_t> dst;
        std::vector<int16_t> src;
        for (qint64 i = 0; i < count; ++i) {
            // Patterns of three and two meet in six sums: 40000 and -40000, which clamp, and
            // 10100, 20000, -20000 and -9900, which do not.
            dst.push_back(int16_t((i % 3 == 0) ? 30000 : (i % 3 == 1 ? -30000 : 100)));
            src.push_back(int16_t((i % 2 == 0) ? 10000 : -10000));
        }
        std::vector<int16_t> want(dst.size());
        // Worked out in int, where the sum cannot wrap, and before the call, which overwrites dst.
        for (size_t i = 0; i < dst.size(); ++i)
            want[i] = int16_t(std::clamp(int(dst[i]) + int(src[i]), -32768, 32767));
        KvMixSaturatingS16(dst.data(), src.data(), count);
        EXPECT_EQ(dst, want) << count;
    }
}

TEST_F(SoundMixer, AStreamAtAnOddBytePlaysTheSameBytesAsAReadOfIt)
{
    // Added where they lie when whole samples are, gathered first when not: the sums are
    // those of the bytes read() gives, across the loop seam too.
    std::vector<int16_t> samples(200);
    // From -30000 to 29899, so the values fit 16 bits and both bytes of a sample vary. A slip by
    // one byte changes the result.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(int(i) * 301 - 30000);
    const QString path = file("ramp", samples);
    KvAudioStream* shifted = start(path, 2);
    shifted->seekBuffer(399); // 2 bytes of a pass left after the odd byte
    KvAudioStream* whole = start(constant("c", 200, 20000), 1);

    // The same file read without the mixer, as the measure for it. This stream belongs to the
    // test, which closes and deletes it, and data has to outlive it.
    KvAudioStream* reference = KvCreateAudioDecoderStream(path, KvAudioStandardFormat());
    QByteArray data;
    reference->setupData(&data);
    reference->loadFromDevice(true);
    reference->setLoopCount(2);
    reference->setRemainingLoops(2);
    reference->seekBuffer(399);
    reference->play();
    QByteArray expectedBytes(200, '\0');
    qint64 got = 0;
    // One read may return less than asked, for instance at the loop seam, so the rest is fetched
    // in turn. The assertion keeps a read of 0 from looping forever.
    while (got < 200) {
        const qint64 n = reference->read(expectedBytes.data() + got, 200 - got);
        ASSERT_GT(n, 0);
        got += n;
    }
    reference->close();
    delete reference;
    std::vector<int16_t> expected = samplesOf(expectedBytes);
    // Adds the second stream's constant 20000 with the clamping the mixer applies.
    for (int16_t& s : expected)
        s = int16_t(std::clamp(int(s) + 20000, -32768, 32767));

    EXPECT_EQ(read(200), expected);
    // 399 + 200 is 599, less one pass of 400 bytes.
    EXPECT_EQ(shifted->position(), 199);
    EXPECT_EQ(whole->position(), 200);
}
