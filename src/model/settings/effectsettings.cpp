/*
 * Saves and loads the grid size as XML through one shared template.
 */
#include "model/settings/effectsettings.h"

#include "model/options/xmlmember.h"

namespace {
template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "gridSize", s.gridSize);
}
} // namespace

KV_XML_MEMBERS_IO(KvEffectSettings, members)
