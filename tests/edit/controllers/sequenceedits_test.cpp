// Sequence edits, stored bone weights and the attribute-refresh step, with their undo.

#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/controllerundo.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/meshweightsetundo.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partduplicatehandler.h"
#include "edit/undo/partundo.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/animation.h"
#include "model/anim/meshbind.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencelinks.h"
#include "model/sequence/sequencepack.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Records the calls that sequence and attribute edits make on the views. The lists grow in call
// order and are not emptied, so a test looks at the last entry, at the whole list, or at the
// difference from an earlier count.
class SequencePort : public KvEditorViewPort {
public:
    void projectTreeAddObject(KvObject*, KvObject* added) override { added_.push_back(added); }
    void projectTreeRemoveObject(KvObject*, KvObject* removed) override
    {
        removed_.push_back(removed);
    }
    void projectTreeRenameObject(KvObject* item, const std::string& name) override
    {
        renamed.push_back({item, name});
    }
    void projectTreeRebuild(KvProject*, bool) override { ++treeRebuilds; }
    // Null when the project is left without a current sequence.
    void projectTreeSetCurrentSequence(KvSequence* s) override { shown = s; }
    void playbackRebuild() override { ++modelRebuilds; }
    void attributePanelUpdate() override { ++attributeUpdates; }
    void updatePart(KvPart* part) override { redrawnParts.push_back(part); }

    std::vector<KvObject*> added_, removed_;
    std::vector<std::pair<KvObject*, std::string>> renamed;
    int treeRebuilds = 0, modelRebuilds = 0, attributeUpdates = 0;
    KvSequence* shown = nullptr;
    std::vector<KvPart*> redrawnParts;
};

// Notes the private packs of the sequences freed in its life.
class FreedSequences {
public:
    // Wraps the link that destroys a sequence's private pack: the address is noted first, then the
    // earlier function, if there is one, does the actual freeing. The links in force before are
    // kept for the destructor to put back.
    FreedSequences()
    {
        KvSequenceLinks links = KvGetSequenceLinks();
        auto destroy = links.destroyAnimePack;
        // The function holds this, so the object has to stay at its address while the links are
        // installed; copying is deleted for that reason, and because a copy would restore the
        // links a second time.
        links.destroyAnimePack = [this, destroy](KvAnimePack* pack) {
            m_freed.insert(pack);
            if (destroy)
                destroy(pack);
        };
        m_previous = KvSetSequenceLinks(links);
    }
    ~FreedSequences() { KvSetSequenceLinks(m_previous); }
    FreedSequences(const FreedSequences&) = delete;
    FreedSequences& operator=(const FreedSequences&) = delete;

    // Ask with the sequence's private pack, taken while it lived.
    bool freed(const KvAnimePack* privatePack) const { return m_freed.count(privatePack) != 0; }

private:
    KvSequenceLinks m_previous;
    std::set<const KvAnimePack*> m_freed;
};

// The sequence pack outlives the undo buffers, which may still hold its sequences.
struct SequenceScope {
    SequenceScope() : views(&KvSetEditorViewPort, &port)
    {
        p.project->setCurrentSequencePack(pack.get());
    }
    // Members are destroyed in reverse order, so this goes last and still notes the packs freed
    // while the undo buffers and the sequence pack are torn down.
    FreedSequences freed;
    std::unique_ptr<KvSequencePack> pack = std::make_unique<KvSequencePack>();
    EditScope edit;
    CurrentPack p;
    // Declared before views, which installs its address and must be gone before the port is.
    SequencePort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views;

    // The undo buffer of the sequence pack. Edits to the model pack are undone through p.buffer()
    // instead, so a test has to pick the one that matches its edit.
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(pack.get()); }
    KvSequence* current() const { return p.project->currentSequence(); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& [name, s] : pack->sequences())
            out.push_back(name);
        return out;
    }
};

// Undo takes the sequence out of the pack but keeps the object, so redo returns the same pointer
// and other holders of it stay valid.
TEST(SequenceEdits, AddUndoRedoBringsTheSameSequenceBackAsCurrent)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    // An empty name asks for a generated one, which is why the lookups below go through
    // added->name().
    KvSequence* added = gModelController.AddSequence("");
    ASSERT_TRUE(added);
    EXPECT_EQ(s.pack->sequence(added->name()), added);
    EXPECT_EQ(s.current(), added);
    EXPECT_EQ(s.port.shown, added);
    EXPECT_EQ(s.p.project->currentAnimation(), added->animation()) << "its playback animation";
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_TRUE(s.pack->sequences().empty());
    EXPECT_EQ(s.current(), nullptr) << "no sequence is left to show";
    EXPECT_EQ(s.port.removed_, std::vector<KvObject*>{added});
    ASSERT_TRUE(s.buffer()->redo());
    EXPECT_EQ(s.pack->sequence(added->name()), added) << "the same object";
    EXPECT_EQ(s.current(), added);
}

TEST(SequenceEdits, AnUndoneAddIsFreedByTheNextEditAndNeverShownAgain)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* first = gModelController.AddSequence("intro");
    // Taken now because first is freed by the second add below and can no longer be asked for its
    // pack.
    const KvAnimePack* firstPack = first->animePack();
    ASSERT_TRUE(firstPack);
    ASSERT_TRUE(s.buffer()->undo());
    ASSERT_NE(s.current(), first);
    // A new edit empties the redo list, and the undone add found there owns its sequence. The name
    // is free again since the undo, so this one gets "intro" unaltered.
    KvSequence* second = gModelController.AddSequence("intro");
    EXPECT_TRUE(s.freed.freed(firstPack)) << "dropped from the redo list with its undo";
    EXPECT_EQ(s.current(), second);
    EXPECT_EQ(second->name(), "intro");
}

TEST(SequenceEdits, AFreedSequenceRequestedAsCurrentIsNotShown)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* kept = gModelController.AddSequence("kept");
    {
        KvUndoBuffer::RecordingOff off;
        // Built but not performed, so the undo object still owns the sequence and the pack has not
        // been given it.
        auto* undo = new KvAddSequenceUndo(s.pack.get(), "gone");
        KvSequence* gone = undo->sequence;
        // A request naming a sequence whose undo is dropped before the pass.
        KvUndoUpdater::requestChangeCurrentSequence(gone);
        // Frees the sequence while a request for it is still waiting. Unless the request is
        // withdrawn here, the pass below would follow a dangling pointer.
        delete undo;
        EXPECT_FALSE(s.pack->sequence("gone")) << "an unperformed add leaves the pack as it was";
    }
    // Requests are made through a static call, so an updater created afterwards still answers
    // them.
    KvUndoUpdater updater;
    updater.respondChangeRequests();
    EXPECT_EQ(s.current(), kept) << "the freed one's request went with it";
    EXPECT_EQ(s.pack->sequence("kept"), kept);
}

// Both adds ask for an empty name, so the second must find a name other than the first one's.
// Indices count up from 0.
TEST(SequenceEdits, AddingWithATakenNameGivesAFreeNameAndTheLowestFreeIndex)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* a = gModelController.AddSequence("");
    KvSequence* b = gModelController.AddSequence("");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->name(), b->name());
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
}

TEST(SequenceEdits, DeletingMakesTheNeighbourCurrentAndUndoPutsItBack)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* a = gModelController.AddSequence("a");
    KvSequence* b = gModelController.AddSequence("b");
    KvSequence* c = gModelController.AddSequence("c");
    // With a, b, c in the pack, removing a leaves b as the first.
    ASSERT_TRUE(gModelController.DeleteSequence(a));
    EXPECT_EQ(s.current(), b) << "the first one gives way to the new first";
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(s.pack->sequence("a"), a);
    EXPECT_EQ(s.port.added_.back(), a) << "its tree item returns";
    // This edit also drops the undone deletion of a from the redo list. By then a belongs to the
    // pack again, so it has to survive that, as the names below show.
    ASSERT_TRUE(gModelController.DeleteSequence(c));
    EXPECT_EQ(s.current(), b) << "the last one gives way to the one before";
    EXPECT_EQ(s.names(), (std::vector<std::string>{"a", "b"}));
}

// Ownership follows the state of the edit: a performed deletion owns the sequence, an undone one
// has given it back to the pack.
TEST(SequenceEdits, DeletingTheOnlySequenceLeavesNoneCurrentAndUndoRestoresIt)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* only = gModelController.AddSequence("only");
    const KvAnimePack* onlyPack = only->animePack();
    ASSERT_TRUE(gModelController.DeleteSequence(only));
    EXPECT_EQ(s.current(), nullptr);
    EXPECT_TRUE(s.pack->sequences().empty());
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(s.pack->sequence("only"), only);
    // Redone so that the deletion stands when the buffer is cleared; cleared while undone, it
    // would have left the sequence to the pack.
    ASSERT_TRUE(s.buffer()->redo());
    // Dropping the performed deletion frees the sequence with it.
    s.buffer()->clear();
    EXPECT_TRUE(s.freed.freed(onlyPack));
}

TEST(SequenceEdits, ADuplicateTakesANameAndIndexNoOtherSequenceHas)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* walk = gModelController.AddSequence("walk");
    KvSequence* walk1 = gModelController.AddSequence("walk_1");
    // The indices in use are now 0 and 3, and walk_1 is a taken name, so the copy has to avoid
    // both existing names and both indices.
    walk1->index = 3;
    KvSequence* copy = gModelController.DuplicateSequence(walk);
    ASSERT_TRUE(copy);
    // Kept for the check at the end, when the copy itself is already freed.
    const KvAnimePack* copyPack = copy->animePack();
    std::set<std::string> names;
    std::set<int> indices;
    for (const auto& [name, seq] : s.pack->sequences()) {
        names.insert(name);
        indices.insert(seq->index);
    }
    // Sets drop repeats, so three entries from three sequences mean that no name or index is
    // shared.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(indices.size(), 3u);
    EXPECT_EQ(s.current(), copy);
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(s.pack->sequences().size(), 2u);
    EXPECT_NE(s.current(), copy);
    gModelController.AddSequence("next"); // frees the undone copy
    EXPECT_TRUE(s.freed.freed(copyPack));
}

// The sequence object stays the same and only its contents change, so the pointer intro remains
// good through the edit and its undo.
TEST(SequenceEdits, UpdatingASequenceSwapsItsContentAndRefreshesItsEntry)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* intro = gModelController.AddSequence("intro");
    // Starts as a copy, so the name stays "intro" and the tree entry is refreshed under an
    // unchanged name.
    KvSequence contents(*intro);
    contents.type = KvSequenceType::top;
    KvSequenceItem item;
    item.refAnimePack = "hero";
    item.refAnime = "walk";
    item.repeatCount = 2;
    contents.list = {item};
    gModelController.UpdateSequence(intro, contents);
    EXPECT_EQ(intro->type, KvSequenceType::top);
    ASSERT_EQ(intro->list.size(), 1u);
    ASSERT_FALSE(s.port.renamed.empty());
    EXPECT_EQ(s.port.renamed.back().first, intro);
    EXPECT_EQ(s.port.renamed.back().second, "intro");
    ASSERT_TRUE(s.buffer()->undo());
    // The type and the empty list that intro had before the update.
    EXPECT_EQ(intro->type, KvSequenceType::last);
    EXPECT_TRUE(intro->list.empty());
    EXPECT_EQ(s.current(), intro);
}

// The last argument is the index to show: 6 picks y, and 99 matches nothing, so no sequence is
// current.
TEST(SequenceEdits, ReplacingThePackShowsTheMatchingIndexOrNoneAndFreesWhatItDrops)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence* a = gModelController.AddSequence("a");
    const KvAnimePack* aPack = a->animePack();
    KvSequence x, y;
    x.setName("x");
    x.index = 5;
    y.setName("y");
    y.index = 6;
    // The pack receives copies of x and y, which is why the current sequence is checked by name
    // and not by address.
    gModelController.UpdateSequencePack(s.pack.get(), {&x, &y}, 6);
    EXPECT_EQ(s.names(), (std::vector<std::string>{"x", "y"}));
    ASSERT_TRUE(s.current());
    EXPECT_EQ(s.current()->name(), "y");
    // The whole replacement costs one rebuild of the tree, and adding a did not cause one.
    EXPECT_EQ(s.port.treeRebuilds, 1);
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(s.names(), std::vector<std::string>{"a"});
    // The original object comes back, not a copy, so the replacement must have held on to it.
    EXPECT_EQ(s.pack->sequence("a"), a);
    EXPECT_EQ(s.current(), nullptr) << "the shown copy left the pack";
    ASSERT_TRUE(s.buffer()->redo());
    // Goes on top of the redone replacement, which stays in the undo list and still owns a.
    gModelController.UpdateSequencePack(s.pack.get(), {&x}, 99);
    EXPECT_EQ(s.current(), nullptr) << "no sequence has that index";
    EXPECT_FALSE(s.freed.freed(aPack)) << "kept by the replacement while it can be undone";
    s.buffer()->clear();
    EXPECT_TRUE(s.freed.freed(aPack)) << "a dropped replacement frees the list it took out";
}

TEST(SequenceEdits, AReplacementListRepeatingANameKeepsTheFirstAndLosesNothing)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequence x, again;
    x.setName("x");
    x.index = 1;
    again.setName("x");
    again.index = 2;
    // Index 2 belongs to the second "x", which is refused because the name is taken, so asking for
    // it selects nothing.
    gModelController.UpdateSequencePack(s.p.project->currentSequencePack(), {&x, &again}, 2);
    ASSERT_EQ(s.names(), std::vector<std::string>{"x"});
    EXPECT_EQ(s.pack->sequence("x")->index, 1);
    EXPECT_EQ(s.current(), nullptr) << "the repeated one never entered";
    // Leak detection at exit covers the copy that was not entered.
}

// The edit swaps the stored binding with the part's own, so one object serves both directions: one
// vertex after performing, the former count after undo, one again after redo.
TEST(MeshWeightSetUndo, TheStoredBindingGoesNewOldNewAndEachStepRebuildsTheModel)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* skin = s.p.part("skin");
    KvMeshBind before = skin->meshBind;
    KvMeshBind source;
    KvMeshBindInfo vertex;
    vertex.fromString("1 0 100 1 2");
    source.meshVerticesBindArray.push_back(vertex);
    // Taken as a baseline, so rebuilds before the edit do not count; the 3 are perform, undo and
    // redo.
    const int rebuilds = s.port.modelRebuilds;
    gModelController.performAction_(s.p.pack, new KvMeshWeightSetUndo(source, &skin->meshBind));
    EXPECT_EQ(skin->meshBind.meshVerticesBindArray.size(), 1u);
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(skin->meshBind.meshVerticesBindArray.size(), before.meshVerticesBindArray.size());
    ASSERT_TRUE(s.p.buffer()->redo());
    EXPECT_EQ(skin->meshBind.meshVerticesBindArray.size(), 1u);
    EXPECT_EQ(s.port.modelRebuilds - rebuilds, 3);
}

TEST(AttributeUpdateSetUndo, AGroupRefreshesTheAttributeViewsOnPerformUndoAndRedo)
{
    SequenceScope s;
    ASSERT_TRUE(s.p.loaded);
    s.p.select("walk", "arm");
    {
        // The braces close the group before the undo, which then takes it back as a whole.
        KvUndoGroupScope group;
        gModelController.UpdateAttibuteWindowsRequest(s.p.pack);
    }
    ASSERT_TRUE(s.p.buffer()->undo());
    ASSERT_TRUE(s.p.buffer()->redo());
    // One refresh each for performing, undoing and redoing; the selected part arm is redrawn the
    // same number of times.
    EXPECT_EQ(s.port.attributeUpdates, 3);
    EXPECT_EQ(s.port.redrawnParts, (std::vector<KvPart*>(3, s.p.part("arm"))));
    // The pack counts as changed even though the group edited no data of its own.
    EXPECT_TRUE(s.p.pack->isDirty());
}

TEST(PartDuplicateHandler, KeepsOneRecordPerNewPartInCallOrder)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    KvAnimation* walk = p.pack->anime("walk");
    kvtmp::KvPartDuplicateHandler handler;
    gModelController.performAction_(
        p.pack, KvPartUndo::createDuplicate(walk, {p.part("body"), p.part("arm")}, true, &handler));
    // Must hold before the records are indexed below.
    ASSERT_EQ(handler.records.size(), 2u);
    // The sources are the copies the duplication took, in the order given.
    ASSERT_TRUE(handler.records[0].sourcePart && handler.records[1].sourcePart);
    // Compared by name because the sources are copies and not the parts passed in.
    EXPECT_EQ(handler.records[0].sourcePart->name(), "body");
    EXPECT_EQ(handler.records[1].sourcePart->name(), "arm");
    for (const auto& record : handler.records) {
        ASSERT_TRUE(record.newPart);
        EXPECT_NE(record.newPart, record.sourcePart);
        EXPECT_EQ(record.newPart->model(), p.pack->model());
        // A record may come without a part animation; when there is one, it must be the one walk
        // holds for the new part.
        if (record.newPartAnime) {
            EXPECT_EQ(walk->anime(record.newPart), record.newPartAnime);
        }
    }
    EXPECT_TRUE(handler.records[1].newPartAnime) << "arm has keys in walk";
}

} // namespace
