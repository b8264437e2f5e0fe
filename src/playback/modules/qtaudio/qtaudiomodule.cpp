// Qt Multimedia behind the player's interface (playback/sound/qtaudio.h). This module links
// nothing of the editor's: all it knows of it is that header.
#include "playback/sound/qtaudio.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QDebug>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

namespace {

// The temporary QDebug ends with its statement, so text is complete before it is returned;
// nospace() keeps a trailing blank out.
template <class T>
QString debugText(T value)
{
    QString text;
    QDebug(&text).nospace().noquote() << value;
    return text;
}

class Output final : public IKvAudioOutput {
public:
    Output(const QAudioDevice& device, const QAudioFormat& format) : m_sink(device, format) {}
    int error() const override { return int(m_sink.error()); }
    QString errorText() const override { return debugText(m_sink.error()); }
    QString stateText() const override { return debugText(m_sink.state()); }
    double volume() const override { return m_sink.volume(); }
    void setVolume(double volume) override { m_sink.setVolume(volume); }
    // The sink pulls its data from source without owning it, so source must stay open and alive
    // until stop().
    void start(QIODevice* source) override { m_sink.start(source); }
    void stop() override { m_sink.stop(); }

private:
    QAudioSink m_sink;
};

// Holds no device list: ids are looked up anew at each use, so one taken from outputIds() may be
// gone when openOutput() gets it.
class QtAudio final : public IKvQtAudio {
public:
    std::vector<QByteArray> outputIds() override
    {
        std::vector<QByteArray> ids;
        for (const QAudioDevice& device : QMediaDevices::audioOutputs())
            ids.push_back(device.id());
        return ids;
    }

    // Either pointer may be null. With no output device the result is false, but the targets are
    // still written, from a null device.
    bool defaultOutput(QByteArray* id, QAudioFormat* preferred) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (id)
            *id = device.id();
        if (preferred)
            *preferred = device.preferredFormat();
        return !device.isNull();
    }

    bool isFormatSupported(const QByteArray& id, const QAudioFormat& format) override
    {
        return device(id).isFormatSupported(format);
    }

    std::unique_ptr<IKvAudioOutput> openOutput(const QByteArray& id, const QAudioFormat& format) override
    {
        return std::make_unique<Output>(device(id), format);
    }

    void setChannelConfig(QAudioFormat& format, QAudioFormat::ChannelConfig config) override
    {
        format.setChannelConfig(config);
    }
    QAudioFormat::ChannelConfig defaultChannelConfig(int channels) override
    {
        return QAudioFormat::defaultChannelConfigForChannelCount(channels);
    }
    // For 16-bit stereo at 44100 Hz a frame has 4 bytes, so 1000000 microseconds give 176400
    // bytes, and durationForBytes() turns those back into 1000000.
    qint32 bytesForDuration(const QAudioFormat& format, qint64 microseconds) override
    {
        return format.bytesForDuration(microseconds);
    }
    qint64 durationForBytes(const QAudioFormat& format, qint32 bytes) override
    {
        return format.durationForBytes(bytes);
    }

    // Blocks in a local event loop until the decoder finishes, fails or falls silent, handing the
    // data to take piece by piece on the way. Data already taken stays with the caller after a
    // failure; *ended is true only if the decoder reported its end.
    QString decode(QIODevice* source, const QAudioFormat& format, int idleMs,
                   const std::function<void(const char*, qint64)>& take, bool* ended) override
    {
        QAudioDecoder decoder;
        decoder.setAudioFormat(format);
        decoder.setSourceDevice(source);
        // Empties the whole queue at each signal. The pointer given to take belongs to buffer,
        // which goes at the end of the pass, so take must copy what it keeps.
        auto drain = [&] {
            while (decoder.bufferAvailable()) {
                const QAudioBuffer buffer = decoder.read();
                if (buffer.isValid())
                    take(buffer.constData<char>(), buffer.byteCount());
            }
        };
        bool finished = false;
        QEventLoop loop;
        QString failure;
        // loop is the context object and is destroyed before decoder, so no late signal can reach
        // lambdas whose captured locals are gone.
        QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, drain);
        QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop,
                         [&](QAudioDecoder::Error) {
                             failure = decoder.errorString();
                             loop.quit();
                         });
        // Qt's FFmpeg decoder reports neither an error nor the end for input it cannot open;
        // a decoder that delivers nothing for a while has given up.
        QTimer idle;
        idle.setSingleShot(true);
        idle.setInterval(idleMs);
        QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
            failure = QStringLiteral("no data from the platform decoder");
            loop.quit();
        });
        // Connected after drain, so the time spent in take does not count as silence. With idleMs
        // 5000 and the last buffer at 8000 ms, the wait ends at about 13000 ms.
        QObject::connect(&decoder, &QAudioDecoder::bufferReady, &idle, qOverload<>(&QTimer::start));
        decoder.start();
        idle.start();
        // If start() has already failed, its loop.quit() came before the loop ran and had no
        // effect; entering the loop now would wait for the idle timer.
        if (decoder.isDecoding() || decoder.bufferAvailable())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Fetches buffers still queued when the loop quit, before stop() ends the decoding.
        drain();
        decoder.stop();
        if (ended)
            *ended = finished;
        return failure;
    }

private:
    // An unknown id falls back to the default device, which is itself null when there is no
    // output.
    static QAudioDevice device(const QByteArray& id)
    {
        const QAudioDevice standard = QMediaDevices::defaultAudioOutput();
        if (standard.id() == id)
            return standard;
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            if (d.id() == id)
                return d;
        return standard;
    }
};

} // namespace

// The C name is unmangled and exported, so it can be looked up by name. The object is static:
// callers must not delete it.
extern "C" __attribute__((visibility("default"))) IKvQtAudio* kvQtAudioModule()
{
    static QtAudio audio;
    return &audio;
}
