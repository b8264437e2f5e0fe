/*
 * Formats an integer point and moves it through the XML archives as two numbers separated by a
 * blank.
 */
#include "foundation/values/point.h"

#include "foundation/text/strings.h"
#include "foundation/values/valuetext.h"

std::string KvPoint2::toString() const { return dnlib::Format("x: %d y: %d ", x, y); }

bool KvPoint2::save(KvXmlOArchive& ar, unsigned) const
{
    kvvalue::saveText(ar, dnlib::Format("%d %d", x, y));
    return true;
}

bool KvPoint2::load(KvXmlIArchive& ar, unsigned)
{
    DnStringArray tokens = DnSplitString(kvvalue::loadText(ar), " ");
    // A token that does not convert is not consumed, so the text "a 7" leaves both x and y
    // unchanged.
    tokens.get(&x, 10);
    tokens.get(&y, 10);
    return true;
}
