#pragma once
// The texture library's C interface: PVR file images in memory to and from 32-bit image
// chains (blue, green, red, alpha; rows top first; mip levels one after another).
#include <stddef.h>
#include <stdint.h>

extern "C" {

typedef int32_t DNIPVR_CALLBACK_RESULT;
typedef DNIPVR_CALLBACK_RESULT (*DNIPVR_PROGRESS_CALLBACK)(void* user_data, int32_t percent);

typedef struct DNIPVR_ENCODE_OPTION {
    int32_t format;
    uint32_t reserved;
    uint32_t full_mip_chain;
    uint32_t flip_vertical;
    int32_t etc2_quality;
    int32_t pvr_version;
    uint32_t pvrtc_optimize;
    int32_t optimize_level;
    int32_t prefilter_preset;
    int32_t prefilter_mode;
    DNIPVR_PROGRESS_CALLBACK callback;
    void* user_data;
} DNIPVR_ENCODE_OPTION;

int32_t dnipvr01(void* context);
int32_t dnipvr02(void);
int32_t dnipvr03(const uint8_t* data, uint32_t size, int32_t* out_width, int32_t* out_height, int32_t* out_levels);
uint32_t dnipvr04(int32_t width, int32_t height, int32_t levels);
int32_t dnipvr05(const uint8_t* data, uint32_t size, uint8_t* out, uint32_t out_size);
int32_t dnipvr06(DNIPVR_ENCODE_OPTION* options);
uint32_t dnipvr07(int32_t width, int32_t height, int32_t levels, const DNIPVR_ENCODE_OPTION* options);
int32_t dnipvr08(const uint8_t* pixels, uint32_t pixels_size, int32_t width, int32_t height, int32_t levels,
                 uint8_t* out, uint32_t out_size, const DNIPVR_ENCODE_OPTION* options);
}

namespace dnipvr {
// Reports progress through the options' callback; 0 without one.
int call_progress(const DNIPVR_ENCODE_OPTION* options, int percent);
} // namespace dnipvr
