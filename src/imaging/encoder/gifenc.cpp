// Animated GIF89a output with a reduced palette per frame and an LZW coder of its own.
#include "imaging/encoder/gifenc.h"
#include "imaging/dib/memory.h"
#include "imaging/encoder/colorreduce.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kvimglib {

namespace {
constexpr int32_t kMaxSide = 12999;
constexpr uint32_t kSubBlock = 254; // data sub-blocks carry 254 bytes, never 255
// How much nearer (squared distance over red, green and blue) a pixel's new colour must be
// before a pixel equal to the last frame's is written again: about 3 levels a channel.
constexpr int32_t kKeepSlack = 27;




struct GifState {
    DNIENCODER_IMPL wr;
    bool everOpened;
    bool open;
    int32_t width, height;
    bool interlace;
    char comment[256];
    int32_t bitsPerPixel;
    int32_t transparent;
    uint32_t delay;
    int32_t frames;
    uint8_t globalTable[768];
    uint8_t frameTable[768];
    GifCodeSlot* table;
    // What a viewer shows after the frames written so far, red, green, blue a pixel: a
    // later frame is cut to the rectangle where it differs and keeps the rest transparent.
    std::vector<uint8_t> shown;
    std::vector<uint8_t> cut;
    std::vector<uint8_t> changed; // scratch of cutting: 1 where a pixel is written
    std::vector<int32_t> marks;
    std::vector<uint8_t> source; // the last frame saved from pixels, 4 bytes a pixel
    int32_t sourceOrder;
    bool cutting; // no frame so far left pixels transparent, so shown is what a viewer has
};
GifState g;

// Bits to bytes to sub-blocks.
struct BitPacker {
    DNIENCODER_IMPL* wr;
    uint32_t acc = 0;
    int32_t bits = 0;
    uint8_t block[kSubBlock];
    uint32_t fill = 0;

    void byte(uint8_t b)
    {
        block[fill++] = b;
        if (fill == kSubBlock) {
            put_byte(wr, kSubBlock);
            put_write(wr, block, kSubBlock);
            fill = 0;
        }
    }
    void put(uint32_t code, int32_t width) // lzw_put_code
    {
        acc |= code << bits;
        bits += width;
        while (bits >= 8) {
            byte(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    void flush() // lzw_flush
    {
        if (bits > 0)
            byte(uint8_t(acc));
        if (fill) {
            put_byte(wr, fill);
            put_write(wr, block, fill);
            fill = 0;
        }
        acc = 0;
        bits = 0;
    }
};

void putTable(const uint8_t* table) { put_write(&g.wr, table, 768); }

void releaseFile()
{
    dniMemFree(&g.table);
    g.shown = {};
    g.cut = {};
    g.changed = {};
    g.marks = {};
    g.source = {};
    g.open = false;
}
} // namespace

namespace {
// The LZW coder over rows of w indices; row(y) gives row y from the top.
template <class Row>
void writeImageData(DNIENCODER_IMPL* wr, int32_t w, int32_t h, bool interlace, GifCodeSlot* table, Row row)
{
    constexpr int32_t minCodeSize = 8;
    constexpr uint32_t clearCode = 1u << minCodeSize, endCode = clearCode + 1;

    std::vector<int32_t> rows;
    rows.reserve(size_t(h));
    if (interlace) {
        static constexpr int32_t kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        for (const auto& pass : kPasses)
            for (int32_t y = pass[0]; y < h; y += pass[1])
                rows.push_back(y);
    } else {
        for (int32_t y = 0; y < h; ++y)
            rows.push_back(y);
    }
    put_byte(wr, minCodeSize);
    BitPacker bp;
    bp.wr = wr;
    uint32_t next = endCode + 1, width = minCodeSize + 1, limit = 1u << width;
    std::memset(table, 0, sizeof(GifCodeSlot) * kGifCodeTableSize);
    bp.put(clearCode, int32_t(width));
    bool first = true;
    uint32_t prefix = 0;
    for (const int32_t y : rows) {
        const uint8_t* line = row(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = line[x];
            if (first) {
                prefix = p;
                first = false;
                continue;
            }
            const uint32_t key = prefix << 8 | p;
            int32_t slot = int32_t(p << 5) + int32_t(prefix);
            if (slot >= kGifCodeTableSize)
                slot -= kGifCodeTableSize;
            bool found = false;
            if (table[slot].code != 0) {
                if (table[slot].key == key) {
                    found = true;
                } else {
                    const int32_t d = slot == 0 ? 1 : kGifCodeTableSize - slot;
                    for (;;) {
                        slot -= d;
                        if (slot < 0)
                            slot += kGifCodeTableSize;
                        if (table[slot].code == 0)
                            break;
                        if (table[slot].key == key) {
                            found = true;
                            break;
                        }
                    }
                }
            }
            if (found) {
                prefix = table[slot].code;
                continue;
            }
            bp.put(prefix, int32_t(width));
            if (next < limit) {
                table[slot] = {next++, key};
            } else if (next >= 4096) {
                bp.put(clearCode, int32_t(width));
                width = minCodeSize + 1;
                limit = 1u << width;
                next = endCode + 1;
                std::memset(table, 0, sizeof(GifCodeSlot) * kGifCodeTableSize);
            } else {
                if (width <= 11) {
                    ++width;
                    limit = 1u << width;
                }
                table[slot] = {next++, key};
            }
            prefix = p;
        }
    }
    bp.put(prefix, int32_t(width));
    bp.put(endCode, int32_t(width));
    bp.flush();
    put_byte(wr, 0);
}
} // namespace

void gif_write_image_data(DNIENCODER_IMPL* wr, const BITMAPINFO* indexed, bool interlace, GifCodeSlot* table)
{
    auto* dib = const_cast<BITMAPINFO*>(indexed);
    writeImageData(wr, indexed->bmiHeader.biWidth, indexed->bmiHeader.biHeight, interlace, table,
                   [dib](int32_t y) -> const uint8_t* { return img_y_adr(dib, y); });
}

namespace {

// The open of either form, the writer opened by open(writer) once the options are taken.
template <class Open>
int32_t openGifa(const DNI_WRITE_GIFA_OPTION* option, Open open)
{
    if (g.open) { // a file still open is closed as it stands
        wr_close(&g.wr);
        releaseFile();
    }
    g = GifState{};
    wr_init(&g.wr);
    g.everOpened = true;
    g.transparent = -1;
    g.delay = 100;
    g.bitsPerPixel = 8;
    g.cutting = true;
    if (!option)
        return KVIMG_BAD_ARG;
    if (option->width < 1 || option->width > kMaxSide || option->height < 1 || option->height > kMaxSide)
        return KVIMG_BAD_CANVAS;
    g.width = option->width;
    g.height = option->height;
    g.interlace = option->interlace != 0;
    if (option->use_comment && option->comment)
        std::strncpy(g.comment, option->comment, 255);
    g.table = static_cast<GifCodeSlot*>(dnialloc(sizeof(GifCodeSlot) * kGifCodeTableSize));
    if (!g.table)
        return KVIMG_NO_MEMORY;
    if (!open(&g.wr)) {
        releaseFile();
        return KVIMG_NO_WRITER;
    }
    put_write(&g.wr, "GIF89a", 6);
    g.open = true;
    return KVIMG_OK;
}

} // namespace

int32_t encode_gifa_open(const char* path, const DNI_WRITE_GIFA_OPTION* option)
{
    return openGifa(option, [path](DNIENCODER_IMPL* wr) { return wr_open(wr, path); });
}

int32_t encode_gifa_open_stream(FILE* stream, const DNI_WRITE_GIFA_OPTION* option)
{
    return wr_open_taking(stream, [option](auto opener) { return openGifa(option, opener); });
}

namespace {
// The pixels each DIB handed out by encode_gifa_reduce was reduced from, so that writing it
// can tell the pixels the previous frame had. Reductions run on any thread.
struct ReducedSource {
    std::vector<uint8_t> pixels; // 4 bytes a pixel, rows packed
    int32_t width, height, order;
};
std::mutex reducedSourcesLock;
std::map<const BITMAPINFO*, ReducedSource> reducedSources;

ReducedSource takeReducedSource(const BITMAPINFO* dib)
{
    std::lock_guard<std::mutex> lock(reducedSourcesLock);
    ReducedSource taken{};
    if (const auto it = reducedSources.find(dib); it != reducedSources.end()) {
        taken = std::move(it->second);
        reducedSources.erase(it);
    }
    return taken;
}

void dropReducedSources()
{
    std::lock_guard<std::mutex> lock(reducedSourcesLock);
    reducedSources.clear();
}

int32_t reduceFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                    const DNI_WRITE_GIFA_FRAME_OPTION* option, BITMAPINFO** out)
{
    if (!out)
        return KVIMG_BAD_ARG;
    *out = nullptr;
    if (!pixels)
        return KVIMG_BAD_DATA;
    // Each row is read as 4 * width bytes from stride bytes after the one before.
    if (width > 0 && int64_t(stride) < int64_t(width) * 4)
        return KVIMG_BAD_ARG;
    DNI_SIMPLE_REDUCE_PARAM param;
    dnisimplereduce::SimpleReduceParamInit(&param);
    DNISR_LOGPALETTE* fixed = nullptr;
    if (option && option->fixed_color_count > 0 && option->fixed_colors) {
        // The palette record holds 256 entries; further fixed colours are left out.
        const int32_t count = std::min(option->fixed_color_count, 256);
        fixed = static_cast<DNISR_LOGPALETTE*>(DNISR_Alloc(sizeof(DNISR_LOGPALETTE) + 4 * 256));
        if (!fixed)
            return KVIMG_FAILED;
        fixed->palVersion = 0x300;
        fixed->palNumEntries = 256;
        for (int32_t i = 0; i < count; ++i)
            fixed->palPalEntry[i] = {option->fixed_colors[i].red, option->fixed_colors[i].green,
                                     option->fixed_colors[i].blue, DNISR_FLAG_FIXED};
        param.fixed_count = count;
        param.fixed_palette = fixed;
    }
    BITMAPINFO* dib = nullptr;
    const int reduced = dnisimplereduce::SimpleReduceTBitmap(pixels, width, height, stride, order, &dib, &param);
    DNISR_Free(fixed);
    if (reduced == DNISR_NOMEMORY)
        return KVIMG_NO_MEMORY;
    if (reduced != DNISR_OK)
        return KVIMG_BAD_DATA;
    *out = dib;
    return KVIMG_OK;
}
} // namespace

int32_t encode_gifa_reduce(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                           const DNI_WRITE_GIFA_FRAME_OPTION* option, BITMAPINFO** out)
{
    const int32_t result = reduceFrame(pixels, width, height, stride, order, option, out);
    if (result != KVIMG_OK)
        return result;
    try {
        ReducedSource source{std::vector<uint8_t>(size_t(width) * size_t(height) * 4), width, height, order};
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&source.pixels[size_t(y) * size_t(width) * 4], pixels + size_t(y) * size_t(stride),
                        size_t(width) * 4);
        std::lock_guard<std::mutex> lock(reducedSourcesLock);
        reducedSources[*out] = std::move(source); // a freed DIB's address may come back
    } catch (...) {
        // Without its pixels the frame is still written; only its colours are compared.
    }
    return KVIMG_OK;
}

namespace {
// The frame's option read into the file's state; false for a frame of another size.
bool takeFrameOption(int32_t width, int32_t height, const DNI_WRITE_GIFA_FRAME_OPTION* option)
{
    if (option) {
        g.transparent = option->transparent_index;
        if (option->delay <= 65535)
            g.delay = option->delay < 3 ? 2 : option->delay;
    }
    return width == g.width && height == g.height;
}

// The part of a frame that is written: a rectangle, and the index that leaves a pixel of
// it as shown (negative: none).
struct Cut {
    int32_t x, y, w, h;
    int32_t key;
};

// A frame after the first, with no transparent index of the caller's, is cut to the
// rectangle whose colours differ from what is shown; inside it, pixels of the shown colour
// take an index the changed ones do not use, so the picture a viewer builds is the whole
// frame's. With the frame's pixels, those equal to the last frame's stay as shown too (they
// show the same pixels reduced before) unless the new colour is clearly nearer. Updates
// what is shown.
Cut cutFrame(BITMAPINFO* dib, const uint8_t* pixels, int32_t stride)
{
    const int32_t w = g.width, h = g.height;
    const uint8_t* table = g.frameTable;
    auto shownAt = [w](int32_t x, int32_t y) { return &g.shown[(size_t(y) * size_t(w) + size_t(x)) * 3]; };
    if (g.frames == 0 || !g.cutting || g.transparent >= 0) {
        if (g.transparent >= 0)
            g.cutting = false;
        if (g.cutting) {
            g.shown.resize(size_t(w) * size_t(h) * 3);
            for (int32_t y = 0; y < h; ++y) {
                const uint8_t* row = img_y_adr(dib, y);
                for (int32_t x = 0; x < w; ++x)
                    std::memcpy(shownAt(x, y), table + 3 * row[x], 3);
            }
        }
        return {0, 0, w, h, -1};
    }
    if (!pixels || g.source.empty())
        pixels = nullptr;
    // Whether pixel (x, y) of dib is to be written.
    auto differs = [&](const uint8_t* row, int32_t x, int32_t y) {
        const uint8_t* shown = shownAt(x, y);
        const uint8_t* now = table + 3 * row[x];
        if (shown[0] == now[0] && shown[1] == now[1] && shown[2] == now[2])
            return false; // what is shown already: neither test below can tell it apart
        if (pixels) {
            const size_t at = size_t(y) * size_t(stride) + size_t(x) * 4;
            const size_t was = (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (std::memcmp(pixels + at, &g.source[was], 3) == 0) {
                // Kept unless its new colour is clearly nearer the pixel than what is shown.
                const uint8_t* src = pixels + at;
                const int32_t r = src[g.sourceOrder == 0 ? 2 : 0], gr = src[1], b = src[g.sourceOrder == 0 ? 0 : 2];
                auto err = [&](const uint8_t* c) {
                    return (c[0] - r) * (c[0] - r) + (c[1] - gr) * (c[1] - gr) + (c[2] - b) * (c[2] - b);
                };
                return err(shown) > err(now) + kKeepSlack;
            }
        }
        return true;
    };
    int32_t left = w, right = -1, top = h, bottom = -1;
    g.changed.resize(size_t(w) * size_t(h)); // each pixel's answer, for the rectangle's pass
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = img_y_adr(dib, y);
        uint8_t* changed = &g.changed[size_t(y) * size_t(w)];
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < w; ++x)
            if ((changed[x] = differs(row, x, y))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first >= 0) {
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) // nothing changed: one transparent pixel
        left = right = top = bottom = 0;
    Cut c{left, top, right - left + 1, bottom - top + 1, -1};
    bool used[256] = {};
    g.cut.resize(size_t(c.w) * size_t(c.h));
    constexpr int32_t kKeep = 256;
    std::vector<int32_t>& marks = g.marks;
    marks.resize(size_t(c.w) * size_t(c.h));
    for (int32_t y = c.y; y < c.y + c.h; ++y) {
        const uint8_t* row = img_y_adr(dib, y);
        const uint8_t* changed = &g.changed[size_t(y) * size_t(w)];
        int32_t* mark = &marks[size_t(y - c.y) * size_t(c.w)];
        for (int32_t x = c.x; x < c.x + c.w; ++x) {
            mark[x - c.x] = changed[x] ? row[x] : kKeep;
            if (mark[x - c.x] != kKeep)
                used[row[x]] = true;
        }
    }
    for (int32_t i = 255; i >= 0 && c.key < 0; --i)
        if (!used[i])
            c.key = i;
    for (int32_t y = c.y; y < c.y + c.h; ++y) {
        const uint8_t* row = img_y_adr(dib, y);
        const int32_t* mark = &marks[size_t(y - c.y) * size_t(c.w)];
        uint8_t* was = shownAt(0, y);
        uint8_t* out = &g.cut[size_t(y - c.y) * size_t(c.w)];
        for (int32_t x = c.x; x < c.x + c.w; ++x) {
            const uint8_t index = row[x];
            if (mark[x - c.x] == kKeep && c.key >= 0) {
                out[x - c.x] = uint8_t(c.key);
            } else {
                // Without a free index a kept pixel is written with its new colour.
                out[x - c.x] = index;
                std::memcpy(was + 3 * x, table + 3 * index, 3);
            }
        }
    }
    return c;
}

void keepSource(const uint8_t* pixels, int32_t stride, int32_t order)
{
    const size_t rowBytes = size_t(g.width) * 4;
    g.source.resize(rowBytes * size_t(g.height));
    for (int32_t y = 0; y < g.height; ++y)
        std::memcpy(&g.source[size_t(y) * rowBytes], pixels + size_t(y) * size_t(stride), rowBytes);
    g.sourceOrder = order;
}

int32_t writeReduced(BITMAPINFO* dib, const uint8_t* pixels = nullptr, int32_t stride = 0)
{
    try {
        const uint32_t entries = pal_num(dib);
        const RGBQUAD* pal = dniDIBPalette(dib);
        for (uint32_t i = 0; i < 256; ++i) {
            g.frameTable[3 * i] = i < entries ? pal[i].rgbRed : 0;
            g.frameTable[3 * i + 1] = i < entries ? pal[i].rgbGreen : 0;
            g.frameTable[3 * i + 2] = i < entries ? pal[i].rgbBlue : 0;
        }
        DNIENCODER_IMPL* wr = &g.wr;
        if (g.frames == 0) {
            std::memcpy(g.globalTable, g.frameTable, 768);
            put_word(wr, uint32_t(g.width));
            put_word(wr, uint32_t(g.height));
            put_byte(wr, 0xF0 | uint32_t(g.bitsPerPixel - 1));
            put_byte(wr, 0); // background colour index
            put_byte(wr, 0); // pixel aspect ratio
            putTable(g.globalTable);
            if (const size_t n = std::strlen(g.comment)) {
                put_byte(wr, 0x21);
                put_byte(wr, 0xFE);
                put_byte(wr, uint32_t(n));
                put_write(wr, g.comment, n);
                put_byte(wr, 0);
            }
            put_byte(wr, 0x21);
            put_byte(wr, 0xFF);
            put_byte(wr, 0x0B);
            put_write(wr, "NETSCAPE2.0", 11);
            put_byte(wr, 0x03);
            put_byte(wr, 0x01);
            put_word(wr, 0); // loop forever
            put_byte(wr, 0);
        }
        const Cut cut = cutFrame(dib, pixels, stride);
        const bool whole = cut.w == g.width && cut.h == g.height && cut.key < 0;
        // A cut frame is left in place (disposal 1) for the next to be drawn over.
        const int32_t key = whole ? g.transparent : cut.key;
        put_byte(wr, 0x21);
        put_byte(wr, 0xF9);
        put_byte(wr, 0x04);
        put_byte(wr, (whole ? 0u : 4u) | (key >= 0 ? 1u : 0u));
        put_word(wr, g.delay);
        put_byte(wr, key >= 0 ? uint32_t(key) : 0);
        put_byte(wr, 0);

        const bool local = g.frames > 0 && std::memcmp(g.frameTable, g.globalTable, 768) != 0;
        put_byte(wr, 0x2C);
        put_word(wr, uint32_t(cut.x));
        put_word(wr, uint32_t(cut.y));
        put_word(wr, uint32_t(cut.w));
        put_word(wr, uint32_t(cut.h));
        put_byte(wr, (g.interlace ? 0x40u : 0u) | (local ? 0x87u : 0u));
        if (local)
            putTable(g.frameTable);
        if (whole)
            gif_write_image_data(wr, dib, g.interlace, g.table);
        else
            writeImageData(wr, cut.w, cut.h, g.interlace, g.table,
                           [&cut](int32_t y) -> const uint8_t* { return &g.cut[size_t(y) * size_t(cut.w)]; });
    } catch (...) {
        dnisimplereduce::FreeDib(dib);
        return KVIMG_FAILED;
    }
    dnisimplereduce::FreeDib(dib);
    if (!wr_good(&g.wr))
        return KVIMG_FAILED; // the file refused the bytes
    ++g.frames;
    return KVIMG_OK;
}
} // namespace

int32_t encode_gifa_save(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t order,
                         const DNI_WRITE_GIFA_FRAME_OPTION* option)
{
    if (!pixels)
        return KVIMG_BAD_DATA;
    if (!g.open)
        return KVIMG_FAILED; // no file to write into
    if (!takeFrameOption(width, height, option))
        return KVIMG_BAD_ARG;
    BITMAPINFO* dib = nullptr;
    const int32_t reduced = reduceFrame(pixels, width, height, stride, order, option, &dib);
    if (reduced != KVIMG_OK)
        return reduced;
    // Pixels the last frame had stay as they were shown.
    const int32_t written = writeReduced(dib, g.sourceOrder == order ? pixels : nullptr, stride);
    if (written == KVIMG_OK)
        keepSource(pixels, stride, order);
    return written;
}

int32_t encode_gifa_save_reduced(BITMAPINFO* reduced, const DNI_WRITE_GIFA_FRAME_OPTION* option)
{
    if (!reduced)
        return KVIMG_BAD_DATA;
    const ReducedSource source = takeReducedSource(reduced);
    if (!g.open) {
        dnisimplereduce::FreeDib(reduced);
        return KVIMG_FAILED;
    }
    if (!takeFrameOption(reduced->bmiHeader.biWidth, reduced->bmiHeader.biHeight, option)) {
        dnisimplereduce::FreeDib(reduced);
        return KVIMG_BAD_ARG;
    }
    if (source.pixels.empty() || source.width != g.width || source.height != g.height) {
        g.source.clear(); // its pixels are not known, so the next frame compares colours only
        return writeReduced(reduced);
    }
    const bool sameOrder = source.order == g.sourceOrder;
    const int32_t written = writeReduced(reduced, sameOrder ? source.pixels.data() : nullptr, g.width * 4);
    if (written == KVIMG_OK)
        keepSource(source.pixels.data(), g.width * 4, source.order);
    return written;
}

int32_t encode_gifa_close()
{
    if (!g.everOpened)
        return KVIMG_FAILED;
    if (!g.open)
        return KVIMG_OK;
    put_byte(&g.wr, 0x3B);
    const bool written = wr_close(&g.wr) != 0;
    releaseFile();
    dropReducedSources(); // of frames reduced but never written
    return written ? KVIMG_OK : KVIMG_FAILED;
}

} // namespace kvimglib
