#pragma once
// The PNG decoder (format 101, extension "png"), over libpng. Grey and palette images
// decode to 8-bit indexed DIBs, the others to 24-bit DIBs, with an alpha record when the
// file carries transparency; 16-bit samples keep their 8 high bits.
//
// Parameters (dniSetDecoderParam after opening):
//   201 value != 0: palette transparency gives alpha output (default on)
//   202 value != 0: transparent palette entries first (default off)
//   203 value != 0: fill fully transparent pixels of direct-colour images with the colour
//       in second (red bits 0-7, green 8-15, blue 16-23); 0 turns filling off.
//       Default on, white.

#include "imaging/decoder/decoderimpl.h"

namespace dnimgdecoder_png {
enum : uint32_t {
    DNIDEC_PNG_PALETTE_ALPHA = 201,
    DNIDEC_PNG_TRANSPARENT_FIRST = 202,
    DNIDEC_PNG_BACKGROUND = 203,
};

const DNIFORMAT& format();
int32_t dnidec_setparam_png(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_png(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_png
