/*
 * Checks the pixel helpers of KvImageUtil (hash, comparison, single-colour test and trim) on small
 * images built in memory. The helpers above the tests make a transparent canvas, write raw RGBA
 * bytes into it and name an area by its inclusive corners. Expected values follow from the few
 * pixels set, so a test shares no state with another and needs no order.
 */
#include "model/image/imageutil.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {
// A fully transparent RGBA image of that size.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    return image;
}

// Writes the bytes straight into the row, so the image must have four bytes per pixel in R, G, B,
// A order, and x and y must lie inside it: nothing here checks either.
void setPixel(QImage& image, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t* p = image.scanLine(y) + x * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// Both corners belong to the area: inclusive(5, 7, 5, 7) is one pixel, and a bottom one less than
// the top gives height 0.
QRect inclusive(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

TEST(ImageAnalysis, HashTakesTheBytesInMemoryOrderAsOneValue)
{
    QImage one(1, 1, QImage::Format_RGBA8888);
    setPixel(one, 0, 0, 1, 2, 3, 4);
    // 16909060 is 0x01020304: the first byte in memory, red, is the most significant one.
    EXPECT_EQ(KvImageUtil::calcHash(one, one.rect(), KvImageUtil::ColorCountExact), 16909060u);
}

TEST(ImageAnalysis, HashWrapsAroundSilently)
{
    QImage white(4, 4, QImage::Format_RGBA8888);
    white.fill(QColor(255, 255, 255, 255));
    // 16 x 0xFFFFFFFF modulo 2^32
    EXPECT_EQ(KvImageUtil::calcHash(white, white.rect(), KvImageUtil::ColorCountExact),
              uint32_t(0xFFFFFFFFu * 16u));
}

TEST(ImageAnalysis, TransparentColoursCountAsEqualOnlyInTheSecondMode)
{
    QImage a = blank(2, 2);
    QImage b = blank(2, 2);
    setPixel(a, 0, 0, 9, 9, 9, 255);
    setPixel(b, 0, 0, 9, 9, 9, 255);
    // The bytes are 200, 0, 0, 0 here and 0, 0, 0, 0 in b, so only a mode that ignores the colour
    // of transparent pixels can call them equal.
    setPixel(a, 1, 1, 200, 0, 0, 0); // invisible red
    const QRect all = a.rect();

    EXPECT_FALSE(KvImageUtil::equalBits(a, all, b, all, KvImageUtil::ColorCountExact));
    EXPECT_TRUE(KvImageUtil::equalBits(a, all, b, all, KvImageUtil::ColorCountTransparentAsZero));
    EXPECT_NE(KvImageUtil::calcHash(a, all, 0), KvImageUtil::calcHash(b, all, 0));
    EXPECT_EQ(KvImageUtil::calcHash(a, all, 1), KvImageUtil::calcHash(b, all, 1));

    QImage clear = blank(2, 1);
    setPixel(clear, 1, 0, 1, 2, 3, 0);
    EXPECT_FALSE(KvImageUtil::isSingleColor(clear, clear.rect(), KvImageUtil::ColorCountExact));
    EXPECT_TRUE(
        KvImageUtil::isSingleColor(clear, clear.rect(), KvImageUtil::ColorCountTransparentAsZero));
}

TEST(ImageAnalysis, TrimFindsOneVisiblePixelInTallAndWideImages)
{
    // The pixel at (5, 7) fits into all three shapes. It is black with alpha 1, so alpha alone
    // makes it visible.
    for (const QSize size : {QSize(10, 20), QSize(20, 10), QSize(12, 12)}) {
        QImage image = blank(size.width(), size.height());
        setPixel(image, 5, 7, 0, 0, 0, 1);
        EXPECT_EQ(KvImageUtil::calcTrim(image, image.rect()), inclusive(5, 7, 5, 7))
            << size.width() << "x" << size.height();
    }
}

TEST(ImageAnalysis, TrimOfAnInvisibleAreaGivesTheRequestUnchanged)
{
    const QImage image = blank(8, 8);
    const QRect outside = inclusive(-3, 2, 40, 50);
    // With nothing visible the request comes back as it was, not even clamped to the 8 x 8 image.
    EXPECT_EQ(KvImageUtil::calcTrim(image, outside), outside);
}

TEST(ImageAnalysis, TrimEnclosesEveryVisiblePixelOfTheArea)
{
    QImage image = blank(16, 8);
    setPixel(image, 3, 2, 1, 1, 1, 255);
    setPixel(image, 9, 5, 1, 1, 1, 10);
    setPixel(image, 14, 7, 1, 1, 1, 255); // outside the area asked for
    // The pixel at (14, 7) must not widen the result; alpha 10 at (9, 5) is enough to set its
    // right and bottom edges.
    EXPECT_EQ(KvImageUtil::calcTrim(image, inclusive(0, 0, 12, 6)), inclusive(3, 2, 9, 5));
}

TEST(ImageAnalysis, RectanglesAreClampedIntoTheImageBeforeReading)
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(QColor(10, 20, 30, 255));
    // Reaching past the right and bottom edges reads only the 4 x 4 pixels.
    const QRect wide = inclusive(0, 0, 100, 100);
    EXPECT_EQ(KvImageUtil::calcHash(image, wide, 0), KvImageUtil::calcHash(image, image.rect(), 0));
    EXPECT_TRUE(KvImageUtil::isSingleColor(image, wide, 0));
    // Once something is visible the result is the clamped area, here (0, 0) to (3, 3), unlike the
    // fully invisible case.
    EXPECT_EQ(KvImageUtil::calcTrim(image, wide), image.rect());
}

TEST(ImageAnalysis, AreasOfDifferentSizeNeverCompareEqual)
{
    QImage image(8, 8, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    // The image is all white, so only the sizes, 4 x 4 against 4 x 5, can make the areas differ.
    EXPECT_FALSE(KvImageUtil::equalBits(image, inclusive(0, 0, 3, 3), image, inclusive(0, 0, 3, 4),
                                        KvImageUtil::ColorCountExact));
    EXPECT_TRUE(KvImageUtil::equalBits(image, inclusive(0, 0, 3, 3), image, inclusive(4, 4, 7, 7),
                                       KvImageUtil::ColorCountExact));
}

TEST(ImageAnalysis, EqualBitsComparesAtTheSameOffsets)
{
    QImage image = blank(6, 2);
    setPixel(image, 0, 0, 5, 5, 5, 255);
    setPixel(image, 3, 0, 5, 5, 5, 255);
    EXPECT_TRUE(KvImageUtil::equalBits(image, inclusive(0, 0, 2, 1), image, inclusive(3, 0, 5, 1), 0));
    // (5, 1) is offset (2, 1) of the right area; the same offset on the left is still transparent.
    setPixel(image, 5, 1, 5, 5, 5, 255);
    EXPECT_FALSE(KvImageUtil::equalBits(image, inclusive(0, 0, 2, 1), image, inclusive(3, 0, 5, 1), 0));
}

TEST(ImageAnalysis, EmptyRectangleIsOneColourAndHashesToZero)
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const QRect empty = inclusive(1, 3, 2, 2); // top below bottom
    EXPECT_TRUE(KvImageUtil::isSingleColor(image, empty, 0));
    EXPECT_EQ(KvImageUtil::calcHash(image, empty, 0), 0u);
}

TEST(ImageAnalysis, OtherFormatsAreReadAsRgba)
{
    QImage argb(1, 1, QImage::Format_ARGB32);
    // ARGB32 keeps a pixel as one 0xAARRGGBB number, whose bytes in memory are not in RGBA order;
    // hashing them unconverted would give another value.
    argb.setPixel(0, 0, qRgba(1, 2, 3, 4));
    QImage rgba(1, 1, QImage::Format_RGBA8888);
    setPixel(rgba, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ(KvImageUtil::calcHash(argb, argb.rect(), 0), 16909060u);
    EXPECT_TRUE(KvImageUtil::equalBits(argb, argb.rect(), rgba, rgba.rect(), 0));

    QImage rgb(3, 3, QImage::Format_RGB888);
    rgb.fill(Qt::blue);
    // RGB888 has no alpha, so each pixel counts as visible and the trim keeps the whole area.
    EXPECT_EQ(KvImageUtil::calcTrim(rgb, inclusive(1, 1, 2, 2)), inclusive(1, 1, 2, 2));
}
