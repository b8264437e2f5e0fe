/*
 * Specialises the text and archive methods of the rectangle for int, with position before size in
 * each form.
 */
#include "foundation/values/rect.h"

#include "foundation/text/strings.h"
#include "foundation/values/valuetext.h"

template <>
std::string KvTRect<int>::toString() const
{
    return dnlib::Format("x: %d y: %d w: %d h: %d ", x, y, w, h);
}

template <>
bool KvTRect<int>::save(KvXmlOArchive& ar, unsigned) const
{
    kvvalue::saveText(ar, dnlib::Format("%d %d %d %d", x, y, w, h));
    return true;
}

template <>
bool KvTRect<int>::load(KvXmlIArchive& ar, unsigned)
{
    DnStringArray tokens = DnSplitString(kvvalue::loadText(ar), " ");
    // The order must match save: "1 2 3 4" fills x, y, w, h, while "1 2" leaves w and h as they
    // were.
    tokens.get(&x, 10);
    tokens.get(&y, 10);
    tokens.get(&w, 10);
    tokens.get(&h, 10);
    return true;
}
