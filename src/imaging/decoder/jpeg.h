#pragma once
// The JPEG decoder (format 102; extensions "jpg", "jpeg", "jfif"), over libjpeg-turbo.
// Greyscale files decode to 8-bit indexed DIBs with a grey ramp, all others to 24-bit
// DIBs; CMYK and YCCK files go through the library's own ink-to-screen conversion, which
// the PSD decoder shares. An embedded ICC profile is copied into the decoder's extra data.
//
// Parameter (dniSetDecoderParam after opening):
//   401 value != 0: turn the image upright by the file's EXIF orientation (default off)

#include "imaging/decoder/decoderimpl.h"

#include <mutex>

namespace dnimgdecoder_jpeg {
enum : uint32_t { DNIDEC_JPEG_EXIF_ORIENTATION = 401 };

const DNIFORMAT& format();
int32_t dnidec_setparam_jpeg(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second);
int32_t dni_decode_jpeg(DNIDECODER_IMPL* dec, int32_t pass);
} // namespace dnimgdecoder_jpeg

// --- EXIF information of a JPEG file -------------------------------------------------------

struct tagEXIFG_SEGMENT {
    uint8_t* data;   // the segment's bytes after its length field, owned by the record
    uint32_t length; // bytes at data
    uint32_t marker; // second marker byte plus 0xFF00 (0xFFE0 for APP0)
};
struct tagEXIFG_IFD {
    uint32_t entries;
    uint32_t position; // from the start of the TIFF header
};
struct tagEXIFG_EXIFINFO {
    uint32_t size;        // must be sizeof(tagEXIFG_EXIFINFO); every function checks it
    int32_t byteOrder;    // 1 little-endian (default), 0 big-endian
    int32_t exifVersion;  // "0221" reads 221
    int32_t width;        // from the first SOF0 segment
    int32_t height;
    int32_t orientation;  // from IFD0; 0 when absent
    tagEXIFG_SEGMENT app0;
    tagEXIFG_SEGMENT app1[16];
    tagEXIFG_SEGMENT app2[16];
    tagEXIFG_SEGMENT other[64];
    uint32_t app1Count;
    uint32_t app2Count;
    uint32_t otherCount;
    uint32_t ifdCount;
    tagEXIFG_IFD ifds[83];
    int32_t exifIfdIndex; // index into ifds of the Exif sub-IFD, -1 without one
    uint32_t exifIfdPosition;
    uint32_t makerNotePosition;
    uint32_t orientationPosition;
    uint32_t outsideOffset; // non-zero when an offset points outside its segment
    uint32_t reserved;
};
static_assert(sizeof(tagEXIFG_EXIFINFO) == 2280);

namespace dnimgdecoder {
// The process-wide lock of the ink conversion; held by every caller of ConvertCMYKtoRGB.
std::mutex& cmyk_conversion_lock();
// Four ink bytes (0 no ink .. 255 full ink: cyan, magenta, yellow, black) to blue, green,
// red. Call with cmyk_conversion_lock held.
void ConvertCMYKtoRGB(const uint8_t* cmyk, uint8_t* bgr);
// One YCCK sample of a JPEG file to the four ink bytes.
void conv_ycck_to_cmyk(int32_t y, int32_t cb, int32_t cr, int32_t k, uint8_t* cmyk);

// -1 for a wrong size field; else clears the record (size kept, byte order 1) and gives 0.
int32_t EXIFG_InitializeExifInfo(tagEXIFG_EXIFINFO* info);
// Fills the record from the file: 0, or a negative code (the record is then cleared).
int32_t EXIFG_ExtractExifFromJPEGFile(const char* path, tagEXIFG_EXIFINFO* info);
// Frees the segment copies: 0, or -1 for a null record or a wrong size field.
int32_t EXIFG_Free(tagEXIFG_EXIFINFO* info);
// The file's orientation (1..8; 1 when absent or out of range); false for null arguments.
bool GetJpegExifRotateInfo(const char* path, int32_t* orientation);
// Turns or mirrors the image into the display form of the EXIF orientation; the pointer
// may receive a new DIB. False for a null image, an orientation outside 1..8 or a failure.
bool JpegExifRotate(BITMAPINFO** dib, int32_t orientation);
} // namespace dnimgdecoder
