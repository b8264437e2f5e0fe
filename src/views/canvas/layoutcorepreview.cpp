// The drag in progress written into the played part states, so that the frame shows the
// part where it is being dragged before the release commits it.

#include "views/canvas/layoutcore.h"

#include "model/part/part.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutattributechange.h"
#include "views/canvas/layoutfunc.h"

#include <vector>

namespace {

bool isPreviewedDrag(int state)
{
    return state >= LayoutValue::OperateIK && state <= LayoutValue::OperateSizeY;
}

KvAnimeState* playedState()
{
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

// The states below the part evaluated again from its patched state. The playback helper
// evaluates the part it is given and that part's following siblings too, which would throw a
// patched translation away: it is given the first child.
void updateChildrenOf(KvPart* part)
{
    if (auto* child = static_cast<KvPart*>(part->firstChild()))
        KvPart_UpdateChild(child, false);
}

} // namespace

void LayoutCore::previewIKPull_(int state, KvPart* part)
{
    const LayoutMode::DragTempData* now = m_mode.getDragNow();
    const KvVector3* grabbed = m_mode.getIKEffecterPos();
    const bool own = state == LayoutValue::OperateIKReset;
    std::vector<KvPart*> turned;
    // The point of the part grabbed at the press swings towards the pointer.
    KVPartCcdIK(part, KvVector2(now->getMouseLocalX(), now->getMouseLocalY()),
                own ? part->IKDepth : m_mode.getIKDepth(), turned, true,
                KvVector2(grabbed->x, grabbed->y),
                own ? part->IKRotationArrow : IkRotationArrow::arrowfree);
    KvAnimeState* played = playedState();
    if (played && !m_mode.isSetupModeNow()) {
        // Constraints follow the pulled chain; the parts they turn are committed with it.
        std::vector<KvPart*> constrained;
        KvPartUpdateConstraint(played, constrained, nullptr);
        turned.insert(turned.end(), constrained.begin(), constrained.end());
    }
    m_mode.getIKModList().assign(turned.begin(), turned.end());
    if (played)
        played->meshUpdate();
}

void LayoutCore::previewState(int state, KvPartState* ps)
{
    using namespace LayoutValue;
    KvPart* part = ps ? ps->part() : nullptr;
    if (!part || !isPreviewedDrag(state) || part->locked || KvIsNormalPartsLockType(part->type))
        return;
    LayoutMode::DragTempData* start = m_mode.getDragStart();
    LayoutMode::DragTempData* now = m_mode.getDragNow();
    const bool several = m_selecter.selectedParts.size() > 1;
    switch (state) {
    case OperateIK:
    case OperateIKReset:
        previewIKPull_(state, part);
        return;
    case OperateMove:
    case OperateMoveByKey:
    case OperateMoveX:
    case OperateMoveY:
        ps->worldMatrix[12] += now->getDiffPosX();
        ps->worldMatrix[13] += now->getDiffPosY();
        ps->drawMatrix[12] += now->getDiffPosX();
        ps->drawMatrix[13] += now->getDiffPosY();
        if (m_mode.isParentalRelation())
            updateChildrenOf(part);
        return;
    case OperatePivot:
    case OperatePivotAlt: {
        if (!ps->cellValue.cell() || part->type == KvPartType::mesh)
            return;
        const KvVector2 change = LayoutAttributeChange::PivotChange(m_mode, ps, state);
        if (state == OperatePivot) {
            ps->worldMatrix[12] += now->getDiffPosX();
            ps->worldMatrix[13] += now->getDiffPosY();
            ps->drawMatrix[12] += now->getDiffPosX();
            ps->drawMatrix[13] += now->getDiffPosY();
        }
        ps->pivotOffset = {ps->pivotOffset.x + change.x, ps->pivotOffset.y + change.y};
        ps->update_vertices();
        // The release moves the children with the part whatever the parental relation.
        updateChildrenOf(part);
        return;
    }
    // The other drags show their drag-now values through the state's own matrix.
    case OperateRotateByKey:
    case OperateRotate: {
        if (part->type == KvPartType::armature && m_mode.isSetupModeNow())
            return;
        const float turned = now->getRotZ() - start->getRotZ();
        ps->rotation.z += turned;
        ps->update_matrix();
        if (!m_mode.isParentalRelation()) {
            // The children turn back by as much, keeping their world rotation as the
            // release will write it; put back first, so a second frame turns them once.
            LayoutFunc::restoreRotateChild(ps, true);
            LayoutFunc::addRotateChild(ps, KvVector3(0, 0, -turned), true);
        }
        updateChildrenOf(part);
        return;
    }
    case OperateScaleByKey:
    case OperateScale:
    case OperateScaleX:
    case OperateScaleY:
    case OperateScaleXY:
        if (several)
            ps->scale = {ps->scale.x * now->getScaleX(), ps->scale.y * now->getScaleY()};
        else
            ps->scale = {now->getScaleX(), now->getScaleY()};
        ps->update_matrix();
        updateChildrenOf(part);
        return;
    case OperateSize:
    case OperateSizeX:
    case OperateSizeY:
        ps->size = {ps->size.x + now->getSizeX() - start->getSizeX(),
                    ps->size.y + now->getSizeY() - start->getSizeY()};
        ps->update_matrix();
        ps->update_vertices();
        updateChildrenOf(part);
        return;
    case OperateVertex:
        if (part->type == KvPartType::mesh)
            return;
        ps->vertexValue = now->getVertexValue();
        ps->update_vertices();
        return;
    default:
        return;
    }
}
