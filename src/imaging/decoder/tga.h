#pragma once
// The TGA decoder (format 106, extension "tga"): colour-mapped, true-colour and grey
// images, plain or run-length encoded, in either row and column order. Colour-mapped and
// grey images decode to 8-bit indexed DIBs, true colour to 24-bit DIBs; 32-bit pixels
// give per-pixel alpha and a 32-bit colour map per-index alpha. It has no parameters.

#include "imaging/decoder/decoderimpl.h"

namespace dnimgdecoder_tga {
const DNIFORMAT& format();
int32_t dnidec_setparam_tga(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_tga(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_tga
