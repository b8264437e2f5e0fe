/*
 * Answers the window, undo/playback, tool dialog and main window interfaces with the shell's real
 * panels and dialogs. Many methods first test gMainFormUnit or a panel's own instance pointer and,
 * when it is null, hand the call to the interface's base class or do nothing. These pointers and
 * the current project are read anew on each call, so the objects hold no state of their own here
 * and can be registered before the window exists. KvInstallShellViews has to run before calls
 * through the interfaces can arrive here. Calls that name a window and an operation as strings go
 * through callWindow, which tries its handlers in a fixed order until one takes the call.
 */
#include "app/shell/shellviews.h"

#include "app/optimiser/optimizeproject.h"
#include "app/preferences/backupselectordialog.h"
#include "app/preferences/backupsettingdialog.h"
#include "app/preview/previewdialog.h"
#include "app/preview/previewsettingdialog.h"
#include "app/preview/snippetdialog.h"
#include "app/rendering/renderingdialog.h"
#include "app/shell/bookmarkbar.h"
#include "app/shell/layoutmenus.h"
#include "app/shell/mainformunit.h"
#include "app/tools/aboutform.h"
#include "app/tools/attributeselector.h"
#include "app/tools/convertdeprecatedfeaturesdialog.h"
#include "app/tools/multianimationctrlunit.h"
#include "app/tools/oldversionexporterdialog.h"
#include "app/tools/soundlistdialog.h"
#include "app/usage/brixolupdate.h"
#include "app/usage/sendlogsetting.h"
#include "edit/cellmap/celldialogs.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editqueries.h"
#include "model/options/option.h"
#include "model/sound/audiopack.h"
#include "model/project/project.h"
#include "views/meshedit/mesheditordialog.h"
#include "views/effecteditor/effecteditordialog.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "views/valuedialogs/attreditdialog.h"
#include "views/valuedialogs/attrinterpolateeditdialog.h"
#include "views/valuedialogs/editattrpriodialog.h"
#include "gui/shell/inputbox.h"
#include "gui/shell/openfiledialog.h"
#include "gui/commands/gui.h"
#include "gui/tools/namewithiconeditdialog.h"
#include "views/timeline/curveeditergadget.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/cellmap/celldialogsview.h"
#include "views/cellmap/charmapeditordialog.h"
#include "views/cellmap/cellviews.h"
#include "views/templates/tmplatecontainerview.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutgadget.h"
#include "views/meshedit/manualweightdialog.h"
#include "views/panels/projectlistwidget.h"
#include "views/panels/noticelistwidget.h"
#include "views/panels/parttreewidget.h"

#include <QDockWidget>
#include <QString>

#include <map>
#include <string>
#include <utility>

bool KvShellMainWindowParts::exists() { return gMainFormUnit != nullptr; }

// Builds the bookmark from what is current for the kind. When KvBookmarkFromCurrent finds nothing
// to mark, the bar and the project's modified state stay untouched.
void KvShellMainWindowParts::addBookmark(KvBookmarkKind kind)
{
    KvBookmarkOfCurrent b;
    if (!gMainFormUnit || !KvBookmarkFromCurrent(kind, &b))
        return;
    KvBookmarkBarItem* item = gMainFormUnit->appendBookmark(b.title, b.link, nullptr);
    item->setHint(b.hint);
    item->setIconId(static_cast<KvImageStore::IconId>(b.icon));
    KvMarkProjectModifiedByBookmarks();
}

void KvShellMainWindowParts::addBookmarkFolder(const QString& name)
{
    if (!gMainFormUnit)
        return;
    KvBookmarkBarItem* folder = gMainFormUnit->appendBookmarkFolder(name);
    // The folder is appended first and then moved, because the move needs an item that is already
    // in the bar.
    gMainFormUnit->moveBookmarkItemNextCurrent(folder);
    KvMarkProjectModifiedByBookmarks();
}

// The project is marked modified only when the bar reports that the edit took place, so a
// cancelled edit leaves it as it was.
void KvShellMainWindowParts::editBookmark()
{
    if (gMainFormUnit && gMainFormUnit->editBookmark())
        KvMarkProjectModifiedByBookmarks();
}

void KvShellMainWindowParts::deleteBookmark()
{
    if (!gMainFormUnit)
        return;
    gMainFormUnit->deleteBookmark();
    KvMarkProjectModifiedByBookmarks();
}

void KvShellMainWindowParts::makeWindowsShownIn(const QString& layout)
{
    // The call is static and needs no window object; the test keeps layouts from being applied
    // before there is a main window.
    if (gMainFormUnit)
        MainFormUnit::makeWindowsShownIn(layout);
}

bool KvShellWindowViews::showPaneToggle(const QString& objectName)
{
    if (!gMainFormUnit)
        return IKvWindowCommandViews::showPaneToggle(objectName);
    return gMainFormUnit->ShowPaneToggle(objectName.toStdString());
}

void KvShellWindowViews::addLayoutFileToMenu()
{
    if (gMainFormUnit)
        KvFillLayoutMenus();
    else
        IKvWindowCommandViews::addLayoutFileToMenu();
}

// The answer goes into a local string first, so *result keeps its old value when the box is
// cancelled. maxLength must not be negative, since it is cast to unsigned: -1 would become the
// largest unsigned value instead of a small limit.
bool KvShellWindowViews::inputBox(const QString& caption, const QString& prompt,
                                  const QString& text, int maxLength, QString* result)
{
    if (!gMainFormUnit)
        return IKvWindowCommandViews::inputBox(caption, prompt, text, maxLength, result);
    std::string answer;
    KvDialogInputBox box;
    if (!box.KvInputBox(caption.toStdString(), prompt.toStdString(), text.toStdString(), answer,
                        nullptr, static_cast<unsigned>(maxLength)))
        return false;
    *result = QString::fromStdString(answer);
    return true;
}

// iconId and name work both ways: they fill the dialog before it runs and receive the edited
// values only when it is accepted. Both must be non-null.
bool KvShellWindowViews::nameWithIconEdit(QWidget* parent, const QString& caption, int* iconId,
                                          QString* name, int maxLength, int catalogueAttribute)
{
    if (!gMainFormUnit)
        return IKvWindowCommandViews::nameWithIconEdit(parent, caption, iconId, name, maxLength,
                                                       catalogueAttribute);
    NameWithIconEditDialog dialog(parent ? parent : gMainFormUnit);
    dialog.setWindowTitle(caption);
    dialog.setIconId(static_cast<KvImageStore::IconId>(*iconId));
    dialog.setName(*name);
    dialog.setNameMaxLength(maxLength);
    dialog.setPosition(KvGUI::GetCursorPosition());
    // This sets the attribute on the shared image store, not on the dialog, and it is not put back
    // afterwards. It has to come before exec, while the catalogue is still to be shown.
    KvImageStore::getInstance()->setCatalogAttribute(
        QFlags<SimpleCatalog::Attribute>::fromInt(catalogueAttribute));
    // 1 is QDialog::Accepted; any other result counts as a cancel and leaves the caller's icon and
    // name unchanged.
    if (dialog.exec() != 1)
        return false;
    *iconId = dialog.getIconId();
    *name = dialog.getName();
    return true;
}

void KvShellWindowViews::copyNotice()
{
    if (gMainFormUnit && gMainFormUnit->noticeList())
        gMainFormUnit->noticeList()->copyNotice();
    else
        IKvWindowCommandViews::copyNotice();
}

void KvShellWindowViews::togglePreview()
{
    // A preview that already exists can be toggled without a main window; the base class answers
    // only when both are absent.
    if (!gMainFormUnit && !PreviewDialog::existsInstance())
        return IKvWindowCommandViews::togglePreview();
    // As the user sees it: one made now may come up shown by the layout it restores.
    const bool shown = PreviewDialog::existsInstance() && PreviewDialog::getInstance()->isVisible();
    PreviewDialog* preview = PreviewDialog::getInstance();
    if (shown)
        preview->Close();
    else
        preview->Open(false);
}

// The order of the tests matters: with neither a main window nor a preview, the first half is
// already true and getInstance is not reached, so no preview is made just to run a command. A
// command the preview does not take also goes to the base class.
void KvShellWindowViews::previewAction(const std::string& command)
{
    if ((!gMainFormUnit && !PreviewDialog::existsInstance()) ||
        !PreviewDialog::getInstance()->callOperation(command))
        IKvWindowCommandViews::previewAction(command);
}

void KvShellWindowViews::showPreviewSetting()
{
    if (!gMainFormUnit)
        return IKvWindowCommandViews::showPreviewSetting();
    auto* dialog = new PreviewSettingDialog(gMainFormUnit);
    dialog->updateList();
    dialog->exec();
    delete dialog;
}

void KvShellWindowViews::runPreviewPlugin(uint32_t id) { KvPreviewManager::getInstance()->execute(id); }

// Unlike togglePreview, this does not make the panel: without an existing instance the base class
// answers, even when the main window is there.
void KvShellWindowViews::toggleSnippet()
{
    if (!SnippetDialog::existsInstance())
        return IKvWindowCommandViews::toggleSnippet();
    SnippetDialog* panel = SnippetDialog::getInstance();
    if (panel->isVisible())
        panel->Close();
    else
        panel->Open(false);
}

// This only brings the panel up. A second call while it is showing changes nothing, so it is not a
// toggle.
void KvShellWindowViews::showMultiAnimation()
{
    if (!gMainFormUnit)
        return IKvWindowCommandViews::showMultiAnimation();
    MultiAnimationCtrlUnit* panel = MultiAnimationCtrlUnit::getInstance(gMainFormUnit);
    if (panel->isHidden())
        panel->show();
}

// Each branch joins a command name with the objects it needs, so a known command whose object is
// absent falls through to the base class. For example, "OpenBackupSetting" with gAutoBackup null
// matches no branch and ends in the last else.
void KvShellWindowViews::runToolDialog(const std::string& command, QWidget* target)
{
    KvBrixolUpdate* updater = gMainFormUnit ? gMainFormUnit->updater() : nullptr;
    // Dialogs opened from another window stay over that window; without a target they go over the
    // main window.
    QWidget* over = target ? target->window() : gMainFormUnit;
    if (updater && command == "DornfeldUpdate")
        updater->OpenExecuteBrixolUpdate();
    else if (updater && command == "DornfeldUpdateSettings")
        updater->OpenOptionExecuteBrixolUpdate();
    else if (gMainFormUnit && command == "About")
        AboutForm(gMainFormUnit).exec();
    else if (gMainFormUnit && gAutoBackup && command == "OpenBackupSetting")
        BackupSettingDialog(over).Open(&KvOption::getInstance()->backupSettings);
    else if (gMainFormUnit && command == "OpenBackupSelector")
        KvOpenBackupSelector(over);
    else if (gMainFormUnit && command == "OptimizeProject")
        KvOptimizeProject(over);
    else if (gMainFormUnit && command == "AboutSendUsageStatistics")
        SendLogSetting(gMainFormUnit).exec();
    else
        IKvWindowCommandViews::runToolDialog(command, target);
}

namespace {
// The registered value dialog of the kind the call names, at the cursor; the user data
// editor's own command opens the registered one too, since one made for the call alone would
// know no part to edit.
bool openValueDialog(const KvWindowCall& call)
{
    // False means the call is not for a value dialog, or that KvOpenAttrEditDialog returned false;
    // callWindow then goes on to its later handlers. An "Open" without numbers is left alone,
    // because the first number carries the kind. With numbers {3}, the kind is the enumerator
    // whose value is 3, with no range check here.
    KvAttributeKind kind = KvAttributeKind::invalid;
    if (call.window == "AttrEditDialogController" && call.operation == "Open" && !call.numbers.empty())
        kind = static_cast<KvAttributeKind>(static_cast<int>(call.numbers.front()));
    else if (call.window == "AttrUserEditDialog" && call.operation == "exec")
        kind = KvAttributeKind::USER;
    else
        return false;
    return KvOpenAttrEditDialog(kind);
}

// The batch tools' launchers, over the main window.
bool openBatchTool(const std::string& operation, KvProject* project)
{
    using Launcher = bool (*)(QWidget*, KvProject*);
    // Built once, on the first call. To add a batch tool, add its operation name and a launcher
    // with the same signature; callWindow needs no change.
    static const std::map<std::string, Launcher> launchers = {
        {"OpenAnimationLengthScalerDialog", &OpenAnimationLengthScalerDialog},
        {"OpenAnimeResizeDialog", &OpenAnimeResizeDialog},
        {"OpenKeyOptimizerDialog", &OpenKeyOptimizerDialog},
        {"OpenCellmapReferenceChanger", &OpenCellmapReferenceChanger},
        {"OpenCellmapReferenceChangerDialogSelectedOnly", &OpenCellmapReferenceChangerDialogSelectedOnly},
    };
    const auto it = launchers.find(operation);
    if (it == launchers.end())
        return false;
    // The launcher's own result is dropped. The true that follows says that the name was known, so
    // callWindow stops there even if the user cancelled the tool.
    it->second(gMainFormUnit, project);
    return true;
}
} // namespace

// Unlike the other pickers here, this one writes *chosen on a cancel too: it becomes null and the
// method returns false. A caller that wants to keep its earlier cell must hold it elsewhere.
bool KvShellUndoPlaybackViews::cellReferenceDialog(KvProject* project, KvCell* start,
                                                   const std::string& tag, KvCell** chosen,
                                                   std::string* chosenTag)
{
    if (!gMainFormUnit || !project)
        return IKvUndoPlaybackViews::cellReferenceDialog(project, start, tag, chosen, chosenTag);
    *chosen = KvPickCell(gMainFormUnit, start, &project->settings().cellTags, tag, chosenTag);
    return *chosen != nullptr;
}

namespace {

// The new cell map is shown: its view comes in front of the tab (the canvas's) it shares, so
// the user sees the map, not the panel that was in front. A closed view stays closed.
void showCellMapInFront()
{
    // A dock tabbed behind another still reports isVisible, but its visible region is empty; the
    // two tests together single out that case. A closed dock fails the first test, and one already
    // in front fails the second.
    QDockWidget* dock = gMainFormUnit ? gMainFormUnit->dock(MainFormUnit::CellMap) : nullptr;
    if (dock && dock->isVisible() && dock->visibleRegion().isEmpty())
        dock->raise();
}

} // namespace

// Routes a call by window and operation name. A handler that does not take the call usually lets
// it go on down, ending in the base class. For example, a "LayoutGadget" operation the canvas
// refuses passes the later name tests, fails the "soundListDialog" test at the end and goes to the
// base class. Some branches return on their own result instead, so the place of a new handler
// matters.
bool KvShellUndoPlaybackViews::callWindow(const KvWindowCall& call)
{
    // Null when no project is open; the branches below that need a current object test for this
    // before they use it.
    KvProject* project = gController.getProject();
    // The selector's result is returned as it is, so a cancelled selector gives false without
    // asking the base class.
    if (call.window == "shell" && call.operation == "OpenAttributeSelector")
        return OpenAttributeSelector(gMainFormUnit, &call.text, project);
    if (call.window == "shell" && openBatchTool(call.operation, project))
        return true;
    // A panel made on first use may not be made yet: the call makes it.
    static const std::pair<const char*, MainFormUnit::Dock> madeOnFirstUse[] = {
        {"TmplateContainerView", MainFormUnit::Templates},
        {"cellmapWidget", MainFormUnit::CellMap},
        {"CurveEditerGadget", MainFormUnit::CurveEditor},
        {"PartTreeWidget", MainFormUnit::PartTree}};
    // This runs for every operation on these windows and before their handlers, because those
    // handlers test instance pointers such as CurveEditerGadget::m_pForm, which would otherwise be
    // null on the first call.
    for (const auto& [window, dock] : madeOnFirstUse)
        if (call.window == window)
            MainFormUnit::panel(dock);
    // The cell and template views are asked ahead of the name tests below, so an operation they
    // take does not reach the later branches for the same window.
    if (KvCallCellView(call.window, call.operation) ||
        KvCallTemplateView(call.window, call.operation))
        return true;
    if (openValueDialog(call))
        return true;
    if (call.window == "LayoutGadget")
        if (LayoutGadget* canvas = LayoutGadget::getCurrent();
            canvas && canvas->callOperation(call.operation, call.numbers))
            return true;
    if (call.window == "CurveEditerGadget" && CurveEditerGadget::m_pForm &&
        CurveEditerGadget::m_pForm->callOperation(call.operation, call.numbers))
        return true;
    if (call.window == "ProjectListWidget" && ProjectListWidget::m_pForm) {
        bool result = false;
        // Two answers come back: the return value says whether the list knows the operation, and
        // result says how it went. A known operation that failed returns false at once and is not
        // tried again by the base class.
        if (ProjectListWidget::m_pForm->callOperation(call.operation, &result)) {
            if (result && call.operation == "NewCellMapFile")
                showCellMapInFront();
            return result;
        }
    }
    if (call.window == "cellmapWidget") {
        // The view's two dialogs open on the current map, with or without the view.
        KvCellMap* map = project ? project->currentCellMap() : nullptr;
        if (call.operation == "ShowCellMapAutoCellDialog")
            return KvGetCellDialogs().showAutoCellDialog(map);
        if (call.operation == "ShowCellMapSettingDialog")
            return KvGetCellDialogs().showCellMapSettingDialog(map);
    }
    // Returning true in both cases also keeps the call from the base class, so a caller cannot
    // tell from the result whether an editor was open.
    if (call.window == "MeshEditorDialog") {
        // Without a live editor the mesh editor commands have nothing to act on.
        if (MeshEditorDialog* editor = MeshEditorDialog::getCurrent())
            editor->callOperation(call.operation);
        return true;
    }
    if (call.window == "EffectEditorDialog") {
        // Open runs the editor on the project's current effect; the other commands act on
        // the live editor and do nothing without one.
        if (call.operation == "Open") {
            KvEffectFile* effect = project ? project->currentEffect() : nullptr;
            // The call carries a path, and the editor opens only if the current effect has that
            // same path. On a mismatch nothing opens, yet the branch still returns true.
            if (gMainFormUnit && effect && effect->filePath == call.text) {
                // A local editor is enough as the call to Open runs it; the object is gone when
                // the block ends, so nothing may keep a pointer to it.
                EffectEditorDialog editor(gMainFormUnit);
                editor.Open(effect);
            }
        } else if (EffectEditorDialog* editor = EffectEditorDialog::getCurrent()) {
            editor->callOperation(call.operation);
        }
        return true;
    }
    if (call.window == "CharMapEditorDialog" && call.operation == "Open") {
        // One viewer for the call, on the project's current character map.
        KvCharMap* map = project ? project->currentCharMap() : nullptr;
        // A map that is marked missing, or whose path differs from the call's, is not shown. Here
        // the base class answers, unlike the effect editor above, which ends the call itself.
        if (!gMainFormUnit || !map || map->missing || map->filePath != call.text)
            return IKvUndoPlaybackViews::callWindow(call);
        CharMapEditorDialog viewer(gMainFormUnit);
        viewer.Open(map);
        return true;
    }
    if (call.window == "celllistWidget" && call.operation == "EditMeshCell")
        return KvGetCellDialogs().showMeshEditor(project ? project->currentCell() : nullptr);
    if (call.window == "PartTreeWidget" && PartTreeWidget::m_pForm &&
        PartTreeWidget::m_pForm->callOperation(call.operation))
        return true;
    if (call.window == "TFrameControlFloatingWidget" && FrameControlFloating &&
        FrameControlFloating->callOperation(call.operation, call.numbers))
        return true;
    // Calls that no handler took arrive here. The sound list opens only if the window, the
    // operation and the current pack's path all match; otherwise the base class gets the call
    // unchanged.
    KvAudioPack* list = project ? project->currentAudioPack() : nullptr;
    if (!gMainFormUnit || call.window != "soundListDialog" || call.operation != "Open" || !list ||
        list->filePath != call.text)
        return IKvUndoPlaybackViews::callWindow(call);
    soundListDialog dialog(gMainFormUnit);
    dialog.Open(list);
    return true;
}

bool KvShellUndoPlaybackViews::interpolationPopup(int kind, int* type, float* intensity)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::interpolationPopup(kind, type, intensity);
    return KvRunInterpolationPopup(static_cast<KvAttributeKind>(kind), false, gMainFormUnit, type,
                                   intensity);
}

void KvShellUndoPlaybackViews::attrPrioDialogToggle(KvAnimation* setup, KvAnimation* animation,
                                                    int target, int frame)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::attrPrioDialogToggle(setup, animation, target, frame);
    EditAttrPrioDialog::toggle(setup, animation, static_cast<EditAttrPrioDialog::Target>(target),
                               frame);
}

// Without a time line there is no chart to repaint, so the request is dropped and not kept for
// later.
void KvShellUndoPlaybackViews::redrawChartPart(KvPart* part)
{
    if (FrameControlFloating)
        FrameControlFloating->RequestChartRedraw(part);
}

void KvShellUndoPlaybackViews::timeLineRepaint()
{
    if (FrameControlFloating)
        FrameControlFloating->RepaintAll();
}

void KvShellUndoPlaybackViews::frameControlFoldOrExpand() { gController.FrameControlFoldOrExpand(); }

// Null means either no time line or no selected label; callers have to test for it.
KvLabel* KvShellUndoPlaybackViews::timeLineCurrentLabel()
{
    return FrameControlFloating ? FrameControlFloating->selectedLabel() : nullptr;
}

// The box writes into *text directly, with no local copy as in KvShellWindowViews::inputBox. An
// empty list of names is passed as null, so the box gets either no list or one with entries.
// request must outlive the call, since its names are passed by address.
bool KvShellUndoPlaybackViews::inputBox(const KvInputBoxRequest& request, std::string* text)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::inputBox(request, text);
    KvDialogInputBox box;
    return box.KvInputBox(request.caption, request.prompt, request.initial, *text,
                          request.names.empty() ? nullptr : &request.names,
                          static_cast<unsigned>(request.maxLength));
}

bool KvShellUndoPlaybackViews::fileDialog(KvFileChoice& choice)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::fileDialog(choice);
    KvOpenFileDialogOption option;
    option.saveMode = choice.saveMode;
    option.noOverwriteConfirm = choice.noOverwriteConfirmation;
    option.isMultiple = choice.severalFiles;
    option.initialPath = choice.initialPath;
    option.defaultExtension = choice.defaultExtension;
    option.filter = choice.filter;
    option.title = choice.title;
    // An accepted dialog without a file counts as a cancel. In both cases choice.chosen keeps what
    // it held, so callers must go by the return value and not by whether the list is empty.
    if (!KvShowFileDialog(option) || option.files.empty())
        return false;
    choice.chosen = option.files;
    return true;
}

bool KvShellUndoPlaybackViews::openFolderDialog(const std::string& caption,
                                                const std::string& start, std::string* chosen)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::openFolderDialog(caption, start, chosen);
    // The folder dialog takes one string for both the start folder and the answer; the copy keeps
    // *chosen unchanged on a cancel.
    std::string path = start;
    if (!KvOpenFolderDialog(gMainFormUnit, caption, &path))
        return false;
    *chosen = path;
    return true;
}

namespace {

// The dialog belongs to the current canvas panel, so undo and redo follow a change of panel. Null
// means no panel, or a panel without this dialog.
ManualWeightDialog* currentWeightDialog()
{
    LayoutGadget* panel = LayoutGadget::getCurrent();
    return panel ? panel->manualWeightDialog() : nullptr;
}

} // namespace

// True says that the weight dialog took the undo, not that there was a step to undo. While the
// dialog exists, the base class is not asked.
bool KvShellUndoPlaybackViews::weightDialogUndo()
{
    ManualWeightDialog* dialog = currentWeightDialog();
    if (!dialog)
        return IKvUndoPlaybackViews::weightDialogUndo();
    dialog->Undo();
    return true;
}

bool KvShellUndoPlaybackViews::weightDialogRedo()
{
    ManualWeightDialog* dialog = currentWeightDialog();
    if (!dialog)
        return IKvUndoPlaybackViews::weightDialogRedo();
    dialog->Redo();
    return true;
}

// A given canvas wins; null stands for the current panel's canvas. With neither, the request is
// dropped.
void KvShellUndoPlaybackViews::requestUpdateGL(LayoutCore* canvas)
{
    if (canvas)
        canvas->requestUpdateGL();
    else if (LayoutGadget* panel = LayoutGadget::getCurrent())
        panel->core().requestUpdateGL();
}

void KvShellUndoPlaybackViews::openRenderingDialog()
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::openRenderingDialog();
    RenderingDialog dialog(gMainFormUnit);
    dialog.Open();
}

// The interfaces keep plain pointers, so the objects are function statics, which live until the
// program ends. Calling this again registers the same four objects and makes no new ones.
void KvInstallShellViews()
{
    static KvShellWindowViews windows;
    static KvShellUndoPlaybackViews undoPlayback;
    static KvShellToolDialogs toolDialogs;
    static KvShellMainWindowParts parts;
    KvSetWindowCommandViews(&windows);
    KvSetMainWindowParts(&parts);
    KvSetUndoPlaybackViews(&undoPlayback);
    KvSetToolDialogs(&toolDialogs);
}

bool KvShellUndoPlaybackViews::queryGoNotUndoableCommand() { return KvQueryGoNotUndoableCommand(); }

namespace {

// Runs the selector on the record and gives the ticked kinds back when accepted.
bool runAttributeSelector(QWidget* parent, TAttributeSelectorParams& params, bool usePreset,
                          int preset, std::vector<int>* chosen)
{
    // The record carries data both ways: the caller fills in the offered and ticked kinds, and
    // Open leaves the acceptance and the new ticks in it. The preset settings must be made before
    // Open. *chosen is cleared only after acceptance, so a cancel keeps its old content.
    AttributeSelector selector(parent);
    selector.SetUsePreset(usePreset);
    selector.SetSelectedPreset(preset);
    selector.Open(&params);
    if (!params.accepted)
        return false;
    chosen->clear();
    for (KvAttributeKind kind : params.selectedKinds)
        chosen->push_back(static_cast<int>(kind));
    return true;
}

// Keeps order and duplicates and does not check the values; {5, 5} gives two equal kinds. Callers
// must pass numbers of real kinds.
std::vector<KvAttributeKind> kindsOf(const std::vector<int>& numbers)
{
    std::vector<KvAttributeKind> kinds;
    for (int n : numbers)
        kinds.push_back(static_cast<KvAttributeKind>(n));
    return kinds;
}

} // namespace

bool KvShellUndoPlaybackViews::selectAttributes(const std::vector<int>& offered,
                                                const std::vector<int>& ticked,
                                                std::vector<int>* chosen)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::selectAttributes(offered, ticked, chosen);
    TAttributeSelectorParams params;
    params.kinds = kindsOf(offered);
    params.selectedKinds = kindsOf(ticked);
    params.includeDisabled = true;
    // Presets are off here, so -1 is passed as no selected preset; the ticks come from the
    // caller's list.
    return runAttributeSelector(gMainFormUnit, params, false, -1, chosen);
}

bool KvShellUndoPlaybackViews::oldVersionExporterDialog(KvOldVersionExporterSettings& settings)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::oldVersionExporterDialog(settings);
    return OldVersionExporterDialog(gMainFormUnit).Open(&settings);
}

bool KvShellUndoPlaybackViews::deprecatedFeaturesConverterDialog(
    KvDeprecatedFeaturesConverterSettings& settings)
{
    if (!gMainFormUnit)
        return IKvUndoPlaybackViews::deprecatedFeaturesConverterDialog(settings);
    return ConvertDeprecatedFeaturesDialog(gMainFormUnit).Open(&settings);
}

bool KvShellToolDialogs::selectAttributesWithPresets(QWidget* parent, KvProject* project,
                                                     const std::vector<int>& offered,
                                                     std::vector<int>* chosen)
{
    // The project is needed as well as the window, because the preset to start with is read from
    // its settings. The ticked kinds are left empty in the record, unlike in selectAttributes.
    if (!gMainFormUnit || !project)
        return IKvToolDialogs::selectAttributesWithPresets(parent, project, offered, chosen);
    TAttributeSelectorParams params;
    params.kinds = kindsOf(offered);
    return runAttributeSelector(parent ? parent : gMainFormUnit, params, true,
                                project->settings().selectedAttrSelPreset, chosen);
}

bool KvShellToolDialogs::runObjectSelector(const KvAnimeSelectorParams& params,
                                           const QString& topLabel, const QString& title,
                                           std::vector<KvObjectCheckState>& rows)
{
    if (!gMainFormUnit)
        return IKvToolDialogs::runObjectSelector(params, topLabel, title, rows);
    // The class name in front of the call picks the batch tools' implementation directly; an
    // unqualified call would come back to this method and recurse without end.
    return KvBatchToolDialogs::runObjectSelector(params, topLabel, title, rows);
}

bool KvShellToolDialogs::runCellmapReferenceDialog(QWidget* panel)
{
    if (!gMainFormUnit)
        return IKvToolDialogs::runCellmapReferenceDialog(panel);
    return KvBatchToolDialogs::runCellmapReferenceDialog(panel);
}

// Null before the main window exists, so callers must accept a missing parent.
QWidget* KvShellToolDialogs::defaultParent() const { return gMainFormUnit; }
