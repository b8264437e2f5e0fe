/*
 * Stores the three renderer switches through one member list shared by saving and loading, which
 * keeps their element names equal.
 */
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

KV_XML_MEMBERS_IO(KvFmxSettings, members)
