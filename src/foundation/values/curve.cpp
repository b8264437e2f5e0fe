#include "foundation/values/curve.h"

#include "foundation/text/strings.h"
#include "foundation/values/valuetext.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

bool KvCurve::save(KvXmlOArchive& ar, unsigned) const
{
    kvvalue::saveText(ar, dnlib::Format("%g %g %g %g", static_cast<double>(startTime),
                                        static_cast<double>(startValue),
                                        static_cast<double>(endTime),
                                        static_cast<double>(endValue)));
    ar.save(KvNvp<bool>("syncStartEnd", &syncStartEnd, true));
    return true;
}

bool KvCurve::load(KvXmlIArchive& ar, unsigned)
{
    // The element's own text; it stays in the document while the archive reads.
    const char* text = ar.text_("", -1, false);
    ar.read("syncStartEnd", true, &syncStartEnd);
    float* const handles[] = {&startTime, &startValue, &endTime, &endValue};
    kvvalue::readFloats(text ? text : "", handles, 4);
    return true;
}
