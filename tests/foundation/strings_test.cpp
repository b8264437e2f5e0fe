/*
 * Holds the text, number and rounding helpers to fixed results, and the quick number readers and
 * writers to the C library's, on picked edge cases and long pseudo-random runs. The generators
 * start from fixed seeds, so a failing text comes back on the next run. cFloat and cInt give the
 * clamped value the readers owe for a text, and bitsOf lets floats be compared bit by bit. The
 * formatter's choice of six or sixteen digits is state that outlives a call, so tests that switch
 * it set it back at their end.
 */
#include "foundation/text/strings.h"
#include "foundation/text/floattext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace dnlib;

TEST(Format, SixOrSixteenDigitsBySwitch)
{
    EXPECT_EQ(Format("%g", 1.0 / 3), "0.333333");
    // The switch answers with the setting it replaces: false here, true when it is turned off
    // again below.
    EXPECT_FALSE(changeFormatFuncBehaviorAsFM(true));
    EXPECT_EQ(Format("%g", 1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(Format("%d-%s", 7, "x"), "7-x");
    EXPECT_TRUE(changeFormatFuncBehaviorAsFM(false));
    EXPECT_EQ(Format("%g", 1.0 / 3), "0.333333");
}

TEST(Format, CutAt2047Bytes)
{
    // An overlong result is cut without an error: 5000 bytes go in, 2047 come back.
    const std::string big(5000, 'x');
    EXPECT_EQ(Format("%s", big.c_str()).size(), 2047u);
}

TEST(Split, ArrayDropsEmptyTokens)
{
    // Each character of the second argument separates on its own, so "a,b;c" with ",;" gives three
    // tokens. Runs of separators give no empty tokens, and with no separators at all the whole
    // text is one token.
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
    // Only an empty piece after the last separator is dropped: "a\n" gives one piece, while "\na"
    // gives two. The parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(splitDnstring("a\n\nb", '\n'), (V{"a", "", "b"}));
    EXPECT_EQ(splitDnstring("\na", '\n'), (V{"", "a"}));
    EXPECT_EQ(splitDnstring("a\n", '\n'), V{"a"});
}

TEST(Replace, NeverSearchesInsertedText)
{
    // The search goes on behind what was inserted. Starting again at the inserted "aa" would find
    // "a" each time and never end. An empty search text changes nothing.
    EXPECT_EQ(ReplaceStr("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceStr("x%gy%g", "%g", "%.16g"), "x%.16gy%.16g");
    EXPECT_EQ(ReplaceStr("abc", "", "z"), "abc");
}

TEST(Hex, Table)
{
    // The second argument is a least width, filled with zeros and never cutting: 255 with 0 still
    // gives "FF". A negative number is written as its 32-bit pattern and is not sign-extended, so
    // -1 at width 10 gets two zeros in front of eight F's.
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
    // Eight hex digits may set the sign bit: FF804000 comes back as -8372224, not as a range
    // error. Eighteen F's need 72 bits, and that does throw.
    EXPECT_EQ(KvIntFromString("FF804000", 16), static_cast<int32_t>(0xFF804000u));
    EXPECT_EQ(KvIntFromString("12abc", 10), 12);
    EXPECT_EQ(KvIntFromString("  -7", 10), -7);
    EXPECT_EQ(KvIntFromString("zz", 16), 0);
    EXPECT_EQ(KvIntFromString("", 16), 0);
    // Reading stops at the "x", leaving the 0 before it. strtol with base 16 would skip the prefix
    // and give 16.
    EXPECT_EQ(KvIntFromString("0x10", 16), 0);
    EXPECT_THROW(KvIntFromString("FFFFFFFFFFFFFFFFFF", 16), std::out_of_range);
}

TEST(AscFromString, AlwaysTerminatedAndZeroFilled)
{
    char buf[256];
    // Filled with 'q' first, so that a terminator or a zero the function failed to write would
    // show.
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
    // The bytes C3 84 are one UTF-8 letter outside ASCII; changing either byte alone could break
    // the sequence, so both stay.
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
    // The flag is still false from the overflow above, so the reader has to set it to true itself.
    // It reports range errors only: text without digits gives 0 and true.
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
    // With a last argument of 0 the middle one does not pad: 1.5 with 4 stays "1.5", and a third
    // with 3 is shortened to "0.333". With decimals given, it is the width, filled with blanks on
    // the left.
    EXPECT_EQ(FloatToKvString(v, 4, 0), "1.5");
    EXPECT_EQ(FloatToKvString(v, 0, 2), "1.50");
    EXPECT_EQ(FloatToKvString(v, 6, 2), "  1.50");
    const float third = 1.0f / 3;
    EXPECT_EQ(FloatToKvString(third, 3, 0), "0.333");
}

TEST(Rounding, HalfAwayFromZero)
{
    // Despite its name, roundDown takes ties away from zero. 0.125 is exact in binary and so a
    // true tie: rounding to even would give 0.12. On the negative side -2.5 becomes -3, not -2.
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
    // FF never occurs in UTF-8 and becomes EF BF BD, the replacement character U+FFFD. The
    // literals are split because a hex escape would otherwise take the following "b" as one more
    // digit.
    EXPECT_EQ(KvStringFromUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(KvStringToOSUCString("x/y"), "x/y");
}

namespace {
// The values the C library reads, which the quick readers must give bit for bit.
float cFloat(const char* t)
{
    // Rounds twice, first to double and then to float. For 1.00000005960464477539062500001 the
    // double loses the last digit and becomes an exact tie, which goes to 1.0, whereas strtof
    // would give the next float up. The clamped reader has to match the twice-rounded value.
    const double v = std::strtod(t, nullptr);
    // NaN is tested first because clamp would let it through. The clamp comes before the cast,
    // since a double beyond the float range has no defined conversion: "3.4e39" and "1e400" both
    // end as FLT_MAX.
    return std::isnan(v) ? 0.0f : static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX));
}
int32_t cInt(const char* t)
{
    // strtoll stops at the 64-bit limits by itself, so 9223372036854775808 arrives as the largest
    // long long and is then clamped to INT32_MAX.
    return static_cast<int32_t>(std::clamp<long long>(std::strtoll(t, nullptr, 10), INT32_MIN,
                                                      INT32_MAX));
}
uint32_t bitsOf(float v)
{
    // Comparing bits tells -0 from 0, which == does not.
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
} // namespace

TEST(ClampedNumbers, ReadWhatTheCLibraryReadsInEveryForm)
{
    const char* const texts[] = {
        "0", "-0", "5", "-5", "  5", "+3.25", "1e-3", "0x1p3", "0x10", "1.5abc", "nan", "inf",
        "-inf", "3.4e39", "-3.4e39", "0.1234567890123456789012345", ".5", "5.", "-.5", "1e400",
        "-", "", "00012.50", "1.17549435e-38", "7.006e-46", "123456789012345678901234567890",
        "123456789012345678901234", "1234567890123456789012345", "0.30000001192092896",
        "16777217", "2.5E+2", "1,5", "\t7", "12.5 ", "4.2e", "0x", "-0.0", "9223372036854775807",
        "9223372036854775808", "-9223372036854775809", "999999999999999999", "1000000000000000000",
        "2147483647", "2147483648", "-2147483648", "-2147483649", "000000000000000000000001",
        "3.4028235e38", "340282356779733661637539395458142568448", "0.000000000000000000001",
        "1.000000059604644775390625", "1.00000005960464477539062500001", "12abc", "-12-3",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(std::string("\"") + t + "\"");
        EXPECT_EQ(bitsOf(dnlib::KvClampedFloat(t)), bitsOf(cFloat(t)));
        EXPECT_EQ(dnlib::KvClampedInt(t), cInt(t));
    }

    // Plain decimals of every length and digit, against strtod and strtof themselves: the
    // halfway cases between two floats are where a second rounding would show.
    uint64_t state = 1;
    // The longest text takes 50 bytes: a sign, 16 digits, a point, 31 digits and the terminator.
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        // The product wraps at 64 bits, as unsigned arithmetic may. Multiplier and increment are
        // both odd, so the lowest bit alternates and every other text gets a minus sign.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int whole = int(state >> 60);
        const int fraction = int((state >> 55) & 31);
        int n = 0;
        if (state & 1)
            text[n++] = '-';
        uint64_t digits = state;
        for (int d = 0; d < whole + 1; ++d, digits = digits * 2862933555777941757ull + 3037000493ull)
            text[n++] = char('0' + (digits >> 60) % 10);
        // Without fraction digits no point is written, as "5." is a form the quick reader refuses.
        if (fraction) {
            text[n++] = '.';
            for (int d = 0; d < fraction; ++d,
                     digits = digits * 2862933555777941757ull + 3037000493ull)
                text[n++] = char('0' + (digits >> 60) % 10);
        }
        text[n] = '\0';
        SCOPED_TRACE(text);
        double d = -1;
        // The reader may decline a text, and then there is nothing to compare; what it accepts has
        // to be exact. The float form is held to strtof, which rounds once, and KvClampedFloat
        // further down to cFloat, which rounds twice.
        if (dnlib::KvReadPlainDecimal(text, &d)) {
            ASSERT_EQ(d, std::strtod(text, nullptr));
        }
        float f = -1;
        if (dnlib::KvReadPlainDecimal(text, &f)) {
            ASSERT_EQ(bitsOf(f), bitsOf(std::strtof(text, nullptr)));
        }
        ASSERT_EQ(bitsOf(dnlib::KvClampedFloat(text)), bitsOf(cFloat(text)));
    }
    // Halfway between two floats, and just above: strtof rounds to even.
    float f = 0;
    // From 16777216, which is 2^24, floats lie two apart, so 16777217 is a tie and goes to the
    // even neighbour. The added 0.000001 breaks the tie upwards.
    ASSERT_TRUE(dnlib::KvReadPlainDecimal("16777217", &f));
    EXPECT_EQ(f, 16777216.0f);
    ASSERT_TRUE(dnlib::KvReadPlainDecimal("16777217.000001", &f));
    EXPECT_EQ(f, 16777218.0f);
    // The forms the C library must read are left to it.
    for (const char* t : {"  5", "+1", "1e3", "0x10", ".5", "5.", "nan", "", "-",
                          "1234567890123456789012345"})
        EXPECT_FALSE(dnlib::KvReadPlainDecimal(t, &f)) << t;
}

TEST(ClampedNumbers, ADecimalPointAskedOnceReadsAsAskingForEachNumber)
{
    // Odd texts built from signs and blanks, bodies of every form and trailing characters.
    std::vector<std::string> texts;
    // 7 prefixes, 21 bodies and 9 suffixes give 1323 texts, many of them not numbers at all.
    for (const char* prefix : {"", " ", "\t", "+", "-", "--", "-+"})
        for (const char* body : {"0", "5", "1.5", "0.1", "16777217", "16777217.5", "1e3", "1E-3",
                                 "inf", "nan", "0x1p3", ".5", "5.", "3.4e39", "1e-50", "1,5", "",
                                 "123456789012345678901234567890", "0.1234567890123456789012345",
                                 "99999999999999999999", "000012.50"})
            for (const char* suffix : {"", " ", "  7", "abc", "e", "e5", "x", ".", ".5"})
                texts.push_back(std::string(prefix) + body + suffix);
    // And plain decimals of every length.
    uint64_t state = 7;
    for (int i = 0; i < 50000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::string t = state & 1 ? "-" : "";
        const int whole = 1 + int(state >> 60);
        const int fraction = int((state >> 54) & 31);
        uint64_t digits = state;
        for (int d = 0; d < whole + fraction; ++d) {
            // The point goes in before the first fraction digit. With fraction 0 the loop ends
            // before d reaches whole, so no point is left at the end.
            if (d == whole)
                t += '.';
            digits = digits * 2862933555777941757ull + 3037000493ull;
            t += char('0' + (digits >> 60) % 10);
        }
        texts.push_back(t);
    }
    const bool dot = dnlib::KvDecimalPointIsDot();
    EXPECT_TRUE(dot); // the C locale of the test programs
    for (const std::string& s : texts) {
        const char* t = s.c_str();
        SCOPED_TRACE(std::string("\"") + t + "\"");
        ASSERT_EQ(bitsOf(dnlib::KvClampedFloat(t, dot)), bitsOf(dnlib::KvClampedFloat(t)));
        // Both start from the same value, so the results must also agree after a text that both
        // calls refuse.
        double asked = -1, given = -1;
        ASSERT_EQ(dnlib::KvReadPlainDecimal(t, &given, dot), dnlib::KvReadPlainDecimal(t, &asked));
        ASSERT_EQ(given, asked);
        float askedF = -1, givenF = -1;
        ASSERT_EQ(dnlib::KvReadPlainDecimal(t, &givenF, dot), dnlib::KvReadPlainDecimal(t, &askedF));
        ASSERT_EQ(bitsOf(givenF), bitsOf(askedF));
        // Told the point is no '.', a number with a fraction or a character after its digits
        // is left to the C library, which in this locale reads it to the same value.
        double other = -1;
        if (dnlib::KvReadPlainDecimal(t, &other, false)) {
            // Skips the sign and digits: what follows an accepted number may be the end or a
            // blank, as in "5  7", but not a point or a letter.
            const char* end = t + std::strspn(t, "-0123456789");
            EXPECT_TRUE(*end == '\0' || *end == ' ');
            EXPECT_EQ(std::strchr(t, '.'), nullptr);
        }
        ASSERT_EQ(bitsOf(dnlib::KvClampedFloat(t, false)), bitsOf(cFloat(t)));
    }
}

TEST(FloatTextG8, WritesWhatPrintfWritesForEveryKindOfFloat)
{
    // Covers both notations and the steps between them: 1e-4f is slightly below 0.0001, so eight
    // digits give 9.9999997e-05 and not 0.0001.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 1.0f / 3.0f, 100.0f,
                                 123456789.0f, 0.00001f, 1e-5f, 99999999.0f, 999999.99f,
                                 FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 1e8f, 1e-4f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 -std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(8);
    for (int i = 0; i < 200000; ++i) {
        // Random bits reach every exponent, subnormals, infinities and NaNs, but seldom everyday
        // numbers. The second value of each turn adds those, as hundredths from -1000 to 1000.
        const uint32_t bits = static_cast<uint32_t>(random());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        values.push_back(static_cast<float>(static_cast<int>(random() % 200001) - 100000) / 100.0f);
    }
    for (float value : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.8g", static_cast<double>(value));
        ASSERT_EQ(KvFloatTextG8(value), expected) << expected;
    }
}

// Four at a time, as curve handles are written, in both behaviours of the formatter.
TEST(FloatTextsG, WriteWhatFormatWritesForEveryKindOfFloat)
{
    // 9999995 is a tie at six digits and carries into a new power of ten, giving 1e+07. At sixteen
    // digits 0.1f shows its float error as 0.1000000014901161.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 1.0f / 3.0f, 100.0f,
                                 123456789.0f, 1e-5f, 999999.0f, 9999995.0f, 0.0001f,
                                 FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 -std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(9);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(random());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        values.push_back(static_cast<float>(static_cast<int>(random() % 200001) - 100000) / 7.0f);
    }
    // The loop below reads whole groups of four and would run past the end on a shorter last
    // group.
    while (values.size() % 4)
        values.push_back(0.5f);
    for (bool fm : {false, true}) {
        const bool previous = changeFormatFuncBehaviorAsFM(fm);
        for (size_t i = 0; i < values.size(); i += 4) {
            const float* v = &values[i];
            const std::string expected =
                Format("%g %g %g %g", static_cast<double>(v[0]), static_cast<double>(v[1]),
                       static_cast<double>(v[2]), static_cast<double>(v[3]));
            ASSERT_EQ(KvFloatTextsG(v, 4), expected) << fm;
        }
        changeFormatFuncBehaviorAsFM(previous);
    }
    EXPECT_EQ(KvFloatTextsG(values.data(), 0), "");
}
