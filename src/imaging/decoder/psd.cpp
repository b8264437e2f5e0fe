// PSD decoding: the file header, colour mode data, image resources, the layer records and
// their channels, the merged image, and the rules that turn decoded channels into the
// output layers. Every rectangle and count from the file is bounded before it sizes an
// image, and every channel is located by explicit positioning.
#include "imaging/decoder/psd.h"
#include "imaging/decoder/jpeg.h"
#include "imaging/dib/memory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dnimgdecoder_psd {
namespace {
using namespace dnimgdecoder;

constexpr uint32_t kMaxLayers = 1024;
constexpr uint32_t kMaxEntries = 1024;
constexpr uint32_t kMaxExtras = 256;
constexpr uint32_t kMaxBlocks = 1024;
constexpr int32_t kMaxOutputLayers = 999;
// Limits for one layer or mask rectangle. Both apply: 20000 by 7200 is exactly 144000000 pixels
// and passes, 20000 by 7201 does not.
constexpr int64_t kMaxSide = 20000;
constexpr int64_t kMaxPixels = 144000000;

enum Mode : uint32_t { kBitmap = 0, kGrey = 1, kIndexed = 2, kRGB = 3, kCMYK = 4, kMulti = 7, kDuotone = 8, kLab = 9 };

// One channel of a layer. Ids from 0 up are colour planes, -1 is transparency and -2 the user
// mask. length includes the two-byte compression word. slot is 0 for colour and counts from 1 for
// the delivered negative ids.
struct PSD_CHANNEL_INFO {
    int16_t id;
    uint32_t length;
    int32_t layer; // record index + 1
    int32_t slot;
    bool deliver;
};

// Lives in a block from allocBlock without a constructor. readLayerRecord sets maskPresent just
// when a mask is found, so the block must arrive zeroed.
struct PSD_LAYER_RECORD {
    int32_t top, left, bottom, right;
    int16_t channelCount;
    PSD_CHANNEL_INFO* channels;
    uint8_t opacity;
    uint8_t flags;
    bool maskPresent;
    int32_t maskTop, maskLeft, maskBottom, maskRight;
    uint8_t maskDefault;
    uint8_t maskFlags;
    // Takes the longest name a length byte allows, 255 characters, and the closing zero.
    char name[256];
    int32_t colourEntry; // the colour entry this layer made in this pass, -1 before
};

// One decoded image on its way to an output layer. The entry owns dib until it is freed in
// emitLayerEntries, emitMerged or releaseState; output layers receive copies. x and y are document
// coordinates.
struct PSD_OUTPUT_ENTRY {
    BITMAPINFO* dib;
    int32_t kind; // channel id; 0 for the colour image
    // Value for the area the channel does not cover: the mask's default for a user mask, 0
    // otherwise. relay, postProcess and the mask merging use it.
    uint8_t fill;
    int32_t x, y, width, height;
    int32_t layer;
    int32_t slot;
    bool deliver;
    bool hidden;
    int32_t record; // index of the layer record, -1 for the merged image
};

// Raw memory behind dec->priv, so members must stay plain data. The options in the first group are
// set once in the INFO pass and survive into the decode pass; beginPass and the header readers
// renew the document's values.
struct PSD_DECODER_STATE {
    DNIDECODER_IMPL* dec;
    int32_t layerMode;
    int32_t channelSelection;
    bool mergedOnly, skipHidden, pad, transparency, userMask, fillOn;
    uint32_t fillColour;
    bool colourCount, transparentIndexOn, opacity, extraAlpha, widen;

    uint32_t version, channels, height, width, depth, mode;
    int32_t outputDepth;
    // Set for images of 8 bits or less with further channels: they are output as 24-bit, because a
    // per-pixel alpha is accepted by validate only beside a direct-colour image.
    bool convert24;
    uint32_t baseChannels;
    int32_t paletteCount;
    int32_t transparentIndex;

    uint32_t layerCount;
    bool hasLayers;
    PSD_LAYER_RECORD* layers;
    uint32_t entryCount;
    PSD_OUTPUT_ENTRY entries[kMaxEntries];
    uint32_t extraCount;
    BITMAPINFO* extras[kMaxExtras];
    uint32_t* byteCounts;
    size_t byteCountCapacity;
    uint8_t* rowBuffer;
    size_t rowBufferSize;

    // Output layer numbers counted from 1; the il functions take the number less one.
    int32_t imageLayerNo, alphaLayerNo, previousLayer;
    bool emitted, stopped;
    uint32_t blockCount;
    void* blocks[kMaxBlocks];
};

PSD_DECODER_STATE* stateOf(DNIDECODER_IMPL* dec) { return static_cast<PSD_DECODER_STATE*>(dec->priv); }

[[noreturn]] void fail(int32_t code) { dnimg::error_abort(code); }

// Lets an allocation be used inside an expression: null becomes a MEMORY error, so callers need no
// test of their own.
BITMAPINFO* need(BITMAPINFO* dib)
{
    if (!dib)
        fail(DNIRESULT_MEMORY);
    return dib;
}

// --- Reading ---------------------------------------------------------------------------

void seekTo(DNIDECODER_IMPL* dec, uint64_t pos)
{
    // Standing exactly at the end is allowed; the check also makes the narrowing to 32 bits
    // lossless.
    if (pos > rdfsize_get(dec))
        fail(DNIRESULT_READ);
    rdpos_set(dec, static_cast<uint32_t>(pos));
}

// Adds in 64 bits, so a huge length cannot wrap: 100 + 0xFFFFFFFF is refused by seekTo, where
// 32-bit arithmetic would land on 99.
void skip(DNIDECODER_IMPL* dec, uint64_t n) { seekTo(dec, uint64_t(rdpos_get(dec)) + n); }

// Reinterprets the word as signed, so 0xFFFF becomes channel id -1.
int16_t getShort(DNIDECODER_IMPL* dec) { return static_cast<int16_t>(get_word(dec)); }
int32_t getInt(DNIDECODER_IMPL* dec) { return static_cast<int32_t>(get_long(dec)); }

// Consumes four bytes even when they do not match.
bool readTag(DNIDECODER_IMPL* dec, const char* tag)
{
    uint8_t b[4];
    for (uint8_t& v : b)
        v = static_cast<uint8_t>(get_byte(dec));
    return std::memcmp(b, tag, 4) == 0;
}

// Maps a linear level to gamma 2.2 for 32-bit samples. Entry 64 is 255 * 0.25^(1/2.2), about
// 135.8, rounded to 136. The table is filled once, on first use.
const uint8_t* gammaTable()
{
    static const struct Table {
        uint8_t v[256];
        Table()
        {
            v[0] = 0;
            for (int i = 1; i < 256; ++i)
                v[i] = static_cast<uint8_t>(std::floor(255.0 * std::pow(i / 256.0, 1 / 2.2) + 0.5));
        }
    } table;
    return table.v;
}

// Whole bytes a sample takes in the file: depth 16 gives 2, depth 32 gives 4, and depth 1 counts
// as 1 because bitmap rows are handled as packed bytes.
uint32_t sampleBytes(uint32_t depth) { return depth <= 8 ? 1 : depth <= 16 ? 2 : depth <= 24 ? 3 : 4; }

// --- Memory of the state ---------------------------------------------------------------

void* allocBlock(PSD_DECODER_STATE* s, size_t size)
{
    // Tested before allocating, so a block that could not be recorded is not created. Recorded
    // blocks are freed together by releaseState, also after an error.
    if (s->blockCount >= kMaxBlocks)
        fail(DNIRESULT_SIZE);
    void* block = dnialloc(size);
    if (!block)
        fail(DNIRESULT_MEMORY);
    s->blocks[s->blockCount++] = block;
    return block;
}

void releaseState(PSD_DECODER_STATE* s)
{
    for (uint32_t i = 0; i < s->extraCount; ++i)
        dniMemFree(&s->extras[i]);
    for (uint32_t i = 0; i < s->entryCount; ++i)
        dniMemFree(&s->entries[i].dib);
    for (uint32_t i = 0; i < s->blockCount; ++i)
        dnifree(s->blocks[i]);
    dniMemFree(&s->byteCounts);
    dniMemFree(&s->rowBuffer);
    // With the counts at zero a second call finds nothing to free. layers pointed into one of the
    // blocks, so it is cleared with them.
    s->extraCount = s->entryCount = s->blockCount = 0;
    s->byteCountCapacity = s->rowBufferSize = 0;
    s->layers = nullptr;
    s->layerCount = 0;
}

// Returns a shared table of at least n words. It is reused from channel to channel, so a later
// call may overwrite or free what an earlier one returned, and old contents are not carried over.
uint32_t* byteCounts(PSD_DECODER_STATE* s, size_t n)
{
    if (n > s->byteCountCapacity) {
        dniMemFree(&s->byteCounts);
        // Cleared before the new allocation, so a failure does not leave a capacity without memory
        // behind it.
        s->byteCountCapacity = 0;
        if (!dniMemAlloc(&s->byteCounts, n * sizeof(uint32_t)))
            fail(DNIRESULT_MEMORY);
        s->byteCountCapacity = n;
    }
    return s->byteCounts;
}

// --- Images ----------------------------------------------------------------------------

void greyRamp(BITMAPINFO* dib)
{
    const uint32_t n = dniDIBPaletteCount(dib);
    RGBQUAD* pal = dniDIBPalette(dib);
    for (uint32_t k = 0; k < n; ++k) {
        // Spreads the entries evenly from black to white: 256 entries give v = k, two give 0 and
        // 255. A single entry is black, which also avoids dividing by zero.
        const auto v = static_cast<uint8_t>(n > 1 ? k * 255 / (n - 1) : 0);
        pal[k] = RGBQUAD{v, v, v, 0};
    }
}

// Needs outputDepth, paletteCount and the output palette, so the header and resources must have
// been read first.
BITMAPINFO* colourImage(PSD_DECODER_STATE* s, int32_t w, int32_t h)
{
    BITMAPINFO* dib = need(dniDIBAlloc(w, h, s->outputDepth, s->paletteCount));
    if (dniDIBIsIndexColor(dib)) {
        RGBQUAD* pal = dniDIBPalette(dib);
        const uint32_t n = std::min<uint32_t>(dniDIBPaletteCount(dib), 256);
        const auto& src = s->dec->out.palette;
        for (uint32_t i = 0; i < n; ++i)
            pal[i] = RGBQUAD{src[i][2], src[i][1], src[i][0], 0};
    }
    return dib;
}

BITMAPINFO* channelImage(int32_t w, int32_t h)
{
    BITMAPINFO* dib = need(dniDIBAlloc(w, h, 8, 256));
    greyRamp(dib);
    return dib;
}

int32_t dibWidth(const BITMAPINFO* d) { return d->bmiHeader.biWidth; }
int32_t dibHeight(const BITMAPINFO* d) { return d->bmiHeader.biHeight; }

// A new image of the size with the depth and palette of like, filled with the value.
BITMAPINFO* filledLike(const BITMAPINFO* like, int32_t w, int32_t h, uint8_t fill)
{
    BITMAPINFO* dib = need(dniDIBAlloc(w, h, like->bmiHeader.biBitCount, int32_t(dniDIBPaletteCount(like))));
    // Without the same palette the copied indices would show other colours.
    if (dniDIBIsIndexColor(like))
        dnimg::img_copypal(dib, like);
    dniDIBFillRectRGBA(dib, nullptr, fill, fill, fill, nullptr);
    return dib;
}

// Scales target by mask, 255 meaning unchanged: 128 * 128 / 255 = 64. Missing images, other depths
// or different sizes leave target as it is, so callers that need the effect must bring both to one
// size first.
void multiplyAlpha(BITMAPINFO* target, const BITMAPINFO* mask)
{
    if (!target || !mask || target->bmiHeader.biBitCount != 8 || mask->bmiHeader.biBitCount != 8 ||
        dibWidth(target) != dibWidth(mask) || dibHeight(target) != dibHeight(mask))
        return;
    for (int32_t y = 0; y < dibHeight(target); ++y) {
        uint8_t* t = dnimg::img_y_adr(target, y);
        const uint8_t* m = dnimg::img_y_adr(mask, y);
        for (int32_t x = 0; x < dibWidth(target); ++x)
            t[x] = static_cast<uint8_t>(t[x] * m[x] / 255);
    }
}

// --- Planes ----------------------------------------------------------------------------

enum class Reader { Bitmap, Plane8, RGB, CMYK };

// Says where one decoded plane goes. dib is borrowed from an entry or an extra image; plane picks
// the byte within a pixel and matters to the RGB and CMYK readers alone.
struct Plane {
    BITMAPINFO* dib;
    int32_t width, height;
    Reader reader;
    int32_t plane;
};

// One sample of the document's depth, as 8 bits, from its bytes.
uint8_t sampleFrom(const uint8_t* b, uint32_t depth)
{
    const uint32_t n = sampleBytes(depth);
    // Samples are big-endian, so the first byte is the most significant: 16-bit 0x8040 becomes
    // 0x80.
    if (n < 4 || depth < 32)
        return b[0];
    // A 32-bit sample is a float stored big-endian; the bits are assembled first and copied over,
    // which avoids aliasing trouble.
    const uint32_t v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    float f;
    std::memcpy(&f, &v, sizeof f);
    // NaN and infinities give 0; converting a NaN to int would be undefined.
    if (!std::isfinite(f))
        return 0;
    // Clamped before the conversion so the index stays within 0 to 255. A value of 0.25 gives
    // 63.75, index 63, and 135 after the gamma table.
    const int i = static_cast<int>(std::min(std::max(f * 255.0f, 0.0f), 255.0f));
    return gammaTable()[i];
}

// One sample of the document's depth read from the stream, as 8 bits.
uint8_t readSample(DNIDECODER_IMPL* dec, uint32_t depth)
{
    uint8_t b[4] = {};
    // Reads the full sample even though often one byte is used, so the stream stands at the next
    // sample.
    for (uint32_t i = 0; i < sampleBytes(depth); ++i)
        b[i] = static_cast<uint8_t>(get_byte(dec));
    return sampleFrom(b, depth);
}

// Unpacks one PackBits row of the given byte count and turns it into `values` samples in
// the row buffer. PackBits works on the row's bytes, whatever the depth; samples the row
// does not reach stay 0.
void unpackRow(PSD_DECODER_STATE* s, uint32_t count, uint32_t values)
{
    DNIDECODER_IMPL* dec = s->dec;
    const uint32_t bytes = sampleBytes(s->depth);
    const size_t total = size_t(values) * bytes;
    // Bytes go to the back half of the buffer's room for them, samples to the front.
    uint8_t* out = s->rowBuffer + s->rowBufferSize - total;
    // The row is cleared first, which is what leaves unreached samples at 0.
    std::memset(out, 0, total);
    uint32_t used = 0;
    size_t n = 0;
    // Stops at whichever comes first, the end of the packed bytes or a full row. Surplus packed
    // bytes need no skipping, because readPlane seeks to the start of the next row.
    while (n < total && used < count) {
        const uint32_t header = static_cast<uint32_t>(get_byte(dec));
        ++used;
        // A header up to 127 announces header + 1 literal bytes, so 2 means three. From 129 up one
        // byte is repeated 257 - header times, so 254 means three copies. 128 does nothing.
        if (header < 128) {
            for (uint32_t k = 0; k <= header && n < total && used < count; ++k, ++used)
                out[n++] = static_cast<uint8_t>(get_byte(dec));
        } else if (header > 128) {
            if (used >= count)
                break;
            const uint8_t v = static_cast<uint8_t>(get_byte(dec));
            ++used;
            for (uint32_t k = 0; k < 257 - header && n < total; ++k)
                out[n++] = v;
        }
    }
    // Both halves may overlap, but sample i is written at offset i and read from offset i * bytes
    // or later, so no unread sample is overwritten.
    for (uint32_t i = 0; i < values; ++i)
        s->rowBuffer[i] = sampleFrom(out + size_t(i) * bytes, s->depth);
}

void storeRow(PSD_DECODER_STATE* s, const Plane& p, int32_t y)
{
    uint8_t* row = dnimg::img_y_adr(p.dib, y);
    const uint8_t* v = s->rowBuffer;
    const int32_t w = p.width;
    switch (p.reader) {
    case Reader::Bitmap:
        // The leftmost pixel is the highest bit, and each pixel gets a byte of its own: x = 10
        // takes bit 5 of byte 1.
        for (int32_t x = 0; x < w; ++x)
            row[x] = (v[x >> 3] >> (7 - (x & 7))) & 1;
        return;
    case Reader::Plane8: std::memcpy(row, v, size_t(w)); return;
    case Reader::RGB:
        // Pixels are stored blue, green, red, so plane 0, red, goes to offset 2.
        for (int32_t x = 0; x < w; ++x)
            row[3 * x + 2 - p.plane] = v[x];
        return;
    case Reader::CMYK:
        // The first three inks are parked in the pixel's own three bytes until the fourth plane
        // arrives and the pixel can be converted. The fourth plane must therefore be read last.
        if (p.plane < 3) {
            for (int32_t x = 0; x < w; ++x)
                row[3 * x + p.plane] = v[x];
            return;
        }
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = row + 3 * x;
            // Samples are stored inverted, 255 meaning no ink. The inks are gathered in a separate
            // array because the conversion writes over the parked bytes.
            const uint8_t ink[4] = {uint8_t(255 - px[0]), uint8_t(255 - px[1]), uint8_t(255 - px[2]),
                                    uint8_t(255 - v[x])};
            ConvertCMYKtoRGB(ink, px);
        }
        return;
    }
}

// Reads one plane: raw from the current position, or PackBits with the row byte counts
// given and the first row at base.
void readPlane(PSD_DECODER_STATE* s, const Plane& p, bool packBits, const uint32_t* counts, uint64_t base)
{
    DNIDECODER_IMPL* dec = s->dec;
    // Bytes to fetch for a bitmap row, samples for the others: a bitmap 10 pixels wide takes (10 +
    // 7) / 8 = 2.
    const uint32_t values = p.reader == Reader::Bitmap ? uint32_t(p.width + 7) / 8 : uint32_t(p.width);
    // unpackRow counts back from the end of the row buffer, so a row larger than the buffer must
    // be refused here.
    if (size_t(values) * sampleBytes(s->depth) > s->rowBufferSize)
        fail(DNIRESULT_DATA);
    // The shared conversion is used by the fourth CMYK plane alone, so the lock is taken once for
    // that plane and not for others.
    const bool convert = p.reader == Reader::CMYK && p.plane == 3;
    std::unique_lock<std::mutex> lock(cmyk_conversion_lock(), std::defer_lock);
    if (convert)
        lock.lock();
    uint64_t at = base;
    for (int32_t y = 0; y < p.height; ++y) {
        if (packBits) {
            // Row starts come from the stored byte counts, so a row whose runs end early or late
            // does not displace the next. Raw rows simply follow one another.
            seekTo(dec, at);
            unpackRow(s, counts[y], values);
            at += counts[y];
        } else if (p.reader == Reader::Bitmap) {
            for (uint32_t x = 0; x < values; ++x)
                s->rowBuffer[x] = static_cast<uint8_t>(get_byte(dec));
        } else {
            for (uint32_t x = 0; x < values; ++x)
                s->rowBuffer[x] = readSample(dec, s->depth);
        }
        storeRow(s, p, y);
        dnimg::do_progress(&dec->progress, uint32_t(y), uint32_t(p.height));
    }
}

// Lab planes take the RGB path and are stored without colour conversion; modes not listed are read
// as one 8-bit plane.
Reader colourReader(const PSD_DECODER_STATE* s)
{
    switch (s->mode) {
    case kBitmap: return Reader::Bitmap;
    case kRGB:
    case kLab: return Reader::RGB;
    case kCMYK: return Reader::CMYK;
    default: return Reader::Plane8;
    }
}

// --- Header, resources, layer records --------------------------------------------------

void readFileHeader(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s)
{
    if (!readTag(dec, "8BPS"))
        fail(DNIRESULT_DATA);
    s->version = get_word(dec);
    vcheck(1, s->version, 1);
    // Six reserved bytes.
    skip(dec, 6);
    s->channels = get_word(dec);
    vcheck(1, s->channels, 256);
    s->height = get_long(dec);
    vcheck(1, s->height, 30000);
    s->width = get_long(dec);
    vcheck(1, s->width, 30000);
    s->depth = get_word(dec);
    vcheck(1, s->depth, 32);
    s->mode = get_word(dec);

    // Deeper samples are reduced to 8 bits by sampleFrom, so 16-bit grey gives an 8-bit image
    // while 1-bit stays 1.
    const int32_t upTo8 = static_cast<int32_t>(std::min<uint32_t>(s->depth, 8));
    // RGB, Lab and CMYK need all their planes to make a pixel; the other modes manage with one.
    uint32_t required = 1;
    switch (s->mode) {
    case kBitmap:
        s->outputDepth = 1;
        s->baseChannels = 1;
        break;
    case kGrey:
    case kIndexed:
    case kDuotone:
        s->outputDepth = upTo8;
        s->baseChannels = 1;
        break;
    case kMulti:
        s->outputDepth = 8;
        s->baseChannels = 1;
        break;
    case kRGB:
    case kLab:
        s->outputDepth = 24;
        s->baseChannels = required = 3;
        break;
    case kCMYK:
        s->outputDepth = 24;
        s->baseChannels = required = 4;
        break;
    default: fail(DNIRESULT_UNSUPPORTED);
    }
    if (s->channels < required)
        fail(DNIRESULT_DATA);
    // In bitmap mode a 0 bit is white and a 1 bit black.
    if (s->mode == kBitmap) {
        auto& pal = dec->out.palette;
        pal[0][0] = pal[0][1] = pal[0][2] = 255;
        pal[1][0] = pal[1][1] = pal[1][2] = 0;
    }

    const uint32_t modeData = get_long(dec);
    // 768 bytes are a palette of 256 entries stored by component: all reds, then all greens, then
    // all blues. Data of another length is skipped.
    if (modeData == 768) {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i)
                dec->out.palette[i][c] = static_cast<uint8_t>(get_byte(dec));
    } else {
        skip(dec, modeData);
    }

    // An 8-bit grey image with one more channel, for example, is declared as 24-bit so the extra
    // channel can serve as its alpha.
    s->convert24 = s->outputDepth <= 8 && s->channels > 1;
    set_size(dec, int32_t(s->width), int32_t(s->height), s->convert24 ? 24 : s->outputDepth, 0);
    if (s->channels > s->baseChannels)
        set_alpha(dec, 1);
}

// Walks the resource blocks for the two palette values it uses. A block that makes no sense ends
// the walk without an error, since the section length already tells where reading resumes.
void readResources(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s)
{
    const uint32_t length = get_long(dec);
    const uint64_t end = uint64_t(rdpos_get(dec)) + length;
    // 12 bytes are the smallest block header: tag 4, id 2, empty padded name 2, size 4.
    while (rdpos_get(dec) < end && end - rdpos_get(dec) >= 12) {
        if (!readTag(dec, "8BIM"))
            break;
        const uint32_t id = get_word(dec);
        const uint32_t nameLength = static_cast<uint32_t>(get_byte(dec));
        // The length byte and the name together are padded to an even size: length 0 skips 1 more
        // byte, length 3 skips 3, length 4 skips 5.
        skip(dec, nameLength + ((nameLength + 1) & 1));
        const uint32_t size = get_long(dec);
        const uint64_t dataStart = rdpos_get(dec);
        if (dataStart > end || size > end - dataStart)
            break;
        // 1046 holds the number of colours in use and 1047 the transparent index. A count outside
        // 2 to 255 leaves paletteCount at 0.
        if (id == 1046 && size >= 2) {
            const uint32_t count = get_word(dec);
            if (s->colourCount && count >= 2 && count <= 255)
                s->paletteCount = static_cast<int32_t>(count);
        } else if (id == 1047 && size >= 2) {
            const uint32_t index = get_word(dec);
            if (s->transparentIndexOn && index <= 255)
                s->transparentIndex = static_cast<int32_t>(index);
        }
        // Positions from the start of the data, whatever part of it was read; odd sizes carry one
        // padding byte.
        seekTo(dec, dataStart + size + (size & 1));
    }
    seekTo(dec, end);
}

void checkRect(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    // Subtracts in 64 bits, because edges of opposite sign can differ by more than an int32_t
    // holds.
    const int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
    if (w < 0 || h < 0)
        return; // an inverted rectangle is never decoded
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        fail(DNIRESULT_SIZE);
}

// Reads one record in file order and leaves the stream at the next one. No pixels are touched, but
// both rectangles are bounded and each channel's fate is fixed here for layerChannel.
void readLayerRecord(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s, uint32_t index)
{
    PSD_LAYER_RECORD& L = s->layers[index];
    // 0 is a valid entry index, so "none yet" needs a value of its own.
    L.colourEntry = -1;
    L.top = getInt(dec);
    L.left = getInt(dec);
    L.bottom = getInt(dec);
    L.right = getInt(dec);
    L.channelCount = getShort(dec);
    if (L.channelCount <= 0)
        fail(DNIRESULT_DATA);
    if (L.channelCount > 256)
        fail(DNIRESULT_SIZE);
    L.channels = static_cast<PSD_CHANNEL_INFO*>(allocBlock(s, sizeof(PSD_CHANNEL_INFO) * size_t(L.channelCount)));
    for (int32_t c = 0; c < L.channelCount; ++c) {
        L.channels[c].id = getShort(dec);
        L.channels[c].length = get_long(dec);
        // Counted from 1, because emit takes layer 0 for the merged image.
        L.channels[c].layer = int32_t(index) + 1;
    }
    if (!readTag(dec, "8BIM"))
        fail(DNIRESULT_DATA);
    skip(dec, 4); // blend key
    L.opacity = static_cast<uint8_t>(get_byte(dec));
    get_byte(dec); // clipping
    L.flags = static_cast<uint8_t>(get_byte(dec));
    get_byte(dec);
    const uint32_t extra = get_long(dec);
    const uint64_t extraEnd = uint64_t(rdpos_get(dec)) + extra;
    if (extra != 0) {
        const uint32_t maskLength = get_long(dec);
        // 18 bytes are the four edges, the default value and the flags. Longer mask data is
        // skipped past that point, shorter data is skipped whole and the layer counts as having no
        // mask.
        if (maskLength >= 18) {
            L.maskPresent = true;
            L.maskTop = getInt(dec);
            L.maskLeft = getInt(dec);
            L.maskBottom = getInt(dec);
            L.maskRight = getInt(dec);
            L.maskDefault = static_cast<uint8_t>(get_byte(dec));
            L.maskFlags = static_cast<uint8_t>(get_byte(dec));
            skip(dec, maskLength - 18);
        } else {
            skip(dec, maskLength);
        }
        // The length is read before skip takes the position, so the distance counts from behind
        // the length word.
        skip(dec, get_long(dec)); // blending ranges
        const uint32_t nameLength = static_cast<uint32_t>(get_byte(dec));
        for (uint32_t i = 0; i < nameLength; ++i)
            L.name[i] = static_cast<char>(get_byte(dec));
        L.name[nameLength] = 0;
        // The name with its length byte is padded to a multiple of four: 5 characters make 6 bytes
        // and need 2 more.
        skip(dec, (4 - (nameLength + 1) % 4) % 4);
        // The additional blocks are stepped over, not used; a malformed one ends the walk and the
        // seek below restores the position.
        while (rdpos_get(dec) < extraEnd && extraEnd - rdpos_get(dec) >= 12) {
            if (!readTag(dec, "8BIM"))
                break;
            skip(dec, 4);
            const uint32_t length = get_long(dec);
            if (length < 1 || length > extraEnd - rdpos_get(dec))
                break;
            skip(dec, length);
        }
        seekTo(dec, extraEnd);
    }
    checkRect(L.top, L.left, L.bottom, L.right);
    if (L.maskPresent)
        checkRect(L.maskTop, L.maskLeft, L.maskBottom, L.maskRight);

    // Delivered negative ids get slots in file order: ids -1, 0, 1, 2, -2 give slots 1, 0, 0, 0,
    // 2. Selection 1 drops the masks, selection 2 keeps nothing but the masks, and emit relies on
    // the slot to recognise the alpha.
    int32_t slot = 0;
    for (int32_t c = 0; c < L.channelCount; ++c) {
        PSD_CHANNEL_INFO& ch = L.channels[c];
        if (ch.id == -1)
            ch.deliver = s->channelSelection != 2 && s->transparency;
        else if (ch.id < -1)
            ch.deliver = s->channelSelection != 1;
        else
            ch.deliver = s->channelSelection != 2;
        ch.slot = ch.id < 0 && ch.deliver ? ++slot : 0;
    }
}

// Reads the layer records; false when the document has no layers. The position is then
// after the records (or at the end of the section when there are none).
bool readLayerSection(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s, uint64_t* sectionEnd)
{
    const uint32_t length = get_long(dec);
    *sectionEnd = uint64_t(rdpos_get(dec)) + length;
    s->layerCount = 0;
    if (s->mergedOnly || length == 0) {
        seekTo(dec, *sectionEnd);
        return false;
    }
    // Documents that keep their layers only in additional blocks give an empty list.
    if (get_long(dec) == 0) {
        seekTo(dec, *sectionEnd);
        return false;
    }
    // The stored count may be negative, and its magnitude is the number of layers. Widening to 32
    // bits first keeps -32768 representable, which the limit then refuses.
    const uint32_t count = static_cast<uint32_t>(std::abs(int32_t(getShort(dec))));
    if (count > kMaxLayers)
        fail(DNIRESULT_SIZE);
    if (count == 0) {
        seekTo(dec, *sectionEnd);
        return false;
    }
    set_alpha(dec, 1);
    s->layers = static_cast<PSD_LAYER_RECORD*>(allocBlock(s, sizeof(PSD_LAYER_RECORD) * count));
    for (uint32_t i = 0; i < count; ++i) {
        dnimg::do_progress(&dec->progress, i, count);
        s->layerCount = i + 1;
        readLayerRecord(dec, s, i);
    }
    return true;
}

// --- Layer channels ----------------------------------------------------------------------

uint32_t addEntry(PSD_DECODER_STATE* s)
{
    if (s->entryCount >= kMaxEntries)
        fail(DNIRESULT_DATA);
    PSD_OUTPUT_ENTRY& e = s->entries[s->entryCount];
    e = PSD_OUTPUT_ENTRY{};
    e.record = -1;
    return s->entryCount++;
}

// Decodes one channel from the current position into an entry. Transparency and masks get an entry
// each; the colour planes of a layer share the entry made by plane 0. It may return at many points
// with the stream anywhere in the channel, since readLayerChannels positions for the next.
void layerChannel(PSD_DECODER_STATE* s, uint32_t index, const PSD_CHANNEL_INFO& ch)
{
    DNIDECODER_IMPL* dec = s->dec;
    PSD_LAYER_RECORD& L = s->layers[index];
    if (L.flags & 16)
        return;
    if (L.top < 0 && L.left < 0 && L.bottom < 0 && L.right < 0 && (L.bottom <= L.top || L.right <= L.left))
        return;
    // Transparency is decoded even when its delivery is switched off; emitLayerEntries then drops
    // the entry.
    const bool read = ch.id == -1 ? s->channelSelection != 2 : ch.deliver;
    if (!read)
        return;
    // A mask has its own rectangle; without mask data in the record the layer's is used.
    const bool useMask = ch.id < -1 && L.maskPresent;
    const int32_t top = useMask ? L.maskTop : L.top, left = useMask ? L.maskLeft : L.left;
    const int32_t bottom = useMask ? L.maskBottom : L.bottom, right = useMask ? L.maskRight : L.right;
    // An inverted rectangle makes no entry, but an empty one goes on: its entry gets a real image
    // later in postProcess.
    if (right < left || bottom < top)
        return;
    const int32_t w = right - left, h = bottom - top;
    const bool hidden = (L.flags & 2) != 0;

    Plane plane{nullptr, w, h, Reader::Plane8, 0};
    if (ch.id < 0) {
        const uint32_t i = addEntry(s);
        PSD_OUTPUT_ENTRY& e = s->entries[i];
        // An empty channel gets an image of 0 by 0, while the entry keeps w and h as found.
        e.dib = channelImage(w > 0 && h > 0 ? w : 0, w > 0 && h > 0 ? h : 0);
        e.kind = ch.id;
        e.fill = useMask ? L.maskDefault : 0;
        e.x = left;
        e.y = top;
        e.width = w;
        e.height = h;
        e.layer = ch.layer;
        e.slot = ch.slot;
        e.hidden = hidden;
        // Undelivered entries are still decoded and take part in postProcess.
        e.deliver = ch.deliver && !(hidden && s->skipHidden);
        e.record = int32_t(index);
        plane.dib = e.dib;
        plane.reader = s->mode == kBitmap ? Reader::Bitmap : Reader::Plane8;
    } else {
        plane.reader = colourReader(s);
        plane.plane = ch.id;
        // Colour planes beyond the mode's own are not part of the colour image.
        if ((plane.reader == Reader::RGB && ch.id > 2) || (plane.reader == Reader::CMYK && ch.id > 3))
            return;
        if (ch.id == 0) {
            const uint32_t i = addEntry(s);
            PSD_OUTPUT_ENTRY& e = s->entries[i];
            e.dib = colourImage(s, w > 0 && h > 0 ? w : 0, w > 0 && h > 0 ? h : 0);
            e.kind = 0;
            e.x = left;
            e.y = top;
            e.width = w;
            e.height = h;
            e.layer = ch.layer;
            e.slot = ch.slot;
            e.hidden = hidden;
            e.deliver = ch.deliver && !(hidden && s->skipHidden);
            e.record = int32_t(index);
            L.colourEntry = int32_t(i);
        } else if (L.colourEntry < 0) {
            fail(DNIRESULT_DATA);
        }
        plane.dib = s->entries[L.colourEntry].dib;
    }
    if (w == 0 || h == 0)
        return;
    // A channel is read no further than its stored length: one whose rows do not fit in it
    // (a user mask stored as its compression word alone, while the mask rectangle is not
    // empty) keeps the entry's fill instead of reading into the next channel.
    const auto keepFill = [&] {
        const uint8_t fill = useMask ? L.maskDefault : 0;
        // Colour planes are left alone, because filling the shared image would wipe out planes
        // already stored in it.
        if (ch.id < 0)
            dniDIBFillRectRGBA(plane.dib, nullptr, fill, fill, fill, nullptr);
    };
    if (ch.length < 2) {
        keepFill();
        return;
    }
    // 0 is raw and 1 is PackBits; the word is part of the channel's length, hence the 2 taken off
    // below.
    const uint32_t compression = get_word(dec);
    if (compression > 1)
        fail(DNIRESULT_UNSUPPORTED);
    const uint64_t available = uint64_t(ch.length) - 2;
    const uint64_t values = plane.reader == Reader::Bitmap ? uint64_t(w + 7) / 8 : uint64_t(w);
    uint64_t base = rdpos_get(dec);
    const uint32_t* counts = nullptr;
    if (compression == 1) {
        // The table of row lengths takes two bytes a row and must fit before it is read.
        if (uint64_t(h) * 2 > available) {
            keepFill();
            return;
        }
        uint32_t* table = byteCounts(s, size_t(h));
        uint64_t packed = 0;
        for (int32_t y = 0; y < h; ++y)
            packed += table[y] = get_word(dec);
        if (packed > available - uint64_t(h) * 2) {
            keepFill();
            return;
        }
        counts = table;
        // The first packed row starts right behind the table.
        base = rdpos_get(dec);
    } else if (values * uint64_t(h) * sampleBytes(s->depth) > available) {
        keepFill();
        return;
    }
    readPlane(s, plane, compression == 1, counts, base);
    // Works the layer's opacity into its transparency: alpha 200 with opacity 128 becomes 200 *
    // 128 / 255 = 100. At 255 nothing would change.
    if (s->opacity && ch.id == -1 && L.opacity < 255) {
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = dnimg::img_y_adr(plane.dib, y);
            for (int32_t x = 0; x < w; ++x)
                row[x] = static_cast<uint8_t>(row[x] * L.opacity / 255);
        }
    }
}

void readLayerChannels(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s)
{
    // The row buffer must hold the widest row of the document, a layer or a mask at up to four
    // bytes a sample. Inverted rectangles give negative widths and lose against the document's.
    int64_t widest = s->width;
    for (uint32_t i = 0; i < s->layerCount; ++i) {
        const PSD_LAYER_RECORD& L = s->layers[i];
        widest = std::max<int64_t>(widest, int64_t(L.right) - L.left);
        if (L.maskPresent)
            widest = std::max<int64_t>(widest, int64_t(L.maskRight) - L.maskLeft);
    }
    s->rowBufferSize = size_t(4 * widest);
    if (!dniMemAlloc(&s->rowBuffer, s->rowBufferSize))
        fail(DNIRESULT_MEMORY);
    // Channel data follows the records in the same order. Each start is the previous one plus its
    // stored length, so a skipped or partly read channel does not disturb the next.
    uint64_t at = rdpos_get(dec);
    for (uint32_t i = 0; i < s->layerCount; ++i) {
        const PSD_LAYER_RECORD& L = s->layers[i];
        for (int32_t c = 0; c < L.channelCount; ++c) {
            seekTo(dec, at);
            layerChannel(s, i, L.channels[c]);
            at += L.channels[c].length;
        }
    }
}

// --- Post-processing of the entries ------------------------------------------------------

void replaceImage(PSD_OUTPUT_ENTRY& e, BITMAPINFO* dib)
{
    dnifree(e.dib);
    e.dib = dib;
    e.width = dibWidth(dib);
    e.height = dibHeight(dib);
}

// The image of e re-laid on a new image of the rectangle, filled with the entry's fill.
void relay(PSD_OUTPUT_ENTRY& e, int32_t x, int32_t y, int32_t w, int32_t h)
{
    BITMAPINFO* dib = filledLike(e.dib, w, h, e.fill);
    // The offset is the old position seen from the new rectangle: an image at x = 30 on a
    // rectangle starting at 10 lands at 20. x and y are changed after the copy because it still
    // needs them.
    dniDIBCopyPartial(dib, e.dib, e.x - x, e.y - y);
    replaceImage(e, dib);
    e.x = x;
    e.y = y;
}

bool sameRect(const PSD_OUTPUT_ENTRY& a, const PSD_OUTPUT_ENTRY& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Shared edges count as contained, so a rectangle contains itself; callers that want a larger one
// also test sameRect.
bool contains(const PSD_OUTPUT_ENTRY& outer, const PSD_OUTPUT_ENTRY& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && int64_t(inner.x) + inner.width <= int64_t(outer.x) + outer.width &&
           int64_t(inner.y) + inner.height <= int64_t(outer.y) + outer.height;
}

// Brings the entries to sizes that fit together before emission. The order matters: empty entries
// get images, padding or widening then moves rectangles, and user masks are multiplied in last, on
// the final rectangles.
void postProcess(PSD_DECODER_STATE* s)
{
    const int32_t W = int32_t(s->width), H = int32_t(s->height);
    bool seenNonEmpty = false;
    for (uint32_t i = 0; i < s->entryCount; ++i) {
        PSD_OUTPUT_ENTRY& e = s->entries[i];
        if (e.width > 0 && e.height > 0) {
            seenNonEmpty = true;
            continue;
        }
        // Empty entries ahead of the first non-empty one get the document's size, later ones a
        // single pixel. filledLike reads the old image before replaceImage frees it.
        replaceImage(e, seenNonEmpty ? filledLike(e.dib, 1, 1, e.fill) : filledLike(e.dib, W, H, e.fill));
    }
    if (s->pad) {
        for (uint32_t i = 0; i < s->entryCount; ++i) {
            PSD_OUTPUT_ENTRY& e = s->entries[i];
            // Once padded, the relaid entries share origin 0, 0 and the document's size.
            if (e.width != W || e.height != H)
                relay(e, 0, 0, W, H);
        }
    } else if (s->widen) {
        // Enlarges a layer's colour image to its user mask when the mask's rectangle encloses it,
        // then enlarges the transparency to match, since alpha and image must end up the same
        // size.
        for (uint32_t i = 0; i < s->entryCount; ++i) {
            PSD_OUTPUT_ENTRY& colour = s->entries[i];
            if (colour.kind != 0)
                continue;
            for (uint32_t j = 0; j < s->entryCount; ++j) {
                const PSD_OUTPUT_ENTRY& mask = s->entries[j];
                if (mask.kind != -2 || mask.layer != colour.layer || mask.x < 0 || mask.y < 0 ||
                    !contains(mask, colour) || sameRect(mask, colour))
                    continue;
                relay(colour, mask.x, mask.y, mask.width, mask.height);
                for (uint32_t k = 0; k < s->entryCount; ++k) {
                    PSD_OUTPUT_ENTRY& t = s->entries[k];
                    // colour already has its new rectangle here, so t is compared with the
                    // enlarged one.
                    if (t.kind == -1 && t.layer == colour.layer && contains(colour, t) && !sameRect(colour, t)) {
                        relay(t, colour.x, colour.y, colour.width, colour.height);
                        break;
                    }
                }
                break;
            }
        }
    }
    // Folds the user mask into the transparency of the same layer, which is the channel that
    // becomes the output alpha.
    if (s->userMask) {
        for (uint32_t i = 0; i < s->entryCount; ++i) {
            const PSD_OUTPUT_ENTRY& mask = s->entries[i];
            if (mask.kind != -2)
                continue;
            for (uint32_t j = 0; j < s->entryCount; ++j) {
                PSD_OUTPUT_ENTRY& t = s->entries[j];
                if (t.kind != -1 || t.layer != mask.layer)
                    continue;
                if (sameRect(mask, t)) {
                    multiplyAlpha(t.dib, mask.dib);
                    continue;
                }
                // multiplyAlpha needs equal sizes, so the mask is laid on the transparency's
                // rectangle first. Where the mask does not reach, its default applies: 255 keeps
                // the alpha, 0 clears it.
                BITMAPINFO* laid = filledLike(mask.dib, t.width, t.height, mask.fill);
                dniDIBCopyPartial(laid, mask.dib, mask.x - t.x, mask.y - t.y);
                multiplyAlpha(t.dib, laid);
                dnifree(laid);
            }
        }
    }
}

// --- Emission ----------------------------------------------------------------------------

void growLayers(PSD_DECODER_STATE* s)
{
    const uint32_t need = uint32_t(std::max(s->imageLayerNo, s->alphaLayerNo));
    // Layers are added on demand, so an output number in use has a layer behind it.
    while (ilGetSize(s->dec) < need)
        ilLayerAdd(s->dec);
}

int32_t setLayerImage(PSD_DECODER_STATE* s, const BITMAPINFO* dib, bool hidden, int32_t x, int32_t y,
                      const char* name)
{
    DNIDECODER_IMPL* dec = s->dec;
    // Returns 1 when the image was stored and 0 when the number is past the limit; the caller
    // frees its own image on 0.
    if (s->imageLayerNo > kMaxOutputLayers)
        return 0;
    growLayers(s);
    const uint32_t index = uint32_t(s->imageLayerNo - 1);
    // The layer gets a new image either way, so dib remains the entry's.
    BITMAPINFO* image = s->convert24 ? dnimg::bmp_conv24(dib) : dniDIBDuplicate(dib);
    if (!image)
        fail(DNIRESULT_MEMORY);
    ilSetBI(dec, index, image);
    // Expresses the transparent index as a 16 by 16 alpha image whose 256 palette entries are
    // opaque except that one. validate accepts this shape beside an indexed image.
    if (!s->convert24 && s->transparentIndexOn && s->transparentIndex >= 0 && dniDIBIsIndexColor(image)) {
        BITMAPINFO* table = need(dniDIBAllocAlpha(16, 16, 8));
        RGBQUAD* a = dniDIBPalette(table);
        for (int i = 0; i < 256; ++i)
            a[i] = RGBQUAD{255, 255, 255, 0};
        a[s->transparentIndex] = RGBQUAD{0, 0, 0, 0};
        ilSetBIA(dec, index, table);
        set_alpha(dec, 1);
    }
    ilSetInvisible(dec, index, hidden);
    ilSetPos(dec, index, x, y);
    if (name)
        ilSetName(dec, index, name);
    return 1;
}

int32_t setLayerAlpha(PSD_DECODER_STATE* s, const BITMAPINFO* dib)
{
    if (s->alphaLayerNo > kMaxOutputLayers)
        return 0;
    growLayers(s);
    ilSetBIA(s->dec, uint32_t(s->alphaLayerNo - 1), need(dniDIBDuplicate(dib)));
    return 1;
}

// b: layer number (0 for the merged image), c: slot, d: channel id.
int32_t emit(PSD_DECODER_STATE* s, const BITMAPINFO* dib, int32_t b, int32_t c, int32_t d, bool hidden,
             int32_t x, int32_t y, const char* name)
{
    // With extraAlpha, further channels of the merged image are treated as alpha, so they reach
    // the multiplication at the end.
    if (s->extraAlpha && b == 0 && c > 1 && d == 0)
        d = -1;
    // Without layers the merged image is the output: slot 0 is its picture, slot 1 its alpha, and
    // higher slots are not stored.
    if (!s->hasLayers) {
        if (s->stopped)
            return 0;
        s->emitted = true;
        if (c == 1)
            return setLayerAlpha(s, dib);
        if (c == 0)
            return setLayerImage(s, dib, hidden, x, y, name);
        return 0;
    }
    // Moves to the next output number when the source layer changes, but not before something was
    // emitted. If layer 2 is skipped, source layers 1 and 3 become outputs 1 and 2, without a gap.
    // Image and alpha numbers move together.
    if (s->emitted && (b == 0 || b != s->previousLayer)) {
        // Past the last permitted number emission stops for good, so later images cannot overwrite
        // the last layer.
        if (s->imageLayerNo > kMaxOutputLayers - 1 || s->alphaLayerNo > kMaxOutputLayers - 1) {
            s->stopped = true;
        } else {
            ++s->imageLayerNo;
            ++s->alphaLayerNo;
        }
    }
    s->previousLayer = b;
    if (s->stopped)
        return 0;
    s->emitted = true;
    int32_t result = 0;
    // Layer 0 is left out, so in a document with layers the merged picture is not stored and
    // emitMerged frees it.
    if (b >= 1 && c == 0 && d == 0)
        result = setLayerImage(s, dib, hidden, x, y, name);
    else if (b >= 1 && c == 1 && d == -1)
        result = setLayerAlpha(s, dib);
    if (s->extraAlpha && b >= 0 && c > 1 && d == -1)
        multiplyAlpha(ilGetBIA(s->dec, uint32_t(b)), dib);
    return result;
}

// Emits in the order the channels were decoded, which keeps the entries of one layer together as
// emit expects. Dropped images are freed at once instead of waiting for releaseState.
void emitLayerEntries(PSD_DECODER_STATE* s)
{
    for (uint32_t i = 0; i < s->entryCount; ++i) {
        PSD_OUTPUT_ENTRY& e = s->entries[i];
        const char* name = e.record >= 0 ? s->layers[e.record].name : nullptr;
        if (!e.deliver || emit(s, e.dib, e.layer, e.slot, e.kind, e.hidden, e.x, e.y, name) == 0)
            dniMemFree(&e.dib);
    }
}

// --- Merged image ------------------------------------------------------------------------

void readMerged(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s)
{
    const uint32_t compression = get_word(dec);
    if (compression > 1)
        fail(DNIRESULT_UNSUPPORTED);
    const int32_t W = int32_t(s->width), H = int32_t(s->height);
    // This index is the entryCount that run noted just before the call and hands to emitMerged.
    const uint32_t index = addEntry(s);
    s->entries[index].dib = colourImage(s, W, H);
    s->entries[index].width = W;
    s->entries[index].height = H;
    // The buffer made for the layers is at least this wide and is kept; a document without layers
    // gets its buffer here.
    if (!s->rowBuffer || s->rowBufferSize < size_t(4) * s->width) {
        dniMemFree(&s->rowBuffer);
        s->rowBufferSize = size_t(4) * s->width;
        if (!dniMemAlloc(&s->rowBuffer, s->rowBufferSize))
            fail(DNIRESULT_MEMORY);
    }
    // Selection 1 needs the colour planes alone; otherwise the further channels are capped to the
    // room in extras.
    const uint32_t channels = s->channelSelection == 1 ? s->baseChannels : std::min(s->channels, s->baseChannels + kMaxExtras);
    const uint32_t* counts = nullptr;
    uint64_t base = rdpos_get(dec);
    if (compression == 1) {
        // The table covers all channels, including those not decoded, because the packed rows
        // start behind the whole of it: 4 channels of 100 rows are 400 words.
        uint32_t* table = byteCounts(s, size_t(s->channels) * H);
        for (size_t i = 0; i < size_t(s->channels) * H; ++i)
            table[i] = get_word(dec);
        counts = table;
        base = rdpos_get(dec);
    }
    const Reader single = s->mode == kBitmap ? Reader::Bitmap : Reader::Plane8;
    for (uint32_t c = 0; c < channels; ++c) {
        Plane plane{nullptr, W, H, single, 0};
        if (c < s->baseChannels) {
            plane.dib = s->entries[index].dib;
            plane.reader = colourReader(s);
            plane.plane = int32_t(c);
        } else {
            s->extras[s->extraCount] = channelImage(W, H);
            // Counted as soon as the image is stored, so releaseState frees it if reading the
            // plane fails.
            plane.dib = s->extras[s->extraCount++];
        }
        if (compression == 1) {
            readPlane(s, plane, true, counts + size_t(c) * H, base);
            // Moves to the next channel's first row by adding this channel's row lengths.
            for (int32_t y = 0; y < H; ++y)
                base += counts[size_t(c) * H + y];
        } else {
            // Raw planes lie one after another, so reading them in order needs no positioning.
            readPlane(s, plane, false, nullptr, 0);
        }
    }
}

void emitMerged(PSD_DECODER_STATE* s, uint32_t index)
{
    if (s->channelSelection != 2 &&
        emit(s, s->entries[index].dib, 0, 0, 0, false, 0, 0, nullptr) == 0)
        dniMemFree(&s->entries[index].dib);
    if (s->channelSelection == 1)
        return;
    // The first extra channel becomes slot 1, the alpha, and the rest follow from 2.
    for (uint32_t n = 0; n < s->extraCount; ++n)
        if (emit(s, s->extras[n], 0, int32_t(n + 1), 0, false, 0, 0, nullptr) == 0)
            dniMemFree(&s->extras[n]);
}

// Last check on image and alpha pairs. A direct-colour image needs an 8-bit alpha of its own size
// with 256 entries; an indexed image needs a 16 by 16 table with at least as many entries as its
// palette. Layers without alpha pass.
void validate(DNIDECODER_IMPL* dec)
{
    for (uint32_t i = 0; i < ilGetSize(dec); ++i) {
        const BITMAPINFO* image = ilGetBI(dec, i);
        const BITMAPINFO* alpha = ilGetBIA(dec, i);
        if (!alpha)
            continue;
        const bool perPixel = image && dniDIBIsIndexColor(alpha) && !dniDIBIsIndexColor(image) &&
                              dibWidth(alpha) == dibWidth(image) && dibHeight(alpha) == dibHeight(image) &&
                              dniDIBPaletteCount(alpha) == 256;
        const bool table = image && dniDIBIsIndexColor(alpha) && dniDIBIsIndexColor(image) &&
                           dibWidth(alpha) == 16 && dibHeight(alpha) == 16 &&
                           dniDIBPaletteCount(alpha) >= dniDIBPaletteCount(image);
        if (!perPixel && !table)
            fail(DNIRESULT_STREAM);
    }
}

// --- Passes ------------------------------------------------------------------------------

void beginPass(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s)
{
    // Both passes parse the file from its first byte, so position, byte order and the emission
    // counters are reset here. The options are left untouched, which lets parameters set between
    // the passes take effect.
    set_byte_order(dec, true);
    rdpos_set_skip(dec, 0);
    init_rgb(dec, 8);
    s->paletteCount = 0;
    s->transparentIndex = -1;
    s->imageLayerNo = s->alphaLayerNo = s->previousLayer = 1;
    s->emitted = s->stopped = false;
    s->hasLayers = false;
}

void setDefaults(PSD_DECODER_STATE* s)
{
    s->layerMode = 0;
    s->channelSelection = 0;
    s->mergedOnly = false;
    s->skipHidden = true;
    s->pad = false;
    s->transparency = true;
    s->userMask = true;
    s->fillOn = true;
    s->fillColour = 0x00FFFFFF;
    s->colourCount = true;
    s->transparentIndexOn = false;
    s->opacity = false;
    s->extraAlpha = false;
    s->widen = false;
}

// Both passes read the header, resources and layer records. INFO stops there after checking that
// the pixel data is plausible; the decode pass goes on to channels, post-processing, emission and
// the merged image, in that order.
int32_t run(DNIDECODER_IMPL* dec, PSD_DECODER_STATE* s, int32_t pass)
{
    beginPass(dec, s);
    readFileHeader(dec, s);
    readResources(dec, s);
    uint64_t sectionEnd = 0;
    s->hasLayers = readLayerSection(dec, s, &sectionEnd);
    if (pass == DNIDEC_PASS_INFO) {
        if (!s->hasLayers)
            seekTo(dec, sectionEnd);
        const uint32_t compression = get_word(dec);
        if (compression > 1) // the merged image's compression, or the first layer channel's
            fail(DNIRESULT_UNSUPPORTED);
        // A merged image the rest of the file cannot hold is refused before its picture is
        // made: raw colour planes take every sample, packed ones their table of row lengths.
        if (!s->hasLayers) {
            // For 100 by 50 pixels of 8-bit RGB, raw data must supply 3 * 50 * 100 = 15000 bytes,
            // while packed data must supply at least its table, 3 * 50 * 2 = 300.
            const uint64_t values = s->mode == kBitmap ? (uint64_t(s->width) + 7) / 8
                                                       : uint64_t(s->width) * sampleBytes(s->depth);
            const uint64_t needed = compression == 1 ? uint64_t(s->channels) * s->height * 2
                                                     : uint64_t(s->baseChannels) * s->height * values;
            if (uint64_t(rdpos_get(dec)) + needed > rdfsize_get(dec))
                fail(DNIRESULT_READ);
        }
        // 0 for a document without layers.
        dec->imageCount = s->layerCount;
        return 0;
    }
    if (s->hasLayers) {
        readLayerChannels(dec, s);
        // Reading the channels leaves the position anywhere in the section, and the merged image
        // starts at its end.
        seekTo(dec, sectionEnd);
        postProcess(s);
        emitLayerEntries(s);
    }
    // The merged image becomes the next entry, so its index is the present count.
    const uint32_t merged = s->entryCount;
    readMerged(dec, s);
    dec->imageCount = s->layerCount;
    emitMerged(s, merged);
    validate(dec);
    // Follows validate, so a direct-colour image and its alpha are known to be of equal size.
    if (s->fillOn) {
        for (uint32_t i = 0; i < ilGetSize(dec); ++i) {
            BITMAPINFO* image = ilGetBI(dec, i);
            const BITMAPINFO* alpha = ilGetBIA(dec, i);
            if (image && alpha && !dniDIBIsIndexColor(image))
                dniFillTransparentRGB(image, alpha, s->fillColour);
        }
    }
    return call_layercallback(dec);
}
} // namespace

// The state exists once the INFO pass has run, so earlier calls are refused. An unknown id or an
// out-of-range choice changes nothing.
int32_t dnidec_setparam_psd(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t extra)
{
    if (!dec || dec->format.id != DNIDEC_FORMAT_PSD || !dec->priv)
        return DNIRESULT_UNSUPPORTED;
    PSD_DECODER_STATE* s = stateOf(dec);
    const bool on = value != 0;
    switch (id) {
    case DNIDEC_PSD_LAYER_MODE:
    case DNIDEC_PSD_CHANNELS:
        if (value > 2)
            return DNIRESULT_UNSUPPORTED;
        (id == DNIDEC_PSD_LAYER_MODE ? s->layerMode : s->channelSelection) = int32_t(value);
        return 0;
    case DNIDEC_PSD_MERGED_ONLY: s->mergedOnly = on; return 0;
    case DNIDEC_PSD_SKIP_HIDDEN: s->skipHidden = on; return 0;
    case DNIDEC_PSD_PAD: s->pad = on; return 0;
    case DNIDEC_PSD_TRANSPARENCY: s->transparency = on; return 0;
    case DNIDEC_PSD_USER_MASK: s->userMask = on; return 0;
    case DNIDEC_PSD_FILL:
        s->fillOn = on;
        // Switching the fill off keeps the former colour.
        if (on)
            s->fillColour = static_cast<uint32_t>(extra);
        return 0;
    case DNIDEC_PSD_COLOUR_COUNT: s->colourCount = on; return 0;
    case DNIDEC_PSD_TRANSPARENT_INDEX: s->transparentIndexOn = on; return 0;
    case DNIDEC_PSD_OPACITY: s->opacity = on; return 0;
    case DNIDEC_PSD_EXTRA_ALPHA: s->extraAlpha = on; return 0;
    case DNIDEC_PSD_WIDEN: s->widen = on; return 0;
    default: return DNIRESULT_UNSUPPORTED;
    }
}

int32_t dni_decode_psd(DNIDECODER_IMPL* dec, int32_t pass)
{
    // Negative passes release what the state holds; counts are zeroed there, so a repeated release
    // is harmless.
    if (pass < 0) {
        if (PSD_DECODER_STATE* s = stateOf(dec))
            releaseState(s);
        return 0;
    }
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(PSD_DECODER_STATE)))
            fail(DNIRESULT_MEMORY);
        PSD_DECODER_STATE* s = stateOf(dec);
        s->dec = dec;
        // Defaults are set in the INFO pass alone, since doing so again would discard the caller's
        // parameters.
        setDefaults(s);
    }
    PSD_DECODER_STATE* s = stateOf(dec);
    if (!s)
        fail(DNIRESULT_MEMORY);
    return run(dec, s, pass);
}

const DNIFORMAT& format()
{
    // Built on first use and shared by later calls.
    static const DNIFORMAT record{DNIDEC_FORMAT_PSD, "psd\0", nullptr, dni_decode_psd, dnidec_setparam_psd};
    return record;
}
} // namespace dnimgdecoder_psd
