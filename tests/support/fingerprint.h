#pragma once
// FNV-1a over the bytes of each number, to pin down a long run of results in one value (the
// vectors and colours by their fields: they carry a virtual table pointer).

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kvtest {

struct Fingerprint {
    template <class T>
    void add(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    }
    void add(const KvVector2& v)
    {
        add(v.x);
        add(v.y);
    }
    void add(const KvTColor<unsigned char>& c)
    {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    uint64_t hash = 14695981039346656037ull;
};

} // namespace kvtest
