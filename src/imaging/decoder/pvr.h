#pragma once
// The PVR decoder (format 109, extension "pvr"): PVR v2 and v3 textures decoded through
// the texture library into 24-bit DIBs with an alpha record.
//
// Parameters (dniSetDecoderParam after opening):
//   601 value != 0: deliver every mip level as a layer (default off: the first level)
//   602 value != 0: hand the undecoded texture to the raw-texture callback; only with the
//       framework's raw-texture mode (parameter 3) on (default off)

#include "imaging/decoder/decoderimpl.h"

namespace dnimgdecoder_pvr {
enum : uint32_t {
    DNIDEC_PVR_MIPMAPS = 601,
    DNIDEC_PVR_RAW_TEXTURE = 602,
};

const DNIFORMAT& format();
int32_t dni_initialize_pvr();
int32_t dnidec_setparam_pvr(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_pvr(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_pvr
