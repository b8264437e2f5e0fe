#pragma once
// Helpers of the colour-reducer and encoder tests: small images made from a function,
// and the chunks of a PNG file.

#include "imaging/dib/dib.h"
#include "imaging/encoder/colorreduce.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace enctest {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
using PixelFn = std::function<Rgb(int x, int y)>;

struct FreeBlock {
    void operator()(void* p) const { DNISR_Free(p); }
};
using Block = std::unique_ptr<void, FreeBlock>;

// A bottom-up 24-bit DIB; fn takes coordinates from the top.
inline Block dib24(int w, int h, const PixelFn& fn)
{
    BITMAPINFO* d = dnisimplereduce::AllocDib(w, h, 24);
    const uint32_t stride = ((uint32_t(w) * 24 + 31) >> 5) * 4;
    auto* bits = reinterpret_cast<uint8_t*>(d) + 40;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = fn(x, y);
            uint8_t* p = bits + size_t(h - 1 - y) * stride + 3 * size_t(x);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    return Block(d);
}

// Pixel (x, y from the top) of an 8-bit DIB as its index, and as its colour-table entry.
inline uint8_t index8(const void* dib, int x, int y)
{
    const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
    const uint32_t entries = h->biClrUsed ? h->biClrUsed : 256;
    const uint32_t stride = ((uint32_t(h->biWidth) * 8 + 31) >> 5) * 4;
    const auto* bits = static_cast<const uint8_t*>(dib) + 40 + 4 * entries;
    return bits[size_t(h->biHeight - 1 - y) * stride + size_t(x)];
}
inline Rgb colour8(const void* dib, int x, int y)
{
    const auto* pal = reinterpret_cast<const RGBQUAD*>(static_cast<const uint8_t*>(dib) + 40);
    const RGBQUAD q = pal[index8(dib, x, y)];
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// 4 bytes a pixel, top row first: order 0 blue, green, red, alpha.
inline std::vector<uint8_t> bgra(int w, int h, const std::function<uint32_t(int, int)>& argb)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = argb(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
            p[3] = uint8_t(c >> 24);
        }
    return px;
}

// A scene of the kind the renderer produces: a soft gradient, a round sprite with an
// antialiased edge and a stripe, moved by t.
inline uint32_t scene(int x, int y, int t)
{
    const int cx = 12 + 3 * t, cy = 14 + t;
    const double d = std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy)));
    uint32_t r = 40 + x * 3, g = 60 + y * 2, b = 150;
    const double cover = std::clamp(9.0 - d, 0.0, 1.0);
    r = uint32_t(r * (1 - cover) + 250 * cover);
    g = uint32_t(g * (1 - cover) + 200 * cover);
    b = uint32_t(b * (1 - cover) + 40 * cover);
    if ((x + t) % 17 == 0)
        r = g = b = 20;
    return 0xFF000000u | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

// The system's full device, when this machine has one. Never open the path without
// asking: as root, opening a missing /dev/full for writing would create a plain file.
inline bool devFullPresent()
{
    struct stat st{};
    return ::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode);
}

// For the child of a death test: files of this process may grow to at most bytes, so
// that longer writes fail as on a full disk.
inline void limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

struct PalFree {
    void operator()(DNISR_LOGPALETTE* p) const { DNISR_Free(p); }
};
using Pal = std::unique_ptr<DNISR_LOGPALETTE, PalFree>;

// A palette record of the entries (red, green, blue, flags).
inline Pal makePal(const std::vector<DNISR_PALETTEENTRY>& entries)
{
    auto* p = static_cast<DNISR_LOGPALETTE*>(DNISR_Alloc(unsigned(4 + 4 * entries.size())));
    p->palVersion = 0x0300;
    p->palNumEntries = uint16_t(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        p->palPalEntry[i] = entries[i];
    return Pal(p);
}

// A new folder under parent that anyone may read and enter, but in which only root can
// create files.
inline std::string lockedFolder(const std::string& parent)
{
    namespace fs = std::filesystem;
    const std::string dir = parent + "/locked";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    return dir;
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};
inline uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// The chunks after the signature; empty when the signature is missing.
inline std::vector<Chunk> pngChunks(const std::vector<uint8_t>& f)
{
    static const uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<Chunk> out;
    if (f.size() < 8 || std::memcmp(f.data(), sig, 8) != 0)
        return out;
    size_t pos = 8;
    while (pos + 12 <= f.size()) {
        const uint32_t len = be32(&f[pos]);
        if (pos + 12 + len > f.size())
            break;
        Chunk c{std::string(reinterpret_cast<const char*>(&f[pos + 4]), 4),
                std::vector<uint8_t>(f.begin() + long(pos + 8), f.begin() + long(pos + 8 + len))};
        out.push_back(std::move(c));
        pos += 12 + len;
    }
    return out;
}
inline std::string chunkTypes(const std::vector<Chunk>& chunks)
{
    std::string s;
    for (const Chunk& c : chunks)
        s += (s.empty() ? "" : " ") + c.type;
    return s;
}

} // namespace enctest
