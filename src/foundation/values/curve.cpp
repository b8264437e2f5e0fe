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
    const std::string text = kvvalue::loadText(ar);
    ar.load(KvNvp<bool>("syncStartEnd", &syncStartEnd, true));
    DnStringArray tokens = DnSplitString(text, " ");
    kvvalue::readFloat(tokens, &startTime);
    kvvalue::readFloat(tokens, &startValue);
    kvvalue::readFloat(tokens, &endTime);
    kvvalue::readFloat(tokens, &endValue);
    return true;
}
