#pragma once
// The user's one undo history across files. Each entry lists the file objects whose own
// buffers gained an entry for one user action; undoing it undoes the top entry of each of
// those buffers, newest first, and redoing redoes them oldest first.

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

class KvFileObject;

// Hears when grouping begins and ends and when an entry was added.
class KvGlobalUndoHandler {
public:
    virtual void onBeginGrouping() = 0;
    virtual void onEndGrouping() = 0;
    virtual void onPushed() = 0;

protected:
    ~KvGlobalUndoHandler() = default;
};

class KvGlobalUndoObject {
public:
    KvGlobalUndoObject(std::string description, std::vector<KvFileObject*> files);
    virtual ~KvGlobalUndoObject() = default;

    // Each brings the views and dirty marks up to date once, after every file.
    void undo();
    void redo();

    std::string description;
    // Not owned, in push order.
    std::vector<KvFileObject*> files;

private:
    void run_(bool redo);
};

class KvGlobalUndoBuffer {
public:
    // A depth of 0 means the option "undoBufferMax" as it stands now.
    explicit KvGlobalUndoBuffer(int32_t maxDepth);
    KvGlobalUndoBuffer(const KvGlobalUndoBuffer&) = delete;
    KvGlobalUndoBuffer& operator=(const KvGlobalUndoBuffer&) = delete;
    virtual ~KvGlobalUndoBuffer();

    // The file must have an undo buffer.
    void push(KvFileObject* file, const std::string& description);
    // Makes an entry of the files pushed since the last one.
    void push_(const std::string& description);
    void beginGrouping();
    void endGrouping();
    bool undo();
    bool redo();
    // Ends grouping without an entry and deletes every entry.
    void clear();
    // Deletes the redo entries: what was undone is not to come back.
    void discardRedo();

    bool isUndoable() const { return !m_undo.empty(); }
    bool isRedoable() const { return !m_redo.empty(); }
    bool isPerforming() const { return m_performing; }
    bool isGrouping() const { return m_grouping; }
    int32_t maxDepth() const { return m_maxDepth; }
    const std::deque<KvGlobalUndoObject*>& undoStack() const { return m_undo; }
    const std::deque<KvGlobalUndoObject*>& redoStack() const { return m_redo; }

    // Handlers are not owned.
    void addHandler(KvGlobalUndoHandler* handler) { m_handlers.insert(handler); }
    void removeHandler(KvGlobalUndoHandler* handler) { m_handlers.erase(handler); }

private:
    template <class Fn>
    void notify_(Fn fn);
    // Moves the top entry of from onto to and runs it there.
    bool step_(std::deque<KvGlobalUndoObject*>& from, std::deque<KvGlobalUndoObject*>& to,
               void (KvGlobalUndoObject::*run)());

    std::set<KvGlobalUndoHandler*> m_handlers;
    std::deque<KvGlobalUndoObject*> m_undo;
    std::deque<KvGlobalUndoObject*> m_redo;
    std::vector<KvFileObject*> m_pending;
    int32_t m_maxDepth;
    bool m_grouping = false;
    bool m_performing = false;
};

// The one history, set by its constructor and cleared by its destructor.
extern KvGlobalUndoBuffer* gUndoBuffer;
