/*
 * Checks the undo stack of one owner object: KvUndoBuffer takes over the pushed Step objects,
 * performs and reverts them, and works out the owner's dirty flag from where the stack stands
 * relative to a clean position. A Step writes its name with "+" or "-" to a Journal as it runs,
 * and can raise a counter when it is destroyed, so order and lifetime are both visible from
 * outside. Grouping, the updater and the view switch are static and thus shared by all buffers.
 * The tests therefore build an UndoScope before any buffer and read the recorded updater calls
 * from it.
 */
#include "model/object/object.h"
#include "model/object/saveturns.h"
#include "model/undo/batchedundoobject.h"
#include "model/undo/undobuffer.h"

#include "undotestsupport.h"

#include "foundation/time/tickcount.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

using undotest::Journal;
using undotest::Step;
using undotest::UndoScope;

TEST(UndoBuffer, CleanOwnerFollowsTheStackPosition)
{
    UndoScope scope;
    Journal journal;
    KvObject owner;
    // Cleared before the buffer is made, so that the empty stack counts as the clean position.
    // Undoing "a" returns there and cleans the owner; redoing it leaves that position again.
    owner.setDirty_(false);
    KvUndoBuffer buffer(&owner, 10);

    EXPECT_TRUE(buffer.push(new Step("a", &journal)));
    EXPECT_TRUE(owner.isDirty());
    EXPECT_TRUE(buffer.undo());
    EXPECT_FALSE(owner.isDirty());
    EXPECT_TRUE(buffer.redo());
    EXPECT_TRUE(owner.isDirty());
    EXPECT_EQ(journal, (Journal{"a+", "a-", "a+"}));
    // Every completed change runs the updater once, in this order.
    EXPECT_EQ(scope.updater.calls,
              (std::vector<std::string>{"updateView", "respondChangeRequests", "updateDirty",
                                        "updateView", "respondChangeRequests", "updateDirty",
                                        "updateView", "respondChangeRequests", "updateDirty"}));
}

TEST(UndoBuffer, DirtyOwnerStaysDirtyWhateverIsUndone)
{
    UndoScope scope;
    Journal journal;
    KvObject owner; // new objects are dirty
    KvUndoBuffer buffer(&owner, 10);
    buffer.push(new Step("a", &journal));
    buffer.push(new Step("b", &journal));
    EXPECT_TRUE(buffer.undo());
    EXPECT_TRUE(buffer.undo());
    // The third undo finds an empty stack: it returns false and runs nothing, so the journal holds
    // just two reverts.
    EXPECT_FALSE(buffer.undo());
    EXPECT_TRUE(owner.isDirty());
    EXPECT_EQ(journal, (Journal{"a+", "b+", "b-", "a-"}));
}

TEST(UndoBuffer, SavedPositionAfterFixDirtyState)
{
    UndoScope scope;
    Journal journal;
    int deleted = 0;
    KvObject owner;
    KvUndoBuffer buffer(&owner, 10);
    for (const char* name : {"a", "b", "c"})
        buffer.push(new Step(name, &journal, &deleted));
    // The clean position is now the stack a, b, c. One undo moves off it, and the redo comes back
    // to it.
    buffer.fixDirtyState();
    EXPECT_FALSE(owner.isDirty());

    buffer.undo();
    EXPECT_TRUE(owner.isDirty());
    buffer.redo();
    EXPECT_FALSE(owner.isDirty());

    // The saved entry goes with the redo list: no position is clean until the next save.
    buffer.undo();
    // "c" is waiting on the redo list and is deleted by this push. The stack a, b, d is again
    // three deep, as it was at the save, yet the owner must stay dirty: equal depth does not mean
    // equal content.
    buffer.push(new Step("d", &journal, &deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(buffer.redoStack().empty());
    EXPECT_TRUE(owner.isDirty());
    buffer.undo();
    EXPECT_TRUE(owner.isDirty());
    buffer.undo();
    EXPECT_TRUE(owner.isDirty());

    // Saving on an empty stack makes the empty stack the clean position.
    while (buffer.undo()) {
    }
    buffer.fixDirtyState();
    // With the empty stack saved, redoing "a" leaves the clean position and undoing it returns
    // there.
    buffer.redo();
    EXPECT_TRUE(owner.isDirty());
    buffer.undo();
    EXPECT_FALSE(owner.isDirty());
}

TEST(UndoBuffer, DirtyUntilSaveAndClear)
{
    UndoScope scope;
    Journal journal;
    int deleted = 0;
    KvObject owner;
    KvUndoBuffer buffer(&owner, 10);
    buffer.push(new Step("a", &journal, &deleted));
    buffer.fixDirtyState();
    // Marks the owner dirty at once and gives up the position just saved. The push and undo of "b"
    // end on that same stack holding "a", and the owner is still dirty.
    buffer.setDirtyUntilSave();
    EXPECT_TRUE(owner.isDirty());
    buffer.push(new Step("b", &journal, &deleted));
    buffer.undo();
    EXPECT_TRUE(owner.isDirty());

    // Set by hand so that the check after clear can tell an untouched flag from one that clear
    // wrote itself.
    owner.setDirty_(false);
    buffer.clear();
    // "a" was on the undo stack and "b" on the redo list; clear deletes from both.
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(buffer.undoStack().empty());
    EXPECT_TRUE(buffer.redoStack().empty());
    EXPECT_FALSE(owner.isDirty()); // clear leaves the flag alone
    // No position is clean after clear.
    buffer.push(new Step("c", &journal, &deleted));
    // This ends on an empty stack with an owner that was clean when the buffer was cleared, and
    // still the result is dirty.
    buffer.undo();
    EXPECT_TRUE(owner.isDirty());
}

TEST(UndoBuffer, DepthLimitDropsTheOldestEntry)
{
    UndoScope scope;
    Journal journal;
    int deleted = 0;
    KvObject owner;
    owner.setDirty_(false);
    KvUndoBuffer buffer(&owner, 2);
    for (const char* name : {"a", "b", "c"})
        buffer.push(new Step(name, &journal, &deleted));
    // With room for two entries, pushing "c" deletes "a" without reverting it. That is why the
    // journal below has no "a-": its effect stays and can no longer be undone here.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(buffer.undoStack().size(), 2u);
    // The clean position (the empty stack) went with the oldest entry.
    EXPECT_TRUE(buffer.undo());
    EXPECT_TRUE(buffer.undo());
    EXPECT_FALSE(buffer.undo());
    EXPECT_TRUE(owner.isDirty());
    EXPECT_EQ(journal, (Journal{"a+", "b+", "c+", "c-", "b-"}));

    // A saved entry that is dropped takes the clean position with it too.
    KvUndoBuffer saved(&owner, 2);
    saved.push(new Step("x", &journal));
    saved.fixDirtyState();
    saved.push(new Step("y", &journal));
    saved.push(new Step("z", &journal));
    // The stack was x at the save and is y, z now. The undo leaves y, one entry deep as at the
    // save, but that is a different state and must not read as clean.
    saved.undo();
    EXPECT_TRUE(owner.isDirty());

    // A depth of 0 selects the default of 100, so 101 pushes leave 100 entries.
    KvUndoBuffer unlimited(&owner, 0);
    EXPECT_EQ(unlimited.maxDepth(), 100);
    for (int i = 0; i < 101; ++i)
        unlimited.push(new Step("n", &journal));
    EXPECT_EQ(unlimited.undoStack().size(), 100u);
}

TEST(UndoBuffer, GroupMakesOneEntryAndUpdatesAtTheOutermostClose)
{
    UndoScope scope;
    Journal journal;
    int deleted = 0;
    KvObject owner;
    {
        KvUndoBuffer buffer(&owner, 10);
        buffer.push(new Step("before", &journal, &deleted));
        buffer.undo(); // leaves a redo entry that the group's first push discards
        scope.updater.calls.clear();

        // setGroup returns the nesting level after the call, so opening twice gives 1 and then 2.
        EXPECT_EQ(KvUndoBuffer::setGroup(true), 1);
        EXPECT_EQ(KvUndoBuffer::setGroup(true), 2);
        EXPECT_TRUE(KvUndoBuffer::isGrouping());
        // push returns true when it adds an entry to the stack. The first push of a group does so
        // by making the batch; "b" and "c" join that batch and return false. Callers that count
        // entries rely on this result.
        EXPECT_TRUE(buffer.push(new Step("a", &journal, &deleted)));
        EXPECT_EQ(deleted, 1);
        EXPECT_FALSE(buffer.push(new Step("b", &journal, &deleted)));
        EXPECT_EQ(KvUndoBuffer::setGroup(false), 1);
        // One level is still open after the inner close, so "c" goes into the same batch as "a"
        // and "b".
        EXPECT_FALSE(buffer.push(new Step("c", &journal, &deleted)));
        EXPECT_EQ(scope.updater.steps(), 0u);
        EXPECT_EQ(KvUndoBuffer::setGroup(false), 0);
        EXPECT_FALSE(KvUndoBuffer::isGrouping());
        EXPECT_EQ(scope.updater.steps(), 1u);
        // A surplus close stays at 0 and must not run the updater a second time.
        EXPECT_EQ(KvUndoBuffer::setGroup(false), 0); // never below zero
        EXPECT_EQ(scope.updater.steps(), 1u);

        ASSERT_EQ(buffer.undoStack().size(), 1u);
        auto* batch = dynamic_cast<KvBatchedUndoObject*>(buffer.undoStack().back());
        ASSERT_NE(batch, nullptr);
        EXPECT_EQ(batch->objs_.size(), 3u);
        // The batch and its children both point back to the buffer, although the children are not
        // on its stack themselves.
        EXPECT_EQ(batch->buffer_, &buffer);
        EXPECT_EQ(batch->objs_[1]->buffer_, &buffer);

        journal.clear();
        EXPECT_TRUE(buffer.undo());
        EXPECT_EQ(journal, (Journal{"c-", "b-", "a-"}));
        journal.clear();
        EXPECT_TRUE(buffer.redo());
        EXPECT_EQ(journal, (Journal{"a+", "b+", "c+"}));

        // After the close the next push starts an entry of its own.
        EXPECT_TRUE(buffer.push(new Step("d", &journal, &deleted)));
        EXPECT_EQ(buffer.undoStack().size(), 2u);
    }
    // The five are before, a, b, c and d. Destroying the buffer deletes the batch, which in turn
    // deletes its three children.
    EXPECT_EQ(deleted, 5);
}

TEST(UndoBuffer, ResetGroupClosesEveryLevelAndRunsThePendingUpdate)
{
    UndoScope scope;
    Journal journal;
    KvObject owner;
    owner.setDirty_(false);
    KvUndoBuffer buffer(&owner, 10);
    for (int i = 0; i < 3; ++i)
        KvUndoBuffer::setGroup(true);
    buffer.push(new Step("a", &journal));
    EXPECT_FALSE(owner.isDirty()); // the dirty rule waits for the group's end too
    // Three levels are open; this closes them together and still makes just one update. The batch
    // pointer has to be null afterwards, or a later push could join a batch that is finished.
    KvUndoBuffer::resetGroup();
    EXPECT_FALSE(KvUndoBuffer::isGrouping());
    EXPECT_EQ(KvUndoBuffer::sGroupingUndoObject_, nullptr);
    EXPECT_EQ(scope.updater.steps(), 1u);
    EXPECT_TRUE(owner.isDirty());
}

TEST(UndoBuffer, AGroupStampsTheModificationTimeAtItsOutermostClose)
{
    UndoScope scope;
    KvObject owner;
    // The tests preset a negative time, so a value from 0 up to the current tick count shows that
    // a stamp was written.
    const auto stamped = [] {
        return KvObject::lastModifiedTime >= 0 &&
               KvObject::lastModifiedTime <= static_cast<int32_t>(KvGetTickCount());
    };
    // How the group closes: one level after another, or all at once.
    for (const bool reset : {false, true}) {
        KvObject::lastModifiedTime = -12345;
        KvUndoBuffer::setGroup(true);
        KvUndoBuffer::setGroup(true);
        // The modification count moves at once, by one for each of the two calls, even with a
        // group open. Just the time stamp waits.
        const uint32_t count = KvModificationCount();
        owner.setDirty_(false);
        owner.setDirty_(true);
        EXPECT_TRUE(owner.isDirty());
        EXPECT_EQ(KvModificationCount(), count + 2);
        // Closes the inner level, 2 to 1, which must not stamp yet. The last level then goes by
        // resetGroup or by a second close.
        KvUndoBuffer::setGroup(false);
        EXPECT_EQ(KvObject::lastModifiedTime, -12345) << reset;
        if (reset)
            KvUndoBuffer::resetGroup();
        else
            KvUndoBuffer::setGroup(false);
        EXPECT_TRUE(stamped()) << reset << " " << KvObject::lastModifiedTime;
    }
    // A group that marked nothing leaves the stamp alone; outside a group a mark stamps at once.
    KvObject::lastModifiedTime = -12345;
    KvUndoBuffer::setGroup(true);
    KvUndoBuffer::setGroup(false);
    EXPECT_EQ(KvObject::lastModifiedTime, -12345);
    // The owner is already dirty from the loop, so this shows that a mark stamps the time even
    // when the flag does not change.
    owner.setDirty_(true);
    EXPECT_TRUE(stamped()) << KvObject::lastModifiedTime;
}

TEST(UndoBuffer, ReentrantGroupCloseIsIgnoredWithAWarning)
{
    kvtest::LogLines log;
    UndoScope scope;
    struct GroupingUpdater : undotest::RecordingUpdater {
        void updateView() override
        {
            RecordingUpdater::updateView();
            // A view update that groups must not start another update.
            KvUndoBuffer::setGroup(true);
            // Closing this inner group would call updateView again, which would push again, and so
            // on without end; the buffer breaks the loop by ignoring the nested update.
            buffer->push(new Step("inner", journal));
            KvUndoBuffer::setGroup(false);
        }
        // Filled in further down, because the buffer and the journal are declared after the
        // updater.
        KvUndoBuffer* buffer = nullptr;
        Journal* journal = nullptr;
    } updater;
    Journal journal;
    KvObject owner;
    KvUndoBuffer buffer(&owner, 10);
    updater.buffer = &buffer;
    updater.journal = &journal;
    KvUndoBuffer::setUpdater(&updater);

    KvUndoBuffer::setGroup(true);
    buffer.push(new Step("outer", &journal));
    KvUndoBuffer::setGroup(false);
    // Two groups were closed but one update ran; the warning stands for the one left out.
    EXPECT_EQ(updater.steps(), 1u);
    EXPECT_EQ(undotest::countLine(log, WRN, "Calling updateView is ignored due to reentrant. undo grouping "
                             "must not invoked while updating view."),
              1u);
    EXPECT_EQ(journal, (Journal{"outer+", "inner+"}));
    // The nested push is kept, and only its update is skipped. It makes a second entry, so the
    // outer batch had stopped taking children before the view update began.
    EXPECT_EQ(buffer.undoStack().size(), 2u);
}

TEST(UndoBuffer, PushIntoAnotherBufferInsideAGroupIsAProgrammingError)
{
    // One group builds one batch for one buffer, so a push to a second buffer ends the process.
    // The block runs in a child process, and the group it leaves open does not reach the tests
    // that follow. The pattern is a regular expression, hence the escaped dot.
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            UndoScope scope;
            Journal journal;
            KvObject a;
            KvObject b;
            KvUndoBuffer first(&a, 10);
            KvUndoBuffer second(&b, 10);
            KvUndoBuffer::setGroup(true);
            first.push(new Step("a", &journal));
            second.push(new Step("b", &journal));
        },
        "Unmatched undo buffer! Maybe done grouping between different files\\.");
}

TEST(UndoBuffer, PushWithoutPerformingWaitsForDoActions)
{
    UndoScope scope;
    Journal journal;
    KvObject owner;
    owner.setDirty_(false);
    KvUndoBuffer buffer(&owner, 10);
    buffer.doActions(); // empty: nothing
    EXPECT_EQ(scope.updater.steps(), 0u);

    // Passing false stores the entry without performing it. push still returns true, but the
    // journal, the dirty flag and the updater are left as they were.
    EXPECT_TRUE(buffer.push(new Step("a", &journal), false));
    EXPECT_TRUE(buffer.push(new Step("b", &journal), false));
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(owner.isDirty());
    EXPECT_FALSE(buffer.isPerformedSinceLast());
    EXPECT_EQ(scope.updater.steps(), 0u);

    // Performs the waiting entries oldest first, with one update for both. The second call finds
    // nothing waiting and makes no update. The performed flag stays set until it is reset.
    buffer.doActions();
    EXPECT_EQ(journal, (Journal{"a+", "b+"}));
    EXPECT_TRUE(owner.isDirty());
    EXPECT_TRUE(buffer.isPerformedSinceLast());
    EXPECT_EQ(scope.updater.steps(), 1u);
    buffer.doActions();
    EXPECT_EQ(scope.updater.steps(), 1u);
    buffer.resetPerformedFlag();
    EXPECT_FALSE(buffer.isPerformedSinceLast());
}

TEST(UndoBuffer, ViewUpdatesOffStillMoveTheDirtyFlag)
{
    UndoScope scope;
    Journal journal;
    KvObject owner;
    owner.setDirty_(false);
    KvUndoBuffer buffer(&owner, 10);
    buffer.push(new Step("a", &journal));
    scope.updater.calls.clear();
    // Returns the previous setting, here true, and at the end of the test false. With the switch
    // off, the undo reaches the clean position and clears the flag, but the updater is not called.
    EXPECT_TRUE(KvUndoBuffer::setUpdateViewEnabled(false));
    buffer.undo();
    EXPECT_FALSE(owner.isDirty());
    EXPECT_TRUE(scope.updater.calls.empty());
    // The direct calls do not look at the switch.
    KvUndoBuffer::updateView();
    KvUndoBuffer::respondChangeRequests();
    EXPECT_EQ(scope.updater.calls,
              (std::vector<std::string>{"updateView", "respondChangeRequests"}));
    EXPECT_FALSE(KvUndoBuffer::setUpdateViewEnabled(true));
}

TEST(UndoBuffer, RecordingIsOffWhilePushingAndUndoing)
{
    UndoScope scope;
    Journal journal;
    KvObject owner;
    KvUndoBuffer buffer(&owner, 10);
    // Also returns the previous setting; recording was off until now.
    EXPECT_FALSE(KvUndoBuffer::SetUndoEnabled(true));
    auto* step = new Step("a", &journal);
    buffer.push(step);
    EXPECT_FALSE(step->recordingSeen);
    EXPECT_TRUE(KvUndoBuffer::GetUndoEnabled());
    // Preset to true, so the false read below must have been written while the step ran again.
    step->recordingSeen = true;
    buffer.undo();
    buffer.redo();
    EXPECT_FALSE(step->recordingSeen);
    EXPECT_TRUE(KvUndoBuffer::GetUndoEnabled());
}

TEST(UndoBuffer, PushSavesTheSelectionOfEachNewEntry)
{
    Journal ctx;
    UndoScope scope(&ctx);
    Journal journal;
    KvObject owner;
    KvUndoBuffer buffer(&owner, 10);
    buffer.push(new Step("a", &journal));
    EXPECT_EQ(ctx, (Journal{"ctx:init", "ctx:saveSelection"}));
    ctx.clear();
    KvUndoBuffer::setGroup(true);
    // Made while a group is open, so it captures no context in its constructor. The single
    // ctx:init checked below belongs to the batch.
    auto* b = new Step("b", &journal);
    buffer.push(b);
    auto* c = new Step("c", &journal);
    buffer.push(c);
    KvUndoBuffer::setGroup(false);
    // Inside a group only the batch saves it; the objects' own contexts wait until asked for.
    EXPECT_EQ(ctx, (Journal{"ctx:init", "ctx:saveSelection"}));
    ctx.clear();
    ASSERT_NE(b->context(), nullptr);
    // The first read creates the context and later reads return the same one, so the comparison
    // holds and ctx:init appears once per object.
    EXPECT_EQ(b->context(), b->context());
    ASSERT_NE(c->context(), nullptr);
    EXPECT_NE(b->context(), c->context());
    EXPECT_EQ(ctx, (Journal{"ctx:init", "ctx:init"})) << "each captured once, when first read";
}

TEST(UndoBuffer, AnObjectMadeInAGroupButPushedAfterItClosedStillSavesItsContext)
{
    Journal ctx;
    UndoScope scope(&ctx);
    Journal journal;
    KvObject owner;
    KvUndoBuffer buffer(&owner, 10);
    KvUndoBuffer::setGroup(true);
    auto* late = new Step("a", &journal);
    KvUndoBuffer::setGroup(false);
    EXPECT_TRUE(ctx.empty());
    // The group has closed, so this object becomes an entry itself. Its context, not captured at
    // construction, has to be made and given the selection now, or undo and redo would have
    // nothing to restore.
    buffer.push(late);
    buffer.undo();
    buffer.redo();
    EXPECT_EQ(ctx, (Journal{"ctx:init", "ctx:saveSelection", "ctx:requestRestore", "ctx:restore"}));
}

TEST(UndoBuffer, OwnerClassOfAPushedObject)
{
    UndoScope scope;
    struct CellMapLike : KvObject {};
    CellMapLike owner;
    Journal journal;
    KvUndoBuffer buffer(&owner, 10);
    auto* step = new Step("a", &journal);
    buffer.push(step);
    // The id is the owner's run-time class, CellMapLike, and not its KvObject base.
    EXPECT_EQ(step->ownerClassId(), std::type_index(typeid(CellMapLike)));
}

TEST(UndoBuffer, ClearingOrDestroyingABufferInsideAGroupLeavesNothingBehind)
{
    UndoScope scope;
    Journal journal;
    KvObject owner;
    KvUndoBuffer buffer(&owner, 10);
    KvUndoBuffer::setGroup(true);
    buffer.push(new Step("a", &journal));
    buffer.clear(); // deletes the group's batch
    EXPECT_EQ(KvUndoBuffer::sGroupingUndoObject_, nullptr);
    // The group is still open, but its batch went with clear, so this push makes a new one and
    // returns true.
    EXPECT_TRUE(buffer.push(new Step("b", &journal)));
    EXPECT_EQ(buffer.undoStack().size(), 1u);
    {
        KvObject other;
        KvUndoBuffer gone(&other, 10);
        // Ends the group that holds "b" before "gone" gets a push, since one group may not span
        // two buffers. "gone" is then destroyed while the new group is open.
        KvUndoBuffer::setGroup(false);
        KvUndoBuffer::setGroup(true);
        gone.push(new Step("c", &journal));
    }
    // The close neither updates the buffer that is gone nor keeps its batch.
    scope.updater.calls.clear();
    KvUndoBuffer::setGroup(false);
    EXPECT_TRUE(scope.updater.calls.empty());
    EXPECT_EQ(KvUndoBuffer::sGroupingUndoObject_, nullptr);
}

// A batch's children live in small blocks that the next batches take again: a group that
// outgrows its first block, then groups after it, each keep and undo exactly their own.
TEST(UndoBuffer, BatchesThatGrowAndFollowEachOtherKeepTheirOwnChildren)
{
    UndoScope scope;
    int deleted = 0;
    {
        Journal journal;
        KvObject owner;
        KvUndoBuffer buffer(&owner, 10);
        const std::vector<int> sizes = {20, 3, 9, 1};
        for (const int size : sizes) {
            KvUndoBuffer::setGroup(true);
            for (int i = 0; i < size; ++i)
                buffer.push(new Step(std::to_string(size) + "." + std::to_string(i), &journal,
                                     &deleted));
            KvUndoBuffer::setGroup(false);
        }
        ASSERT_EQ(buffer.undoStack().size(), sizes.size());
        // The newest batch is undone first: 1, 9, 3, then 20 children. For the batch of 3 the
        // journal must read "3.2-", "3.1-", "3.0-".
        for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
            journal.clear();
            ASSERT_TRUE(buffer.undo());
            Journal expected;
            for (int i = *size - 1; i >= 0; --i)
                expected.push_back(std::to_string(*size) + "." + std::to_string(i) + "-");
            EXPECT_EQ(journal, expected) << "batch of " << *size;
        }
        // An edit after the undos drops them all, each child once.
        buffer.push(new Step("next", &journal, &deleted));
        // 20 + 3 + 9 + 1 = 33 children were on the redo list; "next" makes 34 when the buffer
        // goes.
        EXPECT_EQ(deleted, 33);
    }
    EXPECT_EQ(deleted, 34);
}
