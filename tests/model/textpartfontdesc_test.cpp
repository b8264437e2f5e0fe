/*
 * Checks the font description of text parts: its setters, its comparisons and its byte form. A
 * changed flag starts out set, is raised again by a setter or assignment that brings a different
 * value, and is cleared by the takeUpdate call that reports it. The byte form is a fixed sequence
 * of fields, and decoding it either takes over the whole description or refuses with -1 and
 * changes nothing.
 */
#include "model/part/fontdesc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes encode(const KvFontDesc& desc)
{
    // GetSize sets the buffer's length and must agree with the count that EncodeData returns. The
    // 0xEE filling makes a byte that was never written differ from a written zero.
    Bytes out(static_cast<size_t>(desc.GetSize()), 0xEE);
    EXPECT_EQ(desc.EncodeData(out.data()), static_cast<int>(out.size()));
    return out;
}

int32_t i32At(const Bytes& b, size_t offset)
{
    int32_t v;
    // Copied with memcpy because offsets such as 1 and 5 are not aligned for an int32_t.
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

TEST(TextPartFontDesc, DefaultsAndChangedFlag)
{
    KvFontDesc desc;
    EXPECT_FALSE(desc.isBitmap());
    EXPECT_EQ(desc.getFamily(), "Arial");
    EXPECT_EQ(desc.getCharMap(), "");
    EXPECT_EQ(desc.getSize(), 16);
    EXPECT_EQ(desc.getSpace(), 0.0f);
    EXPECT_EQ(desc.getAnchor(), KvAnchorLeftTop);
    EXPECT_TRUE(desc.takeUpdate());
    EXPECT_FALSE(desc.takeUpdate());

    // Equal values, or an equal description, change nothing.
    desc.setBitmap(false);
    desc.setFamily("Arial");
    desc.setCharMap("");
    desc.setSize(16);
    desc.setSpace(0);
    desc.setAnchor(KvAnchorLeftTop);
    // The temporary's own flag is still set, but assigning it does not pass that flag on, since
    // all fields are equal.
    desc = KvFontDesc();
    EXPECT_FALSE(desc.takeUpdate());

    desc.setAnchor(KvAnchorCenter);
    EXPECT_TRUE(desc.takeUpdate());
    desc.setSpace(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(desc.takeUpdate());
    desc.setSpace(std::numeric_limits<float>::quiet_NaN()); // a NaN never equals itself
    EXPECT_TRUE(desc.takeUpdate());

    KvFontDesc other;
    other.setSize(20);
    // Assignment replaces all the fields, so the centre anchor set above goes back to left top.
    desc = other;
    EXPECT_TRUE(desc.takeUpdate());
    EXPECT_EQ(desc.getSize(), 20);
    EXPECT_EQ(desc.getAnchor(), KvAnchorLeftTop);

    const KvFontDesc copy(other); // copies the changed flag
    // The flag is read from a further copy because the first is const. It is still set, as nobody
    // has called takeUpdate on other.
    EXPECT_TRUE(KvFontDesc(copy).takeUpdate());
}

TEST(TextPartFontDesc, EqualityAndOrder)
{
    KvFontDesc a;
    KvFontDesc b;
    b.takeUpdate();
    EXPECT_TRUE(a == b); // the changed flags do not count
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);

    // The bitmap flag counts first: this description has the smaller family and size and still
    // sorts after the plain one.
    KvFontDesc bitmap;
    bitmap.setBitmap(true);
    bitmap.setFamily("AAA");
    bitmap.setSize(1);
    KvFontDesc plain;
    plain.setFamily("zzz");
    plain.setSize(99);
    EXPECT_TRUE(plain < bitmap);
    EXPECT_TRUE(bitmap > plain);

    KvFontDesc lower;
    // The order of families is case-sensitive: capital A (65) comes before small a (97).
    lower.setFamily("arial");
    EXPECT_TRUE(a < lower);
    EXPECT_FALSE(lower < a);

    // Field by field: character map, size, spacing, anchor.
    KvFontDesc map = a, size = a, space = a, anchor = a;
    map.setCharMap("m");
    size.setSize(17);
    space.setSpace(0.5f);
    anchor.setAnchor(KvAnchorRightBottom);
    for (const KvFontDesc* greater : {&map, &size, &space, &anchor}) {
        EXPECT_TRUE(a < *greater);
        EXPECT_TRUE(*greater > a);
        EXPECT_TRUE(a != *greater);
    }
    // The character map counts before the size: 17 beats 16, but the empty map of the first sorts
    // before "m".
    EXPECT_TRUE(size < map);

    // A NaN spacing is never equal, and leaves the order to the anchor.
    KvFontDesc nanA = a, nanB = anchor;
    nanA.setSpace(std::numeric_limits<float>::quiet_NaN());
    nanB.setSpace(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nanA == nanA);
    EXPECT_TRUE(nanA < nanB);
}

TEST(TextPartFontDesc, ByteForm)
{
    const KvFontDesc desc;
    const Bytes bytes = encode(desc);
    // 1 byte for the bitmap flag, 4 + 5 * 4 for the family, 4 for the empty character map and 4
    // each for size, spacing and anchor: 1 + 24 + 4 + 12 = 41.
    ASSERT_EQ(bytes.size(), 41u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(i32At(bytes, 1), 5);
    const char* arial = "Arial";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i32At(bytes, 5 + 4 * i), arial[i]);
    EXPECT_EQ(i32At(bytes, 25), 0);
    EXPECT_EQ(i32At(bytes, 29), 16);
    EXPECT_EQ(i32At(bytes, 33), 0);
    EXPECT_EQ(i32At(bytes, 37), 0);

    KvFontDesc read;
    read.takeUpdate();
    read.setBitmap(true);
    // Clears the flag that setBitmap has just raised, so that the check after decoding sees only
    // what decoding does to it.
    read.takeUpdate();
    ASSERT_EQ(read.DecodeData(bytes.data(), 41), 41);
    EXPECT_TRUE(read == desc);
    EXPECT_FALSE(read.takeUpdate()); // decoding leaves the flag alone

    KvFontDesc custom;
    custom.setBitmap(true);
    custom.setFamily(QString::fromUtf8("Noto \xE6\x98\x8E\xE6\x9C\x9D"));
    custom.setCharMap("digits");
    custom.setSize(-3);
    custom.setSpace(1.5f);
    custom.setAnchor(KvAnchorNone);
    const Bytes more = encode(custom);
    KvFontDesc back;
    ASSERT_EQ(back.DecodeData(more.data(), static_cast<int>(more.size())),
              static_cast<int>(more.size()));
    EXPECT_TRUE(back == custom);
    EXPECT_EQ(back.getFamily(), custom.getFamily());
}

TEST(TextPartFontDesc, RefusesShortBytes)
{
    const Bytes bytes = encode(KvFontDesc());
    KvFontDesc read;
    read.setSize(30);
    // The cuts fall before the first byte, inside the family's count, inside its last character
    // and one byte before the end.
    for (int size : {0, 4, 24, 40}) {
        EXPECT_EQ(read.DecodeData(bytes.data(), size), -1) << size;
        EXPECT_EQ(read.getSize(), 30);
        EXPECT_EQ(read.getFamily(), "Arial");
    }
    // A count that the bytes cannot hold.
    Bytes huge = bytes;
    // Times 4 bytes per character this makes 2 to the power of 32, which wraps to 0 in 32-bit
    // arithmetic, so a length check done that way would let the count through.
    const int32_t count = 0x40000000;
    std::memcpy(huge.data() + 1, &count, 4);
    EXPECT_EQ(read.DecodeData(huge.data(), static_cast<int>(huge.size())), -1);
}

} // namespace
