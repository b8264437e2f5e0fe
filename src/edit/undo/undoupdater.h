#pragma once
// Collects the view updates and editing-state changes that undo objects ask for, merges them,
// and applies them in one pass after each undo step: the views first, then the editing state.

#include "model/anim/animationsettings.h"
#include "model/attr/attributekind.h"
#include "model/undo/undobuffer.h"

#include <memory>
#include <vector>

class KvAnimation;
class CurveEditorContext;
class KvAttrKeyList;
class KvCell;
class KvCellMap;
class KvFrameControlSelection;
class KvModel;
class KvObject;
class KvTag;
class KvPart;
class KvPartAnime;
class KvProject;
class KvSequence;

class KvUndoUpdater : public IUndoUpdater {
public:
    void updateView() override;
    void respondChangeRequests() override;
    void updateDirty() override;
    void updateAll() override;

    // flags: bit 0 recreate the time-line tree, bit 1 keep the fold state, bit 2 keep the
    // chart selection.
    static void requestRebuildModel(KvModel* model, unsigned flags);
    static void requestRedrawPart(KvPart* part);
    static void requestRedrawAnime(unsigned flags);
    // The part's rows in the time line.
    static void requestRedrawPartAnime(KvPart* part);
    // flags: bit 0 also refresh which attributes the panel offers.
    static void requestRebuidAnimeSettings(unsigned flags);
    // Copies the range; it must be given.
    static void requestUpdatePlaybackRange(const KvAnimationSettings::PlayArea* range);
    static void requestInvalidatePartAnime(KvPartAnime* partAnime);
    // Collected and dropped by the pass; no view needs it.
    static void requestValidatePartAnime(KvPartAnime* partAnime);
    // Both only act on the cell map on screen.
    static void requestRedrawCellMap(KvCellMap* cellMap);
    static void requestRebuildCellList(KvCellMap* cellMap);
    static void requestRedrawCell(KvCell* cell);
    // Not owned; must outlive the pass.
    static void requestUpdateCellTagList(const std::vector<KvTag>* tags);
    static void requestUpdateProjectSettings();
    // The project tree's entries; a null parent lets the tree choose.
    static void requestAddProjectItem(KvObject* parent, KvObject* added);
    static void requestRemoveProjectItem(KvObject* removed);
    static void requestRemoveProjectItem(KvObject* parent, KvObject* removed);
    // The whole project tree again, or one entry's text (a sequence becomes current first).
    static void requestUpdateProjectTree(KvProject* project);
    static void requestUpdateProjectItem(KvObject* item);
    // A key to select after the pass; replace starts a new time-line selection.
    static void requestAddKeySelection(KvPart* part, KvAttributeKind kind, int frame, bool replace);
    static void requestUpdateKeyList(KvAttrKeyList* list);
    static void requestInvalidateKeyList(KvAttrKeyList* list);
    static void requestChangeCurrentTime(int frame);
    // INT_MIN when none is pending.
    static int getRequestedChangeCurrentTime();
    static void requestChangeCurrentPart(KvPart* part);
    // flags: bit 0 select in the time line, bit 1 update the curve editor.
    static void requestChangeCurrentAttribute(KvAttributeKind kind, unsigned flags);
    static void requestChangeCurrentAnime(KvAnimation* animation);
    // Null for none.
    static void requestChangeCurrentSequence(KvSequence* sequence);
    static void requestChangeCurrentCell(KvCell* cell);
    static void requestChangeCurrentCellMap(KvCellMap* cellMap);
    // The project tree's selected object.
    static void requestChangeProjectItem(KvObject* item);
    // Not owned; must outlive the pass or be withdrawn. by names the requester that withdraws
    // it (the selection itself when null): a selection may be shared by several.
    static void requestChangeFlameControlSelection(const KvFrameControlSelection* selection,
                                                   const void* by = nullptr);
    static void requestChangeSetupMode(bool on);
    // The layout's automatic bone weights, with its command's check mark.
    static void requestChangeAutoWeightMode(bool on);
    // Not owned; must outlive the pass or be withdrawn.
    static void requestChangeCellListSelection(const std::vector<KvCell*>* cells);
    static void withdrawCellListSelection(const std::vector<KvCell*>* cells);
    // The list the curve editor shows.
    static void requestChangeCurveEditorKeyList(KvAttrKeyList* list);
    // What the curve editor shows, applied after the views were brought up to date. Not
    // owned; must outlive the pass or be withdrawn.
    static void requestChangeCurveEditorContext(const CurveEditorContext* context);
    static void withdrawCurveEditorContext(const CurveEditorContext* context);
    // Drops a pending selection request made by by (the selection, when it named none).
    static void withdrawFrameControlSelection(const void* by);

    // Drops the pending requests that name a sequence about to be freed.
    static void withdrawSequence(const KvSequence* sequence);

    static bool setDebugLogEnabled(bool on);
    static bool debugLogEnabled();
};

// Drops the pending requests without applying them (after a temporary undo).
void KvUndoBuffer_clearAllRequests();

// For edits of objects that no view shows and that are freed before any pass could apply
// what they ask for: the requests pending at the start are set aside and come back at the
// end, and those made in between are dropped, so no later pass meets a freed object.
class KvUndoRequestsAside {
public:
    KvUndoRequestsAside();
    ~KvUndoRequestsAside();
    KvUndoRequestsAside(const KvUndoRequestsAside&) = delete;
    KvUndoRequestsAside& operator=(const KvUndoRequestsAside&) = delete;

private:
    struct Kept;
    std::unique_ptr<Kept> m_kept;
};

// Makes the one updater and installs it with the undo contexts' factory.
void initUndoUpdeter();
