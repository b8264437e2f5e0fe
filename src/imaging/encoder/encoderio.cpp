// The encoders' buffered file writer and their DIB operations.
#include "imaging/encoder/encoderio.h"
#include "imaging/dib/fileutil.h"
#include "imaging/dib/memory.h"
#include "imaging/encoder/lineoutput.h"

#include <algorithm>
#include <cstring>

namespace kvimglib {

namespace {
// Hands the waiting bytes to the file; a short write marks the writer failed.
void flush(DNIENCODER_IMPL* wr)
{
    // A failed writer skips the file here, so after the first refused block nothing more is
    // written.
    if (wr->count && wr->stream && !wr->failed &&
        dnifwrite(wr->buf, 1, wr->count, wr->stream) != wr->count)
        wr->failed = 1;
    // Reset even when nothing was written: put_byte keeps filling the buffer after a failure and
    // would otherwise run past its end.
    wr->count = 0;
    wr->pos = 0;
}
} // namespace

// Releases nothing, so an open writer has to go through wr_close first or its buffer and stream
// are lost; openGifa keeps that order.
void wr_init(DNIENCODER_IMPL* wr)
{
    if (wr)
        *wr = DNIENCODER_IMPL{};
}

int32_t wr_open_stream(DNIENCODER_IMPL* wr, FILE* stream)
{
    // The stream is taken over even without a record to hold it, so the caller must not close it
    // after a 0.
    if (!wr) {
        if (stream)
            dnifclose(stream);
        return 0;
    }
    wr->buf = stream ? static_cast<uint8_t*>(dnialloc(kWriterBufferSize)) : nullptr;
    wr->count = wr->pos = 0;
    wr->total = 0;
    wr->big_endian = 0;
    wr->failed = 0;
    // Set only when both the stream and the buffer were had, so the one test below covers both
    // failures.
    wr->stream = wr->buf ? stream : nullptr;
    if (!wr->stream) {
        if (stream)
            dnifclose(stream);
        dniMemFree(&wr->buf);
        return 0;
    }
    // The writer buffers already; the stream passes each block straight on.
    dnisetvbuf(wr->stream, nullptr, _IONBF, 0);
    return 1;
}

int32_t wr_open(DNIENCODER_IMPL* wr, const char* path)
{
    if (!wr)
        return 0;
    // A null path becomes a null stream, which gives 0 without allocating a buffer.
    return wr_open_stream(wr, path ? dnifopen(path, "wb") : nullptr);
}

int32_t wr_close(DNIENCODER_IMPL* wr)
{
    if (!wr)
        return 0;
    if (wr->stream) {
        // The waiting bytes must go out before the stream is closed, and the result is read from
        // failed after both steps.
        flush(wr);
        if (dnifclose(wr->stream) != 0)
            wr->failed = 1;
        wr->stream = nullptr;
        wr->count = wr->pos = 0;
        wr->total = 0;
    }
    dniMemFree(&wr->buf);
    const bool ok = !wr->failed;
    wr->failed = 0; // reported once; the record can be opened again
    return ok ? 1 : 0;
}

// A true answer does not mean the bytes are on disk: up to 32767 may still wait in the buffer, and
// a refusal shows at the next flush. The final word is wr_close's.
bool wr_good(const DNIENCODER_IMPL* wr) { return wr && wr->stream && wr->buf && !wr->failed; }

// Keeps the low 8 bits of value. Failures are not reported here, so callers can put a whole record
// and ask wr_good once afterwards.
void put_byte(DNIENCODER_IMPL* wr, uint32_t value)
{
    if (!wr || !wr->buf)
        return;
    wr->buf[wr->pos] = uint8_t(value);
    ++wr->pos;
    ++wr->count;
    ++wr->total;
    // Flushing as the 32768th byte arrives brings pos back to 0, so the next store stays inside
    // the buffer.
    if (wr->count >= kWriterBufferSize)
        flush(wr);
}

void put_word(DNIENCODER_IMPL* wr, uint32_t value)
{
    if (!wr)
        return;
    // 0x1234 goes out as 34 12, or as 12 34 with big_endian set; opening the writer sets
    // little-endian.
    const uint32_t lo = value & 0xFF, hi = value >> 8 & 0xFF;
    put_byte(wr, wr->big_endian ? hi : lo);
    put_byte(wr, wr->big_endian ? lo : hi);
}

void put_long(DNIENCODER_IMPL* wr, uint32_t value)
{
    if (!wr)
        return;
    // Splits into halves and leaves the byte order within each to put_word: 0x12345678 goes out as
    // 78 56 34 12 in little-endian order.
    const uint32_t lo = value & 0xFFFF, hi = value >> 16;
    put_word(wr, wr->big_endian ? hi : lo);
    put_word(wr, wr->big_endian ? lo : hi);
}

void put_write(DNIENCODER_IMPL* wr, const void* bytes, uint64_t length)
{
    if (!wr)
        return;
    // Checked before the first byte, so a refused run leaves nothing half written.
    if (length > 2147483647u)
        error_abort(KVIMG_BAD_DATA);
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (uint64_t i = 0; i < length; ++i)
        put_byte(wr, p[i]);
}

// --- DIB operations ---------------------------------------------------------------------

uint32_t width_bytes(uint32_t n) { return (n + 3) & ~3u; }

uint32_t pal_num(const BITMAPINFO* dib)
{
    if (!dib || dib->bmiHeader.biBitCount > 8)
        return 0;
    return dniDIBPaletteCount(dib);
}

// The pixels follow the 40-byte header and 4 bytes per palette entry: 1064 bytes in with 256
// entries, 40 bytes in above 8 bits, where pal_num gives 0.
uint8_t* img_top(BITMAPINFO* dib)
{
    return dib ? reinterpret_cast<uint8_t*>(dib) + 40 + 4 * size_t(pal_num(dib)) : nullptr;
}

int32_t img_x_size(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(KVIMG_BAD_ARG);
    return dib->bmiHeader.biWidth;
}

int32_t img_y_size(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(KVIMG_BAD_ARG);
    return dib->bmiHeader.biHeight;
}

int32_t img_c_size(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(KVIMG_BAD_ARG);
    return dib->bmiHeader.biBitCount;
}

uint32_t img_linesize(const BITMAPINFO* dib)
{
    if (!dib)
        error_abort(KVIMG_BAD_ARG);
    // One byte a pixel up to 8 bits, three above, rounded up to a multiple of 4: 5 pixels at 24
    // bits take 15 bytes, so 16.
    const uint32_t b = dib->bmiHeader.biBitCount <= 8 ? 1 : 3;
    return (b * uint32_t(dib->bmiHeader.biWidth) + 3) & ~3u;
}

// Rows are stored bottom-up: with height 10, row 0 is the tenth in memory. A negative biHeight
// makes every y out of range.
uint8_t* img_y_adr(BITMAPINFO* dib, int32_t y)
{
    if (!dib || y < 0 || y >= dib->bmiHeader.biHeight)
        error_abort(KVIMG_BAD_ARG);
    return img_top(dib) + size_t(dib->bmiHeader.biHeight - 1 - y) * img_linesize(dib);
}

BITMAPINFO* alloc_bmp(int32_t width, int32_t height, int32_t bitCount, int32_t colours)
{
    return dniDIBAlloc(width, height, bitCount, colours);
}

BITMAPINFO* alloc_alpha_dib(int32_t width, int32_t height, int32_t bitCount)
{
    def_alpha = 255;
    BITMAPINFO* a = dniDIBAllocAlpha(width, height, bitCount);
    if (!a)
        return nullptr;
    if (bitCount > 8) {
        for (int32_t y = 0; y < height; ++y)
            std::memset(img_y_adr(a, y), 255, size_t(width));
    } else {
        RGBQUAD* pal = dniDIBPalette(a);
        for (int i = 0; i < 256; ++i)
            pal[i] = {255, 255, 255, 0};
    }
    return a;
}

namespace {
// Entry i of the destination from entry i of the source, for the entries both have.
template <class Entry>
void copyEntries(BITMAPINFO* destination, const BITMAPINFO* source, Entry entry)
{
    if (!destination || !source || destination->bmiHeader.biBitCount > 8 || source->bmiHeader.biBitCount > 8)
        return;
    // Entries past the shorter table keep their values: 16 source colours over 256 replace the
    // first 16.
    const uint32_t n = std::min(pal_num(destination), pal_num(source));
    RGBQUAD* d = dniDIBPalette(destination);
    const RGBQUAD* s = dniDIBPalette(source);
    for (uint32_t i = 0; i < n; ++i)
        d[i] = entry(s[i]);
}
} // namespace

void copy_pal(BITMAPINFO* destination, const BITMAPINFO* source)
{
    copyEntries(destination, source, [](const RGBQUAD& q) { return RGBQUAD{q.rgbBlue, q.rgbGreen, q.rgbRed, 0}; });
}

void copy_alpha_pal(BITMAPINFO* destination, const BITMAPINFO* source)
{
    // The blue byte alone is taken as the alpha level and repeated as a grey, so blue 10, green
    // 20, red 30 becomes 10, 10, 10.
    copyEntries(destination, source, [](const RGBQUAD& q) { return RGBQUAD{q.rgbBlue, q.rgbBlue, q.rgbBlue, 0}; });
}

// Copies size, depth, palette and pixels; other header fields stay as alloc_bmp set them. Gives
// null when there is no source or no memory.
BITMAPINFO* dup_bmp(const BITMAPINFO* dib)
{
    if (!dib)
        return nullptr;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    BITMAPINFO* d = alloc_bmp(h.biWidth, h.biHeight, h.biBitCount, int32_t(pal_num(dib)));
    if (!d)
        return nullptr;
    copy_pal(d, dib);
    auto* src = const_cast<BITMAPINFO*>(dib);
    const size_t n = std::min(img_linesize(d), img_linesize(dib));
    for (int32_t y = 0; y < h.biHeight; ++y)
        std::memcpy(img_y_adr(d, y), img_y_adr(src, y), n);
    return d;
}

void img_fill(BITMAPINFO* dib, uint8_t red, uint8_t green, uint8_t blue)
{
    if (!dib)
        error_abort(KVIMG_BAD_ARG);
    const int32_t bits = dib->bmiHeader.biBitCount, w = dib->bmiHeader.biWidth;
    // Other depths are left untouched without an error, unlike a null image, which raises 4.
    if (bits != 8 && bits != 24)
        return;
    for (int32_t y = 0; y < dib->bmiHeader.biHeight; ++y) {
        uint8_t* row = img_y_adr(dib, y);
        if (bits == 8) {
            std::memset(row, red, size_t(w));
            continue;
        }
        for (int32_t x = 0; x < w; ++x) {
            row[3 * x] = blue;
            row[3 * x + 1] = green;
            row[3 * x + 2] = red;
        }
    }
}

void img_copy(BITMAPINFO* destination, const BITMAPINFO* source, int32_t x, int32_t y)
{
    if (!destination || !source)
        error_abort(KVIMG_BAD_ARG);
    // The source's depth sets the pixel size for both images, so the destination must have the
    // same depth.
    const int32_t bits = source->bmiHeader.biBitCount;
    if (bits != 8 && bits != 24)
        return;
    const int32_t bpp = bits == 24 ? 3 : 1;
    auto* src = const_cast<BITMAPINFO*>(source);
    const int32_t sw = source->bmiHeader.biWidth, sh = source->bmiHeader.biHeight;
    const int32_t dw = destination->bmiHeader.biWidth, dh = destination->bmiHeader.biHeight;
    // Bounds in source coordinates. With x = -3, a source 10 wide and a destination 5 wide, x0 is
    // 3 and x1 is min(10, 8) = 8, so five pixels land at column 0.
    const int32_t x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int32_t x1 = std::min(sw, dw - x), y1 = std::min(sh, dh - y);
    // Without overlap the width below would be negative and turn into a huge size_t.
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int32_t sy = y0; sy < y1; ++sy)
        std::memcpy(img_y_adr(destination, y + sy) + size_t(x + x0) * bpp, img_y_adr(src, sy) + size_t(x0) * bpp,
                    size_t(x1 - x0) * bpp);
}

void clear_img(BITMAPINFO* image, BITMAPINFO* alpha)
{
    if (!image)
        return;
    img_fill(image, 0, 0, 0);
    if (!alpha)
        return;
    const bool indexed = image->bmiHeader.biBitCount <= 8;
    const bool alphaIndexed = alpha->bmiHeader.biBitCount <= 8;
    if (indexed) {
        const uint32_t n = pal_num(image);
        std::memset(dniDIBPalette(image), 0, 4 * size_t(n));
        if (alphaIndexed)
            std::memset(dniDIBPalette(alpha), 0, 4 * size_t(std::min(n, pal_num(alpha))));
    } else if (alphaIndexed) {
        // A grey ramp makes each index its own alpha level, so the zero fill below means level 0.
        RGBQUAD* pal = dniDIBPalette(alpha);
        for (uint32_t i = 0; i < pal_num(alpha); ++i)
            pal[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
    if (!indexed) {
        img_fill(alpha, 0, 0, 0);
        return;
    }
    const uint32_t n = pal_num(alpha);
    // An empty table would make the modulo below divide by zero.
    if (n == 0 || alpha->bmiHeader.biBitCount != 8)
        return;
    // Runs on across rows: with 256 entries and a width of 100, the second row starts at 100 and
    // the third at 200.
    uint32_t counter = 0;
    for (int32_t y = 0; y < alpha->bmiHeader.biHeight; ++y) {
        uint8_t* row = img_y_adr(alpha, y);
        for (int32_t x = 0; x < alpha->bmiHeader.biWidth; ++x)
            row[x] = uint8_t(counter++ % n);
    }
}

void mem_alloc(void** block, size_t size)
{
    // A null block returns quietly; a failed allocation raises 3 with *block left null.
    if (!block)
        return;
    *block = dnialloc(size);
    if (!*block)
        error_abort(KVIMG_NO_MEMORY);
}

void mem_free(void** block)
{
    if (!block || !*block)
        return;
    dnifree(*block);
    *block = nullptr;
}

// Raised while a GIF frame is being written, the code is caught in writeReduced, which frees the
// frame's DIB and returns 8 whatever the value.
void error_abort(int32_t code) { throw code; }

// Both ends are allowed: for 1 to 256, 256 passes and 257 raises 4.
void vcheck(int64_t minimum, int64_t value, int64_t maximum)
{
    if (value < minimum || value > maximum)
        error_abort(KVIMG_BAD_ARG);
}

// error_abort does not set err_code, so a thrown code reaches the catcher through the exception
// itself.
int32_t GetErrorCode() { return err_code; }

} // namespace kvimglib
