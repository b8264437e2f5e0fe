#pragma once
// How a cell map's texture wraps and filters; stored in files by name.

#include <cstdint>
#include <string>

enum class KvTexWrapMode : int32_t {
    invalid = -1,
    clamp = 0,
    repeat,
    mirror,
};

// "nearlest" is the name files have always held.
enum class KvTexFilterMode : int32_t {
    invalid = -1,
    nearlest = 0,
    linear,
};

const std::string& KvToString(KvTexWrapMode value);
void KvFromString(KvTexWrapMode* out, const std::string& name);
const std::string& KvToString(KvTexFilterMode value);
void KvFromString(KvTexFilterMode* out, const std::string& name);
