#pragma once
// The value of the user data attribute: an integer, a point, a rectangle and a string, each
// present or not. A member marked absent keeps its value in memory; only its flag decides
// whether it is written.

#include "foundation/values/point.h"
#include "foundation/values/rect.h"

#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvUserAnime {
public:
    KvUserAnime() = default;

    // Eight lines: each flag followed by its member.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // The present members, always in the order "integer", "point", "rect", "string".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // The flags say which members the element holds; absent members keep their values.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // Every field, whatever the flags.
    bool operator==(const KvUserAnime& other) const;

    bool useInteger = false;
    bool usePoint = false;
    bool useRect = false;
    bool useString = false;
    int32_t integer = 0;
    KvPoint2 point;
    KvTRect<int> rect;
    std::string string;
};
