/*
 * Writes and reads the packing settings as five named XML members; a name changed in save() has to
 * change in load() as well.
 */
#include "model/part/texpacksettings.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

bool KvTexPackSettings::save(KvXmlOArchive& ar, unsigned) const
{
    KvXmlOArchive::saveNvp(ar, KvNvp<KvPoint2>("maxSize", &maxSize));
    ar.save(KvNvp<bool>("forcePo2", &forcePo2));
    ar.save(KvNvp<bool>("forceSquare", &forceSquare));
    ar.save(KvNvp<int>("margin", &margin));
    ar.save(KvNvp<int>("padding", &padding));
    return true;
}

bool KvTexPackSettings::load(KvXmlIArchive& ar, unsigned)
{
    // Comes before the first load and lasts to the end, so that it covers all five.
    KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
    KvXmlIArchive::loadNvp(ar, KvNvp<KvPoint2>("maxSize", &maxSize));
    ar.load(KvNvp<bool>("forcePo2", &forcePo2));
    ar.load(KvNvp<bool>("forceSquare", &forceSquare));
    ar.load(KvNvp<int>("margin", &margin));
    ar.load(KvNvp<int>("padding", &padding));
    return true;
}
