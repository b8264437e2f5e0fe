// Cell edits of the model controller over the fixture project's cell maps (hero: body 0,0
// 32x32, arm 32,0 16x32, mesh 48,0 16x16 as a mesh cell). The cell undo objects are small
// stand-ins registered for each test, so what is checked is the controller's part: which
// objects it asks for, on which map, in which group, after which question.

#include "currentpack.h"
#include "support/shownboxes.h"
#include "timelinestub.h"

#include "edit/controllers/celledits.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Names in the order of the map's list, so a comparison checks the order of the cells along with
// their number.
std::vector<std::string> namesOf(const KvCellMap* map)
{
    std::vector<std::string> out;
    for (const KvCell* cell : map->getCellList())
        out.push_back(cell->name());
    return out;
}

// Rebuilds the map's order from a list of its cells.
void reorder(KvCellMap* map, const std::vector<KvCell*>& order)
{
    // The cells are all taken out before the first is put back, so they end up in the given order.
    // The list has to name every cell of the map, because one left out would stay in front of the
    // others. This relies on removeCell not deleting the cell.
    for (KvCell* cell : order)
        map->removeCell(cell);
    for (KvCell* cell : order)
        map->addCell(cell);
}

class ChangeInfo : public KvUndoObject {
public:
    ChangeInfo(KvCell* cell, const KvCell* settings) : m_cell(cell)
    {
        // The old state has to be read here, before the step is performed and overwrites the cell.
        m_old.copySettingsFrom(*cell);
        m_new.copySettingsFrom(*settings);
    }
    void onPerform() override { m_cell->copySettingsFrom(m_new); }
    void onDeperform() override { m_cell->copySettingsFrom(m_old); }

private:
    KvCell* m_cell;
    KvCell m_old;
    KvCell m_new;
};

class Order : public KvUndoObject {
public:
    Order(KvCellMap* map, std::vector<KvCell*> after)
        : m_map(map), m_before(map->getCellList()), m_after(std::move(after))
    {
    }
    void onPerform() override { reorder(m_map, m_after); }
    // Works only while the map holds the same cells as at construction. Undoing in reverse order
    // ensures that, as later additions and removals are taken back first.
    void onDeperform() override { reorder(m_map, m_before); }

private:
    KvCellMap* m_map;
    std::vector<KvCell*> m_before;
    std::vector<KvCell*> m_after;
};

class Remove : public KvUndoObject {
public:
    Remove(KvCellMap* map, KvCell* cell, KvCell* next, KvCell** current)
        : m_map(map), m_cell(cell), m_next(next), m_current(current), m_before(map->getCellList())
    {
    }
    ~Remove() override
    {
        // While the step is performed the cell is out of the map and belongs to this object. After
        // an undo the map holds it again, and deleting it here would leave the map with a dangling
        // pointer.
        if (isPerformed())
            delete m_cell;
    }
    void onPerform() override
    {
        // Notes the cell the controller asked to be current after the removal; tests read it from
        // StandIns::current.
        m_map->removeCell(m_cell);
        *m_current = m_next;
    }
    void onDeperform() override
    {
        // The cell is added without a position, so the order has to be rebuilt afterwards.
        m_map->addCell(m_cell);
        reorder(m_map, m_before);
    }

private:
    KvCellMap* m_map;
    KvCell* m_cell;
    KvCell* m_next;
    KvCell** m_current;
    std::vector<KvCell*> m_before;
};

class Add : public KvUndoObject {
public:
    Add(KvCellMap* map, KvCell* cell, KvCell* to) : m_map(map), m_cell(cell), m_to(to) {}
    ~Add() override
    {
        // The reverse of Remove: the cell belongs to this object while the step is undone or not
        // yet performed, and to the map while it is performed.
        if (!isPerformed())
            delete m_cell;
    }
    void onPerform() override { m_map->addCell(m_cell, m_to); }
    void onDeperform() override { m_map->removeCell(m_cell); }

private:
    KvCellMap* m_map;
    KvCell* m_cell;
    KvCell* m_to;
};

// One request to change a map's image, as the controller made it.
struct ImageChange {
    KvCellMap* map;
    KvImage* image;
    bool adjust;
};

// A step without effect. The image of the map is not really exchanged; only the request is
// recorded.
class Marker : public KvUndoObject {
public:
    void onPerform() override {}
    void onDeperform() override {}
};

// The stand-ins, registered for the scope.
struct StandIns {
    // Two of the lambdas capture this, so the object must stay where it is while it is registered.
    StandIns()
    {
        factories.changeInfo = [](KvCell* cell, const KvCell* settings) {
            return new ChangeInfo(cell, settings);
        };
        factories.addCell = [](KvCellMap* map, const KvCell* templ, KvCell* to, KvCell** made) {
            // The cell is made at once, but it enters the map only when the Add step is performed.
            auto* cell = new KvCell;
            if (templ)
                cell->copySettingsFrom(*templ);
            // A cell without a template has no name and takes the map's, made unique: in hero.kvce
            // it becomes "hero".
            cell->setName(map->getUniqueCellName(cell->name().empty() ? map->name() : cell->name()));
            if (made)
                *made = cell;
            return new Add(map, cell, to);
        };
        factories.removeCell = [this](KvCellMap* map, KvCell* cell, KvCell* next) {
            return new Remove(map, cell, next, &current);
        };
        factories.moveCellIndex = [](KvCellMap* map, const std::list<KvCell*>& cells, KvCell* to) {
            // The list without the moved cells, into which they are put in front of the target.
            // For hero, arm, mesh, moving mesh to hero leaves hero, arm and gives mesh, hero, arm.
            // A null target, or one that is itself being moved, is not found, and the cells go to
            // the end.
            std::vector<KvCell*> order;
            for (KvCell* c : map->getCellList())
                if (std::find(cells.begin(), cells.end(), c) == cells.end())
                    order.push_back(c);
            auto at = std::find(order.begin(), order.end(), to);
            order.insert(at, cells.begin(), cells.end());
            return new Order(map, order);
        };
        factories.sortCellList = [](KvCellMap* map, bool (*less)(const KvCell*, const KvCell*)) {
            std::vector<KvCell*> order = map->getCellList();
            // A stable sort keeps cells that compare equal in the order they had.
            std::stable_sort(order.begin(), order.end(), less);
            return new Order(map, order);
        };
        factories.changeImage = [this](KvCellMap* map, KvImage* image, bool adjust) {
            images.push_back({map, image, adjust});
            return new Marker;
        };
    }
    KvCellUndoFactories factories;
    // Declared after factories, so the registration ends before the table is destroyed. It is made
    // before the constructor body fills the entries, which works because the address of the table
    // is handed over.
    kvtest::HookScopeOf<&KvSetCellUndoFactories> scope{&KvSetCellUndoFactories, &factories};
    KvCell* current = nullptr;
    std::vector<ImageChange> images;
};

struct Scene {
    Scene()
    {
        // Gives null if the resource is absent or of another kind. A constructor cannot stop the
        // test, so the tests assert map themselves.
        map = dynamic_cast<KvCellMap*>(p.project->getResource("hero.kvce"));
        if (map) {
            p.project->setCurrentCellMap(map);
            p.project->setCurrentCell(map->findCellByName("body"));
        }
    }
    KvCell* cell(const char* name) const { return map->findCellByName(name); }
    // The map's own undo buffer. Edits of the animations go to the pack's buffer instead, so the
    // two can be checked apart.
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(map); }
    EditScope scope;
    CurrentPack p;
    StandIns undos;
    StubViews views;
    KvCellMap* map = nullptr;
};

// Position and size in one text, such as "3,4 5x6", so that a failed comparison shows the whole
// rectangle.
std::string rect(const KvCell* c)
{
    return std::to_string(c->pos.x) + "," + std::to_string(c->pos.y) + " " +
           std::to_string(c->size.x) + "x" + std::to_string(c->size.y);
}

TEST(CellEdits, SettingsChangeOnTheCurrentCellAndNeedOne)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    EXPECT_TRUE(gModelController.ChangeCellPos({3, 4}));
    EXPECT_TRUE(gModelController.ChangeCellSize({5, 6}));
    gModelController.ChangeCellPivot(KvVector2(0.25f, -0.5f));
    KvCell* body = s.cell("body");
    EXPECT_EQ(rect(body), "3,4 5x6");
    EXPECT_EQ(body->pivot.x, 0.25f);
    EXPECT_EQ(body->name(), "body") << "fields not given keep their values";
    // Position, size and pivot were three edits, each a step of its own, so three undos lead back
    // to the start.
    ASSERT_TRUE(s.buffer()->undo());
    ASSERT_TRUE(s.buffer()->undo());
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(rect(body), "0,0 32x32");

    s.p.project->setCurrentCell(nullptr);
    EXPECT_FALSE(gModelController.ChangeCellPos({1, 1}));
    // undo returns false on an empty history, which is how these tests check that nothing was
    // recorded.
    EXPECT_FALSE(s.buffer()->undo()) << "nothing recorded";
    EXPECT_FALSE(gModelController.ChangeCell(nullptr, body));
}

TEST(CellEdits, TheMeshFlagIsRecordedOnlyWhenItChanges)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    // The fixture's mesh cell has the flag already, so setting it again must not add a step.
    gModelController.SetCellMeshFlag(s.cell("mesh"), true);
    EXPECT_FALSE(s.buffer()->undo());
    gModelController.SetCellMeshFlag(s.cell("arm"), true);
    EXPECT_TRUE(s.cell("arm")->ismesh);
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_FALSE(s.cell("arm")->ismesh);
}

TEST(CellEdits, TwoApartCellsMergeIntoTheirBoundingBoxAndOneUndoBringsBothBack)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    Boxes boxes(KvQueryResult_Yes);
    KvCell* body = s.cell("body");
    KvCell* arm = s.cell("arm");
    body->pos = {10, 10};
    body->size = {20, 20};
    arm->pos = {50, 0};
    arm->size = {10, 10};

    gModelController.MergeCell(body, arm);
    // The body covers 10 to 30 both ways, the arm 50 to 60 by 0 to 10. The box around both runs
    // from 10 to 60 and from 0 to 30: position 10,0 and size 50x30, including the gap between
    // them.
    EXPECT_EQ(rect(body), "10,0 50x30");
    EXPECT_EQ(s.cell("arm"), nullptr);
    EXPECT_EQ(s.undos.current, body) << "the target stays current";
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(rect(body), "10,10 20x20");
    ASSERT_NE(s.cell("arm"), nullptr);
    // The arm returns to its old place in the middle, not to the end of the list.
    EXPECT_EQ(namesOf(s.map), (std::vector<std::string>{"body", "arm", "mesh"}));
    // The new rectangle and the removal of the other cell share one group, so nothing is left
    // after a single undo.
    EXPECT_FALSE(s.buffer()->undo()) << "one step";
}

TEST(CellEdits, MergingACellInUseAsksAndNoKeepsEverything)
{
    struct Case {
        const char* other;
        const char* message;
    };
    // A cell of each kind, as the question depends on it: a used mesh cell gets the text about its
    // mesh, a used plain cell the one about the reference.
    for (const Case& c : {Case{"arm", "This cell is referenced from an animation"},
                          Case{"mesh", "The mesh of this cell will be deleted"}}) {
        Scene s;
        ASSERT_TRUE(s.p.loaded && s.map);
        // The mesh part shows the mesh cell, so that it counts as used.
        if (std::string(c.other) == "mesh")
            gModelController.ChangeAttribute(KvAttributeKind::CELL, KvCellAnime(s.cell("mesh")), true,
                                             s.p.part("skin"), 0, nullptr, s.p.pack->anime("Setup"));
        // Set up after the attribute change above, so only the question of the merge is counted.
        Boxes boxes(KvQueryResult_No);
        gModelController.MergeCell(s.cell("body"), s.cell(c.other));
        ASSERT_EQ(boxes.shown.size(), 1u) << c.other;
        EXPECT_NE(boxes.shown[0].text.find(c.message), std::string::npos) << boxes.shown[0].text;
        EXPECT_EQ(boxes.shown[0].buttons, unsigned{KvMsgDlgBtn_Yes | KvMsgDlgBtn_No});
        EXPECT_NE(s.cell(c.other), nullptr);
        EXPECT_EQ(rect(s.cell("body")), "0,0 32x32");
        // The attribute change of the mesh case went to the pack's buffer, so the map's buffer is
        // empty in both cases.
        EXPECT_FALSE(s.buffer()->undo());
    }
}

TEST(CellEdits, MergingAListKeepsTheTargetAndAsksNothing)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    // A question would be answered with No and stop the merge, so the merged result also shows
    // that nothing was asked.
    Boxes boxes(KvQueryResult_No);
    // The target is in the list itself and must not be removed with the others. The order differs
    // from the map's on purpose.
    std::vector<KvCell*> cells{s.cell("mesh"), s.cell("body"), s.cell("arm")};
    gModelController.MergeCells(s.cell("body"), cells);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(namesOf(s.map), std::vector<std::string>{"body"});
    // The cells cover 0 to 32, 32 to 48 and 48 to 64 along x, and the tallest is 32 high: together
    // 64x32.
    EXPECT_EQ(rect(s.cell("body")), "0,0 64x32");
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(namesOf(s.map), (std::vector<std::string>{"body", "arm", "mesh"}));
}

TEST(CellEdits, CellsAreMadeRemovedMovedAndSortedOnTheCurrentMap)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    // No map means the current one, and no template gives a cell named after the map. It goes in
    // front of "arm".
    KvCell* made = gModelController.CreateCell(nullptr, nullptr, s.cell("arm"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(namesOf(s.map), (std::vector<std::string>{"body", "hero", "arm", "mesh"}));

    // Without a cell the current one, "body", is deleted. The last argument is the cell to be
    // current next.
    gModelController.DeleteCell(nullptr, nullptr, s.cell("mesh"));
    EXPECT_EQ(namesOf(s.map), (std::vector<std::string>{"hero", "arm", "mesh"})) << "the current cell";
    EXPECT_EQ(s.undos.current, s.cell("mesh"));

    gModelController.MoveCellIndexTo(s.cell("mesh"), s.cell("hero"), nullptr);
    EXPECT_EQ(namesOf(s.map), (std::vector<std::string>{"mesh", "hero", "arm"}));
    std::list<KvCell*> none;
    // An empty list must not add a step; the number of undos below would show it.
    gModelController.MoveCellIndexTo(none, nullptr, nullptr);

    // Without a comparison the cells are sorted by name.
    gModelController.SortCellList(nullptr, nullptr);
    EXPECT_EQ(namesOf(s.map), (std::vector<std::string>{"arm", "hero", "mesh"}));
    // Four steps: the creation, the deletion, the move and the sorting.
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(s.buffer()->undo()) << step;
    }
    EXPECT_FALSE(s.buffer()->undo()) << "the empty move recorded nothing";
    EXPECT_EQ(namesOf(s.map), (std::vector<std::string>{"body", "arm", "mesh"}));

    s.p.project->setCurrentCellMap(nullptr);
    // With no map given and none current there is nowhere to put a cell, so the result is null.
    EXPECT_EQ(gModelController.CreateCell(nullptr, nullptr, nullptr), nullptr);
}

TEST(CellEdits, TheDefaultOrderComparesBytesWithThePrefixFirst)
{
    KvCell a, ab, b, upperB;
    a.setName("a");
    ab.setName("ab");
    b.setName("b");
    upperB.setName("B");
    std::vector<KvCell*> cells{&b, &ab, &a, &upperB};
    std::sort(cells.begin(), cells.end(), &KvCellNameLess);
    std::vector<std::string> names;
    for (const KvCell* c : cells)
        names.push_back(c->name());
    // The comparison is not alphabetical for a reader: "B" comes before "a" because capitals have
    // the smaller byte values, and "a" comes before "ab" as its prefix.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab", "b"}));
}

// An image of the size, in a file of its own; the caller owns it.
KvImage* imageOfSize(int width, int height)
{
    // The size is part of the file name and the directory is made for this call, so images of one
    // test do not overwrite each other.
    const std::string file = kvtest::makeTempDir("cellimg") + "/" + std::to_string(width) + "x" +
                             std::to_string(height) + ".png";
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(0xff336699);
    EXPECT_TRUE(picture.save(QString::fromStdString(file), "png"));
    auto* image = new KvImage(file);
    // The image has to be loaded here, since the controller compares the sizes of the old and the
    // new one.
    EXPECT_TRUE(image->load());
    return image;
}

// The project lists the image, which the map shows.
KvImage* shownImage(Scene& s, KvImage* image)
{
    EXPECT_TRUE(s.p.project->addResource(image));
    s.map->setImage(image);
    return image;
}

// What the hook was asked to do, with the number of animations instead of the list.
struct Resize {
    KvVector3 scale;
    KvCellMap* map;
    size_t animations;
};

// answer is what the box returns. The other three are expectations: whether the image changes,
// whether its cells are adjusted, and whether a scaling of the animations is requested.
struct ImageCase {
    const char* name;
    KvQueryResult answer;
    bool changed;
    bool adjust;
    bool queued;
};

class CellMapImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(CellMapImage, ANewSizeAsksAndYesQueuesTheScale)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    const ImageCase& c = GetParam();
    shownImage(s, imageOfSize(256, 128));
    const std::unique_ptr<KvImage> larger(imageOfSize(512, 512));
    std::vector<Resize> queued;
    // Takes the place of the real scaling, so the animations stay as they are and the request can
    // be read.
    kvtest::HookScope resize(&KvCellMap::setResizeAnimationsHook,
                             [&queued](const std::vector<KvAnimation*>& animations,
                                       const KvVector3& scale, KvCellMap* map) {
                                 queued.push_back({scale, map, animations.size()});
                             });
    Boxes boxes(c.answer);
    EXPECT_EQ(gModelController.ChangeCellMapImage(larger.get(), nullptr), c.changed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("Old size: 256 x 128"), std::string::npos)
        << boxes.shown[0].text;
    EXPECT_NE(boxes.shown[0].text.find("Cell map: hero.kvce"), std::string::npos);
    // The size is asserted first, because the element is read below.
    ASSERT_EQ(s.undos.images.size(), c.changed ? 1u : 0u);
    if (c.changed) {
        EXPECT_EQ(s.undos.images[0].adjust, c.adjust);
    }
    ASSERT_EQ(queued.size(), c.queued ? 1u : 0u);
    if (c.queued) {
        // From 256x128 to 512x512: 512 / 256 = 2 along x and 512 / 128 = 4 along y. The factors
        // differ, so mixing up the axes would be noticed.
        EXPECT_EQ(queued[0].scale.x, 2.0f);
        EXPECT_EQ(queued[0].scale.y, 4.0f);
        EXPECT_EQ(queued[0].scale.z, 1.0f);
        EXPECT_EQ(queued[0].map, s.map);
        EXPECT_GT(queued[0].animations, 0u) << "the animations showing its cells";
    }
}

// Yes changes the image and scales cells and animations with it. No changes the image alone.
// Closing the box counts as neither and leaves the old image.
INSTANTIATE_TEST_SUITE_P(
    CellEdits, CellMapImage,
    ::testing::Values(ImageCase{"YesScalesTheCells", KvQueryResult_Yes, true, true, true},
                      ImageCase{"NoKeepsThem", KvQueryResult_No, true, false, false},
                      ImageCase{"ClosedChangesNothing", KvQueryResult_Cancel, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellEdits, TheSameImageOrTheSameSizeAsksNothing)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    Boxes boxes(KvQueryResult_Yes);
    KvImage* present = shownImage(s, imageOfSize(64, 64));
    // Neither the image already shown nor a null image is a change.
    EXPECT_FALSE(gModelController.ChangeCellMapImage(present, nullptr));
    EXPECT_FALSE(gModelController.ChangeCellMapImage(nullptr, nullptr));
    // Another file of the same size: changed without a question.
    const std::string other = kvtest::makeTempDir("cellimg2") + "/other.png";
    ASSERT_TRUE(QImage(64, 64, QImage::Format_ARGB32).save(QString::fromStdString(other), "png"));
    const std::unique_ptr<KvImage> sameSize(new KvImage(other));
    ASSERT_TRUE(sameSize->load());
    EXPECT_TRUE(gModelController.ChangeCellMapImage(sameSize.get(), nullptr));
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(s.undos.images.size(), 1u);
    // With equal sizes there is nothing to scale, so the cells are not adjusted.
    EXPECT_FALSE(s.undos.images[0].adjust);

    // A map without an image yet takes one of any size without a question.
    KvCellMap bare;
    bare.filePath = "bare.kvce";
    const std::unique_ptr<KvImage> any(imageOfSize(32, 16));
    // The map is given here, so the edit goes to it and not to the current map.
    EXPECT_TRUE(gModelController.ChangeCellMapImage(any.get(), &bare));
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(s.undos.images.size(), 2u);
    EXPECT_EQ(s.undos.images[1].map, &bare);
    EXPECT_FALSE(s.undos.images[1].adjust);
    // bare is destroyed before the scene, so the record pointing to it is dropped first.
    s.undos.images.clear();
}

// The references of the fixture's CELL keys lose their cells, as after a load that did not
// find them; ui.kvce counts as a missing file.
struct Unlinked : Scene {
    // Collects pointers to the values inside the CELL keys. They hold only as long as no key is
    // deleted or replaced, so the tests relink in place and do not edit the keys.
    Unlinked()
    {
        ui = dynamic_cast<KvCellMap*>(p.project->getResource("ui.kvce"));
        for (const auto& [name, animation] : p.pack->animes())
            for (const auto& [part, partAnime] : animation->partAnimeDic())
                if (const KvAttrKeyList* cells = partAnime->keyframes(KvAttributeKind::CELL))
                    for (const auto& [time, key] : cells->keyframeDic())
                        references.push_back(&static_cast<KvTAttrValue<KvCellAnime>*>(key->value)->value);
        // The map ids and names in the references stay; they are what a relink goes by.
        for (KvCellAnime* r : references)
            r->setCell(nullptr);
        if (ui)
            ui->missing = true;
        // One step of history that a confirmed relink clears.
        gModelController.createLabel(p.pack->anime("walk"), "mark", 1);
        // The label has made the pack dirty. The flag is cleared so that it shows later whether
        // the relink set it.
        p.pack->setDirty_(false);
    }
    size_t linked() const
    {
        return static_cast<size_t>(std::count_if(references.begin(), references.end(),
                                                 [](const KvCellAnime* r) { return r->cell(); }));
    }
    KvCellMap* ui = nullptr;
    std::vector<KvCellAnime*> references;
    // Built before the constructor body runs, so it already exists when the label is recorded.
    KvGlobalUndoBuffer global{0};
};

// questions is the number of boxes expected, and cleared applies to the undo history and to the
// pack's dirty flag alike.
struct RelinkCase {
    const char* name;
    bool withoutAsking;
    KvQueryResult answer;
    size_t questions;
    // References left unlinked: those in ui.kvce unless confirmed.
    size_t unlinked;
    bool cleared;
};

class RelinkMissing : public ::testing::TestWithParam<RelinkCase> {};

TEST_P(RelinkMissing, ClearsTheHistoryOnlyWhenARelinkWasConfirmed)
{
    Unlinked s;
    ASSERT_TRUE(s.p.loaded && s.ui);
    const RelinkCase& c = GetParam();
    // Map id 1 is ui.kvce. The numbers of the table rest on exactly two references into it.
    const size_t inUi = static_cast<size_t>(std::count_if(
        s.references.begin(), s.references.end(), [](const KvCellAnime* r) { return r->mapId == 1; }));
    ASSERT_EQ(inUi, 2u);
    Boxes boxes(c.answer);
    gModelController.LinkMissingCellKeyToCellMap(s.p.project.get(), c.withoutAsking);
    EXPECT_EQ(boxes.shown.size(), c.questions);
    EXPECT_EQ(s.references.size() - s.linked(), c.unlinked);
    // The label made by the fixture is the step looked for: it is gone after a confirmed relink
    // and still there otherwise.
    EXPECT_EQ(s.p.buffer()->undoStack().empty(), c.cleared);
    EXPECT_EQ(s.p.pack->isDirty(), c.cleared) << "a confirmed relink marks the pack";
    if (!boxes.shown.empty()) {
        EXPECT_NE(boxes.shown[0].text.find("previous referenced cellmap: ui.kvce"), std::string::npos)
            << boxes.shown[0].text;
    }
}

// With two references in question, an answer for all asks once and a single answer asks twice. Yes
// leaves none unlinked and No leaves both. Without asking, the No prepared for the box is never
// used and all are linked.
INSTANTIATE_TEST_SUITE_P(
    CellEdits, RelinkMissing,
    ::testing::Values(RelinkCase{"WithoutAsking", true, KvQueryResult_No, 0, 0, true},
                      RelinkCase{"YesToAllAsksOnce", false, KvQueryResult_YesToAll, 1, 0, true},
                      RelinkCase{"YesAsksForEach", false, KvQueryResult_Yes, 2, 0, true},
                      RelinkCase{"NoToAllAsksOnceAndLinksNone", false, KvQueryResult_NoToAll, 1, 2, false},
                      RelinkCase{"NoLeavesEach", false, KvQueryResult_No, 2, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellEdits, ReferencesIntoMapsThatWereFoundRelinkWithoutAQuestion)
{
    Unlinked s;
    ASSERT_TRUE(s.p.loaded && s.ui);
    s.ui->missing = false;
    Boxes boxes(KvQueryResult_No);
    gModelController.LinkMissingCellKeyToCellMap(s.p.project.get(), false);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(s.linked(), s.references.size());
    // A relink into maps that exist needs no confirmation, so it neither clears the history nor
    // marks the pack.
    EXPECT_FALSE(s.p.buffer()->undoStack().empty()) << "the history survives";
    EXPECT_FALSE(s.p.pack->isDirty());
    ASSERT_FALSE(s.references.empty());
    // The link has to be known on both sides: the reference points to its cell, and the cell
    // counts the animation that uses it.
    EXPECT_NE(s.references[0]->cell()->animeReferenceCounts().size(), 0u);
}

TEST(CellEdits, TheSelectedCellsOfTheTimeLineShowTheCellAsOneStep)
{
    Scene s;
    ASSERT_TRUE(s.p.loaded && s.map);
    s.p.select("walk", "arm");
    KvPart* arm = s.p.part("arm");
    s.views.timeLine().showAll(s.p.pack->model());
    // Two neighbouring frames of one row are selected. Both must get a key with the cell.
    s.views.timeLine().partCells = {{arm, 2}, {arm, 3}};
    const std::string before = s.p.saved();
    changeAttributeCellValueOnTime(s.cell("mesh"));
    const KvAttrKeyList* cells = s.p.pack->anime("walk")->anime(arm)->keyframes(KvAttributeKind::CELL);
    for (int frame : {2, 3}) {
        const KvKeyframe* key = cells->equalKey(frame);
        ASSERT_NE(key, nullptr) << frame;
        EXPECT_EQ(static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value.cell(), s.cell("mesh"));
    }
    // One undo takes back the keys of both frames, so the whole selection was recorded as a single
    // step.
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before);
}

} // namespace
