// The reducer's flat interface over one colour space, and the one-call front end.
#include "imaging/encoder/colorreduce.h"
#include "imaging/dib/memory.h"
#include "imaging/encoder/colorspace.h"

#include <cstring>
#include <new>

using dnisimplereduce::CColorSpace;
using dnisimplereduce::CDIB;

namespace {
// Turns an opaque handle back into the colour space it stands for, which every wrapper below that
// works on a space goes through. The CCR_ functions check the handle and forward to that object,
// so settings, histogram and palette all live in the space between calls. SimpleReduce drives
// these same functions in a fixed order: settings, histogram, division, palette, sort, conversion.
// SimpleReduceTBitmap puts a step in front, copying 4-byte pixels into a temporary 24-bit DIB. The
// cast is unchecked, so a handle must come from CCR_CreateColorSpace and not yet be deleted.
CColorSpace* cs(void* space) { return static_cast<CColorSpace*>(space); }
} // namespace

int CCRGetVersion() { return 0x10032; }
const char* CCRGetVersionEx() { return ""; }

// Both name pairs go to the same allocator, so a block from either may be freed through the other.
void* DNISR_Alloc(unsigned size) { return dnialloc(size); }
void DNISR_Free(void* block) { dnifree(block); }
void* ccr_alloc(unsigned size) { return dnialloc(size); }
void ccr_free(void* block) { dnifree(block); }

// The nothrow form gives a null handle when the object cannot be allocated; callers test for that.
void* CCR_CreateColorSpace() { return new (std::nothrow) CColorSpace; }
// A null handle is fine here, since delete ignores null.
void CCR_DeleteColorSpace(void* space) { delete cs(space); }

void CCR_SetReportFunc(void* space, CCR_REPORT report)
{
    if (space)
        cs(space)->SetReportFunc(report);
}

// A null space reports 0, the same as one that is still running.
int CCR_IsCanceled(void* space) { return space && cs(space)->Cancelled() ? -1 : 0; }

// --- Settings ---------------------------------------------------------------------------

#define KV_CCR_SETTER(NAME, TYPE, BODY)                                                            \
    void NAME(void* space, TYPE value)                                                             \
    {                                                                                              \
        if (!space)                                                                                \
            return;                                                                                \
        CColorSpace& s = *cs(space);                                                               \
        BODY;                                                                                      \
    }

// Flags arrive as unsigned, and any non-zero value counts as true. CCR_SetUnoptimizedPal and
// CCR_SetOptimizeLevel feed the same setter, the first choosing between levels 5 and 11.
// CCR_SetAccuracy keeps only the low 16 bits of its argument.
KV_CCR_SETTER(CCR_SetAreaEffect, unsigned, s.SetAreaEffect(value != 0))
KV_CCR_SETTER(CCR_SetLowPassFilter, unsigned, s.SetLowPassFilter(value != 0))
KV_CCR_SETTER(CCR_SetUnoptimizedPal, unsigned, s.SetOptimizeLevel(value ? 5 : 11))
KV_CCR_SETTER(CCR_SetOptimizeLevel, unsigned char, s.SetOptimizeLevel(value))
KV_CCR_SETTER(CCR_SetGammaTable, double, s.SetGammaTable(value))
KV_CCR_SETTER(CCR_SetAccuracy, int, s.SetAccuracy(static_cast<unsigned short>(value)))
KV_CCR_SETTER(CCR_SetScaleY, int, s.SetScaleY(value))
KV_CCR_SETTER(CCR_SetScaleU, int, s.SetScaleU(value))
KV_CCR_SETTER(CCR_SetScaleV, int, s.SetScaleV(value))
KV_CCR_SETTER(CCR_SetFullRangeNormalize, unsigned, s.SetFullRangeNormalize(value != 0))
KV_CCR_SETTER(CCR_SetCellRemapEnable, unsigned, s.SetCellRemapEnable(value != 0))
#undef KV_CCR_SETTER

void CCR_SetTint(void* space, int code)
{
    // Indexed by bits 12 to 15 of the code, read as a signed four-bit number: 8 to 15 stand for -8
    // to -1. The scale so falls steadily from 64 at -8 through 20 at 0 to 1 at 7. For example,
    // code 0x3000 gives index 3 and scale 11.
    static constexpr int kY[16] = {20, 17, 14, 11, 8, 5, 3, 1, 64, 56, 50, 44, 38, 32, 28, 24};
    if (space)
        cs(space)->SetScaleY(kY[(code >> 12) & 15]);
}

void CCR_SetHue(void* space, int code)
{
    if (!space)
        return;
    // Bits 16 to 19 are again a signed four-bit number n, giving U = 10 + n and V = 10 - n, so the
    // two always add up to 20. Index 3 gives 13 and 7; index 8, which is -8, gives 2 and 18; index
    // 15, which is -1, gives 9 and 11.
    const int i = (code >> 16) & 15;
    cs(space)->SetScaleU(i < 8 ? 10 + i : 2 + (i - 8));
    cs(space)->SetScaleV(i < 8 ? 10 - i : 18 - (i - 8));
}

void CCR_SetHistgramIgnoreColor(void* space, unsigned enable, unsigned colorRef)
{
    if (space)
        cs(space)->SetIgnoreColor(enable != 0, colorRef);
}

// --- Work -------------------------------------------------------------------------------

void CCR_InitHistgram(void* space)
{
    if (space)
        cs(space)->InitHistgram();
}

void CCR_SetHistgram(void* space, void* dib)
{
    if (!space || !dib)
        return;
    // The wrapper object lives on the stack for this call only.
    CDIB d(dib);
    cs(space)->SetHistgram(&d);
}

int CCR_GetHighFrequencyColors(void* space, int n, unsigned* out, unsigned mask)
{
    return space && out ? cs(space)->GetHighFrequencyColors(n, out, mask) : 0;
}

int CCR_DivideColorSpace(void* space, int n) { return space ? cs(space)->DivideColorSpace(n) : 0; }

void CCR_MakePalette(void* space)
{
    if (space)
        cs(space)->MakePalette();
}

void CCR_MergePalette(void* space, DNISR_LOGPALETTE* palette)
{
    if (space)
        cs(space)->MergePalette(palette);
}

void CCR_SetPalette(void* space, DNISR_LOGPALETTE* palette)
{
    if (space)
        cs(space)->SetPalette(palette);
}

int CCR_NormalizePalette(void* space, unsigned mask)
{
    return space ? cs(space)->NormalizePalette(mask) : 0;
}

unsigned CCR_NormalizeColor(void* space, unsigned colour, unsigned mask)
{
    // Without a space the colour comes back unchanged, not as 0.
    return space ? cs(space)->NormalizeColor(colour, mask) : colour;
}

int CCR_MaskPalette(void* space, unsigned mask) { return space ? cs(space)->MaskPalette(mask) : 0; }

// Masking needs no state from the space, so the handle is ignored and may be null.
unsigned CCR_MaskColor(void*, unsigned colour, unsigned mask) { return CColorSpace::MaskColor(colour, mask); }

void CCR_SortPalette(void* space, int first, int last, CCR_COMPARE compare)
{
    if (space)
        cs(space)->SortPalt(first, last, compare);
}

void CCR_SortPaletteByNeuronNetwork(void* space, int first, int last, unsigned* out)
{
    if (space)
        cs(space)->NeuroSortPalt(first, last, out);
}

DNISR_LOGPALETTE* CCR_ConvertToPalette(void* space) { return space ? cs(space)->ConvertToPalette() : nullptr; }

// The dithering conversions differ only in the method called; each returns null when the space or
// the image is null.
#define KV_CCR_CONVERT(NAME, CALL)                                                                 \
    void* NAME(void* space, void* dib, int strength)                                               \
    {                                                                                              \
        if (!space || !dib)                                                                        \
            return nullptr;                                                                        \
        CDIB d(dib);                                                                               \
        return cs(space)->CALL(&d, strength);                                                      \
    }
KV_CCR_CONVERT(CCR_ConvertDibErrDiffuse, ConvertDibErrDiffuse)
KV_CCR_CONVERT(CCR_ConvertDibAdaptiveErrDiffuse, ConvertDibAdaptiveErrDiffuse)
KV_CCR_CONVERT(CCR_ConvertDibOrderedDither, ConvertDibOrderedDither)
#undef KV_CCR_CONVERT

void* CCR_ConvertDibFlat(void* space, void* dib)
{
    if (!space || !dib)
        return nullptr;
    CDIB d(dib);
    return cs(space)->ConvertDibFlat(&d);
}

// --- Front end --------------------------------------------------------------------------

namespace dnisimplereduce {

namespace {
// A higher index means a weaker strength: index 0 gives 100, the default index 9 gives 18.
constexpr int kStrength[12] = {100, 80, 60, 40, 32, 25, 22, 20, 19, 18, 17, 16};
// At this limit a 32-bit image takes 12999 * 12999 * 4 = 675,896,004 bytes, which still fits a
// signed 32-bit size.
constexpr int kMaxSide = 12999;

bool sideOk(int32_t v) { return v >= 1 && v <= kMaxSide; }

// Rounds a row up to whole 32-bit words, as DIB rows require. Five pixels of 24 bits are 120 bits;
// (120 + 31) >> 5 is 4 words, so 16 bytes for 15 bytes of colour.
uint32_t rowBytes(int width, int bits) { return ((uint32_t(width) * uint32_t(bits) + 31) >> 5) * 4; }
} // namespace

int SimpleReduceParamInit(DNI_SIMPLE_REDUCE_PARAM* param)
{
    if (!param)
        return DNISR_BADARG;
    *param = DNI_SIMPLE_REDUCE_PARAM{256, 0, 9, 0, nullptr};
    return DNISR_OK;
}

int SimpleReduce(const BITMAPINFO* in, BITMAPINFO** out, const DNI_SIMPLE_REDUCE_PARAM* param)
{
    // With a null argument *out is left as it was; every later failure leaves it null.
    if (!in || !out || !param)
        return DNISR_BADARG;
    *out = nullptr;
    const BITMAPINFOHEADER& h = in->bmiHeader;
    // sideOk also turns away negative heights, which mark top-down DIBs, so only bottom-up images
    // get through.
    if (h.biSize != 40 || !sideOk(h.biWidth) || !sideOk(h.biHeight) || h.biPlanes != 1 ||
        h.biBitCount != 24 || h.biCompression != 0)
        return DNISR_BADARG;
    // The palette holds 256 entries and the strength table 12: anything else would reach
    // outside them.
    if (param->color_count < 1 || param->color_count > 256 || param->strength < 0 || param->strength > 11 ||
        (param->fixed_count > 0 && !param->fixed_palette))
        return DNISR_BADARG;
    // Declared outside the try block so that it outlives the space and can be checked after it.
    void* result = nullptr;
    try {
        void* space = CCR_CreateColorSpace();
        if (!space)
            return DNISR_NOMEMORY;
        // Deletes the space on every way out of the try block, exceptions included. The converted
        // DIB is used after that point.
        struct Guard {
            void* s;
            ~Guard() { CCR_DeleteColorSpace(s); }
        } guard{space};
        CCR_SetReportFunc(space, nullptr);
        CCR_SetAreaEffect(space, 0);
        CCR_SetLowPassFilter(space, 0);
        CCR_SetGammaTable(space, 1.27);
        CCR_SetOptimizeLevel(space, 4);
        CCR_SetScaleY(space, 20);
        CCR_SetScaleU(space, 20);
        CCR_SetScaleV(space, 20);
        CCR_SetAccuracy(space, 24);
        CCR_InitHistgram(space);
        // The flat interface takes non-const pointers, hence the cast.
        void* dib = const_cast<BITMAPINFO*>(in);
        CCR_SetHistgram(space, dib);
        CCR_DivideColorSpace(space, param->color_count);
        // A fixed palette is merged in place of the plain palette step; one of the two must run
        // before sorting and conversion.
        if (param->fixed_count > 0)
            CCR_MergePalette(space, param->fixed_palette);
        else
            CCR_MakePalette(space);
        // The bounds are inclusive: 256 colours sort entries 0 to 255. Sorting moves entries, so
        // it has to come before the conversion stores palette indices in the pixels.
        CCR_SortPalette(space, 0, param->color_count - 1, CCR_CompareColorByYuv);
        result = CCR_ConvertDibAdaptiveErrDiffuse(space, dib, kStrength[param->strength]);
    } catch (...) {
        DNISR_Free(result);
        return DNISR_FAILED;
    }
    // A null conversion result without an exception is reported as lack of memory.
    if (!result)
        return DNISR_NOMEMORY;
    // Callers are promised an 8-bit uncompressed DIB, so the header is checked before the result
    // is handed over; anything else is freed here.
    const BITMAPINFOHEADER& r = static_cast<BITMAPINFO*>(result)->bmiHeader;
    if (r.biSize != 40 || !sideOk(r.biWidth) || !sideOk(r.biHeight) || r.biPlanes != 1 || r.biBitCount != 8 ||
        r.biCompression != 0) {
        DNISR_Free(result);
        return DNISR_FAILED;
    }
    *out = static_cast<BITMAPINFO*>(result);
    return DNISR_OK;
}

int CopyTBitmapToDib(const unsigned char* pixels, int width, int height, int stride, int order,
                     BITMAPINFO* dib)
{
    if (!pixels || !dib)
        return 0;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    // Size and depth must match exactly, because the loop below writes by width and height without
    // further checks.
    if (h.biBitCount != 24 || h.biWidth != width || h.biHeight != height)
        return 0;
    if (order != 0 && order != 1)
        return 1; // nothing copied: the image stays black
    const uint32_t dstStride = rowBytes(width, 24);
    // The depth is 24 by now, so the colour table term is 0 and the bits start right after the
    // 40-byte header.
    uint8_t* bits = reinterpret_cast<uint8_t*>(dib) + 40 + (h.biBitCount <= 8 ? 1024 : 0);
    for (int r = 0; r < height; ++r) {
        // The offset is computed as ptrdiff_t, so large images do not overflow int and a negative
        // stride walks backwards.
        const unsigned char* s = pixels + ptrdiff_t(r) * stride;
        // The source has its top row first and the DIB its bottom row first, so rows are flipped:
        // with height 3, source row 0 goes to DIB row 2.
        uint8_t* d = bits + size_t(height - 1 - r) * dstStride;
        for (int x = 0; x < width; ++x, s += 4, d += 3) {
            // The DIB wants blue, green, red. Order 0 already has that; order 1 has red first, so
            // bytes 0 and 2 swap. Byte 3, alpha, is skipped.
            d[0] = order == 0 ? s[0] : s[2];
            d[1] = s[1];
            d[2] = order == 0 ? s[2] : s[0];
        }
    }
    return 1;
}

int SimpleReduceTBitmap(const unsigned char* pixels, int width, int height, int stride, int order,
                        BITMAPINFO** out, const DNI_SIMPLE_REDUCE_PARAM* param)
{
    if (!pixels || !out || !param)
        return DNISR_BADARG;
    *out = nullptr;
    // Checked before allocating, so a bad size returns DNISR_BADARG; AllocDib would only return
    // null, which is reported as DNISR_NOMEMORY.
    if (!sideOk(width) || !sideOk(height))
        return DNISR_BADARG;
    BITMAPINFO* dib = AllocDib(width, height, 24);
    if (!dib)
        return DNISR_NOMEMORY;
    CopyTBitmapToDib(pixels, width, height, stride, order, dib);
    const int result = SimpleReduce(dib, out, param);
    // The temporary image is freed whether or not the reduction succeeded; *out is a separate DIB.
    FreeDib(dib);
    return result;
}

BITMAPINFO* AllocDib(int width, int height, int bits)
{
    // Null therefore means a side outside 1 to 12999, a depth other than 8, 24 or 32, or a failed
    // allocation.
    if (!sideOk(width) || !sideOk(height))
        return nullptr;
    switch (bits) {
    case 8: return dniDIBAlloc(width, height, 8, 0); // 256 entries, colours used 0
    case 24: return dniDIBAlloc(width, height, 24, 0);
    case 32: return dniDIBAlloc32(width, height);
    default: return nullptr;
    }
}

void FreeDib(BITMAPINFO* dib) { DNISR_Free(dib); }

} // namespace dnisimplereduce
