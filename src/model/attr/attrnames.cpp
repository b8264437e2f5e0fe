// Names of the texture modes, coordinate units and attribute groups.
#include "model/attr/attributegroup.h"
#include "model/attr/coordunit.h"
#include "model/attr/texmode.h"

#include "foundation/values/enumnames.h"

#include <array>

namespace {
// The enumerator's integer value is the index into the table, so each table below must list its
// names in enumerator order: KvTexWrapMode::mirror is 2 and picks the third name, "mirror".
template <typename E, size_t N>
const std::string& nameOf(E value, const std::array<std::string, N>& table)
{
    return KvEnumName(static_cast<int>(value), table);
}

// The inverse of nameOf: the result for the name is cast back to E. Both directions must be given
// the same table, or a stored name would read back as another value.
template <typename E, size_t N>
void valueOf(E* out, const std::string& name, const std::array<std::string, N>& table)
{
    *out = static_cast<E>(KvEnumValue(name, table));
}

const std::array<std::string, 3>& wrapModes()
{
    // Built on the first call, so it can be used while other files' statics are still being
    // initialised.
    static const std::array<std::string, 3> table{"clamp", "repeat", "mirror"};
    return table;
}

const std::array<std::string, 2>& filterModes()
{
    // Settings and files match on this exact spelling.
    static const std::array<std::string, 2> table{"nearlest", "linear"};
    return table;
}

const std::array<std::string, 2>& coordUnits()
{
    static const std::array<std::string, 2> table{"rate", "pix"};
    return table;
}

const std::array<std::string, 11>& attributeGroups()
{
    // The order must follow KvAttributeGroup. Too many names fail to compile, but a forgotten one
    // silently leaves an empty string at the end.
    static const std::array<std::string, 11> table{
        "none", "position", "rotation", "scale", "lscale",   "flip",
        "pivot", "anchor",  "size",     "uv",    "advanced",
    };
    return table;
}
} // namespace

const std::string& KvToString(KvTexWrapMode value) { return nameOf(value, wrapModes()); }
void KvFromString(KvTexWrapMode* out, const std::string& name) { valueOf(out, name, wrapModes()); }

const std::string& KvToString(KvTexFilterMode value) { return nameOf(value, filterModes()); }
void KvFromString(KvTexFilterMode* out, const std::string& name)
{
    valueOf(out, name, filterModes());
}

const std::string& KvToString(KvCoordUnit value) { return nameOf(value, coordUnits()); }
void KvFromString(KvCoordUnit* out, const std::string& name) { valueOf(out, name, coordUnits()); }

const std::string& KvToString(KvAttributeGroup value) { return nameOf(value, attributeGroups()); }
void KvFromString(KvAttributeGroup* out, const std::string& name)
{
    valueOf(out, name, attributeGroups());
}
