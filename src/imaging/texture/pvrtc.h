#pragma once
// Our own PVRTC codec (2 and 4 bits a pixel), written from the published format: blocks in
// twiddled order, two colours a block blended bilinearly between block centres with the
// image wrapping at its edges, and a modulation value per pixel. Pixels here are 4 bytes
// in the order red, green, blue, alpha.
#include <cstddef>
#include <cstdint>

namespace dnipvr {

// Storage sides of a PVRTC level: 4 bpp at least 8 x 8, 2 bpp at least 16 x 8.
int pvrtc_stored_width(int width, bool twoBpp);
int pvrtc_stored_height(int height);
size_t pvrtc_level_size(int width, int height, bool twoBpp);
// Block number of block (bx, by) in twiddled order for bw x bh blocks (powers of two).
uint32_t pvrtc_twiddle(int bx, int by, int bw, int bh);

// One block's two colours widened to 8 bits (red, green, blue, alpha).
struct PvrtcColours {
    int a[4];
    int b[4];
    bool opaqueA;
    bool opaqueB;
    bool punch;
};
void pvrtc_unpack_colours(uint32_t colourWord, PvrtcColours& out);
// Packs colours (8-bit values) into a colour word, opaque or translucent as asked.
uint32_t pvrtc_pack_colours(const int* a, bool opaqueA, const int* b, bool opaqueB, bool punch);

// A view of the 4 bpp data of one level.
class Pvrtc4View {
public:
    Pvrtc4View(uint8_t* data, int width, int height);
    int blocksWide() const { return bw_; }
    int blocksHigh() const { return bh_; }
    uint32_t modulationWord(int bx, int by) const;
    uint32_t colourWord(int bx, int by) const;
    void setModulationWord(int bx, int by, uint32_t w);
    void setColourWord(int bx, int by, uint32_t w);
    PvrtcColours colours(int bx, int by) const;
    // Colours A and B at pixel (x, y) blended from the four nearest blocks; wrapping.
    void interpolate(int x, int y, int* a, int* b) const;
    int modulation(int x, int y) const;
    void setModulation(int x, int y, int value);
    bool punch(int x, int y) const;
    // The decoded pixel for a given modulation value with colours a and b.
    static void blend(const int* a, const int* b, int value, bool punch, uint8_t* out);
    void decodePixel(int x, int y, uint8_t* out) const;

private:
    uint8_t* block(int bx, int by) const;
    uint8_t* data_;
    int bw_, bh_;
};

// Whole-level codecs. `width` and `height` are the level's sides (powers of two); the data
// covers the storage sides. withAlpha false writes opaque colours only.
void pvrtc_decode(const uint8_t* data, int width, int height, bool twoBpp, uint8_t* rgba);
void pvrtc_encode(const uint8_t* rgba, int width, int height, bool twoBpp, bool withAlpha, uint8_t* data);

} // namespace dnipvr
