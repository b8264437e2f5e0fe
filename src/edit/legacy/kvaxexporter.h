#pragma once
// Writes animations of the present model as the older generation's XML motion files: one
// file per animation, the first cell of each part turned into its image rectangle and
// origin, later cell, pivot, size, UV and flip changes turned into the legacy image and
// origin offset keys. What the format cannot hold is reported and left out.

#include "foundation/values/enumnames.h"

#include <cstdint>
#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvXmlIArchive;
class KvXmlOArchive;

struct KvKvaxExportSettings {
    // Name each file after its animation even when the pack has only one.
    bool addAnimeNameEvenIfSingle = true;
    // The image list holds every cell map of the project, not only those the pack uses.
    bool listAllCellMaps = true;
    // Not stored.
    KvFileFormat outputFormat = KvFileFormat::oldAnimeXml;
    bool zRotCurveParamAsRadian = true;
    // Invert the sign of angle keys of parts mirrored through a negatively scaled ancestor.
    bool reverseZRotSignForNegativeScale = true;
    // Decimals of origin values; 0 writes whole numbers.
    int32_t numberOfPivotDecimals = 0;
    // Whole-number origins are truncated toward zero, else rounded half away from zero.
    bool roundDownwardPivotValue = true;
    // Kept with the settings; the writer does not read it.
    bool connectAnimations = false;

    // The last four load silently when absent and then keep their values.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvKvaxExportSettings&) const = default;
};

class KvKvaxExporter {
public:
    // One animation into one file; false, with nothing written, for a null animation or a
    // path that cannot be written.
    static bool save(const std::string& path, KvAnimation* animation,
                     const KvKvaxExportSettings& settings);
    // Every animation of the pack, in name order, each into its own file named after the
    // path (see addAnimeNameEvenIfSingle). Each path is appended to files before it is
    // written, also when the write fails. True when every file was written.
    static bool save(const std::string& path, KvAnimePack* pack,
                     const KvKvaxExportSettings& settings, std::vector<std::string>* files);
};

// A name that goes into an output file name: false for one holding a path separator or
// "..", which could write outside the output folder.
bool KvIsSafeOutputName(const std::string& name);
