#pragma once
// The WebP decoder (format 111, extension "webp"), over libwebp and its demultiplexer. It
// joins the format table through dniDecoderEnableFormatWEBP. A still image, or the first
// frame of an animation, decodes to a 24-bit DIB with an alpha record when the file has
// alpha.
//
// Parameter (dniSetDecoderParam after opening):
//   801 value != 0: deliver every frame of an animation as a layer with its display time,
//       up to 999 (default off)

#include "imaging/decoder/decoderimpl.h"

namespace dnimgdecoder_webp {
enum : uint32_t { DNIDEC_WEBP_FRAMES_AS_LAYERS = 801 };

const DNIFORMAT& format();
int32_t dnidec_setparam_webp(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_webp(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_webp
