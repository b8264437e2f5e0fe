/*
 * Plays sound files through a mixer that feeds the default audio output, at 44100 Hz in 16-bit
 * stereo. Requests from the playback host come in through the sink adapter: playOK lets a pair of
 * key time and owner through once, then playFile_ opens a stream and sets its offset and loops.
 * The static calls work on the one instance made by create, and those that need it do nothing
 * while there is none. stopSound does not clear the list of played keys, animeStartInit does, so a
 * new run needs both.
 */
#include "playback/sound/audiocontroller.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "model/project/project.h"
#include "model/sound/audiopack.h"
#include "playback/playbackhost.h"
#include "playback/sound/audiodecoders.h"
#include "playback/sound/audiomixierstream.h"
#include "playback/sound/qtaudio.h"

#include <QDebug>
#include <QFileInfo>
#include <QtMultimedia/qaudio.h>

#include <algorithm>

namespace {
std::unique_ptr<KvAudioController> sInstance;

// A local static is built at its first use, so a hook can be set before any instance exists, and
// it outlives destroy.
KvAudioController::PlayingHook& playingHook()
{
    static KvAudioController::PlayingHook hook;
    return hook;
}

bool isPlaying()
{
    const auto& hook = playingHook();
    return hook && hook();
}

// The player as the playback host's sound sink.
class SinkAdapter : public IKvSoundSink {
public:
    std::string getSoundFileNamePath(int soundListId, const std::string& soundName) override
    {
        return KvAudioController::getSoundFileNamePath(soundListId, soundName);
    }
    void playSoundFileAndTime(int keyTime, const std::string& path, const void* owner,
                              int loopCount, double offsetMs) override
    {
        // The owner is only compared, never written through.
        KvAudioController::playSoundFileAndTime(keyTime, path, const_cast<void*>(owner),
                                                loopCount, float(offsetMs));
    }
};

// Enumerators past this value have no name, as in the enum-name table the log was made with.
constexpr unsigned kNamedEnumLimit = 128;
} // namespace

const char* KvAudioSampleFormatName(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::Unknown:
        return "Unknown";
    case QAudioFormat::UInt8:
        return "UInt8";
    case QAudioFormat::Int16:
        return "Int16";
    case QAudioFormat::Int32:
        return "Int32";
    case QAudioFormat::Float:
        return "Float";
    case QAudioFormat::NSampleFormats:
        return "NSampleFormats";
    }
    return "";
}

const char* KvAudioChannelConfigName(QAudioFormat::ChannelConfig config)
{
    if (unsigned(config) > kNamedEnumLimit)
        return "";
    switch (config) {
    case QAudioFormat::ChannelConfigUnknown:
        return "ChannelConfigUnknown";
    case QAudioFormat::ChannelConfigMono:
        return "ChannelConfigMono";
    case QAudioFormat::ChannelConfigStereo:
        return "ChannelConfigStereo";
    case QAudioFormat::ChannelConfig2Dot1:
        return "ChannelConfig2Dot1";
    case QAudioFormat::ChannelConfig3Dot0:
        return "ChannelConfig3Dot0";
    case QAudioFormat::ChannelConfig3Dot1:
        return "ChannelConfig3Dot1";
    case QAudioFormat::ChannelConfigSurround5Dot0:
        return "ChannelConfigSurround5Dot0";
    case QAudioFormat::ChannelConfigSurround5Dot1:
        return "ChannelConfigSurround5Dot1";
    default:
        return "";
    }
}

KvAudioController::KvAudioController()
{
    IKvQtAudio* qt = KvQtAudio();
    KvLog(INF, "Available audio devices:");
    if (qt)
        for (const QByteArray& id : qt->outputIds())
            KvLog(INF, "  " + id.toStdString());

    QByteArray device;
    const bool haveDevice = qt && qt->defaultOutput(&device, &m_format);
    // Whatever defaultOutput left in m_format is overwritten from here on: the mixer and the
    // output both get this fixed format.
    m_format.setSampleFormat(QAudioFormat::Int16);
    // The count goes before the configuration, because setChannelCount resets the configuration to
    // unknown.
    m_format.setChannelCount(2);
    if (qt)
        qt->setChannelConfig(m_format, qt->defaultChannelConfig(2));
    m_format.setSampleRate(44100);
    if (haveDevice && !qt->isFormatSupported(device, m_format))
        KvLog(WRN, "Raw audio format is not supported by backend, so try to play with nearest format.");

    KvLog(INF, "Audio format to be used is below:");
    KvLog(INF, "sampleRate: %d", m_format.sampleRate());
    KvLog(INF, "sampleFormat: %s", KvAudioSampleFormatName(m_format.sampleFormat()));
    KvLog(INF, "channelCount: %d", m_format.channelCount());
    KvLog(INF, "channelConfig: %s", KvAudioChannelConfigName(m_format.channelConfig()));
    const bool valid = m_format.sampleFormat() != QAudioFormat::Unknown &&
                       m_format.channelCount() > 0 && m_format.sampleRate() > 0;
    KvLog(INF, "isValid: %d", valid ? 1 : 0);

    // Made even when there is no output, because stopSound, preloadSoundFile and setDataCacheSize
    // use the mixer without checking it.
    m_mixer = std::make_unique<KvAudioMixierStream>(m_format, 0);
    const char* failed = nullptr;
    if (!qt) {
        failed = "the sound module cannot be opened";
        m_error = int(QAudio::OpenError);
    } else if (!haveDevice) {
        failed = "there is no audio output device";
        m_error = int(QAudio::OpenError);
    } else {
        m_output = qt->openOutput(device, m_format);
        // m_error keeps the first nonzero code and failed the first reason. Volume and start are
        // still called after a failed open, but they cannot replace the cause that is logged.
        m_error = m_output->error();
        if (m_error != 0)
            failed = "the audio output cannot be opened";
        m_output->setVolume(0.5);
        m_error = m_error != 0 ? m_error : m_output->error();
        if (m_error != 0 && !failed)
            failed = "the audio output refuses its volume";
        m_output->start(m_mixer.get());
        m_error = m_error != 0 ? m_error : m_output->error();
        if (m_error != 0 && !failed)
            failed = "the audio output cannot be started";
    }
    if (failed) {
        // Without sound the editor works on silently: the user is told by nothing but the
        // log, not by the box of the operation that happened to start the sound.
        KvLogUncapturedScope uncaptured;
        KvLog(WRN, "Sound is off: %s (error %d).", failed, m_error);
    }

    m_sink = std::make_unique<SinkAdapter>();
    m_previousSink = KvSetSoundSink(m_sink.get());
}

KvAudioController::~KvAudioController()
{
    // Puts the previous sink back, unless someone registered another one over this player.
    IKvSoundSink* current = KvSetSoundSink(m_previousSink);
    // The call above returned the sink it displaced, so a sink set after ours is known only now
    // and goes back in.
    if (current != m_sink.get())
        KvSetSoundSink(current);
    if (m_output)
        m_output->stop();
    // The output goes before the mixer it pulls from.
    m_output.reset();
    m_mixer.reset();
}

void KvAudioController::create()
{
    if (!sInstance)
        sInstance.reset(new KvAudioController);
}

void KvAudioController::destroy() { sInstance.reset(); }

KvAudioController* KvAudioController::getInstance() { return sInstance.get(); }

KvAudioController::PlayingHook KvAudioController::setPlayingHook(PlayingHook hook)
{
    return std::exchange(playingHook(), std::move(hook));
}

void KvAudioController::playSoundFileAndTime(int keyTime, const std::string& path, void* owner,
                                             int loops, float startMs)
{
    // The gate records the key before the file is looked at, so a key whose file is missing is
    // used up too and its error is logged once per run.
    if (!sInstance || !playOK(keyTime, owner))
        return;
    sInstance->playFile_(QString::fromStdString(path), loops, startMs);
}

// Goes round the gate: it plays while playback is stopped, and as often as it is asked.
bool KvAudioController::playSoundFromFilename(const QString& path, int loops, float startMs)
{
    return sInstance && sInstance->playFile_(path, loops, startMs);
}

bool KvAudioController::playOK(int keyTime, void* owner)
{
    if (!isPlaying() || !sInstance)
        return false;
    // Asking is also taking: a true answer adds the key, so the same time and owner get false
    // until animeStartInit. The owner is part of the key because two owners may have a sound at
    // the same time.
    auto& played = sInstance->m_played;
    const std::pair<int, void*> key{keyTime, owner};
    if (std::find(played.begin(), played.end(), key) != played.end())
        return false;
    played.push_back(key);
    return true;
}

bool KvAudioController::playFile_(const QString& path, int loops, float startMs)
{
    qDebug() << "playSoundFromFile";
    // A FIFO or a folder in a sound file's place counts as missing: reading it would wait.
    if (!KvFile::isRegularFile(path.toStdString())) {
        KvLog(ERR, "Not found sound file: " + path.toStdString());
        return false;
    }
    // Without the sound module there is no output to play through (the player said so).
    IKvQtAudio* qt = KvQtAudio();
    if (!qt)
        return false;
    KvAudioStream* stream = m_mixer->openAudioStream(path);
    if (startMs > 0) {
        // The factor 1000 turns milliseconds into microseconds. Example at 176400 bytes a second
        // (44100 Hz, 16-bit stereo), with a sound of one second, 4 loops and a start of 2500 ms:
        // offset is 441000 and pass 176400, so 2 passes have elapsed, the stream is set to byte
        // 88200 and 2 loops remain. With 2 loops the end is at 352800 and nothing plays.
        const qint64 offset = qt->bytesForDuration(stream->format(), qint64(double(startMs) * 1000.0));
        const qint64 pass = stream->dataSize();
        // An empty stream stops here as well, since 0 >= 0 holds; the division by pass below
        // relies on that. A loop count below 1 is measured as one pass.
        if (offset >= pass * std::max(loops, 1))
            return false; // ended already; the stream stays until the next stop
        const qint64 elapsed = offset / pass;
        stream->seekBuffer(offset % pass);
        loops = std::max(loops - int(elapsed), 1);
    }
    stream->setLoopCount(loops);
    stream->setRemainingLoops(loops);
    stream->play();
    return true;
}

void KvAudioController::stopSound()
{
    if (sInstance)
        sInstance->m_mixer->closeAllSound();
}

void KvAudioController::animeStartInit()
{
    if (sInstance)
        sInstance->m_played.clear();
}

void KvAudioController::preloadSoundFile(const QString& path)
{
    if (sInstance)
        sInstance->m_mixer->preloadSoundFile(path);
}

void KvAudioController::setDataCacheSize(int entries)
{
    if (sInstance)
        sInstance->m_mixer->setDataCacheSize(entries);
}

double KvAudioController::getSoundFilePlaybackTimes(const QString& path)
{
    if (!KvHasOwnAudioDecoder(path) || !KvFile::isRegularFile(path.toStdString()))
        return 0;
    // A decoder used just for measuring. The default format does not matter, as the length is
    // computed from the file's own sample rate.
    std::unique_ptr<KvAudioStream> decoder(KvCreateAudioDecoderStream(path, QAudioFormat()));
    decoder->loadFromDevice(false);
    return decoder->playbackLength();
}

// The first entry with the alias wins, and its file name is resolved against the folder of the
// pack's own file. No project, no pack or no match gives an empty string.
std::string KvAudioController::getSoundFileNamePath(int soundListId, std::string alias)
{
    KvProject* project = getCurrentKvProject();
    KvAudioPack* list = project ? project->getAudioPackFromID(soundListId) : nullptr;
    if (!list)
        return {};
    const std::string folder = KvPath::getDirectory(list->fullPath());
    for (const KvSoundFile& entry : list->table().sounds)
        if (entry.alias == alias)
            return KvPath::makeAbsolute(folder, entry.filename);
    return {};
}
