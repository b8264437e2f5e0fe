#pragma once
// How well text stands out on its ground in a grabbed picture, as the WCAG contrast ratio:
// 1 for the same colour, 21 for black on white.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <map>

namespace kvtest {

// The relative luminance of an sRGB colour, 0 for black to 1 for white.
inline double luminance(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct ContrastReading {
    QRgb ground = 0;
    QRgb text = 0;
    double ratio = 0; // 0 for an area outside the picture
};

// The ground is the commonest colour of the area (within the picture, alpha left aside), the
// text its colour that stands out most from it.
inline ContrastReading readContrast(const QImage& image, QRect area)
{
    area &= image.rect();
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    ContrastReading r;
    if (counts.empty())
        return r;
    r.ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                   return a.second < b.second;
               })->first;
    for (const auto& [colour, n] : counts) {
        const double c = contrast(colour, r.ground);
        if (c > r.ratio) {
            r.ratio = c;
            r.text = colour;
        }
    }
    return r;
}

} // namespace kvtest
