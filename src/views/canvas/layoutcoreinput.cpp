/*
 * Turns the wheel into a brush change or a zoom, and keeps the world point under the pointer still
 * while zooming.
 */
#include "views/canvas/layoutcore.h"

#include "views/canvas/manualweighttool.h"

namespace {

// Keeps the world point under the screen point where it was before the camera zoomed.
void keepPointUnder(LayoutCamera& camera, const KvVector2& screen, const KvVector2& before)
{
    const KvVector2 after = camera.ScreenPosToWorldPos(screen.x, screen.y);
    // The pan counts from the origin, so that is set to the present position first. The shift is
    // given as a drag on the screen, where y runs against world y, hence the swapped difference.
    // If the point slid from x 100 to 90, a drag of -10 brings it back.
    camera.setPanOrigin(camera.getCameraPos());
    camera.cameraPan(after.x - before.x, before.y - after.y);
}

} // namespace

void LayoutCore::recvMouseWheelEvent(int delta, unsigned modifiers)
{
    // Set first because the key checks below read it. The wheel is ignored during a hand scroll,
    // whose pan origin a zoom would upset.
    m_mode.setExkeyShift(modifiers);
    if (m_mode.getDragState() == LayoutValue::OperateHandScroll)
        return;
    const bool control = m_mode.checkExckeyShift(LayoutValue::CtrlKey);
    const bool shift = m_mode.checkExckeyShift(LayoutValue::ShiftKey);
    if (m_pointerInside && (control || shift) && m_mode.isManualWeightMode() && getManualWeightTool() &&
        !getManualWeightTool()->IsEditable()) {
        const float step = delta >= 0 ? 5.0f : -5.0f;
        if (control)
            getManualWeightTool()->AddCurrentBrushRadius(step, true);
        else
            getManualWeightTool()->AddCurrentBrushPower(step, true);
    } else {
        DoZoom(delta);
    }
    requestUpdateGL();
}

void LayoutCore::DoZoom(int direction)
{
    m_camera.getZoomScale();
    const KvVector2 before = m_camera.ScreenPosToWorldPos(m_mousePos.x, m_mousePos.y);
    if (direction > 0)
        m_camera.ZoomIn();
    else if (direction < 0)
        m_camera.ZoomOut();
    m_camera.getZoomScale();
    // With the pointer outside there is no point to hold, so the camera position stays.
    if (m_pointerInside)
        keepPointUnder(m_camera, m_mousePos, before);
}

void LayoutCore::ZoomReset()
{
    const KvVector2 before = m_camera.ScreenPosToWorldPos(m_mousePos.x, m_mousePos.y);
    m_camera.ZoomSetup(100);
    if (m_pointerInside)
        keepPointUnder(m_camera, m_mousePos, before);
}
