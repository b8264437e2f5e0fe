/*
 * Keeps one undo history for user actions that span files. push() collects file objects in
 * m_pending, and push_() turns them into one entry, at once or when the group ends. undo() and
 * redo() move the top entry between the two deques and run it, which steps the own KvUndoBuffer of
 * the files it lists. This works only while each push() here matches one new entry in that file's
 * buffer.
 */
#include "model/undo/globalundobuffer.h"

#include "foundation/log/assert.h"
#include "foundation/platform/os.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"

#include <utility>

KvGlobalUndoBuffer* gUndoBuffer = nullptr;

namespace {
void deleteAll(std::deque<KvGlobalUndoObject*>& stack)
{
    while (!stack.empty()) {
        delete stack.back();
        stack.pop_back();
    }
}
} // namespace

KvGlobalUndoObject::KvGlobalUndoObject(std::string description, std::vector<KvFileObject*> files)
    : description(std::move(description)), files(std::move(files))
{
}

void KvGlobalUndoObject::undo() { run_(false); }

void KvGlobalUndoObject::redo() { run_(true); }

void KvGlobalUndoObject::run_(bool redo)
{
    // One view update for all files, not one per buffer.
    const bool previous = KvUndoBuffer::setUpdateViewEnabled(false);
    const size_t count = files.size();
    // A file pushed twice is listed twice, and each listing steps its buffer by one entry. With
    // files {A, B}, undo takes index 1 then 0 (B, A) and redo takes 0 then 1.
    for (size_t i = 0; i < count; ++i) {
        // Undo goes newest first, redo oldest first.
        KvFileObject* file = files[redo ? i : count - 1 - i];
        if (KvUndoBuffer* buffer = KvUndoHooks::getBuffer(file))
            redo ? buffer->redo() : buffer->undo();
    }
    // The static updateView() ignores this switch, so the update below runs even when the caller
    // had already turned updates off.
    KvUndoBuffer::setUpdateViewEnabled(previous);
    KvUndoBuffer::updateView();
    KvUndoBuffer::respondChangeRequests();
    // With updates off the buffers also skipped their updateDirty() call, so the dirty marks are
    // refreshed here.
    KvUndoHooks::setDirtyObject(nullptr, true);
}

KvGlobalUndoBuffer::KvGlobalUndoBuffer(int32_t maxDepth)
    : m_maxDepth(maxDepth == 0 ? KvUndoHooks::undoBufferMax() : maxDepth)
{
    gUndoBuffer = this;
}

KvGlobalUndoBuffer::~KvGlobalUndoBuffer()
{
    clear();
    if (gUndoBuffer == this)
        gUndoBuffer = nullptr;
}

template <class Fn>
void KvGlobalUndoBuffer::notify_(Fn fn)
{
    // A handler may add or remove handlers while it is called.
    const std::set<KvGlobalUndoHandler*> handlers = m_handlers;
    for (KvGlobalUndoHandler* handler : handlers)
        (handler->*fn)();
}

void KvGlobalUndoBuffer::push(KvFileObject* file, const std::string& description)
{
    KvUndoBuffer* buffer = KvUndoHooks::getBuffer(file);
    KV_MUST_EXIST(buffer);
    m_pending.push_back(file);
    if (!m_grouping)
        push_(description);
}

void KvGlobalUndoBuffer::push_(const std::string& description)
{
    // Room is made before the new entry goes in: at a depth of 100, the 101st push deletes the
    // oldest and the size stays 100.
    if (!m_undo.empty() && static_cast<int64_t>(m_undo.size()) >= m_maxDepth) {
        delete m_undo.front();
        m_undo.pop_front();
    }
    deleteAll(m_redo);
    if (m_pending.empty())
        return;
    m_undo.push_back(new KvGlobalUndoObject(description, std::move(m_pending)));
    // A moved-from vector has no promised content, and the next entry must start from an empty
    // list.
    m_pending.clear();
    notify_(&KvGlobalUndoHandler::onPushed);
}

void KvGlobalUndoBuffer::beginGrouping()
{
    // Groups do not nest: a second begin closes the first group and makes its files an entry of
    // their own.
    if (m_grouping)
        endGrouping();
    m_grouping = true;
    notify_(&KvGlobalUndoHandler::onBeginGrouping);
}

void KvGlobalUndoBuffer::endGrouping()
{
    // m_grouping is still true while push_() runs, so handlers hear onPushed before onEndGrouping.
    if (m_grouping)
        push_(std::string());
    m_grouping = false;
    notify_(&KvGlobalUndoHandler::onEndGrouping);
}

bool KvGlobalUndoBuffer::undo()
{
    // The action in progress becomes an entry and is undone at once.
    if (m_grouping)
        endGrouping();
    return step_(m_undo, m_redo, &KvGlobalUndoObject::undo);
}

void KvGlobalUndoBuffer::discardRedo() { deleteAll(m_redo); }

bool KvGlobalUndoBuffer::redo() { return step_(m_redo, m_undo, &KvGlobalUndoObject::redo); }

bool KvGlobalUndoBuffer::step_(std::deque<KvGlobalUndoObject*>& from,
                               std::deque<KvGlobalUndoObject*>& to,
                               void (KvGlobalUndoObject::*run)())
{
    if (from.empty()) {
        KvBeep();
        return false;
    }
    // The entry changes stacks before it runs, so code called from the run already sees it on the
    // other one.
    KvGlobalUndoObject* top = from.back();
    to.push_back(top);
    from.pop_back();
    const bool previous = std::exchange(m_performing, true);
    (top->*run)();
    m_performing = previous;
    return true;
}

void KvGlobalUndoBuffer::clear()
{
    m_grouping = false;
    // Files pushed before a project closed may be gone; an entry must never name them.
    m_pending.clear();
    deleteAll(m_undo);
    deleteAll(m_redo);
}
