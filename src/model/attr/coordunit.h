#pragma once
// The unit in which a project shows positions; stored in settings by name.

#include <cstdint>
#include <string>

enum class KvCoordUnit : int32_t {
    invalid = -1,
    rate = 0,
    pix,
};

const std::string& KvToString(KvCoordUnit value);
void KvFromString(KvCoordUnit* out, const std::string& name);
