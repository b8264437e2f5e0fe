#pragma once
// Pixel analyses over a rectangle of a texture image, for cutting cells: the tight rectangle
// around the visible pixels, the one-colour test, pixel comparison and a cheap pixel hash.
//
// Rectangles are inclusive on all four edges and are first clamped into the image (a
// rectangle wholly outside collapses onto the border). A pixel's value is its four bytes in
// memory order, the first one most significant: R, G, B, A for the RGBA 8888 images the
// loader makes. Images of another format are read through an RGBA 8888 copy.

#include <QRect>

#include <cstdint>

class QImage;

class KvImageUtil {
public:
    enum ColorCountMode : int {
        // Every pixel counts with its value.
        ColorCountExact = 0,
        // A pixel of alpha 0 counts as 0, whatever colour it carries.
        ColorCountTransparentAsZero = 1,
    };

    KvImageUtil() = default;
    ~KvImageUtil() = default;

    // The smallest rectangle inside the clamped one that holds every pixel of non-zero
    // alpha; the given rectangle itself, unclamped, when there is none.
    static QRect calcTrim(const QImage& image, const QRect& rect);
    // Every pixel has the value of the top-left one; true for an empty rectangle.
    static bool isSingleColor(const QImage& image, const QRect& rect, int mode);
    // Same clamped size and the same values at the same offsets.
    static bool equalBits(const QImage& image1, const QRect& rect1, const QImage& image2,
                          const QRect& rect2, int mode);
    // The sum of the pixel values, wrapping; a filter before equalBits, not a unique key.
    static uint32_t calcHash(const QImage& image, const QRect& rect, int mode);

    // The scans of calcTrim over rows of exactly width x 4 bytes: the first row (from the
    // top, or from the bottom) or column (from the left, or from the right) inside the
    // bounds holding a pixel of non-zero alpha; -1 when there is none.
    static int checkTop(const uint8_t* bits, int left, int right, int top, int bottom,
                        int width);
    static int checkBottom(const uint8_t* bits, int left, int right, int top, int bottom,
                           int width);
    static int checkLeft(const uint8_t* bits, int left, int right, int top, int bottom,
                         int width);
    static int checkRight(const uint8_t* bits, int left, int right, int top, int bottom,
                          int width);
};
