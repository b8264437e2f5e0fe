/*
 * Checks the history that spans several files: KvGlobalUndoBuffer keeps a list of files per entry
 * and undoes the entry by stepping the undo buffer of each listed file, which it finds through
 * KvUndoHooks. Editor plays the host, holding the buffers, recording the dirty refreshes and
 * sending edits first to the file's buffer and then to the history. The two must stay in step,
 * since one mention of a file in the history stands for one entry in that file's buffer.
 */
#include "model/object/fileobject.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"

#include "undotestsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using undotest::Journal;
using undotest::Step;
using undotest::UndoScope;

namespace {
// The editor's side: one buffer per file, the controller's dirty refresh, and an edit
// that goes the way the model controller sends it.
class Editor {
public:
    Editor()
    {
        // A file that has had no edit gives null here; the lookup does not create a buffer.
        KvUndoHooks::setBufferLookup([this](KvFileObject* file) -> KvUndoBuffer* {
            auto it = buffers.find(file);
            return it == buffers.end() ? nullptr : it->second.get();
        });
        KvUndoHooks::setDirtyObjectHook([this](KvFileObject* file, bool dirty) {
            dirtyRefreshes.push_back({file, dirty});
        });
    }
    ~Editor()
    {
        // Both hooks hold lambdas that captured this, so they are taken out before the maps and
        // vectors they use are destroyed.
        KvUndoHooks::setBufferLookup(nullptr);
        KvUndoHooks::setDirtyObjectHook(nullptr);
    }
    KvUndoBuffer& bufferFor(KvFileObject& file)
    {
        // The first use of a file inserts an empty slot, which is then filled with a buffer of
        // depth 10. Later calls return that same buffer.
        auto& slot = buffers[&file];
        if (!slot)
            slot = std::make_unique<KvUndoBuffer>(&file, 10);
        return *slot;
    }
    void edit(KvGlobalUndoBuffer& history, KvFileObject& file, const std::string& name)
    {
        // Reported only when the push made a new stack entry. A step that joined an open batch
        // adds no entry, and reporting it would make the history undo one step too many in this
        // file.
        if (bufferFor(file).push(new Step(name, &journal)))
            history.push(&file, name);
    }

    std::map<KvFileObject*, std::unique_ptr<KvUndoBuffer>> buffers;
    std::vector<std::pair<KvFileObject*, bool>> dirtyRefreshes;
    Journal journal;
};

struct CountingHandler : KvGlobalUndoHandler {
    void onBeginGrouping() override { ++begins; }
    void onEndGrouping() override { ++ends; }
    void onPushed() override { ++pushes; }
    int begins = 0;
    int ends = 0;
    int pushes = 0;
};
} // namespace

TEST(GlobalUndo, EachPushOutsideAGroupIsOneEntry)
{
    UndoScope scope;
    Editor editor;
    KvFileObject a;
    KvFileObject b;
    KvGlobalUndoBuffer history(10);
    // The constructor publishes the history in the global pointer.
    EXPECT_EQ(gUndoBuffer, &history);
    editor.edit(history, a, "a1");
    editor.edit(history, b, "b1");
    ASSERT_EQ(history.undoStack().size(), 2u);
    EXPECT_EQ(history.undoStack()[0]->description, "a1");
    EXPECT_EQ(history.undoStack()[1]->files, (std::vector<KvFileObject*>{&b}));

    EXPECT_TRUE(history.undo());
    EXPECT_TRUE(history.isRedoable());
    EXPECT_TRUE(history.undo());
    EXPECT_FALSE(history.undo()); // nothing left
    EXPECT_FALSE(history.isUndoable());
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(editor.journal, (Journal{"a1+", "b1+", "b1-", "a1-", "a1+"}));
    // Every step of the history refreshes the dirty marks of the whole project.
    EXPECT_EQ(editor.dirtyRefreshes.size(), 3u);
    // A null file names no single file, which asks for a refresh of the whole project.
    EXPECT_EQ(editor.dirtyRefreshes[0], (std::pair<KvFileObject*, bool>{nullptr, true}));
}

TEST(GlobalUndo, GroupAcrossFilesUndoesTheLastFileFirst)
{
    UndoScope scope;
    Editor editor;
    KvFileObject a;
    KvFileObject b;
    // Cleared before the first edit creates the buffers, so the empty stack is the clean position
    // in both files.
    a.setDirty_(false);
    b.setDirty_(false);
    KvGlobalUndoBuffer history(10);
    history.beginGrouping();
    editor.edit(history, a, "a1");
    editor.edit(history, b, "b1");
    editor.edit(history, a, "a2"); // a's buffer gained a second entry
    EXPECT_FALSE(history.isUndoable());
    history.endGrouping();
    ASSERT_EQ(history.undoStack().size(), 1u);
    // A file is listed once per push and not merged, because each mention is one step to undo.
    // Dropping the second a would leave "a1" in place after the undo.
    EXPECT_EQ(history.undoStack()[0]->files, (std::vector<KvFileObject*>{&a, &b, &a}));
    // The names passed with the single pushes are not taken over by the group's entry.
    EXPECT_TRUE(history.undoStack()[0]->description.empty());

    editor.journal.clear();
    EXPECT_TRUE(history.undo());
    // The list a, b, a is walked backwards for undo and forwards for redo, which keeps steps that
    // build on each other in a valid order.
    EXPECT_EQ(editor.journal, (Journal{"a2-", "b1-", "a1-"}));
    EXPECT_FALSE(a.isDirty());
    EXPECT_FALSE(b.isDirty());
    editor.journal.clear();
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(editor.journal, (Journal{"a1+", "b1+", "a2+"}));
    EXPECT_TRUE(a.isDirty());
}

TEST(GlobalUndo, ViewsUpdateOnceAfterAllFiles)
{
    UndoScope scope;
    Editor editor;
    KvFileObject a;
    KvFileObject b;
    KvGlobalUndoBuffer history(10);
    history.beginGrouping();
    editor.edit(history, a, "a1");
    editor.edit(history, b, "b1");
    history.endGrouping();
    scope.updater.calls.clear();
    history.undo();
    // The file buffers run with view updates switched off, and the history then makes these two
    // calls itself. That is why updateDirty is missing here; the dirty marks go through the hook
    // instead.
    EXPECT_EQ(scope.updater.calls,
              (std::vector<std::string>{"updateView", "respondChangeRequests"}));
    // The call returns the previous setting, so true shows that undo had switched updates back on.
    EXPECT_TRUE(KvUndoBuffer::setUpdateViewEnabled(true)); // restored
}

TEST(GlobalUndo, EmptyEndGroupingMakesNoEntryButClearsRedo)
{
    UndoScope scope;
    Editor editor;
    CountingHandler handler;
    KvFileObject a;
    KvGlobalUndoBuffer history(2);
    history.addHandler(&handler);
    editor.edit(history, a, "a1");
    editor.edit(history, a, "a2");
    history.undo();
    EXPECT_TRUE(history.isRedoable());
    EXPECT_EQ(handler.pushes, 2);

    // The undo stack holds a1 and the redo stack a2. The empty group clears the redo stack, and
    // the handlers hear of its begin and end but of no push.
    history.beginGrouping();
    history.endGrouping();
    EXPECT_EQ(handler.begins, 1);
    EXPECT_EQ(handler.ends, 1);
    EXPECT_EQ(handler.pushes, 2);
    EXPECT_FALSE(history.isRedoable());
    EXPECT_EQ(history.undoStack().size(), 1u);

    // At the depth limit even an empty group drops the oldest entry.
    editor.edit(history, a, "a3");
    ASSERT_EQ(history.undoStack().size(), 2u);
    // The stack is a1, a3 with a limit of 2. Room is made although no entry follows, so a1 is lost
    // and just a3 remains.
    history.beginGrouping();
    history.endGrouping();
    ASSERT_EQ(history.undoStack().size(), 1u);
    EXPECT_EQ(history.undoStack()[0]->description, "a3");

    // Ending a group that is not open still tells the handlers, and makes nothing.
    history.endGrouping();
    EXPECT_EQ(handler.ends, 3);
    history.removeHandler(&handler);
    editor.edit(history, a, "a4");
    // Still 3, from a1, a2 and a3; the removed handler does not hear of a4.
    EXPECT_EQ(handler.pushes, 3);
}

TEST(GlobalUndo, UndoWhileGroupingFirstClosesTheGroup)
{
    UndoScope scope;
    Editor editor;
    KvFileObject a;
    KvGlobalUndoBuffer history(10);
    history.beginGrouping();
    editor.edit(history, a, "a1");
    history.beginGrouping(); // a second begin closes the first group
    editor.edit(history, a, "a2");
    EXPECT_EQ(history.undoStack().size(), 1u);
    // The undo first turns the open group with a2 into a second entry and then undoes it, leaving
    // a1 on the undo stack and a2 on the redo stack.
    EXPECT_TRUE(history.undo());
    EXPECT_FALSE(history.isGrouping());
    EXPECT_EQ(history.undoStack().size(), 1u);
    EXPECT_EQ(history.redoStack().size(), 1u);
    EXPECT_EQ(editor.journal, (Journal{"a1+", "a2+", "a2-"}));
}

TEST(GlobalUndo, DepthLimitAndTheOptionDefault)
{
    UndoScope scope;
    Editor editor;
    KvFileObject a;
    {
        KvGlobalUndoBuffer history(3);
        for (const char* name : {"a1", "a2", "a3", "a4"})
            editor.edit(history, a, name);
        ASSERT_EQ(history.undoStack().size(), 3u);
        EXPECT_EQ(history.undoStack().front()->description, "a2");
    }
    // The destructor takes the global pointer back, so nothing is left pointing at a destroyed
    // history.
    EXPECT_EQ(gUndoBuffer, nullptr);

    EXPECT_EQ(KvGlobalUndoBuffer(0).maxDepth(), 100);
    KvUndoHooks::setUndoBufferMaxOption([] { return 7; });
    // A depth of 0 asks the option hook, which gives 7; without a hook the default is 100. An
    // explicit depth such as 5 wins over the hook.
    EXPECT_EQ(KvGlobalUndoBuffer(0).maxDepth(), 7);
    EXPECT_EQ(KvGlobalUndoBuffer(5).maxDepth(), 5);
    KvUndoHooks::setUndoBufferMaxOption(nullptr);
}

TEST(GlobalUndo, PerformingOnlyWhileAnEntryRuns)
{
    UndoScope scope;
    Editor editor;
    KvFileObject a;
    KvGlobalUndoBuffer history(10);
    // Notes, each time it runs, whether the history says it is performing.
    struct Probe : Step {
        using Step::Step;
        void onDeperform() override { performingSeen.push_back(gUndoBuffer->isPerforming()); }
        void onPerform() override { performingSeen.push_back(gUndoBuffer->isPerforming()); }
        std::vector<bool> performingSeen;
    };
    auto* probe = new Probe("p", &editor.journal);
    // Pushed by hand because edit would make a plain Step. This first run comes from the file's
    // buffer and not from the history, hence the leading false; the undo and the redo then give
    // true.
    ASSERT_TRUE(editor.bufferFor(a).push(probe));
    history.push(&a, "p");
    history.undo();
    history.redo();
    EXPECT_EQ(probe->performingSeen, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(history.isPerforming());
}

TEST(GlobalUndo, ClearDeletesEntriesAndWhatWasPending)
{
    UndoScope scope;
    Editor editor;
    CountingHandler handler;
    KvFileObject a;
    KvGlobalUndoBuffer history(10);
    history.addHandler(&handler);
    editor.edit(history, a, "a1");
    history.undo();
    editor.edit(history, a, "a2");
    history.beginGrouping();
    editor.edit(history, a, "a3");
    // At this point a2 is on the undo stack, a1 has left the redo stack with the push of a2, and
    // a3 is pending in the open group.
    history.clear();
    EXPECT_FALSE(history.isUndoable());
    EXPECT_FALSE(history.isRedoable());
    EXPECT_FALSE(history.isGrouping());
    EXPECT_EQ(handler.ends, 0); // ended without an entry or a word to the handlers
    // The files pushed before the clear never reach an entry.
    history.beginGrouping();
    history.endGrouping();
    EXPECT_FALSE(history.isUndoable());
}

TEST(GlobalUndo, PushOfAFileWithoutABufferIsAProgrammingError)
{
    // No Editor exists here, so no buffer can be found for the file. The check comes at the push,
    // while the caller at fault is still on the stack, and not at a later undo.
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            KvFileObject a;
            KvGlobalUndoBuffer history(10);
            history.push(&a, "lost");
        },
        "must exist->buffer");
}

TEST(GlobalUndo, UndoAndRedoWithNothingToDoChangeNothing)
{
    UndoScope scope;
    Editor editor;
    KvGlobalUndoBuffer history(10);
    EXPECT_FALSE(history.undo());
    EXPECT_FALSE(history.redo());
    EXPECT_TRUE(editor.dirtyRefreshes.empty());
}
