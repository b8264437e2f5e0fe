/*
 * Declares the two 52-byte header layouts and the calls that convert pixel chains to and from PVR,
 * by path or in memory. The int results are 1 for success and 0 for failure. Buffers returned
 * through out pointers belong to the caller, who hands them to pvrlib_free.
 */
#pragma once
// PVR v2 and v3 containers: recognising, writing image chains into PVR file images and
// reading them back. Image chains are 4 bytes a pixel (blue, green, red, alpha), rows top
// first, mip levels one after another.
#include "imaging/texture/etc2.h"

#include <cstddef>
#include <cstdint>

namespace dnipvr {

// The bytes P, V, R, 3 read as a little-endian number.
constexpr uint32_t kPvr3Magic = 0x03525650;

#pragma pack(push, 1)
struct RAW_PVR_V2_FILE_HEADER {
    uint32_t header_size;
    uint32_t height;
    uint32_t width;
    // Levels after the first, as the reader takes it.
    uint32_t mipmap_count;
    // Low byte is the pixel type; 0x100 marks mip levels, 0x8000 alpha, 0x10000 a flipped image.
    uint32_t flags;
    uint32_t data_size;
    uint32_t bpp;
    uint32_t red_mask;
    uint32_t green_mask;
    uint32_t blue_mask;
    uint32_t alpha_mask;
    uint8_t magic[4];
    uint32_t surfaces;
};
struct RAW_PVR_V3_FILE_HEADER {
    uint32_t version;
    uint32_t flags;
    // Either a small format number or, with the upper half nonzero, channel letters and their bit
    // counts.
    uint64_t pixel_format;
    uint32_t colour_space;
    uint32_t channel_type;
    uint32_t height;
    uint32_t width;
    uint32_t depth;
    uint32_t surfaces;
    uint32_t faces;
    uint32_t mipmap_count;
    // Bytes between this header and the first level.
    uint32_t metadata_size;
};
#pragma pack(pop)
// Without packing, the 8-byte pixel_format could round the v3 struct up to 56 bytes.
static_assert(sizeof(RAW_PVR_V2_FILE_HEADER) == 52 && sizeof(RAW_PVR_V3_FILE_HEADER) == 52);

void* pvrlib_alloc(size_t size);
void pvrlib_free(void* p);
void pvrlib_set_option(int full_mip_chain, int etc1_effort, int flip_vertical, int etc2_quality);
int read_file_to_mem(const char* path, uint8_t** out, size_t* out_size);
bool is_power_of_2(int n);
int calc_mip_count(int width, int height);
void conv_bgra_to_rgba(uint8_t* dst, const uint8_t* src, size_t bytes);
void conv_rgba_to_bgra(uint8_t* dst, const uint8_t* src, size_t bytes);
bool is_pvr2_header(const uint8_t* data, size_t size);
bool is_pvr3_header(const uint8_t* data, size_t size);
bool pvr_legacy_type_known(int type);

int pvrlib_conv_mem_to_pvr(const uint8_t* pixels, int width, int height, const char* path, int format, int levels,
                           int header_width, int header_height, pvr_progress_fn callback, void* user_data, int version);
int pvrlib_conv_mem_to_pvr_mem(const uint8_t* pixels, int width, int height, uint8_t** out, size_t* out_size,
                               int format, int levels, pvr_progress_fn callback, void* user_data, int version);
int pvrlib_conv_pvr_mem_to_mem(const uint8_t* data, size_t size, uint8_t** out, int* out_width, int* out_height,
                               int* out_levels);
int pvrlib_conv_pvr_to_mem(const char* path, uint8_t** out, int* out_width, int* out_height, int* out_levels);

} // namespace dnipvr
