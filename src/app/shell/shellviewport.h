#pragma once
// The views' port as the shell answers it: command states go to the command registry, and
// the time line comes through its facade, the main window, while it exists, recomputes the
// availability of the project-wide commands and answers the bookmark bar's rebuilds; playback
// goes to the playback controller and the layout canvas group to the current canvas core.
// Views not in this build keep the port's empty answers.

#include "views/canvas/canvasviewport.h"

class KvShellViewPort : public KvCanvasViewPort {
public:
    // The time line's model as the facade holds it; null before the facade or its first model.
    IModelFrameControl* frameControl() override;
    bool timeLineIsChartFocused() override;
    int timeLineActiveAttribute() override;
    // The facade shows the animation and refreshes the rows.
    void timeLineRebuild(KvAnimation* animation) override;
    void timeLineUpdateContent(bool recreateTree, bool keepFold, bool keepChart) override;
    // The time line panel's part commands and rows, while it exists.
    void timeLineFunctionButtonShow(KvPart* part) override;
    void timeLineUpdatePartAnime(KvPart* part) override;
    void timeLineZoomIn() override;
    // The panel's current frame follows the editor's, through the facade's model.
    void timeLineSetCurrentTime(int frame) override;
    void timeLineSetWidgetEnable(bool enabled) override;
    bool timeLineItemValidation() override;
    void timeLineZoomOut() override;
    void timeLineFoldOrExpand() override;
    void curveEditorRebuild(KvProject* project) override;
    void curveEditorReset() override;
    void curveEditorInvalidateKeyLists(const std::vector<KvAttrKeyList*>& lists) override;
    void curveEditorClearKeySelection() override;
    KvAttrKeyList* curveEditorKeyList() override;
    void curveEditorShowKeyList(KvAttrKeyList* list) override;
    void curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>& lists) override;
    void curveEditorSetPartsSelection(const std::list<KvPart*>& parts) override;
    void curveEditorInvalidatePartAnimes(const std::vector<KvPartAnime*>& animes) override;
    int curveEditorCurrentAttributeKind() override;
    bool curveEditorIsActive() override;
    KvPart* curveEditorCurrentPart() override;
    void curveEditorSetKeySelection(const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& keys) override;
    void curveEditorChangePart(KvPart* part) override;
    void curveEditorSetCurrent(int frame) override;
    void curveEditorSetCurrentAttribute(KvAttributeKind kind) override;
    bool curveEditorGetContext(CurveEditorContext* context) override;
    void curveEditorSetContext(const CurveEditorContext& context) override;
    bool curveEditorSelfTest() override;
    void mainWindowUpdateVisibility() override;
    void collectProjectUsage(KvProject* project) override;
    void setCommandEnabled(const char* name, bool enabled) override;
    void setCommandChecked(const char* name, bool checked) override;
    // The main window's attribute panel, while it exists.
    void attributePanelRebuild(KvProject* project) override;
    void attributePanelChangePartsSelection() override;
    void attributePanelChangePart(KvPart* part) override;
    void attributePanelChangeAnimation(KvAnimation* animation) override;
    void attributePanelChangeAttribute(KvAttributeKind kind) override;
    void attributePanelUpdateChartSelection() override;
    // The time line's window, the current canvas panel and the preview window.
    std::unique_ptr<KvViewRepaintHold> holdAnimationViewRepaints() override;
    // The project settings' refresh of every view, as the undo updater asks it.
    void updateProjectSettings(KvProject* project) override;
    // Cell keys of the pack that name no cell linked again by cell map name.
    void linkMissingCellKeys(KvProject* project, KvAnimePack* pack) override;
    // The image chooser in the folder; empty when cancelled.
    std::string openImageFile(const std::string& folder) override;
    // The main window's "Ver.4" label.
    void mainWindowShowVer4Indicator(bool visible) override;
    void templateViewRefreshItemHeight() override;
    bool curveEditorKeyValue(const KvAttrKeyList* list, const KvKeyframe* key, float* value) override;
    // A new project starts with the time line's play area cleared.
    void timeLineResetForProject() override;
    void cellMapViewOnPartChange(KvPart* part) override;
    void attributePanelUpdate() override;
    void attributePanelUpdateAvailability() override;
    // The value dialogs the main window created.
    void attrDialogsBeforeChange() override;
    void attrDialogsChangeProject(KvProject* project) override;
    void attrDialogsChangeAnimation(KvAnimation* animation) override;
    void attrDialogsChangePart(KvPart* part) override;
    void attrDialogsChangeTime(int frame) override;
    void attrDialogsUpdate() override;
    // The kind's dialog at the cursor; false without one.
    // The interpolation popup on the attribute panel's current part, over the main window.
    void attrInterpolateDialogOpen(KvAttributeKind kind) override;
    bool attrEditDialogOpen(KvAttributeKind kind) override;
    void effectEditorOpen(KvEffectFile* file) override;
    void effectEditorClearCopy() override;
    bool effectSelectorOpen(const std::string& name, std::string* chosen) override;
    // The popup of interpolation types over the main window, while it exists.
    int openInterpolationSelector(const std::vector<KvInterpolationType>& types,
                                  KvInterpolationType current) override;
    // The main window's title, while the window exists.
    void mainWindowSetCaption(const std::string& caption) override;
    // The main window's bookmark bar, while the window exists.
    void refreshBookmark(const KvBookmarkBarSettings* settings) override;
    int bookmarkAppendFolder(const std::string& title, const std::string& icon) override;
    void bookmarkAppend(const std::string& title, const std::string& link, const std::string& hint,
                        const std::string& icon, int folder) override;
    // The main window's cell list and cell map view, while they exist.
    void cellListRebuild(KvCellMap* map) override;
    void cellListSetCurrentCell(KvCell* cell, bool clearSelectionFirst) override;
    void cellListCurrentAnimationChange() override;
    std::vector<KvCell*> cellListSelectedCells() override;
    void cellListSetSelection(const std::vector<KvCell*>& cells) override;
    void cellListUpdateCell(KvCell* cell) override;
    void cellListsRefreshItemHeight() override;
    // The main window's instance list and canvas settings panel, made by the first call with
    // a project.
    void instanceListRebuild(KvCellMap* map) override;
    void layoutInfoRebuild(KvAnimation* animation) override;
    void layoutInfoRebuild(KvAnimation* animation, bool flag) override;
    void layoutInfoSetEnabled(bool enabled) override;
    // The main window's part tree, while it exists.
    void partTreeSetSelection(const std::list<KvPart*>& parts) override;
    void partTreeSetCurrent(KvPart* part) override;
    void partTreeOnChangeTime(int frame) override;
    bool partTreeHadFocusLast() override;
    void partTreeRefresh() override;
    void partTreeClear() override;
    void updatePart(KvPart* part) override;
    void timeLineUpdatePart(KvPart* part) override;
    void curveEditorUpdatePart(KvPart* part) override;
    void instanceListRebuildAnimeList() override;
    void instanceListCurrentAnimationChange() override;
    void instanceListThumbnailClear() override;
    void updateCell(KvCell* cell) override;
    void cellMapViewRebuild(KvCellMap* map) override;
    void cellMapViewSetCurrentCell(KvCell* cell) override;
    void cellMapViewOnTimeChange(int frame) override;
    void attributePanelChangeTime(int frame) override;
    void cellMapViewSetCellSelectionSub(const std::vector<KvCell*>& cells) override;
    void cellMapViewSetCellSelection(const std::vector<KvCell*>& cells) override;
    void cellMapViewCellUpdate(KvCell* cell) override;
    void updateCellTagList(const std::vector<KvTag>* tags) override;

    // The project tree panel, while it exists.
    void projectTreeRebuild(KvProject* project, bool reselect) override;
    void projectTreeSetCurrentCellMap(KvCellMap* map) override;
    void projectTreeSetCurrentCharMap(KvCharMap* map) override;
    void projectTreeSetCurrentAnimation(KvAnimation* animation, bool expand) override;
    void projectTreeAddObject(KvObject* parent, KvObject* object) override;
    void projectTreeRemoveObject(KvObject* parent, KvObject* object) override;
    void projectTreeRenameObject(KvObject* object, const std::string& name) override;
    void projectTreeSetCurrentSequence(KvSequence* sequence) override;
    KvObject* projectTreeSetActiveItem(KvObject* object, int offset) override;
    void projectTreeSetCurrentObject(KvObject* object, bool expand) override;
    bool projectTreeExpandTree(KvObject* object) override;
    KvObject* projectTreeLastSelection(std::string* type, std::string* text) override;
    void projectTreeUpdateObjectDirty(KvObject* object) override;
    void projectTreeRedraw() override;
    bool projectTreeIsBuilding() override;
    void updateObject(KvFileObject* file) override;
    void updateProject(KvProject* project) override;
    void warnOverlappedFilenames(KvProject* project, int resourceType) override;
    // Through the dispatcher's "OpenProject", which asks about unsaved files first.
    void openDroppedProject(const std::string& path) override;
    // The import dialog over the stored options with the file as input, then the converter.
    bool importPsd(const std::string& path) override;

    // The preview window follows the current animation, its edits, canvas size and effects,
    // while it exists.
    void playbackChange(KvAnimation* animation) override;
    void previewAnimationChanged(KvAnimation* animation) override;
    void previewChangeCanvasSize(const KvPoint2& size) override;
    void previewUpdateEffect(KvEffectFile* file) override;
    // The time line empties while busy and shows the animation it had again afterwards.
    void projectBusy(bool busy) override;

private:
    KvAnimation* m_heldAnimation = nullptr;
};

// Registers the one shell port (KvInstallAppHooks).
void KvInstallShellViewPort();
KvShellViewPort* KvShellViewPortInstance();
