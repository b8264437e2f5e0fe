#pragma once
// The PSD decoder (format 108, extension "psd"): Photoshop documents of version 1 in every
// colour mode, raw or PackBits-compressed, 1 to 32 bits a channel. It joins the format
// table through dniDecoderEnableFormatPSD. It delivers the merged image with its first
// extra channel as alpha, or, when the document has layers, one layer per layer record
// with its position, hidden flag and transparency. Effects, blend modes, adjustments,
// groups and ZIP-compressed data are not interpreted.
//
// Parameters (dniSetDecoderParam after opening; on/off ones are on when value != 0):
//   501 0..2: stored only
//   502 0..2: 1 leaves out the merged image's extra channels and the layer masks, 2 the
//       merged image and the layers' colour and transparency channels (default 0)
//   503 skip the layers: deliver only the merged image (default off)
//   504 leave out hidden layers (default on)
//   505 pad every layer to the document size (default off)
//   506 a layer's transparency channel is its alpha (default on)
//   507 multiply a layer's user mask into its transparency (default on)
//   508 fill pixels of alpha 0 with the colour in second: red bits 0-7, green 8-15, blue
//       16-23 (default on, white)
//   509 image resource 1046 sets the palette count (default on)
//   510 image resource 1047 sets a transparent palette index (default off)
//   511 multiply the layer opacity into its transparency (default off)
//   512 combine further alpha channels into the stored alpha (default off)
//   513 widen colour images to their user mask's rectangle (default off)

#include "imaging/decoder/decoderimpl.h"

namespace dnimgdecoder_psd {
enum : uint32_t {
    DNIDEC_PSD_LAYER_MODE = 501,
    DNIDEC_PSD_CHANNELS = 502,
    DNIDEC_PSD_MERGED_ONLY = 503,
    DNIDEC_PSD_SKIP_HIDDEN = 504,
    DNIDEC_PSD_PAD = 505,
    DNIDEC_PSD_TRANSPARENCY = 506,
    DNIDEC_PSD_USER_MASK = 507,
    DNIDEC_PSD_FILL = 508,
    DNIDEC_PSD_COLOUR_COUNT = 509,
    DNIDEC_PSD_TRANSPARENT_INDEX = 510,
    DNIDEC_PSD_OPACITY = 511,
    DNIDEC_PSD_EXTRA_ALPHA = 512,
    DNIDEC_PSD_WIDEN = 513,
};

const DNIFORMAT& format();
int32_t dnidec_setparam_psd(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_psd(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_psd
