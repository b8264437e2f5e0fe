#pragma once
// Colour blending of a part: one colour slot (an 8-bit colour with a blend rate), the colour
// blend value of the "VCOL" attribute and the part colour value of the "PCOL" attribute. The
// two attribute values have the same fields and file form; they differ in their defaults and
// their text form.

#include "foundation/values/color.h"
#include "foundation/values/enumnames.h"
#include "model/attr/attributekind.h"

#include <array>
#include <cstdint>
#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

class KvColorBlendValue {
public:
    KvColorBlendValue() = default;
    KvColorBlendValue(const KvTColor<unsigned char>& rgba_, float rate_) : rgba(rgba_), rate(rate_)
    {
    }

    // "rgba: <colour> rate: 1.000000 "
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "rgba", then "rate".
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    // Floats compare exactly: a NaN rate is unequal to everything.
    bool operator==(const KvColorBlendValue& other) const
    {
        return rgba == other.rgba && rate == other.rate;
    }

    KvTColor<unsigned char> rgba{128, 128, 128, 255};
    float rate = 1.0f;
};

class KvColorAnime {
public:
    KvColorAnime() = default;

    // Seven lines: target, blend type, the whole colour and the four corners.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "target", "blendType", then "color" for a whole target or "LT", "RT", "LB", "RB".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // Every field, whatever the target says.
    bool operator==(const KvColorAnime& other) const;

    KvColorBlendTarget target = KvColorBlendTarget::whole;
    KvBlendType blendType = KvBlendType::mix;
    KvColorBlendValue color;                 // used when target is whole
    std::array<KvColorBlendValue, 4> colors; // LT, RT, LB, RB; used otherwise
};

class KvPartsColorAnime {
public:
    // Every slot starts with defaultColor as it is at construction.
    KvPartsColorAnime();

    // Target and blend type on one line, the whole colour, then the four corners for a
    // vertex target or the first corner only otherwise.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // The same form as KvColorAnime.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvPartsColorAnime& other) const;

    // The colour new part colour values start with: (128, 128, 128, 255) until start-up and
    // the preferences set it; existing values keep theirs.
    static KvTColor<unsigned char> defaultColor;
    // Sets defaultColor from the option's 0xAARRGGBB form.
    static void setDefaultColorArgb(uint32_t argb);

    KvColorBlendTarget target = KvColorBlendTarget::whole;
    KvBlendType blendType = KvBlendType::mul;
    KvColorBlendValue color;
    std::array<KvColorBlendValue, 4> colors;
};
