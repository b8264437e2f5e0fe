#pragma once
// The canvas's hit-test list (the drawn parts' corner quads of the last frame, back to front),
// its selected parts and its selected mesh vertices.

#include "foundation/values/vector.h"

#include <functional>
#include <list>
#include <unordered_map>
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
        m_mapped = 0;
    }
    // Room for that many entries, so that a frame's list is built without reallocating.
    void reserveCheckList(size_t count) { m_checkList.reserve(count); }
    void addCheckParts(const LayoutViewRenderPart& entry);
    // A new last entry of the part, its corners for the caller to fill.
    LayoutViewRenderPart& appendCheckPart(KvPart* part)
    {
        m_checkList.emplace_back();
        m_checkList.back().part = part;
        return m_checkList.back();
    }
    LayoutViewRenderPart* getViewRenderPart(KvPart* part) const;
    const std::vector<LayoutViewRenderPart>& checkList() const { return m_checkList; }
    // Marks the entries whose part is listed (and unmarks the rest), then runs the callback
    // on every entry in the list's order.
    void executeCheckingPart(const std::list<KvPart*>& parts,
                             const std::function<void(LayoutViewRenderPart&)>& callback);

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
    std::vector<LayoutViewRenderPart> m_checkList;
    // Indices into the check list, which stay valid while entries are added; filled on the
    // first look-up after entries came, so that building a frame's list costs no map.
    mutable std::unordered_map<KvPart*, size_t> m_partMap;
    mutable size_t m_mapped = 0;
};
