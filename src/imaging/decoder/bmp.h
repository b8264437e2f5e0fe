#pragma once
// The BMP decoder (format 104; extensions "bmp", "dib", "rle", "qbm"): Windows and OS/2
// bitmaps, including OS/2 bitmap arrays (the last image is decoded) and files with 64 or
// 128 bytes of other data in front. 1- to 8-bit bitmaps decode to 8-bit indexed DIBs with
// the file's colour table, the others to 24-bit DIBs.
//
// Parameters (dniSetDecoderParam after opening):
//   101 value != 0: deliver the alpha as decoded, without the rules below (default off)
//   102 0..2: alpha of indexed bitmaps: 0 none, 1 from the fourth bytes of the colour
//       entries, 2 the same but only when some entry's fourth byte is non-zero (default 2)
//   103 0..2: alpha of direct-colour bitmaps: 0 none, 1 for 32-bit, plain 16-bit and
//       bit-field bitmaps with an alpha mask, 2 the same but only when some pixel's alpha
//       is non-zero (default 2)

#include "imaging/decoder/decoderimpl.h"

namespace dnimgdecoder_bmp {
enum : uint32_t {
    DNIDEC_BMP_RAW_ALPHA = 101,
    DNIDEC_BMP_INDEXED_ALPHA = 102,
    DNIDEC_BMP_DIRECT_ALPHA = 103,
};

const DNIFORMAT& format();
int32_t dnidec_setparam_bmp(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_bmp(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_bmp
