/*
 * Turns OGG, WAV, AIFF and MP3 files into 16-bit stereo PCM at 44100 Hz.
 * KvCreateAudioDecoderStream picks a decoder by file extension, and its loadFromDevice first reads
 * the headers and refuses a sound whose rate or length is out of bounds. With load false it stops
 * once the playback length is set; with load true it decodes the file, converts the samples where
 * needed and adds them to the stream's decoded data. A failure is logged, not returned.
 */
#include "playback/sound/audiodecoders.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "playback/sound/mp3reader.h"
#include "playback/sound/wavreader.h"

#include <vorbis/vorbisfile.h>

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// Rewrites data in place in up to three steps: extra channels are dropped, mono is doubled to
// stereo, then the rate is changed. The last step reads pairs of samples, so the order matters.
// The result is true on every path, also for a channel count or rate that leaves data untouched.
bool resample_buffer_sint16_44100_2ch(QByteArray& data, int channels, int rate, quint64 frames)
{
    if (channels < 1 || rate <= 0)
        return true;
    // Never read past the samples that are there, whatever the header claimed.
    frames = std::min<quint64>(frames, quint64(data.size()) / (quint64(channels) * 2));
    if (channels > 2) {
        const auto* in = reinterpret_cast<const int16_t*>(data.constData());
        QByteArray out(qsizetype(frames * 4), Qt::Uninitialized);
        auto* o = reinterpret_cast<int16_t*>(out.data());
        for (quint64 i = 0; i < frames; ++i) {
            o[2 * i] = in[i * channels];
            o[2 * i + 1] = in[i * channels + 1];
        }
        data = std::move(out);
        channels = 2;
    }
    if (channels == 2 && rate == 44100)
        return true;
    if (channels == 1) {
        qDebug() << "mono >> stereo";
        const auto* in = reinterpret_cast<const int16_t*>(data.constData());
        QByteArray out(qsizetype(frames * 4), Qt::Uninitialized);
        auto* o = reinterpret_cast<int16_t*>(out.data());
        for (quint64 i = 0; i < frames; ++i)
            o[2 * i] = o[2 * i + 1] = in[i];
        data = std::move(out);
    } else if (quint64(data.size()) > frames * 4) {
        data.truncate(qsizetype(frames * 4));
    }
    if (rate != 44100) {
        qDebug().noquote() << QString::number(rate) + " >> 44100";
        // Source frames are repeated or skipped, with no interpolation. From 22050 Hz the ratio is
        // 2: 100 frames give n = 400 samples, or 200 frames, and output frame 7 (samples 14 and
        // 15) comes from source frame 3.
        const double ratio = 44100.0 / rate;
        const double wanted = 2.0 * double(frames) * ratio;
        // The decoded data must stay within what a QByteArray holds.
        const quint64 n = wanted < double(0x3FFFFFF0) ? quint64(wanted) : 0x3FFFFFF0;
        const auto* in = reinterpret_cast<const int16_t*>(data.constData());
        QByteArray out(qsizetype(n * 2), Qt::Uninitialized);
        auto* o = reinterpret_cast<int16_t*>(out.data());
        // Rounding must not lead past the last frame; the test for zero frames keeps the
        // subtraction from wrapping.
        const quint64 last = frames ? frames - 1 : 0;
        for (quint64 i = 0; i < n && frames; ++i) {
            const quint64 j = i / 2;
            const quint64 src = std::min<quint64>(quint64(double(j) / ratio), last);
            o[i] = in[src * 2 + (i % 2)];
        }
        if (!frames)
            out.clear();
        data = std::move(out);
    }
    return true;
}

namespace {
// Below these rates a few bytes convert to a huge output; above them no output plays.
constexpr unsigned kMinSampleRate = 8000;
constexpr unsigned kMaxSampleRate = 384000;
// The most one sound may take, as decoded and once converted: the cache keeps many of them.
constexpr uint64_t kMaxDecodedBytes = uint64_t(1) << 30;

void logUnsupported(const QString& path, const char* why)
{
    KvLog(ERR, "Unsupported sound file (%s): %s", why, path.toUtf8().constData());
}

// True when a sound of that format and length can be decoded and cached; logs why not.
bool supported(const QString& path, unsigned channels, unsigned rate, uint64_t frames)
{
    if (rate < kMinSampleRate || rate > kMaxSampleRate) {
        logUnsupported(path, "sample rate outside 8000 to 384000 Hz");
        return false;
    }
    // Both sizes are checked, because a low rate grows when converted: one minute of mono at 8000
    // Hz is 480000 frames and 960000 bytes, but 10584000 bytes as 44100 Hz stereo. In the output
    // format the limit comes to about 101 minutes. Working in double keeps a huge frame count from
    // a header from overflowing.
    const double converted = double(frames) * (44100.0 / rate) * 4.0;
    if (channels == 0 || double(frames) * channels * 2.0 > double(kMaxDecodedBytes) ||
        converted > double(kMaxDecodedBytes)) {
        logUnsupported(path, "too long to decode");
        return false;
    }
    return true;
}
// The length of one pass in milliseconds of a sound whose headers were read; false when
// the sound is refused.
bool measure(const QString& path, const KvPcmInfo& info, double* lengthMs)
{
    // Checked first, since a rate of 0 is refused there and must not reach the division. 66150
    // frames at 44100 Hz give 1500 ms.
    if (!supported(path, info.channels, info.sampleRate, info.totalFrames))
        return false;
    *lengthMs = double(info.totalFrames) * (1000.0 / info.sampleRate);
    return true;
}
} // namespace

QString KvAudioFileExtension(const QString& path)
{
    // Only the file name is searched, so a dot in a folder name does not count. a.b.ogg gives OGG;
    // a name without a dot, or ending in one, gives an empty string.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

bool KvHasOwnAudioDecoder(const QString& path)
{
    // Must list the same extensions as KvCreateAudioDecoderStream, which returns the base stream
    // for others.
    const QString ext = KvAudioFileExtension(path);
    return ext == u"OGG" || ext == u"WAV" || ext == u"AIFF" || ext == u"MP3";
}

KvAudioStream* KvCreateAudioDecoderStream(const QString& path, const QAudioFormat& format,
                                          QObject* parent)
{
    const QString ext = KvAudioFileExtension(path);
    if (ext == u"OGG")
        return new KvAudioDecoderOggStream(path, format, parent);
    if (ext == u"WAV" || ext == u"AIFF")
        return new KvAudioDecoderWavStream(path, format, parent);
    if (ext == u"MP3")
        return new KvAudioDecoderMP3Stream(path, format, parent);
    return new KvAudioDecoderStream(path, format, parent);
}

// ---- MP3

KvAudioDecoderMP3Stream::~KvAudioDecoderMP3Stream() { std::free(m_samples); }

void KvAudioDecoderMP3Stream::loadFromDevice(bool load)
{
    std::free(m_samples);
    m_samples = nullptr;
    const QByteArray path8 = path().toLocal8Bit();
    KvPcmInfo info;
    // The length comes from the frame headers; a file is decoded only to be played.
    if (!KvMp3OpenFileAndReadInfo(path8.constData(), &info)) {
        KvLog(ERR, "Failed to open mp3 file and read pcm frames: " + path().toStdString());
        return;
    }
    double length = 0;
    if (!measure(path(), info, &length))
        return;
    if (!load) {
        setPlaybackLength(length);
        return;
    }
    m_samples = KvMp3OpenFileAndReadPcmFramesS16(path8.constData(), &info);
    if (!m_samples) {
        KvLog(ERR, "Failed to open mp3 file and read pcm frames: " + path().toStdString());
        return;
    }
    // loadbuffer takes its input from these members, so they are set before the call. It copies
    // the samples, which is why they can be freed right after it.
    m_channels = info.channels;
    m_sampleRate = info.sampleRate;
    m_frames = info.totalFrames;
    setPlaybackLength(double(m_frames) * (1000.0 / m_sampleRate));
    if (load)
        loadbuffer();
    std::free(m_samples);
    m_samples = nullptr;
}

bool KvAudioDecoderMP3Stream::loadbuffer()
{
    QByteArray data(reinterpret_cast<const char*>(m_samples),
                    qsizetype(m_channels * m_frames * 2));
    resample_buffer_sint16_44100_2ch(data, int(m_channels), int(m_sampleRate), m_frames);
    appendDecoded(data.constData(), data.size());
    return true;
}

// ---- Ogg Vorbis

namespace {
size_t oggRead(void* ptr, size_t size, size_t count, void* source)
{
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}

int oggSeek(void* source, ogg_int64_t offset, int whence)
{
    if (!source)
        return -1;
    return std::fseek(static_cast<FILE*>(source), long(offset), whence);
}

long oggTell(void* source) { return std::ftell(static_cast<FILE*>(source)); }

// With no close callback, ov_clear leaves the FILE open, so the class closes it itself, after
// ov_clear.
const ov_callbacks kFileCallbacks = {oggRead, oggSeek, nullptr, oggTell};
} // namespace

KvAudioDecoderOggStream::~KvAudioDecoderOggStream()
{
    if (m_vorbis) {
        ov_clear(m_vorbis);
        delete m_vorbis;
    }
    if (m_file)
        std::fclose(m_file);
}

void KvAudioDecoderOggStream::loadFromDevice(bool load)
{
    if (m_vorbis) {
        ov_clear(m_vorbis);
        delete m_vorbis;
        m_vorbis = nullptr;
    }
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    const QByteArray path8 = path().toUtf8();
    m_file = KvFile::openRegularFile(path8.toStdString());
    if (!m_file) {
        KvLog(ERR, "Couldn't open ogg file:" + path8.toStdString());
        return;
    }
    m_vorbis = new OggVorbis_File;
    // When opening fails, libvorbisfile has already cleared its own state, so the struct is just
    // deleted. The FILE stays open until the next load or the destructor.
    if (ov_open_callbacks(m_file, m_vorbis, nullptr, 0, kFileCallbacks) < 0) {
        KvLog(ERR, "Input does not appear to be an Ogg bitstream. %s", path8.constData());
        delete m_vorbis;
        m_vorbis = nullptr;
        return;
    }
    const vorbis_info* header = ov_info(m_vorbis, 0);
    // Negative when the total is not known, as in a stream that cannot be seeked. It then counts
    // as 0 frames and passes the length check, so the loop below has to watch the size of the data
    // itself.
    const ogg_int64_t frames = ov_pcm_total(m_vorbis, -1);
    if (!header || !supported(path(), unsigned(std::max(header->channels, 0)),
                              unsigned(std::clamp<long>(header->rate, 0, 0x7FFFFFFF)),
                              frames > 0 ? uint64_t(frames) : 0))
        return;
    if (!load) {
        // The length from the stream's headers and last page; nothing is decoded.
        setPlaybackLength(ov_time_total(m_vorbis, -1) * 1000.0);
        return;
    }
    m_decoded.clear();
    for (;;) {
        if (uint64_t(m_decoded.size()) > kMaxDecodedBytes) {
            logUnsupported(path(), "too long to decode");
            m_decoded.clear();
            return;
        }
        // Asks for little-endian, 2-byte, signed samples. The result is a number of bytes, 0 at
        // the end and negative for an error. A single error drops all that was decoded, so a
        // damaged file gives no sound rather than its first part.
        const long ret = ov_read(m_vorbis, m_readBuffer, int(sizeof m_readBuffer), 0, 2, 1, &m_section);
        if (ret < 0) {
            KvLog(ERR, "Corrupt bitstream section! Exiting. ret:%ld current_section:%d", ret, m_section);
            if (ret == OV_EBADLINK)
                KvLog(ERR, "  ret==OV_EBADLINK");
            m_decoded.clear();
            return;
        }
        if (ret == 0) {
            setPlaybackLength(ov_time_total(m_vorbis, -1) * 1000.0);
            m_section = 0;
            if (load)
                loadbuffer();
            m_decoded.clear();
            return;
        }
        m_decoded.append(m_readBuffer, qsizetype(ret));
    }
}

bool KvAudioDecoderOggStream::loadbuffer()
{
    const vorbis_info* info = m_vorbis ? ov_info(m_vorbis, 0) : nullptr;
    if (!info)
        return true;
    const ogg_int64_t total = ov_pcm_total(m_vorbis, -1);
    resample_buffer_sint16_44100_2ch(m_decoded, info->channels, int(info->rate),
                                     total > 0 ? quint64(total) : 0);
    appendDecoded(m_decoded.constData(), m_decoded.size());
    m_decoded.clear();
    return true;
}

// ---- WAV

void KvAudioDecoderWavStream::loadFromDevice(bool load)
{
    const QByteArray path8 = path().toUtf8();
    KvPcmInfo info;
    // The length comes from the headers; a file is decoded only to be played.
    if (!KvWavOpenFileAndReadInfo(path8.constData(), &info)) {
        KvLog(ERR, "Failed to open .wav file. %s", path8.constData());
        return;
    }
    double length = 0;
    if (!measure(path(), info, &length))
        return;
    if (!load) {
        setPlaybackLength(length);
        return;
    }
    // Samples already in the output format go straight to the end of the decoded data;
    // any other goes through a buffer of its own and the resampler.
    struct Room {
        // data stays set while the samples go straight into the decoded data; own is set when they
        // go through a buffer that must be freed below.
        QByteArray* data;
        int16_t* own = nullptr;
    } room{decodedData()};
    // Gets the number of samples, all channels together, and returns where to write them. It
    // captures nothing and so can serve as a plain function pointer; its state comes through
    // context. One second of 44100 Hz stereo is a count of 88200 and takes 176400 bytes.
    auto allocate = [](size_t count, const KvPcmInfo& info, void* context) -> int16_t* {
        auto* r = static_cast<Room*>(context);
        if (r->data && info.channels == 2 && info.sampleRate == 44100 &&
            count * 2 <= size_t(std::numeric_limits<qsizetype>::max()) - size_t(r->data->size())) {
            // The new samples go after what is already decoded. The pointer is taken after resize,
            // which may move the array.
            const qsizetype at = r->data->size();
            r->data->resize(at + qsizetype(count * 2));
            return reinterpret_cast<int16_t*>(r->data->data() + at);
        }
        r->data = nullptr;
        // malloc(0) may return null, which would look like a lack of memory, so at least two bytes
        // are asked for.
        r->own = static_cast<int16_t*>(std::malloc(count ? count * 2 : 2));
        return r->own;
    };
    if (!KvWavOpenFileAndReadPcmFramesS16Into(path8.constData(), &info, allocate, &room)) {
        std::free(room.own);
        KvLog(ERR, "Failed to open .wav file. %s", path8.constData());
        return;
    }
    setPlaybackLength(double(info.totalFrames) * (1000.0 / info.sampleRate));
    if (room.own) {
        QByteArray data(reinterpret_cast<const char*>(room.own),
                        qsizetype(info.totalFrames * info.channels * 2));
        resample_buffer_sint16_44100_2ch(data, int(info.channels), int(info.sampleRate),
                                         info.totalFrames);
        appendDecoded(data.constData(), data.size());
    }
    std::free(room.own);
}
