#pragma once
// The sound player: one process-wide instance that owns the audio output and the mixer.
// Each sound key starts at most once per playback run, at the offset the current frame
// implies; every start, stop or wrap of playback silences all sounds (stopSound) and lets
// every key start again (animeStartInit).
//
// While an instance exists it is the playback host's sound sink; destroying it puts the
// previous sink back.

#include <QAudioFormat>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KvAudioMixierStream;
class IKvAudioOutput;
class IKvSoundSink;

class KvAudioController {
public:
    ~KvAudioController();

    static void create();
    static void destroy();
    static KvAudioController* getInstance();

    static void playSoundFileAndTime(int keyTime, const std::string& path, void* owner, int loops,
                                     float startMs);
    static bool playSoundFromFilename(const QString& path, int loops, float startMs);
    static bool playOK(int keyTime, void* owner);
    static void stopSound();
    static void animeStartInit();
    static void preloadSoundFile(const QString& path);
    static void setDataCacheSize(int entries);
    // Milliseconds of one pass of the file; 0 when it cannot be measured. Needs no instance.
    static double getSoundFilePlaybackTimes(const QString& path);
    static std::string getSoundFileNamePath(int soundListId, std::string alias);

    // Whether the playback controller is playing; the gate lets nothing through otherwise.
    // Until one is set, playback counts as stopped. Returns the previous one.
    using PlayingHook = std::function<bool()>;
    static PlayingHook setPlayingHook(PlayingHook hook);

    KvAudioMixierStream* mixer() const { return m_mixer.get(); }
    IKvAudioOutput* output() const { return m_output.get(); }
    const QAudioFormat& outputFormat() const { return m_format; }
    int lastError() const { return m_error; }
    const std::vector<std::pair<int, void*>>& playedList() const { return m_played; }

private:
    KvAudioController();
    bool playFile_(const QString& path, int loops, float startMs);

    std::unique_ptr<KvAudioMixierStream> m_mixer;
    std::unique_ptr<IKvAudioOutput> m_output;
    QAudioFormat m_format;
    int m_error = 0;
    std::vector<std::pair<int, void*>> m_played;
    std::unique_ptr<IKvSoundSink> m_sink;
    IKvSoundSink* m_previousSink = nullptr;
};

// The names the start-up log gives Qt's sample formats and channel configurations.
const char* KvAudioSampleFormatName(QAudioFormat::SampleFormat format);
const char* KvAudioChannelConfigName(QAudioFormat::ChannelConfig config);
