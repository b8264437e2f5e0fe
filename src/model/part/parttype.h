#pragma once

#include <cstdint>

enum class KvPartType : int32_t {
    invalid = -1,
    null = 0,
    normal = 1,
    shape = 2,
    text = 3,
    nines = 4,
    instance = 5,
    armature = 6,
    effect = 7,
    mesh = 8,
    movenode = 9,
    constraint = 10,
    mask = 11,
    joint = 12,
    bonepoint = 13,
    transform_constraint = 14,
    camera = 15,
    kvaudio = 16,
};

// The shape that stands for a part's bounds in hit tests.
enum class KvBoundsType : int32_t {
    invalid = -1,
    none = 0,
    quad = 1,
    aabb = 2,
    circle = 3,
    circle_smin = 4,
    circle_smax = 5,
};

// Whose inheritance rates a part uses.
enum class KvInheritType : int32_t {
    invalid = -1,
    parent = 0,
    self = 1,
};
