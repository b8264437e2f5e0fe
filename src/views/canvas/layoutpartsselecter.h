#pragma once
// The canvas's hit-test list (the drawn parts' corner quads of the last frame, back to front),
// its selected parts and its selected mesh vertices.

#include "foundation/values/vector.h"

#include <list>
#include <map>
#include <vector>

class KvPart;
class LayoutAllow;

// One drawn part: its corners (top left, top right, bottom right, bottom left when unrotated).
struct LayoutViewRenderPart {
    KvVector2 vertex[4];
    KvPart* part = nullptr;
    bool selected = false;
};

class LayoutPartsSelecter {
public:
    void clear()
    {
        clearCheckList();
        selectedParts.clear();
        selectedVertices.clear();
    }
    void clearCheckList()
    {
        m_checkList.clear();
        m_partMap.clear();
    }
    void addCheckParts(const LayoutViewRenderPart& entry);
    LayoutViewRenderPart* getViewRenderPart(KvPart* part) const;
    const std::list<LayoutViewRenderPart>& checkList() const { return m_checkList; }

    std::list<KvPart*>& getSelectedParts() { return selectedParts; }
    void addSelectParts(KvPart* part) { selectedParts.push_back(part); }
    bool isSelectedPart(KvPart* part) const;
    void clearSelectedParts() { selectedParts.clear(); }
    // Some selected part with a played state is a mesh, or a bone.
    bool isIncludedMesh() const;
    bool isIncludedBone() const;
    bool isIncludedBoneFamily(LayoutAllow& allow) const;

    void clearSelectedVertices() { selectedVertices.clear(); }
    // A present index is removed when toggling and kept otherwise.
    void addSelectVertices(int index, bool toggle);
    void removeSelectVertices(int index);

    // The parts an operation of that drag state applies to: the selected parts without those
    // below another selected part. Under "strictVer4" scales and rotations leave the root out.
    std::list<KvPart*> MakeParentPartList(int state = 0) const;

    std::list<KvPart*> selectedParts;
    std::vector<int> selectedVertices;

private:
    // A list, so that the map's pointers stay valid while entries are added.
    std::list<LayoutViewRenderPart> m_checkList;
    std::map<KvPart*, LayoutViewRenderPart*> m_partMap;
};
