// Ink to screen colour for CMYK and YCCK images: the mean of an estimate from a 17^4 grid
// of measured-looking colours and one from ink curves, behind a small cache, because flat
// areas of one ink combination are the rule.
#include "imaging/decoder/jpeg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dnimgdecoder {
namespace {
constexpr int kGrid = 17;
constexpr size_t kGridBytes = size_t(3) * kGrid * kGrid * kGrid * kGrid; // 250,563
constexpr uint32_t kSlots = 16384;

// A slot holds the four inks as key and the finished colour as value. A zero valid byte means
// empty, which is how the static storage starts.
struct Slot {
    uint8_t c, m, y, k, valid, b, g, r;
};

struct ConversionState {
    bool ready = false;
    double curves[4][256];     // cyan, magenta, yellow, black
    uint8_t grid[kGridBytes];  // blue, green, red at 3c + 51m + 867y + 14739k
    Slot cache[kSlots];
};

// One state shared by the whole process. Only its creation is guarded by the language; the table
// building and cache writes that follow are not.
ConversionState& state()
{
    static ConversionState s;
    return s;
}

// Each step is 17 times the one before: 3, 51, 867, 14739. The largest index per ink is 16.
size_t gridOffset(int c, int m, int y, int k)
{
    return size_t(3) * c + size_t(51) * m + size_t(867) * y + size_t(14739) * k;
}

// The grid models each ink as a filter that passes part of each channel (the full-ink
// rows below), layered multiplicatively, plus a mid-tone lift that vanishes on the faces
// of the ink cube so that the solid and paper colours stay exact.
void buildGrid(uint8_t* grid)
{
    static const double kFull[4][3] = {
        {239, 172, 0},  // cyan
        {139, 0, 231},  // magenta
        {0, 242, 255},  // yellow
        {38, 37, 40},   // black
    };
    static const double kMid[3] = {74, 77, 84}; // all four inks at half
    auto model = [&](const int* idx, int ch) {
        double v = 255.0;
        for (int i = 0; i < 4; ++i)
            v *= 1.0 - (idx[i] / 16.0) * (1.0 - kFull[i][ch] / 255.0);
        return v;
    };
    const int half[4] = {8, 8, 8, 8};
    double lift[3];
    // The weight w is 1 when all four inks are at index 8, so adding this difference brings the
    // centre of the grid to kMid.
    for (int ch = 0; ch < 3; ++ch)
        lift[ch] = kMid[ch] - model(half, ch);
    const double pi = std::acos(-1.0);
    for (int k = 0; k < kGrid; ++k)
        for (int y = 0; y < kGrid; ++y)
            for (int m = 0; m < kGrid; ++m)
                for (int c = 0; c < kGrid; ++c) {
                    const int idx[4] = {c, m, y, k};
                    double w = 1.0;
                    // The sine is 0 at index 0 and practically 0 at 16, so one ink at either end
                    // removes the lift and leaves the plain product.
                    for (int i : idx)
                        w *= std::sin(pi * i / 16.0);
                    uint8_t* e = grid + gridOffset(c, m, y, k);
                    for (int ch = 0; ch < 3; ++ch) {
                        const double v = std::floor(model(idx, ch) + lift[ch] * w + 0.5);
                        e[ch] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
                    }
                }
}

// The tables are built on the first conversion the cache cannot answer, and ready is set last.
void prepare(ConversionState& s)
{
    if (s.ready)
        return;
    static const double kGamma[4] = {1.42, 1.5, 1.45, 0.68};
    for (int t = 0; t < 4; ++t)
        for (int v = 0; v < 256; ++v)
            s.curves[t][v] = 255.0 * std::pow(v / 255.0, kGamma[t]);
    buildGrid(s.grid);
    s.ready = true;
}

uint8_t clampByte(double v)
{
    // Written as a negated test so that a NaN gives 0 too. The cast cuts off the fraction, which
    // is why the callers add 0.5.
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// The high nibble picks the grid cell and the low nibble, divided by 15, the place inside it. Ink
// 255 gives cell 15 with fraction 1, which is node 16, so the upper neighbour stays inside the
// grid. Cyan, magenta and yellow are interpolated on two black planes, then the planes are mixed.
void gridEstimate(const ConversionState& s, const uint8_t* ink, uint8_t* bgr)
{
    int i[4];
    double f[4];
    for (int n = 0; n < 4; ++n) {
        i[n] = ink[n] >> 4;
        f[n] = (ink[n] & 15) / 15.0;
    }
    for (int ch = 0; ch < 3; ++ch) {
        double planes[2];
        for (int dk = 0; dk < 2; ++dk) {
            double sum = 0;
            for (int corner = 0; corner < 8; ++corner) {
                const int dc = corner & 1, dm = (corner >> 1) & 1, dy = (corner >> 2) & 1;
                const double w = (dc ? f[0] : 1 - f[0]) * (dm ? f[1] : 1 - f[1]) * (dy ? f[2] : 1 - f[2]);
                if (w != 0)
                    sum += w * s.grid[gridOffset(i[0] + dc, i[1] + dm, i[2] + dy, i[3] + dk) + ch];
            }
            planes[dk] = sum;
        }
        const double kf = (ink[3] & 15) / 15.0;
        bgr[ch] = clampByte(planes[0] * (1 - kf) + planes[1] * kf + 0.5);
    }
}

void curveEstimate(const ConversionState& s, const uint8_t* ink, uint8_t* bgr)
{
    const double c = s.curves[0][ink[0]], m = s.curves[1][ink[1]], y = s.curves[2][ink[2]];
    // The black curve is read from the far end: ink 0 gives factor 1 and ink 255 gives 0.
    const double k = s.curves[3][255 - ink[3]] / 255.0;
    // Ink beyond one full layer weakens the absorption: with all three colours at 255 the excess
    // of 510 makes t 1 and the scale 235/255.
    const double t = std::min(1.0, std::max(0.0, c + m + y - 255.0) * 0.5 / 255.0);
    const double scale = (255.0 - 20.0 * t) / 255.0;
    const double bsum = 0.96 * (y + 127.0 * m / 255.0 + 23.0 * c / 255.0);
    const double gsum = 0.96 * (m + 93.0 * c / 255.0 + 11.0 * y / 255.0);
    const double rsum = 0.96 * (c + 21.0 * m / 255.0);
    bgr[0] = clampByte((252.5 - scale * std::min(255.0, bsum)) * k + 0.5);
    bgr[1] = clampByte((255.0 - scale * std::min(255.0, gsum)) * k + 0.5);
    bgr[2] = clampByte((255.0 - scale * std::min(255.0, rsum)) * k + 0.5);
}

uint8_t clamp255(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
} // namespace

std::mutex& cmyk_conversion_lock()
{
    static std::mutex lock;
    return lock;
}

// Does not take cmyk_conversion_lock itself although it changes the shared cache, so callers that
// may run at the same time must hold the lock around it. Full black gives 0, 0, 0 without touching
// the state.
void ConvertCMYKtoRGB(const uint8_t* ink, uint8_t* bgr)
{
    if (ink[3] == 255) {
        bgr[0] = bgr[1] = bgr[2] = 0;
        return;
    }
    ConversionState& s = state();
    const uint32_t h = (ink[3] ^ (uint32_t(ink[0]) << 6) ^ (uint32_t(ink[1]) << 4) ^ (uint32_t(ink[2]) << 2)) % kSlots;
    Slot* emptySlot = nullptr;
    for (uint32_t probe = 0; probe < 4; ++probe) {
        Slot& slot = s.cache[(h + 17 * probe) % kSlots];
        if (!slot.valid) {
            if (!emptySlot)
                emptySlot = &slot;
            continue;
        }
        if (slot.c == ink[0] && slot.m == ink[1] && slot.y == ink[2] && slot.k == ink[3]) {
            bgr[0] = slot.b;
            bgr[1] = slot.g;
            bgr[2] = slot.r;
            return;
        }
    }
    prepare(s);
    uint8_t fromGrid[3], fromCurves[3];
    gridEstimate(s, ink, fromGrid);
    curveEstimate(s, ink, fromCurves);
    for (int ch = 0; ch < 3; ++ch)
        bgr[ch] = static_cast<uint8_t>((fromGrid[ch] + fromCurves[ch]) >> 1);
    // With all four probed slots taken by other inks, the entry at the hash itself is replaced, so
    // the cache never grows.
    Slot& slot = emptySlot ? *emptySlot : s.cache[h];
    slot = Slot{ink[0], ink[1], ink[2], ink[3], 1, bgr[0], bgr[1], bgr[2]};
}

// Chroma is centred on 128 and green is solved from the luma sum of 299, 587 and 114 parts. With y
// 100, cb 128 and cr 228, dr is 200, giving r 241, b 100 and g 28. These three are stored as the
// inks directly, while black is inverted.
void conv_ycck_to_cmyk(int32_t y, int32_t cb, int32_t cr, int32_t k, uint8_t* cmyk)
{
    const int32_t dr = 2 * cr - 256;
    const int32_t db = 2 * cb - 256;
    const int32_t r = y + dr - (299 * dr) / 1000;
    const int32_t b = y + db - (114 * db) / 1000;
    const int32_t g = (1000 * y - 299 * r - 114 * b) / 587;
    cmyk[0] = clamp255(r);
    cmyk[1] = clamp255(g);
    cmyk[2] = clamp255(b);
    cmyk[3] = clamp255(255 - k);
}
} // namespace dnimgdecoder
