#pragma once
// The settings of one run of the project optimiser; the optimiser names it
// KvProjectOptimizer::Option.

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

struct KvProjectOptimizerOption {
    // The sheet sizes the dialog offers; the record itself does not check them.
    static constexpr int LIMIT_SIZE_MIN = 256;
    static constexpr int LIMIT_SIZE_MAX = 8192;

    bool combineCellMap = true;
    bool adjustSafeSize = true;
    bool keepSquare = false;
    bool inputIsFolder = false;
    bool procSubFolders = false;
    bool fitToImage = false;
    bool margeSameImage = false;
    bool compressOneColor = false;
    bool includeZeroAlpha = false;
    int limitSize = 4096;
    int borderPadding = 4;
    int shapePadding = 8;
    std::string inputPath;
    std::string outputPath;

    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool operator==(const KvProjectOptimizerOption&) const = default;
};
