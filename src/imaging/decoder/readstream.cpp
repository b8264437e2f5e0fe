// The decoder's buffered read stream and the file stream behind it.
#include "imaging/decoder/decoderimpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dnimgdecoder {
namespace {
// Refills an empty buffer; false when nothing more can be had.
bool refill(DNIDEC_STREAM& s)
{
    // After a short read the stream is not asked again until a new position clears endSeen.
    if (s.endSeen || !s.read)
        return false;
    uint32_t count = 0;
    if (!s.read(s.user, s.buffer, DNIDEC_READ_BUFFER, &count))
        dnimg::error_abort(DNIRESULT_READ);
    count = std::min(count, DNIDEC_READ_BUFFER); // a stream may not claim more than asked
    s.bufpos = 0;
    s.left = count;
    // Fewer bytes than asked for means the end was reached. They are still handed out; only the
    // next refill fails.
    if (count > 0 && count < DNIDEC_READ_BUFFER)
        s.endSeen = true;
    return count > 0;
}

void emptyBuffer(DNIDEC_STREAM& s)
{
    s.left = 0;
    s.bufpos = 0;
}
} // namespace

// Makes `base` the new position 0, so later rdpos_set calls count from it. Buffered bytes are
// dropped because they belong to the old position, and end-of-file mode is switched off again.
void rdpos_set_skip(DNIDECODER_IMPL* dec, uint32_t base)
{
    DNIDEC_STREAM& s = dec->stream;
    s.base = base;
    s.pos = 0;
    emptyBuffer(s);
    s.endSeen = false;
    s.eofMode = false;
    if (!s.seek || !s.seek(s.user, base))
        dnimg::error_abort(DNIRESULT_STREAM);
}

void rdpos_set(DNIDECODER_IMPL* dec, uint32_t pos)
{
    DNIDEC_STREAM& s = dec->stream;
    // A target within the buffered bytes needs no seek: at position 100 with 50 bytes left, 100 to
    // 150 only move the indices. Going back seeks even if the byte is still in the buffer.
    if (pos >= s.pos && pos - s.pos <= s.left) {
        const uint32_t step = pos - s.pos;
        s.bufpos += step;
        s.left -= step;
        s.pos = pos;
        return;
    }
    s.endSeen = false;
    emptyBuffer(s);
    if (!s.seek || !s.seek(s.user, s.base + pos))
        dnimg::error_abort(DNIRESULT_STREAM);
    s.pos = pos;
}

uint32_t rdpos_get(const DNIDECODER_IMPL* dec) { return dec->stream.pos; }
uint32_t rdfsize_get(const DNIDECODER_IMPL* dec) { return dec->stream.size; }
void set_byte_order(DNIDECODER_IMPL* dec, bool bigEndian) { dec->stream.bigEndian = bigEndian; }
void set_eof_mode(DNIDECODER_IMPL* dec, bool on) { dec->stream.eofMode = on; }

int32_t get_byte(DNIDECODER_IMPL* dec)
{
    DNIDEC_STREAM& s = dec->stream;
    if (s.left == 0 && !refill(s)) {
        if (s.eofMode)
            return -1;
        dnimg::error_abort(DNIRESULT_READ);
    }
    --s.left;
    ++s.pos;
    return s.buffer[s.bufpos++];
}

// Two statements fix the order of the reads. Bytes 0x12, 0x34 give 0x1234 in big-endian order and
// 0x3412 otherwise.
uint32_t get_word(DNIDECODER_IMPL* dec)
{
    const uint32_t b0 = static_cast<uint32_t>(get_byte(dec));
    const uint32_t b1 = static_cast<uint32_t>(get_byte(dec));
    return dec->stream.bigEndian ? 256 * b0 + b1 : b0 + 256 * b1;
}

uint32_t get_long(DNIDECODER_IMPL* dec)
{
    uint32_t b[4];
    for (uint32_t& v : b)
        v = static_cast<uint32_t>(get_byte(dec));
    if (dec->stream.bigEndian)
        return b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
    return b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
}

int32_t get_read(DNIDECODER_IMPL* dec, void* dst, uint32_t len)
{
    // The count is returned as int32_t, so longer requests could not be reported.
    if (len > 0x7FFFFFFFu)
        dnimg::error_abort(DNIRESULT_STREAM);
    DNIDEC_STREAM& s = dec->stream;
    auto* out = static_cast<uint8_t*>(dst);
    uint32_t copied = 0;
    while (copied < len) {
        if (s.left == 0 && !refill(s))
            break;
        const uint32_t n = std::min(s.left, len - copied);
        std::memcpy(out + copied, s.buffer + s.bufpos, n);
        s.bufpos += n;
        s.left -= n;
        s.pos += n;
        copied += n;
    }
    // A partly filled request is not an error here: the smaller count is returned and the caller
    // must compare it. Only reading nothing at all aborts, or gives -1 in end-of-file mode.
    if (copied == 0 && len > 0) {
        if (s.eofMode)
            return -1;
        dnimg::error_abort(DNIRESULT_READ);
    }
    return static_cast<int32_t>(copied);
}

bool rd_close(DNIDECODER_IMPL* dec)
{
    // Only forgets the buffered bytes; the file itself is closed by dnisrm_cleanup.
    emptyBuffer(dec->stream);
    return true;
}

void vcheck(int64_t min, int64_t value, int64_t max) { dnimg::vcheck(min, value, max); }

bool dnisrm_read(void* user, void* buffer, uint32_t length, uint32_t* count)
{
    FILE* file = static_cast<FILE*>(user);
    const size_t n = std::fread(buffer, 1, length, file);
    // A short count at the end of the file is a success; only a real read error fails.
    if (std::ferror(file))
        return false;
    if (count)
        *count = static_cast<uint32_t>(n);
    return true;
}

bool dnisrm_setpos(void* user, uint32_t offset)
{
    return std::fseek(static_cast<FILE*>(user), static_cast<long>(offset), SEEK_SET) == 0;
}

void dnisrm_cleanup(void* user)
{
    if (user)
        std::fclose(static_cast<FILE*>(user));
}
} // namespace dnimgdecoder
