#include "foundation/values/classhash.h"

uint64_t KvClassHashFromName(const char* name)
{
    uint64_t h = 0xcbf29ce484222325ULL;
    // The first byte never enters the hash; an empty name hashes nothing.
    if (name && *name) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name) + 1; *p; ++p) {
            h ^= *p;
            h *= 0x100000001b3ULL;
        }
    }
    return h ^ (h >> 32);
}

uint64_t fnv1a_hash(const char* text) { return KvClassHashFromName(text); }
