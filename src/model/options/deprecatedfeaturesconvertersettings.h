#pragma once
// The choices of the deprecated-feature conversion and the result of its last run.

#include "model/attr/attributekind.h"

#include <cstdint>
#include <map>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

// How old flip keys are converted.
enum class KvFlipConvertType : int32_t {
    invalid = -1,
    localScale = 0,
    imageFlip,
    // Image flip where the cell pivot on that axis is 0 at that frame, else local scale.
    imageFlipOrLocalScale,
};

const std::string& KvToString(KvFlipConvertType value);
void KvFromString(KvFlipConvertType* out, const std::string& name);

struct KvDeprecatedFeaturesConverterSettings {
    KvFlipConvertType flipConvertType = KvFlipConvertType::localScale;
    // Convert in memory only: converted project files are not written back.
    bool dontPerform = false;
    // Successes are counted but not logged.
    bool logFailedOnly = true;
    // The project's new target player; empty keeps its player.
    std::string destPlatform;
    float lowerLimitRate = 0.15f;
    bool convertToLocalScaleWithDontUseMatrix = true;

    // Not stored.
    bool showCapturedInfo = true;
    bool openCentered = false;
    int32_t successCount = 0;
    int32_t failureCount = 0;
    std::map<KvAttributeKind, int32_t> unconvertedKeyCounts;

    // The six stored fields only; a flip type whose name is no type reads as invalid.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    void initResult();
    bool operator==(const KvDeprecatedFeaturesConverterSettings&) const = default;
};
