#include "model/attr/value/coloranime.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

namespace {

const char* const kCornerNames[4] = {"LT", "RT", "LB", "RB"};

// The two attribute values share their file form and equality.
template <class C>
void saveColorValue(KvXmlOArchive& ar, const C& c)
{
    KvXmlOArchive::saveEnumNvp(ar, "target", &c.target);
    KvXmlOArchive::saveEnumNvp(ar, "blendType", &c.blendType);
    if (c.target == KvColorBlendTarget::whole) {
        KvXmlOArchive::saveNvp(ar, KvNvp<KvColorBlendValue>("color", &c.color));
        return;
    }
    for (int i = 0; i < 4; ++i)
        KvXmlOArchive::saveNvp(ar, KvNvp<KvColorBlendValue>(kCornerNames[i], &c.colors[i]));
}

template <class C>
void loadColorValue(KvXmlIArchive& ar, C& c)
{
    KvXmlIArchive::loadEnumNvp(ar, "target", &c.target);
    KvXmlIArchive::loadEnumNvp(ar, "blendType", &c.blendType);
    if (c.target == KvColorBlendTarget::whole) {
        KvXmlIArchive::loadNvp(ar, KvNvp<KvColorBlendValue>("color", &c.color));
        return;
    }
    for (int i = 0; i < 4; ++i)
        KvXmlIArchive::loadNvp(ar, KvNvp<KvColorBlendValue>(kCornerNames[i], &c.colors[i]));
}

template <class C>
bool sameColorValue(const C& a, const C& b)
{
    return a.target == b.target && a.blendType == b.blendType && a.color == b.color &&
           a.colors == b.colors;
}

std::string line(const std::string& label, const std::string& text)
{
    return label + text + " \n";
}

} // namespace

std::string KvColorBlendValue::ToString() const
{
    return "rgba: " + rgba.toString() + " " + "rate: " + std::to_string(rate) + " ";
}

bool KvColorBlendValue::save(KvXmlOArchive& ar, unsigned) const
{
    KvXmlOArchive::saveNvp(ar, KvNvp<KvTColor<unsigned char>>("rgba", &rgba));
    ar.save(KvNvp<float>("rate", &rate));
    return true;
}

bool KvColorBlendValue::load(KvXmlIArchive& ar, unsigned)
{
    KvXmlIArchive::loadNvp(ar, KvNvp<KvTColor<unsigned char>>("rgba", &rgba));
    ar.load(KvNvp<float>("rate", &rate));
    return true;
}

std::string KvColorAnime::ToString() const
{
    std::string text = line("target: ", KvToString(target)) +
                       line("blendType: ", KvToString(blendType)) +
                       line("color: ", color.ToString());
    for (const KvColorBlendValue& corner : colors)
        text += line("colors[i]: ", corner.ToString());
    return text;
}

bool KvColorAnime::save(KvXmlOArchive& ar, unsigned) const
{
    saveColorValue(ar, *this);
    return true;
}

bool KvColorAnime::load(KvXmlIArchive& ar, unsigned)
{
    loadColorValue(ar, *this);
    return true;
}

bool KvColorAnime::operator==(const KvColorAnime& other) const
{
    return sameColorValue(*this, other);
}

KvTColor<unsigned char> KvPartsColorAnime::defaultColor{128, 128, 128, 255};

void KvPartsColorAnime::setDefaultColorArgb(uint32_t argb)
{
    defaultColor = KvTColor<unsigned char>(
        static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
        static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24));
}

KvPartsColorAnime::KvPartsColorAnime() : color(defaultColor, 1.0f)
{
    colors.fill(color);
}

std::string KvPartsColorAnime::ToString() const
{
    std::string text = "target: " + KvToString(target) + " " +
                       line("blendType: ", KvToString(blendType)) +
                       line("color: ", color.ToString());
    const int corners = target == KvColorBlendTarget::vertex ? 4 : 1;
    for (int i = 0; i < corners; ++i)
        text += line("colors[i]: ", colors[static_cast<size_t>(i)].ToString());
    return text;
}

bool KvPartsColorAnime::save(KvXmlOArchive& ar, unsigned) const
{
    saveColorValue(ar, *this);
    return true;
}

bool KvPartsColorAnime::load(KvXmlIArchive& ar, unsigned)
{
    loadColorValue(ar, *this);
    return true;
}

bool KvPartsColorAnime::operator==(const KvPartsColorAnime& other) const
{
    return sameColorValue(*this, other);
}
