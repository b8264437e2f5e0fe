#pragma once
// A rectangle: position and size.

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

template <class T>
class KvTRect {
public:
    KvTRect() = default;
    KvTRect(T x_, T y_, T w_, T h_) : x(x_), y(y_), w(w_), h(h_) {}

    // "x: 1 y: 2 w: 3 h: 4 "
    virtual std::string toString() const;
    virtual std::string describe() const { return toString(); }
    // Integer rectangles only: the text "x y w h".
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvTRect& o) const
    {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }

    T x{};
    T y{};
    T w{};
    T h{};
};

template <>
std::string KvTRect<int>::toString() const;
template <>
bool KvTRect<int>::save(KvXmlOArchive& ar, unsigned version) const;
template <>
bool KvTRect<int>::load(KvXmlIArchive& ar, unsigned version);
