#pragma once
// The settings of an animation.

#include <cstdint>

// The draw-order mode of the parts.
enum class KvPartsSortMode : int32_t {
    invalid = -1,
    prio = 0,
    z = 1,
};
