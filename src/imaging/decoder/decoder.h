#pragma once
// The image decoder interface: one decoder object per image opened. Typical use:
//
//   DNIDECODER dec = dniCreateDecoder();
//   dniSetDecoderLayerCallback(dec, onLayer, user);       // copies what it keeps
//   if (dniDecoderInitializeFromFile(dec, path) == 0) {  // format by extension, then content
//       int32_t w, h;
//       dniDecoderGetDocInfo(dec, DNIDEC_INFO_WIDTH, &w);
//       dniDecoderGetDocInfo(dec, DNIDEC_INFO_HEIGHT, &h);
//       int32_t rc = dniDecoderExecute(dec);              // layers reach onLayer
//   }
//   dniCloseDecoder(dec);
//
// Every function returns a DNIRESULT code (0 success). A decoder object is used by one
// thread at a time; separate objects may decode on separate threads, and the format
// registrations are safe to call from any thread at any time.

#include "imaging/dib/dib.h"
#include "imaging/dib/dnierr.h"
#include "imaging/dib/progress.h"

#include <cstdint>

struct DNIDECODER_IMPL;
using DNIDECODER = DNIDECODER_IMPL*;

// Format ids.
enum DNIDEC_FORMAT : uint32_t {
    DNIDEC_FORMAT_PNG = 101,
    DNIDEC_FORMAT_JPEG = 102,
    DNIDEC_FORMAT_GIF = 103,
    DNIDEC_FORMAT_BMP = 104,
    DNIDEC_FORMAT_TGA = 106,
    DNIDEC_FORMAT_PSD = 108,
    DNIDEC_FORMAT_PVR = 109,
    DNIDEC_FORMAT_WEBP = 111,
};

// Codes of dniDecoderGetDocInfo.
enum DNIDEC_INFO : uint32_t {
    DNIDEC_INFO_FORMAT = 1,
    DNIDEC_INFO_WIDTH = 2,
    DNIDEC_INFO_HEIGHT = 3,
    DNIDEC_INFO_DEPTH = 4, // bits per pixel of the source
    DNIDEC_INFO_IMAGE_COUNT = 5,
    DNIDEC_INFO_ANIMATION_MODE = 6,
    DNIDEC_INFO_LOOP_COUNT = 7,
    DNIDEC_INFO_RGBA_TARGET_WRITTEN = 100, // 1 when the last execution wrote the RGBA target
};

// Framework parameters of dniSetDecoderParam; other ids belong to the selected format.
enum : uint32_t {
    DNIDEC_PARAM_ALLOWED_FORMATS = 1, // value: const uint32_t* ids, second: their count
    DNIDEC_PARAM_NO_EXTENSION = 2,    // non-zero: select by content only
    DNIDEC_PARAM_RAW_TEXTURE = 3,     // non-zero: formats may hand over undecoded textures
    DNIDEC_PARAM_RGBA_TARGET = 4,     // value: const DNIDEC_RGBA_TARGET* (copied), null for none
};

// A caller's picture that a format may decode straight into, in place of building its
// pictures and handing them to the layer callback: top-down rows of red, green, blue and
// alpha bytes, not premultiplied, alpha 255 where the file has none. It is used only when
// it has the opened image's width and height and the format can write that image in this
// form (colour JPEG without turning, still WebP, direct-colour BMP without raw alpha,
// true-colour TGA, a GIF of one still image that fills its screen, flattened to its own
// picture); otherwise the execution delivers layers as always. DNIDEC_INFO_RGBA_TARGET_WRITTEN tells afterwards which of the two happened.
// Set it after opening; resetting the decoder forgets it.
struct DNIDEC_RGBA_TARGET {
    uint8_t* bits = nullptr; // first byte of the top row
    uint32_t stride = 0;     // bytes from one row to the next, at least 4 x width
    int32_t width = 0;
    int32_t height = 0;
};

#pragma pack(push, 1)
// What the layer callback receives for one layer (packed, 157 bytes). The DIBs belong to
// the decoder and live at most until dniDecoderExecute returns or the decoder is reset.
// Read fields by value: a reference or pointer to a packed field may be misaligned.
struct DNIDEC_LAYERINFO {
    uint64_t user;
    const char* name;       // never null
    BITMAPINFO* image;
    uint64_t imageSize;     // dniDIBSize of image
    BITMAPINFO* alpha;      // alpha record, or null
    uint64_t alphaSize;
    uint8_t reserved[17];
    const char* text2;      // always empty text
    uint64_t reservedValues[4];
    const uint8_t* extra;   // embedded colour profile, or null
    uint64_t extraSize;
    int32_t x;
    int32_t y;
    uint32_t invisible;
    uint32_t reserved2[2];  // 100 and 0
    uint32_t delay;         // hundredths of a second
    uint32_t index;         // mip level in mip-map delivery, else 0
    uint32_t delayNumerator;
    uint32_t delayDenominator;
};
struct DNIDEC_RAWTEXTURE {
    uint64_t user;
    const void* bytes;
    uint64_t count;
};
#pragma pack(pop)
static_assert(sizeof(DNIDEC_LAYERINFO) == 157);

// 0 asks for the next layer, 109 ends the delivery successfully, any other code ends it
// and becomes the result of dniDecoderExecute.
using DNIDEC_LAYERCALLBACK = int32_t (*)(DNIDEC_LAYERINFO* info, uint32_t index);
// Recorded only; no decoder calls it.
using DNIDEC_PALETTECALLBACK = int32_t (*)(uint64_t user, const uint8_t* rgb, uint32_t count);
using DNIDEC_RAWTEXTURECALLBACK = int32_t (*)(DNIDEC_RAWTEXTURE* texture, const void* bytes,
                                             uint64_t count);

// Caller streams: read sets *count to the bytes delivered (fewer near the end, 0 at it).
using DNIDEC_READPROC = bool (*)(void* user, void* buffer, uint32_t length, uint32_t* count);
using DNIDEC_SEEKPROC = bool (*)(void* user, uint32_t offset);
using DNIDEC_CLOSEPROC = void (*)(void* user);

DNIDECODER dniCreateDecoder();
// Opens an image from a caller's stream; the path (may be null) only guides the format
// choice by its extension. The stream stays attached until reset or close.
int32_t dniDecoderInitialize(DNIDECODER dec, void* user, uint32_t size, DNIDEC_READPROC read,
                             DNIDEC_SEEKPROC seek, DNIDEC_CLOSEPROC close, const char* path);
int32_t dniDecoderInitializeFromFile(DNIDECODER dec, const char* path);
int32_t dniDecoderGetDocInfo(DNIDECODER dec, uint32_t code, int32_t* result);
int32_t dniSetDecoderParam(DNIDECODER dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dniSetDecoderLayerCallback(DNIDECODER dec, DNIDEC_LAYERCALLBACK callback, uint64_t user);
int32_t dniSetDecoderPaletteCallback(DNIDECODER dec, DNIDEC_PALETTECALLBACK callback, uint64_t user);
int32_t dniSetDecoderProgressCallback(DNIDECODER dec, DNIPROGRESSCALLBACK callback, uint64_t user);
// 108 unless raw-texture mode is on.
int32_t dniSetDecoderRawTextureCallback(DNIDECODER dec, DNIDEC_RAWTEXTURECALLBACK callback,
                                        uint64_t user);
// Decodes and hands the layers to the layer callback; 110 when not opened.
int32_t dniDecoderExecute(DNIDECODER dec);
// Back to the created state; the callbacks and their user values survive.
int32_t dniResetDecoder(DNIDECODER dec);
int32_t dniCloseDecoder(DNIDECODER dec);

// Formats beyond the built-in ones join the table by these calls; repeating one changes
// nothing.
void dniDecoderEnableFormatWEBP();
void dniDecoderEnableFormatPSD();
void dniDecoderEnableFormatPVR();
