#pragma once
// A named colour tag. Cells carry tag names; the project keeps the list of tags.

#include "foundation/values/color.h"

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvTag {
public:
    KvTag() = default;

    // The tag dialog keeps names to this many characters.
    static int maxNameLength() { return 16; }

    // "name" and "color" child elements.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // Black on light colours, white on dark ones; alpha 255.
    KvTColor<unsigned char> textColor() const;

    bool operator==(const KvTag& other) const
    {
        return name == other.name && color == other.color;
    }

    std::string name;
    KvTColor<unsigned char> color{128, 128, 128, 255};
};
