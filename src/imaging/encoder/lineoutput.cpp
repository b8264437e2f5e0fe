// The module-wide current image and its line-output operations.
#include "imaging/encoder/lineoutput.h"
#include "imaging/encoder/encoderio.h"

#include <algorithm>
#include <cstring>

namespace kvimglib {

// Holds one image as module-wide state and writes it a row at a time. A caller fills bufptr, with
// ext4_buf or put_nbyte for instance, and put_line copies it to the place y_adr works out; alpha
// rows take the same path through alpha_ptr. Nothing here allocates or frees the buffers, and an
// absent one turns a copy into a no-op, though the row number is still checked.
int32_t x_size = 1, y_size = 1;
int32_t c_size = 0;
int32_t p_size = 0;
int32_t linesize = 1;
uint8_t* imagebuf = nullptr;
uint8_t* bufptr = nullptr;
uint8_t rgb_data[256][3] = {};
uint8_t alpha_data[256] = {};
uint8_t def_alpha = 255;
int32_t use_alpha = 0;
uint8_t* alpha_buf = nullptr;
uint8_t* alpha_ptr = nullptr;
int32_t now_mode = 0;
KVIMG_PROGRESS progress_func = nullptr;
int32_t err_code = 0;
int32_t MAX_LOADABLE_WIDTH = 4096, MAX_LOADABLE_HEIGHT = 4096;
int64_t MAX_LOADABLE_FSIZE = 73400320;

namespace {
int32_t lastPercent = 0;

void rowCheck(int32_t y)
{
    if (y < 0 || y >= y_size)
        error_abort(KVIMG_BAD_ARG);
}

// Rounds the width up to a multiple of four: 5 gives 8, and 8 stays 8.
int32_t alphaStride() { return (x_size + 3) & ~3; }
} // namespace

void set_size(int32_t width, int32_t height, int32_t bitCount, int32_t colours)
{
    if (width > MAX_LOADABLE_WIDTH || height > MAX_LOADABLE_HEIGHT)
        error_abort(KVIMG_TOO_LARGE);
    if (bitCount > 48 || width < 1 || height < 1 || bitCount < 1 || colours < 0)
        error_abort(KVIMG_BAD_ARG);
    if (now_mode == 1) {
        if (width > x_size || height > y_size || bitCount > c_size)
            error_abort(KVIMG_BAD_ARG);
        return;
    }
    x_size = width;
    y_size = height;
    c_size = bitCount;
    // Capped so that the result fits 32 bits. At 8 bits, 300 colours give 256 entries and 16 give
    // 16.
    const int64_t full = bitCount >= 31 ? INT32_MAX : int64_t(1) << bitCount;
    p_size = int32_t(std::min<int64_t>(full, colours));
}

void init_rgb(int32_t bitCount)
{
    const int32_t n = bitCount >= 1 && bitCount <= 8 ? 1 << bitCount : 256;
    for (int32_t i = 0; i < n; ++i) {
        // Spreads the greys evenly from 0 to 255: with 4 bits n is 16, so the step is 17.
        const uint8_t v = uint8_t(i * 255 / (n - 1));
        rgb_data[i][0] = rgb_data[i][1] = rgb_data[i][2] = v;
    }
    std::memset(alpha_data, def_alpha, sizeof alpha_data);
}

void ext4_buf(const uint8_t* packed)
{
    if (!bufptr || !packed)
        return;
    // The high nibble is the left pixel: 0xA3 gives 10, then 3.
    for (int32_t p = 0; p < x_size; ++p)
        bufptr[p] = p % 2 == 0 ? packed[p / 2] >> 4 : packed[p / 2] & 15;
}

void put_nbyte(int32_t x, int32_t count, uint8_t value)
{
    if (x < 0)
        error_abort(KVIMG_BAD_ARG);
    int32_t i = 0;
    for (; i < count && x + i < x_size; ++i)
        if (bufptr)
            bufptr[x + i] = value;
    // Raised only after the part that fits is written: x 6, count 4 and width 8 set pixels 6 and 7
    // first.
    if (i < count)
        error_abort(KVIMG_BAD_ARG);
}

uint8_t* y_adr(int32_t y)
{
    rowCheck(y);
    return imagebuf ? imagebuf + size_t(y_size - 1 - y) * size_t(linesize) : nullptr;
}

void put_line(int32_t y)
{
    uint8_t* row = y_adr(y);
    // Copies the whole stride, so bufptr must hold linesize bytes, not just x_size.
    if (row && bufptr)
        std::memcpy(row, bufptr, size_t(linesize));
}

int32_t put_buf(int32_t x, int32_t y, int32_t length, int32_t rows, int32_t step, const uint8_t* source)
{
    rowCheck(y);
    if (!imagebuf || !source || x < 0 || length <= 0)
        return 0;
    const int32_t bpp = c_size > 8 ? 3 : 1;
    const size_t offset = size_t(x) * bpp;
    if (offset >= size_t(linesize))
        return 0;
    const size_t n = std::min(size_t(length) * bpp, size_t(linesize) - offset); // within the row
    // Rows past the bottom are dropped without an error; a negative step walks the source
    // backwards.
    for (int32_t r = 0; r < rows && y + r < y_size; ++r)
        std::memcpy(y_adr(y + r) + offset, source + ptrdiff_t(r) * step, n);
    return 0;
}

void set_alpha(int32_t) { use_alpha = 1; }

uint8_t* alpha_y_adr(int32_t y)
{
    rowCheck(y);
    if (!use_alpha || !alpha_buf)
        return nullptr;
    return alpha_buf + size_t(y_size - 1 - y) * size_t(alphaStride());
}

void put_alpha_line(int32_t y)
{
    rowCheck(y);
    if (use_alpha && alpha_buf && alpha_ptr)
        std::memcpy(alpha_y_adr(y), alpha_ptr, size_t(alphaStride()));
}

void set_progress(KVIMG_PROGRESS callback) { progress_func = callback; }

int32_t do_progress(int32_t done, int32_t total)
{
    if (done < 0 || !progress_func || done > total || total <= 0)
        return 0;
    // Widened first, as done * 100 passes 32 bits from 21,474,837 on.
    const int32_t percent = int32_t(int64_t(done) * 100 / total);
    // 0 and 100 are reported even when repeated; other percentages only when they change.
    if (percent != 0 && percent != 100 && percent == lastPercent)
        return 0;
    if (progress_func(percent))
        return 1;
    // Not reached on a cancel, so the last accepted percentage stays.
    lastPercent = percent;
    return 0;
}

void rdpos_set_skip(int32_t) {}
void set_byte_order(int32_t) {}
void set_eof_mode(int32_t) {}
int32_t rdpos_get() { return 0; }
int32_t rdfsize_get() { return 0; }

} // namespace kvimglib
