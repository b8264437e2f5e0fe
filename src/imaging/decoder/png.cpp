// PNG decoding over libpng. libpng reports errors by longjmp; every libpng call therefore
// runs inside a small guarded function that holds no C++ objects, and the code chosen by
// the error handler is raised as DNIERR once control is back on our side.
#include "imaging/decoder/png.h"
#include "imaging/dib/memory.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace dnimgdecoder_png {
namespace {
using namespace dnimgdecoder;

// Largest block libpng may allocate for one chunk; guardedHeader installs it before the first
// chunk is read.
constexpr png_alloc_size_t kChunkLimit = 104857600; // 100 MiB

// The INFO pass carves this out of raw memory with dniMemAlloc, so no constructor runs and members
// must stay plain data. Few fields are set there before destroyPng tests png and info, so the
// block has to arrive zeroed.
struct PngPrivate {
    DNIDECODER_IMPL* dec;
    bool paletteAlpha;
    bool transparentFirst;
    bool backgroundFill;
    uint32_t background;
    png_structp png;
    png_infop info;
    uint32_t sigBytes;
    uint32_t width;
    uint32_t height;
    int32_t bitDepth;
    int32_t colourType;
    int32_t interlace;
    // One buffer for a plain image, one for each row of the image when it is interlaced. rowCount
    // counts the buffers really allocated, so freeRows works on a half-built array too.
    png_bytep* rows;
    uint32_t rowCount;
    int32_t error; // code chosen inside a libpng callback
    bool bgrRows;  // opaque colour rows come as the image's own three bytes a pixel
};

PngPrivate* privateOf(DNIDECODER_IMPL* dec) { return static_cast<PngPrivate*>(dec->priv); }

// Does not return: png_longjmp lands in the setjmp of the guarded function now running, which
// reports p->error through failure. The code is picked by message text, so a file that is no PNG
// gives DATA and other libpng errors give STREAM.
[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    auto* p = static_cast<PngPrivate*>(png_get_error_ptr(png));
    // onRead stores its own code before it calls png_error; keeping the first code stops a read
    // failure from turning into a plain STREAM.
    if (p->error == 0) {
        const bool notPng = std::strcmp(message, "Not a PNG file") == 0 ||
                            std::strcmp(message, "PNG file corrupted by ASCII conversion") == 0;
        p->error = notPng ? DNIRESULT_DATA : DNIRESULT_STREAM;
    }
    png_longjmp(png, 1);
}

// Supplying an empty handler keeps libpng from printing warnings to stderr, which is its default.
void png_dummy_warninghandler(png_structp, png_const_charp) {}

// libpng's C frames must not be crossed by a C++ exception, so whatever get_read throws is caught
// here and reduced to a code. A short read counts as a failure because libpng expects the full
// length.
void onRead(png_structp png, png_bytep data, size_t length)
{
    auto* p = static_cast<PngPrivate*>(png_get_io_ptr(png));
    int32_t code = 0;
    try {
        set_eof_mode(p->dec, true);
        // get_read returns its count as int32_t, so a larger request could not be confirmed.
        if (length > 0x7FFFFFFFu) {
            code = DNIRESULT_STREAM;
        } else {
            const int32_t n = get_read(p->dec, data, static_cast<uint32_t>(length));
            if (n < 0 || static_cast<size_t>(n) != length)
                code = DNIRESULT_STREAM;
        }
    } catch (const DNIERR& e) {
        code = e.code;
    } catch (...) {
        code = DNIRESULT_READ;
    }
    // png_error jumps away, so it is called after the try block has ended and no exception object
    // is alive.
    if (code != 0) {
        p->error = code;
        png_error(png, "read");
    }
}

int32_t failure(PngPrivate* p) { return p->error ? p->error : DNIRESULT_STREAM; }

// Called once a guarded function has returned, so the exception starts outside the setjmp frame.
void raiseIf(int32_t code)
{
    if (code != 0)
        dnimg::error_abort(code);
}

// --- Guarded libpng calls: no C++ objects live in these frames. ---

int32_t guardedHeader(PngPrivate* p)
{
    // The jump target holds only while the function that called setjmp is active, so each guarded
    // function arms its own.
    if (setjmp(png_jmpbuf(p->png)))
        return failure(p);
    png_set_chunk_malloc_max(p->png, kChunkLimit);
    // Makes p the pointer that onRead gets back from png_get_io_ptr.
    png_set_read_fn(p->png, p, onRead);
    // With a count of 0 libpng reads and checks the whole signature itself, which fits the rewind
    // to position 0 in readHeader.
    png_set_sig_bytes(p->png, static_cast<int>(p->sigBytes));
    png_read_info(p->png, p->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(p->png, p->info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    p->width = w;
    p->height = h;
    p->bitDepth = depth;
    p->colourType = type;
    p->interlace = interlace;
    return 0;
}

// Has to run between png_read_info and png_read_update_info, so readHeader calls it before
// decodePass reaches guardedTransforms.
int32_t guardedTransparencyToAlpha(PngPrivate* p)
{
    if (setjmp(png_jmpbuf(p->png)))
        return failure(p);
    png_set_tRNS_to_alpha(p->png);
    return 0;
}

int32_t guardedTransforms(PngPrivate* p, bool filler, int* passes, size_t* rowBytes)
{
    if (setjmp(png_jmpbuf(p->png)))
        return failure(p);
    // Keeps the high byte of each 16-bit sample, which readHeader matches when it shifts the
    // transparent grey level by 8.
    if (p->bitDepth == 16)
        png_set_strip_16(p->png);
    // Spreads small pixels to one byte each without scaling them: ten 4-bit pixels arrive as ten
    // bytes with values 0 to 15, still usable as palette indices.
    if (p->bitDepth < 8)
        png_set_packing(p->png);
    png_set_bgr(p->png);
    if (filler)
        png_set_filler(p->png, 0xFF, PNG_FILLER_AFTER);
    *passes = png_set_interlace_handling(p->png);
    // The transformations requested above take effect here, so the row size read next is that of
    // the transformed row; asked for earlier it would describe the file's row.
    png_read_update_info(p->png, p->info);
    *rowBytes = png_get_rowbytes(p->png, p->info);
    return 0;
}

int32_t guardedReadRow(PngPrivate* p, png_bytep row)
{
    if (setjmp(png_jmpbuf(p->png)))
        return failure(p);
    // libpng keeps the row and pass position itself, so callers must ask for rows strictly in
    // order. In an interlaced image it merges the new pixels into what the buffer already holds.
    png_read_rows(p->png, &row, nullptr, 1);
    return 0;
}

int32_t guardedReadEnd(PngPrivate* p)
{
    if (setjmp(png_jmpbuf(p->png)))
        return failure(p);
    // Reads on to the end of the PNG, so damage behind the pixel data can still fail the decode.
    png_read_end(p->png, nullptr);
    return 0;
}

// --- Our side ---

void destroyPng(PngPrivate* p)
{
    // Clearing both pointers lets this run again harmlessly: readHeader, the end of decodePass and
    // the RELEASE pass all call it.
    if (p->png || p->info)
        png_destroy_read_struct(&p->png, &p->info, nullptr);
    p->png = nullptr;
    p->info = nullptr;
}

void freeRows(PngPrivate* p)
{
    if (!p->rows)
        return;
    for (uint32_t i = 0; i < p->rowCount; ++i)
        dnifree(p->rows[i]);
    dniMemFree(&p->rows);
    p->rowCount = 0;
}

// Bits a pixel to declare for the image. Alpha goes to its own record, so 8-bit RGBA is 8 * 4 =
// 32, then 32 * 3 / 4 = 24. Grey with alpha is widened to 24, 16-bit grey drops to 8, and a 4-bit
// palette stays 4.
int32_t declaredDepth(int32_t colourType, int32_t bitDepth, int32_t channels)
{
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        return 24;
    int32_t depth = bitDepth * channels;
    if (channels == 4)
        depth = depth * 3 / 4;
    if (depth <= 8)
        return depth;
    return colourType == PNG_COLOR_TYPE_GRAY ? 8 : depth;
}

// Steps shared by both passes: libpng state, the header, palette, size, alpha and profile.
void readHeader(DNIDECODER_IMPL* dec, PngPrivate* p)
{
    set_byte_order(dec, true);
    rdpos_set(dec, 0);
    // The INFO pass leaves its libpng state open, and the decode pass starts over from the first
    // byte, so the old state goes first.
    destroyPng(p);
    // A code left from an earlier pass would otherwise win over the new one in onError.
    p->error = 0;
    // p becomes the error pointer that onError fetches; a failure before this call has completed
    // leaves png null.
    p->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, p, onError, png_dummy_warninghandler);
    if (!p->png)
        dnimg::error_abort(DNIRESULT_MEMORY);
    p->info = png_create_info_struct(p->png);
    if (!p->info)
        dnimg::error_abort(DNIRESULT_MEMORY);
    raiseIf(guardedHeader(p));

    png_colorp plte = nullptr;
    int plteCount = 0;
    if (png_get_PLTE(p->png, p->info, &plte, &plteCount) & PNG_INFO_PLTE) {
        if (plteCount > 256)
            plteCount = 256;
        for (int i = 0; i < plteCount; ++i) {
            // The entries belong to libpng's info structure and vanish with destroyPng, so they
            // are copied, in red, green, blue order.
            dec->out.palette[i][0] = plte[i].red;
            dec->out.palette[i][1] = plte[i].green;
            dec->out.palette[i][2] = plte[i].blue;
        }
    } else {
        plteCount = 0;
        if (p->colourType == PNG_COLOR_TYPE_GRAY || p->colourType == PNG_COLOR_TYPE_PALETTE ||
            p->colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            init_rgb(dec, p->bitDepth);
    }
    const int32_t depth = declaredDepth(p->colourType, p->bitDepth, png_get_channels(p->png, p->info));
    set_size(dec, static_cast<int32_t>(p->width), static_cast<int32_t>(p->height), depth, plteCount);

    // tRNS has three forms: one grey level, one RGB colour, or a list of alphas for the palette.
    // Grey and palette end up in paletteAlpha, while RGB is turned into a real alpha channel by
    // libpng.
    const bool hasTrns = png_get_valid(p->png, p->info, PNG_INFO_tRNS) != 0;
    png_bytep trnsAlpha = nullptr;
    int trnsCount = 0;
    png_color_16p trnsColour = nullptr;
    if (hasTrns)
        png_get_tRNS(p->png, p->info, &trnsAlpha, &trnsCount, &trnsColour);
    if (p->colourType == PNG_COLOR_TYPE_GRAY_ALPHA || p->colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
        set_alpha(dec, 1);
    } else if (p->colourType == PNG_COLOR_TYPE_GRAY && hasTrns) {
        set_alpha(dec, 1);
        if (trnsColour) {
            // The level must match the stripped samples: a 16-bit 0x8040 becomes 0x80, so entry
            // 128 is made transparent.
            const uint32_t level = p->bitDepth == 16 ? trnsColour->gray >> 8u : trnsColour->gray;
            if (level < 256)
                dec->out.paletteAlpha[level] = 0;
        }
    } else if (p->colourType == PNG_COLOR_TYPE_RGB && hasTrns) {
        raiseIf(guardedTransparencyToAlpha(p));
        set_alpha(dec, 1);
    } else if (depth <= 8 && hasTrns && trnsAlpha && trnsCount > 0) {
        // The switch decides just whether alpha is output; the alphas are copied either way,
        // because transparentEntriesFirst sorts by them.
        if (p->paletteAlpha)
            set_alpha(dec, 1);
        const int n = trnsCount < 256 ? trnsCount : 256;
        std::memcpy(dec->out.paletteAlpha, trnsAlpha, static_cast<size_t>(n));
    }

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    // The profile memory is libpng's, so its bytes are copied into extra before the state is
    // destroyed.
    if (png_get_iCCP(p->png, p->info, &name, &compression, &profile, &profileSize) & PNG_INFO_iCCP)
        dec->extra.assign(profile, profile + profileSize);
}

// Writes the image's row straight from libpng's, with the alpha row; pixels left fully
// transparent take the background colour on the way, when it is asked for.
void convertRow(DNIDECODER_IMPL* dec, PngPrivate* p, int32_t y, const uint8_t* src)
{
    DNIDEC_OUTPUT& o = dec->out;
    const uint32_t w = p->width;
    uint8_t* d = y_adr(dec, y);
    if (p->colourType == PNG_COLOR_TYPE_GRAY || p->colourType == PNG_COLOR_TYPE_PALETTE) {
        std::memcpy(d, src, w);
        return;
    }
    if (p->bgrRows) {
        std::memcpy(d, src, size_t(w) * 3);
        return;
    }
    uint8_t* alpha = o.alphaOn && o.alpha ? alpha_y_adr(dec, y) : nullptr;
    // Filling needs an alpha row to test against and an image of direct colours; an indexed image
    // has no room for a free colour.
    const bool fill = alpha && p->backgroundFill && o.depth > 8;
    // Red sits in the lowest byte: 0x0000FF gives red 255, green 0, blue 0.
    const uint8_t red = p->background & 0xFF;
    const uint8_t green = (p->background >> 8) & 0xFF;
    const uint8_t blue = (p->background >> 16) & 0xFF;
    if (p->colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        for (uint32_t x = 0; x < w; ++x, d += 3) {
            d[0] = d[1] = d[2] = src[2 * x];
            if (alpha)
                alpha[x] = src[2 * x + 1];
            if (fill && src[2 * x + 1] == 0) {
                d[0] = blue;
                d[1] = green;
                d[2] = red;
            }
        }
    } else if (!alpha) {
        // The fourth byte is dropped, since there is no alpha row to take it.
        for (uint32_t x = 0; x < w; ++x, d += 3) {
            d[0] = src[4 * x];
            d[1] = src[4 * x + 1];
            d[2] = src[4 * x + 2];
        }
    } else {
        const uint8_t background[3] = {blue, green, red};
        split_bgra(src, d, alpha, int32_t(w), fill ? background : nullptr);
    }
}

// Stable reordering that puts entries with alpha 0 in front. order[k] is the old index now at k:
// alphas 255, 0, 128, 0 give 1, 3, 0, 2. Pixels, colours and alphas must all follow the same
// order.
void transparentEntriesFirst(DNIDECODER_IMPL* dec)
{
    DNIDEC_OUTPUT& o = dec->out;
    if (!o.image || !dniDIBIsIndexColor(o.image))
        return;
    const uint32_t n = dniDIBPaletteCount(o.image) < 256 ? dniDIBPaletteCount(o.image) : 256;
    uint8_t order[256] = {};
    uint32_t m = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (o.paletteAlpha[i] == 0)
            order[m++] = static_cast<uint8_t>(i);
    for (uint32_t i = 0; i < n; ++i)
        if (o.paletteAlpha[i] != 0)
            order[m++] = static_cast<uint8_t>(i);
    RemapImageConvert(o.image, order);
    // Work from copies, because an entry written early in the loop may be the source of a later
    // one.
    uint8_t palette[256][3];
    uint8_t alpha[256];
    std::memcpy(palette, o.palette, sizeof palette);
    std::memcpy(alpha, o.paletteAlpha, sizeof alpha);
    for (uint32_t k = 0; k < 256; ++k) {
        std::memcpy(o.palette[k], palette[order[k]], 3);
        o.paletteAlpha[k] = alpha[order[k]];
    }
}

int32_t decodePass(DNIDECODER_IMPL* dec, PngPrivate* p)
{
    readHeader(dec, p);
    DNIDEC_OUTPUT& o = dec->out;
    // Depends on alphaOn, which readHeader has just settled; such rows need no filler byte and can
    // go straight into the image.
    p->bgrRows = p->colourType == PNG_COLOR_TYPE_RGB && !o.alphaOn;
    // Gives opaque colour rows a fourth byte when they share the four-byte path; libpng adds no
    // filler to palette rows or rows with alpha.
    const bool filler = o.depth >= 8 && p->colourType != PNG_COLOR_TYPE_GRAY && !p->bgrRows;
    int passes = 1;
    size_t rowBytes = 0;
    raiseIf(guardedTransforms(p, filler, &passes, &rowBytes));

    png_color_8p sbit = nullptr;
    if (png_get_sBIT(p->png, p->info, &sbit) & PNG_INFO_sBIT) {
        if (sbit->red == 5 && sbit->green == 5 && sbit->blue == 5)
            o.depth = 15;
        if (p->colourType == PNG_COLOR_TYPE_PALETTE)
            o.depth = 8;
    }

    // Rows as the transformations leave them: one byte an index or grey level, two for
    // grey with alpha, three for opaque colour (blue, green, red), four (blue, green, red,
    // alpha) otherwise.
    size_t pixelBytes = 1;
    if (p->colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        pixelBytes = 2;
    else if (p->bgrRows)
        pixelBytes = 3;
    else if (p->colourType == PNG_COLOR_TYPE_RGB || p->colourType == PNG_COLOR_TYPE_RGB_ALPHA)
        pixelBytes = 4;
    // convertRow trusts this size: 100 pixels of four bytes need at least 400 bytes in the row.
    if (rowBytes < pixelBytes * p->width)
        dnimg::error_abort(DNIRESULT_STREAM);

    // Interlaced passes merge into full-size rows; a plain image needs one row at a time.
    const uint32_t count = passes > 1 ? p->height : 1;
    if (!dniMemAlloc(&p->rows, sizeof(png_bytep) * count))
        dnimg::error_abort(DNIRESULT_MEMORY);
    for (uint32_t i = 0; i < count; ++i) {
        p->rows[i] = static_cast<png_bytep>(dnialloc(rowBytes));
        if (!p->rows[i])
            dnimg::error_abort(DNIRESULT_MEMORY);
        // Raised after each success, so if a later allocation throws, the RELEASE pass frees
        // exactly the rows that exist.
        p->rowCount = i + 1;
    }

    const int32_t h = static_cast<int32_t>(p->height);
    // Rows that already are the image's are read straight into it.
    const bool inPlace = p->bgrRows || p->colourType == PNG_COLOR_TYPE_GRAY ||
                         p->colourType == PNG_COLOR_TYPE_PALETTE;
    if (passes <= 1) {
        for (int32_t y = 0; y < h; ++y) {
            // libpng writes rowBytes bytes, so a row longer than the image's stride goes through
            // the buffer instead, from which convertRow copies just the pixels.
            if (inPlace && rowBytes <= o.stride) {
                raiseIf(guardedReadRow(p, y_adr(dec, y)));
            } else {
                raiseIf(guardedReadRow(p, p->rows[0]));
                convertRow(dec, p, y, p->rows[0]);
            }
            dnimg::do_progress(&dec->progress, static_cast<uint32_t>(y), p->height);
        }
    } else {
        // First row and row distance of the seven Adam7 passes. They serve progress alone: index 2
        // holds rows 4, 12, 20 and so on, yet libpng must be asked for every row in every pass.
        static const int kStartRow[7] = {0, 0, 4, 0, 2, 0, 1};
        static const int kRowStep[7] = {8, 8, 8, 4, 4, 2, 2};
        for (int k = 0; k < passes && k < 7; ++k) {
            for (int32_t y = 0; y < h; ++y) {
                raiseIf(guardedReadRow(p, p->rows[y]));
                if (y >= kStartRow[k] && (y - kStartRow[k]) % kRowStep[k] == 0)
                    dnimg::do_progress(&dec->progress, static_cast<uint32_t>(y + h * k), 7 * p->height);
            }
        }
        // Rows are complete only after the last pass, so conversion waits until here.
        for (int32_t y = 0; y < h; ++y)
            convertRow(dec, p, y, p->rows[y]);
    }

    // Remaps finished pixels, so it has to follow the last converted row.
    if (p->transparentFirst)
        transparentEntriesFirst(dec);
    freeRows(p);
    raiseIf(guardedReadEnd(p));
    destroyPng(p);
    return call_singleimage_layercallback(dec, 0);
}
} // namespace

// priv exists once the INFO pass has run, so parameters are refused before that. They act on the
// decode pass, which reads the header again.
int32_t dnidec_setparam_png(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second)
{
    if (!dec || dec->format.id != DNIDEC_FORMAT_PNG || !dec->priv)
        return DNIRESULT_UNSUPPORTED;
    PngPrivate* p = privateOf(dec);
    switch (id) {
    case DNIDEC_PNG_PALETTE_ALPHA: p->paletteAlpha = value != 0; return 0;
    case DNIDEC_PNG_TRANSPARENT_FIRST: p->transparentFirst = value != 0; return 0;
    case DNIDEC_PNG_BACKGROUND:
        p->backgroundFill = value != 0;
        // Turning the fill off keeps the former colour.
        if (value != 0)
            p->background = static_cast<uint32_t>(second);
        return 0;
    default: return DNIRESULT_UNSUPPORTED;
    }
}

int32_t dni_decode_png(DNIDECODER_IMPL* dec, int32_t pass)
{
    // Also the clean-up after an error thrown in mid-decode, when rows and libpng state are still
    // held.
    if (pass == DNIDEC_PASS_RELEASE) {
        if (PngPrivate* p = privateOf(dec)) {
            freeRows(p);
            destroyPng(p);
        }
        return 0;
    }
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(PngPrivate)))
            dnimg::error_abort(DNIRESULT_MEMORY);
        PngPrivate* p = privateOf(dec);
        p->dec = dec;
        p->paletteAlpha = true;
        p->backgroundFill = true;
        p->background = 0xFFFFFF;
        readHeader(dec, p);
        return 0;
    }
    PngPrivate* p = privateOf(dec);
    if (!p)
        dnimg::error_abort(DNIRESULT_MEMORY);
    return decodePass(dec, p);
}

const DNIFORMAT& format()
{
    // Built on the first call and shared after that, so the reference stays valid for the life of
    // the program.
    static const DNIFORMAT record{DNIDEC_FORMAT_PNG, "png\0", nullptr, dni_decode_png,
                                  dnidec_setparam_png};
    return record;
}
} // namespace dnimgdecoder_png
