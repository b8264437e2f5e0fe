#include "model/options/attrkindlist.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <deque>
#include <vector>

template <class List>
bool KvSaveAttrKindList(KvXmlOArchive& ar, const std::string& name, const List& list)
{
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, name);
    bool ok = true;
    for (const KvAttributeKind kind : list) {
        const std::string& tag = KvToString(kind);
        if (!ar.save(KvNvp<std::string>("item", &tag))) {
            ok = false;
            break;
        }
    }
    KvXmlOArchive::popNode_(ar, previous);
    return ok;
}

template <class List>
bool KvLoadAttrKindList(KvXmlIArchive& ar, const std::string& name, List& list)
{
    const KvXmlNodeHandle previous = ar.pushNode(name);
    if (!previous)
        return false;
    list.clear();
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        std::string tag;
        if (!ar.load(KvNvp<std::string>("", i, &tag, false)))
            continue;
        KvAttributeKind kind = KvAttributeKind::invalid;
        KvFromString(&kind, tag);
        if (kind != KvAttributeKind::invalid)
            list.push_back(kind);
    }
    ar.popNode(previous);
    return true;
}

template bool KvSaveAttrKindList(KvXmlOArchive&, const std::string&,
                                 const std::vector<KvAttributeKind>&);
template bool KvSaveAttrKindList(KvXmlOArchive&, const std::string&,
                                 const std::deque<KvAttributeKind>&);
template bool KvLoadAttrKindList(KvXmlIArchive&, const std::string&,
                                 std::vector<KvAttributeKind>&);
template bool KvLoadAttrKindList(KvXmlIArchive&, const std::string&,
                                 std::deque<KvAttributeKind>&);
