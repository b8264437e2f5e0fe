#pragma once
// The canvas's enums. Their numbers are exchanged between the hit tests, the gizmo's handle
// table and the drag editor, so they are fixed.

namespace LayoutValue {

enum GUIMode {
    GUIModeClassic = 0,
    GUIModeGizmoSRT = 2,
    GUIModeGizmoScale = 4,
    GUIModeVertex = 8,
};

enum Operate {
    OperateNone = 0,
    OperateHandScroll = 1,
    OperateAreaSelect = 2,
    OperateIK = 3,
    OperateIKReset = 4,
    OperateMove = 5,
    OperateMoveByKey = 6,
    OperateScaleHandle = 7,
    OperateScaleByKey = 8,
    OperateScale = 9,
    OperateVertex = 10,
    OperateSize = 11,
    OperateRotateByKey = 12,
    OperateRotate = 13,
    OperatePivot = 14,
    OperatePivotAlt = 15,
    OperateMoveX = 16,
    OperateMoveY = 17,
    OperateScaleX = 18,
    OperateScaleY = 19,
    OperateScaleXY = 20,
    OperateSizeX = 21,
    OperateSizeY = 22,
    OperateBoneLength = 23,
    OperateBoneCreate = 24,
    OperateDeformStart = 25,
    OperateDeform = 26,
    OperateWeightPaint = 27,
};

enum KeyControlMode {
    KeyControlTrans = 0,
    KeyControlRotation = 1,
    KeyControlScale = 2,
};

enum ExKey {
    SpaceKey = 1,
    TransToolKey = 2,
};

enum ExKeyShift {
    ShiftKey = 1,
    CtrlKey = 2,
    AltKey = 4,
};

enum MouseEvent {
    MouseLeft = 1,
    MouseRight = 2,
    MouseMiddle = 3,
};

// The quad of parts without vertices of their own: top left, top right, bottom left, bottom
// right, each (x, y, z).
inline constexpr float unnormal_parts_vertices[12] = {-32, 32, 0, 32, 32, 0, -32, -32, 0, 32, -32, 0};

} // namespace LayoutValue
