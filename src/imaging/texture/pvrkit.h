#pragma once
// Our own small PVR texture layer: textures of every format the library reads or writes,
// PVR v2 and v3 file images, transcoding to and from 8-bit RGBA (red, green, blue, alpha),
// vertical flips and mip generation.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dnipvr::kit {

enum Format : int {
    kUnknown = -1,
    kPvrtc2Rgb,
    kPvrtc2Rgba,
    kPvrtc4Rgb,
    kPvrtc4Rgba,
    kEtc1,
    kEtc2Rgb,
    kEtc2Rgba,
    kEtc2A1,
    kRgba4444,
    kRgba5551,
    kRgb565,
    kRgba8888,
    kArgb4444,
    kArgb1555,
    kBgra8888,
};

struct Texture {
    int format = kUnknown;
    int width = 0;
    int height = 0;
    int levels = 1;
    bool up = false; // stored bottom row first
    std::vector<uint8_t> data; // every level, largest first
};

constexpr uint32_t kPvr3Version = 0x03525650;

size_t level_size(int format, int width, int height);
size_t chain_size(int format, int width, int height, int levels);
// Number of levels of a full chain down to 1 x 1.
int full_levels(int width, int height);

// The v3 pixel format of a format, and back; a v2 legacy pixel type to a format.
uint64_t v3_pixel_format(int format);
int format_from_v3(uint64_t pixelFormat);
int format_from_legacy(int legacyType);
// The format a legacy type turns into in a v3 file (24 and 25 PVRTC, 16, 17, 19).
int map_legacy(int legacyType);

// Parses a v2 or v3 file image; false when it is neither or its data is short.
bool from_file(const uint8_t* file, size_t size, Texture& out);
// Decodes every level into 8-bit RGBA, levels one after another.
bool decode_rgba(const Texture& t, std::vector<uint8_t>& rgba);
// Encodes an RGBA chain of `levels` levels into `format`.
bool encode_rgba(const uint8_t* rgba, int width, int height, int levels, int format, Texture& out);
void flip_vertical(uint8_t* rgba, int width, int height, int levels);
// The whole chain down to 1 x 1 from the first level, each level the box mean of the last.
std::vector<uint8_t> generate_mips(const uint8_t* rgba, int width, int height);

std::vector<uint8_t> save_v3(const Texture& t);
// The legacy v2 layout for PVRTC textures.
std::vector<uint8_t> save_v2_legacy(const Texture& t);

// 16-bit packing shared by the writers; pixels in library order (blue, green, red, alpha).
uint16_t pack16(int format, const uint8_t* bgra);

void put32(uint8_t* p, uint32_t v);
uint32_t get32(const uint8_t* p);

} // namespace dnipvr::kit
