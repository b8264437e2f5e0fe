/*
 * Looks up the current item and turns the visible items into rows or parts. Both part functions
 * start from the virtual getVisibleItems, so a model that overrides it changes row numbers and
 * part list together.
 */
#include "edit/controllers/modelframecontrol.h"

#include "model/part/part.h"

#include <unordered_map>

MFCItem* IModelFrameControl::getCurrentItem()
{
    // -1 taken as unsigned is past every list.
    if (static_cast<unsigned>(currentItemIndex) >= openItems.size())
        return nullptr;
    return &openItems[static_cast<size_t>(currentItemIndex)];
}

void IModelFrameControl::visibleRowsOf(const std::vector<KvPart*>& parts, std::vector<int>& rows)
{
    rows.assign(parts.size(), -1);
    if (parts.empty())
        return;
    std::list<KvAtom*> atoms;
    getVisibleItems(atoms);
    // Rows are matched by address only, so the parts are never cast down.
    std::unordered_map<const KvAtom*, int> rowOf;
    int row = 0;
    // emplace keeps the first row when an atom is listed twice, while the counter still moves on.
    for (const KvAtom* atom : atoms)
        rowOf.emplace(atom, row++);
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto found = rowOf.find(parts[i]);
        if (found != rowOf.end())
            rows[i] = found->second;
    }
}

std::vector<KvPart*> IModelFrameControl::visibleParts()
{
    std::list<KvAtom*> atoms;
    getVisibleItems(atoms);
    std::vector<KvPart*> parts;
    parts.reserve(atoms.size());
    // Unchecked cast: a getVisibleItems override may list KvPart objects only.
    for (KvAtom* atom : atoms)
        parts.push_back(static_cast<KvPart*>(atom));
    return parts;
}
