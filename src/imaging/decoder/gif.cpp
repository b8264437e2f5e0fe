// GIF decoding: the block structure, our own LZW decompressor, interlaced rows, and the
// two ways of flattening an animation (an indexed canvas, or composed true colour).
#include "imaging/decoder/gif.h"
#include "imaging/dib/memory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace dnimgdecoder_gif {
namespace {
using namespace dnimgdecoder;

constexpr uint32_t kMaxFrames = 999;
constexpr int64_t kMaxSide = 20000;
// A picture may pass one limit and still fail the other: 20000 x 7200 is exactly 144000000 pixels
// and passes, while 20000 x 7201 is refused in readImage.
constexpr int64_t kMaxPixels = 144000000;
// Codes grow to at most 12 bits, so 4096 entries hold every code readCode can return.
constexpr int kTableSize = 4096;

struct GifPrivate {
    DNIDECODER_IMPL* dec;
    uint8_t signature[6];
    int32_t screenWidth;
    int32_t screenHeight;
    bool globalFlag;
    int32_t colourResolution;
    int32_t globalSize;
    int32_t background;
    // Three bytes an entry in file order: red, green, blue. It is zeroed before reading, so
    // entries past globalSize are black.
    uint8_t globalTable[256][3];

    int32_t left, top, width, height;
    bool localFlag;
    bool interlaced;
    int32_t localSize;
    uint8_t localTable[256][3];
    bool localSeen;
    int32_t lastLocalSize;
    uint8_t lastLocal[256][3];

    bool controlSeen;
    uint32_t delay;
    // The index that stays unpainted, or -1 for none. Pixels are bytes, so comparing one with -1
    // never matches and no separate flag is needed.
    int32_t transparent;
    int32_t disposal;
    // The disposal of the control block before the current one, which is what must be applied
    // before the current frame is drawn.
    int32_t previousDisposal;
    // One slot a decoded frame. readImage stops at kMaxFrames layers, which keeps the index in
    // range.
    int32_t frameTransparent[kMaxFrames];

    uint32_t prefix[kTableSize];
    uint8_t suffix[kTableSize];
    // Four bytes longer than the table, because decodeImageData may push kTableSize suffixes and
    // then one more pixel, the start of the string.
    uint8_t stack[kTableSize + 4];
    int32_t nextFree, codeSize, clearCode, endCode;
    int32_t blockLeft;
    uint32_t bitBuffer;
    int32_t bitCount;
    bool dataEnded;

    int32_t column, row, interlacePass;
    bool frameComplete;
    uint8_t* rowBits;
    // rowsDecoded restarts with each pass, but rowTotal is summed in the info pass and must
    // survive into the decode pass as the total for progress.
    uint32_t rowsDecoded, rowTotal;

    BITMAPINFO* frame;
    BITMAPINFO* frameAlpha;
    BITMAPINFO* canvas;
    BITMAPINFO* colourCanvas;
    BITMAPINFO* colourCanvasAlpha;
    // The picture the previous frame started from, kept so that disposal 3 can go back to it.
    BITMAPINFO* saved;
    BITMAPINFO* savedAlpha;
    BITMAPINFO* output;
    BITMAPINFO* outputAlpha;
    DNIRECT previousIndexed;
    DNIRECT previousComposed;

    bool animated;
    bool alphaTables, transparentFirst, coalesce, compose, allFrames;
    uint8_t fill[3]; // blue, green, red
    uint32_t imagesSeen;
    uint32_t frames;

    // Writing the caller's RGBA target: each pixel goes there as the colour lut gives its
    // index, and rowsDone tells the rows the data completed.
    bool intoTarget;
    // Each entry holds the four bytes red, green, blue, alpha in memory order, so a pixel is
    // written with a single 4-byte copy.
    uint32_t lut[256];
    uint8_t fillIndex;
    uint8_t* rowsDone; // one flag a row
};

GifPrivate* privateOf(DNIDECODER_IMPL* dec) { return static_cast<GifPrivate*>(dec->priv); }

void freeImage(BITMAPINFO** dib) { dniMemFree(dib); }

// Runs on the release pass and picks up whatever an aborted decode left behind. Pictures already
// handed to a layer are not touched, since decodeFrame clears its pointers after handing them
// over.
void releaseImages(GifPrivate* p)
{
    dnifree(p->rowsDone);
    p->rowsDone = nullptr;
    for (BITMAPINFO** d : {&p->frame, &p->frameAlpha, &p->canvas, &p->colourCanvas,
                           &p->colourCanvasAlpha, &p->saved, &p->savedAlpha, &p->output, &p->outputAlpha})
        freeImage(d);
}

// Lets an allocation be used in the same expression: a null result never comes back, because
// error_abort leaves by an exception.
BITMAPINFO* need(BITMAPINFO* dib)
{
    if (!dib)
        dnimg::error_abort(DNIRESULT_MEMORY);
    return dib;
}

// Replaces *target by a copy of source.
void copyInto(BITMAPINFO** target, const BITMAPINFO* source)
{
    // The copy is made before the old picture is freed, so a failed allocation leaves *target as
    // it was.
    BITMAPINFO* copy = need(dniDIBDuplicate(source));
    dnifree(*target);
    *target = copy;
}

uint8_t* rowOf(BITMAPINFO* dib, int32_t y)
{
    // Rows are stored bottom-up: in a picture 100 rows high, row 0 from the top is the last one in
    // memory, number 99.
    return dniDIBBits(dib) + size_t(dib->bmiHeader.biHeight - 1 - y) * dniDIBWidthBytes(dib);
}

// Accepts "GIF", two digits and a lower-case letter, so 87a and 89a both pass. With n below 6 only
// the bytes present are checked, which lets readScreen recognise a file cut inside its signature.
bool validSignature(const uint8_t* s, int32_t n)
{
    static const char kGif[] = "GIF";
    for (int32_t i = 0; i < n; ++i) {
        const bool ok = i < 3 ? s[i] == uint8_t(kGif[i]) : i < 5 ? std::isdigit(s[i]) != 0 : std::islower(s[i]) != 0;
        if (!ok)
            return false;
    }
    return true;
}

// Reads len bytes in end-of-data mode; false when the data ends first.
bool readBytes(DNIDECODER_IMPL* dec, uint8_t* dst, int32_t len)
{
    if (len <= 0)
        return true;
    const int32_t n = get_read(dec, dst, static_cast<uint32_t>(len));
    return n == len;
}

// Skips sub-blocks up to the zero-length terminator; false when the data ends first.
bool skipBlocks(DNIDECODER_IMPL* dec)
{
    // A size byte is at most 255, so one sub-block always fits.
    uint8_t scratch[256];
    for (;;) {
        const int32_t n = get_byte(dec);
        if (n <= 0)
            return n == 0;
        if (!readBytes(dec, scratch, n))
            return false;
    }
}

// --- Start of each pass ----------------------------------------------------------------

void readScreen(DNIDECODER_IMPL* dec, GifPrivate* p)
{
    set_byte_order(dec, false);
    bool found = false, shortSignature = false;
    // The signature is looked for at the start and then behind a few fixed lengths of leading
    // data. The first match wins, and reading goes on right after it.
    for (uint32_t base : {0u, 64u, 128u, 256u, 512u}) {
        rdpos_set_skip(dec, base);
        set_eof_mode(dec, true);
        const int32_t n = get_read(dec, p->signature, 6);
        if (n == 6 && validSignature(p->signature, 6)) {
            found = true;
            break;
        }
        // A file that holds only "GIF8" is a read error, being the start of a real GIF, whereas
        // six bytes of something else are a data error.
        if (base == 0 && n > 0 && n < 6 && validSignature(p->signature, n))
            shortSignature = true;
    }
    if (!found)
        dnimg::error_abort(shortSignature ? DNIRESULT_READ : DNIRESULT_DATA);
    // The screen descriptor and the global table must be complete.
    set_eof_mode(dec, false);
    p->screenWidth = static_cast<int16_t>(get_word(dec));
    p->screenHeight = static_cast<int16_t>(get_word(dec));
    const uint32_t packed = static_cast<uint32_t>(get_byte(dec));
    p->background = get_byte(dec);
    get_byte(dec); // aspect
    p->globalFlag = (packed & 0x80) != 0;
    p->colourResolution = static_cast<int32_t>((packed >> 4) & 7);
    // The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256.
    p->globalSize = 2 << (packed & 7);
    // Without a global table the limit is 0, so any other background index falls back to 0.
    if (p->background > (p->globalFlag ? p->globalSize : 0))
        p->background = 0;
    std::memset(p->globalTable, 0, sizeof p->globalTable);
    if (p->globalFlag && get_read(dec, p->globalTable, uint32_t(3 * p->globalSize)) != 3 * p->globalSize)
        dnimg::error_abort(DNIRESULT_READ);

    dec->imageCount = 1;
    set_size(dec, p->screenWidth, p->screenHeight, 8, 256);
    init_rgb(dec, 8);
    if (p->globalFlag)
        std::memcpy(dec->out.palette, p->globalTable, size_t(3) * p->globalSize);
    set_eof_mode(dec, true);

    // Both passes come through here, so the state that builds up from block to block starts again.
    // What the info pass learned for the decode pass, animated and rowTotal, is left alone on
    // purpose, as are the parameters.
    p->controlSeen = false;
    p->delay = 0;
    p->transparent = -1;
    p->disposal = 0;
    p->previousDisposal = -1;
    std::fill(std::begin(p->frameTransparent), std::end(p->frameTransparent), -1);
    p->localSeen = false;
    p->imagesSeen = 0;
    p->frames = 0;
    p->rowsDecoded = 0;
    p->previousIndexed = p->previousComposed = DNIRECT{0, 0, 0, 0};
}

// --- Extensions --------------------------------------------------------------------------

// False when the data ended at the label or a size byte.
bool readExtension(DNIDECODER_IMPL* dec, GifPrivate* p)
{
    const int32_t label = get_byte(dec);
    if (label < 0)
        return false;
    // A decoder error raised inside an extension only ends the block loop, so the frames decoded
    // before it are still delivered.
    try {
        // Zeroed so that a control block shorter than four bytes yields zeros for the fields it
        // lacks.
        uint8_t block[256] = {};
        if (label == 0xF9) {
            p->controlSeen = true;
            const int32_t size = get_byte(dec);
            if (size < 0)
                return false;
            if (!readBytes(dec, block, size))
                return false;
            // Low byte first: the bytes 0x0A 0x00 give 10.
            p->delay = block[1] | uint32_t(block[2]) << 8;
            p->transparent = (block[0] & 1) ? block[3] : -1;
            // This must come before disposal is overwritten: the new control block belongs to the
            // coming frame, while the old value says how to clear up after the last one.
            p->previousDisposal = p->disposal;
            // Bits 2 to 4. A flags byte of 0x09 gives disposal 2, and its lowest bit says that the
            // transparent index is valid.
            p->disposal = (block[0] >> 2) & 7;
        } else if (label == 0xFF) {
            const int32_t size = get_byte(dec);
            if (size < 0)
                return false;
            // A zero size is already the terminator. Going on to skipBlocks would take the next
            // block of the file for a sub-block.
            if (size == 0)
                return true;
            if (!readBytes(dec, block, size))
                return false;
            // Seven characters are enough to tell the looping extension; the rest of the name is
            // not compared.
            if (size >= 7 && std::memcmp(block, "NETSCAP", 7) == 0) {
                const int32_t next = get_byte(dec);
                if (next <= 0)
                    return next == 0;
                uint8_t sub[256] = {};
                if (!readBytes(dec, sub, next))
                    return false;
                // The first byte is the sub-block's own id and the count follows, low byte first:
                // 1, 5, 0 sets a loop value of 5.
                ilSetAnimeLoop(dec, sub[1] | uint32_t(sub[2]) << 8);
            }
        }
        return skipBlocks(dec);
    } catch (const DNIERR&) {
        return false;
    }
}

// --- LZW and rows --------------------------------------------------------------------------

void resetTable(GifPrivate* p, int32_t minimum)
{
    // With a minimum of 2 the codes 0 to 3 are pixels, 4 clears, 5 ends, the first free entry is 6
    // and codes start 3 bits wide. Old entries need no wiping, because nothing at or above
    // nextFree is followed.
    p->clearCode = 1 << minimum;
    p->endCode = p->clearCode + 1;
    p->nextFree = p->clearCode + 2;
    p->codeSize = minimum + 1;
}

// The next code, or -1 when the frame's data ends (a zero size byte or the end of data).
int32_t readCode(DNIDECODER_IMPL* dec, GifPrivate* p)
{
    // Bytes enter above the bits still waiting. At most 11 bits wait when a byte is added, so the
    // 32-bit buffer cannot overflow. The loop may cross a sub-block border in the middle of a
    // code.
    while (p->bitCount < p->codeSize) {
        if (p->blockLeft == 0) {
            const int32_t n = get_byte(dec);
            if (n <= 0) {
                // The terminator has been consumed, and skipRest relies on this flag not to read
                // on into the next block.
                p->dataEnded = true;
                return -1;
            }
            p->blockLeft = n;
        }
        const int32_t b = get_byte(dec);
        if (b < 0) {
            p->dataEnded = true;
            return -1;
        }
        --p->blockLeft;
        p->bitBuffer |= uint32_t(b) << p->bitCount;
        p->bitCount += 8;
    }
    // The lowest bits come first. With 3-bit codes the byte 0x8C (10001100) gives 4, then 1, and
    // leaves two bits for the next code.
    const int32_t code = static_cast<int32_t>(p->bitBuffer & ((1u << p->codeSize) - 1));
    p->bitBuffer >>= p->codeSize;
    p->bitCount -= p->codeSize;
    return code;
}

// Skips what is left of the frame's data, up to its terminator.
void skipRest(DNIDECODER_IMPL* dec, GifPrivate* p)
{
    if (p->dataEnded)
        return;
    uint8_t scratch[256];
    // First the unread part of the current sub-block, then whole ones. If 40 of 255 bytes were
    // used, 215 are skipped before the next size byte is read.
    if (p->blockLeft > 0 && !readBytes(dec, scratch, p->blockLeft))
        return;
    p->blockLeft = 0;
    skipBlocks(dec);
}

void startRow(DNIDECODER_IMPL* dec, GifPrivate* p)
{
    // rowBits must follow every change of row, since putPixel writes through it without looking at
    // the row number.
    p->rowBits = p->intoTarget ? rgba_y_adr(dec, p->row) : rowOf(p->frame, p->row);
}

void finishRow(DNIDECODER_IMPL* dec, GifPrivate* p)
{
    // The four interlace passes. For a height of 10 they visit rows 0, 8, then 4, then 2, 6, then
    // 1, 3, 5, 7, 9.
    static const int32_t kStart[4] = {0, 4, 2, 1};
    static const int32_t kStep[4] = {8, 8, 4, 2};
    if (p->intoTarget)
        p->rowsDone[p->row] = 1;
    p->column = 0;
    if (!p->interlaced) {
        dnimg::do_progress(&dec->progress, p->rowsDecoded, p->rowTotal);
        ++p->rowsDecoded;
        if (++p->row >= p->height) {
            p->frameComplete = true;
            return;
        }
    } else {
        dnimg::do_progress(&dec->progress, uint32_t(p->row + p->height * p->interlacePass),
                           uint32_t(p->height) * 4);
        p->row += kStep[p->interlacePass];
        // A loop, not a single test, because a low picture has no rows in some passes: with a
        // height of 1, passes 1 to 3 all start below the picture and the frame is complete at
        // once.
        while (p->row >= p->height) {
            if (++p->interlacePass > 3) {
                p->frameComplete = true;
                return;
            }
            p->row = kStart[p->interlacePass];
        }
    }
    // Reached only while the row lies inside the picture; both completed cases return earlier so
    // that no address past the last row is formed.
    startRow(dec, p);
}

// IntoTarget is p->intoTarget, fixed for the frame so that neither kind of row pays for the
// other's test per pixel.
template <bool IntoTarget>
void putPixel(DNIDECODER_IMPL* dec, GifPrivate* p, uint8_t v)
{
    // A string can be longer than the room left in the picture. Its surplus pixels are dropped
    // here, as rowBits no longer points at a row to fill.
    if (p->frameComplete)
        return;
    if constexpr (IntoTarget) {
        const uint32_t colour = p->lut[v];
        std::memcpy(p->rowBits + 4 * size_t(p->column), &colour, 4);
    } else {
        p->rowBits[p->column] = v;
    }
    if (++p->column >= p->width)
        finishRow(dec, p);
}

template <bool IntoTarget>
void decodeImageData(DNIDECODER_IMPL* dec, GifPrivate* p, int32_t minimum)
{
    resetTable(p, minimum);
    p->blockLeft = 0;
    p->bitBuffer = 0;
    p->bitCount = 0;
    p->dataEnded = false;
    p->column = p->row = p->interlacePass = 0;
    p->frameComplete = false;
    startRow(dec, p);
    // -1 means that no code has come since the last clear, so there is no string to extend yet.
    int32_t previous = -1;
    while (!p->frameComplete) {
        const int32_t code = readCode(dec, p);
        if (code < 0)
            return; // the data ended: the frame keeps what was decoded
        if (code == p->clearCode) {
            resetTable(p, minimum);
            previous = -1;
            continue;
        }
        if (code == p->endCode)
            break;
        if (previous < 0) {
            // Right after a clear only plain pixel codes exist. Clear and end were handled above,
            // so what remains must be below clearCode.
            if (code > p->endCode)
                dnimg::error_abort(DNIRESULT_STREAM);
            putPixel<IntoTarget>(dec, p, static_cast<uint8_t>(code));
            previous = code;
            continue;
        }
        // A code equal to nextFree is legal: it names the entry this very step is about to add.
        // Anything higher refers to nothing.
        if (code > p->nextFree)
            dnimg::error_abort(DNIRESULT_STREAM);
        // The string of the code (or of the previous code, for the code not yet in the
        // table), last pixel first.
        int32_t c = code == p->nextFree ? previous : code;
        int32_t sp = 0;
        // Each prefix is an older, smaller code, so the walk moves down until it reaches a plain
        // pixel.
        while (c >= p->clearCode) {
            if (sp >= kTableSize)
                dnimg::error_abort(DNIRESULT_STREAM);
            p->stack[sp++] = p->suffix[c];
            c = static_cast<int32_t>(p->prefix[c]);
        }
        p->stack[sp++] = static_cast<uint8_t>(c);
        // The pixel pushed last is the first of the string. It ends the new table entry, and also
        // the output when the code was not yet in the table.
        const uint8_t first = p->stack[sp - 1];
        while (sp > 0)
            putPixel<IntoTarget>(dec, p, p->stack[--sp]);
        // The entry being added is the previous string plus its own first pixel. With a minimum of
        // 2, the codes 4, 1, 6 clear the table, write 1, then write 1 1 and store that pair as
        // entry 6. The test must come before nextFree moves on.
        if (code == p->nextFree)
            putPixel<IntoTarget>(dec, p, first);
        // A full table takes no more entries and keeps its 12-bit codes until a clear code
        // arrives.
        if (p->nextFree < kTableSize) {
            p->prefix[p->nextFree] = static_cast<uint32_t>(previous);
            p->suffix[p->nextFree] = first;
            ++p->nextFree;
            // The width grows as soon as the next free entry no longer fits: when nextFree reaches
            // 8, codes go from 3 to 4 bits.
            if (p->codeSize <= 11 && p->nextFree >= (1 << p->codeSize))
                ++p->codeSize;
        }
        previous = code;
    }
    // Reached on the end code or on a full picture; either way the block loop must resume after
    // the terminator of the image data.
    skipRest(dec, p);
}

// --- Flattening ------------------------------------------------------------------------

const uint8_t (*frameTable(const GifPrivate* p))[3] { return p->localFlag ? p->localTable : p->globalTable; }

void setColourTable(BITMAPINFO* dib, const uint8_t (*table)[3], int32_t count)
{
    RGBQUAD* pal = dniDIBPalette(dib);
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(dniDIBPaletteCount(dib)));
    // The tables hold red first and RGBQUAD holds blue first, hence the reversed order.
    for (int32_t i = 0; i < n; ++i)
        pal[i] = RGBQUAD{table[i][2], table[i][1], table[i][0], 0};
}

// Works on 8-bit pictures, where the first value is the index to write; a null rectangle stands
// for the whole picture.
void fillIndex(BITMAPINFO* dib, const DNIRECT* rect, int32_t index)
{
    dniDIBFillRectRGBA(dib, rect, static_cast<uint8_t>(index), 0, 0, nullptr);
}

bool empty(const DNIRECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Right and bottom are exclusive, which is how empty() reads them too.
DNIRECT frameRect(const GifPrivate* p) { return {p->left, p->top, p->left + p->width, p->top + p->height}; }

void coalesceFrame(GifPrivate* p, int32_t colours)
{
    // The canvas outlives the frame and carries the picture from one frame to the next. When a
    // transparent index is in force, the second fill covers the background one completely.
    if (!p->canvas) {
        p->canvas = need(dniDIBAlloc(p->screenWidth, p->screenHeight, 8, 256));
        if (p->globalFlag)
            setColourTable(p->canvas, p->globalTable, p->globalSize);
        fillIndex(p->canvas, nullptr, p->background);
        if (p->transparent >= 0)
            fillIndex(p->canvas, nullptr, p->transparent);
    }
    setColourTable(p->canvas, frameTable(p), colours);
    // Disposals 2 and up are treated alike here; only the composed path can bring an earlier
    // picture back. With a transparent index the whole canvas is wiped, not just the previous
    // frame's rectangle.
    if (p->previousDisposal >= 2) {
        if (!empty(p->previousIndexed))
            fillIndex(p->canvas, &p->previousIndexed, p->background);
        if (p->transparent >= 0)
            fillIndex(p->canvas, nullptr, p->transparent);
    }
    p->previousIndexed = frameRect(p);
    // Clipping uses the canvas's own size, not screenWidth and screenHeight, because a later frame
    // can still enlarge those after the canvas was allocated. Left and top may also be negative.
    const int32_t cw = p->canvas->bmiHeader.biWidth, ch = p->canvas->bmiHeader.biHeight;
    for (int32_t y = 0; y < p->height; ++y) {
        const int32_t cy = p->top + y;
        if (cy < 0 || cy >= ch)
            continue;
        const uint8_t* src = rowOf(p->frame, y);
        uint8_t* dst = rowOf(p->canvas, cy);
        for (int32_t x = 0; x < p->width; ++x) {
            const int32_t cx = p->left + x;
            if (cx >= 0 && cx < cw && src[x] != p->transparent)
                dst[cx] = src[x];
        }
    }
    // The layer gets a copy with the frame's own number of colours, because the canvas is still
    // needed for the next frame.
    BITMAPINFO* flat = need(dniDIBAlloc(cw, ch, 8, colours));
    setColourTable(flat, frameTable(p), colours);
    for (int32_t y = 0; y < ch; ++y)
        std::memcpy(rowOf(flat, y), rowOf(p->canvas, y), size_t(cw));
    dnifree(p->frame);
    p->frame = flat;
}

void fillColour(BITMAPINFO* image, BITMAPINFO* alpha, const DNIRECT* rect, const uint8_t* rgb)
{
    dniDIBFillRectRGBA(image, rect, rgb[0], rgb[1], rgb[2], nullptr);
    // Alpha 0 marks the filled area as unpainted, so composeFrame will later show the fill colour
    // there rather than the background.
    dniDIBFillRectRGBA(alpha, rect, 0, 0, 0, nullptr);
}

// Before the frame's pixels: the output starts from the canvas as the previous frame's
// disposal left it.
void prepareComposed(GifPrivate* p)
{
    const uint8_t* bg = p->globalTable[p->background & 255];
    if (!p->colourCanvas) {
        p->colourCanvas = need(dniDIBAlloc(p->screenWidth, p->screenHeight, 24, 0));
        p->colourCanvasAlpha = need(dniDIBAllocAlpha(p->screenWidth, p->screenHeight, 24));
        fillColour(p->colourCanvas, p->colourCanvasAlpha, nullptr, bg);
        copyInto(&p->saved, p->colourCanvas);
        copyInto(&p->savedAlpha, p->colourCanvasAlpha);
        p->previousComposed = DNIRECT{0, 0, 0, 0};
    }
    // The canvas still shows the previous frame. Disposal 3 ignores it and starts from saved, the
    // picture that frame itself was drawn on.
    const bool restore = p->previousDisposal == 3;
    copyInto(&p->output, restore ? p->saved : p->colourCanvas);
    copyInto(&p->outputAlpha, restore ? p->savedAlpha : p->colourCanvasAlpha);
    if (p->previousDisposal == 2 && !empty(p->previousComposed))
        fillColour(p->output, p->outputAlpha, &p->previousComposed, bg);
    // Must be taken after the disposal and before composeFrame draws: this is the state the next
    // frame returns to if the current one asks for disposal 3.
    copyInto(&p->saved, p->output);
    copyInto(&p->savedAlpha, p->outputAlpha);
}

void composeFrame(DNIDECODER_IMPL* dec, GifPrivate* p, int32_t colours)
{
    // Zeroed, so an index beyond the frame's table is drawn black.
    uint8_t table[256][3] = {};
    std::memcpy(table, frameTable(p), size_t(3) * std::min(colours, 256));
    const int32_t cw = p->output->bmiHeader.biWidth, ch = p->output->bmiHeader.biHeight;
    for (int32_t y = 0; y < p->height; ++y) {
        const int32_t cy = p->top + y;
        if (cy < 0 || cy >= ch)
            continue;
        const uint8_t* src = rowOf(p->frame, y);
        uint8_t* dst = rowOf(p->output, cy);
        uint8_t* alpha = rowOf(p->outputAlpha, cy);
        for (int32_t x = 0; x < p->width; ++x) {
            const int32_t cx = p->left + x;
            if (cx < 0 || cx >= cw || src[x] == p->transparent)
                continue;
            const uint8_t* rgb = table[src[x]];
            dst[3 * cx] = rgb[2];
            dst[3 * cx + 1] = rgb[1];
            dst[3 * cx + 2] = rgb[0];
            alpha[cx] = 255;
        }
    }
    p->previousComposed = frameRect(p);
    // The canvas is stored before the fill colour goes in below; otherwise that colour would
    // become part of every following frame.
    copyInto(&p->colourCanvas, p->output);
    copyInto(&p->colourCanvasAlpha, p->outputAlpha);
    bool transparentSeen = false;
    for (int32_t y = 0; y < ch; ++y) {
        uint8_t* dst = rowOf(p->output, y);
        const uint8_t* alpha = rowOf(p->outputAlpha, y);
        for (int32_t x = 0; x < cw; ++x) {
            if (alpha[x] == 0) {
                transparentSeen = true;
                std::memcpy(dst + 3 * x, p->fill, 3);
            }
        }
    }
    // The composed pair replaces the indexed frame and its table.
    freeImage(&p->frame);
    freeImage(&p->frameAlpha);
    p->frame = p->output;
    p->output = nullptr;
    // The alpha picture is handed on only if at least one pixel stayed unpainted; a fully covered
    // frame goes out without one.
    if (transparentSeen) {
        p->frameAlpha = p->outputAlpha;
        p->outputAlpha = nullptr;
        set_alpha(dec, 1);
    } else {
        freeImage(&p->outputAlpha);
    }
}

void moveTransparentFirst(GifPrivate* p)
{
    // order lists the old indices in their new sequence. For a transparent index of 5 it reads 5,
    // 0, 1, 2, 3, 4, 6, 7 and so on. The caller must have checked that the index is not negative.
    uint8_t order[256];
    order[0] = static_cast<uint8_t>(p->transparent);
    for (int32_t i = 0, k = 1; i < 256; ++i)
        if (i != p->transparent)
            order[k++] = static_cast<uint8_t>(i);
    RemapPaletteImage(p->frame, order, true, true);
    // decodeFrame then clears entry 0 of the alpha table, and afterwards puts the file's index
    // back for later frames.
    p->transparent = 0;
}

// The still image straight into the caller's picture: the colours and alpha its picture and
// alpha table would give, pixels the data leaves out at the index the picture starts with.
void decodeFrameIntoTarget(DNIDECODER_IMPL* dec, GifPrivate* p, int32_t minimum)
{
    // Rows are written straight into the caller's memory at the frame's size, so a frame of any
    // other size or place must be refused before the first pixel.
    if (p->left != 0 || p->top != 0 || p->width != dec->out.width || p->height != dec->out.height)
        dnimg::error_abort(DNIRESULT_DATA);
    const int32_t colours = p->localFlag ? p->localSize : p->globalSize;
    const int32_t entries = std::min(colours, 256);
    const uint8_t (*table)[3] = frameTable(p);
    // All 256 entries are set, because a pixel may exceed the table; such indices come out as
    // opaque black.
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t* rgb = i < entries ? table[i] : nullptr;
        const bool clear = p->alphaTables && i == p->transparent;
        const uint8_t px[4] = {rgb ? rgb[0] : uint8_t(0), rgb ? rgb[1] : uint8_t(0),
                               rgb ? rgb[2] : uint8_t(0), clear ? uint8_t(0) : uint8_t(255)};
        std::memcpy(&p->lut[i], px, 4);
    }
    // The same choice of starting index as decodeFrame makes for its picture.
    p->fillIndex = uint8_t(p->previousDisposal == 2 && p->background < colours ? p->background : 0);
    dnifree(p->rowsDone);
    p->rowsDone = static_cast<uint8_t*>(dnialloc(size_t(p->height)));
    if (!p->rowsDone)
        dnimg::error_abort(DNIRESULT_MEMORY);
    p->frameTransparent[p->frames] = p->transparent;

    decodeImageData<true>(dec, p, minimum);

    // Pixels of rows the data ended in or before take the colour of the starting index.
    const uint32_t fill = p->lut[p->fillIndex];
    for (int32_t y = 0; y < p->height; ++y) {
        if (p->rowsDone[y])
            continue;
        uint8_t* row = rgba_y_adr(dec, y);
        // In the row where the data stopped the pixels before column are real. With a width of 10
        // and column at 4, only pixels 4 to 9 are filled. Interlaced data can leave gaps anywhere,
        // hence a flag for each row.
        const bool current = !p->frameComplete && y == p->row;
        for (int32_t x = current ? p->column : 0; x < p->width; ++x)
            std::memcpy(row + 4 * size_t(x), &fill, 4);
    }
    ++p->frames;
    dec->targetWritten = true;
}

void decodeFrame(DNIDECODER_IMPL* dec, GifPrivate* p, int32_t minimum)
{
    if (p->intoTarget)
        return decodeFrameIntoTarget(dec, p, minimum);
    const int32_t colours = p->localFlag ? p->localSize : p->globalSize;
    p->frameTransparent[p->frames] = p->transparent;
    p->frame = need(dniDIBAlloc(p->width, p->height, 8, colours));
    if (p->alphaTables) {
        p->frameAlpha = need(dniDIBAllocAlpha(p->width, p->height, 8));
        RGBQUAD* a = dniDIBPalette(p->frameAlpha);
        // The alpha picture shares the meaning of the indices: its palette gives the opacity of
        // each one. All start opaque, and only the transparent entry is cleared further down.
        for (int i = 0; i < 256; ++i)
            a[i] = RGBQUAD{255, 255, 255, 0};
        set_alpha(dec, 1);
    }
    ilLayerAdd(dec);
    const uint32_t layer = ilGetSize(dec) - 1;
    if (p->compose)
        prepareComposed(p);
    setColourTable(p->frame, frameTable(p), colours);
    // Rows that a cut file never reaches keep this colour.
    if (p->previousDisposal == 2)
        fillIndex(p->frame, nullptr, p->background < colours ? p->background : 0);

    decodeImageData<false>(dec, p, minimum);

    // moveTransparentFirst changes p->transparent, but a later frame without a control block of
    // its own still needs the file's index.
    const int32_t transparent = p->transparent;
    if (p->compose)
        composeFrame(dec, p, colours);
    else if (p->coalesce && p->animated)
        coalesceFrame(p, colours);
    if (p->animated) {
        ilSetAnimeFrame(dec, layer, p->delay, 0);
        ilSetAnimationMode(dec, 1);
    }
    // Composed frames are true colour with alpha for each pixel, so steps that work on indices do
    // not apply to them.
    if (!p->compose) {
        if (p->transparentFirst && p->transparent >= 0)
            moveTransparentFirst(p);
        if (p->transparent < 0)
            freeImage(&p->frameAlpha);
        else if (p->frameAlpha)
            dniDIBPalette(p->frameAlpha)[p->transparent & 255] = RGBQUAD{0, 0, 0, 0};
    }
    p->transparent = transparent; // the index stays in force for the frames that follow
    ilSetBI(dec, layer, p->frame);
    ilSetBIA(dec, layer, p->frameAlpha);
    // The layer holds the pictures from here on; clearing the pointers keeps releaseImages from
    // freeing them too.
    p->frame = p->frameAlpha = nullptr;
    ++p->frames;
}

// False ends the block loop.
bool readImage(DNIDECODER_IMPL* dec, GifPrivate* p, int32_t pass)
{
    // Returning false before the descriptor is read ends the pass: at the frame limit, or after
    // the first frame unless all are wanted. A caller's picture has room for one frame only.
    if (pass == DNIDEC_PASS_DECODE &&
        (ilGetSize(dec) >= kMaxFrames || (p->frames > 0 && (!p->allFrames || p->intoTarget))))
        return false;
    // The info pass goes no further than the second image. Its presence makes the file an
    // animation only if a control block was seen as well.
    if (pass == DNIDEC_PASS_INFO && p->imagesSeen >= 1) {
        p->animated = p->controlSeen;
        return false;
    }
    uint8_t d[9];
    if (!readBytes(dec, d, 9))
        dnimg::error_abort(DNIRESULT_STREAM);
    // Positions are signed: a left of -5 with a width of 10 leaves 5 visible columns, while a
    // right edge below 1 means that nothing would show.
    p->left = static_cast<int16_t>(d[0] | d[1] << 8);
    p->top = static_cast<int16_t>(d[2] | d[3] << 8);
    p->width = static_cast<int16_t>(d[4] | d[5] << 8);
    p->height = static_cast<int16_t>(d[6] | d[7] << 8);
    const int64_t right = int64_t(p->left) + p->width, bottom = int64_t(p->top) + p->height;
    if (p->width < 1 || p->height < 1 || right < 1 || bottom < 1)
        dnimg::error_abort(DNIRESULT_DATA);
    // The screen grows to hold the frame: 100 columns wide with a frame at 90 and 20 wide, it
    // becomes 110.
    p->screenWidth = static_cast<int32_t>(std::max<int64_t>(p->screenWidth, right));
    p->screenHeight = static_cast<int32_t>(std::max<int64_t>(p->screenHeight, bottom));
    // Frames and the screen they grow obey the same limits as a declared image.
    if (p->width > kMaxSide || p->height > kMaxSide || int64_t(p->width) * p->height > kMaxPixels ||
        p->screenWidth > kMaxSide || p->screenHeight > kMaxSide ||
        int64_t(p->screenWidth) * p->screenHeight > kMaxPixels)
        dnimg::error_abort(DNIRESULT_SIZE);
    if (pass == DNIDEC_PASS_INFO)
        p->rowTotal += static_cast<uint32_t>(p->height);
    p->localFlag = (d[8] & 0x80) != 0;
    p->interlaced = (d[8] & 0x40) != 0;
    p->localSize = 2 << (d[8] & 7);
    if (p->localFlag) {
        std::memset(p->localTable, 0, sizeof p->localTable);
        // The result is not tested, because data that ends in the table also has no code size
        // byte, and that is caught just below.
        readBytes(dec, &p->localTable[0][0], 3 * p->localSize);
        // Kept beyond this frame, since runPass uses the last local table as the picture's palette
        // when there is no global one.
        std::memcpy(p->lastLocal, p->localTable, sizeof p->lastLocal);
        p->lastLocalSize = p->localSize;
        p->localSeen = true;
    }
    const int32_t minimum = get_byte(dec);
    // Pixels have 8 bits at most, so 8 is the largest minimum and codes start at no more than 9
    // bits.
    if (minimum < 0 || minimum >= 9)
        dnimg::error_abort(DNIRESULT_STREAM);
    ++p->imagesSeen;
    if (pass == DNIDEC_PASS_INFO)
        return skipBlocks(dec);
    decodeFrame(dec, p, minimum);
    return true;
}

int32_t runPass(DNIDECODER_IMPL* dec, GifPrivate* p, int32_t pass)
{
    readScreen(dec, p);
    for (bool more = true; more;) {
        const int32_t b = get_byte(dec);
        switch (b) {
        case 0x21: more = readExtension(dec, p); break;
        case 0x2C: more = readImage(dec, p, pass); break;
        case 0x3B:
        case 0x3C:
        case -1: more = false; break;
        // Unknown bytes between blocks are stepped over one at a time until a known introducer
        // turns up.
        default: break;
        }
    }
    if (pass == DNIDEC_PASS_INFO)
        return 0;

    // Frames of one animation that disagree on their transparent index lose their tables.
    if (p->coalesce && !p->compose && p->frames > 1) {
        const int32_t* t = p->frameTransparent;
        // Looks for two neighbours that differ: 3, 3, 5 finds the pair 3, 5, while a run of equal
        // values, -1 included, finds none and keeps the tables.
        if (std::adjacent_find(t, t + p->frames, std::not_equal_to<int32_t>()) != t + p->frames)
            for (uint32_t i = 0; i < ilGetSize(dec); ++i)
                ilSetBIA(dec, i, nullptr);
    }
    if (!p->globalFlag && p->localSeen)
        std::memcpy(dec->out.palette, p->lastLocal, size_t(3) * p->lastLocalSize);
    if (p->intoTarget)
        return 0;
    return call_layercallback(dec);
}

// One still image filling the screen, shown as its own picture, can go straight into the
// caller's picture; every other flattening keeps its pictures.
bool canWriteTarget(const DNIDECODER_IMPL* dec, const GifPrivate* p)
{
    // Rests on what the info pass left behind, so the answer is valid only after it. The order of
    // the indices does not matter here, because the target receives colours.
    return !p->animated && !p->compose && !p->allFrames && p->imagesSeen == 1 && p->left == 0 &&
           p->top == 0 && p->width == dec->out.width && p->height == dec->out.height;
}
} // namespace

int32_t dnidec_setparam_gif(DNIDECODER_IMPL* dec, uint32_t id, uintptr_t value, uint64_t second)
{
    // The private block is allocated by the info pass, so parameters can only be set after that.
    if (!dec || dec->format.id != DNIDEC_FORMAT_GIF || !dec->priv)
        return DNIRESULT_UNSUPPORTED;
    GifPrivate* p = privateOf(dec);
    const bool on = value != 0;
    switch (id) {
    // This switch and the next leave targetable alone, since canWriteTarget depends on neither;
    // the two below recompute it.
    case DNIDEC_GIF_ALPHA: p->alphaTables = on; return 0;
    case DNIDEC_GIF_TRANSPARENT_FIRST: p->transparentFirst = on; return 0;
    case DNIDEC_GIF_COALESCE:
        p->coalesce = on;
        p->compose = on && second != 0;
        dec->out.targetable = canWriteTarget(dec, p);
        return 0;
    case DNIDEC_GIF_ALL_FRAMES:
        p->allFrames = on;
        dec->out.targetable = canWriteTarget(dec, p);
        return 0;
    default: return DNIRESULT_UNSUPPORTED;
    }
}

int32_t dni_decode_gif(DNIDECODER_IMPL* dec, int32_t pass)
{
    if (pass == DNIDEC_PASS_RELEASE) {
        // The private block is null if the info pass never got as far as allocating it.
        if (GifPrivate* p = privateOf(dec))
            releaseImages(p);
        return 0;
    }
    if (pass == DNIDEC_PASS_INFO) {
        if (!dniMemAlloc(&dec->priv, sizeof(GifPrivate)))
            dnimg::error_abort(DNIRESULT_MEMORY);
        GifPrivate* p = privateOf(dec);
        p->dec = dec;
        p->alphaTables = true;
        p->coalesce = true;
        // Unpainted pixels of composed frames come out white.
        std::memset(p->fill, 255, sizeof p->fill);
        const int32_t rc = runPass(dec, p, pass);
        dec->out.targetable = rc == 0 && canWriteTarget(dec, p);
        return rc;
    }
    GifPrivate* p = privateOf(dec);
    if (!p)
        dnimg::error_abort(DNIRESULT_MEMORY);
    // Set before runPass, because readImage and decodeFrame choose their path by it.
    p->intoTarget = dec->out.rgba != nullptr;
    return runPass(dec, p, pass);
}

const DNIFORMAT& format()
{
    // The extensions form a list of zero-terminated strings; the literal's own final zero makes
    // the empty string that closes it.
    static const DNIFORMAT record{DNIDEC_FORMAT_GIF, "gif\0", nullptr, dni_decode_gif, dnidec_setparam_gif};
    return record;
}
} // namespace dnimgdecoder_gif
