/*
 * Computes an animated value between two keys. The float KvInterpolate handles none, linear,
 * hermite and bezier itself; for the other types it takes a shaping factor from easingFactor and
 * moves from start to end by it. Elastic and back factors can leave 0..1, so results may pass
 * beyond either key, and the colour and point forms convert through toChannel and toCoordinate to
 * stay in range.
 */
#include "foundation/interp/interpolation.h"

#include "foundation/log/assert.h"
#include "foundation/values/color.h"
#include "foundation/values/curve.h"
#include "foundation/values/enumnames.h"
#include "foundation/values/point.h"
#include "foundation/values/vector.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
using T = KvInterpolationType;

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The period that easeElasticInOut has always used for a rate of 0.
constexpr float kDefaultElasticPeriod = 0.45f;

// The thresholds are compared in double, the offsets are floats.
float bounce(float x)
{
    const double xd = x;
    // Four parabolas of one steepness, each reaching 1 where it meets the next: at x = 8/11 the
    // second is 2/11 past its centre, 7.5625 * 4/121 + 0.75 = 1. An offset and its added constant
    // must change together or the curve jumps.
    if (xd < 4.0 / 11.0)
        return 7.5625f * x * x;
    if (xd < 8.0 / 11.0) {
        const float d = x - 0.54545456f;
        return 7.5625f * d * d + 0.75f;
    }
    if (xd < 10.0 / 11.0) {
        const float d = x - 0.8181818f;
        return 7.5625f * d * d + 0.9375f;
    }
    const float d = x - 0.95454544f;
    return 7.5625f * d * d + 0.984375f;
}

// A period of 0 would divide by zero; the elastic types all fall back to the one default.
float elasticPeriod(float rate) { return rate == 0.f ? kDefaultElasticPeriod : rate; }

// Handles are absolute values here: the slope at each end is the handle less its key value, so a
// handle equal to its key gives a flat end. With s 0, e 10 and handles 4 and 10, t 0.5 gives 5 + 4
// * 0.125 = 5.5.
float hermite(float t, float s, float e, float startHandle, float endHandle)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return s * (2.f * t3 - 3.f * t2 + 1.f) + e * (3.f * t2 - 2.f * t3) +
           (startHandle - s) * (t3 - 2.f * t2 + t) + (endHandle - e) * (t3 - t2);
}

float cubic(float u, float p0, float p1, float p2, float p3)
{
    const float v = 1.f - u;
    return v * v * v * p0 + 3.f * v * v * u * p1 + 3.f * v * u * u * p2 + u * u * u * p3;
}

// Times are absolute frames; the handle values are offsets from the key values. The curve
// parameter comes from a fixed bisection, so u is always an odd multiple of 1/512.
float bezier(float t, float s, float e, float x0, float x1, float x2, float x3, float startHandle,
             float endHandle)
{
    if (s == e && startHandle == 0.f && endHandle == 0.f)
        return s;
    const float target = x0 + t * (x3 - x0);
    // The curve's time at u 0.5 picks the half to search, then seven steps close in on target;
    // this needs time to rise with u. With times 0, 10, 20, 30 and t 0.25, target is 7.5 and u
    // ends on 129/512, just above 0.25.
    const float half = 0.125f * x0 + 0.375f * x1 + 0.375f * x2 + 0.125f * x3;
    float u = half > target ? 0.25f : 0.75f;
    for (float step = 0.125f; step >= 1.f / 512.f; step *= 0.5f) {
        if (cubic(u, x0, x1, x2, x3) > target)
            u -= step;
        else
            u += step;
    }
    return cubic(u, s, s + startHandle, e + endHandle, e);
}

// Truncation toward zero without the undefined cases: not-a-number gives 0, and values
// beyond the target range give its ends.
unsigned char toChannel(float v)
{
    // Negated so that not-a-number, which fails every comparison, lands here with the negatives.
    if (!(v > 0.f))
        return 0;
    return v >= 255.f ? 255 : static_cast<unsigned char>(v);
}

int32_t toCoordinate(float v)
{
    if (std::isnan(v))
        return 0;
    // This is the first float past the int32_t maximum, which a float cannot hold itself; the
    // floats below it fit the cast.
    if (v >= 2147483648.f)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// "num" too: the count has a name of its own.
const std::array<std::string, 25>& names()
{
    // A type's number is its position here, so the order must follow the enum.
    static const std::array<std::string, 25> table{
        "none",          "linear",           "hermite",
        "bezier",        "acceleration",     "deceleration",
        "easeIn",        "easeOut",          "easeInOut",
        "easeExponentialIn", "easeExponentialOut", "easeExponentialInOut",
        "easeSineIn",    "easeSineOut",      "easeSineInOut",
        "easeElasticIn", "easeElasticOut",   "easeElasticInOut",
        "easeBounceIn",  "easeBounceOut",    "easeBounceInOut",
        "easeBackIn",    "easeBackOut",      "easeBackInOut",
        "num",
    };
    return table;
}

// The shaping factor of the easing types, or false for a type that has none.
bool easingFactor(T type, float r, float t, float* f)
{
    switch (type) {
    case T::acceleration: *f = t * t; return true;
    case T::deceleration: *f = 1.f - (1.f - t) * (1.f - t); return true;
    case T::easeIn: *f = std::pow(t, r); return true;
    case T::easeOut: *f = std::pow(t, 1.f / r); return true;
    case T::easeInOut: {
        const float u = 2.f * t;
        *f = u < 1.f ? 0.5f * std::pow(u, r) : 1.f - 0.5f * std::pow(2.f - u, r);
        return true;
    }
    // At ratio 0 the power is 2^-10, about 0.00098, so the left key is set apart to start exactly
    // on its value; easeExponentialOut does the same for the right key.
    case T::easeExponentialIn:
        *f = t == 0.f ? 0.f : std::exp2(10.f * (t - 1.f)) - 0.001f;
        return true;
    case T::easeExponentialOut:
        *f = t == 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
        return true;
    case T::easeExponentialInOut: {
        const float u = 2.f * t;
        *f = u < 1.f ? 0.5f * std::exp2(10.f * (u - 1.f))
                     : 0.5f * (2.f - std::exp2(-10.f * (u - 1.f)));
        return true;
    }
    case T::easeSineIn: *f = 1.f - std::cos(t * kHalfPi); return true;
    case T::easeSineOut: *f = std::sin(t * kHalfPi); return true;
    case T::easeSineInOut: *f = -0.5f * (std::cos(kPi * t) - 1.f); return true;
    case T::easeElasticIn: {
        if (t == 0.f || t == 1.f) {
            *f = t;
            return true;
        }
        // The quarter-period shift puts the sine at 1 when u is 0, so the swing runs into the
        // right key whatever the period.
        const float p = elasticPeriod(r);
        const float u = t - 1.f;
        *f = std::exp2(10.f * u) * std::sin(-2.f * kPi * (u - p / 4.f) / p);
        return true;
    }
    case T::easeElasticOut: {
        if (t == 0.f || t == 1.f) {
            *f = t;
            return true;
        }
        const float p = elasticPeriod(r);
        *f = std::exp2(-10.f * t) * std::sin(2.f * kPi * (t - p / 4.f) / p) + 1.f;
        return true;
    }
    case T::easeElasticInOut: {
        if (t == 0.f || t == 1.f) {
            *f = t;
            return true;
        }
        const float p = elasticPeriod(r);
        // Both halves meet at 0.5: at u 0 wave is -1, and 0.5 * -1 + 1 matches -0.5 * -1.
        const float u = 2.f * t - 1.f;
        const float wave = std::sin(2.f * kPi * (u - p / 4.f) / p);
        *f = u < 0.f ? -0.5f * std::exp2(10.f * u) * wave
                     : 0.5f * std::exp2(-10.f * u) * wave + 1.f;
        return true;
    }
    case T::easeBounceIn: *f = 1.f - bounce(1.f - t); return true;
    case T::easeBounceOut: *f = bounce(t); return true;
    // The first half runs bounce backward, the second forward: ratio 0.25 gives 0.5 * (1 -
    // bounce(0.5)) = 0.5 * (1 - 0.765625), about 0.117.
    case T::easeBounceInOut:
        *f = t < 0.5f ? 0.5f * (1.f - bounce(1.f - 2.f * t)) : 0.5f * bounce(2.f * t - 1.f) + 0.5f;
        return true;
    // Dips below 0 before rising: ratio 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. The
    // constants must differ by 1 for ratio 1 to give 1.
    case T::easeBackIn: *f = t * t * (2.70158f * t - 1.70158f); return true;
    case T::easeBackOut: {
        const float u = t - 1.f;
        *f = u * u * (2.70158f * u + 1.70158f) + 1.f;
        return true;
    }
    case T::easeBackInOut: {
        const float u = 2.f * t;
        if (u < 1.f) {
            *f = 0.5f * u * u * (3.5949094f * u - 2.5949094f);
        } else {
            const float w = u - 2.f;
            *f = 0.5f * w * w * (3.5949094f * w + 2.5949094f) + 1.f;
        }
        return true;
    }
    default: return false;
    }
}
} // namespace

float KvInterpolate(KvInterpolationType type, float rate, float ratio, float start, float end,
                    const KvCurve* curve)
{
    switch (type) {
    case T::none: return start;
    case T::linear: return start + ratio * (end - start);
    case T::hermite:
        KV_MUST_EXIST(curve);
        return hermite(ratio, start, end, curve->startValue, curve->endValue);
    case T::bezier: {
        KV_MUST_EXIST(curve);
        // Handle times are offsets from their own keys and become absolute frames here: a start
        // key at 10 with startTime 5 puts x1 at 15.
        const float x0 = curve->startKeyTime;
        const float x3 = curve->endKeyTime;
        return bezier(ratio, start, end, x0, x0 + curve->startTime, x3 + curve->endTime, x3,
                      curve->startValue, curve->endValue);
    }
    default: break;
    }
    float f = 0.f;
    if (!easingFactor(type, rate, ratio, &f)) {
        // A caller's error, but one that must not stop playback.
        KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "invalid ID %s=%d", "type",
                          static_cast<int>(type));
        return 0.f;
    }
    return start + (end - start) * f;
}

bool KvNeedsCurveParams(KvInterpolationType type)
{
    return type == T::hermite || type == T::bezier;
}

bool KvNeedsEasingParams(KvInterpolationType type)
{
    // Relies on the enum order: acceleration and deceleration sit before easeIn and are left out,
    // while types whose formula ignores the rate, such as easeSineIn, are included.
    return type >= T::easeIn && type <= T::easeBackInOut;
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvTColor<unsigned char>& from, const KvTColor<unsigned char>& to,
                   KvTColor<unsigned char>* out)
{
    // Overshoot must be clamped before the narrowing: easeBackOut from 0 to 255 at ratio 0.5 gives
    // about 277, stored as 255.
    auto channel = [&](unsigned char a, unsigned char b) {
        return toChannel(KvInterpolate(type, rate, ratio, a, b, &curve));
    };
    out->r = channel(from.r, to.r);
    out->g = channel(from.g, to.g);
    out->b = channel(from.b, to.b);
    out->a = channel(from.a, to.a);
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvPoint2& from, const KvPoint2& to, KvPoint2* out)
{
    // Coordinates pass through float, which holds every whole number exactly only up to 2^24. A
    // result of -2.9 becomes -2.
    out->x = toCoordinate(KvInterpolate(type, rate, ratio, static_cast<float>(from.x),
                                        static_cast<float>(to.x), &curve));
    out->y = toCoordinate(KvInterpolate(type, rate, ratio, static_cast<float>(from.y),
                                        static_cast<float>(to.y), &curve));
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvVector2& from, const KvVector2& to, KvVector2* out)
{
    out->x = KvInterpolate(type, rate, ratio, from.x, to.x, &curve);
    out->y = KvInterpolate(type, rate, ratio, from.y, to.y, &curve);
}

const std::string& KvToString(KvInterpolationType type)
{
    // Names go out and come back through one table, so changing a spelling loses the match with
    // keys stored under it.
    return KvEnumName(static_cast<int>(type), names());
}

void KvFromString(KvInterpolationType* out, const std::string& name)
{
    *out = static_cast<KvInterpolationType>(KvEnumValue(name, names()));
}

void KvFromString(KvInterpolationType* out, const char* name)
{
    *out = static_cast<KvInterpolationType>(KvEnumValue(name, names()));
}
