// Animated PNG output. Each frame is compressed by libpng into memory as a stand-alone
// PNG; its image data are then copied into the animated file, whose header and animation
// chunks this encoder writes itself.
#include "imaging/encoder/apng.h"
#include "imaging/dib/memory.h"
#include "imaging/encoder/encoderio.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace kvimglib {

namespace {
constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Upper bound of the delay kept in the state; write_apng_chunks lowers it further to the 16 bits
// of the file's field.
constexpr uint32_t kMaxDelay = 999999999;

// The PNG libpng produced for the frame, in write order.
struct MemStream {
    // Grown with realloc by onPngWrite and released with std::free in freeFrame.
    uint8_t* data;
    size_t length;
    size_t capacity;
};

} // namespace

// A frame cut from the picture, what it compressed to, and where and how long it shows.
struct DNI_APNG_FRAME {
    // Owned by the frame. compressFrame frees both, since only the compressed bytes are needed
    // after it.
    BITMAPINFO *image, *alpha;
    int32_t index; // its place in the file
    // Top left corner of the frame on the canvas; 0, 0 for a frame that was not cropped.
    int32_t rx, ry;
    uint32_t delay;
    int32_t result; // of its compression; KVIMG_FAILED before it
    MemStream ms;
};

namespace {

// The state of the one animation being written. Opening, cutting, saving and closing all work on
// it, while compressFrame touches nothing but the frame it is given.
struct ApngState {
    DNIENCODER_IMPL wr;
    // Set by the first open and never cleared; until then encode_apng_close has no initialised
    // writer to close.
    bool everOpened;
    bool open;
    // From 2 declared frames on the file gets animation chunks; the count also tells which frame
    // is followed by the closing IEND.
    int32_t declared, loops;
    bool optimize, alpha;
    uint32_t delay;
    int32_t saved;
    int32_t cut; // frames cut so far: saved, or given out to be compressed and saved
    // The next number for fcTL and fdAT chunks, which share one sequence in the file.
    uint32_t sequence;
    int32_t width, height;
    BITMAPINFO *frame, *frameAlpha;   // the input, kept from frame to frame
    BITMAPINFO *canvas, *canvasAlpha; // what a viewer shows so far (optimize only)
    BITMAPINFO *work, *workAlpha;     // the image compressed for the frame
    int32_t rx, ry, rw, rh;           // frame rectangle on the canvas
};
ApngState g;

void freeImage(BITMAPINFO** dib) { dniMemFree(dib); }

// Freeing also sets the pointers to null, so a second call finds nothing to free.
void freeWork()
{
    freeImage(&g.work);
    freeImage(&g.workAlpha);
}

void freeAll()
{
    freeImage(&g.frame);
    freeImage(&g.frameAlpha);
    freeImage(&g.canvas);
    freeImage(&g.canvasAlpha);
    freeWork();
}

// --- libpng into memory -------------------------------------------------------------------

[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// libpng hands over its output piece by piece. The buffer at least doubles when full: with 60000
// of 65536 bytes used and 200000 arriving, 260000 are needed, so cap goes from 131072 to 262144.
void onPngWrite(png_structp png, png_bytep data, size_t length)
{
    auto* ms = static_cast<MemStream*>(png_get_io_ptr(png));
    if (ms->length + length > ms->capacity) {
        size_t cap = std::max<size_t>(ms->capacity * 2, 65536);
        while (cap < ms->length + length)
            cap *= 2;
        // The result is kept apart from ms->data: if realloc fails, the old block is still valid
        // and is freed later with the frame.
        auto* grown = static_cast<uint8_t*>(std::realloc(ms->data, cap));
        // png_error does not return; it jumps back to the setjmp in write_png_memory.
        if (!grown)
            png_error(png, "out of memory");
        ms->data = grown;
        ms->capacity = cap;
    }
    std::memcpy(ms->data + ms->length, data, length);
    ms->length += length;
}

// Memory needs no flush. The empty function keeps libpng from its default one, which would treat
// the stream pointer as a FILE.
void onPngFlush(png_structp) {}

// The rows libpng reads: per pixel alpha (255 without an alpha record), blue, green, red.
png_bytep* makeRows(BITMAPINFO* image, BITMAPINFO* alpha, size_t rowBytes)
{
    const int32_t w = image->bmiHeader.biWidth, h = image->bmiHeader.biHeight;
    auto** rows = static_cast<png_bytep*>(dnialloc(sizeof(png_bytep) * size_t(h)));
    if (!rows)
        return nullptr;
    for (int32_t y = 0; y < h; ++y) {
        rows[y] = static_cast<png_bytep>(dnialloc(rowBytes));
        if (!rows[y]) {
            // Only the rows before y were allocated, so just those are freed before the list
            // itself.
            for (int32_t k = 0; k < y; ++k)
                dnifree(rows[k]);
            dnifree(rows);
            return nullptr;
        }
        const uint8_t* c = img_y_adr(image, y);
        const uint8_t* a = alpha ? img_y_adr(alpha, y) : nullptr;
        png_bytep d = rows[y];
        for (int32_t x = 0; x < w; ++x, d += 4, c += 3) {
            d[0] = a ? a[x] : 255;
            d[1] = c[0];
            d[2] = c[1];
            d[3] = c[2];
        }
    }
    return rows;
}

void freeRows(png_bytep* rows, int32_t h)
{
    if (!rows)
        return;
    for (int32_t y = 0; y < h; ++y)
        dnifree(rows[y]);
    dnifree(rows);
}

// Compresses one image (with its alpha record, or without one for colour type 2) into the
// memory stream. Only plain data live across the long jump.
bool write_png_memory(BITMAPINFO* image, BITMAPINFO* alpha, MemStream& ms)
{
    // The length restarts at 0 but the buffer and its capacity are kept for reuse.
    ms.length = 0;
    const int32_t w = image->bmiHeader.biWidth, h = image->bmiHeader.biHeight;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // volatile because it is assigned after setjmp and read after a long jump; an ordinary local
    // would then have an indeterminate value.
    png_bytep* volatile rows = nullptr;
    // Reached a second time whenever onPngError jumps. rows may still be null here, which freeRows
    // accepts.
    if (!info || setjmp(png_jmpbuf(png))) {
        freeRows(rows, h);
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &ms, onPngWrite, onPngFlush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_write_info(png, info);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_method(png, Z_DEFLATED);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    // This is also the largest IDAT libpng writes, so a frame that compresses to more than 1048576
    // bytes arrives as several IDAT chunks.
    png_set_compression_buffer_size(png, 1048576);
    // The rows from makeRows have four bytes a pixel either way, the first being alpha or filler.
    // Swapping alpha tells libpng that it comes first; the filler setting makes it drop that byte
    // for colour type 2.
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    png_set_bgr(png);
    // makeRows writes 4 bytes a pixel even where the PNG row has 3: for width 10 without alpha
    // libpng reports 30 bytes, but 40 are needed.
    rows = makeRows(image, alpha, std::max<size_t>(size_t(w) * 4, png_get_rowbytes(png, info)));
    if (!rows)
        png_error(png, "out of memory");
    for (int32_t y = 0; y < h; ++y)
        png_write_row(png, rows[y]);
    png_write_end(png, info);
    freeRows(rows, h);
    png_destroy_write_struct(&png, &info);
    return true;
}

// --- Chunks ---------------------------------------------------------------------------------

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// PNG numbers are big-endian: 300 is stored as 0, 0, 1, 44.
void putBE32(uint8_t* d, uint32_t v)
{
    d[0] = uint8_t(v >> 24);
    d[1] = uint8_t(v >> 16);
    d[2] = uint8_t(v >> 8);
    d[3] = uint8_t(v);
}

// One chunk: length, type, data and the CRC-32 of type and data; prefix (the sequence
// number of fdAT) counts as data.
void writeChunk(const char* type, const uint8_t* prefix, uint32_t prefixLength, const uint8_t* data,
                uint32_t length)
{
    uint8_t head[8];
    // The length field counts prefix and data but not the type: an fdAT with 100 bytes of image
    // data says 104.
    putBE32(head, prefixLength + length);
    std::memcpy(head + 4, type, 4);
    put_write(&g.wr, head, 8);
    // The CRC starts at the type, so the length in head[0..3] stays out of it.
    uLong crc = crc32(0, head + 4, 4);
    if (prefixLength) {
        put_write(&g.wr, prefix, prefixLength);
        crc = crc32(crc, prefix, prefixLength);
    }
    // IEND comes with null data. zlib's crc32 answers a null pointer with its initial value, so
    // calling it here would lose the CRC of the type.
    if (length) {
        put_write(&g.wr, data, length);
        crc = crc32(crc, data, length);
    }
    uint8_t tail[4];
    putBE32(tail, uint32_t(crc));
    put_write(&g.wr, tail, 4);
}

// Walks the chunks of the frame's stand-alone PNG, checks them and writes their counterparts into
// the animated file. IHDR becomes fcTL, IDAT is copied or turned into fdAT, and other chunks up to
// IEND are dropped. Chunks already written stay in the file when a later one fails.
bool write_apng_chunks(int32_t frameIndex, const DNI_APNG_FRAME& frame)
{
    const uint8_t* p = frame.ms.data;
    const size_t n = frame.ms.length;
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0)
        return false;
    // A single declared frame gives an ordinary PNG without acTL or fcTL.
    const bool animated = g.declared >= 2;
    if (frameIndex == 0) {
        put_write(&g.wr, kSignature, 8);
        uint8_t ihdr[13] = {};
        // The file's header takes the canvas size. Its colour type must agree with the one
        // write_png_memory chose, because the image data are copied without being decoded.
        putBE32(ihdr, uint32_t(g.width));
        putBE32(ihdr + 4, uint32_t(g.height));
        ihdr[8] = 8;
        ihdr[9] = g.alpha ? 6 : 2;
        writeChunk("IHDR", nullptr, 0, ihdr, 13);
        if (animated) {
            uint8_t actl[8];
            putBE32(actl, uint32_t(g.declared));
            // In the APNG format 0 plays means endless repetition.
            putBE32(actl + 4, uint32_t(g.loops));
            writeChunk("acTL", nullptr, 0, actl, 8);
        }
        g.sequence = 0;
    }
    size_t pos = 8;
    // The smallest chunk has 12 bytes: length, type and CRC, 4 each.
    while (pos + 12 <= n) {
        const uint32_t length = be32(p + pos);
        // Compared by subtraction, which the loop condition keeps from going below zero; a huge
        // length cannot wrap a sum. With n = 100 and pos = 33 at most 55 bytes are accepted.
        if (length > n - pos - 12)
            return false;
        const uint8_t* type = p + pos + 4;
        const uint8_t* data = p + pos + 8;
        const uint32_t stored = be32(data + length);
        if (uint32_t(crc32(crc32(0, type, 4), data, length)) != stored)
            return false;
        pos += 12 + size_t(length);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13)
                return false;
            if (animated) {
                // The first frame covers the canvas, and without optimize so do the later ones,
                // hence offsets 0, 0.
                const bool cropped = frameIndex > 0 && g.optimize;
                uint8_t fctl[26] = {};
                putBE32(fctl, g.sequence++);
                // Width and height come from the frame's own IHDR, so a cropped frame reports its
                // cropped size.
                putBE32(fctl + 4, be32(data));
                putBE32(fctl + 8, be32(data + 4));
                putBE32(fctl + 12, cropped ? uint32_t(frame.rx) : 0);
                putBE32(fctl + 16, cropped ? uint32_t(frame.ry) : 0);
                // The delay field holds 16 bits: longer delays keep the longest it can say.
                const uint32_t delay = std::min<uint32_t>(frame.delay, 65535);
                fctl[20] = uint8_t(delay >> 8);
                fctl[21] = uint8_t(delay);
                fctl[22] = 0;
                // The delay is a fraction with denominator 100: a delay of 10 shows the frame for
                // 0.1 s. Bytes 24 and 25 stay 0, meaning that the frame is left in place and its
                // pixels replace those below, which is how cutFrame updates the canvas.
                fctl[23] = 100;
                writeChunk("fcTL", nullptr, 0, fctl, 26);
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0)
                return false;
            // Frame 0 keeps plain IDAT chunks, so viewers without animation support show it. Later
            // frames need fdAT, and every piece takes its own sequence number.
            if (frameIndex == 0) {
                writeChunk("IDAT", nullptr, 0, data, length);
            } else {
                uint8_t seq[4];
                putBE32(seq, g.sequence++);
                writeChunk("fdAT", seq, 4, data, length);
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (length != 0)
                return false;
            // The frame's own IEND ends the walk; the file gets one only after the last declared
            // frame.
            if (frameIndex == g.declared - 1)
                writeChunk("IEND", nullptr, 0, nullptr, 0);
            return true;
        }
    }
    // The data ended before an IEND.
    return false;
}

// --- Changed rectangle ------------------------------------------------------------------------

bool rowDiffers(int32_t y)
{
    // Only the pixel bytes are compared, not the padding behind them.
    const size_t w = size_t(g.width);
    if (std::memcmp(img_y_adr(g.work, y), img_y_adr(g.canvas, y), 3 * w) != 0)
        return true;
    return g.workAlpha && std::memcmp(img_y_adr(g.workAlpha, y), img_y_adr(g.canvasAlpha, y), w) != 0;
}

// Looks at rows top to end - 1 only; changedRectangle has already found the others equal.
bool columnDiffers(int32_t x, int32_t top, int32_t end)
{
    for (int32_t y = top; y < end; ++y) {
        if (std::memcmp(img_y_adr(g.work, y) + 3 * x, img_y_adr(g.canvas, y) + 3 * x, 3) != 0)
            return true;
        if (g.workAlpha && img_y_adr(g.workAlpha, y)[x] != img_y_adr(g.canvasAlpha, y)[x])
            return true;
    }
    return false;
}

// Finds the smallest box around the changes, rows first and then columns within those rows.
// Changes in columns 3 to 5 and rows 2 to 4 give rx = 3, ry = 2, rw = 3, rh = 3. The box is never
// empty, as a frame needs at least one pixel: an unchanged picture larger than 1 in both
// directions yields the single pixel (1, 1).
void changedRectangle()
{
    const int32_t W = g.width, H = g.height;
    int32_t end = 1;
    if (H > 1) {
        end = 2;
        for (int32_t y = H - 1; y >= 1; --y)
            if (rowDiffers(y)) {
                end = y + 1;
                break;
            }
    }
    // The last row of the box is the starting value, so the search stops at end - 2 and top stays
    // below end.
    int32_t top = end - 1;
    for (int32_t y = 0; y <= end - 2; ++y)
        if (rowDiffers(y)) {
            top = y;
            break;
        }
    int32_t right = 1;
    if (W > 1) {
        right = 2;
        for (int32_t x = W - 1; x >= 1; --x)
            if (columnDiffers(x, top, end)) {
                right = x + 1;
                break;
            }
    }
    int32_t left = right - 1;
    for (int32_t x = 0; x <= right - 2; ++x)
        if (columnDiffers(x, top, end)) {
            left = x;
            break;
        }
    // The whole canvas changed: cutFrame has already set the full rectangle.
    if (left == 0 && right == W && top == 0 && end == H)
        return;
    g.rx = left;
    g.ry = top;
    g.rw = right - left;
    g.rh = end - top;
}

// The work frame cut to the frame rectangle; false when memory is short.
bool crop_frame()
{
    BITMAPINFO* c = alloc_bmp(g.rw, g.rh, 24, 0);
    BITMAPINFO* ca = g.workAlpha ? alloc_alpha_dib(g.rw, g.rh, 24) : nullptr;
    // Both images or neither: on failure the uncropped work images remain for the caller to free.
    if (!c || (g.workAlpha && !ca)) {
        freeImage(&c);
        freeImage(&ca);
        return false;
    }
    // Negative offsets move the rectangle's corner to 0, 0: with rx = 3 and ry = 2 the work pixel
    // (3, 2) becomes the first one.
    img_copy(c, g.work, -g.rx, -g.ry);
    if (ca)
        img_copy(ca, g.workAlpha, -g.rx, -g.ry);
    freeWork();
    g.work = c;
    g.workAlpha = ca;
    return true;
}

void freeFrame(DNI_APNG_FRAME* frame)
{
    if (!frame)
        return;
    freeImage(&frame->image);
    freeImage(&frame->alpha);
    std::free(frame->ms.data);
    delete frame;
}

// A copy of the image, null when memory is short.
BITMAPINFO* copyOf(BITMAPINFO* image, bool alpha)
{
    const int32_t w = image->bmiHeader.biWidth, h = image->bmiHeader.biHeight;
    BITMAPINFO* copy = alpha ? alloc_alpha_dib(w, h, 24) : alloc_bmp(w, h, 24, 0);
    if (copy)
        img_copy(copy, image, 0, 0);
    return copy;
}

// Copies the caller's pixels into g.frame, settles the frame rectangle and hands out a frame that
// owns its images. The frame is counted only at the very end, so a failure uses up no index.
int32_t cutFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                 const DNI_WRITE_APNG_FRAME_OPTION* option, DNI_APNG_FRAME** out)
{
    *out = nullptr;
    // Each row is read as 4 * width bytes from stride bytes after the one before.
    if (width <= 0 || height <= 0 || int64_t(stride) < int64_t(width) * 4)
        return KVIMG_BAD_ARG;
    // The first frame fixes the canvas size for the file; later frames of another size are refused
    // below.
    if (g.cut == 0) {
        freeAll();
        g.width = width;
        g.height = height;
        g.frame = alloc_bmp(width, height, 24, 0);
        g.frameAlpha = alloc_alpha_dib(width, height, 24);
        g.canvas = alloc_bmp(width, height, 24, 0);
        g.canvasAlpha = alloc_alpha_dib(width, height, 24);
        if (!g.frame || !g.frameAlpha || !g.canvas || !g.canvasAlpha) {
            freeAll();
            return KVIMG_NO_MEMORY;
        }
        clear_img(g.canvas, g.canvasAlpha);
    }
    // Delays under 3 become 2, while 3 stays 3. Without an option the previous frame's delay goes
    // on, 100 after an open.
    if (option)
        g.delay = option->delay < 3 ? 2 : std::min<uint32_t>(uint32_t(option->delay), kMaxDelay);
    if (width != g.width || height != g.height)
        return KVIMG_FAILED;
    if (order == 0 || order == 1) {
        // Images hold blue, green, red. Order 0 has blue in the first input byte and red in the
        // third; order 1 is the reverse. Alpha is the fourth byte in both.
        const int32_t r = order == 0 ? 2 : 0, b = order == 0 ? 0 : 2;
        for (int32_t y = 0; y < height; ++y) {
            // The product is taken in ptrdiff_t, since y * stride can exceed 32 bits for large
            // pictures.
            const uint8_t* s = pixels + ptrdiff_t(y) * stride;
            uint8_t* c = img_y_adr(g.frame, y);
            uint8_t* a = img_y_adr(g.frameAlpha, y);
            for (int32_t x = 0; x < width; ++x, s += 4, c += 3) {
                c[0] = s[b];
                c[1] = s[1];
                c[2] = s[r];
                a[x] = s[3];
            }
        }
    }
    BITMAPINFO* image = g.frame;
    BITMAPINFO* alpha = g.alpha ? g.frameAlpha : nullptr;
    g.rx = g.ry = 0;
    g.rw = g.width;
    g.rh = g.height;
    auto* frame = new DNI_APNG_FRAME{};
    frame->result = KVIMG_FAILED;
    if (g.optimize) {
        g.work = alloc_bmp(g.width, g.height, 24, 0);
        g.workAlpha = g.alpha ? alloc_alpha_dib(g.width, g.height, 24) : nullptr;
        if (!g.work || (g.alpha && !g.workAlpha)) {
            freeWork();
            freeFrame(frame);
            return KVIMG_FAILED;
        }
        clear_img(g.work, g.workAlpha);
        img_copy(g.work, g.frame, 0, 0);
        if (g.workAlpha)
            img_copy(g.workAlpha, g.frameAlpha, 0, 0);
        // Frame 0 is never cropped, because its data become the IDAT of a header with the full
        // canvas size.
        if (g.cut > 0) {
            changedRectangle();
            if ((g.rw != g.width || g.rh != g.height) && !crop_frame()) {
                freeWork();
                freeFrame(frame);
                return KVIMG_FAILED;
            }
        }
        // The canvas now shows what a viewer would after this frame; the next frame is compared
        // with it. This is why frames have to be cut in file order.
        img_copy(g.canvas, g.work, g.rx, g.ry);
        if (g.workAlpha) {
            img_copy(g.canvasAlpha, g.workAlpha, g.rx, g.ry);
        } else {
            // Without alpha the new pixels are opaque, so the canvas alpha is set to 255 inside
            // the rectangle.
            for (int32_t y = 0; y < g.rh; ++y)
                std::memset(img_y_adr(g.canvasAlpha, g.ry + y) + g.rx, 255, size_t(g.rw));
        }
        // The frame takes the work images over.
        frame->image = g.work;
        frame->alpha = g.workAlpha;
        // Cleared because the frame owns them now; a later freeWork would free them a second time.
        g.work = g.workAlpha = nullptr;
    } else {
        // The input images serve the next frame too: the frame has copies.
        frame->image = copyOf(image, false);
        frame->alpha = alpha ? copyOf(alpha, true) : nullptr;
        if (!frame->image || (alpha && !frame->alpha)) {
            freeFrame(frame);
            return KVIMG_FAILED;
        }
    }
    frame->index = g.cut++;
    frame->rx = g.rx;
    frame->ry = g.ry;
    frame->delay = g.delay;
    *out = frame;
    return KVIMG_OK;
}

// Uses no shared state, so compression can be separated from cutting and saving. The result is
// kept in the frame for saveCompressed to check.
int32_t compressFrame(DNI_APNG_FRAME* frame)
{
    frame->result = write_png_memory(frame->image, frame->alpha, frame->ms) ? KVIMG_OK : KVIMG_FAILED;
    // The compressed bytes are all a save needs.
    freeImage(&frame->image);
    freeImage(&frame->alpha);
    return frame->result;
}

int32_t saveCompressed(DNI_APNG_FRAME* frame)
{
    // Frames enter the file strictly in the order they were cut: index 2 is refused while g.saved
    // is 1.
    if (frame->result != KVIMG_OK || frame->index != g.saved)
        return KVIMG_FAILED;
    // writeChunk reports no errors, so failed writes show up here in the writer's state.
    if (!write_apng_chunks(g.saved, *frame) || !wr_good(&g.wr))
        return KVIMG_FAILED;
    ++g.saved;
    return KVIMG_OK;
}
} // namespace

namespace {

// The open of either form, the writer opened by open(writer) once the options are taken.
template <class Open>
int32_t openApng(const DNI_WRITE_APNG_OPTION* option, Open open)
{
    // Ends an animation still open and frees its images before the state is reset. The result is
    // ignored; at the first open it is KVIMG_FAILED simply because there was nothing to close.
    encode_apng_close();
    wr_init(&g.wr);
    g.everOpened = true;
    g.open = false;
    g.saved = 0;
    g.delay = 100;
    g.optimize = g.alpha = false;
    g.rx = g.ry = g.rw = g.rh = 0;
    g.cut = 0;
    if (!option)
        return KVIMG_BAD_ARG;
    g.declared = option->frame_count;
    g.loops = option->loop_count;
    g.optimize = option->optimize != 0;
    g.alpha = option->alpha != 0;
    if (!open(&g.wr))
        return KVIMG_NO_WRITER;
    // Set last: after a missing option or a failed open, saving and cutting are refused.
    g.open = true;
    return KVIMG_OK;
}

} // namespace

int32_t encode_apng_open(const char* path, const DNI_WRITE_APNG_OPTION* option)
{
    return openApng(option, [path](DNIENCODER_IMPL* wr) { return wr_open(wr, path); });
}

int32_t encode_apng_open_stream(FILE* stream, const DNI_WRITE_APNG_OPTION* option)
{
    return wr_open_taking(stream, [option](auto opener) { return openApng(option, opener); });
}

// Cuts, compresses and saves one frame in a single call; each step runs only if the one before
// succeeded.
int32_t encode_apng_save(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                         const DNI_WRITE_APNG_FRAME_OPTION* option)
{
    if (!pixels)
        return KVIMG_BAD_DATA;
    if (!g.open)
        return KVIMG_FAILED; // no file to write into
    DNI_APNG_FRAME* frame = nullptr;
    int32_t result = KVIMG_FAILED;
    try {
        result = cutFrame(pixels, width, height, stride, order, option, &frame);
        if (result == KVIMG_OK)
            result = compressFrame(frame);
        if (result == KVIMG_OK)
            result = saveCompressed(frame);
    } catch (...) {
        // An exception can leave half-made work images in g; without this the next cut would
        // overwrite their pointers.
        freeWork();
        result = KVIMG_FAILED;
    }
    // Runs on every outcome; frame is still null when the cut failed.
    freeFrame(frame);
    // A frame that failed is not in the file: the next one takes its place.
    if (result != KVIMG_OK)
        g.cut = g.saved;
    return result;
}

// The first of three separate steps. The caller owns the frame until it passes it to
// encode_apng_save_compressed or encode_apng_free_frame.
int32_t encode_apng_cut(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                        const DNI_WRITE_APNG_FRAME_OPTION* option, DNI_APNG_FRAME** frame)
{
    if (!frame)
        return KVIMG_BAD_ARG;
    *frame = nullptr;
    if (!pixels)
        return KVIMG_BAD_DATA;
    if (!g.open)
        return KVIMG_FAILED;
    try {
        return cutFrame(pixels, width, height, stride, order, option, frame);
    } catch (...) {
        freeWork();
        return KVIMG_FAILED;
    }
}

int32_t encode_apng_compress(DNI_APNG_FRAME* frame)
{
    if (!frame)
        return KVIMG_BAD_ARG;
    try {
        return compressFrame(frame);
    } catch (...) {
        // Recording the failure in the frame makes a later save refuse it.
        return frame->result = KVIMG_FAILED;
    }
}

int32_t encode_apng_save_compressed(DNI_APNG_FRAME* frame)
{
    if (!frame)
        return KVIMG_BAD_ARG;
    const int32_t result = g.open ? saveCompressed(frame) : KVIMG_FAILED;
    // The frame is consumed whether or not it was saved, so the caller must not use or free it
    // afterwards.
    freeFrame(frame);
    return result;
}

// For a frame that will not be saved. Its index stays unsaved, so frames already cut after it are
// refused by saveCompressed.
void encode_apng_free_frame(DNI_APNG_FRAME* frame) { freeFrame(frame); }

int32_t encode_apng_close()
{
    if (!g.everOpened)
        return KVIMG_FAILED;
    int32_t result = KVIMG_OK;
    // A writer that was open must close without error, or the result is KVIMG_FAILED; the images
    // are freed in either case.
    if (g.open && !wr_close(&g.wr))
        result = KVIMG_FAILED; // the file did not receive every byte
    wr_close(&g.wr);
    g.open = false;
    freeAll();
    return result;
}

} // namespace kvimglib
