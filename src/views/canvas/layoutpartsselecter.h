#pragma once
// The canvas's hit-test list, its selected parts and its selected mesh vertices.

#include <list>
#include <map>
#include <vector>

class KvPart;
class KvPartState;

// One part as the hit tests see it.
struct LayoutViewRenderPart {
    KvPart* part = nullptr;
    KvPartState* state = nullptr;
};

class LayoutPartsSelecter {
public:
    void clear()
    {
        hitTestList.clear();
        partMap.clear();
        selectedParts.clear();
        selectedVertices.clear();
    }
    void clearSelectedParts() { selectedParts.clear(); }
    void clearSelectedVertices() { selectedVertices.clear(); }
    // Whether a bone is among the selected parts.
    bool isIncludedBone() const;
    // The selected parts without those whose ancestor is selected too.
    std::list<KvPart*> MakeParentPartList() const;

    std::vector<LayoutViewRenderPart> hitTestList;
    std::map<KvPart*, LayoutViewRenderPart> partMap;
    std::list<KvPart*> selectedParts;
    std::vector<int> selectedVertices;
};
