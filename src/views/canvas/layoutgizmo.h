#pragma once
// The transform gizmo of the canvas. Its handles and drawing come later; the core already
// keeps it in step with the GUI mode.

#include "views/canvas/layoutvalue.h"

class LayoutCore;

class LayoutGizmo {
public:
    void setCore(LayoutCore* core) { m_core = core; }
    LayoutCore* getCore() const { return m_core; }
    void ClearHitmark() { m_hitmark = LayoutValue::OperateNone; }
    LayoutValue::Operate getHitmark() const { return m_hitmark; }
    void changeEditMode(int mode) { m_editMode = mode; }
    int getEditMode() const { return m_editMode; }
    void destroy() {}

private:
    LayoutCore* m_core = nullptr;
    LayoutValue::Operate m_hitmark = LayoutValue::OperateNone;
    int m_editMode = 0;
};
