#include "foundation/math/kvmath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

TEST(KvMathEval, Expressions)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2+3*4", 14},    {"(2+3)*4", 20},   {"8-3-2", 3},      {"8/2/2", 2},
        {"-3*-2", 6},     {"--3", 3},        {".5+1", 1.5},     {"1 2", 12},
        {"1234567", 1234570}, {"+4", 4},     {"(100-4)/2", 48}, {" 12 * 3\n", 36},
        {"((1+2))*4", 12},    {"2-(1-4)", 5}, {"1.5*.5", 0.75},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(KvMath::eval(c.text, &ok), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    bool ok = false;
    EXPECT_EQ(KvMath::eval("1/0", &ok), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(ok);
}

TEST(KvMathEval, Failures)
{
    for (const char* text : {"", "2+", "2**3", "(2", "2)", "1)+(2", "-(3)", "1..2", "2,5", "1e3",
                             "abc", "2(3)", "(1)(2)", "(1)2", "*2", "()", "1+2)"}) {
        bool ok = true;
        EXPECT_EQ(KvMath::eval(text, &ok), 0) << text;
        EXPECT_FALSE(ok) << text;
    }
    EXPECT_EQ(KvMath::eval("abc"), 0); // without ok
}

TEST(KvMathEval, FilterAndReversePolishForms)
{
    bool ok = false;
    EXPECT_EQ(KvMath::toExp(" 1\t+\r2\n", &ok), "1+2");
    EXPECT_TRUE(ok);
    EXPECT_EQ(KvMath::toExp("1+x", &ok), "");
    EXPECT_FALSE(ok);

    EXPECT_EQ(KvMath::toRPN("2+3*4", &ok), (QStringList{"2", "3", "4", "*", "+"}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(KvMath::toRPN("(2+3)*4", &ok), (QStringList{"2", "3", "+", "4", "*"}));
    EXPECT_EQ(KvMath::toRPN("8-3-2", &ok), (QStringList{"8", "3", "-", "2", "-"}));
    EXPECT_EQ(KvMath::toRPN("1234567+0.1234567", &ok),
              (QStringList{"1.23457e+06", "0.123457", "+"}));
    EXPECT_EQ(KvMath::toRPN("-3*-2", &ok), (QStringList{"-3", "-2", "*"}));
    EXPECT_EQ(KvMath::toRPN("2)", &ok), QStringList());
    EXPECT_FALSE(ok);

    EXPECT_DOUBLE_EQ(KvMath::evalRPN({"6", "2", "/"}, &ok), 3);
    EXPECT_TRUE(ok);
    EXPECT_EQ(KvMath::evalRPN({"6", "2", "%"}, &ok), 0); // unknown operator pushes 0
    EXPECT_TRUE(ok);
    for (const QStringList& bad : {QStringList{}, QStringList{"1", "2"}, QStringList{"1", "+"},
                                   QStringList{"1", "2", "++"}}) {
        ok = true;
        EXPECT_EQ(KvMath::evalRPN(bad, &ok), 0);
        EXPECT_FALSE(ok);
    }
}

TEST(KvMathPow2, RaiseAndTest)
{
    const int in[] = {-5, 0, 1, 2, 3, 5, 1024, 1025, (1 << 29), (1 << 29) + 1, (1 << 30) + 1};
    const int out[] = {1, 1, 1, 2, 4, 8, 1024, 2048, 1 << 29, 1 << 30, 1 << 30};
    for (size_t i = 0; i < std::size(in); ++i)
        EXPECT_EQ(KvMath::convPow2(in[i]), out[i]) << in[i];
    EXPECT_TRUE(KvMath::isPow2(1));
    EXPECT_TRUE(KvMath::isPow2(64));
    EXPECT_TRUE(KvMath::isPow2(1 << 29));
    EXPECT_FALSE(KvMath::isPow2(0));
    EXPECT_FALSE(KvMath::isPow2(3));
    EXPECT_FALSE(KvMath::isPow2(1 << 30));
    EXPECT_FALSE(KvMath::isPow2(-2));
}

TEST(KvMathRounding, FloorCeilEqualRoundTo)
{
    EXPECT_EQ(KvMath::Floor(-1.5f), -2);
    EXPECT_EQ(KvMath::Ceil(-1.5f), -1);
    EXPECT_EQ(KvMath::Floor(2.7), 2);
    EXPECT_EQ(KvMath::Ceil(2.1), 3);

    EXPECT_TRUE(KvMath::Equal(2.0f, 2));
    EXPECT_TRUE(KvMath::Equal(std::nextafter(2.0f, 0.0f), 2));
    EXPECT_FALSE(KvMath::Equal(std::nextafter(std::nextafter(2.0f, 0.0f), 0.0f), 2));
    EXPECT_TRUE(KvMath::Equal(3.0f, 3));
    EXPECT_FALSE(KvMath::Equal(std::nextafter(3.0f, 0.0f), 3));
    EXPECT_FALSE(KvMath::Equal(std::nextafter(3.0f, 4.0f), 3));
    EXPECT_TRUE(KvMath::Equal(1.0f + FLT_EPSILON, 1));

    EXPECT_DOUBLE_EQ(KvMath::RoundTo(1234.5, 0), 1234);
    EXPECT_DOUBLE_EQ(KvMath::RoundTo(1234.5, 1), 1230);
    EXPECT_DOUBLE_EQ(KvMath::RoundTo(1234.5, 2), 1200);
    EXPECT_DOUBLE_EQ(KvMath::RoundTo(1.2345, -2), 1.23);
    EXPECT_DOUBLE_EQ(KvMath::RoundTo(-1.2345, -2), -1.24);
    EXPECT_DOUBLE_EQ(KvMath::RoundTo(-0.5, 0), -1);
}

TEST(KvMathRects, InsideAndClip)
{
    const QRect screen(0, 0, 1920, 1080);
    QRect r = KvMath::adjustInside(QRect(1900, 10, 100, 50), screen);
    EXPECT_EQ(r, QRect(1819, 10, 100, 50));
    EXPECT_EQ(r.right(), 1918);
    EXPECT_EQ(KvMath::adjustInside(QRect(10, 1050, 100, 50), screen), QRect(10, 1029, 100, 50));
    EXPECT_EQ(KvMath::adjustInside(QRect(100, 100, 100, 50), screen), QRect(100, 100, 100, 50));
    // Left of and above the region: moved in to its left and top edges.
    EXPECT_EQ(KvMath::adjustInside(QRect(-30, -5, 100, 50), screen), QRect(0, 0, 100, 50));
    EXPECT_EQ(KvMath::adjustInside(QRect(-30, 20, 100, 50), QRect(1920, 0, 1280, 1024)),
              QRect(1920, 20, 100, 50));

    QRect clipped = KvMath::adjustClip(QRect(QPoint(-10, -10), QPoint(50, 50)),
                                       QRect(QPoint(0, 0), QPoint(39, 39)));
    EXPECT_EQ(clipped, QRect(QPoint(0, 0), QPoint(39, 39)));
    EXPECT_EQ(KvMath::adjustClip(QRect(QPoint(5, 45), QPoint(60, 70)),
                                 QRect(QPoint(0, 0), QPoint(39, 39))),
              QRect(QPoint(5, 39), QPoint(39, 39)));
}
