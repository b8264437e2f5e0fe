#pragma once
// How a value moves from one key to the next. Every animated value rests on the float
// KvInterpolate below; the typed forms call it once per component.

#include <cstdint>
#include <string>

class KvCurve;
class KvPoint2;
class KvVector2;
template <class T>
class KvTColor;

// One byte: every key holds one.
enum class KvInterpolationType : int8_t {
    invalid = -1,
    none = 0,
    linear,
    hermite,
    bezier,
    acceleration,
    deceleration,
    easeIn,
    easeOut,
    easeInOut,
    easeExponentialIn,
    easeExponentialOut,
    easeExponentialInOut,
    easeSineIn,
    easeSineOut,
    easeSineInOut,
    easeElasticIn,
    easeElasticOut,
    easeElasticInOut,
    easeBounceIn,
    easeBounceOut,
    easeBounceInOut,
    easeBackIn,
    easeBackOut,
    easeBackInOut,
    num,
};

// ratio is 0 at the left key and 1 at the right one; curve is the left key's and is read
// only by hermite and bezier (which require it). An unknown type logs and gives 0.
float KvInterpolate(KvInterpolationType type, float rate, float ratio, float start, float end,
                    const KvCurve* curve);

// Per component through the float form. Colour channels are truncated toward zero and
// clamped to 0..255, point coordinates truncated toward zero.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvTColor<unsigned char>& from, const KvTColor<unsigned char>& to,
                   KvTColor<unsigned char>* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvPoint2& from, const KvPoint2& to, KvPoint2* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvVector2& from, const KvVector2& to, KvVector2* out);

// Types that use the curve handles.
bool KvNeedsCurveParams(KvInterpolationType type);
// Types that keep an easing rate with the key.
bool KvNeedsEasingParams(KvInterpolationType type);

// A type stored as a number; false, and out untouched, for a number that is no type (invalid
// and num included).
inline bool KvInterpolationTypeOf(int32_t value, KvInterpolationType* out)
{
    if (value < 0 || value >= static_cast<int32_t>(KvInterpolationType::num))
        return false;
    *out = static_cast<KvInterpolationType>(value);
    return true;
}

// Keys store their type by these names.
const std::string& KvToString(KvInterpolationType type);
void KvFromString(KvInterpolationType* out, const std::string& name);
void KvFromString(KvInterpolationType* out, const char* name);
