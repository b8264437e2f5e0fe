/*
 * Checks colors, points, rectangles, vectors and curves in their XML form, their printed form and
 * their arithmetic. roundTrip saves a value under the tag v and loads it again, readText feeds
 * hand-written element text to the same loadNvp, and textOf cuts out the element that saving
 * wrote. The readers take a start value, because a number field whose token is missing or
 * unreadable must keep what it held. The last test holds kvvalue::readFloats against strtof run on
 * the split tokens.
 */
#include "foundation/text/strings.h"
#include "foundation/values/color.h"
#include "foundation/values/curve.h"
#include "foundation/values/point.h"
#include "foundation/values/rect.h"
#include "foundation/values/valuetext.h"
#include "foundation/values/vector.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include "xmltestsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using xmltest::openText;
using xmltest::writeRoot;

namespace {
using Color = KvTColor<unsigned char>;
using Rect = KvTRect<int>;

// Writes the value under "v" and reads it back into a copy of start.
template <class T>
T roundTrip(const T& value, const T& start)
{
    const std::string path = kvtest::makeTempDir("vrt") + "/v.xml";
    {
        KvXmlOArchive ar(path);
        EXPECT_TRUE(ar.createRootTag("R", "", "1", ""));
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("v", &value)));
        EXPECT_TRUE(ar.saveToFile());
    }
    KvXmlIArchive ar;
    EXPECT_TRUE(ar.loadFromFile(path) && ar.getRootTag());
    // Callers pass a start that differs from the value, so a field the load skips shows up as a
    // mismatch.
    T read = start;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("v", &read)));
    return read;
}

// Reads the element text into a copy of start.
template <class T>
T readText(const std::string& text, const T& start, bool* result = nullptr)
{
    KvXmlIArchive ar;
    EXPECT_TRUE(openText(ar, "<R><v>" + text + "</v></R>"));
    KvXmlOptionalScope quiet(ar);
    T read = start;
    // The result is handed out apart from the value, since a text can leave fields untouched and a
    // failed read must be told from a successful one.
    const bool ok = KvXmlIArchive::loadNvp(ar, KvNvp("v", &read));
    if (result)
        *result = ok;
    return read;
}

template <class T>
std::string textOf(const T& value)
{
    const std::string file =
        writeRoot([&](KvXmlOArchive& ar) { KvXmlOArchive::saveNvp(ar, KvNvp("v", &value)); });
    // The root tag reads "<R version=...", so the first "<v" is the element itself. The cut ends
    // at the line break, which fits values written on a single line.
    const size_t b = file.find("<v");
    const size_t e = file.find('\n', b);
    return file.substr(b, e - b);
}
} // namespace

TEST(Values, EveryTypeSurvivesWriteAndRead)
{
    for (const Color& c : {Color(0, 0, 0, 0), Color(128, 64, 0, 255), Color(255, 255, 255, 255),
                           Color(1, 2, 3, 4)})
        EXPECT_EQ(roundTrip(c, Color(9, 9, 9, 9)), c) << c.toString();
    for (const KvPoint2& p : {KvPoint2(0, 0), KvPoint2(-5, 7), KvPoint2(INT32_MIN, INT32_MAX)})
        EXPECT_EQ(roundTrip(p, KvPoint2(3, 3)), p) << p.toString();
    for (const Rect& r : {Rect(0, 0, 0, 0), Rect(-1, 2, 300, 4000), Rect(INT32_MIN, 0, 1, -1)})
        EXPECT_EQ(roundTrip(r, Rect(5, 5, 5, 5)), r) << r.toString();
    // "%g" keeps six digits: values of up to six significant digits come back exactly.
    for (const KvVector2& v : {KvVector2(0, 0), KvVector2(1.5f, -2), KvVector2(0.125f, 1e-05f),
                               KvVector2(123456, -0.5f)})
        EXPECT_EQ(roundTrip(v, KvVector2(7, 7)), v) << v.toString();
    for (const KvVector3& v : {KvVector3(0, 0, 0), KvVector3(1.5f, -2, 1e+10f)})
        EXPECT_EQ(roundTrip(v, KvVector3(7, 7, 7)), v) << v.toString();
    KvCurve curve;
    curve.startTime = 1.5f;
    curve.startValue = -20;
    curve.endTime = 0.25f;
    curve.endValue = 100;
    curve.syncStartEnd = true;
    EXPECT_EQ(roundTrip(curve, KvCurve()), curve);
    // The second trip reads false over a start that holds true. A flag left out of the file when
    // false would stay true here.
    curve.syncStartEnd = false;
    KvCurve flagged;
    flagged.syncStartEnd = true;
    EXPECT_EQ(roundTrip(curve, flagged), curve);
}

TEST(Values, XmlTexts)
{
    // The color is one hexadecimal number with alpha in front: 255 is FF, then 128 is 80, 64 is 40
    // and 0 is 00.
    EXPECT_EQ(textOf(Color(128, 64, 0, 255)), "<v>FF804000</v>");
    EXPECT_EQ(textOf(KvPoint2(-1, 2)), "<v>-1 2</v>");
    EXPECT_EQ(textOf(Rect(1, 2, 3, 4)), "<v>1 2 3 4</v>");
    EXPECT_EQ(textOf(KvVector2(1.5f, 2)), "<v>1.5 2</v>");
    // With six significant digits "%g" changes to an exponent from a million on, so ten million is
    // written as 1e+07, and 0.1f comes out without its binary rounding tail.
    EXPECT_EQ(textOf(KvVector3(0.1f, 1e+07f, -3)), "<v>0.1 1e+07 -3</v>");
    KvCurve c;
    c.startTime = 1;
    c.endValue = 0.5f;
    // The flag is an attribute while the four numbers share the element text in the order
    // startTime, startValue, endTime, endValue.
    EXPECT_EQ(textOf(c), "<v syncStartEnd=\"0\">1 0 0 0.5</v>");
}

TEST(Values, TextForms)
{
    EXPECT_EQ(Color(1, 2, 3, 4).toString(), "r: 1 g: 2 b: 3 a: 4 ");
    EXPECT_EQ(KvTColor<float>(1, 0.5f, 0, 1).describe(),
              "r: 1.000000 g: 0.500000 b: 0.000000 a: 1.000000 ");
    EXPECT_EQ(KvPoint2(1, -2).toString(), "x: 1 y: -2 ");
    EXPECT_EQ(Rect(1, 2, 3, 4).describe(), "x: 1 y: 2 w: 3 h: 4 ");
    EXPECT_EQ(KvVector2(1.5f, 2).toString(), "x: 1.500000 y: 2.000000 ");
    EXPECT_EQ(KvVector3(1, 2, 3).describe(), "x: 1.000000 y: 2.000000 z: 3.000000 ");
}

TEST(Values, ColorReading)
{
    const Color start(1, 2, 3, 4);
    bool ok = false;
    // Lower-case digits read the same as the upper-case ones that saving writes.
    EXPECT_EQ(readText("ff804000", start, &ok), Color(128, 64, 0, 255));
    EXPECT_TRUE(ok);
    // A text that does not begin with a hexadecimal digit reads as the number 0 and counts as a
    // success, which clears all four channels, alpha included. The leading blank in " 12" is not
    // skipped.
    for (const char* zero : {"", "zz", " 12"}) {
        EXPECT_EQ(readText(zero, start, &ok), Color(0, 0, 0, 0)) << zero;
        EXPECT_TRUE(ok) << zero;
    }
    // A number too large for 64 bits is a failure, and the color keeps its start value instead of
    // turning to zero.
    EXPECT_EQ(readText("1FFFFFFFFFFFFFFFFF", start, &ok), start);
    EXPECT_FALSE(ok);
}

TEST(Values, AValueReadsItsOwnTextWhateverComesBeforeIt)
{
    // The text of the value's element, not its first child node: a comment in front is
    // passed over, and an empty element reads as the empty text without a warning.
    KvXmlIArchive ar;
    ASSERT_TRUE(xmltest::openText(ar, "<R><a><!-- note -->ff804000</a><b></b></R>"));
    // Capturing starts after the text is opened, so the count at the end covers the two loads
    // alone.
    xmltest::LogCapture log;
    Color a(1, 2, 3, 4), b(1, 2, 3, 4);
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("a", &a)));
    EXPECT_EQ(a, Color(128, 64, 0, 255));
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("b", &b)));
    EXPECT_EQ(b, Color(0, 0, 0, 0));
    EXPECT_EQ(log.taken().size(), 0u);
}

TEST(Values, TokenReading)
{
    EXPECT_EQ(readText("3", KvPoint2(1, 2)), KvPoint2(3, 2));
    // Reading stops at the first token that is no number. The 5 is not moved up into x, nor does
    // it reach y.
    EXPECT_EQ(readText("a 5", KvPoint2(1, 2)), KvPoint2(1, 2));
    EXPECT_EQ(readText("  4   -6 junk", KvPoint2(1, 2)), KvPoint2(4, -6));
    // 9999999999 does not fit an int and ends the reading just as a word would, so y keeps its 2
    // although a good token follows.
    EXPECT_EQ(readText("9999999999 5", KvPoint2(1, 2)), KvPoint2(1, 2));
    // A token counts by the number it starts with: "3x" gives 3 and the reading goes on to 4.
    EXPECT_EQ(readText("1 2 3x 4", Rect()), Rect(1, 2, 3, 4));
    EXPECT_EQ(readText("1.5 x 2", KvVector3()), KvVector3(1.5f, 0, 0));
    // The unfinished exponent is dropped and 2.5 is kept; with no second token, y stays 7.
    EXPECT_EQ(readText("2.5e", KvVector2(7, 7)), KvVector2(2.5f, 7));
    EXPECT_EQ(readText("1e99 3", KvVector2(7, 7)), KvVector2(7, 7));
    EXPECT_EQ(readText("", KvVector2(7, 7)), KvVector2(7, 7));
    KvCurve start;
    start.startTime = 5;
    start.syncStartEnd = true;
    KvCurve read = readText("1 2", start);  // no syncStartEnd attribute: the flag stays
    EXPECT_EQ(read.startTime, 1);
    EXPECT_EQ(read.startValue, 2);
    EXPECT_TRUE(read.syncStartEnd);
}

TEST(ValuesDeathTest, TokenReaderTakesBaseTenOnly)
{
    DnStringArray tokens = DnSplitString("1", " ");
    int out = 0;
    // The pattern is looked for in the dying process's error output and is the text of the
    // asserted condition, so rewording that condition breaks this test.
    EXPECT_DEATH(tokens.get(&out, 16), "base == 10");
}

TEST(Vectors, Arithmetic)
{
    KvVector2 v(1, 2);
    v += KvVector2(1, 1);
    EXPECT_EQ(v, KvVector2(2, 3));
    v -= KvVector2(1, 1);
    // Back at (1, 2), the value goes to (3, 8), then by (3, 2) to (1, 4), doubled to (2, 8) and
    // quartered to (0.5, 2). Each step is exact in binary floating point, which is what allows
    // EXPECT_EQ here.
    v *= KvVector2(3, 4);
    EXPECT_EQ(v, KvVector2(3, 8));
    v /= KvVector2(3, 2);
    v *= 2.0f;
    EXPECT_EQ(v, KvVector2(2, 8));
    v /= 4.0f;
    EXPECT_EQ(v, KvVector2(0.5f, 2));
    EXPECT_EQ(KvVector2(KvPoint2(-3, 4)), KvVector2(-3, 4));

    KvVector2 n;
    KvVector2::normalize(KvVector2(3, 4), n);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    // Filled beforehand to show that a vector of no length writes (0, 0) to the result, neither
    // leaving the old value nor dividing by zero into NaN.
    n = KvVector2(5, 5);
    KvVector2::normalize(KvVector2(0, 0), n);
    EXPECT_EQ(n, KvVector2(0, 0));
    KvVector2::negate(KvVector2(1, -2), n);
    EXPECT_EQ(n, KvVector2(-1, 2));
    EXPECT_EQ(KvVector2::distance_sq(KvVector2(1, 1), KvVector2(4, 5)), 25);
    EXPECT_EQ(KvVector2::distance(KvVector2(1, 1), KvVector2(4, 5)), 5);
    KvVector2 r;
    // The normal comes first. The dot product of (1, -1) and (0, 1) is -1, so twice the normal is
    // added and (1, 1) results.
    KvVector2::reflect(KvVector2(0, 1), KvVector2(1, -1), r);
    EXPECT_EQ(r, KvVector2(1, 1));
    KvVector2 rot(1, 0);
    // A positive angle turns the x axis towards the y axis. The checks allow a tolerance because
    // the cosine of a rounded pi/2 is not exactly 0.
    rot.rot_z(static_cast<float>(M_PI / 2));
    EXPECT_NEAR(rot.x, 0, 1e-6);
    EXPECT_NEAR(rot.y, 1, 1e-6);
}

TEST(Vectors, Angles)
{
    const float pi = static_cast<float>(M_PI);
    // The full-circle angle runs from the first vector to the second by way of +y, so (0, -1) lies
    // at three quarters of a turn and (0, 1) at one quarter.
    EXPECT_FLOAT_EQ(KvVector2::get_angle_360_unit(KvVector2(1, 0), KvVector2(0, -1)), 1.5f * pi);
    EXPECT_FLOAT_EQ(KvVector2::get_angle_360_unit(KvVector2(1, 0), KvVector2(0, 1)), 0.5f * pi);
    EXPECT_FLOAT_EQ(KvVector2::get_angle_unit(KvVector2(1, 0), KvVector2(-1, 0)), pi);
    // A dot product a rounding step above 1 is clamped, not a NaN.
    const KvVector2 u(0.6f, 0.8f);
    EXPECT_EQ(KvVector2::get_angle_unit(KvVector2(1.0000001f, 0), KvVector2(1, 0)), 0);
    EXPECT_FALSE(std::isnan(KvVector2::get_angle_unit(u, u)));
}

TEST(Vectors, PlaneTests)
{
    const KvVector2 a(0, 0), b(10, 0);
    EXPECT_TRUE(KvIsPointOnLine(KvVector2(5, 0), a, b));
    // The end point belongs to the segment, but the line's extension past either end does not.
    EXPECT_TRUE(KvIsPointOnLine(KvVector2(10, 0), a, b));
    EXPECT_FALSE(KvIsPointOnLine(KvVector2(11, 0), a, b));
    EXPECT_FALSE(KvIsPointOnLine(KvVector2(-1, 0), a, b));
    EXPECT_FALSE(KvIsPointOnLine(KvVector2(5, 1), a, b));

    EXPECT_TRUE(KvIsCircleOnLine(KvVector2(5, 3), 3, a, b));   // just touching
    EXPECT_FALSE(KvIsCircleOnLine(KvVector2(5, 3), 2, a, b));
    // Past an end the distance to that end point decides: (-3, 4) is 5 away from the start, so
    // radius 5 touches and radius 4 does not.
    EXPECT_TRUE(KvIsCircleOnLine(KvVector2(-3, 4), 5, a, b));  // past the start
    EXPECT_FALSE(KvIsCircleOnLine(KvVector2(-3, 4), 4, a, b));
    EXPECT_TRUE(KvIsCircleOnLine(KvVector2(13, 4), 5, a, b));  // past the end
    EXPECT_FALSE(KvIsCircleOnLine(KvVector2(13, 4), 4, a, b));
    EXPECT_TRUE(KvIsCircleOnLine(KvVector2(3, 4), 5, a, a));   // a segment of no length

    // Here a point at exactly the radius is outside, whereas KvIsCircleOnLine above counts
    // touching as a hit.
    EXPECT_FALSE(KvIsInCircle(KvVector2(3, 4), 5, KvVector2(0, 0)));  // on the rim
    EXPECT_TRUE(KvIsInCircle(KvVector2(3, 4), 5.01f, KvVector2(0, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a NaN coordinate the answer still depends on the radius: outside for 1e6, inside for
    // 2e7.
    EXPECT_FALSE(KvIsInCircle(KvVector2(nan, 0), 1e6f, KvVector2(0, 0)));
    EXPECT_TRUE(KvIsInCircle(KvVector2(nan, 0), 2e7f, KvVector2(0, 0)));
}

TEST(Values, BlankSeparatedFloatsReadAsTheSplitTokensRead)
{
    // Only blanks part tokens. "1\t2 3 4" therefore splits into "1\t2", "3" and "4" and yields 1,
    // 3 and 4, since strtof stops at the tab.
    const char* const texts[] = {
        "1 2 3 4", "  1   2  3 4 ", "1\t2 3 4", "1e2 0x10 -1 nan", "abc 1 2 3", "1 2", "",
        " ", "0.1 0.2 0.3 0.4 0.5", "1.5x 2 3 4", "3.4e39 -3.4e39 1e-50 -0", "+1 +2 +3 +4",
        ".5 5. -.5 -5.", "1,5 2 3 4", "\t 5 6 7 8", "1\n2 3 4", "1 \t 2 3 4", "1e 2 3 4",
        "123456789012345678901234567 1 2 3", "-1.25 -0.5 16777217 0.30000001192092896",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        // The split tokens read by strtof one after another until one is no number.
        float expected[4] = {-7, -7, -7, -7};
        const DnStringArray tokens = DnSplitString(text, " ");
        int expectedCount = 0;
        for (; expectedCount < 4 && expectedCount < tokens.count; ++expectedCount) {
            const char* token = tokens[expectedCount].c_str();
            char* end = nullptr;
            // strtof sets errno on a range error but does not clear it on success, so a leftover
            // ERANGE would end the loop at a good token.
            errno = 0;
            const float v = std::strtof(token, &end);
            if (end == token || errno == ERANGE)
                break;
            expected[expectedCount] = v;
        }
        // The -7 marks slots nothing was written to, so the comparison also proves that readFloats
        // leaves the outputs after the last number alone.
        float got[4] = {-7, -7, -7, -7};
        float* const out[] = {&got[0], &got[1], &got[2], &got[3]};
        EXPECT_EQ(kvvalue::readFloats(text, out, 4), expectedCount);
        // Bytes are compared because NaN is unequal to itself and -0 equals 0 under ==, and both
        // occur in the texts.
        EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0);
        // The same with the decimal point given, as it is in this locale or as if it were not
        // '.' (the C library then reads what has a fraction, to the same values here).
        for (const bool dot : {true, false}) {
            float given[4] = {-7, -7, -7, -7};
            float* const into[] = {&given[0], &given[1], &given[2], &given[3]};
            EXPECT_EQ(kvvalue::readFloats(text, into, 4, dot), expectedCount) << dot;
            EXPECT_EQ(std::memcmp(given, expected, sizeof given), 0) << dot;
        }
    }
}
