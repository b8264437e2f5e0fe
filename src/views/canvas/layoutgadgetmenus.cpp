// The context menus of the canvas: the ruler's, the main one and the two of manual weight
// painting, each built fresh, shown modally and destroyed when it closes.

#include "views/canvas/layoutgadget.h"

#include "foundation/qtsupport/stringresource.h"
#include "gui/commands/gui.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"
#include "model/anim/animation.h"
#include "views/canvas/manualweighttool.h"

#include <QSignalBlocker>

#include <map>
#include <string>

namespace {

// Context given to the entries of the ruler and manual weight menus; ShowContextMenu passes a
// different one for its own entries.
const QString kLayout = QStringLiteral("Layout");

// The casts cut towards zero, so 12.9 becomes 12 and -0.5 becomes 0. They are spelled out because
// a braced initializer does not allow narrowing from float to int.
QPoint at(float x, float y) { return {static_cast<int>(x), static_cast<int>(y)}; }

// Comes last in each Show method: exec returns once the menu has closed, so an entry added after
// it would not be seen.
void run(PopupMenu& menu, float x, float y)
{
    menu.setPosition(at(x, y));
    menu.exec(at(x, y));
}

// The command name also serves as the shortcut name unless one is given: "CutPart" is passed with
// "Cut", while "HidePart" uses "HidePart" for both. The check state is not passed here, only
// whether the entry can be checked.
void entry(PopupMenu& menu, const char* command, const QString& context, bool checkable = false,
           const char* shortcut = nullptr)
{
    const QString name = QString::fromLatin1(command);
    menu.addAction(name, shortcut ? QString::fromLatin1(shortcut) : name, context, QString(), checkable);
}

// One checkable entry per index of the map, running the group command named by the
// sub-menu's text with the index as its argument; the current one checked.
void fill(PopupMenu& sub, const std::map<int, std::string>& names, int current)
{
    sub.clear();
    // A std::map is walked in ascending key order, so entries are sorted by index and not by name:
    // indices 7, 0 and 3 appear as 0, 3, 7.
    for (const auto& [index, name] : names) {
        KvMenuAction* action = sub.addAction();
        action->setCheckable(true);
        action->set(sub.getText(), QString::number(index), QString::fromStdString(name), QString(), kLayout);
        // The entries share one command: each keeps its own check.
        const QSignalBlocker quiet(action);
        // At most one entry matches. If current is -1 or an index absent from the map, no entry is
        // checked.
        action->setChecked(index == current);
    }
    // Both callers set the enabled state again right after this call, adding their own condition
    // to the non-empty test.
    sub.setEnabled(!names.empty());
}

// The check marks are set on the commands by name, then the entries are added. Without a tool all
// three sizes are unchecked, because each test stops at the null pointer before calling it.
void circleSizes(PopupMenu& menu, IKvManualWeightTool* tool)
{
    auto* sizes = new PopupMenu(QStringLiteral("LoSetManualWeightCircleSize"), QString(), &menu);
    const struct {
        const char* command;
        bool on;
    } rows[] = {{"LoSetManualWeightCircleSizeLarge", tool && tool->IsWeightCircleSizeLarge()},
                {"LoSetManualWeightCircleSizeMedium", tool && tool->IsWeightCircleSizeMedium()},
                {"LoSetManualWeightCircleSizeSmall", tool && tool->IsWeightCircleSizeSmall()}};
    for (const auto& r : rows) {
        KvGUI::SetCommandChecked(r.command, r.on);
        entry(*sizes, r.command, kLayout, true);
    }
    menu.addMenu(sizes);
}

void viewFilter(PopupMenu& menu, IKvManualWeightTool* tool)
{
    KvGUI::SetCommandChecked("LoSwitchManualWeightViewFilter", tool && tool->IsViewFilter());
    entry(menu, "LoSwitchManualWeightViewFilter", kLayout, true);
}

// Fills the bone sub-menu from the tool's map of bone indices to names. Without a tool the map
// stays empty and the current index is -1, which leaves the sub-menu empty and disabled.
void boneMenu(PopupMenu& menu, IKvManualWeightTool* tool, bool enable)
{
    auto* bones = new PopupMenu(QStringLiteral("LoManualWeightBoneGroup"), QString(), &menu);
    std::map<int, std::string> names;
    if (tool)
        tool->GetBoneMap(names);
    fill(*bones, names, tool ? tool->GetCurrentBoneIndex() : -1);
    // Has to follow fill, which enables the sub-menu on the names alone: with five bones but
    // enable false, fill turns it on and this line turns it off again.
    bones->setEnabled(enable && !names.empty());
    menu.addMenu(bones);
}

} // namespace

// Picks one menu from the pointer's place and the current mode. Nothing opens while the mode
// disallows mouse events or the current animation is a sequence.
void LayoutGadget::onContextMenu(float x, float y, int)
{
    if (!m_core.GetAllow().isAllowMouseEvent(m_core.GetMode()))
        return;
    // A missing animation does not stop the menu; only an existing one that is a sequence does.
    if (KvAnimation* animation = m_core.GetCurrentAnimation(); animation && animation->isSequence())
        return;
    m_core.SetCursor(KvGUI::crDefault, 0);
    UpdateCursor();
    // The ruler is tested before the mode, so its menu also opens over the ruler during manual
    // weight painting.
    if (m_core.IsInsideRuler())
        ShowRulerContextMenu(x, y);
    else if (!m_core.GetMode().isManualWeightMode())
        ShowContextMenu(x, y);
    else if (m_core.GetMode().isManualWeightEditable())
        ShowManualWeightDirectContextMenu(x, y);
    else
        ShowManualWeightBrushContextMenu(x, y);
}

// Apart from LoToggleShowPartName, the commands listed here keep whatever enabled state they
// already have.
void LayoutGadget::ShowContextMenu(float x, float y)
{
    PopupMenu menu(QStringLiteral("LayoutContextMenu"), QString(), this);
    const QString global;
    entry(menu, "CutPart", global, false, "Cut");
    entry(menu, "CopyPart", global, false, "Copy");
    entry(menu, "PastePart", global, false, "Paste");
    menu.addSeparator();
    auto* labels = new PopupMenu(QStringLiteral("MenuItem_SetPartColorLabel"), QStringLiteral("B"), &menu);
    for (const char* command : {"SetPartColorLabelNone", "SetPartColorLabelRed", "SetPartColorLabelOrange",
                                "SetPartColorLabelYellow", "SetPartColorLabelGreen", "SetPartColorLabelBlue",
                                "SetPartColorLabelViolet", "SetPartColorLabelGray", "SetPartColorLabelCustom"})
        entry(*labels, command, global);
    menu.addMenu(labels);
    menu.addSeparator();
    entry(menu, "ExcludeChildSelection", global);
    entry(menu, "IncludeChildSelection", global);
    menu.addSeparator();
    entry(menu, "HidePart", global);
    entry(menu, "ShowHiddenParts", global);
    KvGUI::SetCommandEnabled("LoToggleShowPartName", true);
    entry(menu, "LoToggleShowPartName", global, true);
    menu.addSeparator();
    entry(menu, "LockPart", global);
    entry(menu, "UnlockAllParts", global);
    run(menu, x, y);
}

void LayoutGadget::ShowRulerContextMenu(float x, float y)
{
    PopupMenu menu(QStringLiteral("LayoutContextMenuRuler"), QString(), this);
    // One call decides three commands. With guidelines on the canvas but none selected by this
    // call, deleting one, copying and pasting are disabled, while deleting all stays enabled.
    const bool atPointer = m_core.SelectGuideline();
    KvGUI::SetCommandEnabled("LoDeleteGuideline", atPointer);
    KvGUI::SetCommandEnabled("LoDeleteGuidelineAll", m_core.HasGuideline());
    KvGUI::SetCommandEnabled("LoCopyToGuidelineSetting", atPointer);
    KvGUI::SetCommandEnabled("LoPasteFromGuidelineSetting", atPointer);
    for (const char* command : {"LoApplyGuidelineToAllAnim", "LoLoadFromGuidelineFile", "LoSaveToGuidelineFile"})
        KvGUI::SetCommandEnabled(command, true);
    entry(menu, "LoDeleteGuideline", kLayout);
    entry(menu, "LoDeleteGuidelineAll", kLayout);
    menu.addSeparator();
    entry(menu, "LoCopyToGuidelineSetting", kLayout);
    entry(menu, "LoPasteFromGuidelineSetting", kLayout);
    menu.addSeparator();
    entry(menu, "LoApplyGuidelineToAllAnim", kLayout);
    menu.addSeparator();
    entry(menu, "LoLoadFromGuidelineFile", kLayout);
    entry(menu, "LoSaveToGuidelineFile", kLayout);
    run(menu, x, y);
}

void LayoutGadget::ShowManualWeightDirectContextMenu(float x, float y)
{
    IKvManualWeightTool* tool = m_core.getManualWeightTool();
    const bool enable = m_core.GetMode().isManualWeightEnable();
    PopupMenu menu(QStringLiteral("LayoutContextMenuManualWeightDirect"), QString(), this);
    // Switching mode does not depend on enable, so the way to the brush menu stays open when
    // copying, pasting and the bone list are disabled.
    KvGUI::SetCommandEnabled("LoChangeManualWeightModeBrush", true);
    // Tested from left to right: CanCopy is called only when editing is enabled and a tool exists.
    KvGUI::SetCommandEnabled("LoCopyManualWeight", enable && tool && tool->CanCopy());
    KvGUI::SetCommandEnabled("LoPasteManualWeight", enable && tool && tool->CanPaste());
    KvGUI::SetCommandEnabled("LoSwitchManualWeightViewFilter", true);
    entry(menu, "LoChangeManualWeightModeBrush", kLayout);
    entry(menu, "LoCopyManualWeight", kLayout);
    entry(menu, "LoPasteManualWeight", kLayout);
    menu.addSeparator();
    boneMenu(menu, tool, enable);
    menu.addSeparator();
    viewFilter(menu, tool);
    circleSizes(menu, tool);
    run(menu, x, y);
}

void LayoutGadget::ShowManualWeightBrushContextMenu(float x, float y)
{
    IKvManualWeightTool* tool = m_core.getManualWeightTool();
    const bool enable = m_core.GetMode().isManualWeightEnable();
    PopupMenu menu(QStringLiteral("LayoutContextMenuManualWeightBrush"), QString(), this);
    KvGUI::SetCommandEnabled("LoChangeManualWeightModeDirect", true);
    KvGUI::SetCommandEnabled("LoSwitchManualWeightPaintAndErase", enable);
    KvGUI::SetCommandEnabled("LoEditManualWeightBrush", enable);
    KvGUI::SetCommandEnabled("LoSwitchManualWeightViewFilter", true);
    entry(menu, "LoChangeManualWeightModeDirect", kLayout);
    // No entry may be added between this one and the relabelling below, which finds it as the last
    // created action. While painting it reads as erase, while erasing as paint; in neither state
    // it keeps its own text.
    entry(menu, "LoSwitchManualWeightPaintAndErase", kLayout);
    // The entry names the mode it switches to.
    if (tool && (tool->IsPaint() || tool->IsErase()))
        menu.createdActions().back()->setText(qtliblayer::qtlStringResource::getTextsString(
            tool->IsPaint() ? "ManualWeightErase" : "ManualWeightPaint"));
    entry(menu, "LoEditManualWeightBrush", kLayout);
    menu.addSeparator();
    auto* brushes = new PopupMenu(QStringLiteral("LoManualWeightBrushGroup"), QString(), &menu);
    std::map<int, std::string> names;
    if (tool)
        tool->GetBrushMap(names);
    fill(*brushes, names, tool ? tool->GetCurrentBrushIndex() : -1);
    // As in boneMenu, this must come after fill so that the enable flag has the last word.
    brushes->setEnabled(enable && !names.empty());
    menu.addMenu(brushes);
    boneMenu(menu, tool, enable);
    menu.addSeparator();
    viewFilter(menu, tool);
    circleSizes(menu, tool);
    run(menu, x, y);
}
