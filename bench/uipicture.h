#pragma once
// An interface picture of 800 x 600 for the benchmarks: flat panels, bevelled buttons, a
// gradient title bar and antialiased text-like strokes, as BGRA rows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvbench {
constexpr int kUiWidth = 800, kUiHeight = 600;

inline std::vector<uint8_t> uiPictureBgra()
{
    constexpr int w = kUiWidth, h = kUiHeight;
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
            int r = 236, g = 238, b = 241;
            if (y < 32) { // title bar
                r = 40 + y * 2;
                g = 80 + y * 3;
                b = 160 + y;
            } else if (x % 200 > 20 && x % 200 < 180 && y % 80 > 50 && y % 80 < 74) {
                const int edge = std::min({x % 200 - 20, 180 - x % 200, y % 80 - 50, 74 - y % 80});
                r = g = b = edge < 2 ? 150 : 205 - (y % 80 - 50) * 2; // bevelled button
                b += 20;
            }
            const double stroke = std::fabs(std::sin(x * 0.7) * std::cos(y * 0.45));
            if (y > 40 && y % 80 < 44 && x % 200 < 170 && stroke > 0.8) { // text-like marks
                const double a = std::min(1.0, (stroke - 0.8) * 5);
                r = int(r * (1 - a) + 30 * a);
                g = int(g * (1 - a) + 30 * a);
                b = int(b * (1 - a) + 40 * a);
            }
            p[0] = uint8_t(b);
            p[1] = uint8_t(g);
            p[2] = uint8_t(r);
            p[3] = 255;
        }
    return bgra;
}
} // namespace kvbench
