#pragma once
// An integer point.

#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvPoint2 {
public:
    KvPoint2() = default;
    KvPoint2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    // "x: 1 y: 2 "
    virtual std::string toString() const;
    virtual std::string describe() const { return toString(); }
    // The text "x y"; reading keeps fields for which no number is left.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvPoint2& o) const { return x == o.x && y == o.y; }

    int32_t x = 0;
    int32_t y = 0;
};
