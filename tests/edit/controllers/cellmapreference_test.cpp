// Pointing cell keys at another cell map over several animations, and thinning out keys that
// change nothing.

#include "fileops.h"
#include "selectiontimeline.h"
#include "support/shownboxes.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/cellmapreferencechangerparams.h"
#include "edit/undo/partanimeundo.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/keyoptimizerparams.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

// Null covers several cases: the part has no track in the animation, it has no CELL list, there is
// no key exactly at the frame, or the key is there but its cell no longer resolves. A test that
// must tell these apart has to look at the key list itself. An earlier key does not count for a
// later frame.
KvCell* cellAt(KvAnimation* animation, KvPart* part, int frame)
{
    const KvPartAnime* partAnime = animation->anime(part);
    const KvAttrKeyList* list = partAnime ? partAnime->keyframes(KvAttributeKind::CELL) : nullptr;
    const KvKeyframe* key = list ? list->equalKey(frame) : nullptr;
    // The cast is unchecked and relies on the list having been asked for by the CELL kind, whose
    // keys hold a KvCellAnime value.
    return key ? static_cast<KvTAttrValue<KvCellAnime>*>(key->value)->value.cell() : nullptr;
}

// An empty cell map "dest.kvce" in the project.
KvCellMap* addEmptyMap(KvProject& project)
{
    auto* map = new KvCellMap;
    map->filePath = "dest.kvce";
    map->setName("dest");
    // A map the project took in is handed back as a plain pointer and must not be deleted by the
    // caller. A refused one is deleted here, and null tells the test to stop.
    if (project.addResource(map))
        return map;
    delete map;
    return nullptr;
}

// The fixture pack with an empty destination map; recording on for the scene's life.
struct ReferenceScene {
    // Fatal gtest assertions cannot be used in a constructor, so a failed load just leaves the
    // three pointers null and the test finds out through ready().
    ReferenceScene()
    {
        if (!fixture.loaded)
            return;
        dest = addEmptyMap(*fixture.project);
        hero = fixture.project->getCellMapByName("hero");
        arm = fixture.part("arm");
    }
    bool ready() const { return dest && hero && arm; }
    // Member order matters: edit is built before the pack is loaded and destroyed after it, so the
    // whole life of fixture lies inside it.
    EditScope edit;
    CurrentPack fixture;
    KvCellMap* dest = nullptr;
    KvCellMap* hero = nullptr;
    KvPart* arm = nullptr;
};

// Setup shows hero's arm at 0, while run at 2 and walk at 0 both show hero's body. Three keys are
// redirected, but only two names are missing in dest, so two cells are added.
TEST(ChangeCellmapReference, ThreeAnimationsAreOneCrossFileStepAddingOneCellPerMissingName)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    KvGlobalUndoBuffer history(100);
    KvCellMap* dest = addEmptyMap(*fixture.project);
    ASSERT_NE(dest, nullptr);
    KvCellMap* hero = fixture.project->getCellMapByName("hero");
    KvCellMap* ui = fixture.project->getCellMapByName("ui");
    // Done after the empty map is added, so that the dirty flags checked below come from the
    // reference change alone.
    markAllClean(*fixture.project);
    KvAnimation* setup = fixture.pack->anime("Setup");
    KvAnimation* run = fixture.pack->anime("run");
    KvAnimation* walk = fixture.pack->anime("walk");
    KvPart* arm = fixture.part("arm");
    // Guards the premise of a later check: this key belongs to ui, which is not among the source
    // maps in pairs, so it has to come through untouched.
    ASSERT_EQ(cellAt(run, arm, 7), ui->findCellByName("mesh"));

    KvCellmapReferenceChangerParams params;
    // The key of pairs is the map to move away from, the value the map to move to.
    params.pairs[hero] = dest;
    params.addCellIfNotFoundInDstCellmap = true;
    params.removeInvalidCellRefKeys = false;
    params.selectedOnly = false;
    ASSERT_TRUE(gModelController.ChangeCellmapReference({setup, run, walk}, params));

    ASSERT_EQ(dest->getCells().size(), 2u);
    KvCell* newArm = dest->findCellByName("arm");
    KvCell* newBody = dest->findCellByName("body");
    ASSERT_NE(newArm, nullptr);
    ASSERT_NE(newBody, nullptr);
    // A copy of the cell the key showed.
    EXPECT_EQ(newArm->size, hero->findCellByName("arm")->size);
    EXPECT_EQ(cellAt(setup, arm, 0), newArm);
    EXPECT_EQ(cellAt(run, arm, 2), newBody);
    EXPECT_EQ(cellAt(walk, arm, 0), newBody);
    // Keys of a map that is no source stay.
    EXPECT_EQ(cellAt(run, arm, 7), ui->findCellByName("mesh"));
    EXPECT_EQ(cellAt(walk, arm, 5), ui->findCellByName("arm"));
    EXPECT_TRUE(dest->isDirty());
    EXPECT_TRUE(fixture.pack->isDirty());
    // The same change is counted at two levels: one step in the global history, and three entries
    // in the pack's own buffer for the three animations.
    EXPECT_EQ(history.undoStack().size(), 1u);
    EXPECT_EQ(fixture.buffer()->undoStack().size(), 3u);

    // One global undo has to take back everything together: the added cells, the keys of all three
    // animations and the dirty state of both files.
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(dest->getCells().empty());
    EXPECT_EQ(cellAt(setup, arm, 0), hero->findCellByName("arm"));
    EXPECT_EQ(cellAt(run, arm, 2), hero->findCellByName("body"));
    EXPECT_EQ(cellAt(walk, arm, 0), hero->findCellByName("body"));
    EXPECT_FALSE(dest->isDirty());
    EXPECT_FALSE(fixture.pack->isDirty());

    ASSERT_TRUE(history.redo());
    EXPECT_EQ(dest->getCells().size(), 2u);
    // The cell is looked up by name again instead of reusing newBody, so the check does not depend
    // on redo bringing back the same object.
    EXPECT_EQ(cellAt(walk, arm, 0), dest->findCellByName("body"));
}

// The same call runs on walk and run with the flags varied. The call is expected to return true in
// each case, even where no key changes, so its result does not tell whether anything was
// redirected.
TEST(ChangeCellmapReference, LockedPartsMissingCellsAndLostCellsFollowTheFlags)
{
    struct Case {
        const char* what;
        bool add;
        bool lockArm;
        size_t cellsAdded;
        // Whether arm's key at 0 in walk stops showing hero's body.
        bool armChanged;
    };
    // Both animations show the source's body; one cell is added for the two of them.
    for (const Case& c : {Case{"missing cells are added once", true, false, 1, true},
                          Case{"missing cells are not added", false, false, 0, false},
                          Case{"a locked part keeps its keys", true, true, 0, false}}) {
        SCOPED_TRACE(c.what);
        ReferenceScene scene;
        ASSERT_TRUE(scene.ready());
        CurrentPack& fixture = scene.fixture;
        KvCellMap* dest = scene.dest;
        KvCellMap* hero = scene.hero;
        KvPart* arm = scene.arm;
        KvAnimation* walk = fixture.pack->anime("walk");
        KvAnimation* run = fixture.pack->anime("run");
        // Set before the call, because the lock is what must hold the keys back: with adding
        // allowed and arm locked, dest still ends up with no cells.
        arm->locked = c.lockArm;
        KvCellmapReferenceChangerParams params;
        params.pairs[hero] = dest;
        params.addCellIfNotFoundInDstCellmap = c.add;
        params.removeInvalidCellRefKeys = false;
        params.selectedOnly = false;
        ASSERT_TRUE(gModelController.ChangeCellmapReference({walk, run}, params));
        EXPECT_EQ(dest->getCells().size(), c.cellsAdded);
        EXPECT_EQ(cellAt(walk, arm, 0) != hero->findCellByName("body"), c.armChanged);
        arm->locked = false;
    }
}

// Keys of one part at frames 0, 5 and 10, and whether the predicate keeps the key at 5.
struct KeyRow {
    KvAttributeKind kind;
    KvInterpolationType before;
    // Used for the key at 10 as well as the one at 5; before is for the key at 0 only.
    KvInterpolationType middle;
    float values[3];
};

// Each case builds fresh keys at 0, 5 and 10, runs the predicate for one frame and checks each
// kind separately.
TEST(OptimizeKeyInSelection, AKeyGoesOnlyWhenItChangesNothing)
{
    using T = KvInterpolationType;
    using K = KvAttributeKind;
    struct Case {
        const char* what;
        std::vector<KeyRow> rows;
        int frame;
        // Runs parallel to rows: entry i is the expectation for the kind in row i.
        std::vector<bool> kept;
    };
    // For linear keys both neighbours count: with 1, 1, 2 dropping the key at 5 would turn its
    // value into 1.5, so it stays. With none the value is held until the next key, so 1, 1, 2
    // loses the key at 5. Hermite and bezier keys stay even when all values are equal, and so do a
    // key whose type differs from the one before it and the first key, which has nothing before
    // it.
    const std::vector<Case> cases = {
        {"linear, equal to both neighbours", {{K::POSX, T::linear, T::linear, {1, 1, 1}}}, 5, {false}},
        {"linear, the next differs", {{K::POSX, T::linear, T::linear, {1, 1, 2}}}, 5, {true}},
        {"none, equal to the one before", {{K::POSX, T::none, T::none, {1, 1, 2}}}, 5, {false}},
        {"hermite", {{K::POSX, T::hermite, T::hermite, {1, 1, 1}}}, 5, {true}},
        {"bezier", {{K::POSX, T::bezier, T::bezier, {1, 1, 1}}}, 5, {true}},
        {"another type than the one before", {{K::POSX, T::none, T::linear, {1, 1, 1}}}, 5, {true}},
        {"the first key", {{K::POSX, T::linear, T::linear, {1, 1, 1}}}, 0, {true}},
        {"several kinds, each by itself",
         {{K::POSX, T::linear, T::linear, {1, 2, 2}}, {K::POSY, T::linear, T::linear, {3, 3, 3}}},
         5,
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        fixture.select("run", "body");
        KvAnimation* run = fixture.pack->anime("run");
        KvPart* body = fixture.part("body");
        KvPartAnime* partAnime = nullptr;
        {
            // The keys are set-up, not the edit under test, so they are made with recording off.
            // The pointer is declared outside the block because it is needed after recording is
            // back on.
            KvUndoBuffer::RecordingOff off;
            partAnime = KvModelController::getOrCreatePartAnime_(run, body);
        }
        ASSERT_NE(partAnime, nullptr);
        KvChangeAttributeParams params;
        {
            KvUndoBuffer::RecordingOff off;
            for (const KeyRow& row : c.rows) {
                // The predicate is told which kinds to look at, so a row's kind has to be listed
                // here for its key to be considered.
                params.attrs.push_back(row.kind);
                const int frames[3] = {0, 5, 10};
                for (int i = 0; i < 3; ++i) {
                    const KvTAttrValue<float> value(row.values[i]);
                    KvKeyframe* key =
                        KvPartAnimeUndo::addKeyframe(partAnime, row.kind, frames[i], &value);
                    ASSERT_NE(key, nullptr);
                    // Set after the key exists, since addKeyframe is given only a value and no
                    // type.
                    key->ipType = i == 0 ? row.before : row.middle;
                }
            }
        }
        KvPartTimePredicate_removeKeyIfNoChange(body, c.frame, params);
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(partAnime->keyframes(c.rows[i].kind)->equalKey(c.frame) != nullptr,
                      c.kept[i])
                << i;
    }
}

TEST(OptimizeKeyInSelection, SignalKeysStay)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    // AddKeyframe below is given no animation or part, so the selection made here decides where
    // the keys land.
    fixture.select("run", "body");
    KvPartAnime* partAnime = nullptr;
    KvAttrKeyList* list = nullptr;
    {
        KvUndoBuffer::RecordingOff off;
        partAnime = KvModelController::getOrCreatePartAnime_(fixture.pack->anime("run"),
                                                             fixture.part("body"));
        for (int frame : {0, 5, 10})
            ASSERT_NE(gModelController.AddKeyframe(frame, KvAttributeKind::SIGN), nullptr);
        list = partAnime->keyframes(KvAttributeKind::SIGN);
        // Type none is the easiest to thin out: a float key of this type goes as soon as it equals
        // the one before it. Signal keys must stay regardless.
        for (const auto& [frame, key] : list->keyframeDic())
            key->ipType = KvInterpolationType::none;
    }
    KvChangeAttributeParams params;
    params.attrs = {KvAttributeKind::SIGN};
    KvPartTimePredicate_removeKeyIfNoChange(nullptr, 5, params);
    EXPECT_NE(list->equalKey(5), nullptr);
}

// The keys in run are 4, 4, 4 and linear, so the one at 5 is redundant. Walk goes along in the
// same call to show that its keys survive and that both animations make one global step.
TEST(OptimizeKey, OverAnimationsRedundantLinearKeysGoAsOneEntry)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    KvGlobalUndoBuffer history(100);
    KvAnimation* run = fixture.pack->anime("run");
    KvAnimation* walk = fixture.pack->anime("walk");
    KvPart* body = fixture.part("body");
    KvPartAnime* partAnime = nullptr;
    {
        KvUndoBuffer::RecordingOff off;
        partAnime = KvModelController::getOrCreatePartAnime_(run, body);
        for (int frame : {0, 5, 10}) {
            const KvTAttrValue<float> value(4.0f);
            KvPartAnimeUndo::addKeyframe(partAnime, KvAttributeKind::POSY, frame, &value)->ipType =
                KvInterpolationType::linear;
        }
    }
    // Taken before the call and compared afterwards, so the test does not depend on how many keys
    // the fixture holds.
    const size_t walkKeys = walk->anime(body)->keyframes(KvAttributeKind::POSX)->size();
    KvKeyOptimizerParams params;
    ASSERT_TRUE(gModelController.OptimizeKey({run, walk}, params));
    EXPECT_EQ(partAnime->keyframes(KvAttributeKind::POSY)->equalKey(5), nullptr);
    // The bezier keys of walk stay.
    EXPECT_EQ(walk->anime(body)->keyframes(KvAttributeKind::POSX)->size(), walkKeys);
    EXPECT_EQ(history.undoStack().size(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_NE(partAnime->keyframes(KvAttributeKind::POSY)->equalKey(5), nullptr);

    // A part without keys in the animation records nothing.
    const size_t entries = fixture.buffer()->undoStack().size();
    // False here means that nothing was removed, and the entry count shows that no empty entry was
    // pushed either.
    EXPECT_FALSE(gModelController.OptimizeKeyInPart(run, fixture.part("bone"), params));
    EXPECT_EQ(fixture.buffer()->undoStack().size(), entries);
}

} // namespace

namespace {

// A key whose cell is gone: removed when asked, else found again by its stored map and name.
TEST(ChangeCellmapReference, AKeyWhoseCellIsGoneIsRemovedOrFoundByItsStoredNames)
{
    for (bool removeInvalid : {true, false}) {
        SCOPED_TRACE(removeInvalid ? "removed" : "found by name");
        ReferenceScene scene;
        ASSERT_TRUE(scene.ready());
        CurrentPack& fixture = scene.fixture;
        KvCellMap* dest = scene.dest;
        KvCellMap* hero = scene.hero;
        KvPart* arm = scene.arm;
        KvAnimation* setup = fixture.pack->anime("Setup");
        KvCell* gone = hero->findCellByName("arm");
        // The cell is taken out of the map but stays alive, since it is still needed at the end of
        // the pass. The key keeps its place and only loses its cell.
        hero->removeCell(gone);
        ASSERT_EQ(cellAt(setup, arm, 0), nullptr);

        KvCellmapReferenceChangerParams params;
        params.pairs[hero] = dest;
        // Adding is allowed in both passes. With removal on, the dead key is dropped and no cell
        // is added for it, so removal wins over adding.
        params.addCellIfNotFoundInDstCellmap = true;
        params.removeInvalidCellRefKeys = removeInvalid;
        params.selectedOnly = false;
        ASSERT_TRUE(gModelController.ChangeCellmapReference({setup}, params));

        const KvAttrKeyList* list = setup->anime(arm)->keyframes(KvAttributeKind::CELL);
        if (removeInvalid) {
            // Either outcome is fine: the list may vanish with its last key, or remain without a
            // key at 0.
            EXPECT_TRUE(list == nullptr || list->equalKey(0) == nullptr);
            EXPECT_TRUE(dest->getCells().empty());
        } else {
            // The added cell takes the name the key kept, not the map's.
            ASSERT_NE(dest->findCellByName("arm"), nullptr);
            EXPECT_EQ(cellAt(setup, arm, 0), dest->findCellByName("arm"));
        }
        // Put back after the checks and before the scene is destroyed, so that hero is whole again
        // when the pack goes away.
        hero->addCell(gone);
    }
}

} // namespace

namespace {

TEST(OptimizeKeyInSelection, TheSelectedCellsLoseTheirKeysThatChangeNothing)
{
    EditScope edit;
    // Declared before the scope that hands out its address, so it outlives the hook. The fixture
    // comes later still and is torn down while the hook is in place.
    SelectionTimeLine port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    fixture.select("walk", "body");
    KvAnimation* walk = fixture.pack->anime("walk");
    KvPart* body = fixture.part("body");
    KvPartAnime* partAnime = walk->anime(body);
    {
        KvUndoBuffer::RecordingOff off;
        for (int frame : {0, 5, 10}) {
            const KvTAttrValue<float> value(2.0f);
            KvPartAnimeUndo::addKeyframe(partAnime, KvAttributeKind::POSY, frame, &value)->ipType =
                KvInterpolationType::linear;
        }
    }
    port.visible = {body};
    // Selected cells are pairs of part and frame. Frame 0 is left out, and its key is the one the
    // other two are compared with.
    port.partCells = {{body, 5}, {body, 10}};

    // With the values 2, 2, 2 the key at 5 equals both neighbours and goes, and the key at 10
    // follows.
    ASSERT_TRUE(gModelController.OptimizeKeyInSelection(walk));

    const KvAttrKeyList* posY = partAnime->keyframes(KvAttributeKind::POSY);
    EXPECT_EQ(posY->equalKey(5), nullptr);
    // The last key has no key after it and equals the one before: it goes too.
    EXPECT_EQ(posY->equalKey(10), nullptr);
    EXPECT_NE(posY->equalKey(0), nullptr);
    // The bezier keys of POSX stay.
    EXPECT_NE(partAnime->keyframes(KvAttributeKind::POSX)->equalKey(10), nullptr);
    // A single undo has to bring the removed key back. The list pointer is still good because the
    // key at 0 kept the list in use.
    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_NE(posY->equalKey(5), nullptr);
    EXPECT_FALSE(gModelController.OptimizeKeyInSelection(nullptr));
}

} // namespace

namespace {

// In walk, arm has a ui key at 5 and a hero key at 0. Both maps are sources here, so ignoring the
// selection would add two cells, arm and body, instead of one.
TEST(ChangeCellmapReference, SelectedOnlyVisitsTheKeysOfTheSelectedCells)
{
    struct Case {
        int frame;
        size_t cellsAdded;
    };
    // Selecting frame 3 adds nothing: the key at 0 still shows there, but a selected cell reaches
    // only a key at its own frame.
    for (const Case& c : {Case{5, 1}, Case{3, 0}}) {
        SCOPED_TRACE(c.frame);
        SelectionTimeLine port;
        kvtest::HookScope views(&KvSetEditorViewPort, &port);
        ReferenceScene scene;
        ASSERT_TRUE(scene.ready());
        KvCellMap* ui = scene.fixture.project->getCellMapByName("ui");
        KvAnimation* walk = scene.fixture.pack->anime("walk");
        port.visible = {scene.arm};
        port.partCells = {{scene.arm, c.frame}};
        KvCellmapReferenceChangerParams params;
        // Two sources may share one destination.
        params.pairs[ui] = scene.dest;
        params.pairs[scene.hero] = scene.dest;
        params.addCellIfNotFoundInDstCellmap = true;
        params.removeInvalidCellRefKeys = false;
        params.selectedOnly = true;

        ASSERT_TRUE(gModelController.ChangeCellmapReference({walk}, params));

        EXPECT_EQ(scene.dest->getCells().size(), c.cellsAdded);
        // The key at 0 is not selected.
        EXPECT_EQ(cellAt(walk, scene.arm, 0), scene.hero->findCellByName("body"));
        // Only the pass that selects frame 5 redirects that key, so only there does dest have an
        // arm cell to compare with.
        if (c.cellsAdded) {
            EXPECT_EQ(cellAt(walk, scene.arm, 5), scene.dest->findCellByName("arm"));
        }
    }
}

} // namespace
