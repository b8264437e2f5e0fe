#pragma once
// The GIF decoder (format 103, extension "gif"): GIF87a and GIF89a with the looping
// extension. Frames decode to 8-bit indexed DIBs with per-index alpha tables; with the
// default parameters only the first frame is delivered, drawn on the logical screen when
// the file is animated.
//
// Parameters (dniSetDecoderParam after opening; on when value != 0):
//   301 give each frame an alpha table from its transparent index (default on)
//   302 move the transparent colour to index 0 (default off)
//   303 draw the frames of an animation on an indexed canvas of the logical screen
//       (default on); with a non-zero second value as well, compose them into 24-bit
//       frames with per-pixel alpha instead (default off)
//   304 decode every frame, up to 999 (default off: the first frame only)

#include "imaging/decoder/decoderimpl.h"

namespace dnimgdecoder_gif {
enum : uint32_t {
    DNIDEC_GIF_ALPHA = 301,
    DNIDEC_GIF_TRANSPARENT_FIRST = 302,
    DNIDEC_GIF_COALESCE = 303,
    DNIDEC_GIF_ALL_FRAMES = 304,
};

const DNIFORMAT& format();
int32_t dnidec_setparam_gif(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_gif(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_gif
