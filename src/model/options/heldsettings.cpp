/*
 * Carries a record's child elements from reading to writing without interpreting them.
 */
#include "model/options/heldsettings.h"

bool KvHeldSettings::save(KvXmlOArchive& ar, unsigned) const
{
    elements.write(ar);
    return true;
}

bool KvHeldSettings::load(KvXmlIArchive& ar, unsigned)
{
    // The empty list means no element is skipped for its name.
    elements.keepUnknown(ar, {});
    return true;
}
