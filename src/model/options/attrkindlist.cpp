/*
 * Forwards lists of attribute kinds to the general enum item list functions and instantiates both
 * templates for vector and deque, the containers callers can use.
 */
#include "model/options/attrkindlist.h"

#include "model/settings/settingsxml.h"

#include <deque>
#include <vector>

template <class List>
bool KvSaveAttrKindList(KvXmlOArchive& ar, const std::string& name, const List& list)
{
    return KvSaveEnumItemList(ar, name, list);
}

template <class List>
bool KvLoadAttrKindList(KvXmlIArchive& ar, const std::string& name, List& list)
{
    return KvLoadEnumItemList(ar, name, list);
}

// The template bodies are visible only in this source file, so another container type needs its
// own pair of instantiations here or its callers fail to link.
template bool KvSaveAttrKindList(KvXmlOArchive&, const std::string&,
                                 const std::vector<KvAttributeKind>&);
template bool KvSaveAttrKindList(KvXmlOArchive&, const std::string&,
                                 const std::deque<KvAttributeKind>&);
template bool KvLoadAttrKindList(KvXmlIArchive&, const std::string&,
                                 std::vector<KvAttributeKind>&);
template bool KvLoadAttrKindList(KvXmlIArchive&, const std::string&,
                                 std::deque<KvAttributeKind>&);
