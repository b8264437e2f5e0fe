#pragma once
// A sound stream: a read-only device over the decoded PCM of one sound, in the player's
// output format, with a play position, a state and a loop count. The decoded bytes belong
// to a cache entry; the stream only points at them.

#include <QAudioFormat>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace KvAudio {
enum State { Playing = 0, Paused = 1, Stopped = 2 };
}

class KvAudioStream : public QIODevice {
    Q_OBJECT
public:
    KvAudioStream(const QString& path, const QAudioFormat& format, QObject* parent = nullptr);
    ~KvAudioStream() override;

    // Binds the stream to the decoded data and opens the source file; false (logged) when
    // the file cannot be opened.
    virtual bool setupData(QByteArray* data);
    // Decodes the source file into the decoded data (load) or only measures it.
    virtual void loadFromDevice(bool load);
    virtual void play();
    virtual void pause();
    // Stopped, all loops restored, the position at the end of the data.
    virtual void stop();
    virtual void seekBuffer(qint64 pos);
    // Milliseconds of one pass.
    virtual double playbackLength() const;
    // Bytes of one pass.
    virtual qint64 dataSize() const;
    virtual void bufferReady();
    virtual void rewind();
    virtual void finished();
    virtual void decode(qint64 len);
    void restart() { rewind(); }

    // Ended: every byte of its last pass delivered. Empty data never ends, since a platform
    // decoder may still be filling it.
    bool atEnd() const override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }
    void close() override;

    KvAudio::State state() const { return m_state; }
    const QString& path() const { return m_path; }
    const QAudioFormat& format() const { return m_format; }
    qint64 position() const { return m_pos; }
    int loopCount() const { return m_loops; }
    int remainingLoops() const { return m_remainingLoops; }
    void setLoopCount(int loops) { m_loops = loops; }
    void setRemainingLoops(int loops) { m_remainingLoops = loops; }
    void overrideBytesAvailable(bool on) { m_overrideBytesAvailable = on; }
    // What read(maxlen) would deliver, moving the position and the loops on the same way,
    // but left where it lies in the decoded data: *data points at the bytes, valid until the
    // data changes. The count, 0 where read would give nothing.
    qint64 readInPlace(const char** data, qint64 maxlen);

signals:
    void stateChanged(KvAudioStream* handle, KvAudio::State state);
    void decodingFinished(KvAudioStream* handle);

protected:
    qint64 readData(char* data, qint64 maxlen) override;
    qint64 writeData(const char* data, qint64 len) override;
    // Appends converted PCM to the decoded data (the write side of the stream).
    void appendDecoded(const char* data, qint64 len);
    void setPlaybackLength(double ms) { m_length = ms; }
    QByteArray* decodedData() const { return m_data; }
    QFile& sourceFile() { return m_file; }

private:
    qint64 takeData_(const char** data, qint64 maxlen);

    QString m_path;
    QFile m_file;
    QByteArray* m_data = nullptr;
    qint64 m_pos = 0;
    QAudioFormat m_format;
    KvAudio::State m_state = KvAudio::Stopped;
    int m_loops = 0;
    int m_remainingLoops = 0;
    double m_length = 0;
    bool m_overrideBytesAvailable = false;
};

// Every extension that the three decoders of our own do not read goes through Qt's platform
// decoder. It decodes the whole file when loaded, like the others, so its size is exact
// from the start and a preloaded entry is complete.
class KvAudioDecoderStream : public KvAudioStream {
    Q_OBJECT
public:
    KvAudioDecoderStream(const QString& path, const QAudioFormat& format,
                         QObject* parent = nullptr);
    ~KvAudioDecoderStream() override;

    void loadFromDevice(bool load) override;
    qint64 dataSize() const override;

    // Longest wait for the platform decoder's next buffer before it counts as failed.
    static constexpr int kIdleTimeoutMs = 3000;
};

// The one form of sound data inside the editor: signed 16-bit, two channels interleaved,
// 44,100 frames a second. Every decoder converts to it.
QAudioFormat KvAudioStandardFormat();

// Picks Qt's FFmpeg media backend, unless the environment chose one, before the first use
// of Qt Multimedia in the process.
void KvAudioSelectMediaBackend();
