/*
 * Holds the editor's current project, cell map, cell, animation, part, attribute and frame, and
 * passes changes of them on to the views. The setters for the smaller items share an order: open
 * attribute dialogs are told before a change, the new value is stored, then the views receive it.
 * They nest, so a project switch runs the cell map, cell, animation and part setters, and an
 * animation switch runs the part and time setters; the last call decides what stays current.
 * Chosen objects are remembered in the project, while the frame lives in m_time and is copied to
 * the animation's lastFrame. The rest mostly reads or reshapes the time line's selection by way of
 * a KvFrameControlSelection that is fetched, changed and handed back.
 */
#include "edit/controllers/controller.h"
#include "edit/templates/tmplatecontainer.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelframecontrol.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/undo/undobuffermanager.h"
#include "edit/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/options/option.h"
#include "model/clipboard/clipboard.h"
#include "model/message/message.h"
#include "model/object/fileobject.h"
#include "model/project/project.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undoobject.h"
#include "playback/animecontroller.h"
#include "playback/sound/audiocontroller.h"
#include "playback/state/drawcallstats.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {
KvController::AnimeStateUpdate& animeStateUpdate()
{
    // A function-local static is built on first use, so a hook can be set from another file's
    // static initializer without depending on the order in which files are initialized.
    static KvController::AnimeStateUpdate update;
    return update;
}
} // namespace

KvController gController;

// Runs among the static destructors, where the tables a project's resources deregister from
// may already be gone: a project still open then goes with the process, not through delete.
KvController::~KvController() = default;

// Closes and deletes the project held so far, then makes the given one current, or none for null.
// The controller owns the project, so pointers into the old one are dead after this call. Passing
// the project that is already current skips the closing part but still rebuilds the views. With
// justStore only the pointer is written: nothing is closed, deleted or told.
void KvController::SetCurrentProject(KvProject* project, bool justStore)
{
    if (justStore) {
        m_project = project;
        return;
    }
    // Taken after the justStore return, so a plain store does not wait for it; it then covers the
    // deletion as well as the rebuilds down to the end of the function.
    KvMainCriticalSection lock;
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Applies only when closing to no project, and has to run while the old one can still be read.
    if (!project && m_project) {
        views.collectProjectUsage(m_project);
        views.playbackChange(nullptr);
    }
    // The dialogs, clipboard, effect editor copy, undo history, time line and curve editor are
    // cleared while the old project still exists. Moved after the delete, their cleanup could
    // touch objects that are gone.
    if (project != m_project) {
        m_normalAnimation = nullptr;
        views.attrDialogsBeforeChange();
        if (gClipboard)
            gClipboard->clear();
        views.effectEditorClearCopy();
        ClearUndo();
        clearEditStatus();
        views.timeLineResetForProject();
        views.curveEditorReset();
        if (m_project) {
            // Playback lets go of the animation before the project that holds it is deleted.
            views.playbackChange(nullptr);
            m_project->onClose();
            views.weightDialogCloseProject(m_project);
            views.layoutNudgeSize();
            // The model must not go on naming a project that is gone.
            if (getCurrentKvProject() == m_project)
                setCurrentKvProject(nullptr);
            delete m_project;
            // Until the assignment below, a call back into the controller finds no project instead
            // of a deleted one, and setters such as SetCurrentPart return at once.
            m_project = nullptr;
            views.deleteTexturesOfGroup(0);
        }
    }
    // Has to precede the setter calls further down, because they store their values through
    // m_project.
    m_project = project;

    KvCellMap* cellMap = nullptr;
    KvAnimation* animation = nullptr;
    if (project) {
        project->onSelected();
        views.layoutProjectLoadSetup();
        cellMap = project->currentCellMap();
        animation = project->currentAnimation();
    } else {
        views.instanceListThumbnailClear();
    }
    views.cellListRebuild(cellMap);
    views.instanceListRebuild(cellMap);
    views.cellMapViewRebuild(cellMap);
    views.projectTreeRebuild(project, false);
    views.layoutRebuild(animation);
    views.layoutResetViewPosition();
    views.attributePanelRebuild(project);
    views.timeLineRebuild(animation);
    views.curveEditorRebuild(project);
    views.weightDialogChangeProject(project);
    views.attrDialogsChangeProject(project);
    gViewController.RefreshBookmark(project ? &project->settings().bookmarkBarSettings : nullptr);
    gViewController.UpdateProject(project);

    // Read before SetCurrentAnimation, which can overwrite it: for a sequence, for instance, it
    // sets the current part to null.
    KvPart* part = project ? project->currentPart() : nullptr;
    // With no project, the cell map and cell calls still empty their views, while the animation
    // and part calls return without doing anything.
    SetCurrentCellMap(cellMap, true);
    SetCurrentCell(project ? project->currentCell() : nullptr, true, true, true);
    SetCurrentAnimation(animation);
    // The part the project remembered, not the one the animation switch chose.
    SetCurrentPart(nullptr, -1, false);
    // After the null call a remembered part counts as a change even if it was current already, so
    // the attribute dialogs are told before it is set.
    SetCurrentPart(part, -1, false);

    views.mainWindowUpdateVisibility();
    gViewController.UpdateCellTagList(project ? &project->settings().cellTags : nullptr);
    views.layoutRequestUpdate();
    if (project)
        UpdateVer4Display(project);
}

// Null empties the cell views. The dialogs are warned only if the map differs from the project's
// or, with no project, if a map is given at all. The three cell views are rebuilt even when the
// map is the same, so the call also serves as a refresh.
void KvController::SetCurrentCellMap(KvCellMap* cellMap, bool updateProjectTree)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    if (m_project ? cellMap != m_project->currentCellMap() : cellMap != nullptr)
        views.attrDialogsBeforeChange();
    if (m_project)
        m_project->setCurrentCellMap(cellMap);
    views.cellMapViewRebuild(cellMap);
    views.cellListRebuild(cellMap);
    views.instanceListRebuild(cellMap);
    if (updateProjectTree)
        views.projectTreeSetCurrentCellMap(cellMap);
}

// The cell is stored in the project whatever the flags say; updateCellMapView and updateCellList
// decide which views follow. cellListFlag is handed to the cell list and has no effect when
// updateCellList is false.
void KvController::SetCurrentCell(KvCell* cell, bool cellListFlag, bool updateCellMapView,
                                  bool updateCellList)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    if (m_project ? cell != m_project->currentCell() : cell != nullptr)
        views.attrDialogsBeforeChange();
    if (m_project)
        m_project->setCurrentCell(cell);
    if (updateCellMapView)
        views.cellMapViewSetCurrentCell(cell);
    if (updateCellList)
        views.cellListSetCurrentCell(cell, cellListFlag);
}

// The indicator is shown if at least one of the four settings is on. A null project leaves it as
// it was.
void KvController::UpdateVer4Display(KvProject* project)
{
    if (!project)
        return;
    const KvProjectSettings& s = project->settings();
    KvGetEditorViewPort().mainWindowShowVer4Indicator(
        s.strictVer4 || s.dontUseMatrixForTransform || s.rootPartFunctionAsVer4 ||
        s.restrictXYAsInteger);
}

// enable acts as an upper limit: false turns both commands off, while true turns one on only if
// the history in use has a step in that direction.
void KvController::RefreshUndoRedoCommand(bool enable)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    // While the weight dialog is shown the keys step its own history.
    if (KvOption::getInstance()->layoutViewSettings.manualWeight) {
        views.setCommandEnabled("Undo", enable && views.weightDialogCanUndo());
        views.setCommandEnabled("Redo", enable && views.weightDialogCanRedo());
        return;
    }
    views.setCommandEnabled("Undo", enable && gUndoBuffer && gUndoBuffer->isUndoable());
    views.setCommandEnabled("Redo", enable && gUndoBuffer && gUndoBuffer->isRedoable());
}

bool KvController::IsModeSetup() const { return m_project && m_project->setupmode(); }

// A null file skips the dirty flag, and only the project display is refreshed.
void KvController::SetDirtyObject(KvProject* project, KvFileObject* file, bool dirty)
{
    if (file) {
        file->setDirty_(dirty);
        KvGetEditorViewPort().updateObject(file);
    }
    gViewController.UpdateProject(project);
}

// The commands are refreshed last because they ask gUndoBuffer whether a step is left; asked
// before the clearing, Undo could stay enabled for steps that are gone.
void KvController::ClearUndo()
{
    if (gUndoBuffer)
        gUndoBuffer->clear();
    KvUndoBufferManager::destroyBufferAll();
    RefreshUndoRedoCommand(true);
}

// Created by the first call and owned by the controller; later calls return the same object, which
// the caller must not delete.
KvTmplateContainer* KvController::tmplateContainer()
{
    if (!m_tmplates)
        m_tmplates = std::make_unique<KvTmplateContainer>();
    return m_tmplates.get();
}

void KvController::SetViewAnimelist() { KvGetEditorViewPort().instanceListRebuildAnimeList(); }

// Switches to an animation, a sequence or, with null, to nothing; without a project it does
// nothing. Within one pack the current part is carried over, while an animation from another pack
// starts at its model's root part. The frame is the one the animation was last left at, limited to
// its length.
void KvController::SetCurrentAnimation(KvAnimation* animation)
{
    if (!m_project)
        return;
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Has to be read before setCurrentAnimation below replaces it; both the pack test and the
    // dialog notice compare against it.
    KvAnimation* previous = m_project->currentAnimation();
    // Found among the new animation's pack without being read: the animation shown before may
    // already be gone.
    bool samePack = false;
    if (previous && animation && animation->pack())
        for (const auto& entry : animation->pack()->animes())
            samePack = samePack || entry.second == previous;
    if (animation != previous)
        views.attrDialogsBeforeChange();
    m_project->setCurrentAnimation(animation);
    {
        // Covers the whole switch, including the nested SetCurrentPart and SetCurrentTime calls.
        KvCriticalSection scope;
        // One repaint each when the switch is done, not one per view call.
        const std::unique_ptr<KvViewRepaintHold> hold = views.holdAnimationViewRepaints();
        const bool sequence = animation && animation->isSequence();
        views.timeLineRebuild(animation);
        views.layoutRebuild(animation);
        views.layoutInfoRebuild(animation, true);
        views.attributePanelChangeAnimation(animation);
        views.layoutInfoSetEnabled(animation && !sequence);
        views.timeLineSetWidgetEnable(animation != nullptr);
        if (!animation)
            views.partTreeClear();
        views.projectTreeSetCurrentAnimation(animation, true);
        views.curveEditorReset();
        views.weightDialogChangeAnimation(animation);
        views.attrDialogsChangeAnimation(animation);

        if (sequence) {
            // A sequence plays several animations: no part of one of them is current, and the
            // sequence stays chosen.
            SetCurrentPart(nullptr, -1, false);
        } else {
            // The animation's own model goes before the pack's. With neither, there is no root to
            // fall back on and the current part becomes null.
            KvModel* model = !animation        ? nullptr
                             : animation->animeModel() ? animation->animeModel()
                             : animation->pack()       ? animation->pack()->model()
                                                       : nullptr;
            KvPart* kept = samePack ? m_project->currentPart() : nullptr;
            // A part taken out of the model since it was made current is not given again.
            if (kept && (!model || std::find(model->partArray().begin(), model->partArray().end(),
                                             kept) == model->partArray().end()))
                kept = nullptr;
            // Within one pack a part that has left the model gives null here, not the root. Going
            // from one animation to another of the same pack with an arm part current keeps the
            // arm; if the arm was removed from the model, no part is current.
            SetCurrentPart(samePack ? kept : model ? model->rootPart() : nullptr, -1, false);
            m_project->setCurrentSequence(nullptr);
        }
        // Playback is given the animation before warnInstanceDepth, which asks the playback
        // controller for the nesting depth and then reports it under this animation's name.
        views.playbackChange(animation);
        warnInstanceDepth(animation);
        // An unset hook is skipped. A set one runs inside the critical section and the repaint
        // hold, after the part is chosen but before the frame is.
        if (const AnimeStateUpdate& update = animeStateUpdate())
            update();
        views.cellListCurrentAnimationChange();
        views.instanceListCurrentAnimationChange();

        views.playbackStop();
        if (animation) {
            const int count = animation->settings.frameCount;
            // With 60 frames, a lastFrame of 20 stays 20 and one of 75 becomes 59; a count of 0
            // gives frame 0. SetCurrentTime then writes the result back to lastFrame.
            SetCurrentTime(animation->lastFrame < count ? animation->lastFrame
                                                        : std::max(count - 1, 0));
            const KvAnimationSettings::PlayArea& area = animation->settings.playArea;
            // While an undo or redo step is being performed, the play range is handed to
            // KvUndoUpdater as a request instead of being set on the spot.
            if (gUndoBuffer && gUndoBuffer->isPerforming())
                KvUndoUpdater::requestUpdatePlaybackRange(&area);
            else if (area.isON)
                SetPlayRange(area.start, area.end);
            else
                ClearPlayRange();
            views.setCommandEnabled("RenderAll", true);
            // The project's setup mode follows the animation shown.
            if (animation->isSetup != m_project->setupmode())
                gModelController.ChangeAnimationSetupmode(animation->isSetup);
            gViewController.UpdateSetupMode();
        } else {
            views.setCommandEnabled("RenderAll", false);
        }
    }
    // Placed after the block, so neither the critical section nor the repaint hold lasts while
    // sound files are loaded.
    if (animation && KvOption::getInstance()->boolValue("env.other.preloadSoundFile"))
        KvPreloadSoundDataForAnimation(animation);
}

// Warns when instances nest deeper than the project's instanceStackMax; a depth equal to the limit
// passes, so with a limit of 10 the first warning comes at 11. Without a pack or a playback
// controller there is nothing to check. m_project is read without a test, so the caller must have
// a project.
void KvController::warnInstanceDepth(KvAnimation* animation)
{
    KvAnimeController* playback = gAnimeController.load();
    if (!animation || !animation->pack() || !playback)
        return;
    int depth = 0;
    playback->checkInstanceStack(&depth);
    if (depth <= m_project->settings().instanceStackMax)
        return;
    // The warning goes to the log, not into a list an operation is collecting.
    KvLogPauseCapture(true);
    KvLog(WRN, "%s",
          KvGetMessageDirect_("WarningInstanceStackMax", animation->pack()->name().c_str(),
                              animation->name().c_str())
              .c_str());
    // Must run after the pausing call above on the same path; a return added in between would
    // leave the capture paused for the operation that is collecting.
    KvLogPauseCapture(false);
}

// Walks the ADIO keys of the model's audio parts, turns their sounds into file paths and hands the
// distinct ones to the audio controller. Returns without loading if the animation, its pack or its
// model is missing.
void KvPreloadSoundDataForAnimation(KvAnimation* animation)
{
    KvAnimePack* pack = animation ? animation->pack() : nullptr;
    KvModel* model = pack ? pack->model() : nullptr;
    if (!model)
        return;
    std::vector<KvAudioAttr> sounds;
    for (KvPart* part : model->partArray()) {
        if (part->type != KvPartType::kvaudio)
            continue;
        KvPartAnime* anime = animation->anime(part);
        KvAttrKeyList* keys = anime ? anime->keyframes(KvAttributeKind::ADIO) : nullptr;
        if (!keys)
            continue;
        for (const auto& entry : keys->keyframeDic()) {
            // A new value for each key, so nothing carries over from the key before it.
            KvAudioAttr attr;
            keys->value(entry.first, &attr);
            sounds.push_back(attr);
        }
    }
    // A file named by several keys is decoded once; the set also fixes the order.
    std::set<std::string> paths;
    for (const KvAudioAttr& attr : sounds)
        paths.insert(KvAudioController::getSoundFileNamePath(attr.SoundListID, attr.SoundName));
    for (const std::string& path : paths) {
        // A sound that resolves to no file yields an empty path, which is left out.
        if (path.empty())
            continue;
        KvLog(DBG, "Preloading sound...%s", path.c_str());
        KvAudioController::preloadSoundFile(QString::fromStdString(path));
    }
}

// Installs the hook that SetCurrentAnimation calls and returns the one it replaces, so the caller
// can put it back or call it from its own.
KvController::AnimeStateUpdate KvController::setAnimeStateUpdateHook(AnimeStateUpdate hook)
{
    return std::exchange(animeStateUpdate(), std::move(hook));
}

// Makes a part current, or none for null, and tells the views. The pass runs in full even if the
// part is already current; only the dialog notice depends on a change. kind is used for the time
// line alone, as the name of the attribute to activate, and is not stored as the current
// attribute.
void KvController::SetCurrentPart(KvPart* part, int kind, bool activateInTimeLine)
{
    if (!m_project)
        return;
    KvEditorViewPort& views = KvGetEditorViewPort();
    if (part != m_project->currentPart())
        views.attrDialogsBeforeChange();
    m_project->setCurrentPart(part);
    // For a null part the first argument is true whatever activateInTimeLine says.
    if (IModelFrameControl* timeLine = views.frameControl())
        timeLine->SetActiveItem(!part || activateInTimeLine, part,
                                KvToString(static_cast<KvAttributeKind>(kind)));
    // Fetched after the time line has been given its new active item; fetched earlier, the list
    // sent to the curve editor could still be the former selection.
    std::list<KvPart*> selection;
    GetPartsSelection(selection, false);
    views.partTreeSetCurrent(part);
    views.curveEditorSetPartsSelection(selection);
    views.curveEditorChangePart(part);
    views.attributePanelChangePart(part);
    views.layoutChangePart(part);
    views.attrDialogsChangePart(part);
    views.weightDialogChangePart(part);
    views.cellMapViewSetCellSelectionSub(cellsOfSelectedParts());
    views.cellMapViewOnPartChange(part);
    // The part edits need a part that is not the root; the key edits one that is not locked.
    const bool editable = part && part->parentPart();
    for (const char* name : {"CutPart", "DuplicatePart", "DeletePart"})
        views.setCommandEnabled(name, editable);
    const bool unlocked = part && !part->locked;
    for (const char* name : {"AddKeyframe", "CutKeyframe", "PasteKeyframe", "PasteKeyframeInsert",
                             "DuplicatePreviousKeyframe", "FlipKeyframeSelected", "AddPartBookmarkFromCurrent",
                             "AddTimeBookmarkFromCurrent", "AddTmplateFromSelected", "DeleteKeyframe"})
        views.setCommandEnabled(name, unlocked);
    gViewController.UpdatePartsEditCommandStatus();
}

// Collects the cells that the selected parts and their descendants show at the current frame. The
// result is empty if the descendant outline option is off or no animation is current. Going
// through a set lists a cell used by several parts once; the order is that of the pointers, not of
// the tree.
std::vector<KvCell*> KvController::cellsOfSelectedParts()
{
    std::vector<KvCell*> cells;
    KvAnimation* animation = m_project ? m_project->currentAnimation() : nullptr;
    if (!animation || !KvOption::getInstance()->layoutViewSettings.showDescendantOutline)
        return cells;
    // Without a time line panel the values are taken at frame 0, not at m_time.
    const int frame = KvGetEditorViewPort().frameControl() ? m_time : 0;
    std::set<KvCell*> found;
    std::list<KvPart*> selection;
    GetPartsSelection(selection, false);
    for (KvPart* selected : selection) {
        // The part and its descendants, which end at its last descendant in tree order.
        const KvPart* last = selected->endPart();
        // The end is tested before stepping, so the last descendant is visited too: for a part A
        // with children B and C, where C is last, the walk is A, B, C and then stops. The step
        // must not go past it, or parts outside the subtree would be collected.
        for (KvPart* p = selected; p; p = p == last ? nullptr : p->nextPart(true)) {
            if (p->type != KvPartType::normal && p->type != KvPartType::mesh)
                continue;
            KvPartAnime* anime = animation->anime(p);
            KvAttrKeyList* list = anime ? anime->keyframes(KvAttributeKind::CELL) : nullptr;
            KvCellAnime value;
            KvCellAnime* shown = list ? list->value(frame, &value) : nullptr;
            if (KvCell* cell = shown ? shown->cell() : nullptr)
                found.insert(cell);
        }
    }
    cells.assign(found.begin(), found.end());
    return cells;
}

// Stores the attribute kind as current; the three flags choose which views follow. Without a
// project the curve commands are still brought up to date before the function returns.
void KvController::SetCurrentAttribute(KvAttributeKind kind, bool selectInTimeLine,
                                       bool updateCurveEditor, bool updateAttributePanel)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Without a project the former kind counts as invalid, so setting invalid again does not
    // disturb the dialogs.
    const KvAttributeKind old = m_project ? m_project->currentAttribute() : KvAttributeKind::invalid;
    if (kind != old)
        views.attrDialogsBeforeChange();
    const KvAttributeTraits* traits =
        kind == KvAttributeKind::invalid ? nullptr : KvAttributeConst::get(kind);
    const bool curve = traits && traits->interpolatable;
    // m_curveCommandsOn remembers the state last sent, so the three commands are touched only when
    // it flips, not on every change between two kinds that both have curves.
    if (int(curve) != m_curveCommandsOn) {
        m_curveCommandsOn = int(curve);
        for (const char* name : {"CopyCurveParam", "PasteCurveParam", "PasteCurveFlipParam"})
            views.setCommandEnabled(name, curve);
    }
    if (!m_project)
        return;
    m_project->setCurrentAttribute(kind);
    KvPart* part = m_project->currentPart();
    if (selectInTimeLine) {
        if (IModelFrameControl* timeLine = views.frameControl())
            timeLine->SetActiveItem(true, part, KvToString(kind));
        views.partTreeSetCurrent(part);
    }
    if (updateCurveEditor) {
        KvAnimation* animation = m_project->currentAnimation();
        KvPartAnime* anime = animation && part ? animation->anime(part) : nullptr;
        // The key list is looked up only for an interpolatable kind on a part that has an
        // animation here; in the other cases the curve editor is told just the kind.
        KvAttrKeyList* list = curve && anime ? anime->keyframes(kind) : nullptr;
        if (list)
            views.curveEditorShowKeyList(list);
        else
            views.curveEditorSetCurrentAttribute(kind);
    }
    if (updateAttributePanel)
        views.attributePanelChangeAttribute(kind);
}

// Moves to a frame, stores it in m_time and in the animation's lastFrame, and tells the views. The
// frame is limited to the time line's length if that is known. If the cell list option is on, the
// current cell follows what the current part shows.
void KvController::SetCurrentTime(int frame)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    KvPart* part = m_project ? m_project->currentPart() : nullptr;
    const bool follow =
        part && KvOption::getInstance()->boolValue("cellList.changeActiveCellWhenTimeChanged");
    const int old = m_time;
    if (frame != old) {
        views.attrDialogsBeforeChange();
        // m_time is still the old frame here, so this call picks the cell shown before the move;
        // the call at the end picks the one for the new frame.
        if (follow)
            ChangeCurrentCellReferencedFromPart(part);
    }
    // Keeps the frame as asked, since frame itself may be limited below. The last step compares
    // this one: at frame 60 of a length of 60, a request for 75 ends at 60 again but still counts
    // as a change there.
    const int requested = frame;
    // The last frame itself is a valid place; a time line that knows no length yet (no
    // panel) leaves the frame as asked.
    if (IModelFrameControl* timeLine = views.frameControl()) {
        const int length = timeLine->frameLength();
        // Both ends are included: with a length of 60, a request for 75 gives 60 and one for -3
        // gives 0.
        if (length > 0)
            frame = std::clamp(frame, 0, length);
    }
    m_time = frame;
    views.timeLineSetCurrentTime(frame);
    views.attributePanelChangeTime(frame);
    views.curveEditorSetCurrent(frame);
    views.attrDialogsChangeTime(frame);
    views.cellMapViewOnTimeChange(frame);
    views.partTreeOnChangeTime(frame);
    views.setCommandEnabled("AnimeMoveToPrevLabel", KvAnimeCtrlUty::AnimationHasPrevLabel());
    views.setCommandEnabled("AnimeMoveToNextLabel", KvAnimeCtrlUty::AnimationHasNextLabel());
    if (KvAnimation* animation = m_project ? m_project->currentAnimation() : nullptr)
        animation->lastFrame = frame;
    if (requested != old && follow)
        ChangeCurrentCellReferencedFromPart(part);
}

// Chooses the keys from which a part's attribute is evaluated, letting the setup animation cover
// the frames before the animation's first key. Without own keys the result is the setup list,
// which may be null. Otherwise it is the animation's own list or, if a gap has to be filled,
// scratch. Own keys at 10 and 20 plus a setup key give a scratch list with frames 0, 10 and 20.
// Since the result can be a real list of either animation, writing to it would change that
// animation.
KvAttrKeyList* KvController::makeSetupMergedKeyList(KvVolatileAttrKeyList* scratch, KvPart* part,
                                                   KvAttributeKind kind,
                                                   KvAnimation* setupAnimation,
                                                   KvAnimation* animation)
{
    const int attr = static_cast<int>(kind);
    KV_ASSERT_MSG(attr >= 0 && attr < static_cast<int>(KvAttributeKind::num),
                  "out of range->%s=%d is out of %d~%d", "(int)attr", attr, 0,
                  static_cast<int>(KvAttributeKind::num));
    KvPartAnime* partAnime = animation && part ? animation->anime(part) : nullptr;
    KvPartAnime* setupAnime = setupAnimation && part ? setupAnimation->anime(part) : nullptr;
    KvAttrKeyList* setupList = setupAnime ? setupAnime->keyframes(kind) : nullptr;
    if (!partAnime)
        return setupList;
    KvAttrKeyList* own = partAnime->keyframes(kind);
    if (!own || own->empty())
        return setupList;
    // An own key at frame 0 leaves no gap to fill. Without setup keys or a scratch list there is
    // nothing to fill it with, so the own list is returned as it stands.
    if (own->topKey()->time == 0 || !setupList || setupList->empty() || !scratch)
        return own;
    // The reset comes before the keys are added, so a list used for another part or kind can serve
    // again.
    scratch->reset(kind, partAnime);
    for (const auto& [frame, key] : own->keyframeDic())
        scratch->refer(key);
    // The setup animation's first key stands in for frame 0, before the animation's own.
    scratch->refer(0, setupList->topKey());
    return scratch;
}

// Makes the cell that the part shows at the current frame the current one. If the part has no cell
// there, the current cell stays as it is.
void KvController::ChangeCurrentCellReferencedFromPart(KvPart* part)
{
    KvAnimation* animation = m_project ? m_project->currentAnimation() : nullptr;
    if (!part || !animation)
        return;
    KvPartAnime* partAnime = animation->anime(part);
    // Declared in this scope because list may point to it; it has to live until the value has been
    // read.
    KvVolatileAttrKeyList scratch(KvAttributeKind::CELL, partAnime);
    KvAttrKeyList* list = makeSetupMergedKeyList(&scratch, part, KvAttributeKind::CELL,
                                                 animation->getMySetupAnimation(), animation);
    if (!list)
        return;
    const int frame = KvGetEditorViewPort().frameControl() ? m_time : 0;
    KvCellAnime value;
    KvCellAnime* shown = list->value(frame, &value);
    KvCell* cell = shown ? shown->cell() : nullptr;
    if (!cell)
        return;
    const bool follow = KvOption::getInstance()->boolValue("cellList.changeActiveCellWhenPartChanged");
    KvCellMap* map = cell->getSrcMap();
    // Taken before SetCurrentCellMap below, which would change the answer.
    const bool mapWasCurrent = map && map == m_project->currentCellMap();
    if (map && !mapWasCurrent && follow)
        SetCurrentCellMap(map, false);
    // With the follow option on, both the cell map view and the cell list move to the cell. With
    // it off, the cell list moves only if the cell's map was already current; for a cell of
    // another map just the project's record changes.
    if (cell != m_project->currentCell())
        SetCurrentCell(cell, true, follow, follow || mapWasCurrent);
}

namespace {
// The layout canvas and the part tree take the list.
void pushPartsToViews(const std::list<KvPart*>& parts)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    views.layoutSetPartsSelection(parts);
    views.partTreeSetSelection(parts);
}
} // namespace

// Applies a selection to the time line, then passes its parts to the other views from the first
// source that is not empty: tree parts, the noted chart list, or the chart cells. If none has
// parts, the views' selections are emptied. keepViewSelections stops before that step. The result
// is the time line's, or 0 without a panel. The curve editor is given the tree parts or the empty
// list; for chart sources its selection is left alone.
int KvController::SetFrameControlSelection(const KvFrameControlSelection& selection)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    IModelFrameControl* timeLine = views.frameControl();
    const int result = timeLine ? timeLine->SetFrameControlSelection(selection) : 0;
    if (!m_project || selection.activePart != m_project->currentPart())
        views.attributePanelChangePartsSelection();
    if (selection.keepViewSelections)
        return result;
    if (selection.treePartSelection && !selection.treePartSelection->empty()) {
        std::list<KvPart*> copy = *selection.treePartSelection;
        pushPartsToViews(copy);
        views.curveEditorSetPartsSelection(copy);
    } else if (const std::list<KvPart*>* noted = selection.NotedChartPartList();
               noted && !noted->empty()) {
        pushPartsToViews(*noted);
    } else if (selection.chartPartSelection && !selection.chartPartSelection->empty()) {
        // Every undo of a chart edit comes here: the list's nodes are kept for the next call.
        static std::list<KvPart*> spareNodes;
        constexpr size_t kMostSpareNodes = 64;
        std::list<KvPart*> parts;
        for (KvPart* part : selection.ChartPartsInSetOrder()) {
            if (spareNodes.empty()) {
                parts.push_back(part);
            } else {
                // Moves a spare node over instead of allocating one, then overwrites the old part
                // pointer in it. With 3 spares and 5 parts, three nodes are reused and two
                // allocated, and all five are kept afterwards.
                parts.splice(parts.end(), spareNodes, spareNodes.begin());
                parts.back() = part;
            }
        }
        pushPartsToViews(parts);
        // Beyond 64 nodes in total this call's nodes are freed with parts, so one large selection
        // does not hold its memory for good.
        if (spareNodes.size() + parts.size() <= kMostSpareNodes)
            spareNodes.splice(spareNodes.end(), parts);
    } else {
        const std::list<KvPart*> none;
        views.layoutSetPartsSelection(none);
        views.partTreeSetSelection(none);
        views.curveEditorSetPartsSelection(none);
    }
    return result;
}

// Returns false without a time line panel and leaves the given record untouched.
bool KvController::GetFrameControlSelection(KvFrameControlSelection& selection)
{
    IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl();
    return timeLine && timeLine->GetFrameControlSelection(selection);
}

// Removes parts that lie under another selected part. With a target the reduced selection is left
// there and the time line is not changed; with null it is applied to the time line. Without tree
// parts or chart cells nothing happens.
void KvController::ExcludeChildSelection(KvFrameControlSelection* target)
{
    KvFrameControlSelection local;
    KvFrameControlSelection& s = target ? *target : local;
    IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl();
    // A target is an output here: if there is a time line, its selection is fetched into the
    // target before anything is reduced.
    if (timeLine)
        timeLine->GetFrameControlSelection(s);
    std::vector<KvPart*> kept;
    if (s.treePartSelection) {
        for (KvPart* part : *s.treePartSelection) {
            // Only the direct parent is asked about, and the time line answers. With an arm, its
            // forearm and its hand all selected, the forearm drops out because of the arm and the
            // hand because of the forearm. Without a time line all parts are kept.
            KvPart* parent = part->parentPart();
            if (!parent || !timeLine || !timeLine->isSelectedItem(parent))
                kept.push_back(part);
        }
        if (target) {
            target->treePartSelection->assign(kept.begin(), kept.end());
        } else {
            // A separate record carrying just the active part and the tree parts. Its
            // treePartSelection points into its own treePartStore, so it must neither be copied
            // carelessly nor end before the call returns.
            KvFrameControlSelection applied;
            applied.activePart = s.activePart;
            applied.treePartStore.assign(kept.begin(), kept.end());
            applied.treePartSelection = &applied.treePartStore;
            SetFrameControlSelection(applied);
        }
    } else if (s.chartPartSelection) {
        const std::vector<KvPart*>& parts = s.GetChartParts();
        // A copy taken before the erasing starts, so a part already removed still counts as an
        // ancestor. Frames play no role: an ancestor selected at any frame removes the part at all
        // of its frames.
        const std::set<KvPart*> chartParts(parts.begin(), parts.end());
        auto underAnother = [&](KvPart* part) {
            for (KvPart* up = part->parentPart(); up; up = up->parentPart())
                if (chartParts.count(up))
                    return true;
            return false;
        };
        for (auto it = s.chartPartSelection->begin(); it != s.chartPartSelection->end();) {
            if (underAnother(it->first)) {
                it = s.chartPartSelection->erase(it);
            } else {
                if (std::find(kept.begin(), kept.end(), it->first) == kept.end())
                    kept.push_back(it->first);
                ++it;
            }
        }
        if (!target)
            SetFrameControlSelection(s);
    } else {
        return;
    }
    // Runs with a target too. If the active part was dropped, the first kept part becomes current,
    // so the current part is one that is still selected.
    if (!kept.empty() && std::find(kept.begin(), kept.end(), s.activePart) == kept.end())
        SetCurrentPart(kept.front(), -1, false);
}

// Returns the part that comes last in the model's part array: among parts at indices 2, 7 and 4 it
// is the one at 7. The first part's model supplies the order, and parts not found in it are passed
// over. Null comes back for an empty list, a missing model, or if no part is found.
KvPart* KvController::GetPartAtLowestLayer(const std::list<KvPart*>& parts) const
{
    if (parts.empty() || !parts.front()->model())
        return nullptr;
    const std::vector<KvPart*>& order = parts.front()->model()->partArray();
    KvPart* lowest = nullptr;
    std::ptrdiff_t lowestIndex = -1;
    for (KvPart* part : parts) {
        const auto it = std::find(order.begin(), order.end(), part);
        if (it != order.end() && it - order.begin() > lowestIndex) {
            lowestIndex = it - order.begin();
            lowest = part;
        }
    }
    return lowest;
}

// Returns the number of frames in the range, both ends included: 10 to 19 gives 10. With the range
// off it returns 0 but still writes start and end, so callers should go by the result. Either
// pointer may be null.
int KvController::GetPlayRange(int* start, int* end) const
{
    const KvPlayRange range = KvGetEditorViewPort().playbackPlayRange();
    if (start)
        *start = range.start;
    if (end)
        *end = range.end;
    return range.on ? range.end - range.start + 1 : 0;
}

namespace {
// An undo record that sets a selection when performed and does nothing when taken back. It does
// not change the views itself but leaves requests with KvUndoUpdater.
class KvAddPartsSelectionUndo : public KvUndoObject {
public:
    void onPerform() override
    {
        // Without an active part no change of the current part is requested; the selection is
        // requested either way.
        if (selection.activePart)
            KvUndoUpdater::requestChangeCurrentPart(selection.activePart);
        KvUndoUpdater::requestChangeFlameControlSelection(&selection);
    }
    void onDeperform() override {}
    ~KvAddPartsSelectionUndo() override
    {
        // The updater was given the address of this object's selection. Without the withdrawal it
        // could go on to use a selection that has been destroyed.
        KvUndoUpdater::withdrawFrameControlSelection(&selection);
    }
    KvFrameControlSelection selection;
};
} // namespace

// Returns null for an empty list, so callers must test the result; otherwise the new object passes
// to the caller. activePart may be null.
KvUndoObject* KvController::createAddPartsSelectionUndo(std::list<KvPart*> parts,
                                                        KvPart* activePart)
{
    if (parts.empty())
        return nullptr;
    auto* undo = new KvAddPartsSelectionUndo;
    for (KvPart* part : parts)
        undo->selection.AddTreePartSelection(part);
    undo->selection.activePart = activePart;
    return undo;
}

namespace {
// The subtree of part in pre-order, without part itself.
std::vector<KvPart*> descendantsOf(const KvPart* part)
{
    std::vector<KvNode*> nodes;
    part->makeArray(&nodes);
    std::vector<KvPart*> out;
    // makeArray puts the part itself first, so counting from 1 leaves just its descendants.
    for (size_t i = 1; i < nodes.size(); ++i)
        out.push_back(static_cast<KvPart*>(nodes[i]));
    return out;
}
} // namespace

// Extends a selection to all descendants of the selected parts. It first reduces the selection to
// its topmost entries, then adds the subtrees below them. With a target the result is left there;
// with null it is applied to the time line.
void KvController::IncludeChildSelection(KvFrameControlSelection* target)
{
    KvFrameControlSelection local;
    KvFrameControlSelection& s = target ? *target : local;
    KvEditorViewPort& views = KvGetEditorViewPort();
    IModelFrameControl* timeLine = views.frameControl();
    if (timeLine)
        timeLine->GetFrameControlSelection(s);
    std::vector<KvPart*> kept;
    bool addedActive = false;
    // Chart cells are extended if the chart has the focus and the part tree did not have it last;
    // otherwise the tree selection is.
    if (views.timeLineIsChartFocused() && !views.partTreeHadFocusLast()) {
        if (s.chartPartSelection) {
            std::set<KvFrameControlSelection::PartCell>& cells = *s.chartPartSelection;
            for (auto it = cells.begin(); it != cells.end();) {
                bool under = false;
                // Ancestors count only at the same frame, unlike in ExcludeChildSelection. The set
                // may be searched while it is being reduced because the topmost selected ancestor
                // is never erased: with A over B over C at frame 5, B goes because of A, and C
                // still finds A.
                for (KvPart* up = it->first->parentPart(); up && !under; up = up->parentPart())
                    under = cells.count({up, it->second}) > 0;
                if (under) {
                    it = cells.erase(it);
                } else {
                    if (std::find(kept.begin(), kept.end(), it->first) == kept.end())
                        kept.push_back(it->first);
                    ++it;
                }
            }
        } else {
            if (!s.activePart)
                return;
            // With no cell selected, the active part at the current frame becomes the starting
            // cell. The current part is then right already, which addedActive tells the last step.
            s.AddPartSelection(s.activePart, timeLine->getCurrentTime());
            addedActive = true;
        }
        // AddPartSelection inserts into the selection, so the walk uses a copy and expands only
        // the starting cells. A cell of part A at frame 5, with children B and C, adds B and C at
        // frame 5.
        const std::set<KvFrameControlSelection::PartCell> snapshot = *s.chartPartSelection;
        for (const auto& cell : snapshot)
            for (KvPart* d : descendantsOf(cell.first))
                s.AddPartSelection(d, cell.second);
        if (!target)
            SetFrameControlSelection(s);
    } else {
        if (!s.treePartSelection)
            return;
        for (KvPart* part : *s.treePartSelection) {
            KvPart* parent = part->parentPart();
            if (!parent || !timeLine || !timeLine->isSelectedItem(parent))
                kept.push_back(part);
        }
        // The topmost parts come first, followed by their descendants, so the list is not in tree
        // order: for A and D, with B under A, it reads A, D, B. Children dropped above return
        // through descendantsOf.
        std::list<KvPart*> result(kept.begin(), kept.end());
        for (KvPart* part : kept)
            for (KvPart* d : descendantsOf(part))
                result.push_back(d);
        if (target) {
            *target->treePartSelection = result;
        } else {
            KvFrameControlSelection applied;
            applied.activePart = s.activePart;
            applied.treePartStore = result;
            applied.treePartSelection = &applied.treePartStore;
            SetFrameControlSelection(applied);
        }
    }
    // The current part is compared with the topmost parts, not the extended list: if a child was
    // active, the first topmost part becomes current instead.
    if (!addedActive && !kept.empty() &&
        std::find(kept.begin(), kept.end(), s.activePart) == kept.end())
        SetCurrentPart(kept.front(), -1, false);
}
