/*
 * Keeps the drag records and held keys of a canvas and answers questions about the editor's mode.
 * The mode queries store nothing: they ask the options, the controller or the current canvas's
 * weight tool afresh. Pressing and releasing a key go through one key-to-bits mapping, so a
 * release clears what its press set as long as the binding stays the same.
 */
#include "views/canvas/layoutmode.h"

#include "edit/controllers/controller.h"
#include "foundation/log/assert.h"
#include "gui/commands/keybindcontroller.h"
#include "model/options/option.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/canvas/manualweighttool.h"

#include <algorithm>

namespace {

const KvLayoutViewSettings& viewSettings()
{
    return KvOption::getInstance()->layoutViewSettings;
}

// Null when there is no current canvas or it gives no weight tool; both callers then answer false.
IKvManualWeightTool* weightTool()
{
    LayoutCore* core = LayoutCoreHolder::getInstance()->getCurrent();
    return core ? core->getManualWeightTool() : nullptr;
}

// One key can give two bits: with the command bound to 0x20, the space bar yields SpaceKey and
// TransToolKey together. A bound value of 0 matches no key, not even key 0.
unsigned exkeyBits(unsigned key)
{
    unsigned bits = 0;
    if (key == 0x20)
        bits |= LayoutValue::SpaceKey;
    const int bound = gKeyBindController.getShortCutValueFromCommand("LoTransToolMode", "Layout");
    if (bound != 0 && static_cast<unsigned>(bound) == key)
        bits |= LayoutValue::TransToolKey;
    return bits;
}

} // namespace

void LayoutMode::DragTempData::copyMatrix(const float* m)
{
    // m must point to at least 16 readable floats.
    std::copy(m, m + 16, matrix);
}

void LayoutMode::DragTempData::copyPoint(int iIndex, const KvVector2& p)
{
    KV_ASSERT_RANGE(iIndex, 0, 4);
    point[iIndex] = p;
}

KvVector2& LayoutMode::DragTempData::getPoint(int iIndex)
{
    KV_ASSERT_RANGE(iIndex, 0, 4);
    return point[iIndex];
}

float LayoutMode::DragTempData::getPointX(int iIndex)
{
    return getPoint(iIndex).x;
}

float LayoutMode::DragTempData::getPointY(int iIndex)
{
    return getPoint(iIndex).y;
}

void LayoutMode::changeEditMode(LayoutValue::GUIMode mode)
{
    m_editMode = m_editMode == mode ? LayoutValue::GUIModeClassic : mode;
}

void LayoutMode::setExkey(unsigned key)
{
    m_keyBits |= exkeyBits(key);
}

void LayoutMode::unsetExkey(unsigned key)
{
    m_keyBits &= ~exkeyBits(key);
}

void LayoutMode::copyDragStartVertex(int iIndex, const KvVector2& p)
{
    KV_ASSERT_RANGE(iIndex, 0, 8);
    m_dragStartVertices[iIndex] = p;
}

bool LayoutMode::isSetupModeNow() const
{
    return gController.IsModeSetup();
}

bool LayoutMode::isDeformEditMode() const
{
    return viewSettings().deformDragMode;
}

bool LayoutMode::isManualWeightMode() const
{
    return viewSettings().manualWeight;
}

bool LayoutMode::isManualWeightEnable() const
{
    IKvManualWeightTool* tool = weightTool();
    return tool && tool->IsEnable();
}

bool LayoutMode::isManualWeightEditable() const
{
    IKvManualWeightTool* tool = weightTool();
    return tool && tool->IsEditable();
}

bool LayoutMode::isBoneCreateMode() const
{
    return viewSettings().boneCreateMode;
}

bool LayoutMode::isBoneCreateModeLock() const
{
    // Holding Alt lifts the lock; outside the setup mode the answer is false whatever the keys.
    return isBoneCreateMode() && isSetupModeNow() && !checkExckeyShift(LayoutValue::AltKey);
}

bool LayoutMode::isBoneCreateModeCtrl() const
{
    return isBoneCreateMode() && isSetupModeNow() && !checkExckeyShift(LayoutValue::CtrlKey);
}
