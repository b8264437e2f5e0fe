#pragma once
// The typed value a key holds; T must be the value type of the key's kind.

#include "model/anim/keyframe.h"
#include "model/attr/value/attrvalue.h"

template <class T>
T& KvKeyValueOf(const KvKeyframe* key)
{
    return static_cast<KvTAttrValue<T>*>(key->value)->value;
}
