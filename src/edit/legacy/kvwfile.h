#pragma once
// The workspace file of the older product generation (".kvw"): a small INI file naming the
// texture images and motion files of one work with the older editor's screen and
// transparency settings. Written beside the motion files of an export to the oldest version.

#include <cstdint>
#include <string>
#include <vector>

class KvProject;
class KvXmlIArchive;
class KvXmlOArchive;

struct KvKvwContents {
    std::string path;
    // Slashes as separators.
    std::vector<std::string> animations;
    std::vector<std::string> baseImages;
    int32_t screenW = 0;
    int32_t screenH = 0;
    int32_t marginX = 0;
    int32_t marginY = 0;
    // ARGB in the low 32 bits.
    int64_t bgColor = 0;
    int64_t bgImagePos = 0;
    int64_t bgImageTile = 0;
    std::string bgImage;
    int64_t directTransType = 0;
    int64_t directTransColor = 0;
    int64_t indexTransType = 0;
    int64_t icTransIndex = 0;
    int64_t defaultBlendType = 0;
    int64_t skipRestFrames = 0;
    int64_t useImageFlip = 0;

    bool operator==(const KvKvwContents&) const = default;
};

struct KvKvwExportSettings {
    // Asked for, but the file is UTF-8 without a byte-order mark either way.
    bool saveAsUTF8 = false;

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
};

// The workspace of project for a file at kvwPath, listing motionFiles (absolute paths).
KvKvwContents KvCreateKvwContents(const std::string& kvwPath, KvProject* project,
                                  const std::vector<std::string>& motionFiles);

class KvKvwExporter {
public:
    // Writes contents at path (its own path field is not used); false, with an ERR line,
    // when the file cannot be written.
    static bool save(const std::string& path, const KvKvwContents& contents,
                     const KvKvwExportSettings& settings);
};

// Reads the workspace at path; missing keys take their defaults. False only for a null
// contents or a failure while reading.
bool LoadKVW(const std::string& path, KvKvwContents* contents);
