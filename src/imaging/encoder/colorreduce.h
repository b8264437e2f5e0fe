#pragma once
// The colour reducer: true-colour images to at most 256 palette colours.
//
// Two layers. The CCR_ functions are a flat interface over one colour space (an opaque
// handle): settings, histogram, palette generation, palette editing, conversion. The
// front end SimpleReduce / SimpleReduceTBitmap runs one fixed recipe that turns a 24- or
// 32-bit image into an 8-bit palette DIB in one call.
//
// Everything the library returns (palettes, DIBs) comes from DNISR_Alloc and is freed by
// the caller with DNISR_Free (DIBs of the front end with FreeDib).

#include "imaging/dib/dib.h"

#include <cstdint>

#pragma pack(push, 1)
// Three bytes in DIB order.
struct DNISR_RGBTRIPLE {
    uint8_t rgbtBlue;
    uint8_t rgbtGreen;
    uint8_t rgbtRed;
};
struct DNISR_PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};
// A palette record: version 0x0300, the entry count (at most 256) and the entries.
struct DNISR_LOGPALETTE {
    uint16_t palVersion;
    uint16_t palNumEntries;
    DNISR_PALETTEENTRY palPalEntry[];
};
#pragma pack(pop)
static_assert(sizeof(DNISR_RGBTRIPLE) == 3);
static_assert(sizeof(DNISR_LOGPALETTE) == 4);

// Entry flags of a palette record.
enum : uint8_t {
    DNISR_FLAG_FREE = 0,     // colour and position may change
    DNISR_FLAG_RESERVED = 1, // kept at its index, never chosen for a pixel
    DNISR_FLAG_ANCHOR = 2,   // joins clustering as an extra colour (merge only)
    DNISR_FLAG_FIXED = 4,    // colour and position never change
};

// Orders two colours: negative, zero or positive as the first comes before, with or after.
using CCR_COMPARE = int (*)(const DNISR_RGBTRIPLE*, const DNISR_RGBTRIPLE*);
// Progress of a colour space: phase 1 histogram, 2 palette, 3 conversion; non-zero cancels.
using CCR_REPORT = int (*)(int phase, int value);

// --- Memory and version ---
int CCRGetVersion();
const char* CCRGetVersionEx();
void* DNISR_Alloc(unsigned size);
void DNISR_Free(void* block);
void* ccr_alloc(unsigned size);
void ccr_free(void* block);

// --- Colour space object ---
void* CCR_CreateColorSpace();
void CCR_DeleteColorSpace(void* space);
void CCR_SetReportFunc(void* space, CCR_REPORT report);
int CCR_IsCanceled(void* space); // -1 cancelled, else 0

// --- Settings ---
void CCR_SetAreaEffect(void* space, unsigned flag);
void CCR_SetLowPassFilter(void* space, unsigned flag);
void CCR_SetUnoptimizedPal(void* space, unsigned flag);
void CCR_SetOptimizeLevel(void* space, unsigned char level);
void CCR_SetGammaTable(void* space, double exponent);
void CCR_SetAccuracy(void* space, int bits);
void CCR_SetScaleY(void* space, int scale);
void CCR_SetScaleU(void* space, int scale);
void CCR_SetScaleV(void* space, int scale);
void CCR_SetTint(void* space, int code);
void CCR_SetHue(void* space, int code);
void CCR_SetFullRangeNormalize(void* space, unsigned flag);
void CCR_SetCellRemapEnable(void* space, unsigned flag);
void CCR_SetHistgramIgnoreColor(void* space, unsigned enable, unsigned colorRef);

// --- Work. DIBs are a 40-byte header followed by colour table and bits; the histogram
// takes 24-bit, uncompressed, bottom-up ones. Inputs stay the caller's. ---
void CCR_InitHistgram(void* space);
void CCR_SetHistgram(void* space, void* dib);
int CCR_GetHighFrequencyColors(void* space, int n, unsigned* out, unsigned mask);
int CCR_DivideColorSpace(void* space, int n);
void CCR_MakePalette(void* space);
void CCR_MergePalette(void* space, DNISR_LOGPALETTE* palette);
void CCR_SetPalette(void* space, DNISR_LOGPALETTE* palette);
int CCR_NormalizePalette(void* space, unsigned mask);
unsigned CCR_NormalizeColor(void* space, unsigned colour, unsigned mask);
int CCR_MaskPalette(void* space, unsigned mask);
unsigned CCR_MaskColor(void* space, unsigned colour, unsigned mask);
void CCR_SortPalette(void* space, int first, int last, CCR_COMPARE compare);
// out, when given, receives the chain while it learns: the count, then that many colours.
void CCR_SortPaletteByNeuronNetwork(void* space, int first, int last, unsigned* out);
DNISR_LOGPALETTE* CCR_ConvertToPalette(void* space);
void* CCR_ConvertDibFlat(void* space, void* dib);
void* CCR_ConvertDibErrDiffuse(void* space, void* dib, int strength);
void* CCR_ConvertDibAdaptiveErrDiffuse(void* space, void* dib, int strength);
void* CCR_ConvertDibOrderedDither(void* space, void* dib, int strength);

// --- Comparison keys for CCR_SortPalette ---
int CCR_CompareColorByRgb(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByRbg(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByGrb(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByGbr(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByBrg(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByBgr(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByRgbInterleave1(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByRbgInterleave1(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByGrbInterleave1(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByGbrInterleave1(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByBrgInterleave1(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByBgrInterleave1(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByRgbInterleave2(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByRbgInterleave2(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByGrbInterleave2(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByGbrInterleave2(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByBrgInterleave2(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByBgrInterleave2(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByYuv(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByHsl(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);
int CCR_CompareColorByHsv(const DNISR_RGBTRIPLE* a, const DNISR_RGBTRIPLE* b);

// --- Front end ---
struct DNI_SIMPLE_REDUCE_PARAM {
    int color_count;           // requested palette size, 1..256
    int reserved;              // not read
    int strength;              // index 0..11 into the strength table
    int fixed_count;           // above 0: fixed_palette is merged in
    DNISR_LOGPALETTE* fixed_palette;
};

// Result codes of the front end.
enum : int {
    DNISR_OK = 0,
    DNISR_FAILED = -1,   // the conversion failed or produced an unexpected DIB
    DNISR_NOMEMORY = -2, // space, image or conversion result
    DNISR_BADARG = -3,
};

namespace dnisimplereduce {
int SimpleReduceParamInit(DNI_SIMPLE_REDUCE_PARAM* param);
// A 24-bit uncompressed DIB of 1..12999 pixels a side to a new 8-bit DIB in *out.
int SimpleReduce(const BITMAPINFO* in, BITMAPINFO** out, const DNI_SIMPLE_REDUCE_PARAM* param);
// Pixels of 4 bytes, top row first, rows stride bytes apart; order 0 blue, green, red,
// alpha, order 1 red, green, blue, alpha. Alpha is not read.
int SimpleReduceTBitmap(const unsigned char* pixels, int width, int height, int stride, int order,
                        BITMAPINFO** out, const DNI_SIMPLE_REDUCE_PARAM* param);
int CopyTBitmapToDib(const unsigned char* pixels, int width, int height, int stride, int order,
                     BITMAPINFO* dib);
BITMAPINFO* AllocDib(int width, int height, int bits);
void FreeDib(BITMAPINFO* dib);
} // namespace dnisimplereduce
