// Cell map and cell undo: the cell list, the map's image with its cells rescaled, and a
// cell's settings with the files a rename touches.

#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/cellmapundo.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace edittest;

namespace {

// Runs the undo objects for cells and cell maps on the fixture map "hero" and checks the live
// objects, then the state after undo and redo. The fixture loads the pack and makes its project
// the controller's; edit() performs an undo object on the map, and buffer() returns the undo
// buffer of that same map, so the tests step back through exactly what edit() did. An EditScope
// comes before the fixture in each test, so recording is on first and the buffers go after the
// project. The map pointer stays null when loading failed, which is why the tests assert it before
// anything else.
struct HeroMap : LoadedPack {
    HeroMap()
    {
        if (loaded)
            map = project->getCellMapByName("hero");
        gController.SetCurrentProject(project.get(), true);
    }
    // Runs before the LoadedPack destructor frees the project, so the controller lets go of it
    // first.
    ~HeroMap() { gController.SetCurrentProject(nullptr, true); }
    HeroMap(const HeroMap&) = delete;
    HeroMap& operator=(const HeroMap&) = delete;

    // The map as a save writes it now.
    std::string saved()
    {
        const std::string out = dir + "/saved.kvce";
        // The dirty mark is put back after the save, so taking a text to compare leaves the map's
        // state as the edit left it.
        const bool dirty = map->isDirty();
        map->saveToFile(out, KvFileIoOption(false), false);
        map->setDirty_(dirty);
        return kvtest::readFile(out);
    }
    // Writes a real picture file into the pack's temporary directory before asking the project for
    // it, so the image has a size of its own to compare with the map's.
    KvImage* image(const std::string& name, int width, int height)
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(QString::fromStdString(dir + "/" + name));
        bool added = false;
        return project->getOrAddImage(dir + "/" + name, &added, false);
    }
    // Names in list order, so one comparison shows a missing cell as well as a misplaced one.
    std::vector<std::string> order() const
    {
        std::vector<std::string> names;
        for (const KvCell* cell : map->getCellList())
            names.push_back(cell->name());
        return names;
    }
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(map); }
    void edit(KvUndoObject* undo) { gModelController.performAction_(map, undo); }

    KvCellMap* map = nullptr;
};

TEST(CellMapChangeImage, ALargerImageScalesTheCellsAndUndoRestoresTheSavedMapExactly)
{
    EditScope scope;
    HeroMap fixture;
    ASSERT_NE(fixture.map, nullptr);
    const std::string before = fixture.saved();
    // The map is 64 by 32, so this picture is 1.5 times as large on both axes.
    KvImage* larger = fixture.image("larger.png", 96, 48);
    ASSERT_NE(larger, nullptr);

    fixture.edit(KvCellMapUndo::createChangeImage(fixture.map, larger, true));

    EXPECT_EQ(fixture.map->getImage(), larger);
    EXPECT_EQ(fixture.map->pixelSize, KvPoint2(96, 48));
    const KvCell* mesh = fixture.map->findCellByName("mesh");
    // The mesh cell started at x 48 with a size of 16: 48 * 1.5 is 72 and 16 * 1.5 is 24.
    EXPECT_EQ(mesh->pos, KvPoint2(72, 0));
    EXPECT_EQ(mesh->size, KvPoint2(24, 24));
    // Scaled points are truncated: 8.5 * 1.5 is 12.75.
    EXPECT_FLOAT_EQ(mesh->meshPointList[4].x, 12.0f);

    ASSERT_TRUE(fixture.buffer()->undo());
    // Undo has to bring back stored points, not divide the scaled ones: the truncated 12 / 1.5
    // gives 8, not the 8.5 the map had.
    EXPECT_EQ(fixture.saved(), before);
    ASSERT_TRUE(fixture.buffer()->redo());
    EXPECT_EQ(fixture.map->pixelSize, KvPoint2(96, 48));
    EXPECT_EQ(fixture.map->findCellByName("mesh")->pos, KvPoint2(72, 0));
}

TEST(CellMapChangeImage, WithoutScalingOrAtTheSameSizeTheRectanglesStay)
{
    struct Case {
        const char* what;
        int width;
        bool scale;
        // Whether the mark put into the first UV is expected to be gone after the edit.
        bool uvsRecomputed;
    };
    for (const Case& c : {Case{"the same size, scaling asked", 64, true, false},
                          Case{"a larger image, no scaling", 128, false, true}}) {
        SCOPED_TRACE(c.what);
        EditScope scope;
        HeroMap fixture;
        ASSERT_NE(fixture.map, nullptr);
        // The height stays at the map's 32, so only the width decides whether the size differs.
        KvImage* other = fixture.image("other.png", c.width, 32);
        KvCell* body = fixture.map->findCellByName("body");
        // A mark only a recomputation of the UVs would wipe out.
        body->uvs[0] = KvVector2(-7, -7);

        fixture.edit(KvCellMapUndo::createChangeImage(fixture.map, other, c.scale));

        EXPECT_EQ(body->pos, KvPoint2(0, 0));
        EXPECT_EQ(body->size, KvPoint2(32, 32));
        // The mark survives exactly when no recomputation is expected. At 128 pixels the unchanged
        // 32-pixel rectangle covers a quarter of the width instead of half, so its UVs must change
        // although its position and size do not.
        EXPECT_EQ(body->uvs[0] == KvVector2(-7, -7), !c.uvsRecomputed);
    }
}

TEST(CellMapCellList, MovingSeveralCellsKeepsTheirGivenOrderAndUndoRestoresTheList)
{
    using Names = std::vector<std::string>;
    struct Case {
        Names moved;
        // The cell to insert in front of; null means the end of the list.
        const char* before;
        Names after;
    };
    // The second case gives the cells against their list order.
    for (const Case& c : {Case{{"a", "b"}, "d", {"c", "a", "b", "d"}},
                          Case{{"b", "a"}, nullptr, {"c", "d", "b", "a"}},
                          Case{{}, "a", {"a", "b", "c", "d"}}}) {
        SCOPED_TRACE(c.after.front());
        EditScope scope;
        HeroMap fixture;
        ASSERT_NE(fixture.map, nullptr);
        KvCellMap* map = fixture.map;
        // Walks a copy of the list, because each removal changes the list itself.
        for (KvCell* cell : std::vector<KvCell*>(map->getCellList()))
            fixture.edit(KvCellMapUndo::createRemoveCell(map, cell, nullptr));
        for (const char* name : {"a", "b", "c", "d"}) {
            // The template lives for one round only, so the map must end up with a cell of its
            // own, which the lookups below then find.
            KvCell named;
            named.setName(name);
            fixture.edit(KvCellMapUndo::createAddCell(map, &named, nullptr, nullptr));
        }
        std::vector<KvCell*> moved;
        for (const std::string& name : c.moved)
            moved.push_back(map->findCellByName(name));
        // For the second case, taking b and a out of a, b, c, d leaves c, d, and the null position
        // appends them as given: c, d, b, a. The empty selection leaves the list alone.
        fixture.edit(KvCellMapUndo::createMoveCellIndex(
            map, moved, c.before ? map->findCellByName(c.before) : nullptr));
        EXPECT_EQ(fixture.order(), c.after);
        // One undo takes back the whole move, however many cells it had; the four adds before it
        // stay.
        ASSERT_TRUE(fixture.buffer()->undo());
        EXPECT_EQ(fixture.order(), (Names{"a", "b", "c", "d"}));
    }
}

TEST(CellMapCellList, MovesSortsAddsAndRemovesUndoInOrder)
{
    EditScope scope;
    HeroMap fixture;
    ASSERT_NE(fixture.map, nullptr);
    KvCellMap* map = fixture.map;
    using Names = std::vector<std::string>;
    const Names start = fixture.order();
    ASSERT_EQ(start, (Names{"body", "arm", "mesh"}));

    // body and arm (in that order) before mesh's follower, the end: the list keeps them in order.
    fixture.edit(KvCellMapUndo::createMoveCellIndex(
        map, std::vector<KvCell*>{map->findCellByName("arm"), map->findCellByName("body")},
        nullptr));
    // The cells were passed as arm, body and land in that order, although the list held body
    // first.
    EXPECT_EQ(fixture.order(), (Names{"mesh", "arm", "body"}));
    fixture.edit(KvCellMapUndo::createSortCellList(
        map, [](const KvCell* a, const KvCell* b) { return a->name() < b->name(); }));
    EXPECT_EQ(fixture.order(), (Names{"arm", "body", "mesh"}));
    // Receives the new cell, and is kept to test the object's identity after the last redo.
    KvCell* added = nullptr;
    fixture.edit(KvCellMapUndo::createAddCell(map, nullptr, map->findCellByName("body"), &added));
    ASSERT_NE(added, nullptr);
    // Without a template the cell is named after its map.
    EXPECT_EQ(added->name(), "hero");
    EXPECT_EQ(fixture.order(), (Names{"arm", "hero", "body", "mesh"}));
    fixture.edit(KvCellMapUndo::createRemoveCell(map, map->findCellByName("mesh"), nullptr));
    EXPECT_EQ(fixture.order(), (Names{"arm", "hero", "body"}));

    // The edits come back last first: the removal, the add, the sort and the move.
    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_EQ(fixture.order(), (Names{"arm", "hero", "body", "mesh"}));
    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_EQ(map->findCellByName("hero"), nullptr);
    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_EQ(fixture.order(), (Names{"mesh", "arm", "body"}));
    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_EQ(fixture.order(), start);
    // Redo brings back the same cell object.
    ASSERT_TRUE(fixture.buffer()->redo());
    // Three redos replay the move, the sort and the add; the removal stays undone. The undone add
    // must have kept the cell alive for its address to match.
    ASSERT_TRUE(fixture.buffer()->redo());
    ASSERT_TRUE(fixture.buffer()->redo());
    EXPECT_EQ(map->findCellByName("hero"), added);
}

TEST(CellChangeInfo, ARenameMarksItsUsersAndUndoRestoresCellAndEmitterNames)
{
    EditScope scope;
    HeroMap fixture;
    ASSERT_NE(fixture.map, nullptr);
    auto* effect = new KvEffectFile;
    effect->filePath = "fx.kvee";
    effect->setName("fx");
    effect->model().updateNodeList();
    KvEffectModelController::AddEmmiterNode(effect->model().root());
    effect->model().updateNodeList();
    std::vector<KvEffectBehavior*> emitters;
    for (KvEffectNode* node : effect->model().nodeList())
        if (node->typeName() == "Emitter")
            emitters.push_back(node->behavior());
    // Two emitters are needed, one for each map name, before the vector is indexed.
    ASSERT_EQ(emitters.size(), 2u);
    // A reference consists of map name and cell name together, so a rename may follow it only when
    // both match.
    emitters[0]->cellMapName = "hero.kvce";
    emitters[0]->cellName = "body";
    // Another map's cell of the same name is not this cell.
    emitters[1]->cellMapName = "ui.kvce";
    emitters[1]->cellName = "body";
    ASSERT_TRUE(fixture.project->addResource(effect));
    // Both marks are cleared after the setup, so a dirty mark found later can come only from the
    // rename.
    effect->setDirty_(false);
    fixture.pack->setDirty_(false);
    KvCell* body = fixture.map->findCellByName("body");
    KvCell settings;
    // Copying the current settings first leaves the name as the only difference.
    settings.copySettingsFrom(*body);
    settings.setName("torso");

    fixture.edit(KvCellUndo::createChangeInfo(body, &settings));

    EXPECT_EQ(body->name(), "torso");
    // The lookup must find the same object under its new name, not a replacement.
    EXPECT_EQ(fixture.map->findCellByName("torso"), body);
    EXPECT_EQ(emitters[0]->cellName, "torso");
    EXPECT_EQ(emitters[1]->cellName, "body");
    EXPECT_TRUE(fixture.pack->isDirty());
    EXPECT_TRUE(effect->isDirty());

    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_EQ(body->name(), "body");
    EXPECT_EQ(fixture.map->findCellByName("body"), body);
    EXPECT_EQ(emitters[0]->cellName, "body");
    // Undo gives back the clean marks too, not only the names.
    EXPECT_FALSE(fixture.pack->isDirty());
    EXPECT_FALSE(effect->isDirty());
    ASSERT_TRUE(fixture.buffer()->redo());
    EXPECT_EQ(emitters[0]->cellName, "torso");
}

TEST(CellChangeInfo, ARenameToATakenNameKeepsTheNameButTheOtherSettings)
{
    EditScope scope;
    HeroMap fixture;
    ASSERT_NE(fixture.map, nullptr);
    KvCell* body = fixture.map->findCellByName("body");
    KvCell settings;
    settings.copySettingsFrom(*body);
    // The map already holds an arm, and a second one would make the lookup by name ambiguous.
    settings.setName("arm");
    settings.pos = KvPoint2(4, 4);
    fixture.edit(KvCellUndo::createChangeInfo(body, &settings));
    EXPECT_EQ(body->name(), "body");
    EXPECT_EQ(fixture.map->findCellByName("body"), body);
    // Only the name is refused; the position from the same settings is still applied.
    EXPECT_EQ(body->pos, KvPoint2(4, 4));
}

} // namespace

namespace {

TEST(CellMapCellList, RemovingTheLastCellMakesThePreviousOneCurrent)
{
    EditScope scope;
    HeroMap fixture;
    ASSERT_NE(fixture.map, nullptr);
    KvCellMap* map = fixture.map;
    fixture.project->setCurrentCellMap(map);
    fixture.edit(KvCellMapUndo::createRemoveCell(map, map->findCellByName("mesh"), nullptr));
    // No cell follows mesh, the last of body, arm, mesh, so the choice falls on arm before it.
    EXPECT_EQ(fixture.project->currentCell(), map->findCellByName("arm"));
    ASSERT_TRUE(fixture.buffer()->undo());
    EXPECT_EQ(fixture.order(), (std::vector<std::string>{"body", "arm", "mesh"}));
}

} // namespace
