#pragma once
// The settings of the export of a project to an older file version, and the result of the
// last export, which the caller reads back afterwards. Only the settings are stored.

#include "model/project/versioncompat.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KvFileObject;
class KvXmlOArchive;
class KvXmlIArchive;

// The enumerator names, "v4_2" to "v7_5_0" and "num"; the empty text for any other value.
const std::string& KvToString(KvEditorVersionId value);
// The value of an enumerator name (exact, case included), -1 for any other text.
void KvFromString(KvEditorVersionId* out, const std::string& name);

struct KvOldVersionExporterSettings {
    KvEditorVersionId destVersion = KvEditorVersionId::v5_8;
    // Relative to the project file's folder when not absolute.
    std::string outputFolder = "./Exported/";
    bool openOutputFolder = true;
    bool dontPerform = false;
    bool logWarningOnly = true;
    bool removeSetup = true;
    bool zRotCurveParamAsRadian = true;
    bool reverseZRotSignForNegativeScale = true;
    bool createKVWFile = true;
    bool saveKVWFileAsUTF8 = false;

    // The result of the last export; not stored.
    std::string resolvedOutputFolder;
    std::map<KvFileObject*, KvFileObject*> convertedObjects;
    int32_t infoCount = 0;
    int32_t warningCount = 0;
    std::vector<std::string> outputFiles;

    // The settings only. The last four came later and load silently when absent.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    // Empties the result; resolvedOutputFolder stays.
    void initResult();
    bool operator==(const KvOldVersionExporterSettings&) const = default;
};
