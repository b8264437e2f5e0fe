/*
 * Prints, stores and compares a value of four optional members. The flags themselves are never
 * written: save leaves out the members marked absent, and load sets each flag again from the child
 * names it finds.
 */
#include "model/attr/value/useranime.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

namespace {
const char* yesNo(bool b) { return b ? "true" : "false"; }
} // namespace

std::string KvUserAnime::ToString() const
{
    // Absent members are printed too, with the value they hold in memory.
    return std::string("useInteger: ") + yesNo(useInteger) + " \n" +
           "integer: " + std::to_string(integer) + " \n" + "usePoint: " + yesNo(usePoint) +
           " \n" + "point: " + point.toString() + " \n" + "useRect: " + yesNo(useRect) +
           " \n" + "rect: " + rect.toString() + " \n" + "useString: " + yesNo(useString) +
           " \n" + "string: " + string + " \n";
}

bool KvUserAnime::save(KvXmlOArchive& ar, unsigned) const
{
    if (useInteger)
        ar.save(KvNvp<int>("integer", &integer));
    if (usePoint)
        KvXmlOArchive::saveNvp(ar, KvNvp<KvPoint2>("point", &point));
    if (useRect)
        KvXmlOArchive::saveNvp(ar, KvNvp<KvTRect<int>>("rect", &rect));
    if (useString)
        ar.save(KvNvp<std::string>("string", &string));
    return true;
}

bool KvUserAnime::load(KvXmlIArchive& ar, unsigned)
{
    // The object may have been in use before; without this reset a member missing from the element
    // would still count as present.
    useInteger = usePoint = useRect = useString = false;
    const int count = ar.childCount();
    // Going through the children accepts them in any order and passes over unknown names. An
    // element with "rect" and "integer" sets just useRect and useInteger.
    for (int i = 0; i < count; ++i) {
        const std::string child = ar.childName(i);
        if (child == "integer") {
            useInteger = true;
            ar.load(KvNvp<int>("integer", &integer));
        } else if (child == "point") {
            usePoint = true;
            KvXmlIArchive::loadNvp(ar, KvNvp<KvPoint2>("point", &point));
        } else if (child == "rect") {
            useRect = true;
            KvXmlIArchive::loadNvp(ar, KvNvp<KvTRect<int>>("rect", &rect));
        } else if (child == "string") {
            useString = true;
            ar.load(KvNvp<std::string>("string", &string));
        }
    }
    return true;
}

bool KvUserAnime::operator==(const KvUserAnime& other) const
{
    // Two values with useInteger off but integers 0 and 5 are unequal.
    return useInteger == other.useInteger && usePoint == other.usePoint &&
           useRect == other.useRect && useString == other.useString &&
           integer == other.integer && point == other.point && rect == other.rect &&
           string == other.string;
}
