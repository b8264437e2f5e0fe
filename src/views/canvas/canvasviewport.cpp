/*
 * Forwards requests about the canvas to the canvas objects that are current at the moment of the
 * call. Nothing is cached: the panel, the core or the info panel is looked up again in each method
 * and its pointer tested before use. Where both the panel and the core could do a job, the panel
 * is asked and the core serves as fallback. The weight window is reached through the current
 * panel, so its notices follow a change of panel.
 */
#include "views/canvas/canvasviewport.h"

#include "edit/controllers/controller.h"
#include "gui/widgets/openglwidget.h"
#include "model/options/option.h"
#include "playback/opengl/opengltexture.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/canvas/layoutgadget.h"
#include "views/canvas/layoutinfogadget.h"
#include "views/meshedit/manualweightdialog.h"

namespace {

// The core may be null and callers test it before use; the holder itself is expected to exist.
LayoutCore* current()
{
    return LayoutCoreHolder::getInstance()->getCurrent();
}

// Null comes back both without a panel and when the panel has no window to give, and callers treat
// the two cases alike.
ManualWeightDialog* weightDialog()
{
    LayoutGadget* panel = LayoutGadget::getCurrent();
    return panel ? panel->projectWeightDialog() : nullptr;
}

} // namespace

void KvCanvasViewPort::layoutRebuild(KvAnimation* animation)
{
    // Only one of the two is rebuilt from here: the core is addressed directly just when no panel
    // is there to do it.
    if (LayoutGadget* panel = LayoutGadget::getCurrent())
        panel->Rebuild(animation);
    else if (LayoutCore* core = current())
        core->Rebuild(animation);
    // The info panel shows the same animation's settings.
    layoutInfoRebuild(animation);
}

void KvCanvasViewPort::layoutProjectLoadSetup()
{
    if (LayoutGadget* panel = LayoutGadget::getCurrent())
        panel->ProjectLoadSetup();
}

void KvCanvasViewPort::layoutResetViewPosition()
{
    if (LayoutGadget* panel = LayoutGadget::getCurrent())
        panel->ResetViewPosition();
    else if (LayoutCore* core = current())
        core->resetViewPosition();
}

void KvCanvasViewPort::layoutRequestUpdate()
{
    LayoutCore* core = current();
    // Tested before the ruler is asked, because the ruler belongs to the core.
    if (!core)
        return;
    // An undo or redo may have changed the animation's guidelines; a running ruler drag
    // keeps its own until the release writes it.
    if (!core->GetRuler().isDragging())
        core->updateGuideline(true);
    // Also runs during a ruler drag, so the canvas is redrawn then with its guidelines left as
    // they are.
    core->requestUpdateGL();
}

void KvCanvasViewPort::layoutNudgeSize()
{
    LayoutGadget* panel = LayoutGadget::getCurrent();
    if (!panel)
        return;
    // Copied before the first resize, which changes what size() reports. A panel of 800 by 600
    // goes to 800 by 601 and back to 800 by 600.
    const QSize size = panel->size();
    panel->resize(size.width(), size.height() + 1);
    panel->resize(size);
}

void KvCanvasViewPort::layoutUpdateSubStatus()
{
    if (LayoutGadget* panel = LayoutGadget::getCurrent())
        panel->UpdateSubStatus();
}

void KvCanvasViewPort::layoutEnterDeformDragMode()
{
    LayoutGadget* panel = LayoutGadget::getCurrent();
    if (!panel)
        return;
    // The call toggles, so it is made only while the option is off; made with the option on, it
    // would switch the mode off.
    if (!KvOption::getInstance()->layoutViewSettings.deformDragMode)
        panel->ToggleDeformDragMode();
    if (gController.IsModeSetup())
        gController.ChangeSetupMode(false);
    // raise() in Qt reorders a widget among its siblings. A panel inside a container therefore
    // needs the container raised; a panel without a parent is raised itself.
    QWidget* shown = panel->parentWidget() ? panel->parentWidget() : panel;
    shown->raise();
}

void KvCanvasViewPort::deleteTexturesOfGroup(int group)
{
    LayoutGadget* panel = LayoutGadget::getCurrent();
    KvOpenGLWidget* view = panel ? panel->view() : nullptr;
    // Without a context there is nothing to make current, so the group is left alone.
    if (!view || !view->context())
        return;
    // OpenGL deletes from the context that is current in the calling thread, so the view's context
    // is bound just before the delete and released after it.
    view->makeCurrent();
    KvOpenGLTextureManager::instance()->deleteTextureByGroup(group);
    view->doneCurrent();
}

void KvCanvasViewPort::layoutInfoRebuild(KvAnimation* animation)
{
    if (LayoutInfoGadget::m_pForm)
        LayoutInfoGadget::m_pForm->Rebuild(animation);
}

void KvCanvasViewPort::layoutInfoSetEnabled(bool enabled)
{
    if (LayoutInfoGadget::m_pForm)
        LayoutInfoGadget::m_pForm->SetEnabled(enabled);
}

void KvCanvasViewPort::layoutInfoRebuild(KvAnimation* animation, bool flag)
{
    if (LayoutInfoGadget::m_pForm)
        LayoutInfoGadget::m_pForm->Rebuild(animation, flag);
}

void KvCanvasViewPort::layoutSetPartsSelection(const std::list<KvPart*>& parts)
{
    if (LayoutCore* core = current())
        core->SetPartsSelection(parts);
}

std::list<KvPart*> KvCanvasViewPort::layoutSelectedParts()
{
    LayoutCore* core = current();
    // The list is returned by value, so a caller may change the selection while walking it; the
    // pointers still refer to the live parts.
    return core ? core->GetSelecter().selectedParts : std::list<KvPart*>();
}

void KvCanvasViewPort::layoutChangePart(KvPart* part)
{
    if (LayoutCore* core = current())
        core->ChangePart(part);
}

void KvCanvasViewPort::layoutOnChangeTime(int frame)
{
    if (LayoutCore* core = current())
        core->OnChangeTime(frame);
}

float KvCanvasViewPort::layoutZoomScale()
{
    LayoutCore* core = current();
    // 1.0 means unscaled, which keeps a caller that divides by the zoom working without a core.
    return core ? static_cast<float>(core->GetCamera().getZoomScale()) : 1.0f;
}

void KvCanvasViewPort::layoutSetZoomTable(const std::vector<int>& percents)
{
    if (LayoutCore* core = current())
        core->GetCamera().setZoomTable(percents);
}

void KvCanvasViewPort::layoutZoomSetup(float percent)
{
    if (LayoutCore* core = current())
        core->GetCamera().ZoomSetup(percent);
    // Comes after the camera call, so the panel refreshes its status against the new zoom.
    if (LayoutGadget* panel = LayoutGadget::getCurrent())
        panel->UpdateSubStatus();
}

void KvCanvasViewPort::updatePart(KvPart* part)
{
    if (LayoutCore* core = current())
        core->OnPartUpdate(part);
}

void KvCanvasViewPort::weightDialogCloseProject(KvProject* project)
{
    if (ManualWeightDialog* dialog = weightDialog())
        dialog->OnCloseProject(project);
}

void KvCanvasViewPort::weightDialogChangeProject(KvProject* project)
{
    if (ManualWeightDialog* dialog = weightDialog())
        dialog->OnChangeProject(project);
}

void KvCanvasViewPort::weightDialogChangeAnimation(KvAnimation* animation)
{
    if (ManualWeightDialog* dialog = weightDialog())
        dialog->OnChangeAnimation(animation);
}

void KvCanvasViewPort::weightDialogChangePart(KvPart* part)
{
    if (ManualWeightDialog* dialog = weightDialog())
        dialog->OnChangePart(part);
}

void KvCanvasViewPort::weightDialogChangeVertexSelection(const std::vector<int>& vertices)
{
    if (ManualWeightDialog* dialog = weightDialog())
        dialog->OnChangeVertexSelection(vertices);
}

void KvCanvasViewPort::weightDialogUpdate()
{
    if (ManualWeightDialog* dialog = weightDialog())
        dialog->OnUpdate();
}

bool KvCanvasViewPort::weightDialogCanUndo()
{
    ManualWeightDialog* dialog = weightDialog();
    // No window answers the same as a window with nothing to undo.
    return dialog && dialog->CanUndo();
}

bool KvCanvasViewPort::weightDialogCanRedo()
{
    ManualWeightDialog* dialog = weightDialog();
    return dialog && dialog->CanRedo();
}

int KvCanvasViewPort::weightDialogViewFilterBoneId()
{
    ManualWeightDialog* dialog = weightDialog();
    // The whole && test selects the branch: -1 is returned without a window and also while the
    // window's view filter is off, so a bone index is reported only with the filter on.
    return dialog && dialog->IsViewFilter() ? dialog->GetCurrentBoneIndex() : -1;
}
