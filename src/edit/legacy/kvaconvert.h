#pragma once
// Conversions of written motion files into other formats.

#include "foundation/values/enumnames.h"

#include <string>

// The binary motion file of a kvax file. Not available yet: logs the failure and is false.
bool KvKvaxToKva(const std::string& kvaxPath, const std::string& destPath);
// The player-export formats: no conversion exists in this system; true.
bool KvConvertFile(const std::string& sourcePath, const std::string& destPath,
                   KvFileFormat format);
