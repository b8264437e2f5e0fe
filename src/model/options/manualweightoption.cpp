/*
 * Reads and writes the settings of manual weight painting and its brushes as XML members: each
 * type lists its members once in a template that serves both save and load, so element names and
 * order match in both directions.
 */
#include "model/options/manualweightoption.h"

#include "model/options/xmlmember.h"

namespace {
template <class Ar, class Self>
void brushMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "index", self.index);
    KvXmlMember(ar, "name", self.name);
    KvXmlMember(ar, "radius", self.radius);
    KvXmlMember(ar, "hardness", self.hardness);
}

template <class Ar, class Self>
void optionMembers(Ar& ar, Self& self)
{
    KvXmlMember(ar, "brushPressure", self.brushPressure);
    KvXmlMember(ar, "paintRepeat", self.paintRepeat);
    KvXmlMember(ar, "paintPower", self.paintPower);
    KvXmlMember(ar, "currentIndex", self.currentIndex);
    KvXmlMember(ar, "brushParams", self.brushParams);
}
} // namespace

KV_XML_MEMBERS_IO(KvManualWeightOption::BrushParam, brushMembers)

KV_XML_MEMBERS_IO(KvManualWeightOption, optionMembers)
