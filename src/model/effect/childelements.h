#pragma once
// Walks the child elements of an archive's current node in document order, entering each in
// turn; text and comment nodes are passed over.

#include "foundation/xml/xmliarchive.h"

template <class Fn>
void KvForEachChildElement(KvXmlIArchive& ar, Fn fn)
{
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        const KvXmlNodeHandle previous = ar.pushNode(i);
        if (!previous)
            continue;
        if (ar.currentNode()->GetNodeType() == KvXmlNodeElement)
            fn(ar);
        ar.popNode(previous);
    }
}
