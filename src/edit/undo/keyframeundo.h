#pragma once
// Undoable edits of whole keys: replacing one key's contents, pasting copied keys into one or
// more parts, and removing or moving the keys of a time-line selection.

#include "edit/controllers/framecontrolselection.h"
#include "model/attr/attributekind.h"
#include "model/undo/undoobject.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

class KvAnimation;
class KvAttrKeyList;
class KvKeyframe;
class KvKeyframeAndTime;
class KvKeyframeAndTimeList;
class KvPart;
class KvPartAnime;

class KvKeyframeUndoImp : public KvUndoObject {
public:
    // The two keys must stand on one frame; both are copied.
    KvKeyframeUndoImp(KvAttrKeyList* list, KvKeyframe* target, const KvKeyframe* source);
    ~KvKeyframeUndoImp() override;
    void onPerform() override { apply_(*m_new); }
    void onDeperform() override { apply_(*m_old); }
    void onRequestUpdates() override;

private:
    void apply_(const KvKeyframe& from);

    KvKeyframe* m_old;
    KvKeyframe* m_new;
    KvPartAnime* m_partAnime;
    KvAttrKeyList* m_list;
    KvKeyframe* m_target;
};

class KvKeyframeUndo {
public:
    // Sees each key copy a paste is about to add or apply.
    class Handler {
    public:
        virtual void onPasteKey(KvKeyframe* key) = 0;

    protected:
        ~Handler() = default;
    };

    static KvKeyframeUndoImp* createChangeUndo(KvAttrKeyList* list, KvKeyframe* target,
                                               const KvKeyframe* source);
    // The list stays the caller's; every key used is duplicated. handler may be null.
    static KvUndoObject* pasteKeyframeUndo(const KvKeyframeAndTimeList& list, bool insert,
                                           KvPart* part, int destTime, Handler* handler);
    // pairs (may be null): the (part, frame) cells to clear instead of the selection's.
    static KvUndoObject* removeKeyframesInSelectionUndo(
        const KvFrameControlSelection& selection,
        const std::vector<std::pair<KvPart*, int>>* pairs);
    static KvUndoObject* moveKeyframesInSelectionUndo(const KvFrameControlSelection& selection,
                                                      int orgTime, int destTime, bool shiftLeft,
                                                      bool shiftRight);
};

class KvPasteKeyframeUndo : public KvUndoObject {
public:
    KvPasteKeyframeUndo(const KvKeyframeAndTimeList& list, bool insert, KvPart* part,
                        int destTime, KvKeyframeUndo::Handler* handler);
    ~KvPasteKeyframeUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    const std::vector<KvPart*>& pastedParts() const { return m_pastedParts; }

private:
    // The new keys of one part animation, each kind's in the row's order; with created (its
    // part) set, the part animation is still to be made.
    struct NewKeys {
        KvPartAnime* partAnime;
        KvPart* created;
        std::vector<std::pair<KvAttributeKind, std::vector<KvKeyframe*>>> added;
    };
    void createUndos_(KvPart* part, const std::vector<KvKeyframeAndTime>& row,
                      std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& cells,
                      std::vector<NewKeys>& newKeys);
    void createAddUndos_(std::vector<NewKeys>& newKeys);
    void selectPasted_(const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& cells);

    bool m_insert;
    int m_destTime;
    KvUndoObject* m_insertFrames = nullptr;
    std::vector<KvUndoObject*> m_changes;
    std::vector<KvUndoObject*> m_adds;
    std::vector<KvUndoObject*> m_partAnimes;
    std::vector<KvPart*> m_pastedParts;
    KvAnimation* m_animation;
    KvFrameControlSelection m_selection;
    // The keys the paste leaves standing, selected in the curve editor whenever it is performed.
    std::vector<std::tuple<KvPart*, KvAttributeKind, int>> m_keyRecords;
    bool m_multiRow;
    bool m_copyFolded;
    bool m_copyNotFolded;
    KvKeyframeUndo::Handler* m_handler;
};

class KvRemoveKeyframesInSelectionUndo : public KvUndoObject {
public:
    KvRemoveKeyframesInSelectionUndo(const KvFrameControlSelection& selection,
                                     const std::vector<std::pair<KvPart*, int>>* pairs);
    ~KvRemoveKeyframesInSelectionUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    std::vector<KvUndoObject*> m_children;
};

class KvMoveKeyframesInSelectionUndo : public KvUndoObject {
public:
    KvMoveKeyframesInSelectionUndo(const KvFrameControlSelection& selection, int orgTime,
                                   int destTime, bool shiftLeft, bool shiftRight);
    ~KvMoveKeyframesInSelectionUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    void createUndos_(KvPartAnime* partAnime, const std::vector<int>& kinds,
                      const std::set<std::pair<KvAttributeKind, int>>& pairs);

    std::vector<KvUndoObject*> m_children;
    int m_minTime;
    int m_maxTime;
    int m_orgTime;
    int m_destTime;
    bool m_shiftLeft;
    bool m_shiftRight;
    KvFrameControlSelection* m_moved;
    KvAnimation* m_animation;
};
