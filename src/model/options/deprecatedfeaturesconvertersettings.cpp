/*
 * Stores the conversion choices through one member list and turns the flip type into its stored
 * name and back. The counters of a run are not in that list; initResult resets them.
 */
#include "model/options/deprecatedfeaturesconvertersettings.h"

#include "foundation/values/enumnames.h"
#include "model/options/xmlmember.h"

#include <array>

namespace {
// Indexed by the enum value, so the order must follow KvFlipConvertType from 0: imageFlip is 1 and
// takes the second name.
const std::array<std::string, 3> flipConvertTypeNames = {"localScale", "imageFlip",
                                                         "imageFlipOrLocalScale"};

template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlEnumMember(ar, "flipConvertType", s.flipConvertType);
    KvXmlMember(ar, "dontPerform", s.dontPerform);
    KvXmlMember(ar, "logFailedOnly", s.logFailedOnly);
    KvXmlMember(ar, "destPlatform", s.destPlatform);
    KvXmlMember(ar, "convertToLocalScaleWithDontUseMatrix",
                s.convertToLocalScaleWithDontUseMatrix);
    KvXmlMember(ar, "lowerLimitRate", s.lowerLimitRate);
}
} // namespace

const std::string& KvToString(KvFlipConvertType value)
{
    return KvEnumName(static_cast<int>(value), flipConvertTypeNames);
}

void KvFromString(KvFlipConvertType* out, const std::string& name)
{
    *out = static_cast<KvFlipConvertType>(KvEnumValue(name, flipConvertTypeNames));
}

KV_XML_MEMBERS_IO(KvDeprecatedFeaturesConverterSettings, members)

void KvDeprecatedFeaturesConverterSettings::initResult()
{
    // Clears results only; the choices and the two display flags keep their values.
    unconvertedKeyCounts.clear();
    successCount = 0;
    failureCount = 0;
}
