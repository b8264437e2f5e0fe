/*
 * Writes the four curve handles as one text with the sync flag as an attribute, and reads them
 * back. Both ways of loading end in the same helper, so the handles are parsed alike.
 */
#include "foundation/values/curve.h"

#include "foundation/text/floattext.h"
#include "foundation/values/valuetext.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

bool KvCurve::save(KvXmlOArchive& ar, unsigned) const
{
    const float handles[] = {startTime, startValue, endTime, endValue};
    kvvalue::saveText(ar, KvFloatTextsG(handles, 4));
    ar.save(KvNvp<bool>("syncStartEnd", &syncStartEnd, true));
    return true;
}

bool KvCurve::load(KvXmlIArchive& ar, unsigned)
{
    // The element's own text; it stays in the document while the archive reads.
    const char* text = ar.text_("", -1, false);
    ar.read("syncStartEnd", true, &syncStartEnd);
    readHandles_(ar, text);
    return true;
}

void KvCurve::loadFrom(const KvXmlIArchive& ar, const char* handles, const char* syncStartEnd_)
{
    // An absent attribute leaves the flag at its current value.
    if (syncStartEnd_)
        ar.convert(syncStartEnd_, &syncStartEnd);
    readHandles_(ar, handles);
}

void KvCurve::readHandles_(const KvXmlIArchive& ar, const char* text)
{
    // This order must match the array in save, or times and values would swap places.
    float* const handles[] = {&startTime, &startValue, &endTime, &endValue};
    if (ar.decimalPoint() < 0)
        kvvalue::readFloats(text ? text : "", handles, 4);
    else
        kvvalue::readFloats(text ? text : "", handles, 4, ar.decimalPoint() != 0);
}
