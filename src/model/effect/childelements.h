#pragma once
// Walks the child elements of an archive's current node in document order, entering each in
// turn; text and comment nodes are passed over. One pass along the siblings: asking for each
// child by its position would walk the list again for every child of a long node list.

#include "foundation/xml/xmliarchive.h"

template <class Fn>
void KvForEachChildElement(KvXmlIArchive& ar, Fn fn)
{
    const KvXmlNodeHandle parent = ar.pushNode(0);
    if (!parent)
        return;
    for (KvXmlNodeHandle child = ar.currentNode(); child; child = child->GetNextSibling()) {
        ar.popNode(child); // makes the child the current node
        if (child->GetNodeType() == KvXmlNodeElement)
            fn(ar);
    }
    ar.popNode(parent);
}
