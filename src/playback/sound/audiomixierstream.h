#pragma once
// The one device the audio output pulls from: it opens a stream per played file, with the
// decoded data from the cache or decoded now, and sums the playing streams into each read
// with saturation. Streams that have ended are closed after the read that ended them.

#include "playback/sound/audiodatacache.h"
#include "playback/sound/audiostream.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QList>

class KvAudioMixierStream : public QIODevice {
    Q_OBJECT
public:
    // A capacity of 0 means 16.
    KvAudioMixierStream(const QAudioFormat& format, int cacheCapacity, QObject* parent = nullptr);
    ~KvAudioMixierStream() override;

    // A stopped stream at the start of its data; never null. The mixer owns it.
    KvAudioStream* openAudioStream(const QString& path);
    void closeAudioStream(KvAudioStream* stream);
    void closeAudioStreamsByFileName(const QString& path);
    // Stops and closes every stream; the next read is silence.
    void closeAllSound();
    // Decodes the file into the cache unless it is there; the entry is kept for good.
    bool preloadSoundFile(const QString& path);
    void setDataCacheSize(int entries);
    void overrideBytesAvailable(bool on) { m_overrideBytesAvailable = on; }

    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

    const QList<KvAudioStream*>& streams() const { return m_streams; }
    KvAudioDataCacheManager& cache() { return m_cache; }
    const QAudioFormat& format() const { return m_format; }

signals:
    void stateChanged(KvAudioStream* handle, KvAudio::State state);
    void decodingFinished(KvAudioStream* handle);

protected:
    qint64 readData(char* data, qint64 len) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    // Adds what the stream plays next, bytes at the most, into data.
    void mixStream_(KvAudioStream* stream, char* data, qint64 bytes, char* scratch);

    KvAudioDataCacheManager m_cache;
    QList<KvAudioStream*> m_streams;
    QAudioFormat m_format;
    bool m_overrideBytesAvailable = false;
    // Counts the streams taken out of the list.
    quint64 m_removals = 0;
    // A stream's share of a read that cannot be added where it lies.
    QByteArray m_scratch;
};

// Adds count samples of src into dst, each clamped to the signed 16-bit range.
void KvMixSaturatingS16(int16_t* __restrict dst, const int16_t* __restrict src, qint64 count);
