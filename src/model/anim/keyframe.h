#pragma once
// One key of an attribute: the frame it stands on, how the value runs to the next key
// (interpolation type, curve handles, easing rate) and the value, which the key owns.

#include "foundation/interp/interpolation.h"
#include "foundation/values/curve.h"
#include "model/object/atom.h"

#include <cstdint>

class KvAttrValue;

class KvKeyframe : public KvAtom {
public:
    // Time 0, type none, a zero curve, easing rate 1 and no value; the caller sets the value.
    KvKeyframe() = default;
    // Takes over value.
    KvKeyframe(int32_t time, KvAttrValue* value);
    ~KvKeyframe() override;
    KvKeyframe(const KvKeyframe&) = delete;
    KvKeyframe& operator=(const KvKeyframe&) = delete;

    // A new key with the same time, type, curve and easing rate and a clone of the value;
    // the caller owns it.
    virtual KvKeyframe* duplicate() const;

    int32_t time = 0;
    KvInterpolationType ipType = KvInterpolationType::none;
    KvCurve curve;
    float easingRate = 1.0f;
    KvAttrValue* value = nullptr;
};
