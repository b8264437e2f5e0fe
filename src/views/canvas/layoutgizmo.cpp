#include "views/canvas/layoutgizmo.h"

#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutfunc.h"

#include <cmath>

namespace {

// The centre square moves freely, the right arrow along x, the upper one along y; the left
// bar scales x, the lower one y, the squares down the lower-left diagonal both.
const LayoutGizmo::Handle kHandles[] = {
    {2, 0, 0, 5, 112, 112, 32, 32},  {2, 1, 1, 16, 239, 118, 18, 20}, {2, 1, 1, 16, 147, 125, 93, 6},
    {2, 2, 2, 17, 118, 0, 20, 18},   {2, 2, 2, 17, 126, 16, 4, 93},   {6, 3, 3, 18, 0, 118, 18, 20},
    {6, 3, 3, 18, 18, 126, 91, 4},   {6, 4, 4, 19, 118, 237, 20, 18}, {6, 4, 4, 19, 126, 147, 4, 90},
    {6, 5, 5, 20, 50, 184, 22, 22},  {6, 6, 5, 20, 27, 207, 22, 22},  {6, 7, 5, 20, 2, 230, 22, 22},
};

bool movesOnly(const LayoutGizmo::Handle& h) { return h.dragState == 5 || h.dragState == 16 || h.dragState == 17; }

} // namespace

void LayoutGizmo::ClearHitmark()
{
    for (int& mark : m_marks)
        mark = 1;
}

void LayoutGizmo::changeEditMode(int mode)
{
    m_editMode = mode;
    if (mode == LayoutValue::GUIModeGizmoScale) {
        m_marks[0] = 2;
        m_marks[1] = 0;
        m_marks[2] = 0;
        m_marks[6] = 2;
    }
    m_handles.clear();
    for (const Handle& h : kHandles)
        if (h.mask & mode)
            m_handles.push_back(h);
}

bool LayoutGizmo::isHitFunction(const KvVector2& pos, int& handle, int& piece)
{
    handle = piece = -1;
    if (!m_core)
        return false;
    const KvVector2 f = m_core->getFoucusTargetScreenPos();
    const bool restricted = LayoutFunc::isV4Project() && m_core->CurrentPart_IsRoot();
    for (const Handle& h : m_handles) {
        if (restricted && !movesOnly(h))
            continue;
        const KvVector2 corner = LayoutFunc::BmpCoordinateToScreen(static_cast<int>(h.x), static_cast<int>(h.y));
        // The picture's top-left lies 128 pixels left of and above the focus point.
        const float left = f.x + corner.x, top = f.y - corner.y;
        if (pos.x > left && pos.x < left + static_cast<float>(h.width) && pos.y > top &&
            pos.y < top + static_cast<float>(h.height)) {
            handle = h.handle;
            piece = h.piece;
            m_hoverState = static_cast<LayoutValue::Operate>(h.dragState);
            return true;
        }
    }
    if (restricted || m_editMode != LayoutValue::GUIModeGizmoSRT)
        return false;
    const float d = std::hypot(pos.x - f.x, pos.y - f.y);
    if (d > 68 && d < 84) {
        handle = 8;
        piece = 6;
        m_hoverState = LayoutValue::OperateRotate;
        return true;
    }
    return false;
}

bool LayoutGizmo::HitCheck(int, int, bool)
{
    if (!IsActiveGizumo() || !m_core)
        return false;
    const bool was = m_hot;
    m_hot = isHitFunction(m_core->mousePosition(), m_hoverHandle, m_hoverPiece);
    if (m_hot || was) {
        m_core->requestUpdateGL();
        return m_hot;
    }
    m_hoverState = LayoutValue::OperateNone;
    return false;
}
