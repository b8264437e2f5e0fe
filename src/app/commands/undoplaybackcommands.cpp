/*
 * Carries out undo and redo, playback, label jumps, column selection and the attribute finder, and
 * holds the replaceable port to the windows. The dispatcher runs a handler from the entries table
 * by command name; the handler acts on the global controllers and the current animation, and
 * reaches windows through KvGetUndoPlaybackViews. That returns the views last registered, or a
 * built-in whose methods change nothing. The registered pointer is shared state read at each use,
 * so views can be set after the commands are registered. Commands have handlers only once
 * KvRegisterUndoPlaybackCommands has run, which also adds the save family.
 */
#include "app/commands/undoplaybackcommands.h"

#include "gui/commands/command.h"
#include "app/commands/commandprocessor.h"
#include "app/commands/savecommands.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelcontrollermove.h"
#include "edit/undo/animationundo.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"
#include "playback/state/drawcallstats.h"

#include <QString>

#include <memory>
#include <utility>

bool IKvUndoPlaybackViews::weightDialogUndo()
{
    KvLog(DBG, "weight dialog undo: no window");
    return false;
}

bool IKvUndoPlaybackViews::weightDialogRedo()
{
    KvLog(DBG, "weight dialog redo: no window");
    return false;
}

void IKvUndoPlaybackViews::frameControlFoldOrExpand()
{
    KvLog(DBG, "time line fold or expand: no window");
}

// The output list is left untouched, and findAttribute takes the false as a cancelled dialog and
// keeps the old choice.
bool IKvUndoPlaybackViews::selectAttributes(const std::vector<int>&, const std::vector<int>&,
                                            std::vector<int>*)
{
    KvLog(DBG, "attribute selector: no window");
    return false;
}

void IKvUndoPlaybackViews::redrawChartPart(KvPart*)
{
    KvLog(DBG, "time line chart redraw: no window");
}

void IKvUndoPlaybackViews::timeLineRepaint()
{
    KvLog(DBG, "time line repaint: no window");
}

void IKvUndoPlaybackViews::requestUpdateGL(LayoutCore*)
{
    KvLog(DBG, "canvas update: no window");
}

void IKvUndoPlaybackViews::openRenderingDialog()
{
    KvLog(DBG, "rendering dialog: no window");
}

bool IKvUndoPlaybackViews::callWindow(const KvWindowCall& call)
{
    KvLog(DBG, "%s %s: no window", call.window.c_str(), call.operation.c_str());
    return false;
}

// The text is not written, so a caller may read it only after a true result.
bool IKvUndoPlaybackViews::inputBox(const KvInputBoxRequest& request, std::string*)
{
    KvLog(DBG, "input box %s: no window", request.caption.c_str());
    return false;
}

bool IKvUndoPlaybackViews::interpolationPopup(int, int*, float*)
{
    KvLog(DBG, "interpolation popup: no window");
    return false;
}

void IKvUndoPlaybackViews::attrPrioDialogToggle(KvAnimation*, KvAnimation*, int, int)
{
    KvLog(DBG, "draw priority dialog: no window");
}

bool IKvUndoPlaybackViews::cellReferenceDialog(KvProject*, KvCell*, const std::string&, KvCell**,
                                               std::string*)
{
    KvLog(DBG, "cell reference dialog: no window");
    return false;
}

// The one default that writes no log line. Null makes the rename and delete label commands
// complete without acting.
KvLabel* IKvUndoPlaybackViews::timeLineCurrentLabel() { return nullptr; }

bool IKvUndoPlaybackViews::queryGoNotUndoableCommand()
{
    KvLog(DBG, "not-undoable question: no window");
    return false;
}

bool IKvUndoPlaybackViews::fileDialog(KvFileChoice&)
{
    KvLog(DBG, "file chooser: no window");
    return false;
}

bool IKvUndoPlaybackViews::openFolderDialog(const std::string&, const std::string&, std::string*)
{
    KvLog(DBG, "folder dialog: no window");
    return false;
}

bool IKvUndoPlaybackViews::oldVersionExporterDialog(KvOldVersionExporterSettings&)
{
    KvLog(DBG, "old version exporter dialog: no window");
    return false;
}

bool IKvUndoPlaybackViews::deprecatedFeaturesConverterDialog(
    KvDeprecatedFeaturesConverterSettings&)
{
    KvLog(DBG, "deprecated features converter dialog: no window");
    return false;
}

KvCommandHandler KvForwardToWindow(KvWindowCall call)
{
    // The closure owns the call, and the views are looked up on each run, not when the handler is
    // made. The result of callWindow is dropped, so the command completes even when the window is
    // absent or its dialog was not accepted.
    return [call = std::move(call)](KvCommandContext&) {
        KvGetUndoPlaybackViews().callWindow(call);
        return KvCommandResult::completed;
    };
}

namespace {

// Not owned: whoever registers views must unregister them before destroying them, since every
// later command would still use this pointer. Null selects the built-in.
IKvUndoPlaybackViews* gViews = nullptr;

// May be null, so callers test the result and use that same pointer for the call.
KvAnimeController* player() { return gAnimeController.load(); }

void stopPlayback()
{
    if (KvAnimeController* p = player())
        p->stop();
}

KvAnimation* currentAnimation(const KvCommandContext& c)
{
    return c.project ? c.project->currentAnimation() : nullptr;
}

constexpr KvCommandResult kDone = KvCommandResult::completed;

// Serves both names: "Undo" steps back and any other name it is registered under steps forward.
KvCommandResult undoRedo(KvCommandContext& c)
{
    if (!c.project)
        return kDone;
    const bool undo = c.command == QLatin1String("Undo");
    stopPlayback();
    // In manual weight mode the step goes to the weight dialog alone. The global undo buffer is
    // not tried afterwards, even when the dialog answers false.
    if (KvOption::getInstance()->layoutViewSettings.manualWeight) {
        IKvUndoPlaybackViews& views = KvGetUndoPlaybackViews();
        undo ? views.weightDialogUndo() : views.weightDialogRedo();
    } else if (gUndoBuffer) {
        undo ? gUndoBuffer->undo() : gUndoBuffer->redo();
    }
    gController.RefreshUndoRedoCommand(true);
    // Repeated after the step and the refresh, so that playback is stopped on return even if one
    // of them set it going.
    stopPlayback();
    return kDone;
}

// Gives the clipboard names and "unknown" a handler that completes without touching anything.
KvCommandResult nothing(KvCommandContext&) { return kDone; }

// A checkable action has toggled the command's mark before the command runs, so the mark
// then differs from the flag; a key binding leaves it alone, so a mark equal to the flag
// means the flag is to flip. The mark follows the flag afterwards.
KvCommandResult toggleLoop(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    if (!animation)
        return kDone;
    KvCommand* command = gCommandController.getCommand(QStringLiteral("AnimeToggleLoop"));
    bool state = command->isChecked();
    // With loop off, a menu click arrives with the mark on, which differs and is used as it is; a
    // key arrives with the mark off, which equals the flag and is flipped. Both end with state
    // true.
    if (state == animation->settings.loop)
        state = !state;
    gModelController.performAction_(animation->pack(),
                                     KvAnimationUndo::createChangeLoop(animation, state));
    // Read back from the animation instead of from state, so the mark shows what the action really
    // left there.
    command->setChecked(animation->settings.loop);
    return kDone;
}

KvCommandResult moveToLabel(KvCommandContext& c, bool next)
{
    next ? KvAnimeCtrlUty::AnimationMoveToNextLabel() : KvAnimeCtrlUty::AnimationMoveToPrevLabel();
    KvGetUndoPlaybackViews().requestUpdateGL(c.canvas);
    return kDone;
}

KvCommandResult selectColumn(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    if (!animation || !animation->pack() || !animation->pack()->model())
        return kDone;
    // Works on a duplicate, so the context's selection stays as it was until the finished one is
    // handed to the controller. Without a selection it starts from an empty one.
    std::unique_ptr<KvFrameControlSelection> selection(
        c.selection ? c.selection->Duplicate() : new KvFrameControlSelection);
    selection->Clear(false, true);
    std::vector<int> frames;
    // Read after the clear, so the columns come from the ruler times that the clear leaves in the
    // duplicate.
    selection->GetRulerTimes(&frames, false);
    // With no ruler time the current frame serves as the only column.
    if (frames.empty())
        frames.push_back(gController.getTime_());
    // Every part is paired with every frame: three parts and frames 10 and 12 make six additions.
    for (KvPart* part : animation->pack()->model()->partArray())
        for (int frame : frames)
            selection->AddPartSelection(part, frame);
    gController.SetFrameControlSelection(*selection);
    return kDone;
}

KvCommandResult childSelection(KvCommandContext& c, bool include)
{
    if (!c.project)
        return kDone;
    include ? gController.IncludeChildSelection(nullptr)
            : gController.ExcludeChildSelection(nullptr);
    return kDone;
}

KvCommandResult clearPlayArea(KvCommandContext& c)
{
    // Done even without a project or animation. Only the change to the animation below goes
    // through an undo action.
    KvGetEditorViewPort().playbackSetPlayRange(false, 0, 0);
    if (KvAnimation* animation = currentAnimation(c))
        gModelController.performAction_(animation->pack(),
                                        KvAnimationUndo::createChangePlayArea(animation, nullptr));
    return kDone;
}

// An exclusive bound: the selector is offered the kinds 0 to 42.
constexpr int kOfferedAttributeKinds = 43;

KvCommandResult findAttribute(KvCommandContext& c)
{
    std::vector<int> offered;
    for (int kind = 0; kind < kOfferedAttributeKinds; ++kind)
        offered.push_back(kind);
    // A reference to the live option, so the edits below change the setting itself.
    std::vector<KvAttributeKind>& option = KvOption::getInstance()->findAttributes;
    std::vector<int> ticked;
    for (KvAttributeKind kind : option)
        ticked.push_back(static_cast<int>(kind));
    IKvUndoPlaybackViews& views = KvGetUndoPlaybackViews();
    std::vector<int> chosen;
    if (!views.selectAttributes(offered, ticked, &chosen))
        return kDone;
    // Reached only after the dialog was accepted. The old list is replaced, not merged, so
    // accepting with nothing ticked leaves it empty.
    option.clear();
    for (int kind : chosen)
        option.push_back(static_cast<KvAttributeKind>(kind));
    if (KvAnimation* animation = currentAnimation(c)) {
        // An entry may have no part animation, or one without a part; the dictionary key is then
        // redrawn instead.
        for (const auto& [part, partAnime] : animation->partAnimeDic())
            views.redrawChartPart(partAnime && partAnime->part() ? partAnime->part() : part);
        views.timeLineRepaint();
    }
    return kDone;
}

// Turns a plain function into a handler. The function is a template argument, so each use is an
// ordinary function with nothing to capture.
template <void (*Fn)()>
KvCommandResult call(KvCommandContext&)
{
    Fn();
    return kDone;
}

// The same for a member function of the player; without a player the command completes and does
// nothing.
template <void (KvAnimeController::*Fn)()>
KvCommandResult onPlayer(KvCommandContext&)
{
    if (KvAnimeController* p = player())
        (p->*Fn)();
    return kDone;
}

struct Entry {
    const char* name;
    KvCommandHandler handler;
};

const std::vector<Entry>& entries()
{
    // Both the registration and the name list read this table, so a row added here reaches the two
    // together.
    static const std::vector<Entry> table = {
        {"Undo", &undoRedo},
        {"Redo", &undoRedo},
        {"Cut", &nothing},
        {"Copy", &nothing},
        {"Paste", &nothing},
        {"Delete", &nothing},
        {"unknown", &nothing},
        {"AnimePlay", &onPlayer<&KvAnimeController::play>},
        {"AnimeStop", &onPlayer<&KvAnimeController::stop>},
        {"AnimeGotoTopFrame", &onPlayer<&KvAnimeController::gotoTop>},
        {"AnimeGotoBottomFrame", &onPlayer<&KvAnimeController::gotoBottom>},
        {"AnimeToggleLoop", &toggleLoop},
        {"AnimeMoveToNextLabel", [](KvCommandContext& c) { return moveToLabel(c, true); }},
        {"AnimeMoveToPrevLabel", [](KvCommandContext& c) { return moveToLabel(c, false); }},
        {"JumpToSourceAnime", &call<&KvModelController_Move::jumpToSourceAnime>},
        {"ReturnTopParentAnime", &call<&KvModelController_Move::returnToInstancePart>},
        {"SelectColumn", &selectColumn},
        {"IncludeChildSelection", [](KvCommandContext& c) { return childSelection(c, true); }},
        {"ExcludeChildSelection", [](KvCommandContext& c) { return childSelection(c, false); }},
        {"FoldOrExpand",
         [](KvCommandContext&) {
             KvGetUndoPlaybackViews().frameControlFoldOrExpand();
             return kDone;
         }},
        {"ClearPlayArea", &clearPlayArea},
        {"FindAttribute", &findAttribute},
    };
    return table;
}

} // namespace

IKvUndoPlaybackViews& KvGetUndoPlaybackViews()
{
    // Lives until the process ends, which lets the function return a reference in every case. A
    // reference kept across KvSetUndoPlaybackViews may point to views no longer registered.
    static IKvUndoPlaybackViews builtIn;
    return gViews ? *gViews : builtIn;
}

IKvUndoPlaybackViews* KvSetUndoPlaybackViews(IKvUndoPlaybackViews* views)
{
    // Returned so that a temporary replacement can put the earlier views back; passing a returned
    // null restores the built-in.
    IKvUndoPlaybackViews* previous = gViews;
    gViews = views;
    return previous;
}

const std::vector<const char*>& KvUndoPlaybackCommandNames()
{
    // Collected on the first call and then fixed: the names of this table first, then those of the
    // save family. The pointers are the tables' own, not copies.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
        for (const Entry& e : entries())
            out.push_back(e.name);
        for (const auto& [name, handler] : KvSaveCommandHandlers())
            out.push_back(name);
        return out;
    }();
    return names;
}

void KvRegisterUndoPlaybackCommands()
{
    // Goes through the same two tables in the same order as KvUndoPlaybackCommandNames, so the
    // names listed there are the ones registered here.
    for (const Entry& e : entries())
        qtliblayer::KvCommandProcessor::setHandler(QString::fromLatin1(e.name), e.handler);
    for (const auto& [name, handler] : KvSaveCommandHandlers())
        qtliblayer::KvCommandProcessor::setHandler(QString::fromLatin1(name), handler);
}
