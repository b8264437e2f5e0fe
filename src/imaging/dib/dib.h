#pragma once
// Device-independent bitmaps (DIBs): one heap block in the published Windows DIB layout,
// a 40-byte information header, the colour table at offset 40 and the pixel rows, all
// little-endian. Rows are stored bottom-up, but every row number y taken by an operation
// counts from the top. Indexed images hold one byte per pixel (the library makes them with
// bit count 8); 24-bit pixels are blue, green, red; 32-bit ones blue, green, red, alpha.
// Row strides are multiples of 4; a 32-bit row is width x 4 bytes.
//
// Transparency travels inside 32-bit pixels or beside the image as an alpha record:
// - per-pixel alpha of a direct-colour image: an 8-bit DIB of the image's size with a
//   grey colour table, each pixel byte the alpha (0 transparent .. 255 opaque);
// - the alpha table of an indexed image: a fixed 16 x 16 8-bit DIB whose colour entry i
//   holds the alpha of colour index i in its blue, green and red bytes (readers take blue)
//   and whose pixels show the ramp 0..255.
//
// Every record an operation returns belongs to the caller, who frees it with dniDIBFree
// (or dnifree). A null record makes operations return false, 0 or null.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    uint32_t biSize;          // 40 in every record the library makes
    int32_t biWidth;
    int32_t biHeight;         // positive: rows stored bottom-up
    uint16_t biPlanes;        // 1
    uint16_t biBitCount;      // 8 (indexed), 24 or 32; up to 8 counts as indexed
    uint32_t biCompression;   // 0; 3 puts 12 bytes of colour masks before the rows
    uint32_t biSizeImage;     // stride x height
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;       // colour-table entries; 0 means 2^bitcount
    uint32_t biClrImportant;
};
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);

// A pointer to the first byte of a DIB block. The colour table follows the header; reach
// it through dniDIBPalette and the rows through dniDIBBits.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
};

// Left, top, right, bottom in top-down pixel coordinates; right and bottom exclusive.
struct DNIRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A colour as one value: red in bits 0-7, green in 8-15, blue in 16-23.
using DNICOLOR = uint32_t;

// --- Making and measuring -------------------------------------------------------------
uint32_t dniWidthBytes(uint32_t bytes); // (n + 3) & ~3
// Bit count up to 8: an 8-bit indexed record whose palette count is 2^bitcount when
// colours is 0 or at least 256, else min(colours, 2^bitcount), never below 2. Above 8: a
// 24-bit record without colour table. Everything zero. Null for negative sizes.
BITMAPINFO* dniDIBAlloc(int32_t width, int32_t height, int32_t bitCount, int32_t colours);
BITMAPINFO* dniDIBAlloc32(int32_t width, int32_t height);
// Bit count above 8: a per-pixel alpha record of the size (all 0). Up to 8: the 16 x 16
// alpha table, every entry 0 (all indices transparent); the size is ignored then.
BITMAPINFO* dniDIBAllocAlpha(int32_t width, int32_t height, int32_t bitCount);
void dniDIBFree(BITMAPINFO* dib);
uint32_t dniDIBPaletteCount(const BITMAPINFO* dib);
RGBQUAD* dniDIBPalette(BITMAPINFO* dib);
const RGBQUAD* dniDIBPalette(const BITMAPINFO* dib);
uint8_t* dniDIBBits(BITMAPINFO* dib);
const uint8_t* dniDIBBits(const BITMAPINFO* dib);
uint32_t dniDIBWidthBytes(const BITMAPINFO* dib);
// Byte size of the whole block: header, colour table, masks and rows.
size_t dniDIBSize(const BITMAPINFO* dib);
bool dniDIBIsIndexColor(const BITMAPINFO* dib);
bool dniDIBIsDirectColor(const BITMAPINFO* dib);

// --- Indexed to direct colour ---------------------------------------------------------
// Pixel indices beyond the colour table read as black with reserved byte 0; alpha-table
// indices beyond the table read as transparent.
bool dniDIBIndexToDirect(BITMAPINFO* destination, const BITMAPINFO* source);
bool dniDIBIndexToDirectAlpha(BITMAPINFO* destination, BITMAPINFO* alphaDestination,
                              const BITMAPINFO* source, const BITMAPINFO* alphaTable);
bool dniDIBIndexToDirectAlpha32(BITMAPINFO* destination, const BITMAPINFO* source,
                                const BITMAPINFO* alphaTable);
// Bare buffers; the table holds 256 entries. Zero strides take the natural ones.
bool dniDIBIndexToDirectLowLevel(uint8_t* dstBits, uint32_t dstStride, const RGBQUAD* table,
                                 const uint8_t* srcBits, uint32_t srcStride, int32_t width,
                                 int32_t height, int32_t bitCount, bool flip, bool keepReserved);

// One row of blue, green, red pixels as red, green, blue, alpha bytes: the alpha from alpha
// (count bytes) or 255 without it. Reads no byte past the count pixels.
void dniBgrRowToRgba(const uint8_t* bgr, const uint8_t* alpha, uint8_t* rgba, int32_t count);

// --- Palettes and whole copies --------------------------------------------------------
void dniDIBCopyPalette(BITMAPINFO* destination, const BITMAPINFO* source);
void dniDIBCopyAlphaPalette(BITMAPINFO* destination, const BITMAPINFO* source);
// The destination must be large enough for the source; that is the caller's duty.
bool dniDIBCopy(BITMAPINFO* destination, const BITMAPINFO* source);
bool dniDIBCopyImageOnly(BITMAPINFO* destination, const BITMAPINFO* source);
bool dniDIBCopyLowLevel(RGBQUAD* dstTable, uint8_t* dstBits, uint32_t dstStride,
                        const RGBQUAD* srcTable, const uint8_t* srcBits, uint32_t srcStride,
                        int32_t width, int32_t height, int32_t bitCount, uint32_t paletteCount,
                        bool flip);
// Places the source's top-left pixel at (x, y) of the destination, clipped. Both must have
// the same bit count (8, 24 or 32); another bit count raises DNIERR 108.
bool dniDIBCopyPartial(BITMAPINFO* destination, const BITMAPINFO* source, int32_t x, int32_t y);

// --- Duplicates -----------------------------------------------------------------------
BITMAPINFO* dniDIBDuplicate(const BITMAPINFO* dib);
BITMAPINFO* dniDIBDuplicate2(const BITMAPINFO* dib, bool toDirect);
bool dniDIBDuplicateWithAlpha(BITMAPINFO** outImage, BITMAPINFO** outAlpha,
                              const BITMAPINFO* image, const BITMAPINFO* alpha, bool toDirect);
bool dniDIBDuplicate32AlphaSeparated(BITMAPINFO** outColour, BITMAPINFO** outAlpha,
                                     const BITMAPINFO* dib32);
bool dniDIBDuplicateAlphaMerge32(BITMAPINFO** out, const BITMAPINFO* dib24,
                                 const BITMAPINFO* alpha);

// --- Block copies, fills and alpha ----------------------------------------------------
// Copies the w x h block at (sx, sy) of the source to (dx, dy), clipped to both records.
// With a mask (8-bit, covering the source block) only pixels whose mask byte is non-zero
// are copied; the alpha copy blends by the mask byte instead. The fourth byte of 32-bit
// destinations is never written.
bool dniDIBBlockCopyMask(BITMAPINFO* destination, int32_t dx, int32_t dy,
                         const BITMAPINFO* source, int32_t sx, int32_t sy, int32_t w, int32_t h,
                         const BITMAPINFO* mask);
bool dniDIBBlockCopyAlpha(BITMAPINFO* destination, int32_t dx, int32_t dy,
                          const BITMAPINFO* source, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          const BITMAPINFO* mask);
// 8-bit: red is the index. A null rectangle is the whole image; a null alpha gives 255.
bool dniDIBFillRectRGBA(BITMAPINFO* dib, const DNIRECT* rect, uint8_t red, uint8_t green,
                        uint8_t blue, const uint8_t* alpha);
bool dniFillTransparentRGB(BITMAPINFO* dib, const BITMAPINFO* alpha, DNICOLOR colour);

// --- Colour counts and saving ---------------------------------------------------------
// Distinct indices (indexed) or colours (24-bit) of the pixels whose mask byte is non-zero;
// 0 for 32-bit images.
uint32_t dniDIBCountColors(const BITMAPINFO* dib, const BITMAPINFO* mask);
uint32_t dniDIBAlphaCountColors(const BITMAPINFO* dib, const BITMAPINFO* alpha,
                                const BITMAPINFO* mask);
// Writes the record as a BMP file.
bool dniDIBSave(const BITMAPINFO* dib, const char* path);

namespace dnimg {
uint32_t DIBGetWidthBytes(const BITMAPINFO* dib);
bool IsPowerOf2(uint32_t n);
// A mip chain: each level halves the previous one (not below 1), same bit count, ends at
// most at 1 x 1. Check level 1 asks for power-of-two sides, 2 also for square ones.
bool IsValidMipmapLayer(const BITMAPINFO* const* levels, uint32_t count, int32_t checkLevel);

// Checked accessors: they raise DNIERR 102 for a null record or a row outside the image
// and 108 for a bit count other than 8, 24 or 32.
uint8_t* img_y_adr(BITMAPINFO* dib, int32_t y);
const uint8_t* img_y_adr(const BITMAPINFO* dib, int32_t y);
int32_t img_x_size(const BITMAPINFO* dib);
int32_t img_y_size(const BITMAPINFO* dib);
int32_t img_c_size(const BITMAPINFO* dib);
uint32_t img_linesize(const BITMAPINFO* dib);
void img_copypal(BITMAPINFO* destination, const BITMAPINFO* source);
void vcheck(int64_t min, int64_t value, int64_t max);
bool dib_header_match(const BITMAPINFO* a, const BITMAPINFO* b);

BITMAPINFO* bmp_conv24(const BITMAPINFO* indexed);
void set_conv_alpha(BITMAPINFO* destination, const BITMAPINFO* indexed,
                    const BITMAPINFO* alphaTable);
// Points every pixel of a fully transparent colour at the first such colour: 1; -1 when
// fewer than two colours are fully transparent; 0 for bad arguments.
int32_t DIBAlphaZeroIntegrate(BITMAPINFO* indexed, const BITMAPINFO* alphaTable);
uint32_t calc_total_colors(const BITMAPINFO* dib, const BITMAPINFO* mask);
uint32_t count_total_colors_alpha(const BITMAPINFO* dib, const BITMAPINFO* alpha,
                                  const BITMAPINFO* mask);

// Quarter turns counter-clockwise (l) and clockwise (r), and the half turn, into new
// records: 8-bit for indexed sources, 24-bit otherwise.
BITMAPINFO* bmp_turn_l(const BITMAPINFO* dib);
BITMAPINFO* bmp_turn_r(const BITMAPINFO* dib);
BITMAPINFO* bmp_turn_180(const BITMAPINFO* dib);
bool bmp_turn_l_image(BITMAPINFO** outImage, BITMAPINFO** outAlpha, const BITMAPINFO* image,
                      const BITMAPINFO* alpha);
bool bmp_turn_r_image(BITMAPINFO** outImage, BITMAPINFO** outAlpha, const BITMAPINFO* image,
                      const BITMAPINFO* alpha);
bool bmp_turn_180_image(BITMAPINFO** outImage, BITMAPINFO** outAlpha, const BITMAPINFO* image,
                        const BITMAPINFO* alpha);
// In place on the caller's pointer: the old record is freed on success.
bool bmp_rotate_90(BITMAPINFO** dib);
bool bmp_rotate_180(BITMAPINFO** dib);
bool bmp_rotate_270(BITMAPINFO** dib);
// Mirrors in place; 8- and 24-bit records only.
bool bmp_flip_h(BITMAPINFO* dib);
bool bmp_flip_v(BITMAPINFO* dib);
} // namespace dnimg
