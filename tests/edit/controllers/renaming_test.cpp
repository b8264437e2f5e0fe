// Renaming resource files on disk, with the files that name them, and cells, parts and
// animations through undo.

#include "fileops.h"
#include "support/hookscope.h"
#include "support/shownboxes.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

// Records the rename callbacks while it exists.
struct RenameLog {
    // The callback captures `this`, so the log must stay at one address while it is registered;
    // that is why copying is deleted below.
    RenameLog()
    {
        gController.renameCallbacks().push_back(
            [this](KvObject* object, const std::string& old) { calls.push_back({object, old}); });
    }
    // Takes off the newest callback, whichever it is. A test that adds another callback after
    // creating the log has to remove it before the log goes out of scope, or the wrong one is
    // popped and a callback with a dangling `this` stays behind.
    ~RenameLog() { gController.renameCallbacks().pop_back(); }
    RenameLog(const RenameLog&) = delete;
    RenameLog& operator=(const RenameLog&) = delete;
    // The renamed object, not owned, with the name it had before, in call order.
    std::vector<std::pair<KvObject*, std::string>> calls;
};

// One call has to move the file, the project's lookup key and the emitters' references together.
// The two undo histories must be empty afterwards.
TEST(RenameFile, ACellMapMovesOnDiskAndTheEmittersThatNameItFollow)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    KvGlobalUndoBuffer history(100);
    // Yes is ready in case a question comes up; the check on `shown` at the end proves that none
    // did.
    Boxes boxes(KvQueryResult_Yes);
    RenameLog renames;
    // The first two emitters lead to the ui map, one by its own file and one by its image. The
    // third names another map and has to come through unchanged.
    KvEffectFile* effect = addEffect(*fixture.project, {"ui.kvce", "ui.png", "hero.kvce"});
    ASSERT_NE(effect, nullptr);
    KvCellMap* ui = fixture.project->getCellMapByName("ui");
    ASSERT_NE(ui, nullptr);
    // Adding the effect may leave it dirty. Clearing the flags here ties the effect's dirty flag
    // below to the rename, as the frame rate step that follows works on the pack.
    markAllClean(*fixture.project);
    // Puts one step into the history first; without it the empty stacks after the rename would
    // prove nothing.
    gModelController.performAction_(fixture.pack, new SetFps(fixture.pack, 60));
    ASSERT_EQ(history.undoStack().size(), 1u);

    std::string given;
    ASSERT_TRUE(gModelController.RenameObjectName(ui, "head", &given));

    EXPECT_EQ(given, "head");
    EXPECT_TRUE(onDisk(fixture.dir + "/head.kvce"));
    EXPECT_FALSE(onDisk(fixture.dir + "/ui.kvce"));
    EXPECT_EQ(ui->name(), "head");
    // The lookup goes by file name with extension, while `name()` is the bare name, so both forms
    // have to change.
    EXPECT_EQ(fixture.project->getResource("head.kvce"), ui);
    EXPECT_EQ(fixture.project->getResource("ui.kvce"), nullptr);
    // The emitter naming the map's file and the one naming its image both take the new file.
    EXPECT_EQ(emitterCellMaps(effect),
              (std::vector<std::string>{"head.kvce", "head.kvce", "hero.kvce"}));
    EXPECT_TRUE(effect->isDirty());
    // The pack's animations show cells of the map.
    EXPECT_TRUE(fixture.pack->isDirty());
    // No history survives a file rename.
    EXPECT_TRUE(history.undoStack().empty());
    EXPECT_TRUE(fixture.buffer()->undoStack().empty());
    EXPECT_TRUE(boxes.shown.empty());
    // One callback for the whole rename, although emitters changed as well. It carries the bare
    // old name, "ui" and not "ui.kvce".
    ASSERT_EQ(renames.calls.size(), 1u);
    EXPECT_EQ(renames.calls[0], (std::pair<KvObject*, std::string>{ui, "ui"}));
}

// Case-only renames on a file system that tells case apart.
TEST(RenameFile, ACaseOnlyRenameKeepsTheContentAndNeverWritesOverTheOtherSpelling)
{
    struct Case {
        const char* what;
        // Whether "Ui.kvce" is put on disk before "ui" is renamed to "Ui".
        bool otherSpellingExists;
        bool renamed;
    };
    for (const Case& c : {Case{"no file of the other case", false, true},
                          Case{"a distinct file of the other case", true, false}}) {
        SCOPED_TRACE(c.what);
        // Built anew in each round, so the file renamed in the first round can't be mistaken for
        // the foreign file of the second.
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        Boxes boxes(KvQueryResult_Ok);
        KvCellMap* ui = fixture.project->getCellMapByName("ui");
        ASSERT_NE(ui, nullptr);
        const std::string other = fixture.dir + "/Ui.kvce";
        if (c.otherSpellingExists)
            kvtest::writeFile(other, "someone else's file");
        // An unsaved edit: the renamed file must carry it.
        ui->findCellByName("body")->pos = KvPoint2(5, 6);

        // Expected true when "Ui.kvce" is free, and false when a separate file already has that
        // spelling.
        EXPECT_EQ(gModelController.RenameObjectName(ui, "Ui"), c.renamed);

        if (c.renamed) {
            EXPECT_FALSE(onDisk(fixture.dir + "/ui.kvce"));
            // The position 5 6 was set on the object and not saved by the test, so finding it in
            // the file shows that the rename wrote the map's current state and didn't just move
            // the old bytes.
            EXPECT_NE(kvtest::readFile(other).find("<pos>5 6</pos>"), std::string::npos);
            EXPECT_EQ(ui->name(), "Ui");
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            // A refusal has to leave both files in place: the foreign one with its text, and the
            // map's own under the old spelling.
            EXPECT_EQ(kvtest::readFile(other), "someone else's file");
            EXPECT_TRUE(onDisk(fixture.dir + "/ui.kvce"));
            EXPECT_EQ(ui->name(), "ui");
            EXPECT_EQ(fixture.project->getResource("ui.kvce"), ui);
            ASSERT_EQ(boxes.shown.size(), 1u);
            // The box must give the full path of the file that stands in the way.
            EXPECT_NE(boxes.shown[0].text.find(other), std::string::npos);
        }
    }
}

// An empty name is refused silently. "a:b", with its colon, and "hero", which another cell map of
// the project already has, are refused with one box each.
TEST(RenameFile, RefusedNamesChangeNothing)
{
    struct Case {
        const char* name;
        // Whether the refusal is shown to the user.
        bool box;
    };
    for (const Case& c : {Case{"", false}, Case{"a:b", true}, Case{"hero", true}}) {
        SCOPED_TRACE(c.name);
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        Boxes boxes(KvQueryResult_Ok);
        RenameLog renames;
        KvCellMap* ui = fixture.project->getCellMapByName("ui");
        EXPECT_FALSE(gModelController.RenameObjectName(ui, c.name));
        EXPECT_EQ(ui->name(), "ui");
        EXPECT_TRUE(onDisk(fixture.dir + "/ui.kvce"));
        EXPECT_EQ(boxes.shown.size(), c.box ? 1u : 0u);
        // The rename callbacks must not run for a refused name, since listeners would take it for
        // a change.
        EXPECT_TRUE(renames.calls.empty());
    }
}

// Unlike a file, a part whose wanted name is taken is still renamed, but to a free name. Callers
// therefore have to read the result from `given` and not assume the name they asked for.
TEST(RenameObject, APartRenameToATakenNameGetsAFreeNameAndUndoes)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Ok);
    RenameLog renames;
    fixture.select("walk", "arm");
    KvPart* arm = fixture.part("arm");
    std::string given;
    ASSERT_TRUE(gModelController.RenameObjectName(arm, "body", &given));
    EXPECT_NE(given, "body");
    EXPECT_EQ(arm->name(), given);
    EXPECT_EQ(renames.calls.size(), 1u);
    // A part rename is a step in the pack's own buffer, so it can be undone there; a file rename
    // empties that buffer instead.
    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_EQ(arm->name(), "arm");

    // The same name again is no change at all.
    EXPECT_TRUE(gModelController.RenameObjectName(arm, "arm"));
    // Still the one call from the first rename: neither the undo nor the rename to the same name
    // ran the callbacks, though the latter returns true.
    EXPECT_EQ(renames.calls.size(), 1u);
    // A name the objects refuse is told and kept.
    EXPECT_FALSE(gModelController.RenameObjectName(arm, "a'b"));
    EXPECT_EQ(arm->name(), "arm");
    // The single box belongs to "a'b". Swapping the taken name "body" for a free one was not
    // announced.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// A current part, cell and animation are set, and in all three steps a different object is
// renamed. Code that went by the current selection instead of its argument would fail here.
TEST(RenameObject, TheObjectGivenIsRenamedNotTheCurrentOne)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Ok);
    fixture.select("walk", "arm");
    KvCellMap* hero = fixture.project->getCellMapByName("hero");
    ASSERT_NE(hero, nullptr);
    // Two cells are needed: the first becomes the current one and the second is renamed.
    ASSERT_GE(hero->getCellList().size(), 2u);
    KvCell* current = hero->getCellList()[0];
    KvCell* other = hero->getCellList()[1];
    fixture.project->setCurrentCellMap(hero);
    fixture.project->setCurrentCell(current);
    // Kept as a copy, to compare with after the other cell's rename.
    const std::string currentCell = current->name();

    ASSERT_TRUE(gModelController.RenameObjectName(other, "renamed_cell"));
    EXPECT_EQ(other->name(), "renamed_cell");
    EXPECT_EQ(current->name(), currentCell);

    // The current part is arm, so it must keep its name while body becomes torso.
    ASSERT_TRUE(gModelController.RenameObjectName(fixture.part("body"), "torso"));
    EXPECT_EQ(fixture.part("arm")->name(), "arm");
    EXPECT_NE(fixture.pack->model()->findPart("torso"), nullptr);

    KvAnimation* run = fixture.pack->anime("run");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(gModelController.RenameObjectName(run, "sprint"));
    EXPECT_EQ(run->name(), "sprint");
    EXPECT_NE(fixture.pack->anime("walk"), nullptr) << "the current animation keeps its name";
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace

namespace {

// The hero and ui maps both show sheet.png. Renaming the image moves that file and has to update
// the path stored in both maps, or they would point to a file that is gone.
TEST(RenameFile, AnImageRenamesItsFileAndTheCellMapsThatShowIt)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Ok);
    KvCellMap* hero = fixture.project->getCellMapByName("hero");
    KvImage* image = hero->getImage();
    ASSERT_NE(image, nullptr);
    // Makes the dirty flag of hero checked below a result of the rename.
    markAllClean(*fixture.project);
    ASSERT_TRUE(gModelController.RenameObjectName(image, "atlas"));
    EXPECT_TRUE(onDisk(fixture.dir + "/atlas.png"));
    EXPECT_FALSE(onDisk(fixture.dir + "/sheet.png"));
    // The stored path is the file name with its extension, without the folder.
    EXPECT_EQ(hero->imagePath, "atlas.png");
    EXPECT_EQ(fixture.project->getCellMapByName("ui")->imagePath, "atlas.png");
    EXPECT_TRUE(hero->isDirty());
    EXPECT_EQ(fixture.project->getResource("atlas.png"), image);
}

} // namespace

namespace {

TEST(RenameFile, AnEffectRenamesThePartsThatPlayItAndMarksTheirPacks)
{
    // The second round is the counter-check: a part that names another effect keeps its reference,
    // and its pack stays clean.
    for (bool used : {true, false}) {
        SCOPED_TRACE(used ? "played by a part" : "played by none");
        EditScope edit;
        CurrentPack fixture;
        ASSERT_TRUE(fixture.loaded);
        Boxes boxes(KvQueryResult_Ok);
        KvEffectFile* effect = addEffect(*fixture.project, {"hero.kvce"});
        ASSERT_NE(effect, nullptr);
        // Puts fx.kvee on disk, so the rename has a file to move.
        ASSERT_TRUE(effect->saveToFile(fixture.dir + "/fx.kvee", KvFileIoOption(false), true));
        auto* part = new KvPart;
        part->setName("sparks");
        part->type = KvPartType::effect;
        // Parts refer to an effect by its bare name, so "fx" has to become "blast" without
        // ".kvee".
        part->refEffectName = used ? "fx" : "other";
        fixture.pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
        // Adding the part changes the pack. Its flag is cleared so that the last check sees the
        // effect of the rename alone.
        markAllClean(*fixture.project);

        ASSERT_TRUE(gModelController.RenameObjectName(effect, "blast"));

        EXPECT_TRUE(onDisk(fixture.dir + "/blast.kvee"));
        EXPECT_FALSE(onDisk(fixture.dir + "/fx.kvee"));
        EXPECT_EQ(part->refEffectName, used ? "blast" : "other");
        EXPECT_EQ(fixture.pack->isDirty(), used);
    }
}

// The pack that is renamed and the pack that must be marked are different ones: an instance part
// in `other` plays an animation of `fixture.pack`.
TEST(RenameFile, APackMarksThePacksWhoseInstancePartsShowItsAnimations)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Ok);
    const std::string otherPath = fixture.dir + "/other.kvae";
    // `copy_file` throws if the target exists, so the fixture's folder must not hold an other.kvae
    // yet.
    std::filesystem::copy_file(fixture.path, otherPath);
    // The cast gives null both for a failed load and for a resource of another type; the assertion
    // below stops the test in either case.
    auto* other = dynamic_cast<KvAnimePack*>(fixture.project->loadResource(otherPath));
    ASSERT_NE(other, nullptr);
    auto* part = new KvPart;
    part->setName("instance");
    part->type = KvPartType::instance;
    other->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
    part->setRefAnime_(fixture.pack->anime("run"));
    markAllClean(*fixture.project);

    ASSERT_TRUE(gModelController.RenameObjectName(fixture.pack, "champion"));

    EXPECT_TRUE(onDisk(fixture.dir + "/champion.kvae"));
    EXPECT_FALSE(onDisk(fixture.path));
    EXPECT_TRUE(other->isDirty());
    // The reference still leads to the same animation object after its pack's name has changed.
    EXPECT_EQ(part->getRefAnime_(), fixture.pack->anime("run"));
}

// A cell rename leaves the map's file name alone, so it stays undoable. The emitters that name the
// cell change in the same step, and one undo on the map's buffer takes back both.
TEST(RenameObject, ACellRenameMarksItsUsersAndUndoesWithTheEmitters)
{
    EditScope edit;
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Ok);
    // The last argument is the cell that the emitter names, so there is a reference for the rename
    // to follow.
    KvEffectFile* effect = addEffect(*fixture.project, {"hero.kvce"}, "body");
    ASSERT_NE(effect, nullptr);
    KvCellMap* hero = fixture.project->getCellMapByName("hero");
    KvCell* body = hero->findCellByName("body");
    fixture.project->setCurrentCellMap(hero);
    fixture.project->setCurrentCell(body);
    // The flags must be clean before the rename, because the undo is expected to bring the pack
    // and the effect back to exactly this state.
    markAllClean(*fixture.project);

    ASSERT_TRUE(gModelController.RenameObjectName(body, "torso"));

    EXPECT_EQ(body->name(), "torso");
    EXPECT_EQ(emitterCells(effect), std::vector<std::string>{"torso"});
    EXPECT_TRUE(fixture.pack->isDirty());
    EXPECT_TRUE(effect->isDirty());
    ASSERT_TRUE(KvUndoBufferManager::getBuffer(hero)->undo());
    EXPECT_EQ(body->name(), "body");
    EXPECT_EQ(emitterCells(effect), std::vector<std::string>{"body"});
    // Undo restores the dirty flags as well as the names: nothing differs from the clean state any
    // more.
    EXPECT_FALSE(fixture.pack->isDirty());
    EXPECT_FALSE(effect->isDirty());
}

} // namespace

namespace {

// A renamed cell, and its rename undone, reach the views' entries of that cell (the cell list
// draws its name from its entry), then the cell editor and the cell map view.
TEST(RenameObject, ACellRenameAndItsUndoRedrawTheCellsEntriesInEveryView)
{
    // Each override notes the cell's name at the moment of the call. An entry such as "list
    // sleeve" therefore shows both who was told and that the new name was already set.
    struct Views : KvEditorViewPort {
        void cellListUpdateCell(KvCell* cell) override { calls.push_back("list " + cell->name()); }
        void cellMapViewCellUpdate(KvCell* cell) override { calls.push_back("map " + cell->name()); }
        void updateCell(KvCell* cell) override { calls.push_back("editor " + cell->name()); }
        std::vector<std::string> calls;
    } views;
    EditScope edit;
    // `views` is declared before this scope and so outlives it; the registered pointer stays valid
    // until the scope ends.
    kvtest::HookScope port(&KvSetEditorViewPort, &views);
    CurrentPack fixture;
    ASSERT_TRUE(fixture.loaded);
    Boxes boxes(KvQueryResult_Ok);
    KvCellMap* hero = fixture.project->getCellMapByName("hero");
    ASSERT_NE(hero, nullptr);
    KvCell* arm = hero->findCellByName("arm");
    ASSERT_NE(arm, nullptr);
    fixture.project->setCurrentCellMap(hero);

    ASSERT_TRUE(gModelController.RenameObjectName(arm, "sleeve"));
    // Compares the order too: cell list, then map view, then cell editor, with one call each.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"list sleeve", "map sleeve", "editor sleeve"}));
    // Emptied so that the undo's calls are compared by themselves.
    views.calls.clear();
    ASSERT_TRUE(KvUndoBufferManager::getBuffer(hero)->undo());
    EXPECT_EQ(views.calls, (std::vector<std::string>{"list arm", "map arm", "editor arm"}));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
