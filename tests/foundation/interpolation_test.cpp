/*
 * Pins the numeric results of KvInterpolate for its types, then of the overloads that apply it to
 * colours, points and vectors, and the names the types convert to and from. The main table is the
 * reference: a type, rate, ratio and curve go in, and the float is compared exactly or to within
 * rounding. Later tests look closer at single families, such as the bezier solver's grid and the
 * elastic default. The overloads run the same curve per channel or coordinate and differ in how
 * they turn the float into the stored type.
 */
#include "foundation/interp/interpolation.h"

#include "foundation/values/color.h"
#include "foundation/values/curve.h"
#include "foundation/values/point.h"
#include "foundation/values/vector.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using T = KvInterpolationType;

// The arguments are positional floats, so a swap compiles: the start handle's time and value, the
// end handle's time and value, then the times of the two keys.
KvCurve makeCurve(float startTime, float startValue, float endTime, float endValue,
                  float startKeyTime, float endKeyTime)
{
    KvCurve c;
    c.startTime = startTime;
    c.startValue = startValue;
    c.endTime = endTime;
    c.endValue = endValue;
    c.startKeyTime = startKeyTime;
    c.endKeyTime = endKeyTime;
    return c;
}

// Hermite handles are absolute values: tangents of 2 and 4 at the two keys.
const KvCurve kHermite = makeCurve(0.f, 12.f, 0.f, 24.f, 0.f, 0.f);
// Bezier handles are offsets, one third into the span from frame 0 to 10.
const KvCurve kBezier = makeCurve(3.f, 5.f, -3.f, -5.f, 0.f, 10.f);
// Used in the rows of types that take no curve, because a row holds a reference and must name some
// object.
const KvCurve kNoCurve = makeCurve(0.f, 0.f, 0.f, 0.f, 0.f, 0.f);

struct Row {
    T type;
    float rate;
    float ratio;
    float expected;
    // A reference, not a copy, so it must name a curve that outlives the table, as the constants
    // above do.
    const KvCurve& curve;
};

using kvtest::LogLines;
} // namespace

// From 10 to 20 at the ends, the middle and beyond both ends. The power types use rate 2,
// the elastic types take rate 1 as their period; the other types ignore the rate.
TEST(Interpolate, EveryTypeFrom10To20)
{
    // Traces for adding rows, as 10 plus 10 times the eased ratio: acceleration at -0.25 squares
    // to 0.0625, giving 10.625; easeOut at 0.5 takes the root 0.70710678, giving 17.0710678, and
    // has no row at -0.25, where that root is not a real number. Hermite at 0.5 is 15 + 2/8 - 4/8
    // = 14.75. Bezier repeats its end values beyond the ends, while linear runs on to 7.5 and
    // 22.5. The bounce-out curve at 0.5 is 0.765625, and bounce-in mirrors it as 0.234375.
    const std::vector<Row> rows{
        {T::none, 1.f, -0.25f, 10.f, kNoCurve},
        {T::none, 1.f, 0.f, 10.f, kNoCurve},
        {T::none, 1.f, 0.5f, 10.f, kNoCurve},
        {T::none, 1.f, 1.f, 10.f, kNoCurve},
        {T::none, 1.f, 1.25f, 10.f, kNoCurve},
        {T::linear, 1.f, -0.25f, 7.5f, kNoCurve},
        {T::linear, 1.f, 0.f, 10.f, kNoCurve},
        {T::linear, 1.f, 0.5f, 15.f, kNoCurve},
        {T::linear, 1.f, 1.f, 20.f, kNoCurve},
        {T::linear, 1.f, 1.25f, 22.5f, kNoCurve},
        {T::hermite, 1.f, -0.25f, 11.09375f, kHermite},
        {T::hermite, 1.f, 0.f, 10.f, kHermite},
        {T::hermite, 1.f, 0.5f, 14.75f, kHermite},
        {T::hermite, 1.f, 1.f, 20.f, kHermite},
        {T::hermite, 1.f, 1.25f, 19.53125f, kHermite},
        {T::bezier, 1.f, -0.25f, 10.0292397f, kBezier},
        {T::bezier, 1.f, 0.f, 10.0292397f, kBezier},
        {T::bezier, 1.f, 0.5f, 15.0146484f, kBezier},
        {T::bezier, 1.f, 1.f, 19.9707603f, kBezier},
        {T::bezier, 1.f, 1.25f, 19.9707603f, kBezier},
        {T::acceleration, 1.f, -0.25f, 10.625f, kNoCurve},
        {T::acceleration, 1.f, 0.f, 10.f, kNoCurve},
        {T::acceleration, 1.f, 0.5f, 12.5f, kNoCurve},
        {T::acceleration, 1.f, 1.f, 20.f, kNoCurve},
        {T::acceleration, 1.f, 1.25f, 25.625f, kNoCurve},
        {T::deceleration, 1.f, -0.25f, 4.375f, kNoCurve},
        {T::deceleration, 1.f, 0.f, 10.f, kNoCurve},
        {T::deceleration, 1.f, 0.5f, 17.5f, kNoCurve},
        {T::deceleration, 1.f, 1.f, 20.f, kNoCurve},
        {T::deceleration, 1.f, 1.25f, 19.375f, kNoCurve},
        {T::easeIn, 2.f, -0.25f, 10.625f, kNoCurve},
        {T::easeIn, 2.f, 0.f, 10.f, kNoCurve},
        {T::easeIn, 2.f, 0.5f, 12.5f, kNoCurve},
        {T::easeIn, 2.f, 1.f, 20.f, kNoCurve},
        {T::easeIn, 2.f, 1.25f, 25.625f, kNoCurve},
        {T::easeOut, 2.f, 0.f, 10.f, kNoCurve},
        {T::easeOut, 2.f, 0.5f, 17.0710678f, kNoCurve},
        {T::easeOut, 2.f, 1.f, 20.f, kNoCurve},
        {T::easeOut, 2.f, 1.25f, 21.1803398f, kNoCurve},
        {T::easeInOut, 2.f, -0.25f, 11.25f, kNoCurve},
        {T::easeInOut, 2.f, 0.f, 10.f, kNoCurve},
        {T::easeInOut, 2.f, 0.5f, 15.f, kNoCurve},
        {T::easeInOut, 2.f, 1.f, 20.f, kNoCurve},
        {T::easeInOut, 2.f, 1.25f, 18.75f, kNoCurve},
        {T::easeExponentialIn, 1.f, -0.25f, 9.99172592f, kNoCurve},
        {T::easeExponentialIn, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeExponentialIn, 1.f, 0.5f, 10.3024998f, kNoCurve},
        {T::easeExponentialIn, 1.f, 1.f, 19.9899998f, kNoCurve},
        {T::easeExponentialIn, 1.f, 1.25f, 66.5585403f, kNoCurve},
        {T::easeExponentialOut, 1.f, -0.25f, -36.5685425f, kNoCurve},
        {T::easeExponentialOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeExponentialOut, 1.f, 0.5f, 19.6875f, kNoCurve},
        {T::easeExponentialOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeExponentialOut, 1.f, 1.25f, 19.9982738f, kNoCurve},
        {T::easeExponentialInOut, 1.f, -0.25f, 10.0001526f, kNoCurve},
        {T::easeExponentialInOut, 1.f, 0.f, 10.0048828f, kNoCurve},
        {T::easeExponentialInOut, 1.f, 0.5f, 15.f, kNoCurve},
        {T::easeExponentialInOut, 1.f, 1.f, 19.9951172f, kNoCurve},
        {T::easeExponentialInOut, 1.f, 1.25f, 19.9998474f, kNoCurve},
        {T::easeSineIn, 1.f, -0.25f, 10.7612047f, kNoCurve},
        {T::easeSineIn, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeSineIn, 1.f, 0.5f, 12.9289322f, kNoCurve},
        {T::easeSineIn, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeSineIn, 1.f, 1.25f, 23.8268356f, kNoCurve},
        {T::easeSineOut, 1.f, -0.25f, 6.17316532f, kNoCurve},
        {T::easeSineOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeSineOut, 1.f, 0.5f, 17.0710678f, kNoCurve},
        {T::easeSineOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeSineOut, 1.f, 1.25f, 19.2387962f, kNoCurve},
        {T::easeSineInOut, 1.f, -0.25f, 11.4644661f, kNoCurve},
        {T::easeSineInOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeSineInOut, 1.f, 0.5f, 15.f, kNoCurve},
        {T::easeSineInOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeSineInOut, 1.f, 1.25f, 18.5355339f, kNoCurve},
        {T::easeElasticIn, 1.f, -0.25f, 10.f, kNoCurve},
        {T::easeElasticIn, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeElasticIn, 1.f, 0.5f, 9.6875f, kNoCurve},
        {T::easeElasticIn, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeElasticIn, 1.f, 1.25f, 10.f, kNoCurve},
        {T::easeElasticOut, 1.f, -0.25f, 20.0000038f, kNoCurve},
        {T::easeElasticOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeElasticOut, 1.f, 0.5f, 20.3125f, kNoCurve},
        {T::easeElasticOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeElasticOut, 1.f, 1.25f, 20.f, kNoCurve},
        {T::easeElasticInOut, 1.f, -0.25f, 9.99984741f, kNoCurve},
        {T::easeElasticInOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeElasticInOut, 1.f, 0.5f, 15.f, kNoCurve},
        {T::easeElasticInOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeElasticInOut, 1.f, 1.25f, 20.0001526f, kNoCurve},
        {T::easeBounceIn, 1.f, -0.25f, 3.55468655f, kNoCurve},
        {T::easeBounceIn, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeBounceIn, 1.f, 0.5f, 12.34375f, kNoCurve},
        {T::easeBounceIn, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeBounceIn, 1.f, 1.25f, 15.2734375f, kNoCurve},
        {T::easeBounceOut, 1.f, -0.25f, 14.7265625f, kNoCurve},
        {T::easeBounceOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeBounceOut, 1.f, 0.5f, 17.65625f, kNoCurve},
        {T::easeBounceOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeBounceOut, 1.f, 1.25f, 26.4453144f, kNoCurve},
        {T::easeBounceInOut, 1.f, -0.25f, -1.171875f, kNoCurve},
        {T::easeBounceInOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeBounceInOut, 1.f, 0.5f, 15.f, kNoCurve},
        {T::easeBounceInOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeBounceInOut, 1.f, 1.25f, 31.171875f, kNoCurve},
        {T::easeBackIn, 1.f, -0.25f, 8.51439095f, kNoCurve},
        {T::easeBackIn, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeBackIn, 1.f, 0.5f, 9.12302494f, kNoCurve},
        {T::easeBackIn, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeBackIn, 1.f, 1.25f, 36.1780472f, kNoCurve},
        {T::easeBackOut, 1.f, -0.25f, -6.17804718f, kNoCurve},
        {T::easeBackOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeBackOut, 1.f, 0.5f, 20.876976f, kNoCurve},
        {T::easeBackOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeBackOut, 1.f, 1.25f, 21.485611f, kNoCurve},
        {T::easeBackInOut, 1.f, -0.25f, 4.50954485f, kNoCurve},
        {T::easeBackInOut, 1.f, 0.f, 10.f, kNoCurve},
        {T::easeBackInOut, 1.f, 0.5f, 15.f, kNoCurve},
        {T::easeBackInOut, 1.f, 1.f, 20.f, kNoCurve},
        {T::easeBackInOut, 1.f, 1.25f, 25.4904556f, kNoCurve},
    };
    int seen[static_cast<int>(T::num)] = {};
    for (const Row& r : rows) {
        const float v = KvInterpolate(r.type, r.rate, r.ratio, 10.f, 20.f, &r.curve);
        SCOPED_TRACE(testing::Message() << static_cast<int>(r.type) << " at " << r.ratio);
        // Ends that must hit 10 or 20 are compared exactly. Ends that do not, such as 10.0292397
        // for bezier at 0 or 19.99 for easeExponentialIn at 1, get the few-ulp tolerance along
        // with the inner ratios.
        if ((r.ratio == 0.f || r.ratio == 1.f) && (r.expected == 10.f || r.expected == 20.f))
            EXPECT_EQ(v, r.expected);
        else
            EXPECT_FLOAT_EQ(v, r.expected);
        ++seen[static_cast<int>(r.type)];
    }
    // A type added to the enum before num without at least three rows fails here.
    for (int t = 0; t < static_cast<int>(T::num); ++t)
        EXPECT_GE(seen[t], 3) << t;
}

TEST(Interpolate, LinearAndItsEquals)
{
    EXPECT_EQ(KvInterpolate(T::linear, 1.f, 0.25f, 10.f, 20.f, nullptr), 12.5f);
    // At rate 1 the power and the root are both the ratio itself, negative or above 1 included, so
    // the match with linear is exact.
    for (float t : {-0.5f, 0.f, 0.1f, 0.25f, 0.7f, 1.f, 2.f}) {
        const float linear = KvInterpolate(T::linear, 1.f, t, -3.f, 7.f, nullptr);
        EXPECT_EQ(KvInterpolate(T::easeIn, 1.f, t, -3.f, 7.f, nullptr), linear) << t;
        EXPECT_EQ(KvInterpolate(T::easeOut, 1.f, t, -3.f, 7.f, nullptr), linear) << t;
        EXPECT_EQ(KvInterpolate(T::none, 1.f, t, -3.f, 7.f, nullptr), -3.f);
    }
    EXPECT_EQ(KvInterpolate(T::easeIn, 2.f, 0.5f, 0.f, 1.f, nullptr), 0.25f);
}

TEST(Interpolate, ExponentialEnds)
{
    // The table's other rows fit 2^(10(t-1)) - 0.001: at 0.5 that is 0.03125 - 0.001, or 10.3025.
    // At 0 it would give about 9.9998, so the exact 10 pins a separate case for the start; the end
    // has none and stops at 0.999.
    EXPECT_EQ(KvInterpolate(T::easeExponentialIn, 1.f, 0.f, 10.f, 20.f, nullptr), 10.f);
    EXPECT_FLOAT_EQ(KvInterpolate(T::easeExponentialIn, 1.f, 1.f, 0.f, 1.f, nullptr), 0.999f);
    // Here the end is the separate case: 1 - 2^(-10t) at 1 would give about 19.9902.
    EXPECT_EQ(KvInterpolate(T::easeExponentialOut, 1.f, 1.f, 10.f, 20.f, nullptr), 20.f);
    EXPECT_FLOAT_EQ(KvInterpolate(T::easeExponentialInOut, 1.f, 1.f, 0.f, 1.f, nullptr),
                    (2.f - 1.f / 1024.f) / 2.f);
}

TEST(Interpolate, BezierSolvesOnAFixedGrid)
{
    // Equal keys with flat handles need no solving, whatever the key times.
    const KvCurve flat = makeCurve(0.f, 0.f, 0.f, 0.f, 5.f, 5.f);
    EXPECT_EQ(KvInterpolate(T::bezier, 1.f, 0.3f, 7.f, 7.f, &flat), 7.f);

    // With flat handles from 0 to 1 over frames 0..10 the value follows the ratio: the value
    // and the time polynomial are the same, so only the 1/512 grid of u separates them.
    const KvCurve straight = makeCurve(0.f, 0.f, 0.f, 0.f, 0.f, 10.f);
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        const float v = KvInterpolate(T::bezier, 1.f, t, 0.f, 1.f, &straight);
        // The value is 3u^2 - 2u^3, whose slope is at most 1.5, so one grid step moves it by up to
        // 1.5/512, about 0.0029. The tolerance of 0.004 leaves room for that step.
        EXPECT_NEAR(v, t, 0.004f) << t;
    }
    // The ends: u is 1/512 and 511/512, never 0 or 1.
    const float u = 1.f / 512.f;
    const float atStart = KvInterpolate(T::bezier, 1.f, 0.f, 0.f, 1.f, &straight);
    EXPECT_GT(atStart, 0.f);
    // About 0.0000114, small but not 0: at ratio 0 this curve does not return the key value
    // itself.
    EXPECT_FLOAT_EQ(atStart, 3.f * u * u - 2.f * u * u * u);
    const float atEnd = KvInterpolate(T::bezier, 1.f, 1.f, 0.f, 1.f, &straight);
    EXPECT_LT(atEnd, 1.f);
    EXPECT_FLOAT_EQ(atEnd, 1.f - atStart);
}

TEST(Interpolate, ElasticWithoutARateStaysANumber)
{
    // With the rate as the period, 0 would be a divisor. The exact comparison below pins that 0
    // gives the same result as 0.45, inside the curve where the ends cannot hide a difference.
    for (T type : {T::easeElasticIn, T::easeElasticOut, T::easeElasticInOut}) {
        for (float t : {0.1f, 0.5f, 0.9f}) {
            const float v = KvInterpolate(type, 0.f, t, 10.f, 20.f, nullptr);
            EXPECT_FALSE(std::isnan(v)) << static_cast<int>(type) << " at " << t;
            // The same period as the in-and-out type has always used.
            EXPECT_EQ(v, KvInterpolate(type, 0.45f, t, 10.f, 20.f, nullptr));
        }
    }
}

TEST(Interpolate, UnknownTypeLogsAndGivesZero)
{
    // The valid types are 0 to 23. 24 is num, the first number past them, and is refused like the
    // others.
    for (int type : {-1, 24, 99}) {
        LogLines log;
        EXPECT_EQ(KvInterpolate(static_cast<T>(type), 1.f, 0.5f, 10.f, 20.f, nullptr), 0.f);
        ASSERT_EQ(log.lines.size(), 2u);
        // rfind from position 0 tests the prefix only. The source line number after the bracket is
        // left out, so edits to interpolation.cpp do not break the test.
        EXPECT_EQ(log.lines[0].rfind("3:##### ASSERTION FAILED!! at interpolation.cpp(", 0), 0u)
            << log.lines[0];
        EXPECT_NE(log.lines[0].find(") KvInterpolate()"), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[1], "3:invalid ID type=" + std::to_string(type));
    }
}

TEST(Interpolate, WhichParametersATypeUses)
{
    // The range runs past both sides of the valid types, so numbers outside 0 to 23 must answer
    // false. Curves go with hermite (2) and bezier (3); easing runs from easeIn (6) to
    // easeBackInOut (23), leaving out acceleration and deceleration (4 and 5).
    for (int t = -2; t <= 26; ++t) {
        const T type = static_cast<T>(t);
        EXPECT_EQ(KvNeedsCurveParams(type), t == 2 || t == 3) << t;
        EXPECT_EQ(KvNeedsEasingParams(type), t >= 6 && t <= 23) << t;
    }
}

TEST(Interpolate, ColoursTruncateAndClampEachChannel)
{
    using C = KvTColor<unsigned char>;
    const C from(0, 10, 200, 255);
    const C to(255, 11, 100, 0);
    C out;
    KvInterpolate(T::linear, 1.f, kNoCurve, 0.5f, from, to, &out);
    // Halfway gives 127.5, 10.5, 150 and 127.5; the fractions are cut off, not rounded.
    EXPECT_EQ(out, C(127, 10, 150, 127));
    // Back types overshoot both ends.
    KvInterpolate(T::easeBackOut, 1.f, kNoCurve, 0.5f, C(0, 0, 255, 0), C(255, 255, 0, 0), &out);
    // The eased ratio is about 1.088, so red would be 277 and blue -22; both are clamped and do
    // not wrap around the byte.
    EXPECT_EQ(out, C(255, 255, 0, 0));
    KvInterpolate(T::easeBackIn, 1.f, kNoCurve, 0.5f, C(0, 0, 255, 0), C(255, 255, 0, 0), &out);
    // At about -0.088 the same overshoot falls at the start: red -22 becomes 0 and blue 277
    // becomes 255.
    EXPECT_EQ(out, C(0, 0, 255, 0));
    // Channels run in order r, g, b, a through the same curve.
    KvInterpolate(T::hermite, 1.f, kHermite, 0.5f, C(10, 10, 10, 10), C(20, 20, 20, 20), &out);
    EXPECT_EQ(out, C(14, 14, 14, 14));
}

TEST(Interpolate, PointsTruncateTowardZero)
{
    KvPoint2 out(9, 9);
    KvInterpolate(T::linear, 1.f, kNoCurve, 0.5f, KvPoint2(0, 0), KvPoint2(3, -3), &out);
    // 1.5 and -1.5 lose their fractions; rounding down would give -2 for the second.
    EXPECT_EQ(out, KvPoint2(1, -1));
    KvInterpolate(T::none, 1.f, kNoCurve, 0.9f, KvPoint2(-4, 5), KvPoint2(3, -3), &out);
    EXPECT_EQ(out, KvPoint2(-4, 5));
}

TEST(Interpolate, VectorsKeepTheFloatResult)
{
    KvVector2 out;
    KvInterpolate(T::acceleration, 1.f, kNoCurve, 0.5f, KvVector2(0.f, 4.f), KvVector2(3.f, -4.f),
                  &out);
    EXPECT_EQ(out, KvVector2(0.75f, 2.f));
}

TEST(InterpolationTypeNames, TableAndFallbacks)
{
    // Ordered by enum value, since the index is the cast number. The last entry is num at 24,
    // which has a name and converts both ways although KvInterpolate refuses it.
    const char* const names[] = {
        "none", "linear", "hermite", "bezier", "acceleration", "deceleration",
        "easeIn", "easeOut", "easeInOut", "easeExponentialIn", "easeExponentialOut",
        "easeExponentialInOut", "easeSineIn", "easeSineOut", "easeSineInOut", "easeElasticIn",
        "easeElasticOut", "easeElasticInOut", "easeBounceIn", "easeBounceOut", "easeBounceInOut",
        "easeBackIn", "easeBackOut", "easeBackInOut", "num"};
    for (int v = 0; v <= 24; ++v) {
        EXPECT_EQ(KvToString(static_cast<T>(v)), names[v]);
        T back = T::invalid;
        KvFromString(&back, names[v]);
        EXPECT_EQ(static_cast<int>(back), v);
    }
    EXPECT_EQ(KvToString(T::invalid), "invalid");
    EXPECT_EQ(KvToString(static_cast<T>(25)), "not registered");
    for (const char* text : {"invalid", "Linear", "linear ", "", "not registered"}) {
        // Starts as a valid type to show that a failed match overwrites it. Matching is exact: a
        // capital letter or a trailing space is enough to fail.
        T out = T::linear;
        KvFromString(&out, text);
        EXPECT_EQ(out, T::invalid) << '"' << text << '"';
    }
}
