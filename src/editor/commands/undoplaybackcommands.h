#pragma once
// Handlers of undo and redo, of the clipboard names no panel took, of playback and the
// current frame, of instance jumps and of the time-line selection; the registration also
// takes the save handlers (savecommands.h).

#include <vector>

class KvPart;
class LayoutCore;

// The windows these commands reach that belong to later views: the weight-painting dialog,
// the attribute selector, the time line's tree and chart, the canvas, the rendering tool. While none is
// registered every call is logged and changes nothing; queries answer "no window".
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
};

// The registered views, never null: the logging built-in while none is registered.
IKvUndoPlaybackViews& KvGetUndoPlaybackViews();
// Not owned. Null brings the built-in back. Returns the previous registration (null for the
// built-in).
IKvUndoPlaybackViews* KvSetUndoPlaybackViews(IKvUndoPlaybackViews* views);

// The command names these handlers and the save handlers answer.
const std::vector<const char*>& KvUndoPlaybackCommandNames();
// Registers every handler of both families with the dispatcher.
void KvRegisterUndoPlaybackCommands();
