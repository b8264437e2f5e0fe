/*
 * Parses, decodes, encodes and serialises PVR textures, with Texture as the common form between
 * file bytes and RGBA pixels. Loading is from_file followed by decode_rgba; saving is encode_rgba
 * followed by save_v3 or save_v2_legacy. All of them walk the levels by the same rule, halving
 * each side down to 1, and rely on level_size for the bytes each level takes, so a new format has
 * to be added there and in the format tables alike. The up flag only travels with the texture:
 * turning the rows is left to the caller through flip_vertical.
 */
#include "imaging/texture/pvrkit.h"

#include "imaging/texture/etc1.h"
#include "imaging/texture/etc2.h"
#include "imaging/texture/pvrtc.h"

#include <algorithm>
#include <cstring>

namespace dnipvr::kit {
namespace {

// Packs four channel letters into the low half and their bit counts into the high half, one byte
// each, first channel lowest. RGB 565 becomes 0x0005060500626772.
constexpr uint64_t channels(char a, char b, char c, char d, int na, int nb, int nc, int nd)
{
    return uint64_t(uint8_t(a)) | uint64_t(uint8_t(b)) << 8 | uint64_t(uint8_t(c)) << 16 | uint64_t(uint8_t(d)) << 24 |
           uint64_t(na) << 32 | uint64_t(nb) << 40 | uint64_t(nc) << 48 | uint64_t(nd) << 56;
}
constexpr uint64_t kV3Rgba4444 = channels('r', 'g', 'b', 'a', 4, 4, 4, 4);
constexpr uint64_t kV3Rgba5551 = channels('r', 'g', 'b', 'a', 5, 5, 5, 1);
constexpr uint64_t kV3Rgb565 = channels('r', 'g', 'b', 0, 5, 6, 5, 0);
constexpr uint64_t kV3Rgba8888 = channels('r', 'g', 'b', 'a', 8, 8, 8, 8);
constexpr uint64_t kV3Argb4444 = channels('a', 'r', 'g', 'b', 4, 4, 4, 4);
constexpr uint64_t kV3Argb1555 = channels('a', 'r', 'g', 'b', 1, 5, 5, 5);
constexpr uint64_t kV3Bgra8888 = channels('b', 'g', 'r', 'a', 8, 8, 8, 8);

inline int half(int v) { return v > 1 ? v / 2 : 1; }
// Widening has to map the largest value to 255. Times 17 repeats the four bits: 15 gives 255, 12
// gives 204.
inline uint8_t x4(int v) { return static_cast<uint8_t>(v * 17); }
// Refills the low bits from the top ones: 31 gives 255 and 16 gives 132, where a plain shift would
// stop at 248.
inline uint8_t x5(int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
inline uint8_t x6(int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Depends on the four PVRTC formats being neighbours in the enum, with kPvrtc2Rgb first and
// kPvrtc4Rgba last.
bool isPvrtc(int f) { return f >= kPvrtc2Rgb && f <= kPvrtc4Rgba; }
bool twoBpp(int f) { return f == kPvrtc2Rgb || f == kPvrtc2Rgba; }
// The kind number etcpack_decode expects; it also decides between 8 and 16 byte blocks.
int etcKind(int f) { return f == kEtc2Rgba ? 1 : (f == kEtc2A1 ? 2 : 0); }

// Splits a 16-bit pixel and widens each channel to 8 bits. 0xF800 as 565 becomes 255, 0, 0, 255:
// formats without alpha come out opaque, and a single alpha bit gives 0 or 255.
void unpack16(int format, uint16_t v, uint8_t* rgba)
{
    switch (format) {
    case kRgba4444: rgba[0] = x4(v >> 12); rgba[1] = x4((v >> 8) & 15); rgba[2] = x4((v >> 4) & 15); rgba[3] = x4(v & 15); break;
    case kRgba5551: rgba[0] = x5(v >> 11); rgba[1] = x5((v >> 6) & 31); rgba[2] = x5((v >> 1) & 31); rgba[3] = (v & 1) ? 255 : 0; break;
    case kRgb565: rgba[0] = x5(v >> 11); rgba[1] = x6((v >> 5) & 63); rgba[2] = x5(v & 31); rgba[3] = 255; break;
    case kArgb4444: rgba[3] = x4(v >> 12); rgba[0] = x4((v >> 8) & 15); rgba[1] = x4((v >> 4) & 15); rgba[2] = x4(v & 15); break;
    case kArgb1555: rgba[3] = (v >> 15) ? 255 : 0; rgba[0] = x5((v >> 10) & 31); rgba[1] = x5((v >> 5) & 31); rgba[2] = x5(v & 31); break;
    default: break;
    }
}

// Decodes one level into tightly packed RGBA rows. Nothing is bounds-checked here: data must hold
// level_size bytes and rgba w * h * 4, which decode_rgba ensures.
bool decodeLevel(int format, const uint8_t* data, int w, int h, uint8_t* rgba)
{
    if (isPvrtc(format)) {
        pvrtc_decode(data, w, h, twoBpp(format), rgba);
        return true;
    }
    if (format == kEtc1) {
        // ETC1 proper: an overflowing differential base clamps rather than switching mode.
        const int bw = (w + 3) / 4;
        for (int by = 0; by < (h + 3) / 4; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                ETC_RGBA4 px[16];
                etc1_decode_block(data + static_cast<size_t>(by * bw + bx) * 8, px);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        if (bx * 4 + x < w && by * 4 + y < h) {
                            // Blocks always decode to 4x4, so pixels beyond the level are dropped.
                            // In a 5x5 level, the second block of a row contributes its first
                            // column alone.
                            uint8_t* o = rgba + (static_cast<size_t>(by * 4 + y) * w + bx * 4 + x) * 4;
                            const ETC_RGBA4& p = px[y * 4 + x];
                            o[0] = p.r;
                            o[1] = p.g;
                            o[2] = p.b;
                            o[3] = 255;
                        }
            }
        return true;
    }
    if (format == kEtc2Rgb || format == kEtc2Rgba || format == kEtc2A1) {
        // ETC2 with full alpha stores 16 bytes a block, the other two kinds 8, so the block stride
        // depends on the format.
        const int bw = (w + 3) / 4, bpb = format == kEtc2Rgba ? 16 : 8;
        for (int by = 0; by < (h + 3) / 4; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                uint8_t px[64];
                if (etcpack_decode(data + static_cast<size_t>(by * bw + bx) * bpb, px, etcKind(format)) != 1)
                    return false;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        if (bx * 4 + x < w && by * 4 + y < h)
                            std::memcpy(rgba + (static_cast<size_t>(by * 4 + y) * w + bx * 4 + x) * 4, px + (y * 4 + x) * 4, 4);
            }
        return true;
    }
    const size_t n = static_cast<size_t>(w) * h;
    switch (format) {
    case kRgba8888: std::memcpy(rgba, data, n * 4); return true;
    case kBgra8888:
        for (size_t i = 0; i < n; ++i) {
            rgba[i * 4] = data[i * 4 + 2];
            rgba[i * 4 + 1] = data[i * 4 + 1];
            rgba[i * 4 + 2] = data[i * 4];
            rgba[i * 4 + 3] = data[i * 4 + 3];
        }
        return true;
    case kRgba4444: case kRgba5551: case kRgb565: case kArgb4444: case kArgb1555:
        // The 16-bit pixels are stored low byte first and put together by hand, so the result
        // doesn't depend on the host's byte order.
        for (size_t i = 0; i < n; ++i)
            unpack16(format, static_cast<uint16_t>(data[i * 2] | data[i * 2 + 1] << 8), rgba + i * 4);
        return true;
    default: return false;
    }
}

} // namespace

// Written byte by byte, so p needs no alignment and the file is little-endian on every host. get32
// is the counterpart.
void put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Drops the low bits without rounding or dithering: a red of 200 is stored in four bits as 12 and
// reads back as 204. The single alpha bit is set from 128 upwards. Formats other than these three
// give 0.
uint16_t pack16(int format, const uint8_t* bgra)
{
    const int b = bgra[0], g = bgra[1], r = bgra[2], a = bgra[3];
    switch (format) {
    case kRgba4444: return static_cast<uint16_t>((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
    case kRgba5551: return static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7));
    case kRgb565: return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    default: return 0;
    }
}

// Bytes of one level. Block formats round each side up to whole 4x4 blocks, so 1x1 in ETC1 still
// takes 8 bytes. An unknown format gives 0.
size_t level_size(int format, int w, int h)
{
    switch (format) {
    case kPvrtc2Rgb: case kPvrtc2Rgba: return pvrtc_level_size(w, h, true);
    case kPvrtc4Rgb: case kPvrtc4Rgba: return pvrtc_level_size(w, h, false);
    case kEtc1: case kEtc2Rgb: case kEtc2A1: return static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 8;
    case kEtc2Rgba: return static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 16;
    case kRgba4444: case kRgba5551: case kRgb565: case kArgb4444: case kArgb1555: return static_cast<size_t>(w) * h * 2;
    case kRgba8888: case kBgra8888: return static_cast<size_t>(w) * h * 4;
    default: return 0;
    }
}

size_t chain_size(int format, int w, int h, int levels)
{
    size_t total = 0;
    for (int i = 0; i < levels; ++i) {
        total += level_size(format, w, h);
        // Asking for more levels than exist adds nothing: the sum ends with the 1x1 level.
        if (w == 1 && h == 1)
            break;
        w = half(w);
        h = half(h);
    }
    return total;
}

// The longer side decides: 8x2 goes 4x1, 2x1, 1x1 and gives 4.
int full_levels(int w, int h)
{
    int n = 1;
    while (w > 1 || h > 1) {
        w = half(w);
        h = half(h);
        ++n;
    }
    return n;
}

// Compressed formats have small numbers with an empty upper half; the others are described by
// their channels. All ones stands for a format that can't be expressed.
uint64_t v3_pixel_format(int format)
{
    switch (format) {
    case kPvrtc2Rgb: return 0;
    case kPvrtc2Rgba: return 1;
    case kPvrtc4Rgb: return 2;
    case kPvrtc4Rgba: return 3;
    case kEtc1: return 6;
    case kEtc2Rgb: return 22;
    case kEtc2Rgba: return 23;
    case kEtc2A1: return 24;
    case kRgba4444: return kV3Rgba4444;
    case kRgba5551: return kV3Rgba5551;
    case kRgb565: return kV3Rgb565;
    case kRgba8888: return kV3Rgba8888;
    case kArgb4444: return kV3Argb4444;
    case kArgb1555: return kV3Argb1555;
    case kBgra8888: return kV3Bgra8888;
    default: return ~uint64_t(0);
    }
}

// Searches v3_pixel_format backwards, so the two can't drift apart. It needs the enum values to
// run without a gap from kPvrtc2Rgb to kBgra8888.
int format_from_v3(uint64_t pf)
{
    for (int f = kPvrtc2Rgb; f <= kBgra8888; ++f)
        if (v3_pixel_format(f) == pf)
            return f;
    return kUnknown;
}

// Several old types share one format, so the original type can't be recovered from the result. 24
// and 25 become the variants with alpha, as the type alone doesn't say whether alpha is used.
int format_from_legacy(int t)
{
    switch (t) {
    case 0: return kArgb4444;
    case 1: return kArgb1555;
    case 2: case 19: return kRgb565;
    case 5: case 26: return kBgra8888;
    case 12: case 24: return kPvrtc2Rgba;
    case 13: case 25: return kPvrtc4Rgba;
    case 16: return kRgba4444;
    case 17: return kRgba5551;
    case 18: return kRgba8888;
    case 54: return kEtc1;
    default: return kUnknown;
    }
}

int map_legacy(int t)
{
    return format_from_legacy(t);
}

// Reads either version into a texture. Out is assigned at the very end, so it stays unchanged on
// failure. The level count in the header is treated as an upper limit and cut to what the size
// allows and the data holds.
bool from_file(const uint8_t* file, size_t size, Texture& out)
{
    if (!file || size < 52)
        return false;
    Texture t;
    size_t offset = 52;
    if (get32(file) == kPvr3Version) {
        const uint64_t pf = uint64_t(get32(file + 8)) | uint64_t(get32(file + 12)) << 32;
        t.format = format_from_v3(pf);
        t.height = static_cast<int>(get32(file + 24));
        t.width = static_cast<int>(get32(file + 28));
        // A count of 0 is read as one level.
        t.levels = std::max(1, static_cast<int>(get32(file + 44)));
        const uint32_t meta = get32(file + 48);
        // Size is at least 52 here, so the subtraction can't wrap around.
        if (meta > size - 52)
            return false;
        // Meta-data entries: FourCC, key, size, data.
        for (size_t p = 52; p + 12 <= 52 + meta;) {
            const uint32_t fourcc = get32(file + p), key = get32(file + p + 4), len = get32(file + p + 8);
            // An entry that claims more than what is left of the block ends the scan; the texture
            // still loads, with the data starting after the declared metadata.
            if (len > 52 + meta - p - 12)
                break;
            // Key 3 holds the orientation, one byte per axis. The data starts at p + 12, so p + 13
            // is the vertical axis, the byte that save_v3 sets to 2.
            if (fourcc == kPvr3Version && key == 3 && len >= 2)
                t.up = file[p + 13] != 0;
            p += 12 + len;
        }
        offset = 52 + meta;
    } else if (get32(file) >= 52 && std::memcmp(file + 44, "PVR!", 4) == 0) {
        const uint32_t flags = get32(file + 16);
        t.format = format_from_legacy(static_cast<int>(flags & 0xFF));
        t.height = static_cast<int>(get32(file + 4));
        t.width = static_cast<int>(get32(file + 8));
        t.levels = static_cast<int>(get32(file + 12)) + 1;
        t.up = (flags & 0x10000) != 0;
        // The data starts after the size the header states for itself, which may be more than 52.
        offset = get32(file);
    } else {
        return false;
    }
    // The offset test also protects the loop below, where size - offset would otherwise wrap to a
    // huge number.
    if (t.format == kUnknown || t.width < 1 || t.height < 1 || t.width > 8192 || t.height > 8192 || offset > size)
        return false;
    t.levels = std::min(t.levels, full_levels(t.width, t.height));
    // Keep the levels that the data holds in full.
    int w = t.width, h = t.height, have = 0;
    size_t used = 0;
    for (int i = 0; i < t.levels; ++i) {
        // A level that is cut short is dropped with all after it. An 8x8 RGBA8888 texture with 300
        // data bytes keeps its 256 byte first level, as the second would need 320.
        const size_t n = level_size(t.format, w, h);
        if (used + n > size - offset)
            break;
        used += n;
        ++have;
        w = half(w);
        h = half(h);
    }
    if (have == 0)
        return false;
    t.levels = have;
    t.data.assign(file + offset, file + offset + used);
    out = std::move(t);
    return true;
}

// Decodes the levels one after another into a zeroed chain of full RGBA size. Levels must not
// exceed full_levels, because chain_size stops at 1x1; from_file guarantees that. On failure rgba
// may hold the levels decoded so far.
bool decode_rgba(const Texture& t, std::vector<uint8_t>& rgba)
{
    rgba.assign(chain_size(kRgba8888, t.width, t.height, t.levels), 0);
    int w = t.width, h = t.height;
    size_t in = 0, out = 0;
    for (int i = 0; i < t.levels; ++i) {
        const size_t n = level_size(t.format, w, h);
        if (in + n > t.data.size() || !decodeLevel(t.format, t.data.data() + in, w, h, rgba.data() + out))
            return false;
        in += n;
        out += static_cast<size_t>(w) * h * 4;
        w = half(w);
        h = half(h);
    }
    return true;
}

// Expects a complete RGBA chain of the given levels, no more than full_levels. Encodes PVRTC, the
// three 16-bit formats with red first, and RGBA8888; any other format returns false and leaves out
// unchanged.
bool encode_rgba(const uint8_t* rgba, int width, int height, int levels, int format, Texture& out)
{
    Texture t;
    t.format = format;
    t.width = width;
    t.height = height;
    t.levels = levels;
    t.data.assign(chain_size(format, width, height, levels), 0);
    int w = width, h = height;
    size_t in = 0, o = 0;
    for (int i = 0; i < levels; ++i) {
        const uint8_t* src = rgba + in;
        uint8_t* dst = t.data.data() + o;
        if (isPvrtc(format)) {
            pvrtc_encode(src, w, h, twoBpp(format), format == kPvrtc2Rgba || format == kPvrtc4Rgba, dst);
        } else if (format == kRgba4444 || format == kRgba5551 || format == kRgb565) {
            for (size_t p = 0; p < static_cast<size_t>(w) * h; ++p) {
                // pack16 takes blue first, so red and blue change places on the way in.
                const uint8_t bgra[4] = {src[p * 4 + 2], src[p * 4 + 1], src[p * 4], src[p * 4 + 3]};
                const uint16_t v = pack16(format, bgra);
                dst[p * 2] = static_cast<uint8_t>(v);
                dst[p * 2 + 1] = static_cast<uint8_t>(v >> 8);
            }
        } else if (format == kRgba8888) {
            std::memcpy(dst, src, static_cast<size_t>(w) * h * 4);
        } else {
            return false;
        }
        in += static_cast<size_t>(w) * h * 4;
        // Input and output offsets advance separately: each source level takes 4 bytes a pixel,
        // the encoded one whatever the format needs.
        o += level_size(format, w, h);
        w = half(w);
        h = half(h);
    }
    out = std::move(t);
    return true;
}

// Mirrors each level within itself by swapping rows from the outside in. With an odd height the
// middle row stays put: at h = 5, rows 0 and 4 then 1 and 3 change places. Applying it twice
// restores the image.
void flip_vertical(uint8_t* rgba, int w, int h, int levels)
{
    std::vector<uint8_t> row;
    for (int i = 0; i < levels; ++i) {
        const size_t stride = static_cast<size_t>(w) * 4;
        row.resize(stride);
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* a = rgba + y * stride;
            uint8_t* b = rgba + (h - 1 - y) * stride;
            std::memcpy(row.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row.data(), stride);
        }
        rgba += stride * h;
        w = half(w);
        h = half(h);
    }
}

// Reads the first level alone and returns the full chain, starting with a copy of it. Each further
// level is averaged from the one just made, so prev and cur are offsets into the same buffer.
std::vector<uint8_t> generate_mips(const uint8_t* rgba, int w, int h)
{
    const int levels = full_levels(w, h);
    std::vector<uint8_t> out(chain_size(kRgba8888, w, h, levels));
    std::memcpy(out.data(), rgba, static_cast<size_t>(w) * h * 4);
    size_t prev = 0, cur = static_cast<size_t>(w) * h * 4;
    for (int i = 1; i < levels; ++i) {
        const int nw = half(w), nh = half(h);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int k = 0; k < 4; ++k) {
                    int s = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            // The clamp matters once a side has shrunk to 1: the same row or
                            // column is then counted twice, which keeps the divisor at 4. With an
                            // odd side the last column or row isn't sampled: 5 wide becomes 2,
                            // from columns 0 to 3.
                            const int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
                            s += out[prev + (static_cast<size_t>(sy) * w + sx) * 4 + k];
                        }
                    // Adding 2 rounds to nearest: a sum of 7 gives 2, where plain division would
                    // give 1.
                    out[cur + (static_cast<size_t>(y) * nw + x) * 4 + k] = static_cast<uint8_t>((s + 2) / 4);
                }
        prev = cur;
        cur += static_cast<size_t>(nw) * nh * 4;
        w = nw;
        h = nh;
    }
    return out;
}

std::vector<uint8_t> save_v3(const Texture& t)
{
    // A 12-byte entry header plus three bytes of orientation. Unflipped textures carry no entry,
    // and from_file then leaves the up flag at its default.
    const uint32_t meta = t.up ? 15 : 0;
    std::vector<uint8_t> f(52 + meta + t.data.size(), 0);
    const uint64_t pf = v3_pixel_format(t.format);
    put32(&f[0], kPvr3Version);
    put32(&f[8], static_cast<uint32_t>(pf));
    put32(&f[12], static_cast<uint32_t>(pf >> 32));
    put32(&f[24], static_cast<uint32_t>(t.height));
    put32(&f[28], static_cast<uint32_t>(t.width));
    // Depth, surfaces and faces are all 1: a single flat image.
    put32(&f[32], 1);
    put32(&f[36], 1);
    put32(&f[40], 1);
    put32(&f[44], static_cast<uint32_t>(t.levels));
    put32(&f[48], meta);
    if (t.up) {
        put32(&f[52], kPvr3Version);
        put32(&f[56], 3);
        put32(&f[60], 3);
        f[64] = 0;
        // The vertical axis; any nonzero value makes from_file set the up flag.
        f[65] = 2;
        f[66] = 0;
    }
    std::copy(t.data.begin(), t.data.end(), f.begin() + 52 + meta);
    return f;
}

// Meant for PVRTC textures: the type is 24 or 25, picked by bits per pixel, whatever else the
// format may be. The channel masks stay zero.
std::vector<uint8_t> save_v2_legacy(const Texture& t)
{
    std::vector<uint8_t> f(52 + t.data.size(), 0);
    // Both alpha and non-alpha variants share a type number, so this flag is what tells them apart
    // in the file.
    const bool alpha = t.format == kPvrtc2Rgba || t.format == kPvrtc4Rgba;
    uint32_t flags = twoBpp(t.format) ? 24 : 25;
    if (t.levels > 1)
        flags |= 0x100;
    if (alpha)
        flags |= 0x8000;
    if (t.up)
        flags |= 0x10000;
    put32(&f[0], 52);
    put32(&f[4], static_cast<uint32_t>(t.height));
    put32(&f[8], static_cast<uint32_t>(t.width));
    // Levels after the first, so a texture needs at least one level here or the field would wrap.
    put32(&f[12], static_cast<uint32_t>(t.levels - 1));
    put32(&f[16], flags);
    put32(&f[20], static_cast<uint32_t>(t.data.size()));
    put32(&f[24], twoBpp(t.format) ? 2 : 4);
    std::memcpy(&f[44], "PVR!", 4);
    put32(&f[48], 1);
    std::copy(t.data.begin(), t.data.end(), f.begin() + 52);
    return f;
}

} // namespace dnipvr::kit
