#pragma once
// The commands' windows as the shell answers them: the main window's panes and layout
// menus, the editor's input box and its file and folder choosers, while the main window
// exists (before it, and for what later views build, the interfaces' logging answers).

#include "app/commands/undoplaybackcommands.h"
#include "app/commands/windowcommands.h"
#include "app/tools/tooldialoglaunchers.h"
#include "app/tools/batchtooldialogs.h"

class KvShellWindowViews : public IKvWindowCommandViews {
public:
    bool showPaneToggle(const QString& objectName) override;
    void addLayoutFileToMenu() override;
    bool inputBox(const QString& caption, const QString& prompt, const QString& text,
                  int maxLength, QString* result) override;
    // The name-with-icon dialog at the mouse cursor.
    bool nameWithIconEdit(QWidget* parent, const QString& caption, int* iconId, QString* name,
                          int maxLength, int catalogueAttribute) override;
    // "DornfeldUpdate" and "DornfeldUpdateSettings" start the main window's updater;
    // "OptimizeProject" the optimiser dialog and run;
    // "About" shows the About dialog, "AboutSendUsageStatistics" the log-sending setting;
    // "OpenBackupSetting" (once the automatic backup exists) and "OpenBackupSelector" their
    // dialogs over the target's window.
    void runToolDialog(const std::string& command, QWidget* target = nullptr) override;
    // The main window's notice list.
    void copyNotice() override;
    // Into the template library (templatecapture.cpp).
    bool captureTemplate(KvAnimation* animation, int frame,
                         const KvFrameControlSelection& selection) override;
    void deleteTemplate() override;
    // The preview window, made when absent while the main window exists.
    void togglePreview() override;
    void previewAction(const std::string& command) override;
    // The plug-in settings dialog over the main window, while it exists.
    void showPreviewSetting() override;
    // The plug-in of that id; an id of no loaded plug-in builds the document and calls nothing.
    void runPreviewPlugin(uint32_t id) override;
    // The snippet panel, while the main window exists.
    void toggleSnippet() override;
    // The multi-animation panel of the main window, shown when hidden.
    void showMultiAnimation() override;
};

class KvShellUndoPlaybackViews : public IKvUndoPlaybackViews {
public:
    // The current canvas panel's bone-weight window steps its history.
    bool weightDialogUndo() override;
    bool weightDialogRedo() override;
    // The sound list editor on the project's current list, the character map viewer on the
    // current character map and the cell map view's two dialogs on the current cell map,
    // the canvas panel's commands, the batch tools' launchers; the other windows are later
    // views'.
    bool callWindow(const KvWindowCall& call) override;
    // The given canvas, else the current canvas panel's.
    void requestUpdateGL(LayoutCore* canvas) override;
    bool inputBox(const KvInputBoxRequest& request, std::string* text) override;
    bool fileDialog(KvFileChoice& choice) override;
    bool openFolderDialog(const std::string& caption, const std::string& start,
                          std::string* chosen) override;
    // The editor's question, with its "do not ask again" box.
    bool queryGoNotUndoableCommand() override;
    // The time line panel, while it exists.
    void redrawChartPart(KvPart* part) override;
    void timeLineRepaint() override;
    // The time line's active row folds or opens its children.
    void frameControlFoldOrExpand() override;
    // The label the time ruler marks, while the time line exists.
    KvLabel* timeLineCurrentLabel() override;
    // The attribute selector without presets, offering every kind.
    bool selectAttributes(const std::vector<int>& offered, const std::vector<int>& ticked,
                          std::vector<int>* chosen) override;
    bool oldVersionExporterDialog(KvOldVersionExporterSettings& settings) override;
    bool deprecatedFeaturesConverterDialog(KvDeprecatedFeaturesConverterSettings& settings) override;
    // The interpolation popup over the main window, applying to the time-line selection.
    bool interpolationPopup(int kind, int* type, float* intensity) override;
    // The draw-priority dialog, made on first use.
    void attrPrioDialogToggle(KvAnimation* setup, KvAnimation* animation, int target,
                              int frame) override;
    // The rendering dialog over the main window.
    void openRenderingDialog() override;
    // The cell picker over the main window; true when a cell was current as it closed.
    bool cellReferenceDialog(KvProject* project, KvCell* start, const std::string& tag,
                             KvCell** chosen, std::string* chosenTag) override;
};

// The tool dialogs the shell answers while the main window exists; the others keep the
// built-in answers.
class KvShellToolDialogs : public KvBatchToolDialogs {
public:
    // The animation selector and the reference changer's own dialog, over the main window.
    bool runObjectSelector(const KvAnimeSelectorParams& params, const QString& topLabel,
                           const QString& title, std::vector<KvObjectCheckState>& rows) override;
    bool runCellmapReferenceDialog(QWidget* panel) override;
    // The attribute selector with the project's presets.
    bool selectAttributesWithPresets(QWidget* parent, KvProject* project,
                                     const std::vector<int>& offered,
                                     std::vector<int>* chosen) override;

protected:
    QWidget* defaultParent() const override;
};

// Registers all three (KvInstallAppHooks).
// The main window's bookmark bar and layouts, while the window exists.
class KvShellMainWindowParts : public IKvMainWindowParts {
public:
    bool exists() override;
    void addBookmark(KvBookmarkKind kind) override;
    void addBookmarkFolder(const QString& name) override;
    void editBookmark() override;
    void deleteBookmark() override;
    void makeWindowsShownIn(const QString& layout) override;
};

void KvInstallShellViews();
