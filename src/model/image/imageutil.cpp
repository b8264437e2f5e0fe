/*
 * Measures and compares the pixels of a rectangle: its trimmed bounds, whether it has one colour,
 * its equality with another and its hash. The functions that callers give a QImage deal with null
 * first, then get packed RGBA rows, pass the rect through KvMath::adjustClip and walk the raw
 * bytes with both edges included, as QRect's right and bottom are. The walk has no bounds check,
 * so it relies on the adjusted rect lying inside the image.
 */
#include "model/image/imageutil.h"

#include "foundation/math/kvmath.h"

#include <QImage>

namespace {
// The image itself when its rows are packed RGBA 8888, else such a copy.
QImage packedRgba(const QImage& image)
{
    // pixelAt finds rows by width alone, so padding at the end of a row would shift every row
    // after the first. The returned QImage must outlive the bits pointer taken from it.
    if (image.format() == QImage::Format_RGBA8888 &&
        image.bytesPerLine() == qsizetype(image.width()) * 4)
        return image;
    return image.convertToFormat(QImage::Format_RGBA8888);
}

inline const uint8_t* pixelAt(const uint8_t* bits, int x, int y, int width)
{
    // For x 2, y 1 and width 10 the offset is (10 + 2) * 4 = 48 bytes. Widening to size_t before
    // multiplying keeps large images from overflowing int.
    return bits + (size_t(y) * size_t(width) + size_t(x)) * 4;
}

inline uint32_t pixelValue(const uint8_t* p, int mode)
{
    // In this mode all fully transparent pixels count as the same, whatever colour is stored under
    // them; otherwise their hidden colours make them differ.
    if (mode == KvImageUtil::ColorCountTransparentAsZero && p[3] == 0)
        return 0;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline bool rowHasAlpha(const uint8_t* bits, int y, int left, int right, int width)
{
    for (int x = left; x <= right; ++x)
        if (pixelAt(bits, x, y, width)[3] != 0)
            return true;
    return false;
}

inline bool columnHasAlpha(const uint8_t* bits, int x, int top, int bottom, int width)
{
    for (int y = top; y <= bottom; ++y)
        if (pixelAt(bits, x, y, width)[3] != 0)
            return true;
    return false;
}
} // namespace

int KvImageUtil::checkTop(const uint8_t* bits, int left, int right, int top, int bottom,
                          int width)
{
    for (int y = top; y <= bottom; ++y)
        if (rowHasAlpha(bits, y, left, right, width))
            return y;
    return -1;
}

int KvImageUtil::checkBottom(const uint8_t* bits, int left, int right, int top, int bottom,
                             int width)
{
    for (int y = bottom; y >= top; --y)
        if (rowHasAlpha(bits, y, left, right, width))
            return y;
    return -1;
}

int KvImageUtil::checkLeft(const uint8_t* bits, int left, int right, int top, int bottom,
                           int width)
{
    for (int x = left; x <= right; ++x)
        if (columnHasAlpha(bits, x, top, bottom, width))
            return x;
    return -1;
}

int KvImageUtil::checkRight(const uint8_t* bits, int left, int right, int top, int bottom,
                            int width)
{
    for (int x = right; x >= left; --x)
        if (columnHasAlpha(bits, x, top, bottom, width))
            return x;
    return -1;
}

// Shrinks rect to the pixels whose alpha is not 0. A null image, an empty area or one that is
// wholly transparent gives back rect as passed, not clipped. In a 10 x 10 image with alpha only at
// (3, 4) and (6, 5), left is 3, right 6, top 4 and bottom 5, a result of 4 x 2.
QRect KvImageUtil::calcTrim(const QImage& image, const QRect& rect)
{
    if (image.isNull())
        return rect;
    const QImage rgba = packedRgba(image);
    const QRect r = KvMath::adjustClip(rect, rgba.rect());
    if (r.top() > r.bottom() || r.left() > r.right())
        return rect;
    const uint8_t* bits = rgba.constBits();
    const int w = rgba.width();
    int left, top, right, bottom;
    // Scanning the shorter direction first narrows the band the second pair of scans reads.
    if (rgba.width() < rgba.height()) {
        top = checkTop(bits, r.left(), r.right(), r.top(), r.bottom(), w);
        // Only the first scan can come back with -1: once it has found a pixel, the other three
        // are sure to meet that pixel too.
        if (top < 0)
            return rect;
        bottom = checkBottom(bits, r.left(), r.right(), top, r.bottom(), w);
        left = checkLeft(bits, r.left(), r.right(), top, bottom, w);
        right = checkRight(bits, left, r.right(), top, bottom, w);
    } else {
        left = checkLeft(bits, r.left(), r.right(), r.top(), r.bottom(), w);
        if (left < 0)
            return rect;
        right = checkRight(bits, left, r.right(), r.top(), r.bottom(), w);
        top = checkTop(bits, left, right, r.top(), r.bottom(), w);
        bottom = checkBottom(bits, left, right, top, r.bottom(), w);
    }
    // The two-point constructor includes both corners, so the width is right - left + 1.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool KvImageUtil::isSingleColor(const QImage& image, const QRect& rect, int mode)
{
    if (image.isNull())
        return true;
    const QImage rgba = packedRgba(image);
    const QRect r = KvMath::adjustClip(rect, rgba.rect());
    if (r.top() > r.bottom() || r.left() > r.right())
        return true;
    const uint8_t* bits = rgba.constBits();
    const int w = rgba.width();
    // The top left pixel is the reference, which is why the empty area had to be handled before
    // this read.
    const uint32_t reference = pixelValue(pixelAt(bits, r.left(), r.top(), w), mode);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pixelValue(pixelAt(bits, x, y, w), mode) != reference)
                return false;
    return true;
}

bool KvImageUtil::equalBits(const QImage& image1, const QRect& rect1, const QImage& image2,
                            const QRect& rect2, int mode)
{
    if (image1.isNull() || image2.isNull())
        return image1.isNull() && image2.isNull();
    const QImage a = packedRgba(image1);
    const QImage b = packedRgba(image2);
    const QRect ra = KvMath::adjustClip(rect1, a.rect());
    const QRect rb = KvMath::adjustClip(rect2, b.rect());
    // Sizes are compared after adjusting, so two rects that differ as passed can still match.
    // Differences of inclusive edges are enough here, as the + 1 would cancel out.
    if (ra.right() - ra.left() != rb.right() - rb.left() ||
        ra.bottom() - ra.top() != rb.bottom() - rb.top())
        return false;
    const uint8_t* bitsA = a.constBits();
    const uint8_t* bitsB = b.constBits();
    for (int dy = 0; ra.top() + dy <= ra.bottom(); ++dy)
        for (int dx = 0; ra.left() + dx <= ra.right(); ++dx)
            if (pixelValue(pixelAt(bitsA, ra.left() + dx, ra.top() + dy, a.width()), mode) !=
                pixelValue(pixelAt(bitsB, rb.left() + dx, rb.top() + dy, b.width()), mode))
                return false;
    return true;
}

// Adds up the pixel values modulo 2^32. Areas that equalBits finds equal in the same mode have the
// same sum, but the order of pixels does not count: two swapped pixels give the same sum, so a
// match still needs equalBits. An empty area gives 0, like a null image.
uint32_t KvImageUtil::calcHash(const QImage& image, const QRect& rect, int mode)
{
    if (image.isNull())
        return 0;
    const QImage rgba = packedRgba(image);
    const QRect r = KvMath::adjustClip(rect, rgba.rect());
    const uint8_t* bits = rgba.constBits();
    const int w = rgba.width();
    uint32_t sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += pixelValue(pixelAt(bits, x, y, w), mode);
    return sum;
}
