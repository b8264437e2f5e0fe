#pragma once
// Row and colour-table helpers shared by the DIB operations (not part of the interface).

#include "imaging/dib/dib.h"

#include <cstring>

namespace dnimg::detail {
inline int32_t width(const BITMAPINFO* d) { return d->bmiHeader.biWidth; }
inline int32_t height(const BITMAPINFO* d) { return d->bmiHeader.biHeight; }
inline int bits(const BITMAPINFO* d) { return d->bmiHeader.biBitCount; }

// Bytes of one pixel as the block stores it: 1 for indexed records.
inline uint32_t pixelBytes(const BITMAPINFO* d) { return bits(d) <= 8 ? 1u : bits(d) / 8u; }

// The stride the block was sized with (the one dniDIBSize uses).
inline uint32_t blockStride(const BITMAPINFO* d)
{
    return dniWidthBytes(static_cast<uint32_t>(width(d)) * pixelBytes(d));
}

// Row y from the top, by the block's own stride.
inline uint8_t* row(BITMAPINFO* d, int32_t y)
{
    return dniDIBBits(d) + static_cast<size_t>(height(d) - 1 - y) * blockStride(d);
}
inline const uint8_t* row(const BITMAPINFO* d, int32_t y)
{
    return dniDIBBits(d) + static_cast<size_t>(height(d) - 1 - y) * blockStride(d);
}

inline bool sameSize(const BITMAPINFO* a, const BITMAPINFO* b)
{
    return width(a) == width(b) && height(a) == height(b);
}

// A full 256-entry copy of a colour table, zero beyond its palette count, so that any
// pixel value can be looked up without reading past the table.
struct Table256 {
    RGBQUAD e[256];
    explicit Table256(const BITMAPINFO* d)
    {
        std::memset(e, 0, sizeof e);
        if (d) {
            uint32_t n = dniDIBPaletteCount(d);
            if (n > 256)
                n = 256;
            std::memcpy(e, dniDIBPalette(d), n * sizeof(RGBQUAD));
        }
    }
};
} // namespace dnimg::detail
