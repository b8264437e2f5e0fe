#pragma once
// Handlers of undo and redo, of the clipboard names no panel took, of playback and the
// current frame, of instance jumps and of the time-line selection; the registration also
// takes the save handlers (savecommands.h). Also the port through which every command family
// reaches the windows of later views.

#include "app/commands/commandprocessor.h"

#include <string>
#include <vector>

class KvAnimation;
class KvCell;
class KvLabel;
class KvProject;
class KvPart;
class LayoutCore;
struct KvDeprecatedFeaturesConverterSettings;
struct KvOldVersionExporterSettings;

// One operation of a panel, editor window or tool dialog that is not built yet, named as the
// window offers it ("LayoutGadget", "ZoomIn"), with its numeric and text arguments.
struct KvWindowCall {
    std::string window;
    std::string operation;
    std::vector<double> numbers;
    std::string text;
    bool operator==(const KvWindowCall&) const = default;
};

// A file chooser: to save one file (the dialog's own overwrite question switched off or not),
// to open one, or to open several; the chosen files come back in chosen.
struct KvFileChoice {
    bool saveMode = false;
    bool noOverwriteConfirmation = false;
    bool severalFiles = false;
    std::string initialPath;
    std::string defaultExtension;
    std::string filter;
    std::string title;
    std::vector<std::string> chosen;
};

// A one-line input box: the texts by text id already looked up, the names already in use
// (each followed by ":"), and the longest text allowed.
struct KvInputBoxRequest {
    std::string caption;
    std::string prompt;
    std::string initial;
    std::string names;
    int maxLength = 255;
};

// The windows the commands reach that belong to later views: the weight-painting dialog, the
// attribute selector, the time line, the canvas, the panels, the editor windows, the tool
// dialogs and the shell's boxes and choosers. While none is registered every call is logged
// and changes nothing; queries answer "no window", questions "no", dialogs "cancelled".
class IKvUndoPlaybackViews {
public:
    virtual ~IKvUndoPlaybackViews() = default;

    // The weight-painting dialog of the current canvas steps its own history; false without
    // such a dialog.
    virtual bool weightDialogUndo();
    virtual bool weightDialogRedo();
    virtual void frameControlFoldOrExpand();
    // The attribute selector, without presets, offering the kinds with the ticked ones
    // ticked; true with the chosen kinds in dialog order when accepted.
    virtual bool selectAttributes(const std::vector<int>& offered, const std::vector<int>& ticked,
                                  std::vector<int>* chosen);
    virtual void redrawChartPart(KvPart* part);
    virtual void timeLineRepaint();
    virtual void requestUpdateGL(LayoutCore* canvas);
    virtual void openRenderingDialog();

    // The window's operation; false without the window, or when its dialog was not accepted.
    virtual bool callWindow(const KvWindowCall& call);
    // True with the text when accepted; false when cancelled or without a window.
    virtual bool inputBox(const KvInputBoxRequest& request, std::string* text);
    // The interpolation popup for the kind (-1: none) at the cursor, modal; true with the
    // chosen type and intensity when accepted.
    virtual bool interpolationPopup(int kind, int* type, float* intensity);
    // The draw-priority re-numbering dialog set to the setup animation, the animation (null
    // in setup), the target and the frame, then closed when it shows, else opened.
    virtual void attrPrioDialogToggle(KvAnimation* setup, KvAnimation* animation, int target,
                                      int frame);
    // The modal cell picker over the project's cells and cell tags, starting at the cell (null:
    // none) with the tag; true when accepted, with the chosen cell and the tag it shows.
    virtual bool cellReferenceDialog(KvProject* project, KvCell* start, const std::string& tag,
                                     KvCell** chosen, std::string* chosenTag);
    // The label the time line has marked; null for none.
    virtual KvLabel* timeLineCurrentLabel();
    // The question before an edit that cannot be undone; false (do not go on) without a window.
    virtual bool queryGoNotUndoableCommand();
    // The file chooser; true with at least one chosen file when accepted.
    virtual bool fileDialog(KvFileChoice& choice);
    // A folder chooser on the main window; true with the folder when accepted.
    virtual bool openFolderDialog(const std::string& caption, const std::string& start,
                                  std::string* chosen);
    // The tool dialogs that edit their settings record; true when accepted.
    virtual bool oldVersionExporterDialog(KvOldVersionExporterSettings& settings);
    virtual bool deprecatedFeaturesConverterDialog(KvDeprecatedFeaturesConverterSettings& settings);
};

// A handler that makes the window call once and completes.
KvCommandHandler KvForwardToWindow(KvWindowCall call);

// The registered views, never null: the logging built-in while none is registered.
IKvUndoPlaybackViews& KvGetUndoPlaybackViews();
// Not owned. Null brings the built-in back. Returns the previous registration (null for the
// built-in).
IKvUndoPlaybackViews* KvSetUndoPlaybackViews(IKvUndoPlaybackViews* views);

// The command names these handlers and the save handlers answer.
const std::vector<const char*>& KvUndoPlaybackCommandNames();
// Registers every handler of both families with the dispatcher.
void KvRegisterUndoPlaybackCommands();
