#pragma once
// Helpers of the image-library tests: decoding a file the way the bitmap loader does, and
// reading a decoded DIB back as RGBA.

#include "imaging/decoder/decoder.h"
#include "imaging/dib/memory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace imgtest {
struct DibDeleter {
    void operator()(BITMAPINFO* dib) const { dniDIBFree(dib); }
};
using Dib = std::unique_ptr<BITMAPINFO, DibDeleter>;

struct DecoderDeleter {
    void operator()(DNIDECODER_IMPL* dec) const { dniCloseDecoder(dec); }
};
using Decoder = std::unique_ptr<DNIDECODER_IMPL, DecoderDeleter>;

// What one decode left behind: the result codes and copies of the first layer.
struct Decoded {
    int32_t openCode = -1;
    int32_t executeCode = -1;
    int32_t width = 0, height = 0, depth = 0, format = 0;
    Dib image;
    Dib alpha;
    uint32_t layers = 0;
};

// Called after opening and before executing, e.g. to set parameters.
using BeforeExecute = std::function<void(DNIDECODER dec)>;

Decoded decodeFile(const std::string& path, const BeforeExecute& before = {});

// The decoded picture as RGBA, top row first: indexed images through their colour table
// and alpha table, direct ones through the per-pixel alpha record (255 without one).
std::vector<uint8_t> toRGBA(const BITMAPINFO* image, const BITMAPINFO* alpha);

// Output of a shell command; exitCode gets its status.
std::string run(const std::string& command, int* exitCode = nullptr);
// ImageMagick's convert (the real one, not a wrapper).
std::string convertTool();
// ImageMagick's own decode of a file as 8-bit RGBA, top row first.
std::vector<uint8_t> magickRGBA(const std::string& path);

// A file under tests/fixtures (known at build time, so usable while tests are listed).
inline std::string fixture(const std::string& relative)
{
    return std::string(KV_FIXTURES_DIR) + "/" + relative;
}

// An 8-bit PNG written with libpng, for the edge cases no tool writes on request. Rows
// are given top first, packed as the colour type stores them.
struct PngSpec {
    int width = 1, height = 1, colourType = 2;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;   // red, green, blue per entry
    std::vector<uint8_t> trnsAlpha; // palette transparency
    int trnsGrey = -1;              // grey transparency
    int trnsRGB[3] = {-1, -1, -1};  // colour transparency
    bool sbit555 = false;
};
bool writePng(const std::string& path, const PngSpec& spec);

std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace imgtest
