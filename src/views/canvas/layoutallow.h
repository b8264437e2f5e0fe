/*
 * Declares const queries that are answered from their arguments and from global objects. The mode,
 * the selecter and the part are handed in on each call, while setup mode, the lock options and the
 * open project are looked up inside, so an answer can change without any change to this object.
 */
#pragma once
// What may be edited or shown for a part in the canvas's current mode.

#include "model/part/parttype.h"

class KvPart;
class KvPartState;
class LayoutMode;
class LayoutPartsSelecter;

class LayoutAllow {
public:
    bool isAllowDispGizmo(LayoutMode& mode) const;
    bool isAllowDrawOutLine(KvPartType type) const;
    bool isAllowDrawEditGrip(LayoutMode& mode, KvPartType type) const;
    // A null part gives false, as it does in the other queries that take a single part or state
    // pointer.
    bool isAllowPartScaleAttributeChange(LayoutMode& mode, KvPart* part) const;
    bool isAllowPartAttributeChange(LayoutMode& mode, KvPartType type) const;
    bool isDeformEditingNow(LayoutMode& mode, KvPartState* state) const;
    bool isManualWeightingNow(LayoutMode& mode, KvPartState* state) const;
    bool isAllowBoneAdd(LayoutMode& mode, KvPart* part) const;
    bool isDispTypeNULLPart(KvPartType type) const;
    bool isPartBoneFamily(KvPartType type) const;
    bool isPartMeshFamily(KvPartType type) const;
    bool isPartShapePoint(KvPart* part) const;
    bool isAllowRotationHandleDisp(LayoutPartsSelecter& selecter) const;
    bool isAllowPivotHandleDisp(LayoutPartsSelecter& selecter) const;
    bool isAllowBoneHandleDisp(LayoutMode& mode, LayoutPartsSelecter& selecter,
                               KvPart* part) const;
    bool isAllowMouseEvent(LayoutMode& mode) const;
    bool isAllowKeyEvent(LayoutMode& mode) const;
    bool isAllowDragDropMesh() const;
    bool isAllowMeshDropPart(KvPartType type) const;
};
