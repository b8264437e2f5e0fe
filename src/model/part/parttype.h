#pragma once
// The enumerations of a part with the names the part element stores them under, the
// traits of each part type and the parameters of mask parts.

#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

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

// The rotation direction allowed to the IK chain of a constraint part.
enum class IkRotationArrow : int32_t {
    invalid = -1,
    arrowfree = 0,
    clockwise = 1,
    anticlockwise = 2,
};

// "invalid" for -1, "not registered" above the last value.
const std::string& KvToString(KvPartType value);
const std::string& KvToString(KvBoundsType value);
const std::string& KvToString(KvInheritType value);
const std::string& KvToString(IkRotationArrow value);
// Exact, case-sensitive names; "invalid" and every other text give -1.
void KvFromString(KvPartType* out, const std::string& name);
void KvFromString(KvBoundsType* out, const std::string& name);
void KvFromString(KvInheritType* out, const std::string& name);
void KvFromString(IkRotationArrow* out, const std::string& name);

struct KvPartTypeTraits {
    // Draws with the part's alpha blend type, so the blend setting is offered for it.
    bool hasAlphaBlendType = false;
    // The user may change such a part's type.
    bool canChangeType = false;
};

// The traits of type, which must be -1 (both flags false) or a type 0 to 16.
const KvPartTypeTraits& KvGetPartTypeTraits(KvPartType type);

// The parameters of a mask part; every part carries one.
struct KvMaskPartParams {
    bool isSoftMask = false;

    bool operator==(const KvMaskPartParams& other) const = default;

    // The child element "isSoftMask"; a missing one keeps the flag. Both always succeed.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
};
