/*
 * Turns chains of 4-byte pixels into complete PVR v2 or v3 file images, and PVR bytes back into
 * such chains. Both public writers go through buildPvr, which checks the arguments, reads the flip
 * option once and picks the ETC1, ETC2 or kit writer by format number; the result then goes to
 * disk or into a caller-owned buffer. Reading runs the other way: header test, kit parse, decode
 * to RGBA, undoing the flip, then the swap to BGRA. The options are process-wide, so they have to
 * be set before a conversion starts. Buffers handed out come from pvrlib_alloc and go back through
 * pvrlib_free.
 */
#include "imaging/texture/pvrcontainer.h"

#include "foundation/files/file.h"
#include "imaging/texture/cmt.h"
#include "imaging/texture/etc1.h"
#include "imaging/texture/pvrkit.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dnipvr {
namespace {

// Each option is atomic on its own, not as a group: a conversion that overlaps pvrlib_set_option
// may see some old and some new values.
std::atomic<int> gFullMip{0}, gEtc1Effort{7}, gFlip{0}, gEtc2Quality{1};

// Stays at 1 once it gets there, so an 8x2 chain goes 4x1, 2x1, 1x1.
inline int half(int v) { return v > 1 ? v / 2 : 1; }

// Writes the 52 bytes field by field, low byte first, at the offsets of RAW_PVR_V2_FILE_HEADER.
// The mip field and flags are stored as passed, so the caller decides what they mean. The vector
// is replaced, and pixel data has to be appended afterwards.
void headerV2(std::vector<uint8_t>& f, int w, int h, uint32_t mipField, uint32_t flags, uint32_t dataSize, uint32_t bpp,
              const uint32_t* masks)
{
    f.assign(52, 0);
    kit::put32(&f[0], 52);
    kit::put32(&f[4], static_cast<uint32_t>(h));
    kit::put32(&f[8], static_cast<uint32_t>(w));
    kit::put32(&f[12], mipField);
    kit::put32(&f[16], flags);
    kit::put32(&f[20], dataSize);
    kit::put32(&f[24], bpp);
    for (int i = 0; i < 4; ++i)
        kit::put32(&f[28 + i * 4], masks[i]);
    std::memcpy(&f[44], "PVR!", 4);
    kit::put32(&f[48], 1);
}

// Lets save_v3 lay out a header for a texture without data, then patches in the pixel format. The
// result is 52 bytes, or 67 when flipped because of the orientation entry, so callers take
// file.size() as the start of the data instead of assuming 52.
void headerV3(std::vector<uint8_t>& f, int w, int h, uint32_t pixelFormat, uint32_t levels, bool flipped)
{
    kit::Texture t;
    t.format = kit::kUnknown;
    t.width = w;
    t.height = h;
    t.levels = static_cast<int>(levels);
    t.up = flipped;
    f = kit::save_v3(t);
    // kUnknown makes save_v3 fill both halves of the 64-bit format with ones, so the high half has
    // to be cleared as well as the low half set.
    kit::put32(&f[8], pixelFormat);
    kit::put32(&f[12], 0);
}

// One gathered 4x4 block, 16 pixels of 4 bytes. Workers read from this copy and need no knowledge
// of image size, edges or flipping.
struct Etc1Job {
    uint8_t px[64];
};

// Runs once per queued block. Each index has its own source block and its own 8 output bytes, so
// the jobs share nothing they write and need no lock.
int etc1BlockJob(dnicmt::tag_cmt_work* work, int, int index)
{
    const auto* src = static_cast<const ETC_RGBA4*>(dnicmt::cmt_func_get_src_buf(work, index));
    auto* dst = static_cast<uint8_t*>(dnicmt::cmt_func_get_dst_buf(work, index));
    if (src && dst)
        etclib2_encode(src, dst);
    return 1;
}

// Gathers block (bx, by) of a level in row order; flipped levels are read from the bottom.
void gatherEtc1(const uint8_t* level, int w, int h, int bx, int by, bool flip, ETC_RGBA4* out)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Pixels past the right or bottom edge repeat the last column or row. With w = 5, the
            // second block reads columns 4, 4, 4, 4.
            const int sx = std::min(bx * 4 + x, w - 1);
            const int oy = std::min(by * 4 + y, h - 1);
            // The flip comes after the clamp, so padding repeats the last row of the flipped
            // image. With h = 6, output rows 6 and 7 clamp to 5 and read source row 0.
            const int sy = flip ? h - 1 - oy : oy;
            std::memcpy(&out[y * 4 + x], level + (static_cast<size_t>(sy) * w + sx) * 4, 4);
        }
}

// Writes header and blocks for the levels the caller supplies; the full-mip option plays no part
// here. Pixels must hold every requested level back to back, down to 1x1 at most. Returns false if
// the callback answers nonzero or the work queue can't be set up.
bool writeEtc1(const uint8_t* pixels, int width, int height, int levels, int version, bool flip,
               pvr_progress_fn cb, void* ud, std::vector<uint8_t>& file)
{
    etclib2_open();
    etclib2_set_option(gEtc1Effort.load());
    levels = std::max(levels, 1);
    struct Level {
        const uint8_t* px;
        int w, h, bw, bh;
    };
    // Start, size and block counts of each level. The walk ends at 1x1 even if more levels were
    // asked for, so the header count comes from this table and not from the argument.
    std::vector<Level> lv;
    {
        const uint8_t* p = pixels;
        int w = width, h = height;
        for (int i = 0; i < levels; ++i) {
            lv.push_back({p, w, h, (w + 3) / 4, (h + 3) / 4});
            if (w == 1 && h == 1)
                break;
            p += static_cast<size_t>(w) * h * 4;
            w = half(w);
            h = half(h);
        }
    }
    // ETC1 takes 8 bytes per 4x4 block, and a partly covered block counts as whole: a 5x5 level
    // has 2x2 blocks, 32 bytes.
    size_t blocks = 0;
    for (const auto& l : lv)
        blocks += static_cast<size_t>(l.bw) * l.bh;
    const uint32_t dataSize = static_cast<uint32_t>(blocks * 8);
    const uint32_t count = static_cast<uint32_t>(lv.size());
    if (version == 0) {
        const uint32_t masks[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0};
        // 0x36 is 54, the type that format_from_legacy maps to kEtc1. 0x100 marks more than one
        // level, and 0x10000 is the bit from_file reads back as a flipped image.
        headerV2(file, width, height, count, 0x36 | (count > 1 ? 0x100 : 0) | (flip ? 0x10000 : 0), dataSize, 4, masks);
    } else {
        headerV3(file, width, height, 6, count, flip);
    }
    const size_t head = file.size();
    file.resize(head + dataSize);
    uint8_t* out = file.data() + head;
    // A handful of blocks or a single processor doesn't repay the queue, so the blocks are encoded
    // here in file order.
    if (blocks < 4 || dnicmt::cmt_get_num_procs() < 2) {
        for (const auto& l : lv)
            for (int by = 0; by < l.bh; ++by) {
                for (int bx = 0; bx < l.bw; ++bx) {
                    ETC_RGBA4 block[16];
                    gatherEtc1(l.px, l.w, l.h, bx, by, flip, block);
                    etclib2_encode(block, out);
                    out += 8;
                }
                // Called after each block row with a percentage of the current level, so it starts
                // again at 0 for the next level. A height of 16 reports 0, 25, 50, 75.
                if (cb && cb(ud, by * 4 * 100 / l.h) != 0)
                    return false;
            }
        return true;
    }
    // All levels go into one flat list, in the same order as the serial loop, so block i belongs
    // at byte i * 8 of the data. The list keeps its size from here on, because the queue holds
    // pointers into it.
    std::vector<Etc1Job> jobs(blocks);
    size_t k = 0;
    for (const auto& l : lv)
        for (int by = 0; by < l.bh; ++by)
            for (int bx = 0; bx < l.bw; ++bx)
                gatherEtc1(l.px, l.w, l.h, bx, by, flip, reinterpret_cast<ETC_RGBA4*>(jobs[k++].px));
    std::vector<uint8_t> encoded(blocks * 8);
    dnicmt::tag_cmt_work work;
    if (!dnicmt::cmt_initialize(&work, 32, static_cast<int>(blocks))) {
        // Uninitialize also follows a failed initialize, as it does on the other ways out.
        dnicmt::cmt_uninitialize(&work);
        return false;
    }
    for (size_t i = 0; i < blocks; ++i)
        dnicmt::cmt_add_block_param(&work, jobs[i].px, &encoded[i * 8], 0);
    dnicmt::cmt_start(&work, etc1BlockJob);
    // Nonzero means work is still outstanding, so the callback is polled from this thread and
    // never from a worker.
    while (dnicmt::cmt_end_wait(&work)) {
        if (cb && cb(ud, dnicmt::cmt_get_progress(&work)) != 0) {
            // Has to come before the return, which destroys the jobs and encoded buffers that the
            // queued items point into.
            dnicmt::cmt_uninitialize(&work);
            return false;
        }
    }
    dnicmt::cmt_uninitialize(&work);
    std::memcpy(out, encoded.data(), encoded.size());
    return true;
}

// Writes a single level. The data covers width x height, while the header may carry a smaller
// size, for images padded before the call: a 6 pixel wide picture padded to 8 still fills two
// blocks across.
bool writeEtc2(const uint8_t* pixels, int width, int height, int format, int version, bool flip, int header_width,
               int header_height, pvr_progress_fn cb, void* ud, std::vector<uint8_t>& file)
{
    // ETC2 is written to v3 only; format_from_legacy has no ETC2 type for the v2 flags either.
    if (version == 0)
        return false;
    // Formats 6, 7 and 8 become encoder kinds 0, 1 and 2, the same numbering etcKind uses for
    // decoding.
    const int kind = format == 6 ? 0 : (format == 7 ? 1 : 2);
    // Kind 1 takes 16 bytes a block, the others 8. A 10x6 image has 3x2 blocks: 96 bytes or 48.
    const uint32_t dataSize = static_cast<uint32_t>(((width + 3) / 4) * ((height + 3) / 4) * (kind == 1 ? 16 : 8));
    // Zero or a size larger than the image falls back to the image's own. A negative size gets
    // through here and is refused by the range check below.
    const int dw = header_width != 0 && header_width <= width ? header_width : width;
    const int dh = header_height != 0 && header_height <= height ? header_height : height;
    if (dw < 1 || dw > 8192 || dh < 1 || dh > 8192)
        return false;
    etcpack_open();
    const int q = gEtc2Quality.load();
    // Settings outside 0 to 3 count as 1.
    etcpack_set_option(q == 3 || q == 2 ? q : (q == 0 ? 0 : 1));
    std::vector<uint8_t> flipped;
    const uint8_t* src = pixels;
    const size_t stride = static_cast<size_t>(width) * 4;
    // The encoder takes the whole image in one call, so the rows are reversed in a copy; the
    // caller's pixels stay as they are.
    if (flip) {
        flipped.resize(stride * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(&flipped[y * stride], pixels + (height - 1 - y) * stride, stride);
        src = flipped.data();
    }
    // Formats 6 to 8 become 22 to 24, the numbers v3_pixel_format gives the ETC2 formats.
    headerV3(file, dw, dh, static_cast<uint32_t>(format + 16), 1, flip);
    const size_t head = file.size();
    file.resize(head + dataSize);
    const int r = etcpack_conv_etc2(src, static_cast<uint32_t>(stride * height), width, height, kind, file.data() + head,
                                    dataSize, cb, ud);
    etcpack_close();
    return r == 1;
}

// Translates the public format numbers into kit formats. 0 and 1 pass through the legacy table and
// come out as the PVRTC variants with alpha; 9 and 10 name the RGB variants directly because that
// table has no entry for them. 2 and 6 to 8 have writers of their own and map to kUnknown.
int kitFormat(int format)
{
    switch (format) {
    case 0: return kit::map_legacy(24);
    case 1: return kit::map_legacy(25);
    case 3: return kit::map_legacy(16);
    case 4: return kit::map_legacy(17);
    case 5: return kit::map_legacy(19);
    case 9: return kit::kPvrtc2Rgb;
    case 10: return kit::kPvrtc4Rgb;
    default: return kit::kUnknown;
    }
}

// The system's own v2 writer of the 16-bit formats.
bool writeV2Sixteen(const uint8_t* pixels, int width, int height, int levels, int format, bool flip,
                    std::vector<uint8_t>& file)
{
    const int kf = kitFormat(format);
    std::vector<uint8_t> data;
    int w = width, h = height, count = 0;
    bool alpha = false;
    const uint8_t* p = pixels;
    for (int i = 0; i < std::max(levels, 1); ++i) {
        for (int y = 0; y < h; ++y) {
            // Each level is mirrored within itself, so the order of levels in the file doesn't
            // change.
            const int sy = flip ? h - 1 - y : y;
            for (int x = 0; x < w; ++x) {
                const uint8_t* px = p + (static_cast<size_t>(sy) * w + x) * 4;
                // Gathered over all levels: one pixel with alpha other than 255 is enough to set
                // 0x8000 in the flags.
                alpha = alpha || px[3] != 255;
                // pack16 takes pixels in BGRA order, so the source needs no channel swap on this
                // path.
                const uint16_t v = kit::pack16(kf, px);
                data.push_back(static_cast<uint8_t>(v));
                data.push_back(static_cast<uint8_t>(v >> 8));
            }
        }
        ++count;
        if (w == 1 && h == 1)
            break;
        p += static_cast<size_t>(w) * h * 4;
        w = half(w);
        h = half(h);
    }
    // Indexed by format - 3. The masks have to agree with the shifts in pack16: red of 5551, for
    // example, sits in bits 11 to 15, which is 0xF800.
    static const uint32_t masks[3][4] = {
        {0xF000, 0x0F00, 0x00F0, 0x000F}, {0xF800, 0x07C0, 0x003E, 0x0001}, {0xF800, 0x07E0, 0x001F, 0}};
    const uint32_t type = format == 3 ? 16 : (format == 4 ? 17 : 19);
    const uint32_t flags = type | (count > 1 ? 0x100 : 0) | (flip ? 0x10000 : 0) | (alpha ? 0x8000 : 0);
    // The v2 field counts the levels after the first; from_file adds the one back.
    headerV2(file, width, height, static_cast<uint32_t>(count - 1), flags, static_cast<uint32_t>(data.size()), 16,
             masks[format - 3]);
    file.insert(file.end(), data.begin(), data.end());
    return true;
}

// Takes the PVRTC formats in both versions and the 16-bit formats in v3. Works on an RGBA copy,
// because the kit encoder expects that order and the flip is done in place.
bool writeKit(const uint8_t* pixels, int width, int height, int levels, int format, int version, bool flip,
              std::vector<uint8_t>& file)
{
    if (version == 0 && (format == 3 || format == 4 || format == 5))
        return writeV2Sixteen(pixels, width, height, levels, format, flip, file);
    const int kf = kitFormat(format);
    levels = std::max(levels, 1);
    int count = 0;
    size_t bytes = 0;
    // Measures the source chain first, so that the copy below reads exactly the levels that exist:
    // 4x4 with three levels is 64 + 16 + 4 = 84 bytes.
    for (int w = width, h = height; count < levels;) {
        bytes += static_cast<size_t>(w) * h * 4;
        ++count;
        if (w == 1 && h == 1)
            break;
        w = half(w);
        h = half(h);
    }
    std::vector<uint8_t> rgba(bytes);
    conv_bgra_to_rgba(rgba.data(), pixels, bytes);
    if (flip)
        kit::flip_vertical(rgba.data(), width, height, count);
    // Replaces the caller's lower levels with ones computed from the first, which is already
    // flipped by now. An 8x4 image ends up with four levels: 8x4, 4x2, 2x1, 1x1. A 1x1 image is
    // already complete.
    if (gFullMip.load() && (width > 1 || height > 1)) {
        rgba = kit::generate_mips(rgba.data(), width, height);
        count = kit::full_levels(width, height);
    }
    kit::Texture t;
    if (!kit::encode_rgba(rgba.data(), width, height, count, kf, t))
        return false;
    t.up = flip;
    // Version 0 gets here with PVRTC formats alone, the two types save_v2_legacy can express.
    file = version == 1 ? kit::save_v3(t) : kit::save_v2_legacy(t);
    return true;
}

// Overwrites the size in a finished file image and leaves the pixel data alone. Zero keeps the
// stored value. Width and height sit at 28 and 24 in v3, at 8 and 4 in v2.
void pvr_set_header_size(std::vector<uint8_t>& f, int w, int h)
{
    const bool v3 = is_pvr3_header(f.data(), f.size());
    if (w)
        kit::put32(&f[v3 ? 28 : 8], static_cast<uint32_t>(w));
    if (h)
        kit::put32(&f[v3 ? 24 : 4], static_cast<uint32_t>(h));
}

// Builds the whole file image in memory.
bool buildPvr(const uint8_t* pixels, int width, int height, int format, int levels, int header_width,
              int header_height, pvr_progress_fn cb, void* ud, int version, std::vector<uint8_t>& file)
{
    // Sizes up to 8192 match what the reader accepts. This check also keeps the size arithmetic of
    // the writers within range.
    if (!pixels || width < 1 || width > 8192 || height < 1 || height > 8192 || (version != 0 && version != 1) ||
        format < 0 || format > 10)
        return false;
    // PVRTC needs power-of-two sides, though they may differ: 256x64 passes, 100x100 doesn't.
    const bool pvrtc = format == 0 || format == 1 || format == 9 || format == 10;
    if (pvrtc && (!is_power_of_2(width) || !is_power_of_2(height)))
        return false;
    const bool flip = gFlip.load() != 0;
    try {
        if (format == 2)
            return writeEtc1(pixels, width, height, levels, version, flip, cb, ud, file);
        if (format >= 6 && format <= 8)
            return writeEtc2(pixels, width, height, format, version, flip, header_width, header_height, cb, ud, file);
        if (!writeKit(pixels, width, height, levels, format, version, flip, file))
            return false;
        if ((header_width && header_width != width) || (header_height && header_height != height))
            pvr_set_header_size(file, header_width, header_height);
        return true;
    } catch (...) {
        // Running out of memory in one of the vectors ends here as a plain failure. The file
        // vector may be half filled by then, and callers drop it.
        return false;
    }
}

// Leaves either a complete file or none: after a short write or a failed close the file is
// removed.
int pvr_write_file(const char* path, const uint8_t* data, size_t size)
{
    if (!path || !data || !size)
        return 0;
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return 0;
    const size_t n = std::fwrite(data, 1, size, f);
    // Buffered bytes may reach the disk only on close, so a full disk can show up here after
    // fwrite reported success.
    const bool closed = std::fclose(f) == 0;
    if (n != size || !closed) {
        std::remove(path);
        return 0;
    }
    return 1;
}

} // namespace

// Memory is zeroed. A size of 0 becomes 1 byte, so a null result means the allocation failed and
// not that nothing was asked for.
void* pvrlib_alloc(size_t size)
{
    return std::calloc(1, size ? size : 1);
}

void pvrlib_free(void* p)
{
    std::free(p);
}

// Values are stored unchecked and affect conversions started later.
void pvrlib_set_option(int full_mip_chain, int etc1_effort, int flip_vertical, int etc2_quality)
{
    gFullMip.store(full_mip_chain);
    gEtc1Effort.store(etc1_effort);
    gFlip.store(flip_vertical);
    gEtc2Quality.store(etc2_quality);
}

int read_file_to_mem(const char* path, uint8_t** out, size_t* out_size)
{
    if (!path || !out || !out_size)
        return 0;
    FILE* f = KvFile::openRegularFile(path);
    if (!f)
        return 0;
    // Stays -1 if the seek fails, which the range test below then refuses along with empty files.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    // Accepts 1 to 1048576000 bytes. The second seek is part of the test, since reading has to
    // start from the beginning.
    if (size < 1 || size > 1048576000L || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    // Leaves zeroed room behind the content: a 1000 byte file gets 2300 bytes. The size reported
    // to the caller leaves this room out.
    auto* buf = static_cast<uint8_t*>(pvrlib_alloc(2 * static_cast<size_t>(size) + 300));
    if (!buf) {
        std::fclose(f);
        return 0;
    }
    const size_t n = std::fread(buf, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    if (n == 0) {
        pvrlib_free(buf);
        return 0;
    }
    *out = buf;
    *out_size = static_cast<size_t>(size);
    return 1;
}

// n & (n - 1) clears the lowest set bit, so a power of two leaves nothing: 8 & 7 is 0, while 12 &
// 11 is 8. Zero, negative values and anything above 8192 are refused.
bool is_power_of_2(int n)
{
    return n >= 1 && n <= 8192 && (n & (n - 1)) == 0;
}

// Counts the first level too: 256x64 needs 8 halvings and gives 9. The cap of 14 halvings covers
// 8192, which needs 13.
int calc_mip_count(int width, int height)
{
    int n = 1;
    for (int i = 0; i < 14 && (width > 1 || height > 1); ++i) {
        width = half(width);
        height = half(height);
        ++n;
    }
    return n;
}

void conv_bgra_to_rgba(uint8_t* dst, const uint8_t* src, size_t bytes)
{
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        // Both values are read before anything is written, so dst and src may be the same buffer.
        // Up to three trailing bytes that don't form a pixel are left untouched.
        const uint8_t b = src[i], r = src[i + 2];
        dst[i] = r;
        dst[i + 1] = src[i + 1];
        dst[i + 2] = b;
        dst[i + 3] = src[i + 3];
    }
}

void conv_rgba_to_bgra(uint8_t* dst, const uint8_t* src, size_t bytes)
{
    // Swapping first and third byte is its own inverse, so one loop serves both directions.
    conv_bgra_to_rgba(dst, src, bytes);
}

// The header size may exceed 52, since from_file takes it as the offset of the data.
bool is_pvr2_header(const uint8_t* data, size_t size)
{
    return data && size >= 52 && std::memcmp(data + 44, "PVR!", 4) == 0 && kit::get32(data) >= 52;
}

bool is_pvr3_header(const uint8_t* data, size_t size)
{
    return data && size >= 52 && kit::get32(data) == kPvr3Magic;
}

// A wider set than format_from_legacy can map, so a type accepted here may still fail in
// from_file.
bool pvr_legacy_type_known(int t)
{
    return (t >= 0 && t <= 13) || (t >= 16 && t <= 27) || (t >= 32 && t <= 54) || (t >= 64 && t <= 70) ||
           (t >= 80 && t <= 95) || (t >= 97 && t <= 124) || (t >= 128 && t <= 133) || (t >= 144 && t <= 181);
}

// The path is opened after the whole image has been built, so a failed or cancelled conversion
// leaves an existing file as it was.
int pvrlib_conv_mem_to_pvr(const uint8_t* pixels, int width, int height, const char* path, int format, int levels,
                           int header_width, int header_height, pvr_progress_fn callback, void* user_data, int version)
{
    if (!path)
        return 0;
    std::vector<uint8_t> file;
    if (!buildPvr(pixels, width, height, format, levels, header_width, header_height, callback, user_data, version, file))
        return 0;
    return pvr_write_file(path, file.data(), file.size());
}

// Works in memory: no temporary file is written.
int pvrlib_conv_mem_to_pvr_mem(const uint8_t* pixels, int width, int height, uint8_t** out, size_t* out_size,
                               int format, int levels, pvr_progress_fn callback, void* user_data, int version)
{
    if (!pixels || !out || !out_size || width <= 0 || height <= 0 || (version != 0 && version != 1))
        return 0;
    // Tested before the outputs are cleared: arguments refused up to this point leave *out and
    // *out_size unchanged, while later failures leave them null and 0.
    const bool pvrtc = format == 0 || format == 1 || format == 9 || format == 10;
    if (pvrtc && (!is_power_of_2(width) || !is_power_of_2(height)))
        return 0;
    *out = nullptr;
    *out_size = 0;
    try {
        std::vector<uint8_t> file;
        if (!buildPvr(pixels, width, height, format, levels, 0, 0, callback, user_data, version, file))
            return 0;
        // The same spare room as a file read back into memory.
        auto* buf = static_cast<uint8_t*>(pvrlib_alloc(2 * file.size() + 300));
        if (!buf)
            return 0;
        std::memcpy(buf, file.data(), file.size());
        *out = buf;
        *out_size = file.size();
        return 1;
    } catch (...) {
        return 0;
    }
}

// Returns the chain top row first, whichever way the file stores it. The four outputs are written
// together at the very end, so a failure leaves them untouched.
int pvrlib_conv_pvr_mem_to_mem(const uint8_t* data, size_t size, uint8_t** out, int* out_width, int* out_height,
                               int* out_levels)
{
    if (!data || !size || !out || !out_width || !out_height || !out_levels)
        return 0;
    int hw = 0, hh = 0, hl = 0;
    if (is_pvr2_header(data, size)) {
        if (!pvr_legacy_type_known(static_cast<int>(kit::get32(data + 16) & 0xFF)))
            return 0;
        hh = static_cast<int>(kit::get32(data + 4));
        hw = static_cast<int>(kit::get32(data + 8));
        // v2 stores the levels after the first, v3 the full count.
        hl = static_cast<int>(kit::get32(data + 12)) + 1;
    } else if (is_pvr3_header(data, size)) {
        hh = static_cast<int>(kit::get32(data + 24));
        hw = static_cast<int>(kit::get32(data + 28));
        hl = static_cast<int>(kit::get32(data + 44));
    } else {
        return 0;
    }
    if (hw > 8192 || hh > 8192)
        return 0;
    try {
        kit::Texture t;
        if (!kit::from_file(data, size, t))
            return 0;
        std::vector<uint8_t> rgba;
        if (!kit::decode_rgba(t, rgba))
            return 0;
        // decode_rgba keeps the stored row order, so the flip is undone here, level by level.
        if (t.up)
            kit::flip_vertical(rgba.data(), t.width, t.height, t.levels);
        const size_t first = static_cast<size_t>(t.width) * t.height * 4;
        if (first > rgba.size())
            return 0;
        size_t used = first;
        int levels = 1, w = t.width, h = t.height;
        // Counts the levels to return, stopping at the header's count, at 1x1 or where the decoded
        // bytes run out. At least one is returned, even for a v3 header that says 0.
        while (levels < hl && !(w == 1 && h == 1)) {
            w = half(w);
            h = half(h);
            const size_t n = static_cast<size_t>(w) * h * 4;
            if (used + n > rgba.size())
                break;
            used += n;
            ++levels;
        }
        auto* chain = static_cast<uint8_t*>(pvrlib_alloc(used));
        if (!chain)
            return 0;
        conv_rgba_to_bgra(chain, rgba.data(), used);
        *out = chain;
        *out_width = t.width;
        *out_height = t.height;
        *out_levels = levels;
        return 1;
    } catch (...) {
        return 0;
    }
}

int pvrlib_conv_pvr_to_mem(const char* path, uint8_t** out, int* out_width, int* out_height, int* out_levels)
{
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!read_file_to_mem(path, &data, &size))
        return 0;
    const int r = pvrlib_conv_pvr_mem_to_mem(data, size, out, out_width, out_height, out_levels);
    // The file bytes are released whatever the result; the returned chain is a separate
    // allocation.
    pvrlib_free(data);
    return r;
}

} // namespace dnipvr
