#include "views/canvas/layoutpartsselecter.h"

#include "model/part/part.h"

#include <algorithm>

bool LayoutPartsSelecter::isIncludedBone() const
{
    return std::any_of(selectedParts.begin(), selectedParts.end(),
                       [](const KvPart* p) { return p->type == KvPartType::armature; });
}

std::list<KvPart*> LayoutPartsSelecter::MakeParentPartList() const
{
    std::list<KvPart*> out;
    for (KvPart* part : selectedParts) {
        bool below = false;
        for (KvPart* up = part->parentPart(); up && !below; up = up->parentPart())
            below = std::find(selectedParts.begin(), selectedParts.end(), up) !=
                    selectedParts.end();
        if (!below)
            out.push_back(part);
    }
    return out;
}
