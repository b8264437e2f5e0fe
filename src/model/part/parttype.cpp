/*
 * Converts the part enumerations to and from their stored names, answers which traits a part type
 * has, and writes and reads the mask parameters. Each name table is indexed by the enumerator's
 * number, so one table serves both directions: KvToString looks up by number, KvFromString finds
 * the text and casts its position back. The trait table is likewise indexed by type, and none of
 * these tables changes once it is built.
 */
#include "model/part/parttype.h"

#include "foundation/log/assert.h"
#include "foundation/values/enumnames.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <array>

namespace {
// Built on first use, so that code run during static initialisation finds them too.
const std::array<std::string, 17>& partTypeNames()
{
    // The order must follow KvPartType, since the position is the value: "mesh" stands at index 8,
    // which is KvPartType::mesh. A new type needs its name here and a larger size in this array,
    // the trait table and its range check.
    static const std::array<std::string, 17> names = {
        "null",      "normal",   "shape",       "text",
        "nines",     "instance", "armature",    "effect",
        "mesh",      "movenode", "constraint",  "mask",
        "joint",     "bonepoint", "transform_constraint", "camera",
        "kvaudio",
    };
    return names;
}
const std::array<std::string, 6>& boundsTypeNames()
{
    static const std::array<std::string, 6> names = {
        "none", "quad", "aabb", "circle", "circle_smin", "circle_smax",
    };
    return names;
}
const std::array<std::string, 2>& inheritTypeNames()
{
    static const std::array<std::string, 2> names = {"parent", "self"};
    return names;
}
const std::array<std::string, 3>& ikRotationArrowNames()
{
    static const std::array<std::string, 3> names = {"arrowfree", "clockwise", "anticlockwise"};
    return names;
}

// The cast itself checks nothing; it relies on KvEnumValue giving -1 for an unknown name, which
// becomes the enumeration's invalid.
template <class E, size_t N>
void fromName(E* out, const std::string& name, const std::array<std::string, N>& table)
{
    *out = static_cast<E>(KvEnumValue(name, table));
}
} // namespace

const std::string& KvToString(KvPartType value)
{
    return KvEnumName(static_cast<int>(value), partTypeNames());
}
const std::string& KvToString(KvBoundsType value)
{
    return KvEnumName(static_cast<int>(value), boundsTypeNames());
}
const std::string& KvToString(KvInheritType value)
{
    return KvEnumName(static_cast<int>(value), inheritTypeNames());
}
const std::string& KvToString(IkRotationArrow value)
{
    return KvEnumName(static_cast<int>(value), ikRotationArrowNames());
}

void KvFromString(KvPartType* out, const std::string& name) { fromName(out, name, partTypeNames()); }
void KvFromString(KvBoundsType* out, const std::string& name)
{
    fromName(out, name, boundsTypeNames());
}
void KvFromString(KvInheritType* out, const std::string& name)
{
    fromName(out, name, inheritTypeNames());
}
void KvFromString(IkRotationArrow* out, const std::string& name)
{
    fromName(out, name, ikRotationArrowNames());
}

const KvPartTypeTraits& KvGetPartTypeTraits(KvPartType type)
{
    // Handled before the table, because -1 cast to size_t would index far past its end.
    if (type == KvPartType::invalid) {
        static const KvPartTypeTraits none;
        return none;
    }
    KV_ASSERT_RANGE(static_cast<int>(type), 0, 17);
    static const std::array<KvPartTypeTraits, 17> table = [] {
        // Value-initialised, so types not set below, such as camera or joint, keep both flags
        // false.
        std::array<KvPartTypeTraits, 17> t{};
        const auto set = [&t](KvPartType p, bool blend, bool change) {
            t[static_cast<size_t>(p)] = {blend, change};
        };
        set(KvPartType::null, false, true);
        set(KvPartType::normal, true, true);
        set(KvPartType::shape, true, false);
        set(KvPartType::text, true, false);
        set(KvPartType::nines, true, false);
        set(KvPartType::mesh, true, true);
        set(KvPartType::mask, false, true);
        return t;
    }();
    return table[static_cast<size_t>(type)];
}

bool KvMaskPartParams::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<bool>("isSoftMask", &isSoftMask));
    return true;
}

bool KvMaskPartParams::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<bool>("isSoftMask", &isSoftMask));
    return true;
}
