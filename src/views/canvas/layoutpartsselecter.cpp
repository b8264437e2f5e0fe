/*
 * Keeps the drawn parts of a frame and the current selection, and answers questions about both.
 * Entries are appended while a frame is built, and the look-up by part indexes just those added
 * since the last look-up. MakeParentPartList reduces the selection to its topmost parts, so that
 * an operation on a parent is not applied to a selected child as well. The parts are plain
 * pointers which this class never deletes.
 */
#include "views/canvas/layoutpartsselecter.h"

#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/ik/ccdik.h"
#include "views/canvas/layoutallow.h"
#include "views/canvas/layoutfunc.h"
#include "views/canvas/layoutvalue.h"

#include <algorithm>

namespace {

// The played state is tested first, so a part without one never reaches the type test. An empty
// selection gives false.
bool anySelected(const std::list<KvPart*>& parts, bool (*test)(const KvPart*))
{
    return std::any_of(parts.begin(), parts.end(),
                       [test](const KvPart* p) { return KvPlayedPartState(p) && test(p); });
}

// Scales and rotations, which strict version-4 projects never apply to the root.
bool rootLeftOut(int state)
{
    using namespace LayoutValue;
    switch (state) {
    case OperateScaleByKey:
    case OperateScale:
    case OperateRotateByKey:
    case OperateRotate:
    case OperateScaleX:
    case OperateScaleY:
    case OperateScaleXY:
        return LayoutFunc::isV4Project();
    default:
        return false;
    }
}

} // namespace

void LayoutPartsSelecter::addCheckParts(const LayoutViewRenderPart& entry)
{
    m_checkList.push_back(entry);
}

LayoutViewRenderPart* LayoutPartsSelecter::getViewRenderPart(KvPart* part) const
{
    // m_mapped counts the entries already indexed: with 5 indexed and 8 in the list, entries 5 to
    // 7 are added now. A part entered twice is found at its later entry. The returned pointer
    // holds until the list reallocates or is cleared.
    for (; m_mapped < m_checkList.size(); ++m_mapped)
        m_partMap[m_checkList[m_mapped].part] = m_mapped;
    const auto it = m_partMap.find(part);
    return it == m_partMap.end() ? nullptr
                                 : const_cast<LayoutViewRenderPart*>(&m_checkList[it->second]);
}

void LayoutPartsSelecter::executeCheckingPart(
    const std::list<KvPart*>& parts, const std::function<void(LayoutViewRenderPart&)>& callback)
{
    // All marks are set before the first callback runs, so a callback can read any entry's mark.
    // It must not add entries, as that may reallocate the list being walked.
    for (LayoutViewRenderPart& entry : m_checkList)
        entry.selected = std::find(parts.begin(), parts.end(), entry.part) != parts.end();
    for (LayoutViewRenderPart& entry : m_checkList)
        callback(entry);
}

bool LayoutPartsSelecter::isSelectedPart(KvPart* part) const
{
    return std::find(selectedParts.begin(), selectedParts.end(), part) != selectedParts.end();
}

bool LayoutPartsSelecter::isIncludedMesh() const
{
    return anySelected(selectedParts, [](const KvPart* p) { return p->type == KvPartType::mesh; });
}

bool LayoutPartsSelecter::isIncludedBone() const
{
    return anySelected(selectedParts,
                       [](const KvPart* p) { return p->type == KvPartType::armature; });
}

bool LayoutPartsSelecter::isIncludedBoneFamily(LayoutAllow& allow) const
{
    return std::any_of(selectedParts.begin(), selectedParts.end(), [&](const KvPart* p) {
        // Parts that are not shown are left out here, unlike in the mesh and bone tests.
        return KvPlayedPartState(p) && p->show && allow.isPartBoneFamily(p->type);
    });
}

void LayoutPartsSelecter::addSelectVertices(int index, bool toggle)
{
    const auto it = std::find(selectedVertices.begin(), selectedVertices.end(), index);
    if (it == selectedVertices.end())
        selectedVertices.push_back(index);
    else if (toggle)
        selectedVertices.erase(it);
}

void LayoutPartsSelecter::removeSelectVertices(int index)
{
    selectedVertices.erase(std::remove(selectedVertices.begin(), selectedVertices.end(), index),
                           selectedVertices.end());
}

std::list<KvPart*> LayoutPartsSelecter::MakeParentPartList(int state) const
{
    if (!getCurrentKvProject())
        return {};
    if (selectedParts.size() == 1)
        return selectedParts;
    const bool withoutRoot = rootLeftOut(state);
    // A root that is left out does not count as an ancestor either, or its selected children would
    // be dropped with it. With the root, its child A and A's child B selected, a scale in a
    // version-4 project gives A, while an operation that includes the root gives the root.
    auto counts = [&](const KvPart* p) { return !(withoutRoot && p->isRoot()) && isSelectedPart(const_cast<KvPart*>(p)); };
    std::list<KvPart*> out;
    for (KvPart* part : selectedParts) {
        if (!counts(part))
            continue;
        bool below = false;
        // The walk goes on past unselected parents, since a selected grandparent covers the part
        // too.
        for (KvPart* up = part->parentPart(); up && !below; up = up->parentPart())
            below = counts(up);
        if (!below)
            out.push_back(part);
    }
    return out;
}
