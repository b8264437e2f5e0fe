/*
 * Stores the settings of the old-version export as XML members and converts editor versions to and
 * from the names used for them in text. One member list serves both directions, and the result
 * fields stay out of it.
 */
#include "model/options/oldversionexportersettings.h"

#include "model/options/xmlmember.h"

#include <array>

namespace {
// The position is the enumerator's value, so the order must follow the enumeration. An enumerator
// added without a name here still compiles and leaves an empty text at the end.
const std::array<std::string, static_cast<size_t>(KvEditorVersionId::num) + 1> versionNames = {
    "v4_2",   "v5_8",   "v6_0",   "v6_2",   "v6_4",   "v6_5",   "v6_6_3", "v7_1_0",
    "v7_1_2", "v7_2_0", "v7_3_0", "v7_3_1", "v7_3_2", "v7_4_0", "v7_5_0", "num",
};
const std::string noName;

template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlEnumMember(ar, "destVersion", s.destVersion);
    KvXmlMember(ar, "outputFolder", s.outputFolder);
    KvXmlMember(ar, "openOutputFolder", s.openOutputFolder);
    KvXmlMember(ar, "dontPerform", s.dontPerform);
    KvXmlMember(ar, "logWarningOnly", s.logWarningOnly);
    KvXmlMember(ar, "removeSetup", s.removeSetup);
    // Lives to the end of the function, so it covers just the members below it; one placed above
    // would lose its report when absent.
    KvXmlOptionalScope<Ar> quiet(ar);
    KvXmlMember(ar, "zRotCurveParamAsRadian", s.zRotCurveParamAsRadian);
    KvXmlMember(ar, "reverseZRotSignForNegativeScale", s.reverseZRotSignForNegativeScale);
    KvXmlMember(ar, "createKVWFile", s.createKVWFile);
    KvXmlMember(ar, "saveKVWFileAsUTF8", s.saveKVWFileAsUTF8);
}
} // namespace

const std::string& KvToString(KvEditorVersionId value)
{
    const auto i = static_cast<size_t>(value);
    return i < versionNames.size() ? versionNames[i] : noName;
}

void KvFromString(KvEditorVersionId* out, const std::string& name)
{
    for (size_t i = 0; i < versionNames.size(); ++i) {
        if (versionNames[i] == name) {
            *out = static_cast<KvEditorVersionId>(i);
            return;
        }
    }
    *out = static_cast<KvEditorVersionId>(-1);
}

KV_XML_MEMBERS_IO(KvOldVersionExporterSettings, members)

void KvOldVersionExporterSettings::initResult()
{
    convertedObjects.clear();
    infoCount = 0;
    warningCount = 0;
    outputFiles.clear();
}
