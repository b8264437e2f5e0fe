#include "model/attr/value/effectattr.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

std::string KvEffectAttr::ToString() const
{
    return "startTime: " + std::to_string(startTime) + " " + "speed: " + std::to_string(speed) +
           " " + "independent: " + (independent ? "true" : "false") + " ";
}

bool KvEffectAttr::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<int>("startTime", &startTime));
    ar.save(KvNvp<float>("speed", &speed));
    ar.save(KvNvp<bool>("independent", &independent));
    return true;
}

bool KvEffectAttr::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<int>("startTime", &startTime));
    ar.load(KvNvp<float>("speed", &speed));
    ar.load(KvNvp<bool>("independent", &independent));
    return true;
}
