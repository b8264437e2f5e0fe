#include "playback/sound/audiostream.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "playback/sound/qtaudio.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

void KvAudioSelectMediaBackend()
{
    // The GStreamer backend needs a plug-in set that the FFmpeg one, shipped with Qt
    // Multimedia, does not.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QAudioFormat KvAudioStandardFormat()
{
    QAudioFormat f;
    f.setSampleFormat(QAudioFormat::Int16);
    f.setChannelCount(2);
    f.setSampleRate(44100);
    return f;
}

KvAudioStream::KvAudioStream(const QString& path, const QAudioFormat& format, QObject* parent)
    : QIODevice(parent), m_path(path), m_file(path), m_format(format)
{
    // Unbuffered: bytes read ahead into a device buffer would not count as played.
    setOpenMode(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!QFileInfo::exists(path))
        qDebug().noquote() << "KvAudioStream : File not found :" << QFileInfo(path).absoluteFilePath();
}

KvAudioStream::~KvAudioStream() = default;

bool KvAudioStream::setupData(QByteArray* data)
{
    m_data = data;
    m_pos = 0;
    if (!m_data || !KvFile::openRegularFile(m_file)) {
        KvLog(ERR, "Failed to open stream.");
        return false;
    }
    return true;
}

void KvAudioStream::loadFromDevice(bool) {}

void KvAudioStream::play()
{
    m_state = KvAudio::Playing;
    emit stateChanged(this, m_state);
}

void KvAudioStream::pause()
{
    m_state = KvAudio::Paused;
    emit stateChanged(this, m_state);
}

void KvAudioStream::stop()
{
    m_state = KvAudio::Stopped;
    m_remainingLoops = m_loops;
    m_pos = m_data ? m_data->size() : 0;
    emit stateChanged(this, m_state);
}

void KvAudioStream::seekBuffer(qint64 pos)
{
    const qint64 size = m_data ? m_data->size() : 0;
    m_pos = std::clamp<qint64>(pos, 0, size);
}

double KvAudioStream::playbackLength() const { return m_length; }

qint64 KvAudioStream::dataSize() const { return m_data ? m_data->size() : 0; }

void KvAudioStream::bufferReady() {}

void KvAudioStream::rewind() { m_pos = 0; }

void KvAudioStream::finished() { emit decodingFinished(this); }

void KvAudioStream::decode(qint64) {}

bool KvAudioStream::atEnd() const
{
    return m_data && !m_data->isEmpty() && m_pos >= m_data->size();
}

qint64 KvAudioStream::bytesAvailable() const { return QIODevice::bytesAvailable(); }

void KvAudioStream::close()
{
    QIODevice::close();
    m_file.close();
    // The data may go with its cache entry before this stream is deleted.
    m_data = nullptr;
    m_pos = 0;
}

qint64 KvAudioStream::readData(char* data, qint64 maxlen)
{
    const char* from = nullptr;
    const qint64 n = takeData_(&from, maxlen);
    if (n > 0)
        std::memcpy(data, from, size_t(n));
    return n;
}

qint64 KvAudioStream::readInPlace(const char** data, qint64 maxlen)
{
    // What read() refuses, this refuses too.
    if (!isOpen() || !isReadable())
        return 0;
    return takeData_(data, maxlen);
}

qint64 KvAudioStream::takeData_(const char** data, qint64 maxlen)
{
    if (m_state != KvAudio::Playing || !m_data || maxlen <= 0)
        return 0;
    decode(maxlen);
    const qint64 size = m_data->size();
    const qint64 n = std::min(maxlen, size - m_pos);
    if (n > 0) {
        *data = m_data->constData() + m_pos;
        m_pos += n;
    }
    if (size > 0 && m_pos >= size) {
        // The pass is over: 0 stays at its end, N plays N passes, negative loops forever.
        if (m_loops < 0) {
            m_pos = 0;
        } else if (m_loops > 0) {
            const int before = m_remainingLoops--;
            if (before >= 2)
                m_pos = 0;
        }
    }
    return std::max<qint64>(n, 0);
}

qint64 KvAudioStream::writeData(const char*, qint64) { return 0; }

void KvAudioStream::appendDecoded(const char* data, qint64 len)
{
    if (m_data && len > 0)
        m_data->append(data, len);
}

// ---- the platform decoder

KvAudioDecoderStream::KvAudioDecoderStream(const QString& path, const QAudioFormat& format,
                                           QObject* parent)
    : KvAudioStream(path, format, parent)
{
}

KvAudioDecoderStream::~KvAudioDecoderStream() = default;

void KvAudioDecoderStream::loadFromDevice(bool load)
{
    // Measuring is not asked of this decoder; the length query answers 0 for its files.
    if (!load || !decodedData() || !sourceFile().isOpen())
        return;
    IKvQtAudio* qt = KvQtAudio();
    bool ended = false;
    // Input is left alone meanwhile: the decode is part of the action that asked for it.
    const QString failure =
        qt ? qt->decode(&sourceFile(), format(), kIdleTimeoutMs,
                        [this](const char* data, qint64 length) { appendDecoded(data, length); }, &ended)
           : QStringLiteral("the sound module cannot be opened");
    if (ended)
        finished();
    if (!failure.isEmpty())
        KvLog(ERR, "Failed to decode sound file. %s (%s)", path().toUtf8().constData(),
              failure.toUtf8().constData());
    if (qt && decodedData() && format().bytesPerFrame() > 0)
        setPlaybackLength(double(qt->durationForBytes(format(), qint32(decodedData()->size()))) / 1000.0);
}

qint64 KvAudioDecoderStream::dataSize() const { return KvAudioStream::dataSize(); }
