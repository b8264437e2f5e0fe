#pragma once
// What a format decoder sees of the framework: the decoder object, the format record, and
// the primitives that read input, declare the image, write rows, fill the palette and build
// layers. Failures are raised as DNIERR (dnimg::error_abort) and caught by the framework.
//
// Writing a decoder: give the format a DNIFORMAT record and list it in formats.cpp (the
// built-in list, or the registration table of the dniDecoderEnableFormat* calls). Its
// decode function is called with a pass number:
//   DNIDEC_PASS_INFO (0): read the header from position 0, raise a code when the data is
//       not this format (this pass is the probe), allocate the private record into
//       dec->priv with dniMemAlloc, set parameter defaults, and declare geometry, alpha,
//       palette, image count and loop data.
//   DNIDEC_PASS_DECODE (1): read again from the start, write rows into the framework's
//       image (or build layers) and deliver them with the call_*layercallback functions.
//       Return the delivery's code: a non-zero code becomes the result of the execution.
//       A format that can write the caller's RGBA target sets dec->out.targetable at the
//       end of this pass (and clears it when a parameter rules it out).
//   DNIDEC_PASS_RELEASE (-1): free what the pass before built, but not dec->priv itself.
// When the execution hands the target over (dec->out.rgba set), the framework makes no
// image, alpha or line buffers: the decode pass writes rgba_y_adr rows, sets
// dec->targetWritten and delivers no layer.
// The framework always pairs the passes: 0 then -1 when probing, 1 then -1 when executing.

#include "imaging/decoder/decoder.h"

#include <memory>
#include <string>
#include <vector>

enum : int32_t { DNIDEC_PASS_RELEASE = -1, DNIDEC_PASS_INFO = 0, DNIDEC_PASS_DECODE = 1 };

struct DNIFORMAT {
    uint32_t id = 0;
    // NUL-separated lower-case extensions without the dot, ended by an empty one:
    // "bmp\0dib\0rle\0qbm\0".
    const char* extensions = "";
    int32_t (*initialize)() = nullptr;
    int32_t (*decode)(DNIDECODER_IMPL* dec, int32_t pass) = nullptr;
    // 108 for unknown ids and when the selected format is not its own.
    int32_t (*setparam)(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second) = nullptr;
};

// One layer of a multi-image decode. The DIBs belong to the entry.
struct DNIDEC_LAYER {
    BITMAPINFO* image = nullptr;
    BITMAPINFO* alpha = nullptr;
    std::string name;
    std::string text2;
    uint64_t reservedValues[4] = {0, 0, 0, 0};
    int32_t x = 0;
    int32_t y = 0;
    bool invisible = false;
    uint32_t reserved2[2] = {100, 0};
    uint32_t delay = 10; // hundredths of a second
    uint32_t delayNumerator = 0;
    uint32_t delayDenominator = 0;

    DNIDEC_LAYER() = default;
    DNIDEC_LAYER(const DNIDEC_LAYER&) = delete;
    DNIDEC_LAYER& operator=(const DNIDEC_LAYER&) = delete;
    ~DNIDEC_LAYER();
};

constexpr uint32_t DNIDEC_READ_BUFFER = 32768;

struct DNIDEC_STREAM {
    void* user = nullptr;
    DNIDEC_READPROC read = nullptr;
    DNIDEC_SEEKPROC seek = nullptr;
    DNIDEC_CLOSEPROC close = nullptr;
    uint32_t size = 0;
    uint32_t left = 0;     // unread bytes in the buffer
    uint32_t bufpos = 0;   // next unread byte in the buffer
    uint32_t base = 0;     // added to every seek
    uint32_t pos = 0;      // logical position, from the base
    bool endSeen = false;
    bool eofMode = false;  // reading past the end gives -1 instead of raising 105
    bool bigEndian = false;
    uint8_t buffer[DNIDEC_READ_BUFFER] = {};
};

struct DNIDEC_OUTPUT {
    BITMAPINFO* image = nullptr;
    uint8_t* bits = nullptr;       // first pixel byte of image
    uint8_t* lineBuffers = nullptr; // alpha line buffer, then line buffer, one block
    uint8_t* line = nullptr;       // one output row, copied into the image by put_line
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 0;             // 1..48; 8 or less means indexed output
    int32_t colours = 0;
    uint32_t stride = 0;           // bytes of one image row
    int32_t state = 0;             // 0 while opening, 1 while decoding
    bool alphaOn = false;
    uint8_t palette[256][3] = {};  // red, green, blue
    uint8_t paletteAlpha[256] = {};
    BITMAPINFO* alpha = nullptr;   // per-pixel record (depth > 8) or 16 x 16 alpha table
    uint8_t* alphaBits = nullptr;
    uint8_t* alphaLine = nullptr;  // only for depth > 8 with alpha output
    bool targetable = false;       // the format can write the caller's RGBA target
    uint8_t* rgba = nullptr;       // the RGBA target's top row while it is written, else null
    uint32_t rgbaStride = 0;
};

struct DNIDECODER_IMPL {
    DNIPROGRESS progress;
    bool opened = false;
    std::string path;
    DNIDEC_STREAM stream;
    DNIDEC_OUTPUT out;
    bool noExtension = false;
    std::vector<uint32_t> allowedFormats;
    DNIFORMAT format;
    void* priv = nullptr; // the selected decoder's own record
    bool rawTexture = false;
    uint32_t imageCount = 0;
    std::vector<std::unique_ptr<DNIDEC_LAYER>> layers;
    DNIDEC_LAYERCALLBACK layerCallback = nullptr;
    uint64_t layerUser = 0;
    DNIDEC_PALETTECALLBACK paletteCallback = nullptr;
    uint64_t paletteUser = 0;
    DNIDEC_RAWTEXTURECALLBACK rawCallback = nullptr;
    uint64_t rawUser = 0;
    uint32_t animationMode = 0;
    uint32_t loopCount = 0;
    std::vector<uint8_t> extra; // embedded colour profile
    DNIDEC_RGBA_TARGET target;
    bool targetWritten = false;
};

namespace dnimgdecoder {
// --- Format table ---------------------------------------------------------------------
// Inserts the record before the one whose id is `before` (appends when there is none or
// before is 0) and runs its initialiser; an id already present changes nothing.
int32_t DecoderRegisterFormat(uint32_t before, const DNIFORMAT& record);
// A copy of the table, in order.
std::vector<DNIFORMAT> DecoderFormats();

// --- Delivery (decode pass) -----------------------------------------------------------
// The framework's image as one layer; returns the callback's code (107 without one).
int32_t call_singleimage_layercallback(DNIDECODER_IMPL* dec, uint32_t index);
// Every layer of the list in order; 0 after the last or when the callback said 109.
int32_t call_layercallback(DNIDECODER_IMPL* dec);
// The same with the index field set to the layer's mip level.
int32_t call_mipmap_layercallback(DNIDECODER_IMPL* dec);
int32_t call_dec_rawtexture_callback(DNIDECODER_IMPL* dec, const void* bytes, uint64_t count);

// --- Read stream ----------------------------------------------------------------------
void rdpos_set_skip(DNIDECODER_IMPL* dec, uint32_t base);
void rdpos_set(DNIDECODER_IMPL* dec, uint32_t pos);
uint32_t rdpos_get(const DNIDECODER_IMPL* dec);
uint32_t rdfsize_get(const DNIDECODER_IMPL* dec);
void set_byte_order(DNIDECODER_IMPL* dec, bool bigEndian);
void set_eof_mode(DNIDECODER_IMPL* dec, bool on);
// 0..255; past the end -1 in end-of-data mode, else DNIERR 105.
int32_t get_byte(DNIDECODER_IMPL* dec);
uint32_t get_word(DNIDECODER_IMPL* dec);
uint32_t get_long(DNIDECODER_IMPL* dec);
// Up to len bytes; short only at the end; nothing left at all: -1 in end-of-data mode,
// else DNIERR 105. len above 2^31 - 1 raises 103.
int32_t get_read(DNIDECODER_IMPL* dec, void* dst, uint32_t len);
bool rd_close(DNIDECODER_IMPL* dec);
void vcheck(int64_t min, int64_t value, int64_t max);

// --- Geometry, alpha and palette ------------------------------------------------------
// At most 20,000 x 20,000 and 144,000,000 pixels (104), depth up to 48 (108). While
// decoding it only checks that the image is not larger than the one declared.
void set_size(DNIDECODER_IMPL* dec, int32_t width, int32_t height, int32_t depth, int32_t colours);
void set_alpha(DNIDECODER_IMPL* dec, int32_t value);
void reset_alpha(DNIDECODER_IMPL* dec);
void init_rgb(DNIDECODER_IMPL* dec, int32_t depth);
void get_rgb(DNIDECODER_IMPL* dec, int32_t n, bool bgrOrder, bool withAlpha);

// --- Rows (y from the top; 102 outside the image) -------------------------------------
uint8_t* y_adr(DNIDECODER_IMPL* dec, int32_t y);
// Room for at least `bytes` bytes from the image's first pixel byte: a block too small is
// lengthened by a tail the image does not count (not cleared), for a format that stages
// its rows in the image's own memory. Raises 101 when memory is short.
void reserve_image_bytes(DNIDECODER_IMPL* dec, size_t bytes);
// Gives back a tail reserve_image_bytes added.
void release_image_tail(DNIDECODER_IMPL* dec);
// The line (and the alpha line, when there is one) into row y of the image; while the
// caller's RGBA target is written (direct colour only) into its row instead, and then
// put_alpha_line does nothing.
void put_line(DNIDECODER_IMPL* dec, int32_t y);
// Every alpha byte of the caller's RGBA target 255 (nothing without one): for a format that
// decides after its rows that the alpha it wrote does not count.
void opaque_rgba(DNIDECODER_IMPL* dec);
// w pixels of blue, green, red, alpha into blue, green, red pixels and alpha bytes; fill
// (blue, green, red, or null) is the colour of fully transparent pixels. The colour may be
// written over the pixels themselves, at or before them: every four pixels are read before
// their twelve colour bytes are written, so nothing unread is overwritten.
void split_bgra(const uint8_t* bgra, uint8_t* bgr, uint8_t* alpha, int32_t w, const uint8_t* fill);
// Row of the caller's RGBA target (102 outside it or without one).
uint8_t* rgba_y_adr(DNIDECODER_IMPL* dec, int32_t y);
// Row of the per-pixel alpha record; null without one (and for indexed images).
uint8_t* alpha_y_adr(DNIDECODER_IMPL* dec, int32_t y);
void put_alpha_line(DNIDECODER_IMPL* dec, int32_t y);
void put_nbyte(DNIDECODER_IMPL* dec, int32_t index, int32_t count, uint8_t value);
void ext4_buf(DNIDECODER_IMPL* dec, const uint8_t* src);
int32_t put_buf(DNIDECODER_IMPL* dec, int32_t x, int32_t y, int32_t w, int32_t n, int32_t step,
                const uint8_t* src);

// --- Palette remapping of an 8-bit indexed DIB (order and table hold 256 entries) -----
void RemapPalette(BITMAPINFO* dib, const uint8_t* order);
void RemapImageConvert(BITMAPINFO* dib, const uint8_t* order);
void RemapPaletteImage(BITMAPINFO* dib, const uint8_t* order, bool palette, bool image);
void RemapImage(BITMAPINFO* dib, const uint8_t* table);

// --- Layer list -----------------------------------------------------------------------
void ilLayerAdd(DNIDECODER_IMPL* dec);
uint32_t ilGetSize(const DNIDECODER_IMPL* dec);
DNIDEC_LAYER* ilGetLayer(DNIDECODER_IMPL* dec, uint32_t i);
// The entry takes ownership (a bad index frees the DIB at once).
void ilSetBI(DNIDECODER_IMPL* dec, uint32_t i, BITMAPINFO* dib);
void ilSetBIA(DNIDECODER_IMPL* dec, uint32_t i, BITMAPINFO* alpha);
BITMAPINFO* ilGetBI(DNIDECODER_IMPL* dec, uint32_t i);
BITMAPINFO* ilGetBIA(DNIDECODER_IMPL* dec, uint32_t i);
void ilSetInvisible(DNIDECODER_IMPL* dec, uint32_t i, bool flag);
void ilSetPos(DNIDECODER_IMPL* dec, uint32_t i, int32_t x, int32_t y);
void ilSetName(DNIDECODER_IMPL* dec, uint32_t i, const char* text);
// den 0: num is already in hundredths; else the delay is num/den seconds.
void ilSetAnimeFrame(DNIDECODER_IMPL* dec, uint32_t i, uint32_t num, uint32_t den);
void ilSetAnimationMode(DNIDECODER_IMPL* dec, uint32_t mode);
void ilSetAnimeLoop(DNIDECODER_IMPL* dec, uint32_t count);
void ilLayerClear(DNIDECODER_IMPL* dec);

// --- The file stream of dniDecoderInitializeFromFile ----------------------------------
bool dnisrm_read(void* user, void* buffer, uint32_t length, uint32_t* count);
bool dnisrm_setpos(void* user, uint32_t offset);
void dnisrm_cleanup(void* user);
} // namespace dnimgdecoder
