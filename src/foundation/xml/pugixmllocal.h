#pragma once
// What the pugixml back end's source files share and nothing else uses.

#include "foundation/xml/pugixmlinterface.h"

namespace kvpugi {

inline KvXmlNodeHandle wrap(pugi::xml_node node)
{
    if (!node)
        return {};
    return KvXmlNodeHandle(new KvPugiXmlNode(node));
}

inline KvXmlNodeHandle wrap(pugi::xml_attribute attr)
{
    if (!attr)
        return {};
    return KvXmlNodeHandle(new KvPugiXmlAttr(attr));
}

inline int countAttributes(pugi::xml_node node)
{
    int n = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        ++n;
    return n;
}

} // namespace kvpugi
