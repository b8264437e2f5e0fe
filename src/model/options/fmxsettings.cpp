#include "model/options/fmxsettings.h"

#include "model/options/xmlmember.h"

namespace {
template <class Ar, class Self>
void members(Ar& ar, Self& self)
{
    KvXmlMember(ar, "useDX", self.useDX);
    KvXmlMember(ar, "useDXSoftware", self.useDXSoftware);
    KvXmlMember(ar, "useDirect2D", self.useDirect2D);
}
} // namespace

bool KvFmxSettings::save(KvXmlOArchive& ar, unsigned) const
{
    members(ar, *this);
    return true;
}

bool KvFmxSettings::load(KvXmlIArchive& ar, unsigned)
{
    members(ar, *this);
    return true;
}
