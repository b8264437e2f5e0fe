/*
 * Stores the handle defaults through one member list for both directions.
 */
#include "model/options/curveparametersettings.h"

#include "model/options/xmlmember.h"

namespace {
template <class Ar, class Self>
void members(Ar& ar, Self& self)
{
    KvXmlMember(ar, "syncHandles", self.syncHandles);
    // Covers the members read after it, so syncHandles must stay above.
    KvXmlOptionalScope<Ar> quiet(ar);
    KvXmlMember(ar, "frame", self.frame);
}
} // namespace

KV_XML_MEMBERS_IO(KvCurveParameterSettings, members)
