// The canvas commands of the panel: option toggles, edit-mode switches, the popups that edit
// the grid, colours and IK depth live, the manual weight dialog's commands and alignment.

#include "views/canvas/layoutgadget.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/log/log.h"
#include "foundation/math/openglmatrix.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/popupaligndialog.h"
#include "gui/widgets/popupcolordialog.h"
#include "gui/widgets/popupdialog.h"
#include "gui/widgets/popupguidelinesettingdialog.h"
#include "gui/widgets/popupplacement.h"
#include "model/anim/animation.h"
#include "model/attr/value/deformattr.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/mesh/meshpart.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutfunc.h"
#include "views/canvas/manualweighttool.h"
#include "views/popups/popupdrawpriosettingdialog.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A reference into the shared options: what is written through it holds at once for all users of
// the options, without a separate apply step.
KvLayoutViewSettings& settings() { return KvOption::getInstance()->layoutViewSettings; }

QColor qcolor(const KvTColor<unsigned char>& c) { return QColor(c.r, c.g, c.b, c.a); }

using Flag = bool KvLayoutViewSettings::*;

// The plain toggles: operation, option, command.
struct Toggle {
    const char* operation;
    Flag flag;
    const char* command;
};

// One row serves two places: callOperation flips the option through it, and updateCommandStates_
// sets the command's check from it. A plain toggle added here needs no other code in either.
const Toggle kToggles[] = {
    {"ShowGrid", &KvLayoutViewSettings::showGrid, "LoToggleShowGrid"},
    {"ToggleSnapToGrid", &KvLayoutViewSettings::snapToGrid, "LoToggleSnapToGrid"},
    {"ShowRuler", &KvLayoutViewSettings::showRuler, "LoToggleShowRuler"},
    {"ToggleSnapToGuideline", &KvLayoutViewSettings::snapToGuideline, "LoToggleSnapToGuideline"},
    {"ToggleCanvasFrame", &KvLayoutViewSettings::showCanvasFrame, "LoToggleShowCanvasFrame"},
    {"ToggleShowFocusFrame", &KvLayoutViewSettings::showFocusFrame, "LoToggleShowFocusFrame"},
    {"ToggleOutline", &KvLayoutViewSettings::showOutline, "LoToggleShowOutline"},
    {"ToggleShowBounds", &KvLayoutViewSettings::showBounds, "LoToggleShowBounds"},
    {"ToggleShowPathMode", &KvLayoutViewSettings::showMovePath, "LoToggleShowMovePath"},
    {"ToggleBoneDisp", &KvLayoutViewSettings::boneDisp, "LoToggleBoneDisp"},
    {"ToggleBoneWeightLayer", &KvLayoutViewSettings::weightOverlay, "LoToggleWeightDisp"},
    {"ToggleMaskDisp", &KvLayoutViewSettings::maskDisp, "LoToggleMaskDisp"},
    {"ToggleTransLock", &KvLayoutViewSettings::transLock, "LoToggleTransLock"},
    {"TogglePivotLock", &KvLayoutViewSettings::pivotLock, "LoTogglePivotLock"},
    {"ToggleRotLock", &KvLayoutViewSettings::rotLock, "LoToggleRotLock"},
    {"ToggleScaleLock", &KvLayoutViewSettings::scaleLock, "LoToggleScaleLock"},
    {"ToggleNormalPartsLock", &KvLayoutViewSettings::normalPartsLock, "LoToggleNormalPartsLock"},
    {"ToggleShowPartName", &KvLayoutViewSettings::showPartName, "LoToggleShowPartName"},
};

// The commands whose check shows an option, for the rebuild.
const std::pair<const char*, Flag> kCheckedFromOptions[] = {
    {"LoToggleAutoWeight", &KvLayoutViewSettings::autoWeight},
    {"LoToggleManualWeight", &KvLayoutViewSettings::manualWeight},
    {"LoDeformDragMode", &KvLayoutViewSettings::deformDragMode},
    {"LoBoneCreateMode", &KvLayoutViewSettings::boneCreateMode},
};

// A disabled command can keep its check, so both are asked. Manual weighting left on when setup
// mode ends is still checked but disabled, and then must not block the gizmo.
bool enabledAndChecked(const char* name)
{
    return isCommandEnabled(name) && isCommandChecked(name);
}

KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

// Null without a controller as well as when the controller has no state, so callers test the
// result before looking up parts.
KvAnimeState* playedState()
{
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

QPoint cursorPos() { return KvPopupPlacement::cursorPosition(); }

// The grid size of the animation, written as the slider moves.
class GridSizeListener : public KvCompositeSlider::EventHandler {
public:
    // The listener borrows both the core and the animation. The animation may be null, in which
    // case the slider moves but its values are ignored.
    GridSizeListener(LayoutCore& core, KvAnimation* animation) : m_core(core), m_animation(animation) {}
    void onValueChanged(QWidget*, double value) override
    {
        if (!m_animation)
            return;
        m_animation->settings.gridSize = static_cast<int32_t>(value);
        // Not undoable, but offered for saving.
        m_animation->setDirty_(true);
        m_core.requestUpdateGL();
    }

private:
    LayoutCore& m_core;
    KvAnimation* m_animation;
};

// Each distinct depth reached is one undoable settings change.
class IKLinkListener : public KvCompositeSlider::EventHandler {
public:
    IKLinkListener(LayoutCore& core, KvAnimation* animation) : m_core(core), m_animation(animation) {}
    void onValueChanged(QWidget*, double value) override
    {
        if (!m_animation)
            return;
        const int depth = static_cast<int>(value);
        // This test relies on the change being stored in settings.ik_depth before the next slider
        // event. Starting from a stored 3, the events 3, 4, 4, 5 then make two undoable changes,
        // to 4 and to 5.
        if (depth != m_animation->settings.ik_depth)
            gModelController.ChangeAnimationIKLink(depth);
        // The mode keeps a depth of its own, which is set even when the animation's was already
        // the same, so that the two cannot drift apart.
        m_core.GetMode().setIKDepth(depth);
    }

private:
    LayoutCore& m_core;
    KvAnimation* m_animation;
};

// The option colour the target names, opaque, written as the colour changes.
class ColorListener : public PopupColorDialog::EventHandler {
public:
    using Target = KvTColor<unsigned char>& (*)();
    // The target is a function and not a reference, so the option is looked up again at each
    // change. For the background, that lets backgroundColor() choose by the mode of that moment.
    ColorListener(LayoutCore& core, Target target) : m_core(core), m_target(target) {}
    void onColorChanged(QWidget*, const QColor& c) override
    {
        // Alpha is fixed at 255, whatever the popup's colour carries.
        m_target() = KvTColor<unsigned char>(static_cast<unsigned char>(c.red()),
                                             static_cast<unsigned char>(c.green()),
                                             static_cast<unsigned char>(c.blue()), 255);
        m_core.requestUpdateGL();
    }

private:
    LayoutCore& m_core;
    Target m_target;
};

void runColorPopup(QWidget* parent, LayoutCore& core, const char* caption, ColorListener::Target target)
{
    // A copy, not a reference: the listener overwrites the option while the popup is open, and
    // this still has the colour from before the first change.
    const KvTColor<unsigned char> kept = target();
    ColorListener listener(core, target);
    PopupColorDialog popup(parent);
    popup.setColorType(0);
    popup.setCaption(QString::fromStdString(KvGUIStringArgs(caption)));
    popup.setColor(qcolor(kept));
    popup.setEventHandler(&listener);
    popup.setPosition(cursorPos());
    if (popup.exec() != 0)
        target() = kept;
    core.requestUpdateGL();
}

KvTColor<unsigned char>& gridColor() { return settings().gridColor; }

KvTColor<unsigned char>& backgroundColor()
{
    // Setup mode has its own background colour, so the popup edits the one that belongs to the
    // current mode and leaves the other alone.
    return gController.IsModeSetup() ? settings().setupBgColor : settings().bgColor;
}

void runSlider(QWidget* parent, const char* caption, int min, int max, int value,
               KvCompositeSlider::EventHandler* listener)
{
    PopupSliderDialog popup(parent);
    popup.setCaption(QString::fromStdString(KvGUIStringArgs(caption)));
    popup.setValueType(KvCompositeSlider::Integer);
    // The limits go in before the value, so that the value is set against the final range and not
    // the slider's default one.
    popup.setMin(min);
    popup.setMax(max);
    popup.setValue(value);
    // Attached only after the starting values are in place. Otherwise setting up the popup could
    // itself reach the listener and count as a change of the animation.
    popup.setEventHandler(listener);
    popup.setPosition(cursorPos());
    popup.exec();
}

// Counts the ancestors: a root gives 0, its child 1, a grandchild 2. Null gives 0 as well. align_
// sorts by this number.
int depthOf(const KvPart* part)
{
    int depth = 0;
    for (const KvNode* node = part ? part->parent() : nullptr; node; node = node->parent())
        ++depth;
    return depth;
}

} // namespace

bool LayoutGadget::callOperation(const std::string& operation, const std::vector<double>& numbers)
{
    // The tables are searched one after another and the first match ends the search, so a name
    // must stand in only one of them. True means that the name was known, not that the operation
    // had something to act on.
    for (const Toggle& t : kToggles)
        if (operation == t.operation) {
            toggleSwitch(&(settings().*t.flag), t.command);
            return true;
        }
    // Only the first number is used, cut to a whole one: {2.0} gives 2, and an empty list gives 0.
    const int index = numbers.empty() ? 0 : static_cast<int>(numbers.front());
    if (operation == "ChangeManualWeightBrush" || operation == "ChangeManualWeightBone") {
        if (operation == "ChangeManualWeightBrush")
            ChangeManualWeightBrush(index);
        else
            ChangeManualWeightBone(index);
        return true;
    }
    using Op = void (LayoutGadget::*)();
    static const std::pair<const char*, Op> kOperations[] = {
        {"ZoomIn", &LayoutGadget::ZoomIn},
        {"ZoomOut", &LayoutGadget::ZoomOut},
        {"ZoomReset", &LayoutGadget::ZoomReset},
        {"StepBackAnime", &LayoutGadget::StepBackAnime},
        {"StepForwardAnime", &LayoutGadget::StepForwardAnime},
        {"MoveToPrevKeyAnime", &LayoutGadget::MoveToPrevKeyAnime},
        {"MoveToNextKeyAnime", &LayoutGadget::MoveToNextKeyAnime},
        {"TogglePlayStateAnime", &LayoutGadget::TogglePlayStateAnime},
        {"Deselect", &LayoutGadget::Deselect},
        {"FocusSelectionViewPosition", &LayoutGadget::FocusSelectionViewPosition},
        {"ToggleShowGizmoNormal", &LayoutGadget::ToggleShowGizmoNormal},
        {"ToggleDeformDragMode", &LayoutGadget::ToggleDeformDragMode},
        {"ToggleBoneCreateMode", &LayoutGadget::ToggleBoneCreateMode},
        {"ToggleParentalRelation", &LayoutGadget::ToggleParentalRelation},
        {"ToggleManualWeight", &LayoutGadget::ToggleManualWeight},
        {"ToggleAutoWeight", &LayoutGadget::ToggleAutoWeight},
        {"ChangeTransMode", &LayoutGadget::ChangeTransMode},
        {"ChangeScaleMode", &LayoutGadget::ChangeScaleMode},
        {"ChangeRotationMode", &LayoutGadget::ChangeRotationMode},
        {"SelectBackPart", &LayoutGadget::SelectBackPart},
        {"SelectForwardPart", &LayoutGadget::SelectForwardPart},
        {"ApplyMeshWeightAll", &LayoutGadget::ApplyMeshWeightAll},
        {"ResetMeshWeightAll", &LayoutGadget::ResetMeshWeightAll},
        {"ShowGridSizeDialog", &LayoutGadget::ShowGridSizeDialog},
        {"ShowGridColorDialog", &LayoutGadget::ShowGridColorDialog},
        {"ShowBGColorDialog", &LayoutGadget::ShowBGColorDialog},
        {"ShowIKLinkDialog", &LayoutGadget::ShowIKLinkDialog},
        {"ShowGuidelineSettingDialog", &LayoutGadget::ShowGuidelineSettingDialog},
        {"DrawPrioSetting", &LayoutGadget::DrawPrioSetting},
        {"AlignAnchor", &LayoutGadget::AlignAnchor},
        {"AlignDirect", &LayoutGadget::AlignDirect},
    };
    for (const auto& [name, op] : kOperations)
        if (operation == name) {
            (this->*op)();
            return true;
        }
    // The guideline operations of the core.
    using CoreOp = bool (LayoutCore::*)();
    static const std::pair<const char*, CoreOp> kCoreOperations[] = {
        {"DeleteGuideline", &LayoutCore::DeleteGuideline},
        {"DeleteGuidelineAll", &LayoutCore::DeleteGuidelineAll},
        {"CopyToGuidelineSetting", &LayoutCore::CopyToGuidelineSetting},
        {"PasteFromGuidelineSetting", &LayoutCore::PasteFromGuidelineSetting},
        {"ApplyGuidelineToAllAnim", &LayoutCore::ApplyGuidelineToAllAnim},
        {"LoadFromGuidelineFile", &LayoutCore::LoadFromGuidelineFile},
        {"SaveToGuidelineFile", &LayoutCore::SaveToGuidelineFile},
    };
    for (const auto& [name, op] : kCoreOperations)
        if (operation == name) {
            (m_core.*op)();
            // The core operation's own result is dropped, so the redraw is asked for whether or
            // not it changed anything.
            m_core.requestUpdateGL();
            return true;
        }
    // The manual weight dialog's own commands; without one they do nothing.
    using ToolOp = void (*)(IKvManualWeightTool&);
    static const std::pair<const char*, ToolOp> kToolOperations[] = {
        {"ChangeManualWeightModeDirect", [](IKvManualWeightTool& t) { t.ChangeModeDirect(); }},
        {"ChangeManualWeightModeBrush", [](IKvManualWeightTool& t) { t.ChangeModeBrush(); }},
        {"CopyManualWeight", [](IKvManualWeightTool& t) { t.Copy(); }},
        {"PasteManualWeight", [](IKvManualWeightTool& t) { t.Paste(); }},
        {"SwitchManualWeightPaintAndErase",
         [](IKvManualWeightTool& t) {
             // Both states are asked because the tool may be in neither, and it is then left as it
             // is.
             if (t.IsPaint())
                 t.ChangeErase();
             else if (t.IsErase())
                 t.ChangePaint();
         }},
        {"SwitchManualWeightViewFilter", [](IKvManualWeightTool& t) { t.SetViewFilter(!t.IsViewFilter()); }},
        {"SetManualWeightCircleSizeLarge", [](IKvManualWeightTool& t) { t.SetWeightCircleSizeLarge(); }},
        {"SetManualWeightCircleSizeMedium", [](IKvManualWeightTool& t) { t.SetWeightCircleSizeMedium(); }},
        {"SetManualWeightCircleSizeSmall", [](IKvManualWeightTool& t) { t.SetWeightCircleSizeSmall(); }},
        {"EditManualWeightBrush", [](IKvManualWeightTool& t) { t.EditBrush(); }},
        {"UndoManualWeight", [](IKvManualWeightTool& t) { t.Undo(); }},
        {"RedoManualWeight", [](IKvManualWeightTool& t) { t.Redo(); }},
    };
    for (const auto& [name, op] : kToolOperations)
        if (operation == name) {
            if (IKvManualWeightTool* tool = m_core.getManualWeightTool())
                op(*tool);
            // Also true without a tool, since the operation was recognised.
            return true;
        }
    return false;
}

void LayoutGadget::toggleSwitch(bool* flag, const char* command)
{
    *flag = !*flag;
    // The check is set from the flag's new value and not flipped on its own, so a check that was
    // out of step is put right here.
    KvGUI::SetCommandChecked(command, *flag);
    m_core.requestUpdateGL();
}

void LayoutGadget::ToggleSwitchChange(int mode)
{
    m_core.changeEditMode(mode);
    // Read back because the request is a toggle: asking for the mode that is already on can end in
    // another one. The three checks below follow the result and exclude each other, so 4 checks
    // only the scale command and 0 clears all three.
    const int now = m_core.GetMode().getEditMode();
    // A mode outside these four says nothing about the gizmo or vertex commands, so their checks
    // stay as they were.
    if (now != 0 && now != 2 && now != 4 && now != 8)
        return;
    KvGUI::SetCommandChecked("LoVertexMode", now == 8);
    KvGUI::SetCommandChecked("LoToggleShowGizomoSRT", now == 2);
    KvGUI::SetCommandChecked("LoShowGizomoScale", now == 4);
}

void LayoutGadget::UpdateGizmoCommandStatus()
{
    const bool allowed = !enabledAndChecked("LoDeformDragMode") && !enabledAndChecked("LoBoneCreateMode") &&
                         !enabledAndChecked("LoToggleManualWeight");
    KvGUI::SetCommandEnabled("LoToggleShowGizomoSRT", allowed);
    // When the gizmo is not allowed, only the mode drops to 0 and the command keeps its check.
    // Once the blocking command is off, the next call finds that check and brings mode 2 back,
    // without the user choosing the gizmo again.
    m_core.setEditMode(allowed && isCommandChecked("LoToggleShowGizomoSRT") ? 2 : 0);
}

void LayoutGadget::updateCommandStates_()
{
    for (const Toggle& t : kToggles)
        KvGUI::SetCommandChecked(t.command, settings().*t.flag);
    for (const auto& [command, flag] : kCheckedFromOptions)
        KvGUI::SetCommandChecked(command, settings().*flag);
    KvGUI::SetCommandChecked("LoToggleParentalRelation", m_core.GetMode().isParentalRelation());
    // Weighting and bone creation work on the setup pose, dragging a deform on the animation, so
    // the two sets of commands are enabled in opposite modes.
    const bool setup = m_core.GetMode().isSetupModeNow();
    for (const char* command : {"LoBtWeightSet", "LoBtWeightClear", "LoToggleManualWeight", "LoBoneCreateMode"})
        KvGUI::SetCommandEnabled(command, setup);
    KvGUI::SetCommandEnabled("LoDeformDragMode", !setup);
    // Has to follow the checks and enabled states set above, because it decides by reading them
    // back from the commands.
    UpdateGizmoCommandStatus();
    if (settings().boneCreateMode && setup)
        m_core.changeTopSelectOnly();
}

void LayoutGadget::ToggleShowGizmoNormal()
{
    ToggleSwitchChange(2);
    m_core.requestUpdateGL();
}

void LayoutGadget::ToggleDeformDragMode()
{
    toggleSwitch(&settings().deformDragMode, "LoDeformDragMode");
    // Comes after the switch, since it reads the check that toggleSwitch has just set. In the
    // other order the gizmo would lag one click behind.
    UpdateGizmoCommandStatus();
    m_core.requestUpdateGL();
}

void LayoutGadget::ToggleBoneCreateMode()
{
    toggleSwitch(&settings().boneCreateMode, "LoBoneCreateMode");
    UpdateGizmoCommandStatus();
    // Asked after the flip, so switching bone creation off leaves the selection alone.
    if (m_core.GetMode().isBoneCreateMode() && m_core.GetMode().isSetupModeNow())
        m_core.changeTopSelectOnly();
    m_core.requestUpdateGL();
}

void LayoutGadget::ToggleParentalRelation()
{
    // This flag lives in the core's mode and not in the options, so toggleSwitch does not serve
    // here and the check is set from the mode's answer.
    m_core.GetMode().ToggleParentalRelation();
    KvGUI::SetCommandChecked("LoToggleParentalRelation", m_core.GetMode().isParentalRelation());
    m_core.requestUpdateGL();
}

void LayoutGadget::ToggleAutoWeight() { toggleSwitch(&settings().autoWeight, "LoToggleAutoWeight"); }

void LayoutGadget::ToggleManualWeight()
{
    toggleSwitch(&settings().manualWeight, "LoToggleManualWeight");
    // The option flips in either case, but the window opens only if the command is enabled too.
    // Outside setup mode this therefore takes the hiding branch, even when the option has just
    // been switched on.
    if (enabledAndChecked("LoToggleManualWeight"))
        ShowManualWeightDialog();
    else
        HideManualWeightDialog();
    UpdateGizmoCommandStatus();
    m_core.requestUpdateGL();
}

void LayoutGadget::ShowManualWeightDialog()
{
    if (IKvManualWeightTool* tool = m_core.getManualWeightTool()) {
        // The window takes the keyboard focus from the canvas, so it is added as a handler of its
        // own and the layout keys go on working in it. Each way of closing must remove it again:
        // HideManualWeightDialog and onManualWeightFinished both do.
        if (QWidget* widget = tool->keyBindWidget())
            gKeyBindController.addHandler(widget, QList<QString>{QStringLiteral("Layout"), QString()});
        tool->Open(false);
    }
    // Automatic weighting and painting by hand exclude each other.
    if (settings().autoWeight) {
        KvLogId(INF, "InfoDisabledAutoWeight");
        // A flip is enough to switch it off, because this runs only while the option is on.
        ToggleAutoWeight();
    }
}

void LayoutGadget::HideManualWeightDialog()
{
    IKvManualWeightTool* tool = m_core.getManualWeightTool();
    if (!tool)
        return;
    // Removed before the window closes. Closing can lead on to onManualWeightFinished, which
    // removes the same widget once more, so removeHandler must accept one that is already gone.
    if (QWidget* widget = tool->keyBindWidget())
        gKeyBindController.removeHandler(widget);
    tool->Close();
}

void LayoutGadget::onManualWeightFinished()
{
    // Reached when the window has closed already, so only its key handler is left to remove and
    // Close() is not called again.
    if (IKvManualWeightTool* tool = m_core.getManualWeightTool())
        if (QWidget* widget = tool->keyBindWidget())
            gKeyBindController.removeHandler(widget);
    UpdateGizmoCommandStatus();
    m_core.requestUpdateGL();
}

// The core numbers these modes 0 for moving, 1 for rotating and 2 for scaling, which is not the
// order of the three methods here.
void LayoutGadget::ChangeTransMode() { m_core.ChangeKeyControlMode(0); }
void LayoutGadget::ChangeScaleMode() { m_core.ChangeKeyControlMode(2); }
void LayoutGadget::ChangeRotationMode() { m_core.ChangeKeyControlMode(1); }

void LayoutGadget::SelectBackPart()
{
    if (gController.getProject())
        m_core.SelectBackPart(false);
}

void LayoutGadget::SelectForwardPart()
{
    // One core method walks both ways: false goes to the part behind, true to the one in front.
    if (gController.getProject())
        m_core.SelectBackPart(true);
}

void LayoutGadget::ApplyMeshWeightAll()
{
    m_core.ApplyMeshWeightAll();
    m_core.requestUpdateGL();
}

void LayoutGadget::ResetMeshWeightAll()
{
    m_core.ResetMeshWeightAll();
    m_core.requestUpdateGL();
}

void LayoutGadget::ChangeManualWeightBrush(int index)
{
    if (IKvManualWeightTool* tool = m_core.getManualWeightTool())
        tool->ChangeBrush(index);
}

void LayoutGadget::ChangeManualWeightBone(int index)
{
    if (IKvManualWeightTool* tool = m_core.getManualWeightTool())
        tool->ChangeBone(index);
}

// ---- popups

void LayoutGadget::ShowGridSizeDialog()
{
    KvAnimation* animation = currentAnimation();
    // The listener lives on the stack, which is enough because runSlider returns only when the
    // popup has closed. The animation is fixed at opening, so all values of one popup go to the
    // same animation.
    GridSizeListener listener(m_core, animation);
    // The 32 is only what the slider shows when there is no animation. Nothing is stored then, as
    // the listener ignores the values.
    runSlider(this, "Grid Size", 2, 256, animation ? animation->settings.gridSize : 32, &listener);
    m_core.requestUpdateGL();
}

void LayoutGadget::ShowIKLinkDialog()
{
    KvAnimation* animation = currentAnimation();
    IKLinkListener listener(m_core, animation);
    // The depth runs from 1 to 16. The 3 is again just a display value for the case without an
    // animation.
    runSlider(this, "IK Link", 1, 16, animation ? animation->settings.ik_depth : 3, &listener);
}

void LayoutGadget::ShowGridColorDialog() { runColorPopup(this, m_core, "Grid Color", &gridColor); }

void LayoutGadget::ShowBGColorDialog() { runColorPopup(this, m_core, "Bg Color", &backgroundColor); }

void LayoutGadget::ShowGuidelineSettingDialog()
{
    KvLayoutViewSettings& s = settings();
    PopupGuidelineSettingDialog popup(this);
    popup.setColor(qcolor(s.guidelineColor));
    popup.setType(s.guidelineSolid ? LayoutGuideline::solid : LayoutGuideline::dotted);
    popup.setPosition(cursorPos());
    popup.exec();
    // This popup has no live listener, unlike the grid and background colours: its colour and line
    // type are read once, after it has closed.
    const QColor c = popup.getColor();
    s.guidelineColor = KvTColor<unsigned char>(static_cast<unsigned char>(c.red()),
                                               static_cast<unsigned char>(c.green()),
                                               static_cast<unsigned char>(c.blue()), 255);
    s.guidelineSolid = popup.getType() == LayoutGuideline::solid;
}

void LayoutGadget::DrawPrioSetting()
{
    PopupDrawPrioSettingDialog popup(this);
    // Redraws the canvas at each change while the popup is still open. The popup is a local
    // object, so the connection ends with it.
    connect(&popup, &PopupDrawPrioSettingDialog::settingChanged, this,
            [this] { m_core.requestUpdateGL(); });
    popup.setPosition(cursorPos());
    popup.exec();
    m_core.requestUpdateGL();
}

// ---- alignment

namespace {

struct Box {
    bool counted = false;
    KvVector3 leftTop{0, 0, 0}, rightBottom{0, 0, 0};
    void grow(float x, float y, float z)
    {
        // The first point sets both corners. Growing from the zero defaults instead would always
        // pull the world origin into the box.
        if (!counted) {
            counted = true;
            leftTop = {x, y, z};
            rightBottom = {x, y, z};
            return;
        }
        leftTop.x = std::min(leftTop.x, x);
        // World y points up, so the top is the largest y and the bottom the smallest. The points
        // (10, 5) and (-3, 20) give a left top of (-3, 20) and a right bottom of (10, 5). The z of
        // both corners stays that of the first point.
        leftTop.y = std::max(leftTop.y, y);
        rightBottom.x = std::max(rightBottom.x, x);
        rightBottom.y = std::min(rightBottom.y, y);
    }
};

} // namespace

bool LayoutGadget::alignBox_(KvVector3& leftTop, KvVector3& rightBottom)
{
    LayoutMode& mode = m_core.GetMode();
    LayoutPartsSelecter& selecter = m_core.GetSelecter();
    Box box;
    // The same choice between vertices and parts as in align_. The two conditions must stay alike,
    // or the popup would offer the box of one thing and move another.
    if ((mode.isDeformEditMode() || mode.isManualWeightMode()) && !selecter.selectedVertices.empty()) {
        KvPartState* target = m_core.GetFocusTargetFromCurrentPart();
        KvMeshPart* mesh = target ? target->meshPart : nullptr;
        if (!mesh)
            return false;
        // The selection holds plain indices, which may not fit the mesh now in focus, so those
        // outside its vertices are passed over here and in align_.
        for (int i : selecter.selectedVertices)
            if (i >= 0 && static_cast<size_t>(i) < mesh->worldVertices.size()) {
                const KvVector3& v = mesh->worldVertices[static_cast<size_t>(i)];
                box.grow(v.x, v.y, v.z);
            }
    } else {
        if (selecter.getSelectedParts().empty())
            return false;
        // Positions come from the played state, so the box fits the parts as they stand at the
        // current frame. Elements 12 to 14 of a world matrix are its translation: a part counts by
        // its origin and not by its drawn outline, which is also the point that align_ moves.
        KvAnimeState* played = playedState();
        for (KvPart* part : selecter.getSelectedParts())
            if (KvPartState* state = played ? played->partState(part) : nullptr)
                box.grow(state->worldMatrix[12], state->worldMatrix[13], state->worldMatrix[14]);
    }
    leftTop = box.leftTop;
    rightBottom = box.rightBottom;
    return true;
}

template <class Popup> void LayoutGadget::runAlignPopup_()
{
    // The box is worked out before the popup is built, so with nothing to align no window appears.
    // Both popup types must offer the same two signals and the same setters, as this body is
    // compiled for each of them.
    KvVector3 leftTop, rightBottom;
    if (!alignBox_(leftTop, rightBottom))
        return;
    Popup popup(this);
    connect(&popup, &Popup::alignHorz, this, &LayoutGadget::onAlignHorz);
    connect(&popup, &Popup::alignVert, this, &LayoutGadget::onAlignVert);
    popup.setLeftTop(leftTop);
    popup.setRightBottom(rightBottom);
    popup.setPosition(cursorPos());
    popup.exec();
}

void LayoutGadget::AlignAnchor() { runAlignPopup_<PopupAlignAnchorDialog>(); }

void LayoutGadget::AlignDirect() { runAlignPopup_<PopupAlignDirectDialog>(); }

// Horizontal alignment gives the selection a common x and vertical alignment a common y, which are
// axis 0 and axis 1 in align_.
void LayoutGadget::onAlignHorz(float x) { align_(x, false); }

void LayoutGadget::onAlignVert(float y) { align_(y, true); }

void LayoutGadget::align_(float value, bool vertical)
{
    using K = KvAttributeKind;
    // Lives until the method returns, so the attribute changes made for all selected parts are
    // undone together.
    KvUndoGroupScope group;
    LayoutMode& mode = m_core.GetMode();
    LayoutPartsSelecter& selecter = m_core.GetSelecter();
    const int axis = vertical ? 1 : 0;
    if ((mode.isDeformEditMode() || mode.isManualWeightMode()) && !selecter.selectedVertices.empty()) {
        KvPartState* target = m_core.GetFocusTargetFromCurrentPart();
        KvMeshPart* mesh = target ? target->meshPart : nullptr;
        if (!mesh)
            return;
        // The attribute holds a list for the whole mesh, so it is filled with the present offset
        // of every vertex first. Vertices that are not selected thereby keep their shape when the
        // list is written.
        KvDeformAttr deform;
        for (int i = 0; i < mesh->vertexCount; ++i)
            deform.verticeChgList.push_back(mesh->getOffsetLocalVertices(i));
        for (int i : selecter.selectedVertices) {
            const size_t at = static_cast<size_t>(i);
            // The sign is tested first: a negative index turned into size_t is a huge number and
            // must not be used as a position.
            if (i < 0 || at >= deform.verticeChgList.size() || at >= mesh->worldVertices.size())
                continue;
            const KvVector3& v = mesh->worldVertices[at];
            if (vertical)
                deform.verticeChgList[at].y += value - v.y;
            else
                deform.verticeChgList[at].x += value - v.x;
        }
        mesh->isVertexEditing = false;
        gModelController.ChangeAttribute(K::DEFM, deform, true, target->part(), -1);
        return;
    }
    // A copy of the selection, so sorting it does not disturb the selecter's own order, and the
    // loop below does not depend on the selection staying unchanged while attributes are written.
    std::vector<KvPart*> parts(selecter.getSelectedParts().begin(), selecter.getSelectedParts().end());
    // Parents move before their children, which are placed against the moved parent.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const KvPart* a, const KvPart* b) { return depthOf(a) < depthOf(b); });
    KvAnimeState* played = playedState();
    for (KvPart* part : parts) {
        // A part without a state in the played animation has no world position to start from and
        // is skipped, while the others are still aligned.
        KvPartState* state = played ? played->partState(part) : nullptr;
        if (!state)
            continue;
        KvOpenGLMatrix world;
        world.pushMatrix(state->worldMatrix);
        // Only the chosen axis of the translation is replaced, element 12 for x or 13 for y. The
        // other axis, the rotation and the scale keep their world values.
        world.m[12 + axis] = value;
        KvOpenGLMatrix parent;
        LayoutFunc::GetFocusAnimeParentMatrix(part, parent);
        // The stored position is relative to the parent, so the wanted world matrix is multiplied
        // by the parent's inverse. With an unrotated, unscaled parent at x 30, a target of 100
        // gives a local x of 70.
        parent.inverseMatrix();
        KvOpenGLMatrix local;
        local.multiply(world, parent);
        // Both axes are written though only one was asked for. Under a parent turned by 90
        // degrees, a move along world x is a move along local y, so writing x alone would put the
        // part in the wrong place.
        gModelController.ChangeAttribute(K::POSX, local.m[12], true, part, -1);
        gModelController.ChangeAttribute(K::POSY, local.m[13], true, part, -1);
        // Brings the part's matrix up to date before the next turn of the loop. A selected child
        // comes later in the order and takes its parent matrix from the moved state; without this
        // it would be placed against the old one.
        state->update();
    }
}
