#include "playback/sound/wavreader.h"

#include "foundation/files/file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <vector>

namespace {
// The decoded data of one sound must fit a QByteArray, which the cache keeps.
constexpr uint64_t kMaxOutputBytes = uint64_t(std::numeric_limits<int32_t>::max()) - 64;
// How much of a file the header reader looks at for the chunks before the samples.
constexpr uint64_t kHeaderBytes = 1 << 20;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Wave64 chunk identifiers as they lie in the file.
constexpr uint8_t kW64Riff[16] = {0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                                  0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
constexpr uint8_t kW64Wave[16] = {0x77, 0x61, 0x76, 0x65, 0xF3, 0xAC, 0xD3, 0x11,
                                  0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr uint8_t kW64Fmt[16] = {0x66, 0x6D, 0x74, 0x20, 0xF3, 0xAC, 0xD3, 0x11,
                                 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr uint8_t kW64Data[16] = {0x64, 0x61, 0x74, 0x61, 0xF3, 0xAC, 0xD3, 0x11,
                                  0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }

struct Format {
    uint16_t tag = 0;
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned blockAlign = 0;
    unsigned bits = 0;
    bool found = false;
};

bool parseFmt(const uint8_t* p, uint64_t size, Format* f)
{
    if (size < 16)
        return false;
    f->tag = le16(p);
    f->channels = le16(p + 2);
    f->rate = le32(p + 4);
    f->blockAlign = le16(p + 12);
    f->bits = le16(p + 14);
    if (f->tag == kFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format whose first two bytes are
        // the plain format tag.
        if (size < 40)
            return false;
        f->tag = le16(p + 24);
    }
    f->found = true;
    return true;
}

int16_t sampleToS16(const uint8_t* p, uint16_t tag, unsigned bytes)
{
    if (tag == kFormatFloat) {
        double v = 0;
        if (bytes == 4) {
            float x;
            uint32_t u = le32(p);
            std::memcpy(&x, &u, 4);
            v = x;
        } else {
            uint64_t u = le64(p);
            std::memcpy(&v, &u, 8);
        }
        if (!(v == v))
            v = 0; // NaN
        v = std::clamp(v, -1.0, 1.0);
        return int16_t(std::lrint(v * 32767.0));
    }
    switch (bytes) {
    case 1:
        return int16_t((int(p[0]) - 128) << 8);
    case 2:
        return int16_t(le16(p));
    case 3:
        return int16_t(le16(p + 1));
    default:
        return int16_t(le16(p + 2));
    }
}

// The bytes from one frame to the next for a format this reader takes; 0 for any other.
uint64_t frameStep(const Format& f)
{
    if (!f.found || f.channels == 0 || f.channels > 64 || f.rate == 0)
        return 0;
    const unsigned bytes = (f.bits + 7) / 8;
    const bool intOk = f.tag == kFormatPcm && f.bits >= 8 && f.bits <= 32;
    const bool floatOk = f.tag == kFormatFloat && (f.bits == 32 || f.bits == 64);
    if (!intOk && !floatOk)
        return 0;
    const uint64_t frameBytes = uint64_t(bytes) * f.channels;
    // Some writers leave the block alignment 0; a smaller one than the samples need is wrong.
    const uint64_t step = f.blockAlign == 0 ? frameBytes : f.blockAlign;
    return step < frameBytes ? 0 : step;
}

// Where convert puts the samples while a read into the caller's buffer runs; malloc
// otherwise. Set around the read, so the container readers pass nothing through.
struct Sink {
    KvPcmAllocator allocate;
    void* context;
};
thread_local const Sink* t_sink = nullptr;

int16_t* convert(const uint8_t* data, uint64_t dataBytes, const Format& f, KvPcmInfo* info)
{
    const uint64_t step = frameStep(f);
    if (step == 0)
        return nullptr;
    const unsigned bytes = (f.bits + 7) / 8;
    const uint64_t frames = dataBytes / step;
    if (frames * f.channels * 2 > kMaxOutputBytes)
        return nullptr;
    const size_t count = size_t(frames * f.channels);
    info->channels = f.channels;
    info->sampleRate = f.rate;
    info->totalFrames = frames;
    auto* out = t_sink ? t_sink->allocate(count, *info, t_sink->context)
                       : static_cast<int16_t*>(std::malloc(count ? count * 2 : 2));
    if (!out) {
        *info = KvPcmInfo{};
        return nullptr;
    }
    if (f.tag == kFormatPcm && bytes == 2 && step == uint64_t(f.channels) * bytes &&
        std::endian::native == std::endian::little) {
        // Packed 16-bit samples are already what comes out.
        std::memcpy(out, data, count * 2);
    } else {
        for (uint64_t i = 0; i < frames; ++i) {
            const uint8_t* frame = data + i * step;
            for (unsigned c = 0; c < f.channels; ++c)
                out[i * f.channels + c] = sampleToS16(frame + c * bytes, f.tag, bytes);
        }
    }
    return out;
}

// Where a file's samples lie: their format, and the data chunk's offset and the length it
// claims, which may be more than the file holds.
struct Located {
    Format f;
    uint64_t offset = 0;
    uint64_t claimed = 0;
};

// RIFF and RF64: 4-byte ids, 32-bit sizes, chunks padded to even lengths.
bool locateRiff(const uint8_t* p, size_t size, bool rf64, Located* out)
{
    Format& f = out->f;
    uint64_t ds64Data = 0;
    bool haveDs64 = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* id = p + pos;
        uint64_t len = le32(p + pos + 4);
        const size_t body = pos + 8;
        const size_t left = size - body;
        if (std::memcmp(id, "ds64", 4) == 0 && rf64) {
            if (len < 28 || left < 28)
                return false;
            ds64Data = le64(p + body + 8);
            haveDs64 = true;
        } else if (std::memcmp(id, "fmt ", 4) == 0) {
            if (!parseFmt(p + body, std::min<uint64_t>(len, left), &f))
                return false;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (rf64 && len == 0xFFFFFFFFu) {
                if (!haveDs64)
                    return false;
                len = ds64Data;
            }
            out->offset = body;
            out->claimed = len;
            return true;
        }
        const uint64_t next = uint64_t(body) + len + (len & 1);
        if (next > size)
            break;
        pos = size_t(next);
    }
    return false;
}

// Wave64: 16-byte ids, 64-bit sizes that count the 24-byte header, chunks on 8-byte bounds.
bool locateW64(const uint8_t* p, size_t size, Located* out)
{
    Format& f = out->f;
    size_t pos = 40;
    while (pos + 24 <= size) {
        const uint8_t* id = p + pos;
        const uint64_t len = le64(p + pos + 16);
        if (len < 24)
            return false;
        const size_t body = pos + 24;
        const uint64_t bodyLen = len - 24;
        const size_t left = size - body;
        if (std::memcmp(id, kW64Fmt, 16) == 0) {
            if (!parseFmt(p + body, std::min<uint64_t>(bodyLen, left), &f))
                return false;
        } else if (std::memcmp(id, kW64Data, 16) == 0) {
            out->offset = body;
            out->claimed = bodyLen;
            return true;
        }
        const uint64_t next = (uint64_t(pos) + len + 7) & ~uint64_t(7);
        if (next > size || next <= pos)
            break;
        pos = size_t(next);
    }
    return false;
}

// The format and data chunk of the WAVE data in the first size bytes of a file.
bool locate(const void* data, size_t size, Located* out)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (size >= 12 && std::memcmp(p + 8, "WAVE", 4) == 0) {
        if (std::memcmp(p, "RIFF", 4) == 0)
            return locateRiff(p, size, false, out);
        if (std::memcmp(p, "RF64", 4) == 0)
            return locateRiff(p, size, true, out);
    }
    if (size >= 40 && std::memcmp(p, kW64Riff, 16) == 0 && std::memcmp(p + 24, kW64Wave, 16) == 0)
        return locateW64(p, size, out);
    return false;
}

// The format and frame count of located samples in a file of fileSize bytes.
bool infoOf(const Located& at, uint64_t fileSize, KvPcmInfo* info)
{
    const uint64_t step = frameStep(at.f);
    if (step == 0 || at.offset > fileSize)
        return false;
    info->channels = at.f.channels;
    info->sampleRate = at.f.rate;
    info->totalFrames = std::min(at.claimed, fileSize - at.offset) / step;
    return true;
}
} // namespace

int16_t* KvWavReadPcmFramesS16(const void* data, size_t size, KvPcmInfo* info)
{
    if (!data || !info)
        return nullptr;
    *info = KvPcmInfo{};
    Located at;
    if (!locate(data, size, &at))
        return nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    return convert(p + at.offset, std::min<uint64_t>(at.claimed, size - at.offset), at.f, info);
}

bool KvWavReadInfo(const void* data, size_t size, KvPcmInfo* info)
{
    if (!data || !info)
        return false;
    *info = KvPcmInfo{};
    Located at;
    return locate(data, size, &at) && infoOf(at, size, info);
}

bool KvWavOpenFileAndReadInfo(const char* path, KvPcmInfo* info)
{
    *info = KvPcmInfo{};
    std::FILE* file = KvFile::openRegularFile(path ? path : "");
    if (!file)
        return false;
    // The chunks before the samples lie at the start; the file's size bounds the data.
    struct stat st {};
    std::vector<uint8_t> head;
    bool ok = ::fstat(fileno(file), &st) == 0 && st.st_size >= 0;
    if (ok) {
        head.resize(size_t(std::min<uint64_t>(uint64_t(st.st_size), kHeaderBytes)));
        ok = std::fread(head.data(), 1, head.size(), file) == head.size();
    }
    std::fclose(file);
    Located at;
    if (ok && locate(head.data(), head.size(), &at))
        return infoOf(at, uint64_t(st.st_size), info);
    if (!ok || head.size() == uint64_t(st.st_size))
        return false;
    // Chunks of more than the head before the samples: the whole file is read instead.
    void* data = nullptr;
    size_t size = 0;
    if (!KvReadWholeFile(path, &data, &size, kMaxOutputBytes * 2))
        return false;
    ok = KvWavReadInfo(data, size, info);
    std::free(data);
    return ok;
}

bool KvReadWholeFile(const char* path, void** data, size_t* size, size_t maxBytes)
{
    *data = nullptr;
    *size = 0;
    FILE* file = KvFile::openRegularFile(path ? path : "");
    if (!file)
        return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length >= 0 && uint64_t(length) <= maxBytes && std::fseek(file, 0, SEEK_SET) == 0) {
            void* buffer = std::malloc(length ? size_t(length) : 1);
            if (buffer && std::fread(buffer, 1, size_t(length), file) == size_t(length)) {
                *data = buffer;
                *size = size_t(length);
                ok = true;
            } else {
                std::free(buffer);
            }
        }
    }
    std::fclose(file);
    return ok;
}

int16_t* KvWavOpenFileAndReadPcmFramesS16(const char* path, KvPcmInfo* info)
{
    void* data = nullptr;
    size_t size = 0;
    if (!KvReadWholeFile(path, &data, &size, kMaxOutputBytes * 2))
        return nullptr;
    int16_t* samples = KvWavReadPcmFramesS16(data, size, info);
    std::free(data);
    return samples;
}

bool KvWavOpenFileAndReadPcmFramesS16Into(const char* path, KvPcmInfo* info,
                                          KvPcmAllocator allocate, void* context)
{
    void* data = nullptr;
    size_t size = 0;
    if (!info || !KvReadWholeFile(path, &data, &size, kMaxOutputBytes * 2))
        return false;
    const Sink sink{allocate, context};
    t_sink = &sink;
    const bool ok = KvWavReadPcmFramesS16(data, size, info) != nullptr;
    t_sink = nullptr;
    std::free(data);
    return ok;
}
