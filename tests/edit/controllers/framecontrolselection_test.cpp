/*
 * Checks KvFrameControlSelection, which holds the selected tree rows and the selected chart cells
 * of a time line, a cell being a part or an attribute kind paired with a frame. Its containers are
 * reached through pointers that may be null, point at the object's own stores, point at a lent
 * container, or own one as told by a flag, and the tests build all of these forms. Tests that
 * depend on rows, the current frame or the play range install a TimeLinePort through a HookScope,
 * so that the selection asks the fake time line. The others use the selection alone to check
 * adding, noting, moving, clearing, copying and comparing.
 */
#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"
#include "edit/controllers/framecontrolselection.h"

#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <memory>
#include <list>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A time line showing the given rows; parts are only compared by address here.
class FakeTimeLine : public IModelFrameControl {
public:
    // The order of visible is the row order, so the row numbers expected in the tests are indexes
    // into this vector. The list is replaced and not appended to, so a reused list keeps no old
    // rows.
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(visible.begin(), visible.end()); }
    int getCurrentTime() const override { return current; }
    std::vector<KvPart*> visible;
    int current = 0;
};

// The members are public so that a test can change rows, frame or range between two calls without
// installing the port again.
class TimeLinePort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    KvPlayRange playbackPlayRange() override { return range; }
    FakeTimeLine timeLine;
    KvPlayRange range;
};

// Gives a distinct address for each small n, such as 0x3000 for 3, which must not be dereferenced.
// A larger n gives a higher address, and the results expected in set order rely on that. Zero
// would give a null pointer.
KvPart* fakePart(int n) { return reinterpret_cast<KvPart*>(static_cast<uintptr_t>(0x1000 * n)); }

// fakePart(2) active and picked in the tree, cells at part 2 frame 4 and part 3 frame 7, attribute
// kind 3 shown; the containers point at the stores.
void fillTwoParts(KvFrameControlSelection& s)
{
    s.activePart = fakePart(2);
    s.treePartStore.push_back(fakePart(2));
    // The pointer, not the store, says whether there is a selection: a filled store under a null
    // pointer counts as none. It refers to a member of s, so it holds only while s itself exists.
    s.treePartSelection = &s.treePartStore;
    s.chartPartStore.insert({fakePart(2), 4});
    s.chartPartStore.insert({fakePart(3), 7});
    s.chartPartSelection = &s.chartPartStore;
    // Cells put straight into the store don't touch the range, so it is widened by hand. Frames 4
    // and 7 give minTime 4, maxTime 7 and timeLength 7 - 4 + 1 = 4, as both ends count.
    s.UpdateTimeRange(4);
    s.UpdateTimeRange(7);
    s.chartAttrKinds = {3};
}

TEST(FrameControlSelection, ANewSelectionPrintsEveryMemberNull)
{
    KvFrameControlSelection selection;
    // The text tells whether a container is there, not what is in it, so it can't tell two filled
    // selections apart.
    EXPECT_EQ(selection.ToString(), "ActivePart:null TreePartSelection:null "
                                    "TreeAttrSelection:null ChartPartSelection:null "
                                    "ChartAttrSelection:null ");
    selection.AddPartSelection(fakePart(1), 5);
    EXPECT_EQ(selection.ToString(), "ActivePart:null TreePartSelection:null "
                                    "TreeAttrSelection:null ChartPartSelection:exists "
                                    "ChartAttrSelection:null ");
    // A single frame is both ends of the range, so the length is 5 - 5 + 1 = 1.
    EXPECT_EQ(selection.minTime, 5);
    EXPECT_EQ(selection.timeLength, 1);
    // With these start values any ordinary frame is below the minimum and above the maximum, so
    // the first one added can become both ends without a special case.
    EXPECT_EQ(KvFrameControlSelection().minTime, INT_MAX);
    EXPECT_EQ(KvFrameControlSelection().maxTime, INT_MIN);
}

TEST(FrameControlSelection, AddingKeepsEachCellOnceAndATreePartDropsTheTreeAttributes)
{
    KvFrameControlSelection selection;
    selection.AddPartSelection(fakePart(1), 5);
    selection.AddPartSelection(fakePart(1), 5);
    EXPECT_EQ(selection.chartPartSelection->size(), 1u);
    EXPECT_EQ(selection.maxTime, 5);
    // The flag hands the heap set over to the selection. With the flag left false the set would
    // count as lent.
    selection.treeAttrSelection = new std::set<KvAttributeKind>{KvAttributeKind::POSX};
    selection.ownsTreeAttrSelection = true;
    selection.AddTreePartSelection(fakePart(2));
    selection.AddTreePartSelection(fakePart(2));
    EXPECT_EQ(selection.treeAttrSelection, nullptr);
    // Tree parts are kept in a list, unlike the set of chart cells, so a caller that adds a part
    // twice finds it twice.
    EXPECT_EQ(selection.treePartSelection->size(), 2u) << "no duplicate check";

    selection.AddPartSelection(fakePart(3), 9);
    // Takes out the cell of part 3 at frame 9, yet maxTime stays 9. After this call the range may
    // be wider than the cells that are left, so it can't be used to find the last cell.
    selection.RemoveChartSelectionExceptPart(fakePart(1));
    EXPECT_EQ(*selection.chartPartSelection,
              (std::set<KvFrameControlSelection::PartCell>{{fakePart(1), 5}}));
    EXPECT_EQ(selection.maxTime, 9) << "the range is left as it was";
}

TEST(FrameControlSelection, TheChartsPartsComeOnceInTheSetsOrderAndNotedOnesOnlyWhileTheCellsStay)
{
    using Parts = std::vector<KvPart*>;
    KvFrameControlSelection selection;
    // The list handed to the part views while the note stands, as the parts found now.
    const auto notedList = [&selection]() -> std::optional<Parts> {
        // Null means that no note stands. The optional keeps that apart from a note that lists no
        // parts.
        const std::list<KvPart*>* list = selection.NotedChartPartList();
        if (!list)
            return std::nullopt;
        return Parts(list->begin(), list->end());
    };
    EXPECT_TRUE(selection.ChartPartsInSetOrder().empty());
    EXPECT_EQ(notedList(), std::nullopt);
    // More cells of a part than a few steps take, so the walk jumps past the rest.
    for (int frame = 0; frame < 20; ++frame)
        selection.AddPartSelection(fakePart(2), frame);
    // Parts are added in the order 2, 3, 1 but expected as 1, 2, 3, which shows that the order
    // comes from the set and not from the adding.
    selection.AddPartSelection(fakePart(3), 4);
    selection.AddPartSelection(fakePart(1), 7);
    const Parts all{fakePart(1), fakePart(2), fakePart(3)};
    EXPECT_EQ(selection.ChartPartsInSetOrder(), all);
    // Asking for the parts doesn't note them; only the call of NoteChartParts below makes the list
    // available.
    EXPECT_EQ(notedList(), std::nullopt);
    selection.NoteChartParts();
    EXPECT_EQ(selection.ChartPartsInSetOrder(), all);
    EXPECT_EQ(notedList(), all);

    // Cells added or taken after the note: the parts are found again.
    selection.AddPartSelection(fakePart(4), 0);
    EXPECT_EQ(notedList(), std::nullopt);
    EXPECT_EQ(selection.ChartPartsInSetOrder(),
              (Parts{fakePart(1), fakePart(2), fakePart(3), fakePart(4)}));
    selection.NoteChartParts();
    EXPECT_EQ(notedList(), (Parts{fakePart(1), fakePart(2), fakePart(3), fakePart(4)}));
    selection.RemoveChartSelectionExceptPart(fakePart(2));
    EXPECT_EQ(notedList(), std::nullopt);
    EXPECT_EQ(selection.ChartPartsInSetOrder(), Parts{fakePart(2)});

    // A copy of as many cells into the same set, or a new set in place of the noted one.
    selection.NoteChartParts();
    // The selection now has the twenty cells of part 2, and this one has twenty of part 5. After
    // the copy the set's address and size are both the same as when noted, so a note checked by
    // those two alone would still look valid and give part 2.
    KvFrameControlSelection other;
    for (int frame = 0; frame < 20; ++frame)
        other.AddPartSelection(fakePart(5), frame);
    const auto* set = selection.chartPartSelection;
    selection.AssignCopy(other);
    // The check after this one depends on it: the copy must have filled the owned set in place, or
    // the case of an unchanged address isn't tested.
    ASSERT_EQ(selection.chartPartSelection, set);
    EXPECT_EQ(notedList(), std::nullopt);
    EXPECT_EQ(selection.ChartPartsInSetOrder(), Parts{fakePart(5)});
    selection.NoteChartParts();
    selection.Clear(false, true);
    EXPECT_EQ(notedList(), std::nullopt);
    EXPECT_TRUE(selection.ChartPartsInSetOrder().empty());
    // The note and the cells of part 5 are gone by now, so the new cell starts a selection that
    // holds part 6 alone.
    selection.AddPartSelection(fakePart(6), 1);
    EXPECT_EQ(selection.ChartPartsInSetOrder(), Parts{fakePart(6)});
}

TEST(FrameControlSelection, MovingDropsCellsOutsideTheAnimationAndMovesOnlyThePartCells)
{
    KvFrameControlSelection selection;
    selection.AddPartSelection(fakePart(1), 2);
    selection.AddPartSelection(fakePart(1), 10);
    selection.AddAttrSelection(KvAttributeKind::POSX, 10);
    // Frames 2 and 10 become -1 and 7. The first falls before the start of the animation and is
    // dropped, so the range shrinks to the one frame 7.
    selection.MoveTimes(-3, 100);
    EXPECT_EQ(*selection.chartPartSelection,
              (std::set<KvFrameControlSelection::PartCell>{{fakePart(1), 7}}));
    EXPECT_EQ(selection.minTime, 7);
    EXPECT_EQ(selection.maxTime, 7);
    EXPECT_EQ(selection.timeLength, 1);
    // Attribute cells don't take part in the move: this one stays at frame 10, although the range
    // now covers only frame 7.
    EXPECT_EQ(selection.chartAttrSelection->begin()->second, 10);
    // Frame 7 becomes 207, past an animation of 100 frames, so no cell is left. The set stays in
    // place, empty and not null, and the length drops to 0.
    selection.MoveTimes(200, 100);
    EXPECT_TRUE(selection.chartPartSelection->empty());
    EXPECT_EQ(selection.timeLength, 0);
}

TEST(FrameControlSelection, SortedCellsFollowTheTimeLinesRowsAndSkipFoldedParts)
{
    TimeLinePort port;
    // Declared after the port, so the scope ends while the port still exists.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvFrameControlSelection selection;
    selection.AddPartSelection(fakePart(3), 4);
    selection.AddPartSelection(fakePart(1), 9);
    selection.AddPartSelection(fakePart(1), 2);
    selection.AddPartSelection(fakePart(2), 1);
    port.timeLine.visible = {fakePart(3), fakePart(4), fakePart(1)}; // part 2 folded away
    std::vector<int> rows;
    const auto& cells = selection.GetSortedChartParts(&rows);
    // Rows decide first and frames second: part 3 comes before part 1 despite its higher address,
    // and the cells of part 1 come as 2, 9 although they were added as 9, 2.
    EXPECT_EQ(cells, (std::vector<KvFrameControlSelection::PartCell>{
                         {fakePart(3), 4}, {fakePart(1), 2}, {fakePart(1), 9}}));
    // One number per part and not per cell. Part 4 stands in row 1 but has no cells, so row 1 is
    // missing from the result.
    EXPECT_EQ(rows, (std::vector<int>{0, 2}));
    // This list follows the rows and leaves out folded parts, whereas ChartPartsInSetOrder goes by
    // address and asks no time line.
    EXPECT_EQ(selection.GetChartParts(), (std::vector<KvPart*>{fakePart(3), fakePart(1)}));
    std::vector<int> times;
    selection.GetTimesInPartSelection(&times, fakePart(2));
    EXPECT_TRUE(times.empty()) << "a folded part yields nothing";
    selection.GetTimesInPartSelection(&times, fakePart(1));
    EXPECT_EQ(times, (std::vector<int>{2, 9}));
}

TEST(FrameControlSelection, OnePartsCellsSortInFrameOrderOrNotAtAllWhenFolded)
{
    TimeLinePort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    using Cells = std::vector<KvFrameControlSelection::PartCell>;
    // The rows shown, then the sorted cells and the row numbers expected for them.
    struct Case {
        std::vector<KvPart*> visible;
        Cells cells;
        std::vector<int> rows;
    };
    // The selected part 1 stands in row 1, then is not shown, then stands in row 0. Its two cells
    // are the same in each case, so only the rows make the difference.
    const std::vector<Case> cases = {
        {{fakePart(4), fakePart(1)}, {{fakePart(1), 2}, {fakePart(1), 9}}, {1}},
        {{fakePart(3)}, {}, {}},
        {{fakePart(1)}, {{fakePart(1), 2}, {fakePart(1), 9}}, {0}},
    };
    for (const Case& c : cases) {
        KvFrameControlSelection selection;
        selection.AddPartSelection(fakePart(1), 9);
        selection.AddPartSelection(fakePart(1), 2);
        port.timeLine.visible = c.visible;
        // Sorted twice, after a sorting of several parts, each call from scratch.
        KvFrameControlSelection several;
        several.AddPartSelection(fakePart(4), 1);
        several.AddPartSelection(fakePart(1), 5);
        several.GetSortedChartParts(nullptr);
        // A call that appended to the result of the one before would give four cells in the second
        // round where two are expected.
        for (int round = 0; round < 2; ++round) {
            std::vector<int> rows;
            EXPECT_EQ(selection.GetSortedChartParts(&rows), c.cells);
            EXPECT_EQ(rows, c.rows);
            // There is one row number for each part found, so both counts are 1 when the part is
            // shown and 0 when it is folded.
            EXPECT_EQ(selection.GetChartParts().size(), c.rows.size());
        }
    }
}

// Both ends are included, so frames(10, 20) has eleven entries. If from is greater than to, the
// result is empty.
std::vector<int> frames(int from, int to)
{
    std::vector<int> out;
    for (int f = from; f <= to; ++f)
        out.push_back(f);
    return out;
}

TEST(FrameControlSelection, TheRulerMarksThePlayRangeAndTheCurrentFrameOnce)
{
    TimeLinePort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvFrameControlSelection selection;
    // A range in use from frame 10 to frame 20, in an animation of 30 frames.
    port.range = {true, 10, 20, 30};
    const auto ruler = [&](int current) {
        port.timeLine.current = current;
        std::vector<int> out;
        selection.GetRulerTimes(&out, true);
        return out;
    };
    // The marks come in ascending order with no frame twice: 5 lies before the range and goes
    // first, 15 lies inside and adds nothing, and 25 lies after it and goes last.
    std::vector<int> before = {5};
    for (int f : frames(10, 20))
        before.push_back(f);
    EXPECT_EQ(ruler(5), before);
    EXPECT_EQ(ruler(15), frames(10, 20));
    std::vector<int> after = frames(10, 20);
    after.push_back(25);
    EXPECT_EQ(ruler(25), after);
    // With 15 frames the last one is 14, so the range from 10 to 20 is cut to five marks. Frame 12
    // is among them and isn't added again.
    port.range.frameCount = 15;
    EXPECT_EQ(ruler(12), frames(10, 14)) << "the end stops at the animation's last frame";
    port.range = {};
    EXPECT_EQ(ruler(7), std::vector<int>{7}) << "no play range: only the current frame";
}

TEST(FrameControlSelection, ClearingNothingEmptiesTheStoresAndKeepsThePointers)
{
    KvFrameControlSelection selection;
    selection.chartPartStore.insert({fakePart(1), 3});
    selection.chartPartSelection = &selection.chartPartStore;
    selection.UpdateTimeRange(3);
    // Only the cells go. minTime stays 3 with nothing selected, so whether a selection is empty
    // must be read from its cells and not from its range.
    selection.Clear(false, false);
    EXPECT_EQ(selection.chartPartSelection, &selection.chartPartStore);
    EXPECT_TRUE(selection.chartPartStore.empty());
    EXPECT_EQ(selection.minTime, 3);
}

TEST(FrameControlSelection, AResetSelectionIsANewOneWhoseStoresKeepTheirNodesForTheNextFill)
{
    KvFrameControlSelection selection;
    selection.activePart = fakePart(1);
    selection.treePartStore.push_back(fakePart(1));
    selection.treePartSelection = &selection.treePartStore;
    selection.chartPartStore.insert({fakePart(1), 3});
    selection.chartPartSelection = &selection.chartPartStore;
    // Unlike the two stores, this container is made by the selection and marked as owned. The flag
    // must be false again after the reset.
    selection.AddAttrSelection(KvAttributeKind::POSX, 3);
    selection.restoreTreeSelection = selection.keepViewSelections = true;
    // Lists and sets are node based, so an element keeps its address as long as its node lives.
    // Equal addresses after the reset therefore show that the nodes were kept.
    const KvPart* const* treeNode = &selection.treePartStore.front();
    const KvFrameControlSelection::PartCell* chartNode = &*selection.chartPartStore.begin();

    selection.Reset();
    const KvFrameControlSelection fresh;
    EXPECT_EQ(selection.ToString(), fresh.ToString());
    EXPECT_EQ(std::make_tuple(selection.minTime, selection.maxTime, selection.timeLength),
              std::make_tuple(fresh.minTime, fresh.maxTime, fresh.timeLength));
    EXPECT_FALSE(selection.ownsChartAttrSelection || selection.restoreTreeSelection ||
                 selection.keepViewSelections);
    // The old entries are still in the stores, but the pointers are null, so they don't count as a
    // selection. Code that points at a store again has to overwrite or remove these entries first,
    // or they come back as selected.
    ASSERT_EQ(selection.treePartStore.size(), 1u);
    ASSERT_EQ(selection.chartPartStore.size(), 1u);
    EXPECT_EQ(&selection.treePartStore.front(), treeNode);
    EXPECT_EQ(&*selection.chartPartStore.begin(), chartNode);
}

TEST(FrameControlSelection, ACopyOwnsItsContainersAndOutlivesTheStoresItCameFrom)
{
    // Declared outside the inner block, so the checks run after the source and its stores are
    // destroyed. A copy that took over the pointers would refer to containers that no longer
    // exist.
    std::unique_ptr<KvFrameControlSelection> copy;
    {
        KvFrameControlSelection source;
        source.treePartStore.push_back(fakePart(1));
        source.treePartSelection = &source.treePartStore;
        source.AddAttrSelection(KvAttributeKind::ROTZ, 6);
        source.keepViewSelections = true;
        copy.reset(source.Duplicate());
    }
    ASSERT_NE(copy->treePartSelection, nullptr);
    EXPECT_TRUE(copy->ownsTreePartSelection);
    EXPECT_EQ(copy->treePartSelection->front(), fakePart(1));
    std::vector<int> times;
    copy->GetTimesInAttrSelection(&times, KvAttributeKind::ROTZ);
    EXPECT_EQ(times, std::vector<int>{6});
    EXPECT_TRUE(copy->keepViewSelections);
    // A container that is null in the source stays null in the copy and doesn't become an empty
    // one.
    EXPECT_EQ(copy->chartPartSelection, nullptr);
}

TEST(FrameControlSelection, OwningItsContainersInPlaceGivesWhatACopyHas)
{
    // A set outside the selection, which only points at it: the owns flag for tree attributes is
    // left false.
    std::set<KvAttributeKind> lent{KvAttributeKind::POSX};
    KvFrameControlSelection selection;
    selection.treePartStore.push_back(fakePart(1));
    selection.treePartSelection = &selection.treePartStore;
    selection.treeAttrSelection = &lent;
    selection.chartPartStore.insert({fakePart(2), 4});
    selection.chartPartSelection = &selection.chartPartStore;
    selection.AddAttrSelection(KvAttributeKind::ROTZ, 6);
    const auto* ownedAttrs = selection.chartAttrSelection;
    ASSERT_TRUE(selection.ownsChartAttrSelection);
    // Taken before the call below, so that it shows what a copy of the unchanged selection holds.
    std::unique_ptr<KvFrameControlSelection> copy(selection.Duplicate());

    selection.OwnContainers();
    // Empties the lent set after the call. POSX is still found further down, which shows that the
    // selection no longer reads the outside set.
    lent.clear();
    EXPECT_TRUE(selection.treePartStore.empty());
    EXPECT_TRUE(selection.chartPartStore.empty());
    // A container that was owned already stays the same object, so pointers to it remain valid
    // across the call.
    EXPECT_EQ(selection.chartAttrSelection, ownedAttrs);
    EXPECT_EQ(selection.ToString(), copy->ToString());
    const std::pair<bool, bool> owns[] = {
        {selection.ownsTreePartSelection, copy->ownsTreePartSelection},
        {selection.ownsTreeAttrSelection, copy->ownsTreeAttrSelection},
        {selection.ownsChartPartSelection, copy->ownsChartPartSelection},
        {selection.ownsChartAttrSelection, copy->ownsChartAttrSelection},
    };
    for (const auto& [mine, theirs] : owns)
        EXPECT_TRUE(mine && theirs);
    EXPECT_EQ(*selection.treePartSelection, *copy->treePartSelection);
    EXPECT_EQ(*selection.treeAttrSelection, std::set<KvAttributeKind>{KvAttributeKind::POSX});
    EXPECT_EQ(*selection.chartPartSelection, *copy->chartPartSelection);
    EXPECT_EQ(*selection.chartAttrSelection, *copy->chartAttrSelection);
}

TEST(FrameControlSelection, CopyingIntoASelectionKeepsTheContainersItOwnsAndDropsTheRest)
{
    KvFrameControlSelection target;
    // The target owns both chart containers and has null tree pointers, so one copy meets three
    // cases: part cells are refilled in place, attribute cells are dropped because the source has
    // none, and the tree parts get a new container.
    target.AddPartSelection(fakePart(9), 1);
    target.AddAttrSelection(KvAttributeKind::POSY, 2);
    target.sortedChartCells.push_back({fakePart(9), 1});
    const auto* ownedCells = target.chartPartSelection;

    KvFrameControlSelection source;
    fillTwoParts(source);
    target.AssignCopy(source);
    // If the target had taken the source's pointers, its cells and tree parts would vanish here.
    source.treePartStore.clear();
    source.chartPartStore.clear();

    EXPECT_EQ(target.chartPartSelection, ownedCells) << "an owned container takes the copy";
    EXPECT_EQ(*target.chartPartSelection,
              (std::set<KvFrameControlSelection::PartCell>{{fakePart(2), 4}, {fakePart(3), 7}}));
    ASSERT_NE(target.treePartSelection, nullptr);
    EXPECT_TRUE(target.ownsTreePartSelection);
    EXPECT_EQ(*target.treePartSelection, std::list<KvPart*>{fakePart(2)});
    EXPECT_EQ(target.chartAttrSelection, nullptr);
    EXPECT_FALSE(target.ownsChartAttrSelection);
    // The sorted list was built from the old cells and still named part 9, so it can't outlast the
    // copy.
    EXPECT_TRUE(target.sortedChartCells.empty());
    EXPECT_EQ(target.activePart, fakePart(2));
    EXPECT_EQ(std::make_tuple(target.minTime, target.maxTime, target.timeLength),
              std::make_tuple(4, 7, 4));
    EXPECT_EQ(target.chartAttrKinds, std::vector<int>{3});
}

// A selection holds a copy of another exactly when a copy would change nothing it holds: one
// difference anywhere, an empty container against none, or one cell more, is a different one.
TEST(FrameControlSelection, ASelectionHoldsACopyOfAnotherOnlyWhileEverythingACopyTakesIsTheSame)
{
    const auto fill = [](KvFrameControlSelection& s) {
        fillTwoParts(s);
        s.AddAttrSelection(KvAttributeKind::POSY, 2);
    };
    // Each entry changes one thing in a freshly filled selection, and its name goes into the
    // failure message. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    const std::pair<const char*, void (*)(KvFrameControlSelection&)> changes[] = {
        {"active part", [](KvFrameControlSelection& s) { s.activePart = fakePart(3); }},
        {"no active part", [](KvFrameControlSelection& s) { s.activePart = nullptr; }},
        {"tree part", [](KvFrameControlSelection& s) { s.treePartStore.push_back(fakePart(4)); }},
        {"no tree parts", [](KvFrameControlSelection& s) { s.treePartSelection = nullptr; }},
        {"tree attribute", [](KvFrameControlSelection& s) {
             s.treeAttrSelection = new std::set<KvAttributeKind>{KvAttributeKind::ROTZ};
             s.ownsTreeAttrSelection = true;
         }},
        {"empty tree attributes", [](KvFrameControlSelection& s) {
             // An empty set and a null pointer are different states, so comparing contents without
             // comparing presence would miss this one.
             s.treeAttrSelection = new std::set<KvAttributeKind>;
             s.ownsTreeAttrSelection = true;
         }},
        {"part cell", [](KvFrameControlSelection& s) { s.chartPartStore.insert({fakePart(3), 8}); }},
        {"part cell moved", [](KvFrameControlSelection& s) {
             // The number of cells stays at two and the time range isn't touched, so only a
             // comparison of the cells themselves finds the difference.
             s.chartPartStore.erase({fakePart(3), 7});
             s.chartPartStore.insert({fakePart(3), 6});
         }},
        {"no part cells", [](KvFrameControlSelection& s) { s.chartPartSelection = nullptr; }},
        {"attribute cell", [](KvFrameControlSelection& s) {
             s.AddAttrSelection(KvAttributeKind::POSX, 2);
         }},
        {"min time", [](KvFrameControlSelection& s) { s.minTime = 3; }},
        {"max time", [](KvFrameControlSelection& s) { s.maxTime = 8; }},
        {"length", [](KvFrameControlSelection& s) { s.timeLength = 9; }},
        {"attribute kinds", [](KvFrameControlSelection& s) { s.chartAttrKinds = {3, 4}; }},
        {"view selections kept", [](KvFrameControlSelection& s) { s.keepViewSelections = true; }},
    };
    KvFrameControlSelection read;
    fill(read);
    KvFrameControlSelection copy;
    copy.AssignCopy(read);
    // The filled selection reads its part cells from its store while the copy owns its containers,
    // so equality must go by contents and not by address.
    EXPECT_TRUE(copy.HoldsCopyOf(read));
    EXPECT_TRUE(read.HoldsCopyOf(copy));
    // Not what a copy takes: the sorted lists, the stores as such and the restore flag.
    copy.restoreTreeSelection = true;
    // Called only for what it does to the sorted lists; the parts it returns aren't needed.
    copy.GetChartParts();
    EXPECT_TRUE(copy.HoldsCopyOf(read));
    for (const auto& [name, change] : changes) {
        KvFrameControlSelection changed;
        fill(changed);
        change(changed);
        // Asked both ways, since a check that went through the containers of one side only would
        // miss what just the other side has.
        EXPECT_FALSE(copy.HoldsCopyOf(changed)) << name;
        EXPECT_FALSE(changed.HoldsCopyOf(copy)) << name;
    }
}

} // namespace
