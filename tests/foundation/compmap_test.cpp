/*
 * Checks how an image's alpha channel is packed into four-bit values, run-length pairs and Base64
 * text, and how it comes back as a white image with that alpha. fromImage fills the data and
 * encode turns it into text; decode and toImage go the other way. The image is built when it is
 * asked for and kept until new data marks the map dirty. The helpers for bits and runs are also
 * tested on their own.
 */
#include "foundation/imagemap/compmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 32-bit pixels whose fourth byte is the given alpha.
std::vector<unsigned char> pixelsWithAlpha(const std::vector<int>& alphas)
{
    std::vector<unsigned char> px;
    for (int a : alphas) {
        // The colour bytes are filler that must not reach the packed data.
        px.insert(px.end(), {10, 20, 30, static_cast<unsigned char>(a)});
    }
    return px;
}

std::vector<int> alphasOf(const KvCompMapImage& image)
{
    std::vector<int> out;
    for (qsizetype i = 0; i < image.pixels.size(); i += 4) {
        EXPECT_EQ(static_cast<unsigned char>(image.pixels[i]), 255);
        EXPECT_EQ(static_cast<unsigned char>(image.pixels[i + 1]), 255);
        EXPECT_EQ(static_cast<unsigned char>(image.pixels[i + 2]), 255);
        out.push_back(static_cast<unsigned char>(image.pixels[i + 3]));
    }
    return out;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

} // namespace

TEST(CompMap, PacksFourPixelsToTextAndBack)
{
    const auto px = pixelsWithAlpha({255, 255, 0, 128});
    KvCompMap map;
    ASSERT_TRUE(map.fromImage(px.data(), 2, 2, KvCompMap::L4, 2, 2));
    // The upper four bits of each alpha are kept: F, F, 0, 8. Two pixels share a byte with the
    // first in the low half, giving 0xFF and 0x80, and each byte is stored behind its run length
    // of 1.
    EXPECT_EQ(map.data(), bytes({0x01, 0xFF, 0x01, 0x80}));
    EXPECT_EQ(map.encode(), "Af8BgA==");

    KvCompMap back;
    ASSERT_TRUE(back.decode("Af8BgA==", KvCompMap::L4, 2, 2));
    EXPECT_EQ(back.data(), map.data());
    const KvCompMapImage* image = back.toImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(back.isDirty());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // Every stored value comes back, the last byte's included (128 is kept as 8 * 17).
    EXPECT_EQ(alphasOf(*image), (std::vector<int>{255, 255, 0, 136}));
    EXPECT_EQ(back.toImage(), image); // cached while clean
}

TEST(CompMap, StridesByTheImageWidthAndCutsTheRest)
{
    // A 3 x 2 image of which the left 2 x 3 is packed: the third row lies outside.
    const auto px = pixelsWithAlpha({0xF0, 0x10, 0xAA, 0x20, 0x30, 0xBB});
    QByteArray data;
    KvCompMap::setBytesL4(data, px.data(), 3, 2, 2, 3);
    QByteArray stream;
    KvCompMap::Compressor(&data).decompress(stream);
    // Each row starts three pixels after the one before, so the second begins at 0x20 and not at
    // 0xAA. The kept halves F, 1 and 2, 3 make 0x1F and 0x32, and the row outside the image reads
    // as zeros.
    EXPECT_EQ(stream, bytes({0x1F, 0x32, 0x00}));
}

TEST(CompMap, OddPixelCountDropsTheLastValue)
{
    const auto px = pixelsWithAlpha({0xF0, 0x70, 0xFF});
    KvCompMap map;
    map.fromImage(px.data(), 3, 1, KvCompMap::L4, 3, 1);
    // Only full bytes are stored: F and 7 make 0x7F, and the third value has no partner. It reads
    // back as 0, while 7 becomes 7 * 17 = 119.
    EXPECT_EQ(map.data(), bytes({0x01, 0x7F}));
    EXPECT_EQ(alphasOf(*map.toImage()), (std::vector<int>{255, 119, 0}));
}

TEST(CompMap, RunLengthPairs)
{
    const struct {
        // A run length is one byte, so 600 equal bytes split into 255 + 255 + 90. Empty input
        // still gives one pair, a single zero, and so comes back as one byte instead of none.
        QByteArray source;
        QByteArray pairs;
    } cases[] = {
        {QByteArray(600, 'b'), bytes({255, 'b', 255, 'b', 90, 'b'})},
        {QByteArray(255, 'x'), bytes({255, 'x'})},
        {bytes({1, 1, 2, 1}), bytes({2, 1, 1, 2, 1, 1})},
        {QByteArray(), bytes({1, 0})},
    };
    for (const auto& c : cases) {
        // Old content shows that compress replaces the target and doesn't append to it.
        QByteArray out("stale");
        EXPECT_TRUE(KvCompMap::Compressor(&c.source).compress(out));
        EXPECT_EQ(out, c.pairs);
        QByteArray back;
        EXPECT_TRUE(KvCompMap::Compressor(&out).decompress(back));
        EXPECT_EQ(back, c.source.isEmpty() ? bytes({0}) : c.source);
    }
    const QByteArray odd = bytes({3, 7, 2});
    QByteArray out;
    KvCompMap::Compressor(&odd).decompress(out);
    // The last run length has no value behind it and is filled with zeros.
    EXPECT_EQ(out, bytes({7, 7, 7, 0, 0}));
}

TEST(CompMap, WriterAndReaderBits)
{
    QByteArray target;
    KvCompMap::Writer w(&target, 4);
    w.write(0x1);
    w.write(0x2);
    w.write(0xF3); // only the low four bits
    // The first value takes the low half of the byte. The third one waits for a partner, so the
    // target has not grown yet.
    EXPECT_EQ(target, bytes({0x21}));
    w.next(0xAB);
    EXPECT_EQ(target, bytes({0x21, 0xAB}));

    const unsigned char area[] = {0x99, 0x21, 0x43, 0x65};
    KvCompMap::Reader r(area, 1, 3, 4); // 0x21 0x43 readable; 0x65 is the end bound
    EXPECT_EQ(r.read(), 1u);
    EXPECT_EQ(r.read(), 2u);
    EXPECT_EQ(r.read(), 3u);
    EXPECT_EQ(r.read(), 4u);
    EXPECT_EQ(r.read(), 0u);
    EXPECT_EQ(r.read(), 0u);
    KvCompMap::Reader bytesReader(area, 0, 2, 8);
    EXPECT_EQ(bytesReader.next(), 0x99);
    EXPECT_EQ(bytesReader.next(), 0);
}

TEST(CompMap, NoImageWithoutSizeDataOrFormat)
{
    KvCompMap map;
    EXPECT_FALSE(map.fromImage(nullptr, 2, 2, KvCompMap::L4, 2, 2));
    EXPECT_EQ(map.toImage(), nullptr);
    EXPECT_TRUE(map.isDirty());

    const auto px = pixelsWithAlpha({255, 255});
    map.fromImage(px.data(), 2, 1, KvCompMap::L4, 0, 1);
    EXPECT_EQ(map.toImage(), nullptr);
    EXPECT_FALSE(map.updateImage());
    // A failed build leaves the map dirty, so the next request tries again.
    EXPECT_TRUE(map.isDirty());

    map.decode("", KvCompMap::L4, 2, 1);
    EXPECT_EQ(map.toImage(), nullptr);
    EXPECT_TRUE(map.isDirty());

    map.decode("Af8=", KvCompMap::Format(8), 2, 1);
    EXPECT_EQ(map.toImage(), nullptr);

    // Another format stores its size but leaves the data as it was.
    map.decode("Af8=", KvCompMap::L4, 2, 1);
    map.fromImage(px.data(), 2, 1, KvCompMap::Format(8), 2, 1);
    EXPECT_EQ(map.data(), bytes({0x01, 0xFF}));
}

TEST(CompMap, DeletedImageStaysGoneUntilNewData)
{
    KvCompMap map;
    map.decode("Af8=", KvCompMap::L4, 2, 1);
    ASSERT_NE(map.toImage(), nullptr);
    EXPECT_TRUE(map.deleteImage());
    // Deleting also clears the dirty mark, which keeps toImage from building the image again until
    // decode sets new data.
    EXPECT_FALSE(map.isDirty());
    EXPECT_TRUE(map.updateImage());
    EXPECT_EQ(map.toImage(), nullptr);
    map.decode("Af8=", KvCompMap::L4, 2, 1);
    EXPECT_NE(map.toImage(), nullptr);
}

TEST(CompMap, UrlAlphabet)
{
    KvCompMap map;
    // The text uses '-' and '_' for the values 62 and 63, where standard Base64 has '+' and '/'.
    // With '8' as 60 the bits give 0xFB 0xFF, and encode keeps the padding.
    map.decode("-_8=", KvCompMap::L4, 1, 1);
    EXPECT_EQ(map.data(), bytes({0xFB, 0xFF}));
    EXPECT_EQ(map.encode(), "-_8=");
}
