/*
 * Stores one owner's undo objects, performs them and works out from the stacks whether the owner
 * is dirty. push() adds an object or gathers it into the open group's batch, undo() and redo()
 * share step_(), and these paths end in updateStep_(), which sets the dirty flag before calling
 * the updater. The grouping state is static and so shared by the buffers, but one group's objects
 * must all go to the same buffer. Inside a group the update waits for closeGroup_().
 */
#include "model/undo/undobuffer.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/thread/criticalsection.h"
#include "model/object/object.h"
#include "model/undo/batchedundoobject.h"

#include <utility>

KvUndoBuffer::KvUndoBuffer(KvObject* owner, int32_t maxDepth)
    : m_owner(owner), m_maxDepth(maxDepth == 0 ? kDefaultMaxDepth : maxDepth)
{
}

KvUndoBuffer::~KvUndoBuffer()
{
    clear();
    // A group that closes later must not update a buffer that is gone.
    if (s_pendingBuffer == this) {
        s_pendingBuffer = nullptr;
        s_pendingUpdate = false;
    }
}

// Entries are deleted through here so that no static or clean mark keeps their address. A later
// object could be allocated at the same address and be taken for the saved position.
void KvUndoBuffer::deleteEntry_(KvUndoObject* entry)
{
    if (m_cleanMark == CleanMark::entry && m_cleanEntry == entry) {
        m_cleanMark = CleanMark::none;
        m_cleanEntry = nullptr;
    }
    // If the group is still open, its next push then starts a new batch.
    if (sGroupingUndoObject_ == entry)
        sGroupingUndoObject_ = nullptr;
    delete entry;
}

// Saved with A and B on the undo stack, the clean entry is B. Undo leaves A on top, so the owner
// is dirty; redo brings B back, and it is clean again.
void KvUndoBuffer::applyDirtyRule_()
{
    if (!m_owner)
        return;
    bool dirty;
    if (m_undo.empty())
        dirty = m_cleanMark != CleanMark::emptyStack;
    else
        dirty = !(m_cleanMark == CleanMark::entry && m_cleanEntry == m_undo.back());
    m_owner->setDirty_(dirty);
}

void KvUndoBuffer::updateStep_()
{
    applyDirtyRule_();
    if (s_updateViewEnabled && s_updater) {
        s_updater->updateView();
        s_updater->respondChangeRequests();
        s_updater->updateDirty();
    }
}

bool KvUndoBuffer::push(KvUndoObject* object, bool performNow)
{
    RecordingOff recordingOff;

    // The owner's state before its first edit decides whether undoing everything leads back to
    // clean. clear() does not set this flag again, so after it only fixDirtyState() makes a clean
    // position.
    if (m_firstPush) {
        m_cleanMark = m_owner && !m_owner->isDirty() ? CleanMark::emptyStack : CleanMark::none;
        m_cleanEntry = nullptr;
        m_firstPush = false;
    }

    // Only a push that starts a new entry moves the depth limit and the redo list.
    if (!sGroupingUndoObject_) {
        if (!m_undo.empty() && static_cast<int64_t>(m_undo.size()) >= m_maxDepth) {
            KvUndoObject* oldest = m_undo.front();
            m_undo.pop_front();
            // Once the oldest entry is dropped, its edit can no longer be undone, so an empty
            // stack is not the saved state any more.
            if (m_cleanMark == CleanMark::emptyStack)
                m_cleanMark = CleanMark::none;
            deleteEntry_(oldest);
        }
        // If the saved position lies among the redo entries, deleteEntry_() removes the mark, and
        // the owner stays dirty until the next save.
        discardRedo();
    }

    bool made = true;
    if (s_grouping) {
        if (!sGroupingUndoObject_) {
            auto* batch = new KvBatchedUndoObject;
            sGroupingUndoObject_ = batch;
            batch->buffer_ = this;
            batch->saveFrameControlSelection();
            m_undo.push_back(batch);
        } else {
            made = false;
        }
        KV_ASSERT_MSG(sGroupingUndoObject_->buffer_ == this, "%s",
                      "Unmatched undo buffer! Maybe done grouping between different files.");
        // The batch owns the object from here. Only the batch saves the frame control selection,
        // since it is the entry that gets undone.
        sGroupingUndoObject_->objs_.push_back(object);
    } else {
        object->saveFrameControlSelection();
        m_undo.push_back(object);
    }
    object->buffer_ = this;

    if (performNow) {
        {
            KvCriticalSection section;
            object->perform();
            m_performedSinceLast = true;
        }
        if (sGroupingUndoObject_) {
            s_pendingUpdate = true;
            s_pendingBuffer = this;
        } else {
            updateStep_();
        }
    } else {
        // The object is already on the undo stack or in the batch; this list only borrows it until
        // doActions().
        m_pending.push_back(object);
    }
    return made;
}

void KvUndoBuffer::doActions()
{
    KvCriticalSection section;
    if (m_pending.empty())
        return;
    for (KvUndoObject* object : m_pending) {
        object->perform();
        m_performedSinceLast = true;
    }
    m_pending.clear();
    updateStep_();
}

bool KvUndoBuffer::undo() { return step_(m_undo, m_redo, &KvUndoObject::onUndo); }

bool KvUndoBuffer::redo() { return step_(m_redo, m_undo, &KvUndoObject::onRedo); }

bool KvUndoBuffer::step_(std::deque<KvUndoObject*>& from, std::deque<KvUndoObject*>& to,
                         void (KvUndoObject::*run)())
{
    KvCriticalSection section;
    RecordingOff recordingOff;
    if (from.empty())
        return false;
    KvUndoObject* top = from.back();
    // The entry stands on both stacks while it runs. It leaves the old one before updateStep_(),
    // as the dirty rule reads the top of m_undo.
    to.push_back(top);
    (top->*run)();
    from.pop_back();
    updateStep_();
    return true;
}

void KvUndoBuffer::discardRedo()
{
    while (!m_redo.empty()) {
        KvUndoObject* entry = m_redo.back();
        m_redo.pop_back();
        deleteEntry_(entry);
    }
}

void KvUndoBuffer::clear()
{
    // The pending list only refers to entries deleted here.
    m_pending.clear();
    discardRedo();
    while (!m_undo.empty()) {
        KvUndoObject* entry = m_undo.back();
        m_undo.pop_back();
        deleteEntry_(entry);
    }
    m_cleanMark = CleanMark::none;
    m_cleanEntry = nullptr;
}

void KvUndoBuffer::fixDirtyState()
{
    if (m_owner)
        m_owner->setDirty_(false);
    if (m_undo.empty()) {
        m_cleanMark = CleanMark::emptyStack;
        m_cleanEntry = nullptr;
    } else {
        m_cleanMark = CleanMark::entry;
        m_cleanEntry = m_undo.back();
    }
}

void KvUndoBuffer::setDirtyUntilSave()
{
    // With no clean mark, applyDirtyRule_() finds every position dirty.
    if (m_owner)
        m_owner->setDirty_(true);
    m_cleanMark = CleanMark::none;
    m_cleanEntry = nullptr;
}

void KvUndoBuffer::holdStamp_() { KvObject::holdStamp(); }

void KvUndoBuffer::closeGroup_()
{
    // The group is closed before the updater runs, so a push made during the update starts an
    // entry of its own.
    s_groupCount = 0;
    s_grouping = false;
    sGroupingUndoObject_ = nullptr;
    if (s_pendingUpdate) {
        // A group closed from inside the updater only logs, so the update does not call itself
        // again.
        if (s_reentry) {
            KvLog(WRN, "Calling updateView is ignored due to reentrant. undo grouping must "
                       "not invoked while updating view.");
        } else {
            s_reentry = true;
            if (s_pendingBuffer)
                s_pendingBuffer->updateStep_();
            s_pendingBuffer = nullptr;
            s_pendingUpdate = false;
            s_reentry = false;
        }
    }
    KvObject::releaseStamp();
}

void KvUndoBuffer::resetGroup()
{
    // A count of 1 makes the next close the outermost: with three groups open, setGroup(false)
    // goes straight to closeGroup_() instead of counting down to 2.
    s_groupCount = 1;
    setGroup(false);
}

bool KvUndoBuffer::setUpdateViewEnabled(bool on) { return std::exchange(s_updateViewEnabled, on); }

void KvUndoBuffer::updateView()
{
    if (s_updater)
        s_updater->updateView();
}

void KvUndoBuffer::respondChangeRequests()
{
    if (s_updater)
        s_updater->respondChangeRequests();
}
