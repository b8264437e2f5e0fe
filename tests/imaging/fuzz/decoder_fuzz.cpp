// Feeds arbitrary bytes through the decoder interface the way the bitmap loader uses it,
// then through the DIB operations that work on what it delivered.
#include "imaging/decoder/decoder.h"
#include "imaging/dib/dib.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// Runs an input once through a decoder whose reads and seeks are served from memory by readMemory
// and seekMemory. The first byte selects the file name and the parameter values but stays part of
// the data the decoder reads. For the first layer, onLayer works on duplicates of the image and
// alpha and frees them again. Nothing compares the decoded pixels, so a run fails by crashing,
// hanging or a sanitizer report.
struct Memory {
    const uint8_t* data;
    uint32_t size;
    uint32_t pos;
};

bool readMemory(void* user, void* buffer, uint32_t length, uint32_t* count)
{
    auto* m = static_cast<Memory*>(user);
    // seekMemory stores offsets unchecked, so pos may lie beyond size; comparing first keeps the
    // unsigned subtraction from wrapping. With size 10, pos 8 and length 5 the count is 2.
    const uint32_t n = m->pos < m->size ? (m->size - m->pos < length ? m->size - m->pos : length) : 0;
    std::memcpy(buffer, m->data + m->pos, n);
    m->pos += n;
    *count = n;
    return true;
}

bool seekMemory(void* user, uint32_t offset)
{
    static_cast<Memory*>(user)->pos = offset;
    return true;
}

void closeMemory(void*) {}

int32_t onLayer(DNIDEC_LAYERINFO* info, uint32_t index)
{
    if (index != 0)
        return DNIRESULT_STOP;
    BITMAPINFO* image = nullptr;
    BITMAPINFO* alpha = nullptr;
    if (!dniDIBDuplicateWithAlpha(&image, &alpha, info->image, info->alpha, true))
        return DNIRESULT_MEMORY;
    BITMAPINFO* turned = dnimg::bmp_turn_r(image);
    dniDIBCountColors(image, nullptr);
    dniDIBAlphaCountColors(image, alpha, nullptr);
    dniDIBFree(turned);
    dniDIBFree(image);
    dniDIBFree(alpha);
    return 0;
}

bool onProgress(uint64_t, uint32_t) { return false; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0 is read below, so there must be one, and the size has to fit the 32-bit fields of
    // Memory.
    if (size == 0 || size > 0xFFFFFFF0u)
        return 0;
    // The first byte picks a name, so that both the extension and the content stage run
    // for every format; its other bits pick the formats' parameters.
    static const char* const kNames[] = {"",          "image.png",  "image.PNG", "image.jpg",
                                         "image",     "image.bmp",  "image.gif", "image.tga",
                                         "image.psd", "image.webp", "image.pvr"};
    const char* name = kNames[data[0] % 11];
    // Byte 47 gives 47 % 11 = 3, "image.jpg", and choice 47 / 11 = 4; choice is 23 at most.
    const uint32_t choice = data[0] / 11;
    dniDecoderEnableFormatWEBP();
    dniDecoderEnableFormatPSD();
    dniDecoderEnableFormatPVR();
    Memory memory{data, static_cast<uint32_t>(size), 0};
    DNIDECODER dec = dniCreateDecoder();
    dniSetDecoderLayerCallback(dec, onLayer, 0);
    dniSetDecoderProgressCallback(dec, onProgress, 0);
    if (dniDecoderInitialize(dec, &memory, memory.size, readMemory, seekMemory, closeMemory, name) == 0) {
        int32_t value = 0;
        for (uint32_t code = DNIDEC_INFO_FORMAT; code <= DNIDEC_INFO_LOOP_COUNT; ++code)
            dniDecoderGetDocInfo(dec, code, &value);
        dniSetDecoderParam(dec, 202, choice & 1, 0);                  // PNG
        dniSetDecoderParam(dec, 101, choice & 1, 0);                  // BMP
        dniSetDecoderParam(dec, 103, choice % 3, 0);
        dniSetDecoderParam(dec, 302, choice & 1, 0);                  // GIF
        dniSetDecoderParam(dec, 303, 1, choice & 2);
        dniSetDecoderParam(dec, 304, choice & 4, 0);
        dniSetDecoderParam(dec, 401, choice & 1, 0);                  // JPEG
        dniSetDecoderParam(dec, 503, choice & 1, 0);                  // PSD
        dniSetDecoderParam(dec, 502, (choice >> 1) % 3, 0);
        // Ids 505 to 509 take bits 0 to 4 of choice; as choice is below 32, ids 510 to 513 get 0.
        for (uint32_t id = 505; id <= 513; ++id)
            dniSetDecoderParam(dec, id, (choice >> (id - 505)) & 1, 0xFF00FF);
        dniSetDecoderParam(dec, 801, choice & 1, 0);                  // WebP
        dniDecoderExecute(dec);
    }
    dniCloseDecoder(dec);
    return 0;
}
