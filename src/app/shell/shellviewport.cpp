/*
 * Carries the editing side's notices and questions to the panels, the time line, the dialogs and
 * the preview window. Views are looked up at the moment of a call, through a global, a static form
 * pointer or a holder, and where one is absent the call usually does nothing or gives a neutral
 * answer such as null or -1. Panels made on first use go through makePanelForProject before they
 * are addressed, while the attribute panel, the project tree and the time line are only looked up.
 * Some overrides also call KvCanvasViewPort, so that the canvas hears the same news. projectBusy
 * keeps an animation between its two calls, which therefore belong in pairs.
 */
#include "app/shell/shellviewport.h"
#include "app/commands/commandavailability.h"

#include "gui/commands/command.h"
#include "app/shell/mainformunit.h"
#include "app/preview/previewdialog.h"
#include "model/effect/effectfile.h"
#include "app/usage/projectrecord.h"
#include "gui/widgets/interpolationselector.h"
#include "views/attributes/attributewidget.h"
#include "views/valuedialogs/attreditdialog.h"
#include "views/valuedialogs/attrinterpolateeditdialog.h"
#include "views/effecteditor/effecteditordialog.h"
#include "views/effecteditor/effectselectordialog.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/curveeditergadget.h"
#include "views/cellmap/cellviews.h"
#include "views/timeline/modelframecontrolholder.h"
#include "views/panels/instancelistwidget.h"
#include "views/panels/parttreewidget.h"
#include "edit/controllers/modelframecontrol.h"
#include "views/panels/projectlistwidget.h"
#include "model/object/fileobject.h"
#include "app/optimiser/importpsdcommand.h"
#include "app/shell/projectqueries.h"
#include "gui/widgets/mainwindowhook.h"
#include "app/support/validateproject.h"
#include "model/project/filetype.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/filechooser.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/viewcontroller.h"
#include "gui/widgets/rebuildsection.h"
#include "views/templates/tmplatecontainerview.h"
#include "views/canvas/layoutgadget.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <QLabel>
#include <QToolBar>

#include <utility>

namespace {

// A panel made on first use is made by the first call that brings it a project; before that
// the call would leave it as a new panel is.
void makePanelForProject(MainFormUnit::Dock which, bool somethingToShow = false)
{
    // somethingToShow lets a caller have the panel made with no project open, as
    // instanceListCurrentAnimationChange does. With neither condition met, nothing is created and
    // the caller's next step has to cope with that.
    if (somethingToShow || gController.getProject())
        MainFormUnit::panel(which);
}

// The curve editor calls all come through here, so even a plain question such as
// curveEditorIsActive can create the panel once a project is open. m_pForm is read after that step
// because the panel may exist only from then on. It can still be null, for instance with no
// project, so each caller checks it.
CurveEditerGadget* curveEditor()
{
    makePanelForProject(MainFormUnit::CurveEditor);
    return CurveEditerGadget::m_pForm;
}

} // namespace

IModelFrameControl* KvShellViewPort::frameControl()
{
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    // Null means either that there is no holder or that the holder has no model. The model stays
    // owned by the holder, and initFrameControlModel can give it a fresh one, so callers should
    // use the pointer at once and not store it.
    return holder ? holder->model.get() : nullptr;
}

bool KvShellViewPort::timeLineIsChartFocused()
{
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    return holder && holder->IsChartFocused();
}

int KvShellViewPort::timeLineActiveAttribute()
{
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    // -1 means that there is no time line to ask. curveEditorCurrentAttributeKind uses the same
    // value for a missing panel, so callers have to test for it before casting the number back to
    // an attribute kind.
    return holder ? static_cast<int>(holder->GetActiveAttribute()) : -1;
}

void KvShellViewPort::timeLineRebuild(KvAnimation* animation)
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder()) {
        // A null animation is a valid argument and is how projectBusy empties the time line. The
        // enabling step follows the rebuild, so a panel that was switched off takes no input
        // before its new content is in place.
        holder->Rebuild(animation);
        // The panel takes input only while it shows an animation.
        holder->setWidgetEnable(animation != nullptr);
    }
}

void KvShellViewPort::timeLineSetWidgetEnable(bool enabled)
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->setWidgetEnable(enabled);
}

// Works as a pair of calls: true stores the current animation and empties the time line, false
// puts the animation back. The time line thus holds no animation while the project is being worked
// on. A second true before the false would overwrite the stored animation with whatever is current
// by then.
void KvShellViewPort::projectBusy(bool busy)
{
    KvProject* project = gController.getProject();
    if (busy) {
        m_heldAnimation = project ? project->currentAnimation() : nullptr;
        timeLineRebuild(nullptr);
        return;
    }
    // Only the animation of the project that is current again.
    KvAnimation* animation = std::exchange(m_heldAnimation, nullptr);
    // The stored pointer is only compared here, not followed, because its animation may have been
    // deleted in the meantime. If A was held and the project now has B as its current animation,
    // the call ends and leaves the time line as it is. If both are null the test passes, and the
    // rebuild below leaves the panel empty and disabled.
    if (!project || animation != project->currentAnimation())
        return;
    timeLineRebuild(animation);
    // The rebuilt time line starts at frame 0 with no row picked, while the attribute panel,
    // the dialogs and every edit still work on the current part and frame: it goes back to
    // them, and so does whatever follows the time line.
    gController.SetCurrentPart(project->currentPart(), -1, true);
    gController.SetCurrentTime(gController.getTime_());
}

void KvShellViewPort::timeLineUpdateContent(bool recreateTree, bool keepFold, bool keepChart)
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->UpdateContent(recreateTree, keepFold, keepChart);
}

void KvShellViewPort::timeLineFunctionButtonShow(KvPart* part)
{
    if (FrameControlFloating)
        FrameControlFucntionButtonShow(part);
}

void KvShellViewPort::timeLineUpdatePartAnime(KvPart* part)
{
    if (FrameControlFloating)
        FrameControlFloating->UpdatePartAnime(part);
}

bool KvShellViewPort::timeLineItemValidation()
{
    // A missing time line counts as valid, since there are no items that could be wrong.
    // curveEditorSelfTest answers true without a panel for the same reason.
    return !FrameControlFloating || FrameControlFloating->test_ItemValidation();
}

void KvShellViewPort::timeLineSetCurrentTime(int frame)
{
    if (IModelFrameControl* model = frameControl())
        model->setCurrentTime(frame);
}

void KvShellViewPort::timeLineZoomIn()
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->ChartZoomIn();
}

void KvShellViewPort::timeLineZoomOut()
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->ChartZoomOut();
}

void KvShellViewPort::timeLineFoldOrExpand()
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->TreeFoldOrExpand();
}

void KvShellViewPort::curveEditorRebuild(KvProject* project)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->Rebuild(project);
}

void KvShellViewPort::curveEditorReset()
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->ResetForAnimation();
}

void KvShellViewPort::curveEditorInvalidateKeyLists(const std::vector<KvAttrKeyList*>& lists)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->InvalidateKeyLists(lists);
}

void KvShellViewPort::curveEditorClearKeySelection()
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->ClearSelection();
}

bool KvShellViewPort::curveEditorGetContext(CurveEditorContext* context)
{
    CurveEditerGadget* panel = curveEditor();
    // False tells the caller that context was not filled in. A null context is refused too, but by
    // then curveEditor() has already run and may have made the panel.
    if (!panel || !context)
        return false;
    panel->GetCurrentContext(context);
    return true;
}

void KvShellViewPort::curveEditorSetContext(const CurveEditorContext& context)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->SetCurrentContext(context);
}

KvAttrKeyList* KvShellViewPort::curveEditorKeyList()
{
    CurveEditerGadget* panel = curveEditor();
    return panel ? panel->GetKeyList() : nullptr;
}

void KvShellViewPort::curveEditorShowKeyList(KvAttrKeyList* list)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->Update(list, false, true);
}

// Goes over the set twice. The first pass looks for a changed list that the panel already draws;
// one Update of the current list covers all of them, so it returns at the first hit. Only if there
// is none does the second pass look for a list to add, which must have the current list's
// attribute kind and belong to the part shown. With {A, B} and B drawn, A is passed over and B
// triggers the redraw; a new list C on its own reaches the second pass.
void KvShellViewPort::curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>& lists)
{
    CurveEditerGadget* panel = curveEditor();
    if (!panel)
        return;
    // This is null when the panel has no current list. The loop below therefore tests list for
    // null before comparing: otherwise a null entry would equal a null current list and set off an
    // update. The second pass needs a current list to compare kinds with, so without one it adds
    // nothing.
    KvAttrKeyList* current = panel->GetKeyList();
    // A changed list that is drawn refits what is shown; a new list of the shown part joins it.
    for (KvAttrKeyList* list : lists)
        if (list && (list == current || panel->hasAttrKeyList(list))) {
            panel->Update(current, false, true);
            return;
        }
    for (KvAttrKeyList* list : lists)
        if (list && current && list->partAnime() && list->attrKind() == current->attrKind() &&
            list->partAnime()->part() == panel->getCurrentPart()) {
            // The part animation is passed to the panel before its list is drawn. The second
            // argument of Update is true here, where the redraw above passes false, because this
            // list is added to the ones shown. The loop ends at the first match, so one call adds
            // at most one list.
            panel->ValidatePartAnime(list->partAnime());
            panel->Update(list, true, true);
            return;
        }
}

void KvShellViewPort::curveEditorSetPartsSelection(const std::list<KvPart*>& parts)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->SetPartsSelection(std::vector<KvPart*>(parts.begin(), parts.end()));
}

void KvShellViewPort::curveEditorInvalidatePartAnimes(const std::vector<KvPartAnime*>& animes)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->InvalidatePartAnimes(animes);
}

int KvShellViewPort::curveEditorCurrentAttributeKind()
{
    CurveEditerGadget* panel = curveEditor();
    return panel ? panel->CurrentAttributeKind() : -1;
}

bool KvShellViewPort::curveEditorIsActive()
{
    CurveEditerGadget* panel = curveEditor();
    return panel && panel->isActiveWidget();
}

KvPart* KvShellViewPort::curveEditorCurrentPart()
{
    CurveEditerGadget* panel = curveEditor();
    return panel ? panel->getCurrentPart() : nullptr;
}

void KvShellViewPort::curveEditorSetKeySelection(const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& keys)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->SetKeySelection(keys);
}

void KvShellViewPort::curveEditorChangePart(KvPart* part)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->ChangePart(part);
}

void KvShellViewPort::curveEditorSetCurrent(int frame)
{
    CurveEditerGadget* panel = curveEditor();
    // A frame the panel already has is not set again, so a notice that comes round a second time
    // with the same number stops here.
    if (panel && frame != panel->GetCurrent())
        panel->SetCurrent(frame);
}

void KvShellViewPort::curveEditorSetCurrentAttribute(KvAttributeKind kind)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->SetCurrentAttribute(kind);
}

bool KvShellViewPort::curveEditorSelfTest()
{
    CurveEditerGadget* panel = curveEditor();
    return !panel || panel->test();
}

void KvShellViewPort::collectProjectUsage(KvProject* project) { makeProjectInfoJson(project); }

void KvShellViewPort::mainWindowUpdateVisibility()
{
    if (gMainFormUnit)
        KvUpdateCommandAvailability(gMainFormUnit->isVisible());
}

void KvShellViewPort::setCommandEnabled(const char* name, bool enabled)
{
    gCommandController.getCommand(QString::fromUtf8(name))->setEnable(enabled);
}

void KvShellViewPort::setCommandChecked(const char* name, bool checked)
{
    gCommandController.getCommand(QString::fromUtf8(name))->setChecked(checked);
}

void KvShellViewPort::attributePanelRebuild(KvProject* project)
{
    if (AttributeFloating)
        AttributeFloating->Rebuild(project);
}

void KvShellViewPort::attributePanelChangePartsSelection()
{
    if (AttributeFloating)
        AttributeFloating->onChangePartsSelection();
}

void KvShellViewPort::attributePanelChangePart(KvPart* part)
{
    if (AttributeFloating)
        AttributeFloating->ChangePart(part);
}

void KvShellViewPort::cellMapViewOnPartChange(KvPart*)
{
    makePanelForProject(MainFormUnit::CellMap);
    // The part itself is not passed on. KvCellMapViewUVAnimeChange takes no argument and works
    // from the editor's current state, so the current part has to be switched before this is
    // called.
    KvCellMapViewUVAnimeChange();
}

void KvShellViewPort::attributePanelChangeAttribute(KvAttributeKind kind)
{
    if (AttributeFloating)
        AttributeFloating->ChangeAttribute(kind);
}

void KvShellViewPort::attributePanelUpdateChartSelection()
{
    if (AttributeFloating)
        AttributeFloating->OnUpdateChartSelection();
}

namespace {

// Opened in the order of the members, closed in reverse.
struct AnimationViewsHold final : KvViewRepaintHold {
    AnimationViewsHold(QWidget* timeLine, QWidget* canvas, QWidget* preview)
        : timeLine(timeLine), canvas(canvas), preview(preview)
    {
    }
    // The order of these declarations, not that of the initialiser list, decides the order of
    // opening and closing, so moving a member changes how the sections nest. A section has to
    // accept a null widget, because preview is null when no preview window exists.
    KvRebuildSection timeLine;
    KvRebuildSection canvas;
    KvRebuildSection preview;
};

} // namespace

// The sections last as long as the returned object. The caller has to keep it until the whole
// change is done; dropping the result at once would end the hold before the change begins.
std::unique_ptr<KvViewRepaintHold> KvShellViewPort::holdAnimationViewRepaints()
{
    // The preview window is held only when it exists: asking for it would make one.
    return std::make_unique<AnimationViewsHold>(
        FrameControlFloating, LayoutGadget::getCurrent(),
        PreviewDialog::existsInstance() ? PreviewDialog::getInstance() : nullptr);
}

void KvShellViewPort::updateProjectSettings(KvProject* project)
{
    gViewController.UpdateProjectSettings(project);
}

void KvShellViewPort::linkMissingCellKeys(KvProject* project, KvAnimePack* pack)
{
    gModelController.LinkMissingCellKeyToCellMap(project, pack, false);
}

std::string KvShellViewPort::openImageFile(const std::string& folder)
{
    std::string chosen;
    // Without a chosen file the answer is an empty string, whatever was written to chosen up to
    // then. Callers have to test for it before they use the path.
    return KvOpenImageFile(folder, &chosen) ? chosen : std::string();
}

void KvShellViewPort::mainWindowShowVer4Indicator(bool visible)
{
    if (!gMainFormUnit)
        return;
    // The label is found by its object name, and its direct parent must be the tool bar. If the
    // label is renamed, or put into a container inside the bar, the lookup or the cast gives null
    // and the indicator silently stops following the project.
    auto* label = gMainFormUnit->findChild<QLabel*>(QStringLiteral("versionLabel"));
    auto* bar = label ? qobject_cast<QToolBar*>(label->parentWidget()) : nullptr;
    if (!bar)
        return;
    // A widget on a tool bar is shown and hidden through its action.
    for (QAction* action : bar->actions())
        if (bar->widgetForAction(action) == label)
            action->setVisible(visible);
}

void KvShellViewPort::templateViewRefreshItemHeight()
{
    if (TmplateContainerView* view = MainFormUnit::templateView())
        view->refreshItemHeight();
}

bool KvShellViewPort::curveEditorKeyValue(const KvAttrKeyList* list, const KvKeyframe* key,
                                          float* value)
{
    CurveEditerGadget* panel = curveEditor();
    // On false, *value is left as it was, so the caller needs a value of its own to fall back on.
    // On true it has been written, which requires value to point to a float.
    if (!panel)
        return false;
    *value = panel->GetKeyValue(list, key);
    return true;
}

void KvShellViewPort::timeLineResetForProject()
{
    if (IModelFrameControl* timeLine = frameControl())
        timeLine->clearPlayArea();
}

void KvShellViewPort::attributePanelChangeAnimation(KvAnimation* animation)
{
    if (AttributeFloating)
        AttributeFloating->ChangeAnimation(animation);
}

// The UV refresh stands outside the null check, so the cell map follows key changes even when
// there is no attribute panel. Unlike cellMapViewOnPartChange, this call does not make the cell
// map panel first.
void KvShellViewPort::attributePanelUpdate()
{
    if (AttributeFloating)
        AttributeFloating->Update();
    // The UV frame follows every change of the current part's keys and frame.
    KvCellMapViewUVAnimeChange();
}

void KvShellViewPort::attributePanelUpdateAvailability()
{
    if (AttributeFloating)
        AttributeFloating->UpdateAvailability();
}

void KvShellViewPort::attrDialogsBeforeChange() { gAttrEditDialogController.OnBeforeChange(nullptr); }

void KvShellViewPort::attrDialogsChangeProject(KvProject* project)
{
    gAttrEditDialogController.OnChangeProject(project);
}

void KvShellViewPort::attrDialogsChangeAnimation(KvAnimation* animation)
{
    gAttrEditDialogController.OnChangeAnimation(animation);
}

void KvShellViewPort::attrDialogsChangePart(KvPart* part) { gAttrEditDialogController.OnChangePart(part); }

void KvShellViewPort::attrDialogsChangeTime(int frame)
{
    gAttrEditDialogController.OnChangeTime(frame);
    // A new frame also moves the UV frame of the cell map. cellMapViewOnTimeChange ends in the
    // same refresh but makes the panel first, which is not done here.
    KvCellMapViewUVAnimeChange();
}

void KvShellViewPort::attrDialogsUpdate() { gAttrEditDialogController.OnUpdate(); }

bool KvShellViewPort::attrEditDialogOpen(KvAttributeKind kind) { return KvOpenAttrEditDialog(kind); }

void KvShellViewPort::attrInterpolateDialogOpen(KvAttributeKind kind)
{
    if (!gMainFormUnit)
        return;
    // The two locals only give the popup somewhere to write. Nothing reads them afterwards, so any
    // change to the keys has to be made by the popup itself.
    int type = 0;
    float intensity = 0;
    KvRunInterpolationPopup(kind, true, gMainFormUnit, &type, &intensity);
}

void KvShellViewPort::effectEditorOpen(KvEffectFile* file)
{
    // The attribute panel's editor has no parent window.
    EffectEditorDialog editor(nullptr);
    // The editor is destroyed when this method returns, so Open has to run the dialog to its end.
    // A call that merely showed the window would see it vanish at once.
    editor.Open(file);
}

bool KvShellViewPort::effectSelectorOpen(const std::string& name, std::string* chosen)
{
    EffectSelectorDialog selector(gMainFormUnit);
    // How the dialog ended is not looked at: the method returns true in either case and hands over
    // the selector's last selected item. A caller that needs to know whether something was picked
    // has to look at the name, not at the return value. chosen must point to a string.
    selector.Open(name);
    *chosen = selector.getLastSelectItem();
    return true;
}

void KvShellViewPort::effectEditorClearCopy()
{
    if (EffectEditorDialog* editor = EffectEditorDialog::getCurrent())
        editor->copyDataClear();
}

int KvShellViewPort::openInterpolationSelector(const std::vector<KvInterpolationType>& types,
                                               KvInterpolationType current)
{
    // The popup is opened over the main window, so without one the base class answers instead. The
    // result is a KvInterpolationType as an int in the case below.
    if (!gMainFormUnit)
        return KvPlaybackViewPort::openInterpolationSelector(types, current);
    return static_cast<int>(KvOpenInterpolationSelector(gMainFormUnit, types, current));
}

void KvShellViewPort::mainWindowSetCaption(const std::string& caption)
{
    if (gMainFormUnit)
        gMainFormUnit->setWindowTitle(QString::fromStdString(caption));
}

void KvShellViewPort::refreshBookmark(const KvBookmarkBarSettings* settings)
{
    if (gMainFormUnit)
        gMainFormUnit->bookmarkViews()->refreshBookmark(settings);
}

int KvShellViewPort::bookmarkAppendFolder(const std::string& title, const std::string& icon)
{
    return gMainFormUnit ? gMainFormUnit->bookmarkViews()->bookmarkAppendFolder(title, icon) : -1;
}

void KvShellViewPort::bookmarkAppend(const std::string& title, const std::string& link,
                                     const std::string& hint, const std::string& icon, int folder)
{
    if (gMainFormUnit)
        gMainFormUnit->bookmarkViews()->bookmarkAppend(title, link, hint, icon, folder);
}

// ---- project tree

namespace {
// Unlike curveEditor(), this does not create the panel. Notices sent before the tree exists are
// dropped, so the tree has to be filled by a projectTreeRebuild once it is there. Questions get
// null or false in the meantime.
ProjectListWidget* projectTree() { return ProjectListWidget::m_pForm; }
} // namespace

void KvShellViewPort::projectTreeRebuild(KvProject* project, bool reselect)
{
    if (projectTree())
        projectTree()->Rebuild(project, reselect);
}

void KvShellViewPort::projectTreeSetCurrentCellMap(KvCellMap* map)
{
    if (projectTree())
        projectTree()->SetCurrentCellMap(map);
}

void KvShellViewPort::projectTreeSetCurrentAnimation(KvAnimation* animation, bool expand)
{
    if (projectTree())
        projectTree()->SetCurrentAnimation(animation, expand);
}

void KvShellViewPort::projectTreeSetCurrentCharMap(KvCharMap* map)
{
    if (projectTree())
        projectTree()->SetCurrentCharMap(map);
}

void KvShellViewPort::projectTreeAddObject(KvObject* parent, KvObject* object)
{
    if (projectTree())
        projectTree()->AddObject(parent, object);
}

void KvShellViewPort::projectTreeRemoveObject(KvObject* parent, KvObject* object)
{
    // The preview may show an animation that is not the current one: it lets go of it, or of
    // its pack, before either can be deleted.
    if (PreviewDialog::existsInstance()) {
        PreviewDialog* preview = PreviewDialog::getInstance();
        // If the preview shows animation A of pack P, removing A or P clears it, while removing
        // another animation of P leaves it alone. The pack is cast to KvObject so that both sides
        // of the comparison have the same type.
        if (KvAnimation* shown = preview->animation();
            shown && (object == shown || object == static_cast<KvObject*>(shown->pack())))
            preview->OnChangeAnimation(nullptr);
    }
    // This test has to stay below the preview step. Placed at the top, it would leave the preview
    // holding a removed animation whenever there is no project tree.
    if (!projectTree())
        return;
    if (parent)
        projectTree()->RemoveObject(parent, object);
    else
        projectTree()->RemoveObject(object);
}

void KvShellViewPort::projectTreeRenameObject(KvObject* object, const std::string& name)
{
    if (projectTree())
        projectTree()->RenameObject(object, name);
}

void KvShellViewPort::projectTreeSetCurrentSequence(KvSequence* sequence)
{
    if (projectTree())
        projectTree()->SetCurrentSequence(sequence);
}

KvObject* KvShellViewPort::projectTreeSetActiveItem(KvObject* object, int offset)
{
    return projectTree() ? projectTree()->SetActiveItem(object, offset) : nullptr;
}

void KvShellViewPort::projectTreeSetCurrentObject(KvObject* object, bool expand)
{
    if (projectTree())
        projectTree()->SetCurrentObject(object, expand);
}

bool KvShellViewPort::projectTreeExpandTree(KvObject* object)
{
    return projectTree() && projectTree()->ExpandTree(object);
}

KvObject* KvShellViewPort::projectTreeLastSelection(std::string* type, std::string* text)
{
    // Without a tree, type and text are not written, so the caller should not read them after a
    // null result unless it set them beforehand. Either pointer may be null when that detail is
    // not wanted.
    if (!projectTree())
        return nullptr;
    if (type)
        *type = projectTree()->getLastSelType();
    if (text)
        *text = projectTree()->getLastSelItemText();
    return projectTree()->getLastSel();
}

void KvShellViewPort::projectTreeUpdateObjectDirty(KvObject* object)
{
    if (projectTree())
        projectTree()->UpdateObjectDirty(object);
}

void KvShellViewPort::projectTreeRedraw()
{
    if (projectTree())
        projectTree()->RedrawTreeView();
}

bool KvShellViewPort::projectTreeIsBuilding()
{
    return projectTree() && projectTree()->isRebuilding();
}

void KvShellViewPort::updateObject(KvFileObject* file)
{
    if (projectTree())
        projectTree()->UpdateObjectDirty(file);
}

void KvShellViewPort::updateProject(KvProject*)
{
    if (projectTree())
        projectTree()->UpdateDirty();
}

void KvShellViewPort::warnOverlappedFilenames(KvProject* project, int resourceType)
{
    // The number is cast back to KvResourceType, and the kinds listed here each have a check of
    // their own. Any other value, even one outside the enumeration, reaches default and warns of
    // nothing. A further kind with such a check needs its own case.
    switch (static_cast<KvResourceType>(resourceType)) {
    case KvResourceType::animePack: KvWarnOverlappedAnimeFilename(project); break;
    case KvResourceType::effect: KvWarnOverlappedEffectFilename(project); break;
    case KvResourceType::sequencePack: KvWarnOverlappedSequenceFilename(project); break;
    case KvResourceType::audioPack: KvWarnOverlappedAudioFilename(project); break;
    default: break;
    }
}

void KvShellViewPort::openDroppedProject(const std::string& path) { KvOpenProject(path); }

bool KvShellViewPort::importPsd(const std::string& path)
{
    return KvImportPsdFile(path, KvGetMainWindowWidget());
}

void KvShellViewPort::playbackChange(KvAnimation* animation)
{
    // The base class passes the change to the canvas side; leaving the call out would cut that
    // side off, because this override replaces it. The preview is told afterwards, and only if its
    // window exists.
    KvCanvasViewPort::playbackChange(animation);
    if (PreviewDialog::existsInstance())
        PreviewDialog::getInstance()->OnChangeAnimation(animation);
}

void KvShellViewPort::previewAnimationChanged(KvAnimation* animation)
{
    if (PreviewDialog::existsInstance())
        PreviewDialog::getInstance()->OnAnimationChanged(animation);
}

void KvShellViewPort::previewChangeCanvasSize(const KvPoint2& size)
{
    if (PreviewDialog::existsInstance())
        PreviewDialog::getInstance()->OnChangeAnimationCanvasSize(size);
}

void KvShellViewPort::previewUpdateEffect(KvEffectFile* file)
{
    if (PreviewDialog::existsInstance())
        PreviewDialog::getInstance()->OnUpdateEffect(file);
}

KvShellViewPort* KvShellViewPortInstance()
{
    // There is one port for the whole program, built on the first call. The installed port and the
    // callers of this function share it, so the animation held by projectBusy is the same
    // whichever way it is reached.
    static KvShellViewPort port;
    return &port;
}

void KvInstallShellViewPort() { KvSetEditorViewPort(KvShellViewPortInstance()); }

// The cell list calls go straight to their functions without makePanelForProject, so they do not
// bring a panel into being as the instance list calls below do.
void KvShellViewPort::cellListRebuild(KvCellMap* map) { KvCellListRebuild(map); }

void KvShellViewPort::cellListSetCurrentCell(KvCell* cell, bool clearSelectionFirst)
{
    KvCellListSetCurrentCell(cell, clearSelectionFirst);
}

void KvShellViewPort::cellListCurrentAnimationChange() { KvCellListCurrentAnimationChange(); }

std::vector<KvCell*> KvShellViewPort::cellListSelectedCells() { return KvCellListSelectedCells(); }

void KvShellViewPort::cellListSetSelection(const std::vector<KvCell*>& cells)
{
    KvCellListSetSelection(cells);
}

void KvShellViewPort::cellListUpdateCell(KvCell* cell) { KvCellListUpdateCell(cell); }

void KvShellViewPort::cellListsRefreshItemHeight()
{
    KvCellListRefreshItemHeight();
    makePanelForProject(MainFormUnit::InstanceList);
    KvInstanceListRefreshItemHeight();
}

void KvShellViewPort::instanceListRebuild(KvCellMap* map)
{
    makePanelForProject(MainFormUnit::InstanceList);
    KvInstanceListRebuild(map);
}

void KvShellViewPort::partTreeSetSelection(const std::list<KvPart*>& parts)
{
    // The panel is made before the selection is passed on. In the other order, the first selection
    // of a project would find no tree to receive it, and the tree made later would start without
    // it.
    makePanelForProject(MainFormUnit::PartTree);
    KvPartTreeSetSelection(parts);
}

void KvShellViewPort::partTreeSetCurrent(KvPart* part)
{
    makePanelForProject(MainFormUnit::PartTree);
    KvPartTreeSetCurrent(part);
}

void KvShellViewPort::partTreeOnChangeTime(int frame)
{
    makePanelForProject(MainFormUnit::PartTree);
    KvPartTreeOnChangeTime(frame);
}

bool KvShellViewPort::partTreeHadFocusLast()
{
    // PartTreeWidget::m_pForm is tested for null before the comparison. Without that, a missing
    // tree and a window where no pane has had the focus yet could both be null, compare equal and
    // give true.
    return gMainFormUnit && PartTreeWidget::m_pForm &&
           gMainFormUnit->lastFocusedPane() == PartTreeWidget::m_pForm;
}

void KvShellViewPort::partTreeRefresh()
{
    makePanelForProject(MainFormUnit::PartTree);
    KvPartTreeRefresh();
}

// No panel is made here, unlike in the other part tree calls: a tree that does not exist yet has
// nothing to clear.
void KvShellViewPort::partTreeClear() { KvPartTreeClear(); }

// Refreshes the part's row in the tree, the attribute panel and the canvas. The time line and the
// curve editor are not covered; they have timeLineUpdatePart and curveEditorUpdatePart, which the
// caller has to call as well if they show what changed.
void KvShellViewPort::updatePart(KvPart* part)
{
    makePanelForProject(MainFormUnit::PartTree);
    KvPartTreeRefreshItem(part);
    if (AttributeFloating)
        AttributeFloating->UpdatePartInfo(part);
    // The canvas's own answer, which this one would otherwise hide.
    KvCanvasViewPort::updatePart(part);
}

void KvShellViewPort::timeLineUpdatePart(KvPart* part)
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->updatePart(part);
}

void KvShellViewPort::curveEditorUpdatePart(KvPart* part)
{
    if (CurveEditerGadget* panel = curveEditor())
        panel->UpdatePart(part);
}

void KvShellViewPort::instanceListRebuildAnimeList()
{
    makePanelForProject(MainFormUnit::InstanceList);
    KvInstanceListRebuildAnimeList();
}

void KvShellViewPort::instanceListCurrentAnimationChange()
{
    // The panel tells the controller its list shows, project or not.
    makePanelForProject(MainFormUnit::InstanceList, true);
    KvInstanceListCurrentAnimationChange();
}

void KvShellViewPort::instanceListThumbnailClear()
{
    makePanelForProject(MainFormUnit::InstanceList);
    KvInstanceListThumbnailClear();
}

void KvShellViewPort::layoutInfoRebuild(KvAnimation* animation)
{
    // An animation is reason enough to make the panel, even with no project open. With a null
    // animation and no project it stays unmade. The panel comes first so that the base class has
    // something to fill, and the overload below keeps the same order.
    makePanelForProject(MainFormUnit::LayoutInfo, animation != nullptr);
    KvCanvasViewPort::layoutInfoRebuild(animation);
}

void KvShellViewPort::layoutInfoRebuild(KvAnimation* animation, bool flag)
{
    makePanelForProject(MainFormUnit::LayoutInfo, animation != nullptr);
    KvCanvasViewPort::layoutInfoRebuild(animation, flag);
}

void KvShellViewPort::layoutInfoSetEnabled(bool enabled)
{
    // The panel is made whatever the value of enabled and whether or not a project is open, so
    // that the state is not lost on a panel that does not exist yet.
    makePanelForProject(MainFormUnit::LayoutInfo, true);
    KvCanvasViewPort::layoutInfoSetEnabled(enabled);
}

void KvShellViewPort::updateCell(KvCell*) { KvCellEditorUpdate(); }

void KvShellViewPort::cellMapViewRebuild(KvCellMap* map)
{
    makePanelForProject(MainFormUnit::CellMap);
    KvCellMapViewRebuild(map);
}

void KvShellViewPort::cellMapViewSetCurrentCell(KvCell* cell)
{
    makePanelForProject(MainFormUnit::CellMap);
    KvCellMapViewSetCurrentCell(cell);
}

void KvShellViewPort::cellMapViewOnTimeChange(int)
{
    makePanelForProject(MainFormUnit::CellMap);
    // The frame is not handed over; the refresh takes no argument, so the editor's current time
    // has to be set before this call.
    KvCellMapViewUVAnimeChange();
}

void KvShellViewPort::attributePanelChangeTime(int frame)
{
    // At frame 12, a second call with 12 ends here. A change of keys at an unchanged frame
    // therefore does not reach the panel this way and has to come through attributePanelUpdate.
    if (AttributeFloating && AttributeFloating->frame() != frame)
        AttributeFloating->ChangeTime(frame);
}

void KvShellViewPort::cellMapViewSetCellSelectionSub(const std::vector<KvCell*>& cells)
{
    makePanelForProject(MainFormUnit::CellMap);
    KvCellMapViewSetCellSelectionSub(cells);
}

void KvShellViewPort::cellMapViewSetCellSelection(const std::vector<KvCell*>& cells)
{
    // This method and cellMapViewSetCellSelectionSub take the same kind of list but end in
    // different functions, so one cannot simply stand in for the other.
    makePanelForProject(MainFormUnit::CellMap);
    KvSetCellViewSelection(cells);
}

void KvShellViewPort::cellMapViewCellUpdate(KvCell* cell)
{
    makePanelForProject(MainFormUnit::CellMap);
    KvCellMapViewCellUpdate(cell);
}

void KvShellViewPort::updateCellTagList(const std::vector<KvTag>* tags)
{
    KvCellListUpdateTagFilter(tags);
}
