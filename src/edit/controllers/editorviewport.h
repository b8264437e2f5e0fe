#pragma once
// The one door from the controllers and the undo layer to the views. Each group of calls
// belongs to one view; every call does nothing and every query answers empty until the shell
// registers the views' port. Tests register a recording port.

#include "edit/controllers/modelframecontrol.h"
#include "foundation/interp/interpolation.h"
#include "foundation/values/point.h"
#include "model/attr/attributekind.h"

#include <list>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvAttrKeyList;
class KvFrameControlSelection;
class KvBookmarkBarSettings;
class KvCell;
class KvCellMap;
class KvCharMap;
class CurveEditorContext;
class KvEffectFile;
class KvFileObject;
class KvKeyframe;
class KvObject;
class KvPart;
class KvPartAnime;
class KvProject;
class KvSequence;
class KvTag;

// While it lives the views it holds do not repaint; each repaints once when it ends.
class KvViewRepaintHold {
public:
    virtual ~KvViewRepaintHold() = default;
};

// The playback controller's play range, and the frame count of its animation state (0 with
// none).
struct KvPlayRange {
    bool on = false;
    int start = 0;
    int end = 0;
    int frameCount = 0;
};

class KvEditorViewPort {
public:
    virtual ~KvEditorViewPort() = default;

    // Time line.
    virtual IModelFrameControl* frameControl() { return nullptr; }
    // Whether the time line's chart has the focus, and the kind of the attribute line it
    // works on (-1 for none).
    virtual bool timeLineIsChartFocused() { return false; }
    virtual int timeLineActiveAttribute() { return -1; }
    // The self-tests of the time line's items and of the curve editor, which the built-in
    // edit tests run after every step; true while no such panel is there to check.
    virtual bool timeLineItemValidation() { return true; }
    virtual bool curveEditorSelfTest() { return true; }
    // Leaves the mode that expands only the active part's rows and clears the play area.
    virtual void timeLineResetForProject() {}
    virtual void timeLineRebuild(KvAnimation*) {}
    // Long work that swaps the current project out and back (the optimiser): the views that
    // draw from it let go of it while busy and take its animation back afterwards.
    virtual void projectBusy(bool /*busy*/) {}
    virtual void timeLineUpdateContent(bool, bool, bool) {}
    virtual void timeLineSetCurrentTime(int) {}
    // The panel takes input only while an animation is shown.
    virtual void timeLineSetWidgetEnable(bool) {}
    // Redraws the part's rows (its part animation's keys).
    virtual void timeLineUpdatePartAnime(KvPart*) {}
    // The rows of one part on the time line.
    virtual void timeLineUpdatePart(KvPart*) {}
    // Enables and shows the part-creation and time-line commands the part allows.
    virtual void timeLineFunctionButtonShow(KvPart*) {}
    virtual void timeLineZoomIn() {}
    virtual void timeLineZoomOut() {}
    virtual void timeLineFoldOrExpand() {}

    // Curve editor.
    virtual void curveEditorReset() {}
    virtual void curveEditorRebuild(KvProject*) {}
    // The invalidated lists and part animations come sorted, each once.
    virtual void curveEditorInvalidateKeyLists(const std::vector<KvAttrKeyList*>&) {}
    virtual void curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>&) {}
    virtual void curveEditorSetPartsSelection(const std::list<KvPart*>&) {}
    virtual void curveEditorInvalidatePartAnimes(const std::vector<KvPartAnime*>&) {}
    // The attribute kind the curve editor edits, -1 for none, and its part.
    virtual int curveEditorCurrentAttributeKind() { return -1; }
    // True while the curve editor's window is the active one.
    virtual bool curveEditorIsActive() { return false; }
    virtual KvPart* curveEditorCurrentPart() { return nullptr; }
    // The keys to select, as (part, kind, frame), sorted, each once.
    virtual void curveEditorSetKeySelection(
        const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>&)
    {
    }
    virtual void curveEditorClearKeySelection() {}
    // The list the curve editor shows, and showing another.
    virtual KvAttrKeyList* curveEditorKeyList() { return nullptr; }
    // The value the curve editor draws for the key; false leaves the key's own number.
    virtual bool curveEditorKeyValue(const KvAttrKeyList*, const KvKeyframe*, float*)
    {
        return false;
    }
    virtual void curveEditorShowKeyList(KvAttrKeyList*) {}
    // The controller's current part, frame and attribute kind, as the curve editor follows them.
    virtual void curveEditorChangePart(KvPart*) {}
    // The curves of the part the editor shows, redrawn after the part changed.
    virtual void curveEditorUpdatePart(KvPart*) {}
    virtual void curveEditorSetCurrent(int) {}
    virtual void curveEditorSetCurrentAttribute(KvAttributeKind) {}
    // What the curve editor shows, kept with an undo step; false without a curve editor.
    virtual bool curveEditorGetContext(CurveEditorContext*) { return false; }
    virtual void curveEditorSetContext(const CurveEditorContext&) {}

    // Layout canvas.
    virtual void layoutNudgeSize() {}
    virtual void layoutProjectLoadSetup() {}
    virtual void layoutRebuild(KvAnimation*) {}
    virtual void layoutResetViewPosition() {}
    virtual void layoutRequestUpdate() {}
    // The animation's settings gadget of the layout canvas.
    virtual void layoutInfoRebuild(KvAnimation*) {}
    // Off for no animation and for a sequence's playback animation.
    virtual void layoutInfoSetEnabled(bool) {}
    virtual void layoutSetPartsSelection(const std::list<KvPart*>&) {}
    // The parts selected on the current layout canvas.
    virtual std::list<KvPart*> layoutSelectedParts() { return {}; }
    // The editor's current part, and its current frame, as the layout canvas follows them.
    virtual void layoutChangePart(KvPart*) {}
    virtual void layoutOnChangeTime(int) {}
    virtual void partTreeSetSelection(const std::list<KvPart*>&) {}
    // The part's row becomes current, with the time line's part selection beside it.
    virtual void partTreeSetCurrent(KvPart*) {}
    virtual void partTreeOnChangeTime(int) {}
    // No animation is shown: the tree empties.
    virtual void partTreeClear() {}
    // Whether the part tree's dock is the one that last had keyboard focus.
    virtual bool partTreeHadFocusLast() { return false; }
    // The part tree rebuilt from the model, after a bulk edit that bypassed its notices.
    virtual void partTreeRefresh() {}

    // Cell list, instance list and cell map view.
    virtual void cellListRebuild(KvCellMap*) {}
    virtual void cellListSetCurrentCell(KvCell*, bool) {}
    // The current animation changed; the list refills when it has a rebuild due.
    virtual void cellListCurrentAnimationChange() {}
    virtual void instanceListRebuild(KvCellMap*) {}
    // The instance list's animations, after an edit of a cell map they use.
    virtual void instanceListRebuildAnimeList() {}
    // The current animation changed: the instance list lists what it may show.
    virtual void instanceListCurrentAnimationChange() {}
    virtual std::vector<KvCell*> cellListSelectedCells() { return {}; }
    // The cell map view marks the cells selected in the cell list.
    virtual void cellMapViewSetCellSelection(const std::vector<KvCell*>&) {}
    virtual void cellMapViewOnPartChange(KvPart*) {}
    virtual void cellListSetSelection(const std::vector<KvCell*>&) {}
    virtual void instanceListThumbnailClear() {}
    virtual void cellMapViewRebuild(KvCellMap*) {}
    virtual void cellMapViewSetCurrentCell(KvCell*) {}
    // The current part's UV frame at the new frame.
    virtual void cellMapViewOnTimeChange(int) {}
    // The cells shown by the selected parts and their descendants, outlined beside the
    // current one; an empty list clears them.
    virtual void cellMapViewSetCellSelectionSub(const std::vector<KvCell*>&) {}

    // Project tree.
    virtual void projectTreeRebuild(KvProject*, bool) {}
    virtual void projectTreeSetCurrentCellMap(KvCellMap*) {}
    virtual void projectTreeSetCurrentCharMap(KvCharMap*) {}
    // The animation's entry becomes current, the tree opened down to it when asked.
    virtual void projectTreeSetCurrentAnimation(KvAnimation*, bool) {}
    // A null parent lets the tree place the entry.
    virtual void projectTreeAddObject(KvObject*, KvObject*) {}
    virtual void projectTreeRemoveObject(KvObject*, KvObject*) {}
    // Refreshes the object's entry under its (new) name.
    virtual void projectTreeRenameObject(KvObject*, const std::string&) {}
    virtual void projectTreeSetCurrentSequence(KvSequence*) {}
    // Makes current the sibling entry at the object's index plus offset (the parent below 0);
    // the object of the new current entry, or null.
    virtual KvObject* projectTreeSetActiveItem(KvObject*, int) { return nullptr; }
    virtual void projectTreeSetCurrentObject(KvObject*, bool) {}
    // Opens the tree down to the object's entry; whether it has one.
    virtual bool projectTreeExpandTree(KvObject*) { return false; }
    // The object of the entry selected last, its kind and its text; null for none.
    virtual KvObject* projectTreeLastSelection(std::string*, std::string*) { return nullptr; }
    virtual void updateProjectSettings(KvProject*) {}

    // Attribute panel and attribute value dialogs.
    virtual void attributePanelRebuild(KvProject*) {}
    virtual void attributePanelChangePartsSelection() {}
    // The panel shows the part's own settings.
    virtual void attributePanelChangePart(KvPart*) {}
    // The next part shown is taken from this animation.
    virtual void attributePanelChangeAnimation(KvAnimation*) {}
    virtual void attributePanelChangeAttribute(KvAttributeKind) {}
    // The time line, the canvas and the preview held still while an animation is switched.
    virtual std::unique_ptr<KvViewRepaintHold> holdAnimationViewRepaints() { return nullptr; }
    virtual void attributePanelUpdate() {}
    // The panel shows the values at frame.
    virtual void attributePanelChangeTime(int) {}
    virtual void attributePanelUpdateAvailability() {}
    // The value dialogs: before the current project, animation, cell map, cell, part, frame
    // or attribute changes (a pending value is written first), the new context after it, and
    // a refresh after performed, undone or redone edits.
    virtual void attrDialogsBeforeChange() {}
    virtual void attrDialogsChangeProject(KvProject*) {}
    virtual void attrDialogsChangeAnimation(KvAnimation*) {}
    virtual void attrDialogsChangePart(KvPart*) {}
    virtual void attrDialogsChangeTime(int) {}
    virtual void attrDialogsUpdate() {}
    // The panel's dialogs: the interpolation dialog on the current part's key of the kind,
    // the first open value dialog of the kind at the cursor (false with none), the effect
    // selector (true and the chosen name when one was picked) and the effect editor.
    virtual void attrInterpolateDialogOpen(KvAttributeKind) {}
    virtual bool attrEditDialogOpen(KvAttributeKind) { return false; }
    virtual bool effectSelectorOpen(const std::string&, std::string*) { return false; }
    virtual void effectEditorOpen(KvEffectFile*) {}
    // The layout canvas in deform drag mode (left on when on), setup mode left, raised.
    virtual void layoutEnterDeformDragMode() {}

    // Effect editor, manual bone-weight dialog.
    virtual void effectEditorClearCopy() {}
    virtual void weightDialogCloseProject(KvProject*) {}
    virtual void weightDialogChangeProject(KvProject*) {}
    virtual void weightDialogChangeAnimation(KvAnimation*) {}
    virtual void weightDialogChangePart(KvPart*) {}
    // The canvas's selected vertices of the current part, in selection order.
    virtual void weightDialogChangeVertexSelection(const std::vector<int>&) {}
    // After performed, undone or redone edits rebuilt the animation state.
    virtual void weightDialogUpdate() {}
    // The dialog's own history, which Undo and Redo follow while it is shown.
    virtual bool weightDialogCanUndo() { return false; }
    virtual bool weightDialogCanRedo() { return false; }
    // The dialog's current bone while its view filter is on; -1 otherwise or without one.
    virtual int weightDialogViewFilterBoneId() { return -1; }

    // Main window: visibility, the compatibility indicator, the usage record, commands.
    virtual void mainWindowUpdateVisibility() {}
    virtual void mainWindowShowVer4Indicator(bool) {}
    virtual void collectProjectUsage(KvProject*) {}
    virtual void setCommandEnabled(const char*, bool) {}
    virtual void setCommandChecked(const char*, bool) {}
    // The main window's title: the project's text, " - ", the product's name and version.
    virtual void mainWindowSetCaption(const std::string&) {}
    // The interpolation selector over the types, with one preselected; the chosen type, -1
    // when it closes without a choice.
    virtual int openInterpolationSelector(const std::vector<KvInterpolationType>&,
                                          KvInterpolationType)
    {
        return -1;
    }

    // Dropped files the shell and later tools take: a project file (asking to save what is
    // unsaved first), a layered PSD through the import dialog and the converter (true also
    // when the dialog was cancelled), the cell keys of a pack relinked to cells of the
    // project's maps, and the warning about resource files of one kind sharing a name.
    virtual void openDroppedProject(const std::string&) {}
    virtual bool importPsd(const std::string&) { return false; }
    virtual void linkMissingCellKeys(KvProject*, KvAnimePack*) {}
    virtual void warnOverlappedFilenames(KvProject*, int /*resourceType*/) {}
    // The image file dialog opened in the folder; the chosen path, empty when cancelled.
    virtual std::string openImageFile(const std::string&) { return {}; }

    // Playback and textures.
    virtual void playbackChange(KvAnimation*) {}
    virtual void playbackRebuild() {}
    virtual void playbackSetFrame(int) {}
    virtual KvPlayRange playbackPlayRange() { return {}; }
    // Sets the play range, or clears it when on is false.
    virtual void playbackSetPlayRange(bool, int, int) {}
    virtual void playbackSetLoop(bool) {}
    virtual void playbackStop() {}
    // After an edit made with undo recording off: the playback controller redraws, the preview
    // updates and the playback change callback runs.
    virtual void playbackChangedWithoutUndo() {}
    // The preview window's animation changed.
    virtual void previewAnimationChanged(KvAnimation*) {}
    // The current animation's canvas took a new size.
    virtual void previewChangeCanvasSize(const KvPoint2&) {}
    virtual void deleteTexturesOfGroup(int) {}

    // What the view controller tells further views.
    virtual void layoutInfoRebuild(KvAnimation*, bool) {}
    virtual void attributePanelUpdateChartSelection() {}
    // The project tree's dirty mark of an object that is not a file (an animation).
    virtual void projectTreeUpdateObjectDirty(KvObject*) {}
    virtual void projectTreeRedraw() {}
    virtual bool projectTreeIsBuilding() { return false; }
    virtual void previewUpdateEffect(KvEffectFile*) {}
    virtual void cellListUpdateCell(KvCell*) {}
    virtual void cellMapViewCellUpdate(KvCell*) {}
    // The cell list, the instance list and the cell reference dialog, each where it exists.
    virtual void cellListsRefreshItemHeight() {}
    virtual void templateViewRefreshItemHeight() {}
    // The layout canvas camera's zoom factor (1 is 100 percent), its zoom steps in percent,
    // a zoom in percent that snaps to the nearest step, and the canvas's status line.
    virtual float layoutZoomScale() { return 1.0f; }
    virtual void layoutSetZoomTable(const std::vector<int>&) {}
    virtual void layoutZoomSetup(float) {}
    virtual void layoutUpdateSubStatus() {}

    // View notifications: the project tree's item of a file and the project's dirty marks.
    virtual void updateObject(KvFileObject*) {}
    virtual void updateProject(KvProject*) {}
    virtual void updatePart(KvPart*) {}
    // A cell's entries in the views; then the cell editor and the cell map view repaint.
    virtual void updateCell(KvCell*) {}
    // Empties the main window's bookmark bar and enables it for settings, disables it for
    // null; the view controller then appends the entries.
    virtual void refreshBookmark(const KvBookmarkBarSettings*) {}
    // Returns a handle for the folder's bookmarks. Icons are names in the icon catalogue,
    // empty for none.
    virtual int bookmarkAppendFolder(const std::string& /*title*/, const std::string& /*icon*/)
    {
        return -1;
    }
    // folder: a handle from bookmarkAppendFolder, -1 for the bar itself.
    virtual void bookmarkAppend(const std::string& /*title*/, const std::string& /*link*/,
                                const std::string& /*hint*/, const std::string& /*icon*/,
                                int /*folder*/)
    {
    }
    virtual void updateCellTagList(const std::vector<KvTag>*) {}
};

namespace kv_viewport_detail {
extern KvEditorViewPort* registered;
extern KvEditorViewPort noViews;
} // namespace kv_viewport_detail

// The registered port, never null: the no-op port while none is registered. Inline: an
// edit and its undo ask for it some twenty times.
inline KvEditorViewPort& KvGetEditorViewPort()
{
    using namespace kv_viewport_detail;
    return registered ? *registered : noViews;
}
// Not owned. Null brings the no-op port back. Returns the previous registration.
KvEditorViewPort* KvSetEditorViewPort(KvEditorViewPort* port);
