#pragma once
// The 64-bit class identity of a run-time type name: FNV-1a over the name without its
// first character, folded as h ^ (h >> 32).

#include <cstdint>

uint64_t KvClassHashFromName(const char* name);
uint64_t fnv1a_hash(const char* text);
