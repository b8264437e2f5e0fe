/*
 * Answers questions about a PVR header from its bytes alone, without a decoder or any shared
 * state, and builds two byte blocks from PVR data. Fields are read at fixed offsets through get32,
 * so a header pointer must have 52 readable bytes. The size functions return 0 for "not known",
 * and their callers test for it. To learn the size for another level count, callers change the
 * level field in a copy of the header and ask again, as pvr_header_levels and pvr_raw_texture do.
 */
#include "imaging/decoder/pvrformat.h"

#include "imaging/texture/dnipvr.h"

#include <algorithm>
#include <cstring>

namespace dnimgdecoder_pvr {
namespace {

// The first four bytes of a v3 file as get32 reads them, 0x50 first and 0x03 last.
constexpr uint32_t kV3 = 0x03525650;
// Indexed by pixel format minus 27, as is kAstcCode, so the two must keep the same order: format
// 31 is entry 4, with 6x6 blocks and code 56.
constexpr int kAstc[14][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6},
                              {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};
// Out of numeric order, but it fills 50 to 63 without gaps, which the range test in is_astc_code
// depends on.
constexpr int kAstcCode[14] = {60, 59, 58, 57, 56, 63, 55, 54, 62, 61, 53, 52, 51, 50};

inline int half(int v) { return v > 1 ? v / 2 : 1; }

} // namespace

uint32_t get32(const uint8_t* p)
{
    // Built from single bytes, so it works at any alignment and on any host byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool is_v2(const uint8_t* h)
{
    return get32(h) == 52 && std::memcmp(h + 44, "PVR!", 4) == 0;
}
bool is_v3(const uint8_t* h)
{
    return get32(h) == kV3;
}

int pvr_texture_code(const uint8_t* h)
{
    if (is_v3(h)) {
        // The v3 pixel format is 64 bits wide; only formats numbered in the lower half, with the
        // upper half zero, have a code.
        if (get32(h + 12) != 0)
            return -1;
        const uint32_t pf = get32(h + 8);
        switch (pf) {
        case 0: case 1: return 31;
        case 2: case 3: return 33;
        case 6: return 40;
        case 22: return 41;
        case 23: return 42;
        case 24: return 43;
        default: break;
        }
        if (pf >= 27 && pf <= 40)
            return kAstcCode[pf - 27];
        return -1;
    }
    if (is_v2(h)) {
        // Only the low byte holds the format; the bits above it are flags, such as the one
        // pvr_stored_bottom_first tests.
        switch (get32(h + 16) & 0xFF) {
        case 12: case 24: return 31;
        case 13: case 25: return 33;
        case 54: return 40;
        default: return -1;
        }
    }
    return -1;
}

bool is_astc_code(int code)
{
    return code >= 50 && code <= 63;
}

bool astc_block(uint32_t pf, int& bw, int& bh)
{
    // On false, bw and bh are left unset, so callers must test the result before using them.
    if (pf < 27 || pf > 40)
        return false;
    bw = kAstc[pf - 27][0];
    bh = kAstc[pf - 27][1];
    return true;
}

uint32_t calc_pvr2_file_size(const uint8_t* h)
{
    if (!is_v2(h))
        return 0;
    // The library's encoder number for the format, a different numbering from pvr_texture_code.
    int format;
    switch (get32(h + 16) & 0xFF) {
    case 0: case 16: format = 3; break;
    case 1: case 17: format = 4; break;
    case 2: case 19: format = 5; break;
    case 12: case 24: format = 0; break;
    case 13: case 25: format = 1; break;
    case 54: format = 2; break;
    default: return 0;
    }
    DNIPVR_ENCODE_OPTION o;
    dnipvr06(&o);
    o.format = format;
    o.pvr_version = 0;
    const uint32_t size = dnipvr07(static_cast<int32_t>(get32(h + 8)), static_cast<int32_t>(get32(h + 4)),
                                   static_cast<int32_t>(get32(h + 12)), &o);
    // A result is thus either 0 or covers at least the header, so callers can subtract 52.
    return size < 52 ? 0 : size;
}

uint32_t calc_pvr2_data_size(const uint8_t* h)
{
    const uint32_t f = calc_pvr2_file_size(h);
    return f >= 52 ? f - 52 : 0;
}

uint32_t calc_pvr3_file_size(const uint8_t* h)
{
    if (!is_v3(h) || get32(h + 12) != 0)
        return 0;
    const uint32_t pf = get32(h + 8);
    // Height is stored before width.
    const int w = static_cast<int>(get32(h + 28)), hh = static_cast<int>(get32(h + 24));
    const int32_t mips = static_cast<int32_t>(get32(h + 44));
    const uint32_t meta = get32(h + 48);
    uint64_t data = 0;
    int format = -1;
    switch (pf) {
    case 0: case 1: format = 0; break;
    case 2: case 3: format = 1; break;
    case 6: format = 2; break;
    case 22: format = 6; break;
    case 23: format = 7; break;
    case 24: format = 8; break;
    default: break;
    }
    int bw, bh;
    if (format >= 0) {
        DNIPVR_ENCODE_OPTION o;
        dnipvr06(&o);
        o.format = format;
        o.pvr_version = 1;
        const uint32_t s = dnipvr07(w, hh, mips, &o);
        if (s == 0)
            return 0;
        // The library's size includes the header; it comes off here because the total below adds
        // the header and the metadata.
        data = s - 52;
    } else if (astc_block(pf, bw, bh)) {
        if (mips >= 0) {
            int lw = w, lh = hh;
            // A level count of 0 is taken as one level. With 8x8 blocks, 16x16 and two levels give
            // 2 * 2 * 16 + 16 = 80 bytes, so 132 with the header and no metadata.
            for (int i = 0; i < std::max(mips, 1); ++i) {
                data += static_cast<uint64_t>((lw + bw - 1) / bw) * ((lh + bh - 1) / bh) * 16;
                if (lw == 1 && lh == 1)
                    break;
                lw = half(lw);
                lh = half(lh);
            }
        }
    } else {
        return 0;
    }
    const uint64_t total = 52 + uint64_t(meta) + data;
    // A total that does not fit 32 bits is reported as not known instead of being cut off.
    return total > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(total);
}

uint32_t calc_pvr3_data_size(const uint8_t* h)
{
    const uint32_t f = calc_pvr3_file_size(h);
    const uint64_t head = 52 + uint64_t(get32(h + 48));
    return f >= head ? static_cast<uint32_t>(f - head) : 0;
}

// Sides are rounded up to powers of two first: 100x60 becomes 128 and 64, and 128 takes 7
// halvings, so 8 levels. The rounding stops at 8192, which limits the result to 14.
int pvr_level_cap(int width, int height)
{
    auto pow2 = [](int v) {
        int p = 1;
        while (p < v && p < 8192)
            p <<= 1;
        return p;
    };
    int side = std::max(pow2(width), pow2(height)), n = 1;
    while (side > 1) {
        side /= 2;
        ++n;
    }
    return n;
}

int pvr_header_levels(const uint8_t* header, int width, int height, int reported)
{
    int levels = reported;
    if (is_v2(header)) {
        const uint32_t m = get32(header + 12);
        if (m == 0)
            return 1;
        levels = static_cast<int>(m) + 1;
        // Writers differ on whether the field counts the first level: the data size decides.
        uint8_t copy[52];
        std::memcpy(copy, header, 52);
        // Tests the reading in which m includes the first level. For m = 3 the copy asks for 2
        // further levels; if that size equals the stored data size the answer is 3, otherwise it
        // stays 4.
        put32(copy + 12, m - 1);
        const uint32_t f = calc_pvr2_file_size(copy);
        if (f >= 52 && f - 52 == get32(header + 20))
            levels = static_cast<int>(m);
    }
    if (levels >= 2)
        levels = std::min(levels, pvr_level_cap(width, height));
    return levels < 1 ? 1 : levels;
}

bool pvr_stored_bottom_first(const uint8_t* file, size_t size)
{
    if (size >= 64 && is_v3(file)) {
        // Recognises just one layout: a single metadata entry of three words and three value
        // bytes, 15 in all, which ends at byte 67 of the file.
        if (get32(file + 48) != 15 || size < 67)
            return false;
        return get32(file + 52) == kV3 && get32(file + 56) == 3 && get32(file + 60) == 3 && file[64] == 0 &&
               file[65] == 2 && file[66] == 0;
    }
    if (size >= 52 && is_v2(file))
        return (get32(file + 16) & 0x10000) != 0;
    return false;
}

std::vector<uint8_t> pvr_raw_texture(const uint8_t* file, size_t size, int width, int height, int levels,
                                     bool deliverMips, bool& sizeError)
{
    sizeError = false;
    const int code = pvr_texture_code(file);
    std::vector<uint8_t> block(size + 32);
    PVR_RAWTEXTURE_INFO info{};
    info.size = 32;
    // Groups the codes into families; a texture without a code gets 0 for both family and code.
    info.family = (code == 31 || code == 33) ? 10 : (code >= 40 && code <= 43) ? 11 : is_astc_code(code) ? 12 : 0;
    info.code = info.family ? static_cast<uint32_t>(code) : 0;
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.constant = 1;
    if (is_v3(file)) {
        const uint32_t m = get32(file + 44);
        info.levels = m >= 2 ? m : 1;
    } else {
        const uint32_t m = get32(file + 12);
        info.levels = m ? m + 1 : 1;
    }
    (void)levels;
    info.data_offset = 52 + (is_v3(file) ? get32(file + 48) : 0);
    if (!deliverMips)
        info.levels = 1;
    std::memcpy(block.data() + 32, file, size);
    size_t length = size + 32;
    if (!deliverMips) {
        // The header edits below are made in the block's copy, so the caller's file stays as it
        // was.
        uint8_t* h = block.data() + 32;
        uint32_t fileSize = 0;
        if (is_v2(h)) {
            // The level field has to change before the size is computed, because
            // calc_pvr2_file_size reads it; the data size field is then made to match.
            put32(h + 12, 0);
            const uint32_t f = calc_pvr2_file_size(h);
            put32(h + 20, f >= 52 ? f - 52 : 0);
            fileSize = f;
        } else if (is_v3(h)) {
            put32(h + 44, 1);
            fileSize = calc_pvr3_file_size(h);
        } else {
            fileSize = static_cast<uint32_t>(size);
        }
        if (fileSize == 0 || fileSize > size) {
            sizeError = true;
            return {};
        }
        length = fileSize + 32;
    }
    std::memcpy(block.data(), &info, 32);
    // Cuts the later levels off the end. The 132-byte example with two levels keeps 52 + 64 = 116
    // bytes, and the block is 148 with its description.
    block.resize(length);
    return block;
}

std::vector<uint8_t> pvr_astc_file(const uint8_t* data, size_t bytes, uint32_t pf, int width, int height)
{
    int bw, bh;
    if (!data || !bytes || !astc_block(pf, bw, bh))
        return {};
    std::vector<uint8_t> f(16 + bytes);
    put32(&f[0], 0x5CA1AB13);
    f[4] = static_cast<uint8_t>(bw);
    f[5] = static_cast<uint8_t>(bh);
    f[6] = 1;
    const uint32_t dims[3] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
    // Each dimension takes three bytes, lowest first: 300 is stored as 44, 1, 0.
    for (int i = 0; i < 3; ++i) {
        f[7 + i * 3] = static_cast<uint8_t>(dims[i]);
        f[8 + i * 3] = static_cast<uint8_t>(dims[i] >> 8);
        f[9 + i * 3] = static_cast<uint8_t>(dims[i] >> 16);
    }
    std::memcpy(&f[16], data, bytes);
    return f;
}

} // namespace dnimgdecoder_pvr
