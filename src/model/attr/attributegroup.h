#pragma once
// The groups under which the attribute panel shows the attribute kinds. Files and settings
// hold the names, so they are matched byte for byte.

#include <cstdint>
#include <string>

enum class KvAttributeGroup : int32_t {
    invalid = -1,
    none = 0,
    position,
    rotation,
    scale,
    lscale,
    flip,
    pivot,
    anchor,
    size,
    uv,
    advanced,
};

const std::string& KvToString(KvAttributeGroup value);
void KvFromString(KvAttributeGroup* out, const std::string& name);
