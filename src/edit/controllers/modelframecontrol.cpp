#include "edit/controllers/modelframecontrol.h"

#include "model/part/part.h"

MFCItem* IModelFrameControl::getCurrentItem()
{
    // -1 taken as unsigned is past every list.
    if (static_cast<unsigned>(currentItemIndex) >= openItems.size())
        return nullptr;
    return &openItems[static_cast<size_t>(currentItemIndex)];
}

std::vector<KvPart*> IModelFrameControl::visibleParts()
{
    std::list<KvAtom*> atoms;
    getVisibleItems(atoms);
    std::vector<KvPart*> parts;
    parts.reserve(atoms.size());
    for (KvAtom* atom : atoms)
        parts.push_back(static_cast<KvPart*>(atom));
    return parts;
}
