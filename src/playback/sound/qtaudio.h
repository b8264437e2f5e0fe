#pragma once
// Qt Multimedia's audio outputs and platform decoder. They live in a module of their own,
// "libkvqtaudio.so" beside the editor, that the player opens when it first needs them:
// linked into the editor, Qt Multimedia and the sound server's client and codec libraries
// it brings were loaded at every start before the window could show. Only the header-only
// parts of Qt Multimedia (QAudioFormat's fields, its enumerations) are used outside it.

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;

// A sink on one output device; once started it pulls from its source until stopped.
class IKvAudioOutput {
public:
    virtual ~IKvAudioOutput() = default;
    virtual int error() const = 0; // QAudio::Error
    // The error and the state as Qt's debug output writes them.
    virtual QString errorText() const = 0;
    virtual QString stateText() const = 0;
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    virtual void start(QIODevice* source) = 0;
    virtual void stop() = 0;
};

class IKvQtAudio {
public:
    virtual ~IKvQtAudio() = default;
    virtual std::vector<QByteArray> outputIds() = 0;
    // The default output's id and preferred format; false when there is no output device.
    virtual bool defaultOutput(QByteArray* id, QAudioFormat* preferred) = 0;
    virtual bool isFormatSupported(const QByteArray& id, const QAudioFormat& format) = 0;
    // A sink on the output of that id (the default one's when no output has it).
    virtual std::unique_ptr<IKvAudioOutput> openOutput(const QByteArray& id, const QAudioFormat& format) = 0;
    // QAudioFormat's own calculations, which are compiled into Qt Multimedia.
    virtual void setChannelConfig(QAudioFormat& format, QAudioFormat::ChannelConfig config) = 0;
    virtual QAudioFormat::ChannelConfig defaultChannelConfig(int channels) = 0;
    virtual qint32 bytesForDuration(const QAudioFormat& format, qint64 microseconds) = 0;
    virtual qint64 durationForBytes(const QAudioFormat& format, qint32 bytes) = 0;
    // Decodes all of source into samples of format through Qt's platform decoder, handing
    // each buffer to take; gives up once no buffer came for idleMs. Input from the user waits
    // meanwhile. The failure's text, empty when none; *ended says whether the decoder
    // reported its end.
    virtual QString decode(QIODevice* source, const QAudioFormat& format, int idleMs,
                           const std::function<void(const char* data, qint64 length)>& take, bool* ended) = 0;
};

// The module, opened on the first call from the folder of the library or program this code
// is linked into (never from elsewhere), with Qt's media backend chosen first; null (logged
// once) when it cannot be opened.
IKvQtAudio* KvQtAudio();

// The module from the first of these folders that holds one which opens, each tried logged
// when none does (null then).
IKvQtAudio* KvOpenQtAudio(const std::vector<std::string>& folders);

// The module's file name and its one exported function, which returns its interface.
inline constexpr const char* kKvQtAudioFile = "libkvqtaudio.so";
inline constexpr const char* kKvQtAudioEntry = "kvQtAudioModule";
