/*
 * Turns MP3 bytes held in memory into interleaved signed 16-bit PCM through libmpg123, or just
 * counts the frames without decoding. Both ways go through open(), which feeds the library from a
 * Memory cursor and fixes the output format to that of the first frame. The functions that take a
 * path load the file, pass the bytes on and free them. Returned samples are a malloc block that
 * the caller releases with free.
 */
#include "playback/sound/mp3reader.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/types.h>

namespace {
// This is 2,147,483,583 bytes. As the output buffer doubles from 65,536, the step from
// 1,073,741,824 to 2,147,483,648 is the first one refused, so the largest block is 1 GiB.
constexpr uint64_t kMaxOutputBytes = uint64_t(std::numeric_limits<int32_t>::max()) - 64;

// A read cursor over bytes it does not own. Both callbacks keep pos at or below size, so size -
// pos cannot wrap.
struct Memory {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

mpg123_ssize_t readMemory(void* handle, void* buffer, size_t count)
{
    auto* m = static_cast<Memory*>(handle);
    const size_t n = std::min(count, m->size - m->pos);
    std::memcpy(buffer, m->data + m->pos, n);
    m->pos += n;
    return mpg123_ssize_t(n);
}

// Refused targets leave pos untouched. With 1000 bytes, SEEK_END and -128 land on 872; 1000 itself
// is allowed and 1001 is not.
off_t seekMemory(void* handle, off_t offset, int whence)
{
    auto* m = static_cast<Memory*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = off_t(m->pos);
    else if (whence == SEEK_END)
        base = off_t(m->size);
    else if (whence != SEEK_SET)
        return -1;
    const off_t target = base + offset;
    if (target < 0 || uint64_t(target) > m->size)
        return -1;
    m->pos = size_t(target);
    return target;
}

// Closes and deletes the decoder on every return path, including those where open() fails halfway.
struct Handle {
    mpg123_handle* mh = nullptr;
    ~Handle()
    {
        if (mh) {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }
};

// Opens the decoder on the bytes and learns the first frame's format: rate and channels.
bool open(Handle& h, Memory& memory, const KvMp3Options& options, long* rate, int* channels)
{
    int err = MPG123_OK;
    h.mh = mpg123_new(nullptr, &err);
    if (!h.mh)
        return false;
    // Set or cleared explicitly, so the result does not hang on the library's default; gapless
    // drops the encoder's delay and padding samples.
    mpg123_param(h.mh, options.gapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(h.mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate the library knows, at the file's own channel count, as signed 16-bit.
    mpg123_format_none(h.mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(h.mh, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(h.mh, &memory) != MPG123_OK)
        return false;
    int encoding = 0;
    if (mpg123_getformat(h.mh, rate, channels, &encoding) != MPG123_OK || *rate <= 0 ||
        *channels < 1 || *channels > 2 || encoding != MPG123_ENC_SIGNED_16)
        return false;
    // Fixed from here: a stream that changes its format later ends at the change.
    mpg123_format_none(h.mh);
    mpg123_format(h.mh, *rate, *channels, encoding);
    return true;
}
} // namespace

int16_t* KvMp3ReadPcmFramesS16(const void* data, size_t size, KvPcmInfo* info,
                               const KvMp3Options& options)
{
    if (!data || !info)
        return nullptr;
    *info = KvPcmInfo{};
    Handle h;
    Memory memory{static_cast<const uint8_t*>(data), size, 0};
    long rate = 0;
    int channels = 0;
    if (!open(h, memory, options, &rate, &channels))
        return nullptr;
    const int encoding = MPG123_ENC_SIGNED_16;

    const size_t frameBytes = size_t(channels) * 2;
    size_t capacity = 1 << 16;
    size_t used = 0;
    auto* out = static_cast<unsigned char*>(std::malloc(capacity));
    if (!out)
        return nullptr;
    for (;;) {
        // Leaves each read at least 16,384 bytes of room: the first block of 65,536 doubles once
        // used exceeds 49,152.
        if (capacity - used < 16384) {
            if (capacity * 2 > kMaxOutputBytes) {
                std::free(out);
                return nullptr;
            }
            auto* grown = static_cast<unsigned char*>(std::realloc(out, capacity * 2));
            if (!grown) {
                std::free(out);
                return nullptr;
            }
            out = grown;
            capacity *= 2;
        }
        size_t done = 0;
        const int rc = mpg123_read(h.mh, out + used, capacity - used, &done);
        // Counted before rc is looked at, because a call that ends the stream can still have
        // delivered bytes.
        used += done;
        if (rc == MPG123_OK || rc == MPG123_NEED_MORE)
            continue;
        // An announced format that matches the fixed one reads on; a real change ends the decode
        // and keeps what came before it.
        if (rc == MPG123_NEW_FORMAT) {
            long r = 0;
            int c = 0;
            int e = 0;
            mpg123_getformat(h.mh, &r, &c, &e);
            if (r == rate && c == channels && e == encoding)
                continue;
        }
        break; // MPG123_DONE, an error, or a change of format
    }
    // Whole frames only: 4,610 bytes of stereo at 4 bytes a frame give 1,152, and the 2 left over
    // are not counted.
    const uint64_t frames = used / frameBytes;
    if (frames == 0) {
        std::free(out);
        return nullptr;
    }
    info->channels = unsigned(channels);
    info->sampleRate = unsigned(rate);
    info->totalFrames = frames;
    return reinterpret_cast<int16_t*>(out);
}

int16_t* KvMp3OpenFileAndReadPcmFramesS16(const char* path, KvPcmInfo* info,
                                          const KvMp3Options& options)
{
    void* data = nullptr;
    size_t size = 0;
    if (!KvReadWholeFile(path, &data, &size, kMaxOutputBytes))
        return nullptr;
    int16_t* samples = KvMp3ReadPcmFramesS16(data, size, info, options);
    std::free(data);
    return samples;
}

bool KvMp3ReadInfo(const void* data, size_t size, KvPcmInfo* info, const KvMp3Options& options)
{
    if (!data || !info)
        return false;
    *info = KvPcmInfo{};
    Handle h;
    Memory memory{static_cast<const uint8_t*>(data), size, 0};
    long rate = 0;
    int channels = 0;
    // The frame headers are walked, nothing is decoded.
    if (!open(h, memory, options, &rate, &channels) || mpg123_scan(h.mh) != MPG123_OK)
        return false;
    // mpg123_length reports errors as negative values, so the check below refuses both a failure
    // and an empty stream.
    const off_t frames = mpg123_length(h.mh);
    if (frames <= 0)
        return false;
    info->channels = unsigned(channels);
    info->sampleRate = unsigned(rate);
    info->totalFrames = uint64_t(frames);
    return true;
}

bool KvMp3OpenFileAndReadInfo(const char* path, KvPcmInfo* info, const KvMp3Options& options)
{
    void* data = nullptr;
    size_t size = 0;
    if (!KvReadWholeFile(path, &data, &size, kMaxOutputBytes))
        return false;
    const bool ok = KvMp3ReadInfo(data, size, info, options);
    std::free(data);
    return ok;
}
