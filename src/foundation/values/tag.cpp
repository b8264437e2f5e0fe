/*
 * Stores a tag as a name and a colour element, and picks a text colour that contrasts with the
 * tag's colour.
 */
#include "foundation/values/tag.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

bool KvTag::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp("name", &name));
    KvXmlOArchive::saveColor(ar, KvNvp("color", &color));
    return true;
}

bool KvTag::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp("name", &name));
    KvXmlIArchive::loadColor(ar, KvNvp("color", &color));
    return true;
}

KvTColor<unsigned char> KvTag::textColor() const
{
    // The weights add up to 1, so l stays within 0..255: pure green gives 153 and black text, pure
    // red 76.5 and white text. Alpha plays no part.
    const float l = (0.3f * static_cast<float>(color.r) + 0.6f * static_cast<float>(color.g)) +
                    0.1f * static_cast<float>(color.b);
    if (l >= 128.0f)
        return {0, 0, 0, 255};
    return {255, 255, 255, 255};
}
