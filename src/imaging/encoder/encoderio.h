#pragma once
// The common layer of the animated-image encoders: a buffered binary file writer, DIB
// operations that raise an integer error code on misuse, and the library's error codes.
//
// Unlike the rest of the image library, failures inside the encoders are thrown as a
// plain int (one of the codes below); the encoders catch them and return integer results.

#include "imaging/dib/dib.h"

#include <cstdint>
#include <cstdio>

namespace kvimglib {

enum : int32_t {
    KVIMG_OK = 0,
    KVIMG_NO_WRITER = 2,  // the writer cannot be set up, the output file cannot be created
    KVIMG_NO_MEMORY = 3,
    KVIMG_BAD_ARG = 4,    // null record or option, row or value out of range, wrong frame size
    KVIMG_BAD_DATA = 5,   // null pixels, oversized run, malformed PNG data, reduction failed
    KVIMG_BAD_CANVAS = 6, // GIF canvas side outside 1..12999
    KVIMG_TOO_LARGE = 7,  // beyond the size limits of set_size
    KVIMG_FAILED = 8,     // an operation failed as a whole, writing the file included
};

// The buffered writer. Bytes collect in a 32 KiB buffer that goes to the file when full
// and at close. A write or close the system refuses (full disk, I/O error) marks the
// writer failed; later bytes are dropped and close answers 0.
struct DNIENCODER_IMPL {
    FILE* stream;
    uint8_t* buf;
    uint32_t count;
    uint32_t pos;
    int32_t total;
    int32_t big_endian;
    int32_t failed; // a write, flush or close of the stream failed
};

constexpr uint32_t kWriterBufferSize = 32768;

void wr_init(DNIENCODER_IMPL* wr);
// Creates or truncates the file. 1 when the buffer and the file are ready; 0 when either
// cannot be had (then nothing stays allocated or open).
int32_t wr_open(DNIENCODER_IMPL* wr, const char* path);
// The same over a stream opened for writing, which is the writer's from the call on: closed
// by wr_close, or at once when the buffer cannot be had.
int32_t wr_open_stream(DNIENCODER_IMPL* wr, FILE* stream);
// An encoder's open into a stream: open is called with the writer's opener, which takes the
// stream; a stream it never took (the options refused first) is closed.
template <class Open>
int32_t wr_open_taking(FILE* stream, Open open)
{
    const int32_t result = open([&stream](DNIENCODER_IMPL* wr) {
        FILE* taken = stream;
        stream = nullptr;
        return wr_open_stream(wr, taken);
    });
    if (stream)
        std::fclose(stream);
    return result;
}
// Writes the waiting bytes and closes the file. 1 when everything reached the file (also
// when nothing was open), 0 when a write or the close failed or the record is null.
int32_t wr_close(DNIENCODER_IMPL* wr);
void put_byte(DNIENCODER_IMPL* wr, uint32_t value);
void put_word(DNIENCODER_IMPL* wr, uint32_t value);
void put_long(DNIENCODER_IMPL* wr, uint32_t value);
// Raises 5 for a length above 2,147,483,647.
void put_write(DNIENCODER_IMPL* wr, const void* bytes, uint64_t length);
// Whether the writer has a file open that has not failed.
bool wr_good(const DNIENCODER_IMPL* wr);

// --- DIB operations. To raise 4 is to throw the int 4. ---
uint32_t width_bytes(uint32_t n);
uint32_t pal_num(const BITMAPINFO* dib);
uint8_t* img_top(BITMAPINFO* dib);
int32_t img_x_size(const BITMAPINFO* dib);
int32_t img_y_size(const BITMAPINFO* dib);
int32_t img_c_size(const BITMAPINFO* dib);
uint32_t img_linesize(const BITMAPINFO* dib);
// Row y counted from the top.
uint8_t* img_y_adr(BITMAPINFO* dib, int32_t y);
BITMAPINFO* alloc_bmp(int32_t width, int32_t height, int32_t bitCount, int32_t colours);
// Opaque alpha: a per-pixel record of 255s above 8 bits, the alpha table of 255s up to 8.
BITMAPINFO* alloc_alpha_dib(int32_t width, int32_t height, int32_t bitCount);
void copy_pal(BITMAPINFO* destination, const BITMAPINFO* source);
void copy_alpha_pal(BITMAPINFO* destination, const BITMAPINFO* source);
BITMAPINFO* dup_bmp(const BITMAPINFO* dib);
// 8-bit: red is the index.
void img_fill(BITMAPINFO* dib, uint8_t red, uint8_t green, uint8_t blue);
// The source's top-left pixel goes to (x, y) from the top of the destination, clipped.
void img_copy(BITMAPINFO* destination, const BITMAPINFO* source, int32_t x, int32_t y);
// Black (index 0) image; a direct image's alpha record becomes fully transparent, an
// indexed image's colour and alpha tables become 0 and the table's pixels the ramp.
void clear_img(BITMAPINFO* image, BITMAPINFO* alpha);
void mem_alloc(void** block, size_t size);
void mem_free(void** block);
[[noreturn]] void error_abort(int32_t code);
void vcheck(int64_t minimum, int64_t value, int64_t maximum);
int32_t GetErrorCode();

} // namespace kvimglib
