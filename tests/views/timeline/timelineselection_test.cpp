// The time line's selection record without the panel: the exchange with the controllers'
// selection in both directions, the one-cell chart moves, the play range and the leftmost
// chart column.

#include "views/timeline/timelineselection.h"

#include "views/timeline/kvitem.h"

#include "model/part/part.h"

#include <gtest/gtest.h>

#include <map>
#include <iterator>
#include <memory>
#include <set>

namespace {

using K = KvAttributeKind;

// root - a - a1 - a2, root - b; each row over its own part.
class TimelineSelectionRecord : public ::testing::Test {
protected:
    // Builds the rows so that their index is also their place in tree order: 0, 1, 2, 3, 4 reads
    // the tree from the top down, children before the next sibling. The range and order checks
    // below rely on this.
    void SetUp() override
    {
        root = std::make_unique<TKVItem>(QStringLiteral("root"), &parts[0]);
        // The plain pointer is taken before the move, because the parent owns the row afterwards
        // and `row` is empty. `rows` only refers to rows that `root` keeps alive.
        auto make = [&](TKVItem& parent, int i) {
            auto row = std::make_unique<TKVItem>(QString::number(i), &parts[i]);
            TKVItem* raw = row.get();
            parent.AddChild(std::move(row));
            return raw;
        };
        rows[0] = root.get();
        rows[1] = make(*root, 1);
        rows[2] = make(*rows[1], 2);
        rows[3] = make(*rows[2], 3);
        rows[4] = make(*root, 4);
        // The way from a part back to its row. A part without a row gives null, which the test on
        // skipped parts depends on.
        hooks.rowOf = [this](const KvPart* part) -> TKVItem* {
            for (TKVItem* r : rows)
                if (r->Part == part)
                    return r;
            return nullptr;
        };
        // Only records the call; `state` and the rows are left alone, so what a test finds changed
        // there was changed by the code under test.
        hooks.setActiveItem = [this](bool exclusive, TKVItem* row, int kind) {
            activations.push_back({exclusive, row, kind});
        };
        hooks.unfolded = [this] { ++unfoldCalls; };
        hooks.repaint = [this](bool) { ++repaints; };
    }
    // Copies the flags into a map by row index, so a snapshot stays as it was when the rows change
    // later, and a failed comparison prints which row differs.
    std::map<int, bool> selectedFlags() const
    {
        std::map<int, bool> out;
        for (int i = 0; i < 5; ++i)
            out[i] = rows[i]->selected;
        return out;
    }

    struct Activation {
        bool exclusive;
        TKVItem* row;
        int kind;
    };
    // Declared before `root`, so the parts are destroyed after the rows that point to them.
    KvPart parts[6];
    std::unique_ptr<TKVItem> root;
    TKVItem* rows[5] = {};
    KvTimelineSelection state;
    KvTimelineSelectionHooks hooks;
    std::vector<Activation> activations;
    int unfoldCalls = 0;
    int repaints = 0;
};

// The cells are given with kind 3 before kind 1 and come out as sorted kinds. Frames 2 and 5 both
// count, so the length is 5 - 2 + 1 = 4.
TEST_F(TimelineSelectionRecord, AttributeCellsGiveTheirKindsAndRangeAndLendTheSet)
{
    state.active = rows[1];
    state.chartAttrMode = true;
    state.owner = rows[1];
    state.attrCells = {{static_cast<K>(3), 5}, {static_cast<K>(1), 2}};
    KvFrameControlSelection out;
    ASSERT_TRUE(KvTimelineGetSelection(state, root.get(), out));
    EXPECT_EQ(out.chartAttrKinds, (std::vector<int>{1, 3}));
    EXPECT_EQ(out.minTime, 2);
    EXPECT_EQ(out.maxTime, 5);
    EXPECT_EQ(out.timeLength, 4);
    EXPECT_EQ(out.chartPartSelection, nullptr);
    // The record points at the set inside `state`, so it can be read only as long as `state`
    // lives, and it shows later changes to that set.
    EXPECT_EQ(out.chartAttrSelection, &state.attrCells) << "lent, not copied";
    EXPECT_EQ(out.activePart, &parts[1]);
}

// Follows one state through three reads: nothing selected, two rows selected, then an attribute
// line on top of those rows.
TEST_F(TimelineSelectionRecord, TreeAttributeLinesReplaceThePartListWhichIsOtherwiseAlwaysSet)
{
    KvFrameControlSelection none;
    KvTimelineGetSelection(state, root.get(), none);
    ASSERT_NE(none.treePartSelection, nullptr);
    EXPECT_TRUE(none.treePartSelection->empty());
    EXPECT_EQ(none.treeAttrSelection, nullptr);
    // Without cells the range stays inverted, the minimum at the largest int and the maximum at
    // the smallest. Code that reads the record must check for this before it subtracts; the length
    // is given as 0 and not worked out from the two.
    EXPECT_EQ(none.minTime, INT_MAX);
    EXPECT_EQ(none.maxTime, INT_MIN);
    EXPECT_EQ(none.timeLength, 0);

    // The flags hold no order of selection, so the list can only follow the tree: part 1 comes
    // before part 3.
    rows[3]->selected = rows[1]->selected = true;
    KvFrameControlSelection parts_;
    KvTimelineGetSelection(state, root.get(), parts_);
    EXPECT_EQ(*parts_.treePartSelection, (std::list<KvPart*>{&parts[1], &parts[3]})) << "tree order";

    // Rows 1 and 3 are still selected here, yet the part list becomes null: a record carries
    // either attribute lines or parts from the tree, and the lines win.
    state.treeAttrs = {K::POSX};
    KvFrameControlSelection lines;
    KvTimelineGetSelection(state, root.get(), lines);
    EXPECT_EQ(lines.treePartSelection, nullptr);
    EXPECT_EQ(lines.treeAttrSelection, &state.treeAttrs);
}

// One record read again and again, as an edit's working record is: each read leaves the
// cells of that read alone, whatever the record held before.
TEST_F(TimelineSelectionRecord, ARecordReadAgainHoldsTheCellsOfTheLatestReadOnly)
{
    using Cells = std::set<KvFrameControlSelection::PartCell>;
    // A second row over the first row's part, outside the tree.
    TKVItem twin(QStringLiteral("twin"), &parts[1]);
    struct Read {
        KvTimelineSelection::PartCells cells;
        Cells expected;
        int minTime, maxTime;
    };
    // The order of the reads matters, as each one meets what the one before it left. Read 1
    // repeats read 0, read 2 swaps one cell at an equal count, read 3 drops a cell, read 4 is the
    // doubled cell and read 5 shares nothing with read 4. For read 4 a check by count and
    // membership would be misled: two cells come in, the record holds two, and both new ones are
    // found in it, yet part 2 at frame 7 has to go.
    const Read reads[] = {
        {{{rows[1], 3}, {rows[4], 7}, {rows[4], 2}}, {{&parts[1], 3}, {&parts[4], 2}, {&parts[4], 7}}, 2, 7},
        {{{rows[1], 3}, {rows[4], 7}, {rows[4], 2}}, {{&parts[1], 3}, {&parts[4], 2}, {&parts[4], 7}}, 2, 7},
        {{{rows[1], 3}, {rows[2], 7}, {rows[4], 2}}, {{&parts[1], 3}, {&parts[2], 7}, {&parts[4], 2}}, 2, 7},
        {{{rows[1], 3}, {rows[2], 7}}, {{&parts[1], 3}, {&parts[2], 7}}, 3, 7},
        // As many cells as the record holds, all of them held, but two are one cell.
        {{{rows[1], 3}, {&twin, 3}}, {{&parts[1], 3}}, 3, 3},
        {{{rows[3], 0}}, {{&parts[3], 0}}, 0, 0},
    };
    // Made outside the loop on purpose, since a fresh record for each read would have nothing old
    // to get rid of.
    KvFrameControlSelection out;
    const KvFrameControlSelection::PartCell* firstNode = nullptr;
    for (size_t i = 0; i < std::size(reads); ++i) {
        state.partCells = reads[i].cells;
        ASSERT_TRUE(KvTimelineGetSelection(state, root.get(), out));
        // The state keeps cells by row and the record wants them by part, so they are translated
        // into a store inside the record and the pointer aims there. Attribute cells need no such
        // step and are lent.
        ASSERT_EQ(out.chartPartSelection, &out.chartPartStore) << "read " << i;
        EXPECT_EQ(out.chartPartStore, reads[i].expected) << "read " << i;
        EXPECT_EQ(out.minTime, reads[i].minTime) << "read " << i;
        EXPECT_EQ(out.maxTime, reads[i].maxTime) << "read " << i;
        // The address of a set element changes when the set is cleared and filled again, so an
        // equal address shows the store was left as it was. Only read 1 follows a read with the
        // same cells, so only there is this asked.
        if (i == 1) {
            EXPECT_EQ(&*out.chartPartStore.begin(), firstNode) << "the same cells keep their nodes";
        }
        // Every read has at least one cell, so `begin()` can be dereferenced.
        firstNode = &*out.chartPartStore.begin();
    }
}

// Takes a record, wipes the state and the rows, and sets the record again. What comes back can
// only have come from the record.
TEST_F(TimelineSelectionRecord, ARecordHandedBackUnchangedRestoresTheSameState)
{
    rows[1]->selected = rows[4]->selected = true;
    state.active = rows[4];
    state.partCells = {{rows[1], 3}, {rows[4], 7}, {rows[4], 2}};
    KvFrameControlSelection out;
    KvTimelineGetSelection(state, root.get(), out);
    // The record carries chart part cells, and with those the row flags are restored only when
    // this is set.
    out.restoreTreeSelection = true;
    const auto before = selectedFlags();
    const auto cells = state.partCells;

    state = {};
    // The selected flags live in the rows and not in `state`, so resetting `state` does not clear
    // them.
    for (TKVItem* r : rows)
        r->selected = false;
    ASSERT_TRUE(KvTimelineSetSelection(state, root.get(), out, hooks));
    EXPECT_EQ(state.active, rows[4]);
    EXPECT_EQ(state.partCells, cells);
    EXPECT_FALSE(state.chartAttrMode);
    EXPECT_EQ(selectedFlags(), before);
    // The whole restore, with its active row, cells and tree rows, asks for a single repaint.
    EXPECT_EQ(repaints, 1);

    // The panel's own attribute set comes back to itself without a copy.
    state.chartAttrMode = true;
    state.owner = rows[4];
    state.attrCells = {{K::POSY, 4}};
    KvFrameControlSelection attrs;
    KvTimelineGetSelection(state, root.get(), attrs);
    // `attrs` points at `state.attrCells` itself, so source and target are the same set. Emptying
    // the target before reading the source would lose POSY at frame 4. The part cells restored
    // above are still there and must be gone afterwards.
    ASSERT_TRUE(KvTimelineSetSelection(state, root.get(), attrs, hooks));
    EXPECT_TRUE(state.chartAttrMode);
    EXPECT_EQ(state.owner, rows[4]);
    EXPECT_EQ(state.attrCells, (KvTimelineSelection::AttrCells{{K::POSY, 4}}));
    EXPECT_TRUE(state.partCells.empty());
}

// False means that the record held no selection, not that nothing was done: the old cell of row 1
// is dropped and row 2 becomes active all the same.
TEST_F(TimelineSelectionRecord, AnEmptyRecordReturnsFalseAndRepaintsNothingButStillSetsTheActiveRow)
{
    state.partCells = {{rows[1], 3}};
    KvFrameControlSelection empty;
    empty.activePart = &parts[2];
    EXPECT_FALSE(KvTimelineSetSelection(state, root.get(), empty, hooks));
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(state.active, rows[2]);
    EXPECT_TRUE(state.partCells.empty());
}

// The record names row 1 for the tree while row 2 is selected. In the first call the tree list is
// ignored, the cells are taken over and no row is activated through the hook.
TEST_F(TimelineSelectionRecord, OnlyAChartPartSelectionWithoutRestoreLeavesTheRowsSelectedAsTheyWere)
{
    rows[2]->selected = true;
    std::set<KvFrameControlSelection::PartCell> cells{{&parts[4], 1}};
    std::list<KvPart*> tree{&parts[1]};
    KvFrameControlSelection in;
    in.chartPartSelection = &cells;
    in.treePartSelection = &tree;
    in.restoreTreeSelection = false;
    const auto before = selectedFlags();
    ASSERT_TRUE(KvTimelineSetSelection(state, root.get(), in, hooks));
    EXPECT_EQ(selectedFlags(), before);
    EXPECT_EQ(state.partCells, (KvTimelineSelection::PartCells{{rows[4], 1}}));
    EXPECT_TRUE(activations.empty());

    // With the flag the tree follows the record.
    in.restoreTreeSelection = true;
    // The same record again with only the flag changed: now row 1 replaces row 2 in the tree.
    ASSERT_TRUE(KvTimelineSetSelection(state, root.get(), in, hooks));
    EXPECT_TRUE(rows[1]->selected);
    EXPECT_FALSE(rows[2]->selected);
}

// An empty list is not the same as a null one: it still clears the tree, so row 4 loses its flag,
// and the active part is selected in its place.
TEST_F(TimelineSelectionRecord, AnEmptyTreeListSelectsTheActivePartAlone)
{
    rows[4]->selected = true;
    std::list<KvPart*> tree;
    KvFrameControlSelection in;
    in.activePart = &parts[1];
    in.treePartSelection = &tree;
    ASSERT_TRUE(KvTimelineSetSelection(state, root.get(), in, hooks));
    EXPECT_EQ(selectedFlags(), (std::map<int, bool>{{0, false}, {1, true}, {2, false}, {3, false}, {4, false}}));
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].row, rows[1]);
    // -1 stands for the part's own row, with no attribute line.
    EXPECT_EQ(activations[0].kind, -1);
    EXPECT_FALSE(activations[0].exclusive);
}

// Rows 1 and 2 lie above row 3 and must open for it to be seen. Row 4 is folded in the same way
// but lies on another branch, so it shows that only ancestors are opened.
TEST_F(TimelineSelectionRecord, APartUnderFoldedRowsUnfoldsThemAndStoresExpandChildren)
{
    // The fold is kept twice, inverted: `childrenFolded` in the row and `expandChildren` in the
    // part. Both have to change together, so both start out as folded.
    for (int i : {1, 2}) {
        rows[i]->childrenFolded = true;
        parts[i].expandChildren = false;
    }
    rows[4]->childrenFolded = true;
    parts[4].expandChildren = false;
    std::list<KvPart*> tree{&parts[3]};
    std::set<KvAttributeKind> lines{K::POSY, K::POSX};
    KvFrameControlSelection in;
    in.treePartSelection = &tree;
    in.treeAttrSelection = &lines;
    ASSERT_TRUE(KvTimelineSetSelection(state, root.get(), in, hooks));
    for (int i : {1, 2}) {
        EXPECT_FALSE(rows[i]->childrenFolded) << i;
        EXPECT_TRUE(parts[i].expandChildren) << i;
    }
    EXPECT_TRUE(rows[4]->childrenFolded) << "not an ancestor";
    // Two rows were opened, but the hook is told once for the whole change.
    EXPECT_EQ(unfoldCalls, 1);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].row, rows[3]);
    // Written with `std::min`, so the check holds whichever of the two kinds has the smaller
    // value.
    EXPECT_EQ(activations[0].kind, static_cast<int>(std::min(K::POSX, K::POSY))) << "smallest kind";
}

// `gone` stands in all three places of the record: active part, chart cell and tree list. Each
// place drops it alone; the entries for part 2 beside it are still applied and the call returns
// true.
TEST_F(TimelineSelectionRecord, PartsWithoutARowAreSkipped)
{
    KvPart gone;
    std::set<KvFrameControlSelection::PartCell> cells{{&gone, 1}, {&parts[2], 6}};
    std::list<KvPart*> tree{&gone, &parts[2]};
    KvFrameControlSelection in;
    in.activePart = &gone;
    in.chartPartSelection = &cells;
    in.treePartSelection = &tree;
    in.restoreTreeSelection = true;
    ASSERT_TRUE(KvTimelineSetSelection(state, root.get(), in, hooks));
    // An active part that has no row leaves no row active.
    EXPECT_EQ(state.active, nullptr);
    EXPECT_EQ(state.partCells, (KvTimelineSelection::PartCells{{rows[2], 6}}));
    EXPECT_TRUE(rows[2]->selected);
}

// Goes step by step over one state, each step starting from the cells of the last. The first half
// works on part cells of the active row, the second on attribute cells of the current line.
TEST_F(TimelineSelectionRecord, MoveAndToggleWorkOnTheActiveRowOrTheCurrentAttributeLine)
{
    state.active = rows[1];
    KvTimelineMoveChartSelection(state, 4, false);
    EXPECT_TRUE(state.partCells.empty()) << "nothing to move without force";
    // Force makes a cell on the active row where there was none to move.
    KvTimelineMoveChartSelection(state, 4, true);
    EXPECT_EQ(state.partCells, (KvTimelineSelection::PartCells{{rows[1], 4}}));
    state.partCells.emplace(rows[2], 9);
    // Cells are present now, so no force is needed. The move does not shift both of them: the cell
    // of row 2 at frame 9 goes and one cell on the active row remains, at frame 6.
    KvTimelineMoveChartSelection(state, 6, false);
    EXPECT_EQ(state.partCells, (KvTimelineSelection::PartCells{{rows[1], 6}}));
    // The first toggle meets the cell at 6 and removes it, the second finds none at 8 and adds it.
    KvTimelineToggleChartSelection(state, 6);
    KvTimelineToggleChartSelection(state, 8);
    EXPECT_EQ(state.partCells, (KvTimelineSelection::PartCells{{rows[1], 8}}));

    state.chartAttrMode = true;
    state.activeAttr = static_cast<int>(K::ROTZ);
    KvTimelineMoveChartSelection(state, 2, true);
    EXPECT_EQ(state.attrCells, (KvTimelineSelection::AttrCells{{K::ROTZ, 2}}));
    KvTimelineToggleChartSelection(state, 2);
    EXPECT_TRUE(state.attrCells.empty());
    // With no current line there is no kind to make a cell for, so a toggle adds nothing and
    // neither does a forced move.
    state.activeAttr = -1;
    KvTimelineToggleChartSelection(state, 5);
    KvTimelineMoveChartSelection(state, 5, true);
    EXPECT_TRUE(state.attrCells.empty()) << "no current attribute line";
}

// `lastOnPart` is handed to each click by the caller and carries over from one to the next: it
// tells whether the click before was on a part row. The clicks therefore form one sequence, and
// moving a block changes what later ones expect.
TEST_F(TimelineSelectionRecord, RowClickRulesOverTheRecord)
{
    bool lastOnPart = true;
    KvTimelineClick plain;
    KvTimelineClick control;
    control.control = true;
    KvTimelineClick shift;
    shift.shift = true;
    KvTimelineClick right;
    right.left = false;

    // Shift without an anchor selects only its row.
    KvTimelineClickResult r = KvTimelineRowClick(state, root.get(), rows[2], shift, lastOnPart);
    EXPECT_EQ(selectedFlags(), (std::map<int, bool>{{0, false}, {1, false}, {2, true}, {3, false}, {4, false}}));
    EXPECT_TRUE(r.makeCurrent);

    // Plain on 1 then Shift on 4: 1 to 4 in tree order.
    KvTimelineRowClick(state, root.get(), rows[1], plain, lastOnPart);
    KvTimelineRowClick(state, root.get(), rows[4], shift, lastOnPart);
    EXPECT_EQ(selectedFlags(), (std::map<int, bool>{{0, false}, {1, true}, {2, true}, {3, true}, {4, true}}));

    // A right click on a selected row keeps them all.
    r = KvTimelineRowClick(state, root.get(), rows[2], right, lastOnPart);
    EXPECT_EQ(selectedFlags(), (std::map<int, bool>{{0, false}, {1, true}, {2, true}, {3, true}, {4, true}}));
    EXPECT_EQ(state.active, rows[2]);

    // Control on the only selected, active row: none active, nothing current.
    KvTimelineRowClick(state, root.get(), rows[3], plain, lastOnPart);
    r = KvTimelineRowClick(state, root.get(), rows[3], control, lastOnPart);
    EXPECT_EQ(state.active, nullptr);
    EXPECT_TRUE(r.clearCurrent);
    EXPECT_FALSE(r.makeCurrent);

    // Single-click rename: armed only by a second left click right after a part-row click.
    KvTimelineClick single;
    single.renameOnSingleClick = true;
    // The click before this was on row 3, so this one only selects row 1; the next one on the same
    // row arms the rename.
    KvTimelineRowClick(state, root.get(), rows[1], single, lastOnPart);
    EXPECT_TRUE(KvTimelineRowClick(state, root.get(), rows[1], single, lastOnPart).armRename);
    // A null key list will do, as a line click needs the kind to be present and not its keys.
    rows[1]->AttrsMerged[K::POSX] = nullptr;
    KvTimelineAttrLineClick(state, root.get(), rows[1], K::POSX, plain, lastOnPart);
    EXPECT_FALSE(lastOnPart);
    EXPECT_TRUE(state.attrLineMode);
    // Row 1 is clicked again, but the click before was on an attribute line, so the rename is not
    // armed. This click counts as a part-row click, and so the last one below arms it.
    r = KvTimelineRowClick(state, root.get(), rows[1], single, lastOnPart);
    EXPECT_FALSE(r.armRename);
    EXPECT_FALSE(state.attrLineMode) << "a row click ends attribute-line mode";
    EXPECT_TRUE(r.makeCurrent);
    EXPECT_TRUE(KvTimelineRowClick(state, root.get(), rows[1], single, lastOnPart).armRename);
}

// Row 2 shows three lines. The clicks build on each other: a plain one sets the anchor, two with
// Shift stretch and shrink the range, and one with Control takes a line out.
TEST_F(TimelineSelectionRecord, AttributeLineClicksWithShiftAndControl)
{
    bool lastOnPart = true;
    for (K k : {K::POSX, K::POSY, K::ROTZ})
        rows[2]->AttrsMerged[k] = nullptr;
    KvTimelineClick plain, control, shift;
    control.control = true;
    shift.shift = true;
    // Selected on another row beforehand, to show that a line click on row 2 clears the part rows
    // too.
    rows[4]->selected = true;
    KvTimelineClickResult r = KvTimelineAttrLineClick(state, root.get(), rows[2], K::POSX, plain, lastOnPart);
    EXPECT_TRUE(r.activeChanged);
    EXPECT_FALSE(rows[4]->selected);
    EXPECT_EQ(state.treeAttrs, (std::set<K>{K::POSX}));
    KvTimelineAttrLineClick(state, root.get(), rows[2], K::ROTZ, shift, lastOnPart);
    EXPECT_EQ(state.treeAttrs, (std::set<K>{K::POSX, K::POSY, K::ROTZ}));
    EXPECT_EQ(state.anchorAttr, static_cast<int>(K::POSX));
    // The anchor is still POSX, as a Shift click does not move it. The range is counted anew from
    // there and shrinks, so ROTZ drops out.
    KvTimelineAttrLineClick(state, root.get(), rows[2], K::POSY, shift, lastOnPart);
    EXPECT_EQ(state.treeAttrs, (std::set<K>{K::POSX, K::POSY}));
    r = KvTimelineAttrLineClick(state, root.get(), rows[2], K::POSX, control, lastOnPart);
    // Row 2 was active already, so only the set of lines changes.
    EXPECT_FALSE(r.activeChanged);
    EXPECT_EQ(state.treeAttrs, (std::set<K>{K::POSY}));
}

// Both ends belong to the play range, so 10 to 19 has 19 - 10 + 1 = 10 frames.
TEST(TimelineSelectionPlayArea, LengthAndEndsAndTheLeftmostColumn)
{
    KvTimelineSelection state;
    state.playAreaEnabled = true;
    state.playAreaStart = 10;
    state.playAreaEnd = 19;
    int start = -1, end = -1;
    EXPECT_EQ(KvTimelineGetPlayArea(state, &start, &end), 10);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 19);
    // Either end can be left out by passing null, for a caller that wants only the length.
    EXPECT_EQ(KvTimelineGetPlayArea(state, nullptr, nullptr), 10);
    // 50 pixels at 16 a column are three whole columns, 48 pixels, with 2 left over; the pair
    // holds the column and the rest.
    EXPECT_EQ(KvTimelineChartLeftTime(50, 16), std::make_pair(3, 2));
    EXPECT_EQ(KvTimelineChartLeftTime(0, 16), std::make_pair(0, 0));
}

} // namespace
