/*
 * Sums the playing sounds into the 16-bit PCM that the audio output reads. Opening a path takes
 * decoded data from the cache or decodes the file into a new entry, and the stream over those
 * bytes joins m_streams, which readData walks. Streams normally leave through closeAudioStream,
 * which also gives back their use of the cache entry. Stream signals can reach code that closes
 * streams in the middle of a read, so readData walks a copy of the list and m_removals shows when
 * that copy is stale.
 */
#include "playback/sound/audiomixierstream.h"

#include "playback/sound/audiodecoders.h"

#include <QDebug>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstring>

// The two buffers must not overlap, as __restrict promises. Both loops clamp alike: 30000 plus
// 10000 gives 32767, not a wrapped negative value.
void KvMixSaturatingS16(int16_t* __restrict dst, const int16_t* __restrict src, qint64 count)
{
    qint64 i = 0;
#ifdef __SSE2__
    // With a count of 19 this loop adds 16 samples and leaves the last 3 to the scalar loop. The
    // unaligned loads and stores need no 16-byte alignment.
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epi16(a, b));
    }
#endif
    for (; i < count; ++i) {
        int sum = int(dst[i]) + int(src[i]);
        sum = sum < -32768 ? -32768 : sum;
        sum = sum > 32767 ? 32767 : sum;
        dst[i] = int16_t(sum);
    }
}

KvAudioMixierStream::KvAudioMixierStream(const QAudioFormat& format, int cacheCapacity,
                                         QObject* parent)
    : QIODevice(parent), m_cache(cacheCapacity), m_format(format)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

KvAudioMixierStream::~KvAudioMixierStream()
{
    // The streams point into the cache's data, which goes with this object.
    for (KvAudioStream* stream : std::as_const(m_streams)) {
        stream->close();
        delete stream;
    }
    m_streams.clear();
}

KvAudioStream* KvAudioMixierStream::openAudioStream(const QString& path)
{
    KvAudioStream* stream = nullptr;
    KvAudioDataCache* entry = m_cache.get(path, m_format);
    if (entry && !entry->isExpired()) {
        stream = new KvAudioStream(path, m_format, this);
        stream->setupData(&entry->data);
    } else {
        // Open streams of this path may still point at the expired entry's bytes, so they close
        // before it is removed.
        if (entry) {
            closeAudioStreamsByFileName(path);
            m_cache.remove(path, m_format, true);
        }
        stream = KvCreateAudioDecoderStream(path, m_format, this);
        entry = m_cache.put(path, m_format);
        stream->setupData(&entry->data);
        stream->loadFromDevice(true);
    }
    stream->rewind();
    stream->overrideBytesAvailable(m_overrideBytesAvailable);
    m_streams.append(stream);
    // Connected after loading, so a decodingFinished emitted while the file is decoded above is
    // not passed on.
    connect(stream, &KvAudioStream::stateChanged, this, &KvAudioMixierStream::stateChanged);
    connect(stream, &KvAudioStream::decodingFinished, this, &KvAudioMixierStream::decodingFinished);
    return stream;
}

void KvAudioMixierStream::closeAudioStream(KvAudioStream* stream)
{
    if (!stream)
        return;
    qDebug().noquote() << "closeAudioStream" << stream->path();
    const bool wasOpen = m_streams.removeAll(stream) > 0;
    if (!wasOpen)
        return; // closed already: its use was given back then
    ++m_removals;
    m_cache.remove(stream->path(), stream->format(), false);
    stream->close();
    // Deletion waits for the event loop because the stream may be the sender of the signal being
    // handled, or still be in use by the read that closes it.
    stream->deleteLater();
}

void KvAudioMixierStream::closeAudioStreamsByFileName(const QString& path)
{
    const QList<KvAudioStream*> streams = m_streams;
    for (KvAudioStream* stream : streams)
        if (stream->path() == path)
            closeAudioStream(stream);
}

void KvAudioMixierStream::closeAllSound()
{
    qDebug() << "closeAllSound";
    // Closed until the end, so a read made by a stateChanged handler while the streams stop is
    // refused.
    close();
    const QList<KvAudioStream*> streams = m_streams;
    for (KvAudioStream* stream : streams) {
        stream->stop();
        closeAudioStream(stream);
    }
    m_streams.clear();
    ++m_removals;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool KvAudioMixierStream::preloadSoundFile(const QString& path)
{
    if (m_cache.get(path, m_format))
        return true;
    KvAudioStream* decoder = KvCreateAudioDecoderStream(path, m_format);
    KvAudioDataCache* entry = m_cache.put(path, m_format);
    decoder->setupData(&entry->data);
    decoder->loadFromDevice(true);
    decoder->close();
    delete decoder;
    return true;
}

void KvAudioMixierStream::setDataCacheSize(int entries)
{
    // Open streams point into the entries about to go.
    closeAllSound();
    m_cache.resizeCacheSize(entries);
}

qint64 KvAudioMixierStream::bytesAvailable() const
{
    const qint64 own = QIODevice::bytesAvailable();
    if (!m_overrideBytesAvailable)
        return own;
    return m_streams.isEmpty() ? 16 : own + 16384;
}

qint64 KvAudioMixierStream::readData(char* data, qint64 len)
{
    if (len <= 0)
        return 0;
    // Mixing adds to what is there, so the block starts as silence, and a read with nothing
    // playing returns just that. For a len of 5, two samples are mixed and the fifth byte stays 0.
    std::memset(data, 0, size_t(len));
    const qint64 samples = len / 2;
    if (samples > 0) {
        if (m_scratch.size() < samples * 2)
            m_scratch.resize(samples * 2);
        char* scratch = m_scratch.data();
        const QList<KvAudioStream*> streams = m_streams;
        // Only a stream closed meanwhile (by this read or by whoever its signals reach)
        // can be missing from the list.
        const quint64 removals = m_removals;
        for (KvAudioStream* stream : streams) {
            if (m_removals != removals && !m_streams.contains(stream))
                continue;
            if (stream->state() == KvAudio::Playing)
                mixStream_(stream, data, samples * 2, scratch);
            // Checked in every state: stop() puts the position at the end, so a stopped stream
            // with data is closed here, while one just opened sits at 0 and stays.
            if (stream->atEnd()) {
                stream->stop();
                closeAudioStream(stream);
            }
        }
    }
    return len;
}

void KvAudioMixierStream::mixStream_(KvAudioStream* stream, char* data, qint64 bytes,
                                     char* scratch)
{
    // A block at a time, continuing across loop seams as sample reads would. Whole samples
    // in place are added where they lie; from the first odd or unaligned block on, the bytes
    // are gathered in scratch and added from there.
    const bool aligned = reinterpret_cast<quintptr>(data) % alignof(int16_t) == 0;
    qint64 got = 0;
    qint64 gathered = aligned ? -1 : 0; // where scratch starts holding the bytes
    while (got < bytes) {
        const char* from = nullptr;
        const qint64 n = stream->readInPlace(&from, bytes - got);
        // A short block is normal at the end of a pass: the next call goes on from the start if
        // loops remain, or returns 0 and the rest stays silent.
        if (n <= 0)
            break;
        if (gathered < 0 &&
            (n % 2 != 0 || reinterpret_cast<quintptr>(from) % alignof(int16_t) != 0))
            gathered = got;
        if (gathered < 0)
            KvMixSaturatingS16(reinterpret_cast<int16_t*>(data + got),
                               reinterpret_cast<const int16_t*>(from), n / 2);
        else
            std::memcpy(scratch + got, from, size_t(n));
        got += n;
    }
    if (gathered < 0)
        return;
    // Blocks of 6, 5 and 9 bytes give gathered 6 and got 20, so 10 - 3 = 7 samples remain, one of
    // them joined across the odd seam. An odd byte at the very end is dropped.
    const qint64 count = got / 2 - gathered / 2;
    char* to = data + gathered;
    const char* from = scratch + gathered;
    if (aligned) {
        KvMixSaturatingS16(reinterpret_cast<int16_t*>(to), reinterpret_cast<const int16_t*>(from),
                           count);
        return;
    }
    for (qint64 i = 0; i < count; ++i) {
        int16_t a;
        int16_t b;
        std::memcpy(&a, to + 2 * i, 2);
        std::memcpy(&b, from + 2 * i, 2);
        const int16_t sum = int16_t(std::clamp(int(a) + int(b), -32768, 32767));
        std::memcpy(to + 2 * i, &sum, 2);
    }
}

qint64 KvAudioMixierStream::writeData(const char*, qint64) { return 0; }
