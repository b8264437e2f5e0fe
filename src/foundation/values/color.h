#pragma once
// An RGBA colour of any channel type: unsigned char (0..255) for attribute colours, float
// for drawing colours.

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

template <class T>
class KvTColor {
public:
    KvTColor() = default;
    KvTColor(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}

    // "r: 1 g: 2 b: 3 a: 4 " (floats with six decimals).
    virtual std::string toString() const;
    virtual std::string describe() const { return toString(); }

    // 8-bit colours only: the text AARRGGBB in upper-case hexadecimal. Reading returns
    // false, and keeps the colour, only for a number beyond 64 bits.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvTColor& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }

    T r{};
    T g{};
    T b{};
    T a{};
};

template <>
std::string KvTColor<unsigned char>::toString() const;
template <>
std::string KvTColor<float>::toString() const;
template <>
bool KvTColor<unsigned char>::save(KvXmlOArchive& ar, unsigned version) const;
template <>
bool KvTColor<unsigned char>::load(KvXmlIArchive& ar, unsigned version);
