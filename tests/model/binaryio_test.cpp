/*
 * Pins the packed byte form of strings and the bounds checks of the byte reader and writer beneath
 * it. A string is a 4-byte little-endian count followed by one 4-byte unit per byte of text. The
 * helper units builds its input with KvByteWriter, so the literal byte lists and single-byte
 * checks are what tie the format to actual bytes.
 */
#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
std::vector<unsigned char> packString(const std::string& text)
{
    // Filled with 0xEE so that a byte WriteString leaves untouched shows up in the comparisons.
    std::vector<unsigned char> out(static_cast<size_t>(KvBinaryIO::GetStringSize(text)), 0xEE);
    EXPECT_EQ(KvBinaryIO::WriteString(text, out.data()), static_cast<int>(out.size()));
    return out;
}

std::vector<unsigned char> units(std::initializer_list<uint32_t> words)
{
    std::vector<unsigned char> out(words.size() * 4);
    KvByteWriter w(out.data());
    for (uint32_t v : words)
        w.u32(v);
    return out;
}
} // namespace

TEST(BinaryIOString, PacksOneUnitPerByte)
{
    EXPECT_EQ(packString(""), (std::vector<unsigned char>{0, 0, 0, 0}));
    EXPECT_EQ(packString("abc"), (std::vector<unsigned char>{3, 0, 0, 0, 0x61, 0, 0, 0, 0x62, 0, 0,
                                                             0, 0x63, 0, 0, 0}));
    // A two-byte UTF-8 character is two units, and the bytes come back unchanged.
    const std::string e = "\xC3\xA9";
    const std::vector<unsigned char> packed = packString(e);
    EXPECT_EQ(packed, units({2, 0xC3, 0xA9}));
    std::string back = "old";
    EXPECT_EQ(KvBinaryIO::ReadString(back, packed.data(), static_cast<int>(packed.size())), 12);
    EXPECT_EQ(back, e);
    // Only the bytes before a zero byte of the text are packed.
    EXPECT_EQ(KvBinaryIO::GetStringSize(std::string("ab\0cd", 5)), 12);
    EXPECT_EQ(packString(std::string("ab\0cd", 5)), packString("ab"));
}

TEST(BinaryIOString, ReadingStopsAtAZeroUnitButConsumesTheWholeForm)
{
    // The count of 4 covers a, 0, b and c, so the form takes 4 + 4 * 4 = 20 bytes and the marker
    // word follows directly.
    std::vector<unsigned char> rec = units({4, 'a', 0, 'b', 'c', 0x11223344});
    KvByteReader in(rec.data(), static_cast<int>(rec.size()));
    std::string text;
    ASSERT_TRUE(KvBinaryIO::ReadString(in, text));
    EXPECT_EQ(text, "a");
    EXPECT_EQ(in.pos(), 20);
    EXPECT_EQ(in.u32(), 0x11223344u); // the next field is found after the form
    std::string empty = "x";
    EXPECT_EQ(KvBinaryIO::ReadString(empty, rec.data() + 8, 4), 4); // n = 0
    EXPECT_EQ(empty, "");
}

TEST(BinaryIOString, FormsThatDoNotFitOrHoldNoByteAreRefused)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int avail;
    };
    // avail is separate from the vector's size, so the third case can hold all 12 bytes yet allow
    // only 11. In the last case the size fits and the first unit is good, but the text must still
    // stay unchanged.
    const std::vector<Case> cases = {
        {"no count", {1, 0}, 2},
        {"count beyond the bytes", units({3, 'a', 'b'}), 12},
        {"bytes beyond avail", units({2, 'a', 'b'}), 11},
        {"negative count", units({0xFFFFFFFFu, 'a'}), 8},
        {"huge count", units({0x7FFFFFFFu, 'a'}), 8},
        {"unit above 255", units({2, 'a', 0x100}), 12},
    };
    for (const Case& c : cases) {
        std::string text = "kept";
        EXPECT_EQ(KvBinaryIO::ReadString(text, c.bytes.data(), c.avail), -1) << c.what;
        EXPECT_EQ(text, "kept") << c.what;
    }
}

TEST(BinaryIOStream, WriterCountsWithoutDestinationAndReaderNeverPassesItsEnd)
{
    // Without a destination the writer only advances its position: 4 + 8 + 4 + 3 = 19, the size
    // the buffer below needs.
    KvByteWriter count;
    count.i32(-2);
    count.u64(1);
    count.f32(1.5f);
    count.zeros(3);
    EXPECT_EQ(count.pos(), 19);

    std::vector<unsigned char> buf(19);
    KvByteWriter w(buf.data());
    w.i32(-2);
    w.u64(0x0102030405060708ull);
    w.f32(1.5f);
    w.zeros(3);
    EXPECT_EQ(buf[0], 0xFE);
    EXPECT_EQ(buf[4], 0x08); // little-endian
    EXPECT_EQ(buf[11], 0x01);

    // Shows the reader 18 of the 19 bytes. The three reads use 16, so skipping 3 fails, and from
    // then on u8 gives 0 and the position stays at 16 although two bytes are left.
    KvByteReader r(buf.data(), 18);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.u64(), 0x0102030405060708ull);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_TRUE(r.ok());
    r.skip(3); // one byte short
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.pos(), 16);

    KvByteReader c(buf.data(), 8);
    c.i32();
    EXPECT_EQ(c.count(4), -1); // -2 items
    const std::vector<unsigned char> three = units({3});
    KvByteReader big(three.data(), 4);
    EXPECT_EQ(big.count(1), -1); // 3 items of a byte, none left
}
