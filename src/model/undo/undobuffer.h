#pragma once
// The undo and redo stacks of one file object. The buffer drives its owner's dirty flag
// from the position of the stacks: the owner is clean exactly when the undo stack stands
// where it stood at the last save. While an undo group is open the pushed objects gather
// into one batch, and the view updater runs once, when the outermost group closes.

#include <cstdint>
#include <deque>
#include <vector>

class KvBatchedUndoObject;
class KvObject;
class KvUndoObject;

// Brings the views up to date after a change; the editor implements it. The buffer calls
// the three in this order.
class IUndoUpdater {
public:
    virtual void updateView() = 0;
    virtual void respondChangeRequests() = 0;
    virtual void updateDirty() = 0;

protected:
    ~IUndoUpdater() = default;
};

class KvUndoBuffer {
public:
    // Switches undo recording off for the life of the scope, then restores it.
    class RecordingOff {
    public:
        RecordingOff() : m_previous(SetUndoEnabled(false)) {}
        ~RecordingOff() { SetUndoEnabled(m_previous); }
        RecordingOff(const RecordingOff&) = delete;
        RecordingOff& operator=(const RecordingOff&) = delete;

    private:
        bool m_previous;
    };

    static constexpr int32_t kDefaultMaxDepth = 100;

    // A depth of 0 means kDefaultMaxDepth.
    KvUndoBuffer(KvObject* owner, int32_t maxDepth);
    KvUndoBuffer(const KvUndoBuffer&) = delete;
    KvUndoBuffer& operator=(const KvUndoBuffer&) = delete;
    virtual ~KvUndoBuffer();

    // Takes ownership. True when the push made a new entry on the undo stack (the object
    // itself, or the batch of a group's first push).
    bool push(KvUndoObject* object, bool performNow = true);
    // Performs the objects pushed without performing.
    void doActions();
    bool undo();
    bool redo();
    // Deletes every entry; the owner's dirty flag stays as it is.
    void clear();
    // Deletes the redo entries: what was undone is not to come back.
    void discardRedo();

    // After a save: the owner is clean, and so is the current position.
    void fixDirtyState();
    // No undo or redo makes the owner clean before the next save.
    void setDirtyUntilSave();
    void resetPerformedFlag() { m_performedSinceLast = false; }
    bool isPerformedSinceLast() const { return m_performedSinceLast; }

    KvObject* owner() const { return m_owner; }
    int32_t maxDepth() const { return m_maxDepth; }
    const std::deque<KvUndoObject*>& undoStack() const { return m_undo; }
    const std::deque<KvUndoObject*>& redoStack() const { return m_redo; }

    // Returns the new nesting count. Every edit opens and closes several: only the
    // outermost close does more than count.
    static int setGroup(bool open)
    {
        if (open) {
            if (!s_grouping)
                holdStamp_();
            s_grouping = true;
            return ++s_groupCount;
        }
        if (s_groupCount >= 2)
            return --s_groupCount;
        closeGroup_();
        return 0;
    }
    // Closes every open group at once.
    static void resetGroup();
    static bool isGrouping() { return s_grouping; }

    // Recording of undo objects; off until the edit controller switches it on. Returns the
    // previous state.
    static bool SetUndoEnabled(bool on)
    {
        const bool previous = s_undoEnabled;
        s_undoEnabled = on;
        return previous;
    }
    static bool GetUndoEnabled() { return s_undoEnabled; }
    // While off, no buffer calls the updater. Returns the previous state.
    static bool setUpdateViewEnabled(bool on);
    static IUndoUpdater* setUpdater(IUndoUpdater* updater)
    {
        IUndoUpdater* previous = s_updater;
        s_updater = updater;
        return previous;
    }
    static void updateView();
    static void respondChangeRequests();

    // The batch of the open group, null when none.
    static inline KvBatchedUndoObject* sGroupingUndoObject_ = nullptr;

private:
    enum class CleanMark { none, emptyStack, entry };

    static void closeGroup_();
    // The objects' modification stamp waits for the outermost close.
    static void holdStamp_();
    void applyDirtyRule_();
    void updateStep_();
    void deleteEntry_(KvUndoObject* entry);
    // Moves the top entry of from onto to and runs it there.
    bool step_(std::deque<KvUndoObject*>& from, std::deque<KvUndoObject*>& to,
               void (KvUndoObject::*run)());

    std::deque<KvUndoObject*> m_undo;
    std::deque<KvUndoObject*> m_redo;
    std::vector<KvUndoObject*> m_pending;
    KvObject* m_owner;
    int32_t m_maxDepth;
    CleanMark m_cleanMark = CleanMark::none;
    const KvUndoObject* m_cleanEntry = nullptr;
    bool m_firstPush = true;
    bool m_performedSinceLast = false;

    static inline IUndoUpdater* s_updater = nullptr;
    static inline bool s_undoEnabled = false;
    static inline bool s_updateViewEnabled = true;
    static inline int s_groupCount = 0;
    static inline bool s_grouping = false;
    static inline bool s_pendingUpdate = false;
    static inline KvUndoBuffer* s_pendingBuffer = nullptr;
    static inline bool s_reentry = false;
};
