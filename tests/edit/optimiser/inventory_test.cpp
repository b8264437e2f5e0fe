// The optimiser's cell inventory and its sheet packing, on projects built in memory.

#include "optimisertestsupport.h"

#include "edit/optimiser/cellinventory.h"
#include "edit/optimiser/sheetpacking.h"

#include <algorithm>
#include <random>

namespace opttest {
namespace {

// Matches a substring of a single captured line, so a test need not know the full wording. The
// LogLines object has to exist before the call whose output is tested.
bool logged(const kvtest::LogLines& log, const std::string& text)
{
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Counts lines, not occurrences: a line holding the text twice still adds one. Used where a
// message must appear exactly once and a plain yes or no would miss a repeat.
int countLogged(const kvtest::LogLines& log, const std::string& text)
{
    return int(std::count_if(log.lines.begin(), log.lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// Holds an inventory that a test fills through GetAllCellInfo. The optimizer is passed in as well
// because its same-image table decides under which cell a reference is booked.
class Inventory : public OptimiserTest {
protected:
    void TearDown() override
    {
        // The records point at cell maps and cells of the project, so they are released before the
        // base class takes its turn.
        ClearCellMapInfo(inventory);
        OptimiserTest::TearDown();
    }
    CellInventory inventory;
    KvProjectOptimizer optimizer;
};

// Expected sums: "arm" has three keys (frames 0, 5 and 9) plus the effect "fx", which makes 4.
// "leg" has one key, and "spark" has no key at all but is named by "glow". The return value 3 is
// the number of cell records, not of references.
TEST_F(Inventory, CountsReferencesOfKeysAndEffectNodes)
{
    KvProject& p = newProject();
    KvCellMap* body = addMap(p, "body", 64, 32,
                             {{"arm", 0, 0, 16, 16, qRgba(255, 0, 0, 255)},
                              {"leg", 16, 0, 16, 16, qRgba(0, 255, 0, 255)},
                              {"spark", 32, 0, 8, 8, qRgba(0, 0, 255, 255)}});
    addMap(p, "unused", 32, 32, {{"a", 0, 0, 8, 8, qRgba(9, 9, 9, 255)}});
    KvAnimePack* pack = addPack(p, "hero");
    KvPart* part = addPart(*pack, "arm");
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    // Three keys on one part showing the same cell count as three references, not as one user.
    for (int t : {0, 5, 9})
        cellKey(walk, part, t, body->findCellByName("arm"));
    cellKey(walk, addPart(*pack, "leg"), 0, body->findCellByName("leg"));
    addEffect(p, "fx", "body.kvce", "arm");
    addEffect(p, "glow", "body.kvce", "spark");
    // An effect naming a cell map that does not exist must neither fail the inventory nor add to
    // "arm" of the real map, whose count stays at 3 + 1.
    addEffect(p, "lost", "nothere.kvce", "arm");

    EXPECT_EQ(GetAllCellInfo(optimizer, inventory, &p, KvProjectOptimizerOption()), 3);
    ASSERT_EQ(inventory.size(), 1u) << "a map nobody shows gets no record";
    const CellMapInfo& info = *inventory.at("body");
    EXPECT_EQ(info.cellMap, body);
    EXPECT_EQ(info.cells.at("arm")->references, 4);
    EXPECT_EQ(info.cells.at("leg")->references, 1);
    EXPECT_EQ(info.cells.at("spark")->references, 1) << "shown only by an effect node";
    EXPECT_EQ(info.cells.at("spark")->area, 64);
    EXPECT_EQ(info.cells.at("arm")->owner, &info);
    KvCell* arm = body->findCellByName("arm");
    // A cell without a twin stands for itself, so callers can use the result without testing for
    // null.
    EXPECT_EQ(optimizer.findSameImageCell(arm), arm);
}

// "b" is listed first and lies further left, yet "a" is the one kept: the name decides, not the
// position or the order of creation.
TEST_F(Inventory, IdenticalCellsGiveOneRecordForTheFirstByName)
{
    KvProject& p = newProject();
    const QRgb red = qRgba(200, 10, 10, 255);
    KvCellMap* map = addMap(p, "body", 64, 16,
                            {{"b", 0, 0, 16, 16, red}, {"a", 16, 0, 16, 16, red},
                             {"c", 32, 0, 16, 16, qRgba(1, 2, 3, 255)}});
    std::vector<std::pair<KvCell*, KvCell*>> pairs;
    ASSERT_TRUE(map->getSameImageCells(pairs));
    // The table is filled by hand, and before GetAllCellInfo, because the inventory has to know
    // the twins by the time it books a reference to "b" under "a".
    optimizer.sameImageTable()[map] = pairs;
    KvCell* a = map->findCellByName("a");
    KvCell* b = map->findCellByName("b");
    EXPECT_EQ(optimizer.findSameImageCell(b), a);
    EXPECT_EQ(optimizer.findSameImageCell(a), a);
    // Looking up a cell that has already been replaced must not lead on to another one; applying
    // the lookup twice gives the same as once.
    EXPECT_EQ(optimizer.findSameImageCell(optimizer.findSameImageCell(b)), a);

    KvAnimePack* pack = addPack(p, "hero");
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    cellKey(walk, addPart(*pack, "p1"), 0, b);
    cellKey(walk, addPart(*pack, "p2"), 0, a);
    // One record remains of three cells: "b" is folded into "a", and "c" is shown by no key. The
    // two references of "a" are one key on each twin.
    EXPECT_EQ(GetAllCellInfo(optimizer, inventory, &p, KvProjectOptimizerOption()), 1);
    const CellMapInfo& info = *inventory.at("body");
    ASSERT_EQ(info.cells.size(), 1u);
    EXPECT_EQ(info.cells.at("a")->cell, a);
    EXPECT_EQ(info.cells.at("a")->references, 2);
}

struct SizeCase {
    const char* what;
    int width;
    // Zero leaves the map without options of its own, so the padding of the project option
    // applies.
    int ownPadding; // 0: none
    // Selects both expectations: a count of 1 and no message, or -1 and the message about the
    // output size.
    bool fits;
};

TEST_F(Inventory, RefusesACellLargerThanTheSheet)
{
    // With limit 256 and border 4 on both sides, 248 pixels remain, and a cell needs its width
    // plus one shape padding: 240 + 8 = 248 passes, 241 + 8 = 249 does not. A map's own padding of
    // 16 replaces the 8 rather than adding to it, since 232 + 16 = 248 passes while 232 + 8 + 16
    // would not.
    const SizeCase cases[] = {
        {"241 + 8 > 248", 241, 0, false},
        {"240 passes", 240, 0, true},
        {"own padding 16 counts", 233, 16, false},
        {"own padding 16, 232 passes", 232, 16, true},
    };
    KvProjectOptimizerOption option;
    option.limitSize = 256;
    option.borderPadding = 4;
    option.shapePadding = 8;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        KvProject& p = newProject();
        KvCellMap* map = addMap(p, "body", 256, 16, {{"wide", 0, 0, c.width, 10, qRgba(1, 1, 1, 255)}},
                                false);
        if (c.ownPadding) {
            map->useCellMapOptOption = true;
            map->cellMapOptOption.shapePadding = c.ownPadding;
        }
        KvAnimePack* pack = addPack(p, "hero");
        cellKey(pack->createAnimeNonUndo("walk", true, false), addPart(*pack, "p"), 0,
                map->findCellByName("wide"));
        kvtest::LogLines log;
        EXPECT_EQ(GetAllCellInfo(optimizer, inventory, &p, option), c.fits ? 1 : -1);
        EXPECT_EQ(logged(log, "exceeds the max output image size"), !c.fits);
        // Each round builds a new project, so the cleanup that TearDown does once is repeated
        // here. The order matters: first the records pointing into the project, then the
        // current-project pointer, then the project itself.
        ClearCellMapInfo(inventory);
        setCurrentKvProject(nullptr);
        project.reset();
    }
}

// A scale of 1 is the default and stays silent, while 1.0001 already warns, so the comparison
// tolerates less than a ten-thousandth. The warning is no refusal: the record count is 1 in both
// cases.
TEST_F(Inventory, WarnsOfUvKeysThatAreNotTheirDefault)
{
    const std::pair<float, bool> cases[] = {{1.0f, false}, {1.0001f, true}};
    for (const auto& [value, warns] : cases) {
        SCOPED_TRACE(value);
        KvProject& p = newProject();
        KvCellMap* map = addMap(p, "body", 32, 32, {{"c", 0, 0, 8, 8, qRgba(1, 1, 1, 255)}}, false);
        KvAnimePack* pack = addPack(p, "hero");
        KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
        KvPart* part = addPart(*pack, "p");
        cellKey(walk, part, 0, map->findCellByName("c"));
        floatKey(walk, part, K::UVSX, 0, value);
        kvtest::LogLines log;
        EXPECT_EQ(GetAllCellInfo(optimizer, inventory, &p, KvProjectOptimizerOption()), 1)
            << "the inventory goes on";
        EXPECT_EQ(logged(log, "U/V attributes"), warns);
        ClearCellMapInfo(inventory);
        setCurrentKvProject(nullptr);
        project.reset();
    }
}

// The exchange sort as the order is defined, written out on plain areas.
std::vector<int> exchangeOrder(std::vector<int> areas)
{
    // Indices are sorted instead of areas, so the result shows which of several equal cells comes
    // where.
    std::vector<int> index(areas.size());
    for (std::size_t i = 0; i < index.size(); ++i)
        index[i] = int(i);
    // The "<=" below also swaps equal areas, so ties do not keep their input order: areas 4, 4, 4
    // end as indices 2, 1, 0. A stable sort would give 0, 1, 2 and could change which cell is
    // packed first.
    for (std::size_t i = 0; i < index.size(); ++i)
        for (std::size_t j = i + 1; j < index.size(); ++j)
            if (areas[std::size_t(index[j])] <= areas[std::size_t(index[i])])
                std::swap(index[i], index[j]);
    return index;
}

// Up to 60 cells share just six areas, 4 to 24, so ties are plentiful. The count may also be 0,
// which the sort has to accept with an empty list.
TEST(InventorySort, GivesTheExchangeOrderWithTies)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 rng(seed);
        const int n = std::uniform_int_distribution<int>(0, 60)(rng);
        std::vector<int> areas(static_cast<std::size_t>(n));
        for (int& a : areas)
            a = std::uniform_int_distribution<int>(1, 6)(rng) * 4;
        // Sized once and never grown, because the list holds pointers into it, and subtracting
        // records.data() later turns a pointer back into the original index.
        std::vector<CellInfo> records(areas.size());
        std::vector<CellInfo*> list;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            records[i].area = areas[i];
            list.push_back(&records[i]);
        }
        SortCellInfoByArea(list.data(), n);
        const std::vector<int> expected = exchangeOrder(areas);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(list[std::size_t(i)] - records.data(), expected[std::size_t(i)])
                << "seed " << seed << " position " << i;
    }
}

// "inner" covers 5 to 15 in both directions and so lies within the 0 to 20 of "outer". Map "two"
// has a cell at the same coordinates but nothing around it, which shows that containment is
// decided per map.
TEST_F(Inventory, ACellInsideAnotherOfItsMapBecomesItsContent)
{
    KvProject& p = newProject();
    KvCellMap* one = addMap(p, "one", 32, 32,
                            {{"outer", 0, 0, 20, 20, qRgba(1, 1, 1, 255)},
                             {"inner", 5, 5, 10, 10, qRgba(2, 2, 2, 255)}}, false);
    KvCellMap* two = addMap(p, "two", 32, 32, {{"inner", 5, 5, 10, 10, qRgba(2, 2, 2, 255)}}, false);
    KvAnimePack* pack = addPack(p, "hero");
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    KvPart* part = addPart(*pack, "p");
    cellKey(walk, part, 0, one->findCellByName("outer"));
    cellKey(walk, part, 1, one->findCellByName("inner"));
    cellKey(walk, part, 2, two->findCellByName("inner"));
    ASSERT_EQ(GetAllCellInfo(optimizer, inventory, &p, KvProjectOptimizerOption()), 3);

    CalcSortedCellInfoList(inventory);
    CellInfo* outer = inventory.at("one")->cells.at("outer");
    CellInfo* inner = inventory.at("one")->cells.at("inner");
    EXPECT_EQ(inner->container, outer);
    EXPECT_TRUE(outer->isContainer);
    EXPECT_EQ(inventory.at("two")->cells.at("inner")->container, nullptr);
    // Drops the sorted lists but not the records, which the rest of the test goes on using.
    DeleteSortedCellInfoList(inventory);

    // The links found by the per-map run are wiped, so that the checks below prove the combined
    // run finds them by itself.
    inner->container = nullptr;
    outer->isContainer = false;
    int count = 0;
    CellInfo** all = CalcSortedCellInfoAllList(inventory, count);
    EXPECT_EQ(count, 3);
    // Areas are 100, 100 and 400 in ascending order. Packing relies on this, as it takes cells
    // from the end of the list.
    EXPECT_EQ(all[count - 1], outer) << "largest last";
    EXPECT_EQ(inner->container, outer);
    EXPECT_EQ(inventory.at("two")->cells.at("inner")->container, nullptr)
        << "never inside a cell of another map";
    // The array belongs to the caller; the records it points at stay with the inventory.
    delete[] all;

    // The contained cell takes its container's sheet and offset.
    KvProjectOptimizerOption option;
    option.adjustSafeSize = false;
    option.limitSize = 256;
    // Builds the per-map lists again, as they were deleted above and PackCellMap works on a single
    // map's record.
    CalcSortedCellInfoList(inventory);
    PackCellMap(option, *inventory.at("one"), p.name());
    EXPECT_EQ(inner->placement.sheet, outer->placement.sheet);
    EXPECT_EQ(inner->placement.x - outer->placement.x, 5);
    EXPECT_EQ(inner->placement.y - outer->placement.y, 5);
}

// Both ends are clamped: zero and negative sizes give 2, and anything above 32768 gives 32768. The
// result is therefore smaller than the request for 100000, while an exact power such as 8192 is
// left as it is.
TEST(SafeSize, RoundsUpToAPowerOfTwoFromTwoTo32768)
{
    const std::pair<int, int> cases[] = {{-5, 2},      {0, 2},       {2, 2},       {3, 4},
                                         {129, 256},   {8192, 8192}, {8193, 16384},
                                         {16385, 32768}, {100000, 32768}};
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(AdjustSafeSize(size), expected) << size;
}

// A cell map of one project's cells, held by hand, for packing alone.
class Packing : public OptimiserTest {
protected:
    // mapOf dereferences the project, so one has to exist before a test body runs.
    void SetUp() override
    {
        OptimiserTest::SetUp();
        newProject();
    }
    void TearDown() override
    {
        ClearCellMapInfo(inventory);
        OptimiserTest::TearDown();
    }
    // Builds the records directly, without keys or GetAllCellInfo. Cells are named in input order
    // from "c100" on, so a test can look up its first size as "c100" and its second as "c101". The
    // name must not be in the inventory yet, as the entry is simply assigned.
    CellMapInfo& mapOf(const std::string& name, const std::vector<std::pair<int, int>>& sizes)
    {
        std::vector<CellSpec> specs;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            specs.push_back({"c" + std::to_string(100 + i), 0, 0, sizes[i].first, sizes[i].second,
                             qRgba(1, 1, 1, 255)});
        KvCellMap* map = addMap(*project, name, 64, 64, specs, false);
        // Allocated with new and handed to the inventory; ClearCellMapInfo releases the record
        // together with its cells.
        auto* info = new CellMapInfo;
        info->cellMap = map;
        inventory[name] = info;
        for (KvCell* cell : map->getCellList()) {
            auto* r = new CellInfo;
            r->cell = cell;
            r->area = cell->size.x * cell->size.y;
            r->references = 1;
            r->owner = info;
            info->cells[cell->name()] = r;
        }
        return *info;
    }
    void sortWithoutContainers()
    {
        // Cells stacked at one place would all hold each other.
        for (auto& [name, info] : inventory) {
            // Lets the function be called again on the same inventory; for a fresh record there is
            // no list yet.
            delete[] info->sortedList;
            info->sortedCount = int(info->cells.size());
            info->sortedList = new CellInfo*[info->cells.size()];
            int i = 0;
            for (auto& [cellName, r] : info->cells)
                info->sortedList[i++] = r;
            SortCellInfoByArea(info->sortedList, info->sortedCount);
        }
    }
    CellInventory inventory;
};

// No padding, no rounding and no square, so a sheet's size is exactly the extent of its cells and
// the tests can give it as plain sums.
KvProjectOptimizerOption plainOption(int limit)
{
    KvProjectOptimizerOption o;
    o.adjustSafeSize = false;
    o.keepSquare = false;
    o.limitSize = limit;
    o.borderPadding = 0;
    o.shapePadding = 0;
    return o;
}

// Eight cells of 512 fill one row of 4096, 600 high. The second attempt halves the width and
// doubles the height: four cells a row, two rows, 2048 x 1200, again filled exactly.
TEST_F(Packing, AWideSheetIsNarrowedAndNeverWidenedAgain)
{
    CellMapInfo& info = mapOf("body", std::vector<std::pair<int, int>>(8, {512, 600}));
    sortWithoutContainers();
    SheetPackingStats stats;
    const OptimizerSheet sheet = PackCellMap(plainOption(4096), info, "game", &stats);
    ASSERT_GE(stats.sheetSizes.size(), 2u);
    EXPECT_EQ(stats.sheetSizes[0], std::make_pair(4096, 4096));
    EXPECT_EQ(stats.sheetSizes[1], std::make_pair(2048, 1200));
    EXPECT_EQ(sheet.width, 2048);
    EXPECT_EQ(sheet.height, 1200);

    // With the power-of-two step the second attempt is on 2048 x 2048.
    KvProjectOptimizerOption safe = plainOption(4096);
    safe.adjustSafeSize = true;
    SheetPackingStats safeStats;
    PackCellMap(safe, info, "game", &safeStats);
    ASSERT_GE(safeStats.sheetSizes.size(), 2u);
    EXPECT_EQ(safeStats.sheetSizes[1], std::make_pair(2048, 2048));

    // Random flat cells: once narrowed, no attempt is wider than the one before.
    for (unsigned seed = 0; seed < 20; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::pair<int, int>> sizes;
        for (int i = 0; i < 30; ++i)
            sizes.emplace_back(std::uniform_int_distribution<int>(100, 400)(rng),
                               std::uniform_int_distribution<int>(10, 60)(rng));
        // The records of the last round go first, so that the sorting below handles just the new
        // map.
        ClearCellMapInfo(inventory);
        CellMapInfo& flat = mapOf("flat" + std::to_string(seed), sizes);
        sortWithoutContainers();
        SheetPackingStats s;
        PackCellMap(plainOption(4096), flat, "game", &s);
        // Starts at 2 because the step from the first attempt to the second is the narrowing
        // itself. With fewer than three attempts there is nothing to compare.
        for (std::size_t i = 2; i < s.sheetSizes.size(); ++i)
            EXPECT_LE(s.sheetSizes[i].first, s.sheetSizes[i - 1].first) << "seed " << seed;
    }
}

TEST_F(Packing, KeepSquareAndBigCells)
{
    CellMapInfo& info = mapOf("body", {{300, 40}, {300, 40}, {300, 40}});
    sortWithoutContainers();
    KvProjectOptimizerOption square = plainOption(1024);
    square.keepSquare = true;
    const OptimizerSheet s = PackCellMap(square, info, "game");
    EXPECT_EQ(s.width, s.height);
    EXPECT_GT(s.width, 0);

    ClearCellMapInfo(inventory);
    // 600 is more than half of 1024, so a halved sheet could not hold this cell and the first
    // attempt stands. Its size is the two cells side by side: 600 + 50 wide, 100 high.
    CellMapInfo& big = mapOf("big", {{600, 100}, {50, 50}});
    sortWithoutContainers();
    SheetPackingStats stats;
    const OptimizerSheet b = PackCellMap(plainOption(1024), big, "game", &stats);
    EXPECT_EQ(stats.attempts, 1) << "a cell over half the sheet stops the reshaping";
    EXPECT_EQ(b.width, 650);
    EXPECT_EQ(b.height, 100);
}

// Eight times 500 plus 96 is exactly 4096, so the first attempt puts everything in one row. On
// 2048 x 1200 four large cells take 2000 of the width in both rows, leaving a strip of 48 that
// cannot take the cell of 96.
TEST_F(Packing, AFailedLaterAttemptGivesWayToTheOneBefore)
{
    std::vector<std::pair<int, int>> sizes(8, {500, 600});
    sizes.push_back({96, 50});
    CellMapInfo& info = mapOf("body", sizes);
    sortWithoutContainers();
    kvtest::LogLines log;
    SheetPackingStats stats;
    const OptimizerSheet sheet = PackCellMap(plainOption(4096), info, "game", &stats);
    EXPECT_EQ(stats.attempts, 2);
    EXPECT_EQ(sheet.width, 4096);
    EXPECT_EQ(sheet.height, 600);
    // Not just the sheet size but the placements too must be those of the first attempt: one row,
    // so y is 0 throughout.
    for (const auto& [name, r] : info.cells) {
        EXPECT_EQ(r->placement.sheet, 0) << name;
        EXPECT_EQ(r->placement.y, 0) << name;
    }
    // A failed reshaping is no error while an earlier result stands, so nothing may be reported.
    EXPECT_FALSE(logged(log, "Failed to relocate"));
}

// 300 is wider than the sheet of 256. The cell is left at sheet -1, which marks it as unplaced,
// and does not keep the smaller cell from being packed.
TEST_F(Packing, ACellThatFitsNowhereIsLoggedOnceAndKeepsNoSheet)
{
    CellMapInfo& info = mapOf("body", {{300, 100}, {20, 20}});
    sortWithoutContainers();
    kvtest::LogLines log;
    PackCellMap(plainOption(256), info, "game");
    const CellInfo& wide = *info.cells.at("c100");
    EXPECT_EQ(wide.placement.sheet, -1);
    EXPECT_EQ(wide.placement.x, 0);
    EXPECT_EQ(info.cells.at("c101")->placement.sheet, 0);
    EXPECT_EQ(countLogged(log, "Failed to relocate [c100]"), 1);
}

// A 256 sheet takes two cells of 100 each way, four in all, so the fifth opens a second one.
// Rounding turns the used 200 into 256 on the first and 100 into 128 on the second.
TEST_F(Packing, CombinedMapsShareSheetsUntilTheyAreFull)
{
    for (int m = 0; m < 5; ++m)
        mapOf("m" + std::to_string(m), {{100, 100}});
    std::vector<CellInfo*> list;
    for (auto& [name, info] : inventory)
        for (auto& [cellName, r] : info->cells)
            list.push_back(r);
    const int count = int(list.size());
    CellInfo** all = list.data();
    // PackCombined expects the list in ascending order and takes it from the back, so all[0] is
    // the last cell to be placed.
    SortCellInfoByArea(all, count);
    KvProjectOptimizerOption option = plainOption(256);
    option.adjustSafeSize = true;
    const std::vector<OptimizerSheet> sheets = PackCombined(option, inventory, all, count, "game");
    ASSERT_EQ(sheets.size(), 2u);
    int onFirst = 0;
    for (int i = 0; i < count; ++i)
        onFirst += all[i]->placement.sheet == 0;
    EXPECT_EQ(onFirst, 4);
    EXPECT_EQ(all[0]->placement.sheet, 1) << "the last one taken opens the next sheet";
    EXPECT_EQ(sheets[0].width, 256);
    EXPECT_EQ(sheets[1].width, 128);
}

// Guessing may only save time. Each case is packed without and with it, and the sheets, the
// attempted sizes and the placements have to agree.
TEST_F(Packing, ASecondAttemptGuessedBesideTheFirstPlacesEveryCellAsThatAttemptWould)
{
    struct Case {
        const char* what;
        int cells, low, high;
        bool safeSize;
        int border, shape;
    };
    const std::vector<Case> cases = {
        {"the benchmark's cells, power-of-two sheets", 600, 8, 64, true, 4, 8},
        {"exact sizes, the guess may not fit the doubled height", 600, 8, 64, false, 4, 8},
        {"larger cells, no paddings", 400, 20, 120, true, 0, 0},
        {"exact sizes, larger cells", 400, 20, 120, false, 2, 2},
        {"too few cells for a guess", 100, 8, 64, true, 4, 8},
    };
    int guessed = 0, notGuessed = 0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        SCOPED_TRACE(k.what);
        ClearCellMapInfo(inventory);
        // Seeded by the case number, so a case keeps its cells when others are changed, though not
        // when it is moved.
        std::mt19937 rng{unsigned(c)};
        std::uniform_int_distribution<int> size(k.low, k.high);
        for (int m = 0; m < 4; ++m) {
            std::vector<std::pair<int, int>> sizes;
            for (int i = 0; i < k.cells / 4; ++i)
                sizes.emplace_back(size(rng), size(rng));
            mapOf("m" + std::to_string(c) + "_" + std::to_string(m), sizes);
        }
        std::vector<CellInfo*> list;
        for (auto& [name, info] : inventory)
            for (auto& [cellName, r] : info->cells)
                list.push_back(r);
        const int count = int(list.size());
        SortCellInfoByArea(list.data(), count);
        KvProjectOptimizerOption option = plainOption(4096);
        option.adjustSafeSize = k.safeSize;
        option.borderPadding = k.border;
        option.shapePadding = k.shape;

        // Both runs write to the same records, so the placements are copied out before the next
        // run overwrites them.
        auto pack = [&](bool allow, SheetPackingStats& stats) {
            stats.allowGuess = allow;
            std::vector<std::pair<int, int>> sizes;
            for (const OptimizerSheet& s : PackCombined(option, inventory, list.data(), count,
                                                        "game", &stats))
                sizes.emplace_back(s.width, s.height);
            std::vector<CellPlacement> at;
            for (CellInfo* r : list)
                at.push_back(r->placement);
            return std::make_pair(sizes, at);
        };
        SheetPackingStats plain, withGuess;
        const auto expected = pack(false, plain);
        const auto got = pack(true, withGuess);
        EXPECT_FALSE(plain.secondAttemptGuessed);
        (withGuess.secondAttemptGuessed ? guessed : notGuessed) += 1;
        EXPECT_EQ(got.first, expected.first);
        EXPECT_EQ(withGuess.sheetSizes, plain.sheetSizes);
        // Stops here on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(got.second.size(), expected.second.size());
        for (std::size_t i = 0; i < got.second.size(); ++i) {
            const CellPlacement &a = got.second[i], &b = expected.second[i];
            EXPECT_TRUE(a.sheet == b.sheet && a.index == b.index && a.x == b.x && a.y == b.y)
                << "cell " << i << ": " << a.sheet << " " << a.x << "," << a.y << " against "
                << b.sheet << " " << b.x << "," << b.y;
        }
    }
    // Guards the comparison itself: if no case guessed, the two runs would be the same thing
    // twice, and if all did, the path that declines to guess would go untested.
    EXPECT_GT(guessed, 0);
    EXPECT_GT(notGuessed, 0);
}

} // namespace
} // namespace opttest
