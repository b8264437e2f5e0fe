#include "model/anim/keyframe.h"

#include "model/attr/value/attrvalue.h"

#include <memory>

KvKeyframe::KvKeyframe(int32_t t, KvAttrValue* v) : time(t), value(v) {}

KvKeyframe::~KvKeyframe() { delete value; }

KvKeyframe* KvKeyframe::duplicate() const
{
    auto copy = std::make_unique<KvKeyframe>();
    copy->time = time;
    copy->ipType = ipType;
    copy->curve = curve;
    copy->easingRate = easingRate;
    if (value)
        copy->value = value->clone();
    return copy.release();
}
