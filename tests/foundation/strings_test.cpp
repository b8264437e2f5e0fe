#include "foundation/text/strings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <stdexcept>

using namespace dnlib;

TEST(Format, SixOrSixteenDigitsBySwitch)
{
    EXPECT_EQ(Format("%g", 1.0 / 3), "0.333333");
    EXPECT_FALSE(changeFormatFuncBehaviorAsFM(true));
    EXPECT_EQ(Format("%g", 1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(Format("%d-%s", 7, "x"), "7-x");
    EXPECT_TRUE(changeFormatFuncBehaviorAsFM(false));
    EXPECT_EQ(Format("%g", 1.0 / 3), "0.333333");
}

TEST(Format, CutAt2047Bytes)
{
    const std::string big(5000, 'x');
    EXPECT_EQ(Format("%s", big.c_str()).size(), 2047u);
}

TEST(Split, ArrayDropsEmptyTokens)
{
    DnStringArray a = DnSplitString("  10 20  30 ", " ");
    ASSERT_EQ(a.count, 3);
    EXPECT_EQ(a.position, 0);
    EXPECT_EQ(a[0], "10");
    EXPECT_EQ(a[1], "20");
    EXPECT_EQ(a[2], "30");
    EXPECT_EQ(DnSplitString("", " ").count, 0);
    DnStringArray whole = DnSplitString("a b", "");
    ASSERT_EQ(whole.count, 1);
    EXPECT_EQ(whole[0], "a b");
    EXPECT_EQ(DnSplitString("a,b;c", ",;").count, 3);
}

TEST(Split, VectorKeepsInnerEmptyPieces)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(splitDnstring("abc", '\n'), V{"abc"});
    EXPECT_EQ(splitDnstring("", '\n'), V{});
    EXPECT_EQ(splitDnstring("a\n\nb", '\n'), (V{"a", "", "b"}));
    EXPECT_EQ(splitDnstring("\na", '\n'), (V{"", "a"}));
    EXPECT_EQ(splitDnstring("a\n", '\n'), V{"a"});
}

TEST(Replace, NeverSearchesInsertedText)
{
    EXPECT_EQ(ReplaceStr("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceStr("x%gy%g", "%g", "%.16g"), "x%.16gy%.16g");
    EXPECT_EQ(ReplaceStr("abc", "", "z"), "abc");
}

TEST(Hex, Table)
{
    EXPECT_EQ(IntToHex(-1, 8), "FFFFFFFF");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(255, 0), "FF");
    EXPECT_EQ(IntToHex(-1, 10), "00FFFFFFFF");
    EXPECT_EQ(IntToHex64(-1, 0), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex64(0x1234, 6), "001234");
}

TEST(IntFromString, HexAndDecimal)
{
    EXPECT_EQ(KvIntFromString("ff", 16), 255);
    EXPECT_EQ(KvIntFromString("FF804000", 16), static_cast<int32_t>(0xFF804000u));
    EXPECT_EQ(KvIntFromString("12abc", 10), 12);
    EXPECT_EQ(KvIntFromString("  -7", 10), -7);
    EXPECT_EQ(KvIntFromString("zz", 16), 0);
    EXPECT_EQ(KvIntFromString("", 16), 0);
    EXPECT_EQ(KvIntFromString("0x10", 16), 0);
    EXPECT_THROW(KvIntFromString("FFFFFFFFFFFFFFFFFF", 16), std::out_of_range);
}

TEST(AscFromString, AlwaysTerminatedAndZeroFilled)
{
    char buf[256];
    std::memset(buf, 'q', sizeof buf);
    KvAscFromString(buf, sizeof buf, std::string(300, 'a'));
    EXPECT_EQ(std::strlen(buf), 255u);
    EXPECT_EQ(buf[255], '\0');
    char small[8];
    std::memset(small, 'q', sizeof small);
    KvAscFromString(small, sizeof small, "ab");
    EXPECT_STREQ(small, "ab");
    for (size_t i = 2; i < sizeof small; ++i)
        EXPECT_EQ(small[i], '\0');
}

TEST(CaseAndTrim, AsciiOnly)
{
    EXPECT_EQ(ToLower("AbC\xC3\x84"), "abc\xC3\x84");
    EXPECT_EQ(ToUpper("abc"), "ABC");
    EXPECT_EQ(Trim(" \t\n x y \r\v\f"), "x y");
    EXPECT_EQ(Trim("   "), "");
}

TEST(StringToFloat, RangeErrorAndNoDigits)
{
    bool ok = true;
    EXPECT_EQ(KvStringToFloat("1e999", &ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(KvStringToFloat("abc", &ok), 0.0f);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(KvStringToFloat("2.5", &ok), 2.5f);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(KvStringToFloat("-0.25"), -0.25f);
}

TEST(FloatToKvString, WidthAndPrecision)
{
    const float v = 1.5f;
    EXPECT_EQ(FloatToKvString(v, 0, 0), "1.5");
    EXPECT_EQ(FloatToKvString(v, 4, 0), "1.5");
    EXPECT_EQ(FloatToKvString(v, 0, 2), "1.50");
    EXPECT_EQ(FloatToKvString(v, 6, 2), "  1.50");
    const float third = 1.0f / 3;
    EXPECT_EQ(FloatToKvString(third, 3, 0), "0.333");
}

TEST(Rounding, HalfAwayFromZero)
{
    EXPECT_DOUBLE_EQ(roundDown(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(roundDown(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(roundDown(-2.345, 2), -2.35);
    EXPECT_DOUBLE_EQ(roundDown(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(roundDown(-2.5, 0), -3.0);
    EXPECT_DOUBLE_EQ(roundDown(0.0, 3), 0.0);
    EXPECT_EQ(FloatToStrF(0.125, 0, 2), "0.13");
    EXPECT_EQ(FloatToStrF(1.5, 0, 3), "1.500");
    EXPECT_EQ(FloatToStrF(-1.0, 7, 2), "  -1.00");
}

TEST(Utf8, IllFormedBecomesReplacement)
{
    EXPECT_EQ(KvStringFromUtf8(nullptr), "");
    EXPECT_EQ(KvStringFromUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(KvStringFromUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(KvStringToOSUCString("x/y"), "x/y");
}
