#pragma once
// The decoders of our own: each reads a whole file at once and converts it to the player's
// output format (signed 16-bit, two channels, 44,100 Hz) before anything is cached.

#include "playback/sound/audiostream.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>

struct OggVorbis_File;

// Converts frames of interleaved signed 16-bit samples in place to stereo at 44,100 Hz:
// mono samples are doubled, other rates are sample-and-hold resampled, and more than two
// channels keep the first two (front left and right). Always true.
bool resample_buffer_sint16_44100_2ch(QByteArray& data, int channels, int rate, quint64 frames);

class KvAudioDecoderMP3Stream : public KvAudioStream {
    Q_OBJECT
public:
    using KvAudioStream::KvAudioStream;
    ~KvAudioDecoderMP3Stream() override;
    void loadFromDevice(bool load) override;
    void decode(qint64) override {}
    virtual bool loadbuffer();

private:
    uint32_t m_channels = 0;
    uint32_t m_sampleRate = 0;
    uint64_t m_frames = 0;
    int16_t* m_samples = nullptr;
};

class KvAudioDecoderOggStream : public KvAudioStream {
    Q_OBJECT
public:
    using KvAudioStream::KvAudioStream;
    ~KvAudioDecoderOggStream() override;
    void loadFromDevice(bool load) override;
    void decode(qint64) override {}
    virtual bool loadbuffer();

private:
    FILE* m_file = nullptr;
    OggVorbis_File* m_vorbis = nullptr;
    int m_section = 0;
    QByteArray m_decoded;
    char m_readBuffer[4096] = {};
};

class KvAudioDecoderWavStream : public KvAudioStream {
    Q_OBJECT
public:
    using KvAudioStream::KvAudioStream;
    void loadFromDevice(bool load) override;
};

// The decoder class for the extension of a path ("OGG", "WAV" and "AIFF", "MP3", in any
// case), or the platform decoder stream for every other one. Never null.
KvAudioStream* KvCreateAudioDecoderStream(const QString& path, const QAudioFormat& format,
                                          QObject* parent = nullptr);
// True when one of the decoders of our own reads that extension.
bool KvHasOwnAudioDecoder(const QString& path);
// The extension after the last dot of the file name, upper-cased.
QString KvAudioFileExtension(const QString& path);
