// JPEG decoding over libjpeg. libjpeg reports fatal errors by longjmp; every libjpeg call
// therefore runs inside a small guarded function that holds no C++ objects, and its code
// is raised as DNIERR once control is back on our side. The source manager reads through
// the decoder's stream and never lets a C++ exception into libjpeg.
#include "imaging/decoder/jpeg.h"
#include "imaging/dib/memory.h"

#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <jpeglib.h>

namespace dnimgdecoder_jpeg {
namespace {
using namespace dnimgdecoder;

constexpr size_t kInputBuffer = 4096;
// Rows asked of the library a call: an MCU row of 2x2 subsampled data is 16.
constexpr JDIMENSION kRowsACall = 16;

// pub must stay the first member: libjpeg only knows a pointer to it, and onError casts that
// pointer back to the whole structure.
struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

struct JpegPrivate;

// As with JpegError, pub comes first so that the callbacks can cast cinfo->src back. owner is
// their way to the decoder's stream.
struct JpegSource {
    jpeg_source_mgr pub;
    JOCTET* buffer;
    boolean startOfFile;
    JpegPrivate* owner;
};

struct JpegPrivate {
    DNIDECODER_IMPL* dec;
    bool exifOrientation;
    // True while cinfo holds a created decompressor, so destroy() knows whether there is something
    // to tear down.
    bool alive;
    jpeg_decompress_struct cinfo;
    JpegError error;
    int32_t declaredDepth;
    // One row of scratch space from the library's image pool. It goes away with the decompressor
    // and must not be freed separately.
    JSAMPARRAY row;
};

JpegPrivate* privateOf(DNIDECODER_IMPL* dec) { return static_cast<JpegPrivate*>(dec->priv); }

[[noreturn]] void onError(j_common_ptr cinfo)
{
    // Lands in the guarded function now running. The target is valid only until that function
    // returns, which is why each of them calls setjmp again.
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Keeps libjpeg from printing its messages to stderr.
void onMessage(j_common_ptr) {}

void initSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = TRUE;
}

// At the end of the data an end-of-image marker stands in, so that a cut file decodes
// as far as it goes.
boolean fillInput(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    int32_t n = 0;
    try {
        n = get_read(src->owner->dec, src->buffer, kInputBuffer);
    } catch (...) {
        n = 0;
    }
    if (n <= 0) {
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(n);
    src->startOfFile = FALSE;
    // TRUE tells libjpeg that bytes are available. FALSE would mean suspending, which the callers
    // here do not handle.
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    size_t n = static_cast<size_t>(count);
    // To skip 10000 bytes with 1000 in the buffer and full refills of 4096, the count drops to
    // 9000, 4904 and 808, and the last 808 are stepped over. Past the end of the data every refill
    // still yields 2 bytes, so the loop ends.
    while (n > src->bytes_in_buffer) {
        n -= src->bytes_in_buffer;
        fillInput(cinfo);
    }
    src->next_input_byte += n;
    src->bytes_in_buffer -= n;
}

void termSource(j_decompress_ptr) {}

// --- Guarded libjpeg calls: no C++ objects live in these frames. ---

int32_t guardedCreate(JpegPrivate* p)
{
    std::memset(&p->cinfo, 0, sizeof p->cinfo);
    // The error handler has to be in place before jpeg_create_decompress, which may already report
    // an error. jpeg_std_error fills in the defaults, so our two functions are set after it.
    p->cinfo.err = jpeg_std_error(&p->error.pub);
    p->error.pub.error_exit = onError;
    p->error.pub.output_message = onMessage;
    if (setjmp(p->error.jump))
        return DNIRESULT_DATA;
    jpeg_create_decompress(&p->cinfo);
    p->alive = true;
    j_common_ptr common = reinterpret_cast<j_common_ptr>(&p->cinfo);
    // The permanent pool lasts until jpeg_destroy_decompress, so the source and its buffer need no
    // freeing of their own.
    auto* src = static_cast<JpegSource*>((*p->cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(JpegSource)));
    src->buffer = static_cast<JOCTET*>((*p->cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, kInputBuffer));
    src->owner = p;
    src->startOfFile = FALSE;
    src->pub.init_source = initSource;
    src->pub.fill_input_buffer = fillInput;
    src->pub.skip_input_data = skipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = termSource;
    // An empty buffer makes the library call fillInput for its very first byte.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    p->cinfo.src = &src->pub;
    return 0;
}

int32_t guardedHeader(JpegPrivate* p, bool keepProfiles)
{
    if (setjmp(p->error.jump))
        return DNIRESULT_DATA;
    // Markers are kept only if asked for before the header is read. 0xFFFF covers the longest
    // marker there can be, so no profile chunk is cut.
    if (keepProfiles)
        jpeg_save_markers(&p->cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&p->cinfo, TRUE);
    return 0;
}

int32_t guardedStart(JpegPrivate* p, int components)
{
    if (setjmp(p->error.jump))
        return DNIRESULT_DATA;
    // These settings take effect only between reading the header and starting the decompression.
    p->cinfo.dct_method = JDCT_FLOAT;
    p->cinfo.do_fancy_upsampling = TRUE;
    p->cinfo.do_block_smoothing = TRUE;
    jpeg_calc_output_dimensions(&p->cinfo);
    jpeg_start_decompress(&p->cinfo);
    // The callers lay out their rows for this many bytes a pixel; a different number would write
    // past them.
    if (p->cinfo.output_components != components)
        return DNIRESULT_DATA;
    j_common_ptr common = reinterpret_cast<j_common_ptr>(&p->cinfo);
    p->row = (*p->cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE,
                                           p->cinfo.output_width * JDIMENSION(components), 1);
    return 0;
}

int32_t guardedReadRows(JpegPrivate* p, JSAMPARRAY rows, JDIMENSION count, JDIMENSION* lines)
{
    // The row pointers must stay valid during the call. The number of rows delivered comes back
    // through lines, because the return value carries the error code; it may be less than count.
    if (setjmp(p->error.jump))
        return DNIRESULT_DATA;
    *lines = jpeg_read_scanlines(&p->cinfo, rows, count);
    return 0;
}

int32_t guardedFinish(JpegPrivate* p)
{
    if (setjmp(p->error.jump))
        return DNIRESULT_DATA;
    jpeg_finish_decompress(&p->cinfo);
    return 0;
}

// --- Our side ---

void destroy(JpegPrivate* p)
{
    // May be called repeatedly: readHeader uses it to drop what an earlier pass left, and the
    // release pass calls it again.
    if (p->alive)
        jpeg_destroy_decompress(&p->cinfo);
    p->alive = false;
}

void raiseIf(int32_t code)
{
    // Called only after a guarded function has returned, so the exception never crosses a libjpeg
    // frame.
    if (code != 0)
        dnimg::error_abort(code);
}

// Steps shared by both passes: a fresh decompressor, the header and the output space.
void readHeader(DNIDECODER_IMPL* dec, JpegPrivate* p, bool keepProfiles)
{
    rdpos_set_skip(dec, 0);
    init_rgb(dec, 8);
    destroy(p);
    raiseIf(guardedCreate(p));
    raiseIf(guardedHeader(p, keepProfiles));
    // The output space must be chosen after the header and before guardedStart. declaredDepth / 8
    // is also the number of components decodePass expects: 1 for grey, 3 for colour, 4 for the ink
    // formats.
    switch (p->cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        p->cinfo.out_color_space = JCS_GRAYSCALE;
        p->declaredDepth = 8;
        break;
    case JCS_CMYK:
        p->cinfo.out_color_space = JCS_CMYK;
        p->declaredDepth = 32;
        break;
    case JCS_YCCK:
        // YCCK is taken unconverted; convertRow does both steps, to CMYK and on to RGB.
        p->cinfo.out_color_space = JCS_YCCK;
        p->declaredDepth = 32;
        break;
    default:
        // The library's colour conversion writes the image's byte order itself.
        p->cinfo.out_color_space = JCS_EXT_BGR;
        p->declaredDepth = 24;
        break;
    }
}

// The embedded ICC profile: the chunks of the leading run of well-formed "ICC_PROFILE"
// APP2 markers, in file order.
void collectProfile(DNIDECODER_IMPL* dec, JpegPrivate* p)
{
    const J_COLOR_SPACE space = p->cinfo.jpeg_color_space;
    // Rows of these files are converted to RGB, which a profile for their inks would not describe.
    if (space == JCS_CMYK || space == JCS_YCCK)
        return;
    dec->extra.clear();
    for (jpeg_saved_marker_ptr m = p->cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 2)
            continue;
        // The compared 12 bytes include the zero after the name. Then come the chunk's number,
        // counted from 1, and the number of chunks, so 2 of 3 is accepted while 0 of 3 or 4 of 3
        // ends the run. The profile data starts at byte 14.
        if (m->data_length < 14 || std::memcmp(m->data, "ICC_PROFILE", 12) != 0 || m->data[12] == 0 ||
            m->data[12] > m->data[13])
            break;
        dec->extra.insert(dec->extra.end(), m->data + 14, m->data + m->data_length);
    }
}

void convertRow(DNIDECODER_IMPL* dec, JpegPrivate* p, uint8_t* dst)
{
    const uint8_t* src = p->row[0];
    // The smaller of the two widths, so neither the library's row nor the image's row is overrun.
    const uint32_t w = std::min<uint32_t>(p->cinfo.output_width, static_cast<uint32_t>(dec->out.width));
    switch (p->cinfo.out_color_space) {
    case JCS_GRAYSCALE: std::memcpy(dst, src, w); return;
    case JCS_CMYK: {
        // Held for the whole row rather than taken for each pixel, and released between rows.
        std::lock_guard<std::mutex> guard(cmyk_conversion_lock());
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* s = src + 4 * x;
            // The samples are inverted before conversion: a stored 255 becomes 0, no ink, and a
            // stored 0 becomes 255.
            const uint8_t ink[4] = {uint8_t(255 - s[0]), uint8_t(255 - s[1]), uint8_t(255 - s[2]),
                                    uint8_t(255 - s[3])};
            ConvertCMYKtoRGB(ink, dst + 3 * x);
        }
        return;
    }
    case JCS_YCCK: {
        std::lock_guard<std::mutex> guard(cmyk_conversion_lock());
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* s = src + 4 * x;
            uint8_t ink[4];
            conv_ycck_to_cmyk(s[0], s[1], s[2], s[3], ink);
            ConvertCMYKtoRGB(ink, dst + 3 * x);
        }
        return;
    }
    default: std::memcpy(dst, src, size_t(w) * 3); return;
    }
}

// Hands a turned copy over in place of the image; the image is back in place afterwards.
struct SwappedImage {
    DNIDEC_OUTPUT& out;
    BITMAPINFO* original;
    SwappedImage(DNIDEC_OUTPUT& o, BITMAPINFO* turned) : out(o), original(o.image) { out.image = turned; }
    // Runs even when the callback throws, so the turned copy is freed and the decoder gets its own
    // image back in either case.
    ~SwappedImage()
    {
        dnifree(out.image);
        out.image = original;
    }
};

int32_t deliver(DNIDECODER_IMPL* dec, JpegPrivate* p)
{
    int32_t orientation = 1;
    // The orientation is read from the file by its path, so a picture opened without one is
    // delivered as stored.
    if (p->exifOrientation && !dec->path.empty())
        GetJpegExifRotateInfo(dec->path.c_str(), &orientation);
    if (orientation <= 1)
        return call_singleimage_layercallback(dec, 0);
    BITMAPINFO* turned = dniDIBDuplicate(dec->out.image);
    if (!turned)
        dnimg::error_abort(DNIRESULT_MEMORY);
    if (!JpegExifRotate(&turned, orientation)) {
        // Freed by hand, because SwappedImage takes charge of the copy only further down.
        dnifree(turned);
        dnimg::error_abort(DNIRESULT_MEMORY);
    }
    SwappedImage swap(dec->out, turned);
    return call_singleimage_layercallback(dec, 0);
}

// Colour pictures that need no turning can go straight into the caller's RGBA target.
bool canWriteTarget(const JpegPrivate* p) { return p->declaredDepth == 24 && !p->exifOrientation; }

// The library's colour conversion writes the target's rows itself, alpha 255 included.
int32_t decodeIntoTarget(DNIDECODER_IMPL* dec, JpegPrivate* p)
{
    // Replaces the BGR order readHeader chose; this must happen before guardedStart, which then
    // has to report 4 components.
    p->cinfo.out_color_space = JCS_EXT_RGBA;
    raiseIf(guardedStart(p, 4));
    const uint32_t height = p->cinfo.output_height;
    // Checked before any row address is computed, because the library writes whole rows into the
    // caller's memory.
    if (p->cinfo.output_width != static_cast<uint32_t>(dec->out.width) ||
        height != static_cast<uint32_t>(dec->out.height))
        dnimg::error_abort(DNIRESULT_DATA);
    JSAMPROW rows[kRowsACall];
    while (p->cinfo.output_scanline < height) {
        const uint32_t y = p->cinfo.output_scanline;
        dnimg::do_progress(&dec->progress, y, height);
        // The last call asks only for what is left: at a height of 100 it starts at row 96 and
        // takes 4.
        const JDIMENSION count = std::min<JDIMENSION>(kRowsACall, height - y);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = rgba_y_adr(dec, static_cast<int32_t>(y + i));
        JDIMENSION lines = 0;
        raiseIf(guardedReadRows(p, rows, count, &lines));
        // No progress would repeat the loop forever. After leaving it early, guardedFinish reports
        // an error, as libjpeg refuses to finish before all rows are read.
        if (lines == 0)
            break;
    }
    raiseIf(guardedFinish(p));
    destroy(p);
    // Set only once every row is in place and the library has finished without an error.
    dec->targetWritten = true;
    return 0;
}

int32_t decodePass(DNIDECODER_IMPL* dec, JpegPrivate* p)
{
    readHeader(dec, p, false);
    if (dec->out.rgba) {
        set_size(dec, static_cast<int32_t>(p->cinfo.image_width),
                 static_cast<int32_t>(p->cinfo.image_height), p->declaredDepth, 0);
        // Whether the target can be used is checked again here, against the header as read in this
        // pass and the current orientation setting.
        if (!canWriteTarget(p))
            dnimg::error_abort(DNIRESULT_DATA);
        return decodeIntoTarget(dec, p);
    }
    set_size(dec, static_cast<int32_t>(p->cinfo.image_width), static_cast<int32_t>(p->cinfo.image_height),
             p->declaredDepth, 0);
    raiseIf(guardedStart(p, p->declaredDepth / 8));
    const uint32_t height = p->cinfo.output_height;
    // Grey and BGR rows are already the image's rows: the library writes them in place.
    const bool inPlace = (p->cinfo.out_color_space == JCS_EXT_BGR ||
                          p->cinfo.out_color_space == JCS_GRAYSCALE) &&
                         p->cinfo.output_width <= static_cast<uint32_t>(dec->out.width);
    // In place the library is handed several rows a call, as many as it makes at once.
    const JDIMENSION rowsACall = inPlace ? JDIMENSION(kRowsACall) : 1;
    JSAMPROW rows[kRowsACall];
    while (p->cinfo.output_scanline < height) {
        const uint32_t y = p->cinfo.output_scanline;
        dnimg::do_progress(&dec->progress, y, height);
        const JDIMENSION count = std::min<JDIMENSION>(rowsACall, height - y);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = y_adr(dec, static_cast<int32_t>(y + i));
        JDIMENSION lines = 0;
        // Ink rows go through the scratch row one at a time, and convertRow then writes them to
        // the image.
        raiseIf(guardedReadRows(p, inPlace ? rows : p->row, count, &lines));
        if (lines == 0)
            break;
        if (!inPlace)
            convertRow(dec, p, rows[0]);
    }
    raiseIf(guardedFinish(p));
    // The library's memory is released before deliver, which may need room for a second copy of
    // the image.
    destroy(p);
    return deliver(dec, p);
}
} // namespace

int32_t dnidec_setparam_jpeg(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t)
{
    if (!dec || dec->format.id != DNIDEC_FORMAT_JPEG || id != DNIDEC_JPEG_EXIF_ORIENTATION || !dec->priv)
        return DNIRESULT_UNSUPPORTED;
    privateOf(dec)->exifOrientation = value != 0;
    // Turning works on a copy of the decoder's own image, so switching it on rules out writing
    // straight to the target, and switching it off allows that again for colour pictures.
    dec->out.targetable = canWriteTarget(privateOf(dec));
    return 0;
}

int32_t dni_decode_jpeg(DNIDECODER_IMPL* dec, int32_t pass)
{
    if (pass == DNIDEC_PASS_RELEASE) {
        if (JpegPrivate* p = privateOf(dec))
            destroy(p);
        return 0;
    }
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(JpegPrivate)))
            dnimg::error_abort(DNIRESULT_MEMORY);
        JpegPrivate* p = privateOf(dec);
        p->dec = dec;
        // Only this pass keeps the APP2 markers. They live in the decompressor's memory, so
        // collectProfile must copy them before the next readHeader destroys it.
        readHeader(dec, p, true);
        collectProfile(dec, p);
        dec->imageCount = 1;
        set_size(dec, static_cast<int32_t>(p->cinfo.image_width), static_cast<int32_t>(p->cinfo.image_height),
                 p->declaredDepth, 0);
        dec->out.targetable = canWriteTarget(p);
        return 0;
    }
    JpegPrivate* p = privateOf(dec);
    if (!p)
        dnimg::error_abort(DNIRESULT_MEMORY);
    // Starts over from the first byte with a new decompressor; apart from the settings, nothing of
    // the info pass's library state is reused.
    return decodePass(dec, p);
}

const DNIFORMAT& format()
{
    static const DNIFORMAT record{DNIDEC_FORMAT_JPEG, "jpg\0jpeg\0jfif\0", nullptr, dni_decode_jpeg,
                                  dnidec_setparam_jpeg};
    return record;
}
} // namespace dnimgdecoder_jpeg
