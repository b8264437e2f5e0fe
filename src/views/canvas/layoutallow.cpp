/*
 * Answers yes or no questions about what the canvas may show or let the user change, judged from
 * the part type, the edit mode, setup mode, the lock options and the open project. The class keeps
 * no state, so an answer holds only until the mode, selection or options change. Many methods test
 * membership in a written list of part types, and a type missing from such a list is refused.
 * isAllowDrawEditGrip and isAllowMeshDropPart work the other way and list the types they refuse.
 */
#include "views/canvas/layoutallow.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/partability.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/ik/ccdik.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutmode.h"
#include "views/canvas/layoutpartsselecter.h"

#include <initializer_list>

namespace {

using T = KvPartType;

bool oneOf(KvPartType type, std::initializer_list<KvPartType> types)
{
    for (KvPartType t : types)
        if (t == type)
            return true;
    return false;
}

// A mesh while its vertices are dragged or weighted is not edited as a part.
bool meshInVertexWork(LayoutMode& mode, KvPartType type)
{
    return type == T::mesh && (mode.isDeformEditMode() || mode.isManualWeightMode());
}

bool projectWithAnimation()
{
    const KvProject* project = gController.getProject();
    return project && project->currentAnimation();
}

} // namespace

bool LayoutAllow::isAllowDispGizmo(LayoutMode& mode) const
{
    // Hidden in two named modes, so a mode added later shows the gizmo unless it is named here.
    const auto m = mode.getEditMode();
    return m != LayoutValue::GUIModeClassic && m != LayoutValue::GUIModeVertex;
}

bool LayoutAllow::isAllowDrawOutLine(KvPartType type) const
{
    return oneOf(type, {T::null, T::normal, T::shape, T::text, T::nines, T::instance, T::effect,
                        T::mesh, T::mask, T::camera});
}

bool LayoutAllow::isAllowDrawEditGrip(LayoutMode& mode, KvPartType type) const
{
    const int n = static_cast<int>(type);
    // The upper bound is inclusive: a type with the value 15 can have a grip, one with 16 cannot.
    // Within the range three types are cut out by name.
    if (n < 0 || n > 15 ||
        oneOf(type, {T::armature, T::movenode, T::transform_constraint}))
        return false;
    return !meshInVertexWork(mode, type);
}

bool LayoutAllow::isAllowPartScaleAttributeChange(LayoutMode& mode, KvPart* part) const
{
    if (!part || meshInVertexWork(mode, part->type))
        return false;
    // A part flattened in either axis has no inverse matrix to turn a mouse movement into its own
    // axes, so a world scale of (1, 0) is refused.
    const KvVector2 scale = KvPart_GetWorldScale(part);
    if (scale.x == 0 || scale.y == 0)
        return false;
    if (mode.isBoneCreateModeLock())
        return false;
    // Bones are decided here, which is why armature does not appear in the list below: they scale
    // while animating but not in setup mode.
    if (part->type == T::armature)
        return !mode.isSetupModeNow();
    return oneOf(part->type, {T::null, T::normal, T::shape, T::text, T::nines, T::instance,
                              T::effect, T::mask, T::camera, T::mesh, T::constraint, T::joint,
                              T::bonepoint});
}

bool LayoutAllow::isAllowPartAttributeChange(LayoutMode& mode, KvPartType type) const
{
    if (meshInVertexWork(mode, type) || mode.isBoneCreateModeLock())
        return false;
    // Unlike the scale test, this list holds armature, so a bone passes in setup mode as well.
    return oneOf(type, {T::null, T::normal, T::shape, T::text, T::nines, T::instance,
                        T::armature, T::effect, T::mesh, T::constraint, T::mask, T::joint,
                        T::bonepoint, T::camera});
}

bool LayoutAllow::isDeformEditingNow(LayoutMode& mode, KvPartState* state) const
{
    // Needs setup mode off, while isManualWeightingNow needs it on, so the two never hold
    // together. A null state answers false.
    return !gController.IsModeSetup() && state && state->IsMeshInitOK() &&
           mode.isDeformEditMode();
}

bool LayoutAllow::isManualWeightingNow(LayoutMode& mode, KvPartState* state) const
{
    return gController.IsModeSetup() && state && state->IsMeshInitOK() &&
           mode.isManualWeightMode();
}

bool LayoutAllow::isAllowBoneAdd(LayoutMode& mode, KvPart* part) const
{
    return part && isEnablePartDropFunction(part, T::armature) && mode.isBoneCreateMode();
}

bool LayoutAllow::isDispTypeNULLPart(KvPartType type) const
{
    return oneOf(type, {T::null, T::effect, T::movenode, T::constraint, T::joint, T::bonepoint,
                        T::transform_constraint, T::camera, T::kvaudio});
}

bool LayoutAllow::isPartBoneFamily(KvPartType type) const
{
    return oneOf(type, {T::armature, T::constraint, T::joint, T::bonepoint});
}

bool LayoutAllow::isPartMeshFamily(KvPartType type) const
{
    // The four types of isPartBoneFamily plus mesh. The lists are written separately, so a bone
    // type added to one has to be added to the other.
    return oneOf(type, {T::mesh, T::armature, T::constraint, T::joint, T::bonepoint});
}

bool LayoutAllow::isPartShapePoint(KvPart* part) const
{
    // A shorter list than isDispTypeNULLPart: movenode, transform_constraint and kvaudio are not
    // in it.
    return part && oneOf(part->type, {T::null, T::effect, T::constraint, T::joint, T::bonepoint,
                                      T::camera});
}

bool LayoutAllow::isAllowRotationHandleDisp(LayoutPartsSelecter& selecter) const
{
    // Refused only for a selection with a bone in setup mode. LayoutAttributeChange uses the same
    // answer to stop drags of several parts.
    return !gController.IsModeSetup() || !selecter.isIncludedBone();
}

bool LayoutAllow::isAllowPivotHandleDisp(LayoutPartsSelecter& selecter) const
{
    const KvLayoutViewSettings& s = KvOption::getInstance()->layoutViewSettings;
    if (s.transLock || s.pivotLock || s.normalPartsLock)
        return false;
    // One suitable part is enough. It must show a cell, because a pivot change is measured as a
    // fraction of the cell's size.
    for (KvPart* part : selecter.MakeParentPartList(LayoutValue::OperatePivot)) {
        const KvPartState* state = KvPlayedPartState(part);
        if (state && state->cellValue.cell() && part->type != T::mesh)
            return true;
    }
    return false;
}

bool LayoutAllow::isAllowBoneHandleDisp(LayoutMode& mode, LayoutPartsSelecter& selecter,
                                        KvPart* part) const
{
    // Exactly one part must be selected; two selected bones show no handle.
    return part && !meshInVertexWork(mode, part->type) && part->type == T::armature &&
           selecter.selectedParts.size() == 1 && gController.IsModeSetup();
}

bool LayoutAllow::isAllowMouseEvent(LayoutMode& mode) const
{
    return projectWithAnimation() && !mode.isControlKeyboardNow();
}

bool LayoutAllow::isAllowKeyEvent(LayoutMode&) const
{
    // Stays true while a keyboard operation runs, although the mouse is then blocked; otherwise
    // the operation would lose its own input.
    return projectWithAnimation();
}

bool LayoutAllow::isAllowDragDropMesh() const
{
    const KvProject* project = gController.getProject();
    return project && project->supportsFeature("mesh");
}

bool LayoutAllow::isAllowMeshDropPart(KvPartType type) const
{
    return !oneOf(type, {T::joint, T::bonepoint, T::constraint});
}
