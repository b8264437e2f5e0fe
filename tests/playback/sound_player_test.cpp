/*
 * Drives the player as an editor run would, against a sound server with a null sink, and checks
 * which sounds start, where in the data they start and what reaches the device. The fixture
 * creates the single KvAudioController, feeds it a playing flag through a hook and counts the
 * streams that enter the Playing state. Requests go through the registered sound sink, once per
 * frame, and the player has to turn them into one start per key and run. The device tests manage
 * the controller themselves: one records the sink's monitor and one runs in a child process
 * without a server.
 */
#include "playback/sound/audiocontroller.h"

#include "model/project/project.h"
#include "model/sound/audiopack.h"
#include "model/sound/soundplaytime.h"
#include "playback/playbackhost.h"
#include "playback/sound/audiomixierstream.h"
#include "playback/sound/qtaudio.h"
#include "foundation/log/logcapture.h"

#include "sound_support.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace soundtest;

namespace {
// Keeps the event loop turning for at least ms milliseconds, so that queued events and timers are
// served while sound plays. The short sleep keeps the wait from taking a whole processor.
void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

class SoundPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(ensureSoundServer());
        // The hook reads the flag at the time of each call, so a test can switch playing on and
        // off midway. The former hook is kept for TearDown.
        m_previousHook = KvAudioController::setPlayingHook([this] { return playing; });
        KvAudioController::create();
        player = KvAudioController::getInstance();
        ASSERT_TRUE(player);
        QObject::connect(player->mixer(), &KvAudioMixierStream::stateChanged,
                         [this](KvAudioStream*, KvAudio::State s) {
                             // Counts changes to Playing, not streams: one that is opened but not
                             // started leaves the number as it is.
                             if (s == KvAudio::Playing)
                                 ++starts;
                         });
    }
    void TearDown() override
    {
        // The player goes first, while the flag and the counter that its callbacks use still
        // exist.
        KvAudioController::destroy();
        KvAudioController::setPlayingHook(m_previousHook);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A stereo WAV of a ramp, seconds long.
    QString sound(const char* name, double seconds)
    {
        std::vector<int16_t> s;
        // A ramp of 64 steps: left climbs from 2000 to 8300 and starts over, right is its
        // negative. Half a second gives 22050 frames.
        for (int i = 0; i < int(44100 * seconds); ++i) {
            s.push_back(int16_t(2000 + 100 * (i % 64)));
            s.push_back(int16_t(-2000 - 100 * (i % 64)));
        }
        const QString path = QString::fromStdString(dir + "/" + name + ".wav");
        writeFile(path, makeWav16(2, 44100, s));
        return path;
    }
    // What a sound part's evaluation asks on each frame of a run, at 30 frames a second.
    void evaluate(int keyFrame, const void* owner, const QString& path, int frames, int loops = 1,
                  int from = 0)
    {
        // Each frame from the key on asks again with the time since the key, in whole
        // milliseconds: frame 60 with a key at 0 asks for 2000. Turning down the repeats is left
        // to the player.
        for (int f = from; f < frames; ++f)
            if (f >= keyFrame)
                KvSoundSink().playSoundFileAndTime(keyFrame, path.toStdString(), owner, loops,
                                                   (f - keyFrame) * 1000 / 30);
    }
    // What the main window's handler does on every start, stop and wrap.
    static void newRun()
    {
        // Closes what still sounds from the last run, then lets keys that were already played
        // start again.
        KvAudioController::stopSound();
        KvAudioController::animeStartInit();
    }
    // Streams are listed in opening order, so the back one is the newest. The list must not be
    // empty.
    KvAudioStream* lastStream() const { return player->mixer()->streams().back(); }

    bool playing = false;
    int starts = 0;
    KvAudioController* player = nullptr;
    std::string dir = kvtest::makeTempDir("player");

private:
    KvAudioController::PlayingHook m_previousHook;
};
} // namespace

TEST(SoundPlayerInstall, TheSoundListsMeasureThroughTheSoundLayer)
{
    const std::string dir = kvtest::makeTempDir("len");
    const QString path = QString::fromStdString(dir + "/a.wav");
    // 11025 mono samples at 22050 a second are half a second. Rate and channels differ from the
    // player's output format, so the length has to come from the file's own.
    writeFile(path, makeWav16(1, 22050, std::vector<int16_t>(11025, 1)));
    EXPECT_DOUBLE_EQ(KvGetSoundFilePlaybackTimes(path), 500.0);
    // The install's function, and the built-in 0 without it.
    KvSoundPlaybackTimeFunction installed = KvSetSoundPlaybackTimeFunction({});
    ASSERT_TRUE(installed);
    EXPECT_DOUBLE_EQ(installed(path), 500.0);
    EXPECT_EQ(KvGetSoundFilePlaybackTimes(path), 0);
    // The function is shared by the whole process, so it must be put back for the tests that
    // follow.
    KvSetSoundPlaybackTimeFunction(installed);

    // The sound list stores whole milliseconds.
    KvAudioPack list;
    list.filePath = dir + "/list.kvse";
    ASSERT_TRUE(list.addSoundFile(path.toStdString(), "a"));
    list.updateSoundFilePlayTime();
    EXPECT_EQ(list.table().sounds.at(0).msec, 500);
}

TEST_F(SoundPlayer, IsTheSoundSinkWhileItExists)
{
    IKvSoundSink* mine = &KvSoundSink();
    KvAudioController::destroy();
    // With the player gone this is the fallback sink, the address the later comparisons are made
    // against.
    IKvSoundSink* without = &KvSoundSink();
    EXPECT_NE(mine, without);
    KvAudioController::create();
    EXPECT_NE(&KvSoundSink(), without);
    KvAudioController::create(); // a second create keeps the instance
    EXPECT_EQ(KvAudioController::getInstance(), KvAudioController::getInstance());
    KvAudioController::destroy();
    EXPECT_EQ(&KvSoundSink(), without);
    EXPECT_FALSE(KvAudioController::getInstance());
    // A sink registered over the player's stays when the player goes.
    IKvSoundSink* registered = KvSetSoundSink(nullptr);
    KvSetSoundSink(registered);
    KvAudioController::create();
    IKvSoundSink other;
    // The sink replaced here is the player's, which differs from the fallback.
    EXPECT_NE(KvSetSoundSink(&other), without);
    // Destroying the player may withdraw its own registration but must leave a later one alone.
    KvAudioController::destroy();
    EXPECT_EQ(&KvSoundSink(), &other);
    EXPECT_EQ(KvSetSoundSink(registered), &other);
    EXPECT_EQ(&KvSoundSink(), without);
    // Without an instance every operation is a quiet no-op.
    KvAudioController::stopSound();
    KvAudioController::playSoundFileAndTime(0, "x.wav", nullptr, 1, 0);
    EXPECT_FALSE(KvAudioController::playSoundFromFilename(sound("s", 0.1), 1, 0));
    EXPECT_FALSE(KvAudioController::playOK(0, nullptr));
    KvAudioController::create();
    // The earlier pointer went stale with the first destroy, so it is renewed. TearDown destroys
    // this instance.
    player = KvAudioController::getInstance();
}

TEST_F(SoundPlayer, AKeyStartsOncePerRunAndOnlyWhilePlaying)
{
    const QString path = sound("key", 3);
    // Its address serves as the owner's identity; the value is not used.
    int part = 0;
    playing = true;
    newRun();
    // Fifty requests for one key, one start.
    evaluate(0, &part, path, 50);
    EXPECT_EQ(starts, 1);
    evaluate(0, &part, path, 50); // the same run: nothing new
    EXPECT_EQ(starts, 1);

    newRun(); // a wrap
    evaluate(0, &part, path, 50);
    EXPECT_EQ(starts, 2);

    playing = false;
    newRun();
    evaluate(0, &part, path, 50);
    EXPECT_EQ(starts, 2);
    // A request turned down because nothing is playing is not noted as played either, so it does
    // not use up the key.
    EXPECT_TRUE(player->playedList().empty());

    // Two parts keyed at one frame: the owners differ.
    playing = true;
    newRun();
    int other = 0;
    evaluate(10, &part, path, 11);
    // With 11 frames and a key at 10, each call asks once, at 0 ms. Key, path and time are equal,
    // so the owner alone makes this a second start.
    evaluate(10, &other, path, 11);
    EXPECT_EQ(starts, 4);
    EXPECT_EQ(player->mixer()->streams().size(), 2);

    // A run started two seconds into the key's span starts the sound two seconds in.
    newRun();
    // Frames 60 to 89 of the run: the first request carries 2000 ms and starts the sound, and the
    // other 29 are refused.
    evaluate(0, &part, path, 90, 1, 60);
    EXPECT_EQ(starts, 5);
    ASSERT_EQ(player->mixer()->streams().size(), 1);
    // Two seconds at 44,100 frames of 4 bytes are 352,800 bytes.
    EXPECT_EQ(lastStream()->position(), player->outputFormat().bytesForDuration(2000000));
}

TEST_F(SoundPlayer, StartingInsideAKeysSpanSeeksAndCountsOffElapsedPasses)
{
    const QAudioFormat& f = player->outputFormat();
    // Three seconds, once, started two seconds in.
    EXPECT_TRUE(KvAudioController::playSoundFromFilename(sound("three", 3), 1, 2000));
    EXPECT_EQ(lastStream()->position(), f.bytesForDuration(2000000));
    EXPECT_EQ(lastStream()->loopCount(), 1);
    EXPECT_EQ(lastStream()->state(), KvAudio::Playing);

    // One second three times: two seconds in is the start of the third pass.
    const QString one = sound("one", 1);
    // 2000 ms over a length of 1000 ms are two whole passes with nothing left over: 3 - 2 = 1 pass
    // remains, from byte 0.
    EXPECT_TRUE(KvAudioController::playSoundFromFilename(one, 3, 2000));
    EXPECT_EQ(lastStream()->position(), 0);
    EXPECT_EQ(lastStream()->loopCount(), 1);
    EXPECT_EQ(lastStream()->remainingLoops(), 1);

    // Twice: over already. The stream stays, stopped, until the next stop.
    const int open = int(player->mixer()->streams().size());
    // 2 - 2 leaves no pass, so the call reports false. It has opened a stream by then, which is
    // why the list grows by one.
    EXPECT_FALSE(KvAudioController::playSoundFromFilename(one, 2, 2000));
    EXPECT_EQ(player->mixer()->streams().size(), open + 1);
    EXPECT_EQ(lastStream()->state(), KvAudio::Stopped);

    // Below 1 counts as 1 at an offset; unchanged without one.
    for (int loops : {0, -1}) {
        // At 500 ms no pass has gone by and the count is raised to 1, so even -1, which loops
        // forever from the start, plays just the rest of one pass. The position is 88,200 bytes.
        EXPECT_TRUE(KvAudioController::playSoundFromFilename(one, loops, 500));
        EXPECT_EQ(lastStream()->loopCount(), 1);
        EXPECT_EQ(lastStream()->position(), f.bytesForDuration(500000));
        EXPECT_TRUE(KvAudioController::playSoundFromFilename(one, loops, 0));
        EXPECT_EQ(lastStream()->loopCount(), loops);
        EXPECT_EQ(lastStream()->position(), 0);
    }
    KvAudioController::stopSound();
    // Stopping clears the stream that was opened without playing as well.
    EXPECT_TRUE(player->mixer()->streams().isEmpty());
}

TEST_F(SoundPlayer, AMissingFileLogsAndARefusedKeyIsSilent)
{
    playing = true;
    newRun();
    kvtest::LogLines log;
    const std::string missing = dir + "/none.wav";
    KvAudioController::playSoundFileAndTime(0, missing, this, 1, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"3:Not found sound file: " + missing}));
    log.lines.clear();
    // The key was noted as played although its file was missing. Without that, the error would be
    // logged on every frame of the span.
    KvAudioController::playSoundFileAndTime(0, missing, this, 1, 0); // refused: played already
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(player->mixer()->streams().isEmpty());
}

TEST_F(SoundPlayer, PreloadingAndTheCacheSizeGoToTheMixer)
{
    const QString path = sound("pre", 0.2);
    KvAudioController::setDataCacheSize(5);
    EXPECT_EQ(player->mixer()->cache().capacity(), 5);
    KvAudioController::preloadSoundFile(path);
    ASSERT_EQ(player->mixer()->cache().count(), 1);
    // 0.2 seconds are 8820 frames, or 35,280 bytes, all decoded before any playback.
    EXPECT_EQ(player->mixer()->cache().entries().front()->data.size(), 8820 * 4);
    // Setting the same size again still empties the cache, preloaded entries included, so the size
    // has to be set before preloading.
    KvAudioController::setDataCacheSize(5);
    EXPECT_EQ(player->mixer()->cache().count(), 0);
}

TEST_F(SoundPlayer, SoundListEntriesResolveAgainstTheListsFolder)
{
    const std::string projectDir = kvtest::makeTempDir("proj");
    KvProject project(projectDir, "p");
    auto* list = new KvAudioPack;
    list->filePath = projectDir + "/sounds/list.kvse";
    list->setName("list");
    list->table().id = 7;
    // Two names that differ in case alone: a lookup that ignored case would confuse them, or find
    // something for HIT.
    list->table().sounds.push_back(KvSoundFile{"hit", "se/hit.wav", 0, false});
    list->table().sounds.push_back(KvSoundFile{"Hit", "se/other.wav", 0, false});
    project.addResource(list);
    KvProject* before = getCurrentKvProject();
    setCurrentKvProject(&project);
    // The entry's relative path is joined to the folder of the list file, sounds, and not to the
    // project's.
    EXPECT_EQ(KvSoundSink().getSoundFileNamePath(7, "hit"), projectDir + "/sounds/se/hit.wav");
    EXPECT_EQ(KvAudioController::getSoundFileNamePath(7, "Hit"), projectDir + "/sounds/se/other.wav");
    EXPECT_EQ(KvAudioController::getSoundFileNamePath(7, "HIT"), "");
    EXPECT_EQ(KvAudioController::getSoundFileNamePath(8, "hit"), "");
    // The project is a local object, so the global pointer must stop referring to it before the
    // test returns.
    setCurrentKvProject(before);
    EXPECT_EQ(KvAudioController::getSoundFileNamePath(7, "hit"), "");
}

namespace {
// Records the null sink's monitor as raw 16-bit stereo at 44,100 Hz until stopped.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const std::string& file) : m_file(file)
    {
        m_pid = ::fork();
        // The child turns into parec with the file as its standard output. If that program cannot
        // be started it leaves through _exit, which runs none of the exit handlers or stream
        // flushes copied from the test process.
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // O_TRUNC sets the size to 0 at the start, so a size above 0 later means that sound
            // has been recorded.
            const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::execlp("parec", "parec", "-d", "test_null.monitor", "--raw", "--format=s16le",
                     "--channels=2", "--rate=44100", "--latency-msec=10",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    std::vector<int16_t> stop()
    {
        // A failed fork gives -1, and kill with -1 would signal every process it may reach, so
        // only a positive number passes. After the first stop the number is 0, and a further call
        // just reads the file.
        if (m_pid > 0) {
            ::kill(m_pid, SIGINT);
            // Waiting for the child to end makes sure it has finished writing before the file is
            // read, and leaves no zombie process.
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = 0;
        }
        return samplesOf(readFile(QString::fromStdString(m_file)));
    }
    // Ends the recorder also when an assertion leaves the test early.
    ~MonitorRecorder() { stop(); }

private:
    std::string m_file;
    pid_t m_pid = 0;
};
} // namespace

TEST(SoundPlayerDevice, OnTheNullSinkCreateLogsTheDeviceAndFormat)
{
    ASSERT_TRUE(ensureSoundServer());
    kvtest::LogLines log;
    KvAudioController::create();
    const std::vector<std::string> expected = {
        "1:Available audio devices:", "1:  test_null", "1:Audio format to be used is below:",
        "1:sampleRate: 44100",        "1:sampleFormat: Int16", "1:channelCount: 2",
        "1:channelConfig: ChannelConfigStereo", "1:isValid: 1"};
    // The whole log is compared, in order, so a second device or an extra line fails too. The
    // digit before the colon is the level.
    EXPECT_EQ(log.lines, expected);
    ASSERT_TRUE(KvAudioController::getInstance());
    EXPECT_EQ(KvAudioController::getInstance()->lastError(), 0);
    // The monitor test relies on this volume when it expects halved samples.
    EXPECT_DOUBLE_EQ(KvAudioController::getInstance()->output()->volume(), 0.5);
    KvAudioController::destroy();
}

TEST(SoundPlayerDevice, TheMonitorOfTheNullSinkHearsThePlayedSamples)
{
    ASSERT_TRUE(ensureSoundServer());
    const std::string dir = kvtest::makeTempDir("rec");
    std::vector<int16_t> played;
    for (int i = 0; i < 44100; ++i) {
        played.push_back(int16_t(2000 + 100 * (i % 64)));
        played.push_back(int16_t(-2000 - 100 * (i % 64)));
    }
    const QString path = QString::fromStdString(dir + "/ramp.wav");
    writeFile(path, makeWav16(2, 44100, played));

    // Started ahead of the player, so the beginning of the sound is not missed.
    MonitorRecorder recorder(dir + "/monitor.raw");
    // Recording once the monitor delivers.
    QElapsedTimer wait;
    wait.start();
    // A new QFileInfo on each turn looks at the file afresh, as one object would keep its first
    // answer. The wait gives up after 10 seconds.
    while (QFileInfo(QString::fromStdString(dir + "/monitor.raw")).size() == 0 && wait.elapsed() < 10000)
        QThread::msleep(10);
    KvAudioController::create();
    ASSERT_TRUE(KvAudioController::playSoundFromFilename(path, 1, 0));
    // The sound lasts one second; the other half leaves time for what is still buffered on its way
    // to the monitor.
    pump(1500);
    KvAudioController::destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<int16_t> heard = recorder.stop();
    ASSERT_GT(heard.size(), 44100u);

    // At volume 0.5 each sample arrives halved. Count the frames heard as the ramp plays
    // them: right the negative of left, the next frame one step further up (or back at the
    // start). An underrun on a busy machine may cut pieces out, so half of them will do.
    auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    size_t inOrder = 0;
    // Goes frame by frame, left at f and right at f + 1. The bound keeps the next frame inside the
    // data without subtracting from an unsigned size.
    for (size_t f = 0; f + 3 < heard.size(); f += 2) {
        const int left = heard[f];
        const int next = heard[f + 2];
        // Halved, the ramp runs from 1000 to 4150, widened here by the tolerance. Silence before
        // and after the sound fails this test and is passed over.
        if (left < 997 || left > 4153 || !near(heard[f + 1], -left))
            continue;
        // A step of 100 arrives as 50. From the top, 4150, the ramp drops back to 1000.
        if (near(next, left + 50) || (left > 4100 && near(next, 1000)))
            ++inOrder;
    }
    // Half of the 44,100 frames that were played.
    EXPECT_GE(inOrder, 22050u) << "frames of the ramp heard in order";
}

// Without a server there is no output device: the player runs silently and says so once, at
// warning level, into the log alone: the box of the operation that started the sound (the
// lines it collects) never names it.
TEST(SoundPlayerDevice, WithoutASoundServerThePlayerRunsSilently)
{
    const std::string dir = kvtest::makeTempDir("nosrv");
    const QString path = QString::fromStdString(dir + "/s.wav");
    // 4410 frames are a tenth of a second, shorter than the 200 ms the child lets pass.
    writeFile(path, makeWav16(2, 44100, std::vector<int16_t>(4410 * 2, 1000)));
    // The statement runs in a child process, and its exit code carries the verdict: 0 needs a
    // started sound, the expected warning, no other warning or error and nothing collected. The
    // empty pattern accepts whatever the child prints, and _Exit ends it without running
    // destructors or exit handlers.
    EXPECT_EXIT(
        {
            // A fresh process, which has not connected to any server yet.
            ::setenv("PULSE_SERVER", "unix:/nonexistent/pulse", 1);
            kvtest::LogLines log;
            size_t collected = 0;
            {
                KvLogCaptureScope operation((1u << WRN) | (1u << ERR), 0);
                KvAudioController::create();
                collected = KvLogGetCaptureLines(-1).size();
            }
            const bool started = KvAudioController::playSoundFromFilename(path, 1, 0);
            pump(200);
            KvAudioController::stopSound();
            KvAudioController::destroy();
            const auto warnings = std::count_if(log.lines.begin(), log.lines.end(), [](auto& l) {
                // Lines begin with their level, 2 for a warning and 3 for an error, so information
                // lines are left out of the count.
                return l.rfind("2:", 0) == 0 || l.rfind("3:", 0) == 0;
            });
            const bool warned =
                std::find(log.lines.begin(), log.lines.end(),
                          "2:Sound is off: there is no audio output device (error 1).") !=
                log.lines.end();
            std::fprintf(stderr, "collected %zu, warnings and errors %ld\n", collected,
                         static_cast<long>(warnings));
            std::fflush(stderr);
            std::_Exit(started && warned && warnings == 1 && collected == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
