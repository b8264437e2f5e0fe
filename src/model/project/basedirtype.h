#pragma once
// The project folder a kind of resource lives in. The folder names are project settings;
// a relative one resolves against the folder of the project file.

#include <cstdint>

enum class KvBaseDirType : int32_t {
    None = -1, // the folder of the project file
    Anime = 0,
    CellMap = 1,
    Image = 2,
    Effect = 3,
    Export = 4,
};
