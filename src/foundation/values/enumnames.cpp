/*
 * Converts enumeration values to their stored names and back through string tables indexed by
 * value. The KvToString overloads go through toName to KvEnumName, and the KvFromString overloads
 * go through fromName to KvEnumValue. The cast between enum and int is the only link between the
 * two sides, so the entries of a table must stand in the order of its enumerators. Names come back
 * as references to the stored strings, not as copies.
 */
#include "foundation/values/enumnames.h"

#include <array>
#include <cstring>

const std::string gKvEmptyString;
const std::string gInvalidEnumIndexString = "invalid";
const std::string gNotRegisteredEnumIndexString = "not registered";

const std::string& KvEnumName(int value, std::span<const std::string> table)
{
    // Tested before the range check, which would otherwise report -1 as "not registered".
    if (value == -1)
        return gInvalidEnumIndexString;
    // With the three language names, 2 gives "zh" and 3 gives "not registered".
    if (value < 0 || static_cast<size_t>(value) >= table.size())
        return gNotRegisteredEnumIndexString;
    return table[static_cast<size_t>(value)];
}

int KvEnumValue(const std::string& name, std::span<const std::string> table)
{
    // No name in a table holds a zero byte.
    if (name.find('\0') != std::string::npos)
        return -1;
    // The C string ends at its first zero byte, so without the test above "mix" followed by a zero
    // byte and more text would read as 0.
    return KvEnumValue(name.c_str(), table);
}

int KvEnumValue(const char* name, std::span<const std::string> table)
{
    // Also for a name read in place from a document, without a copy; names mostly differ in
    // their first letter.
    auto equal = [name](const std::string& entry) {
        // Reading the first character is valid for empty strings too: it is then the terminating
        // zero, and strcmp decides.
        return entry[0] == name[0] && std::strcmp(entry.c_str(), name) == 0;
    };
    // Answered before the table is searched, so a table entry spelled "invalid" could not be
    // reached by name.
    if (equal(gInvalidEnumIndexString))
        return -1;
    for (size_t i = 0; i < table.size(); ++i)
        if (equal(table[i]))
            return static_cast<int>(i);
    return -1;
}

namespace {
// The index is the value: "mix" is 0 and "overlay2" is 11. Changing a spelling makes files that
// hold the old name read as invalid.
const std::array<std::string, 12> blendTypeNames = {
    "mix", "mul", "add", "sub", "mulalpha", "screen",
    "exclusion", "invert", "mul2", "div2", "screen2", "overlay2",
};

// Same order as KvFileFormat, for example "FNT" at index 6 for font.
const std::array<std::string, 20> fileFormatNames = {
    "KVOP",
    "KVPJ",
    "KVAE",
    "KVAB",
    "KVCE",
    "KVCB",
    "FNT",
    "KVW",
    "KVAX",
    "KVA",
    "C (KVP for Cocos2d-x)",
    "KVBA (KVP for Cocos2d-x)",
    "LUA (KVP for Corona SDK)",
    "JS (KVP for HTML5)",
    "JSON (KVP for HTML5/RPGMV/TMC OSS API)",
    "Cocos2d SpriteSheet(.plist)",
    "KVEE",
    "KVQE",
    "KVSE",
    "ZURozUR6 Info",
};

const std::array<std::string, 3> languageNames = {"ja", "en", "zh"};
const std::array<std::string, 3> meshDivTypeNames = {"unknown", "polyline", "boxdiv"};
// Upper case, unlike the enumerators: the text "last" does not match and reads as invalid.
const std::array<std::string, 3> sequenceTypeNames = {"LAST", "KEEP", "TOP"};

template <class E, size_t N>
const std::string& toName(E value, const std::array<std::string, N>& table)
{
    return KvEnumName(static_cast<int>(value), table);
}

// Writes to out in every case: an unknown name replaces the previous value with -1, it does not
// keep it.
template <class E, size_t N>
void fromName(E* out, const std::string& name, const std::array<std::string, N>& table)
{
    *out = static_cast<E>(KvEnumValue(name, table));
}
} // namespace

const std::string& KvToString(KvBlendType v) { return toName(v, blendTypeNames); }
const std::string& KvToString(KvFileFormat v) { return toName(v, fileFormatNames); }
const std::string& KvToString(KvLanguage v) { return toName(v, languageNames); }
const std::string& KvToString(KvMeshDivType v) { return toName(v, meshDivTypeNames); }
const std::string& KvToString(KvSequenceType v) { return toName(v, sequenceTypeNames); }

void KvFromString(KvBlendType* out, const std::string& n) { fromName(out, n, blendTypeNames); }
void KvFromString(KvFileFormat* out, const std::string& n) { fromName(out, n, fileFormatNames); }
void KvFromString(KvLanguage* out, const std::string& n) { fromName(out, n, languageNames); }
void KvFromString(KvMeshDivType* out, const std::string& n)
{
    fromName(out, n, meshDivTypeNames);
}
void KvFromString(KvSequenceType* out, const std::string& n)
{
    fromName(out, n, sequenceTypeNames);
}
