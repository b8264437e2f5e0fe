#include "model/attr/value/deformattr.h"

#include "foundation/text/strings.h"
#include "foundation/values/valuetext.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/object/object.h"

namespace {
// A NaN counts as moved.
bool moved(const KvVector2& v) { return v.x != 0 || v.y != 0; }
} // namespace

std::string DeformEncoder(const std::vector<KvVector2>& list)
{
    int count = 0;
    std::string entries;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!moved(list[i]))
            continue;
        ++count;
        entries += std::to_string(i) + " " + dnlib::FloatToKvString(list[i].x, 0, 2) + " " +
                   dnlib::FloatToKvString(list[i].y, 0, 2) + " ";
    }
    return dnlib::Format("%d ", count) + entries;
}

std::string KvDeformAttr::ToString() const
{
    const KvObject* cell = cellRef.object();
    std::string text = " cell: " + (cell ? cell->name() : std::string("???")) +
                       " verticeChgList: ";
    for (size_t i = 0; i < verticeChgList.size(); ++i)
        text += "#" + std::to_string(i) + " " + verticeChgList[i].toString() + " ";
    return text;
}

bool KvDeformAttr::save(KvXmlOArchive& ar, unsigned) const
{
    const int size = static_cast<int>(verticeChgList.size());
    const std::string encoded = DeformEncoder(verticeChgList);
    ar.save(KvNvp<int>("vsize", &size));
    ar.save(KvNvp<std::string>("vchg", &encoded));
    return true;
}

bool KvDeformAttr::load(KvXmlIArchive& ar, unsigned)
{
    int size = 0;
    std::string encoded;
    ar.load(KvNvp<int>("vsize", &size));
    ar.load(KvNvp<std::string>("vchg", &encoded));
    verticeChgList.assign(size > 0 ? static_cast<size_t>(size) : 0, KvVector2());

    DnStringArray tokens;
    for (std::string& token : dnlib::splitDnstring(encoded, ' '))
        tokens.append(std::move(token));
    int count = 0;
    if (!tokens.get(&count, 10))
        return true;
    for (int n = 0; n < count; ++n) {
        int index = 0;
        KvVector2 offset;
        if (!tokens.get(&index, 10) || !kvvalue::readFloat(tokens, &offset.x) ||
            !kvvalue::readFloat(tokens, &offset.y))
            break;
        if (index >= 0 && index < size)
            verticeChgList[static_cast<size_t>(index)] = offset;
    }
    return true;
}
