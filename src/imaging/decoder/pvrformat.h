#pragma once
// Header facts of PVR files for the PVR decoder: texture codes, expected file sizes, level
// counts, the stored row order and the raw-texture description.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dnimgdecoder_pvr {

#pragma pack(push, 1)
struct PVR_RAWTEXTURE_INFO {
    uint32_t size;
    uint32_t family;
    uint32_t code;
    uint32_t width;
    uint32_t height;
    uint32_t constant;
    uint32_t levels;
    uint32_t data_offset;
};
#pragma pack(pop)
static_assert(sizeof(PVR_RAWTEXTURE_INFO) == 32);

bool is_v2(const uint8_t* header);
bool is_v3(const uint8_t* header);
// The texture code of a 52-byte header, or -1 when it has none.
int pvr_texture_code(const uint8_t* header);
bool is_astc_code(int code);
// Block width and height of an ASTC v3 pixel format (27..40).
bool astc_block(uint32_t pixelFormat, int& bw, int& bh);

uint32_t calc_pvr2_file_size(const uint8_t* header);
uint32_t calc_pvr2_data_size(const uint8_t* header);
uint32_t calc_pvr3_file_size(const uint8_t* header);
uint32_t calc_pvr3_data_size(const uint8_t* header);

// 1 + the halvings that bring the larger power-of-two side to 1.
int pvr_level_cap(int width, int height);
// The level count the header pass settles on (header already accepted by dnipvr03).
int pvr_header_levels(const uint8_t* header, int width, int height, int reported);
// Whether the whole file says its rows are stored bottom row first.
bool pvr_stored_bottom_first(const uint8_t* file, size_t size);

// The raw-texture block: description, then the file (trimmed to its first level when mip
// levels are not delivered). Empty when the trimmed size cannot be computed or exceeds the
// file.
std::vector<uint8_t> pvr_raw_texture(const uint8_t* file, size_t size, int width, int height, int levels,
                                     bool deliverMips, bool& sizeError);

// The 16-byte ASTC file header followed by the data.
std::vector<uint8_t> pvr_astc_file(const uint8_t* data, size_t bytes, uint32_t pixelFormat, int width, int height);

uint32_t get32(const uint8_t* p);
void put32(uint8_t* p, uint32_t v);

} // namespace dnimgdecoder_pvr
