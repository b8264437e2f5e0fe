#pragma once
// Our own ETC2/EAC block codec, in the shape the ETC2 front end drives: RGB images of
// 48 bytes (4x4 pixels, row order, red, green, blue), alpha planes of 16 bytes, colour
// blocks as two 32-bit words (bits 63..32 and 31..0 of the block).
#include <cstdint>

namespace dnipvr {

// Format setting: 1 ETC2 RGB, 3 ETC2 RGBA (EAC alpha), 4 ETC2 RGB with punch-through alpha.
extern int etc2_format;
extern int etc2_signed_format;
// Precomputed EAC values: [table 16][multiplier 16][base 256][index 8].
extern uint8_t* valtab;

void setupAlphaTableAndValtab();

void compressBlockETC2Fast(const uint8_t* rgb, const uint8_t* alpha, unsigned& word1, unsigned& word2);
void compressBlockETC2FastPerceptual(const uint8_t* rgb, unsigned& word1, unsigned& word2);
void compressBlockETC2Exhaustive(const uint8_t* rgb, unsigned& word1, unsigned& word2);
void compressBlockETC2ExhaustivePerceptual(const uint8_t* rgb, unsigned& word1, unsigned& word2);
void decompressBlockETC2(unsigned word1, unsigned word2, uint8_t* rgb);
void decompressBlockETC21BitAlpha(unsigned word1, unsigned word2, uint8_t* rgb, uint8_t* alpha);

void compressBlockAlphaFast(const uint8_t* alpha, uint8_t* out);
void compressBlockAlphaSlow(const uint8_t* alpha, uint8_t* out);
void decompressBlockAlpha(const uint8_t* in, uint8_t* alpha);

// Allocation hooks of the codec (zeroed blocks, tracked per pool worker by the front end).
void* etc_malloc(unsigned long size);
void etc_free(void* p);

} // namespace dnipvr
