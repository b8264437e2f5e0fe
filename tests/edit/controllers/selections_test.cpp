#include "../undo/editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include "support/hookscope.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

namespace {

// A time line with a tree part selection; it records the selection it is given back.
class SelectingTimeLine : public IModelFrameControl {
public:
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(visible.begin(), visible.end()); }
    int getCurrentTime() const override { return current; }
    // Copies the selection into the stores inside s and points s at them, so the result does not
    // depend on this object's own containers. An empty tree or chart leaves the matching pointer
    // as it came in, which is how a selection without that half is expressed.
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        s.activePart = active;
        if (!tree.empty()) {
            s.treePartStore.assign(tree.begin(), tree.end());
            s.treePartSelection = &s.treePartStore;
        }
        if (!chart.empty()) {
            s.chartPartStore = chart;
            s.chartPartSelection = &s.chartPartStore;
        }
        return true;
    }
    bool SetFrameControlSelection(const KvFrameControlSelection& s) override
    {
        ++applied;
        // The pointers may lead into a selection that ends with the call, so the contents are
        // copied. A null pointer is recorded as an empty list, which makes the two look alike to a
        // test.
        appliedTree = s.treePartSelection ? std::vector<KvPart*>(s.treePartSelection->begin(),
                                                                 s.treePartSelection->end())
                                          : std::vector<KvPart*>();
        appliedChart = s.chartPartSelection ? *s.chartPartSelection
                                            : std::set<KvFrameControlSelection::PartCell>();
        return 1;
    }
    // Answers from the tree selection alone; a part that has only chart cells does not count as
    // selected here.
    bool isSelectedItem(KvAtom* part) override
    {
        for (KvPart* p : tree)
            if (p == part)
                return true;
        return false;
    }
    std::vector<KvPart*> visible;
    std::vector<KvPart*> tree;
    std::set<KvFrameControlSelection::PartCell> chart;
    KvPart* active = nullptr;
    // Independent of chart: cells may be present without focus, and focus may be set with no cells
    // at all.
    bool chartFocused = false;
    int current = 0;
    int applied = 0;
    std::vector<KvPart*> appliedTree;
    std::set<KvFrameControlSelection::PartCell> appliedChart;
};

// Both part views are overwritten by each call, so they show the latest selection sent and not a
// history.
class SelectionPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    bool timeLineIsChartFocused() override { return timeLine.chartFocused; }
    void layoutSetPartsSelection(const std::list<KvPart*>& parts) override
    {
        layout.assign(parts.begin(), parts.end());
    }
    void partTreeSetSelection(const std::list<KvPart*>& parts) override
    {
        partTree.assign(parts.begin(), parts.end());
    }
    SelectingTimeLine timeLine;
    std::vector<KvPart*> layout;
    std::vector<KvPart*> partTree;
};

using Chain = edittest::PartChain;

// In the first case b goes because a is selected and c goes because b is, leaving a. In the last
// case b stays, since its parent a is not selected, and c goes.
TEST(Selections, ExcludingChildrenKeepsTheTopmostSelectedParts)
{
    Chain chain;
    struct Case {
        std::vector<KvPart*> selected;
        std::vector<KvPart*> kept;
    };
    const std::vector<Case> cases = {
        {{chain.a, chain.b, chain.c}, {chain.a}},
        // Only the direct parent counts: c's parent b is not selected.
        {{chain.a, chain.c}, {chain.a, chain.c}},
        {{chain.b, chain.c}, {chain.b}},
    };
    for (const Case& test : cases) {
        // A fresh port for each case, so the count of applied selections starts from 0.
        SelectionPort port;
        kvtest::HookScope views(&KvSetEditorViewPort, &port);
        port.timeLine.tree = test.selected;
        port.timeLine.active = test.selected.front();
        gController.ExcludeChildSelection(nullptr);
        EXPECT_EQ(port.timeLine.applied, 1);
        EXPECT_EQ(port.timeLine.appliedTree, test.kept);
        EXPECT_EQ(port.layout, test.kept);
        EXPECT_EQ(port.partTree, test.kept);

        // With a target the selection is reshaped in place and nothing is applied.
        KvFrameControlSelection target;
        // The target goes in empty and comes back filled from the time line. The fake's tree still
        // holds the full selection, because applying a selection writes appliedTree and not tree.
        gController.ExcludeChildSelection(&target);
        // Still the 1 from the call with null above.
        EXPECT_EQ(port.timeLine.applied, 1);
        ASSERT_NE(target.treePartSelection, nullptr);
        EXPECT_EQ(std::vector<KvPart*>(target.treePartSelection->begin(),
                                       target.treePartSelection->end()),
                  test.kept);
    }
}

// Unlike the tree case, a gap in the chain does not save a part: b has no cell, yet c at frame 7
// goes because its grandparent a has one at frame 3. The frames need not match.
TEST(Selections, ExcludingChildrenInTheChartDropsCellsUnderAnySelectedAncestor)
{
    Chain chain;
    SelectionPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    port.timeLine.visible = {chain.a, chain.b, chain.c};
    port.timeLine.chart = {{chain.a, 3}, {chain.c, 7}};
    port.timeLine.active = chain.a;
    gController.ExcludeChildSelection(nullptr);
    EXPECT_EQ(port.timeLine.appliedChart,
              (std::set<KvFrameControlSelection::PartCell>{{chain.a, 3}}));
    EXPECT_EQ(port.layout, std::vector<KvPart*>{chain.a});
}

TEST(Selections, AnEmptySelectionClearsThePartViewsAndKeepViewSelectionsReachesTheTimeLineOnly)
{
    SelectionPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    Chain chain;
    // Filled beforehand so that keeping and clearing give different results.
    port.layout = {chain.a};
    port.partTree = {chain.a};
    KvFrameControlSelection keep;
    keep.keepViewSelections = true;
    EXPECT_EQ(gController.SetFrameControlSelection(keep), 1);
    EXPECT_EQ(port.partTree, std::vector<KvPart*>{chain.a});
    KvFrameControlSelection empty;
    gController.SetFrameControlSelection(empty);
    EXPECT_TRUE(port.layout.empty());
    EXPECT_TRUE(port.partTree.empty());
    // Both calls reached the time line, the one that kept the views and the one that cleared them.
    EXPECT_EQ(port.timeLine.applied, 2);

    // Without a time line the other views still follow and the result is 0.
    KvEditorViewPort none;
    kvtest::HookScope noTimeLine(&KvSetEditorViewPort, &none);
    EXPECT_EQ(gController.SetFrameControlSelection(empty), 0);
}

// Three starting points: chart cells, a focused chart without cells, and a tree selection.
TEST(Selections, IncludingChildrenAddsEveryDescendantOnce)
{
    using Cells = std::set<KvFrameControlSelection::PartCell>;
    Chain chain;
    {
        SelectionPort port;
        kvtest::HookScope views(&KvSetEditorViewPort, &port);
        port.timeLine.chartFocused = true;
        // Children are added at the frame of their ancestor's cell. Both a and b lead to c at
        // frame 3, which the set holds once.
        port.timeLine.chart = {{chain.a, 3}, {chain.b, 3}};
        port.timeLine.active = chain.a;
        gController.IncludeChildSelection(nullptr);
        EXPECT_EQ(port.timeLine.appliedChart, (Cells{{chain.a, 3}, {chain.b, 3}, {chain.c, 3}}));
    }
    {
        SelectionPort port;
        kvtest::HookScope views(&KvSetEditorViewPort, &port);
        port.timeLine.chartFocused = true;
        port.timeLine.active = chain.b;
        // With no cells to start from, the active part at the current time is used: b at 12 brings
        // in c at 12, while the parent a stays out.
        port.timeLine.current = 12;
        gController.IncludeChildSelection(nullptr);
        EXPECT_EQ(port.timeLine.appliedChart, (Cells{{chain.b, 12}, {chain.c, 12}}));
    }
    {
        SelectionPort port;
        kvtest::HookScope views(&KvSetEditorViewPort, &port);
        // The result here is a vector, so a b added again as a child of a, or a c reached twice,
        // would show up.
        port.timeLine.tree = {chain.a, chain.b};
        port.timeLine.active = chain.a;
        gController.IncludeChildSelection(nullptr);
        EXPECT_EQ(port.timeLine.appliedTree,
                  (std::vector<KvPart*>{chain.a, chain.b, chain.c}));
    }
}

TEST(Selections, TheLowestPartAndThePlayRange)
{
    Chain chain;
    EXPECT_EQ(gController.GetPartAtLowestLayer({}), nullptr);
    EXPECT_EQ(gController.GetPartAtLowestLayer({chain.c, chain.a, chain.b}), chain.c);
    EXPECT_EQ(gController.GetPartAtLowestLayer({chain.b, chain.a}), chain.b);
    // Belongs to no chain, and must not displace a part that does.
    KvPart stray;
    EXPECT_EQ(gController.GetPartAtLowestLayer({chain.a, &stray}), chain.a);

    struct RangePort : KvEditorViewPort {
        KvPlayRange range{false, 4, 9, 30};
        KvPlayRange playbackPlayRange() override { return range; }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // Values the port never returns, so the checks below prove that both were written.
    int start = -1, end = -1;
    // With the range off the length is 0, but the start and end are still filled in.
    EXPECT_EQ(gController.GetPlayRange(&start, &end), 0);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
    port.range.on = true;
    // Both ends count: 9 - 4 + 1 = 6. The start pointer may be null.
    EXPECT_EQ(gController.GetPlayRange(nullptr, &end), 6);
}

} // namespace

// The views take parts while the chart selects cells, so cells of one part must collapse: a at 1,
// a at 2 and c at 4 give a and c.
TEST(Selections, ChartCellsReachThePartViewsAsEachSelectedPartOnce)
{
    SelectionPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    Chain chain;
    using Cells = std::set<KvFrameControlSelection::PartCell>;
    // One after another, so a selection after a larger or a smaller one is seen too.
    std::vector<Cells> cases = {
        {{chain.a, 1}, {chain.a, 2}, {chain.c, 4}},
        {{chain.b, 0}},
        {{chain.a, 3}, {chain.b, 3}, {chain.b, 5}, {chain.c, 0}, {chain.c, 9}},
        {{chain.c, 2}, {chain.a, 2}},
    };
    // Parts with many frames each, around one with a single frame, and a long run last.
    Cells runs = {{chain.b, 7}};
    // With b's single cell this makes 61 cells for three parts.
    for (int frame = 0; frame < 30; ++frame)
        runs.insert({{chain.a, frame}, {chain.c, frame * 2}});
    cases.push_back(runs);
    Cells last;
    for (int frame = 0; frame < 9; ++frame)
        last.insert({chain.c, frame});
    cases.push_back(last);
    for (const Cells& cells : cases) {
        KvFrameControlSelection selection;
        // Needs at least one cell, which every case has.
        selection.activePart = cells.begin()->first;
        selection.chartPartStore = cells;
        selection.chartPartSelection = &selection.chartPartStore;
        gController.SetFrameControlSelection(selection);
        std::set<KvPart*> parts;
        for (const auto& cell : cells)
            parts.insert(cell.first);
        // The set yields the parts in pointer order, and the views are expected to receive them in
        // that same order.
        const std::vector<KvPart*> expected(parts.begin(), parts.end());
        EXPECT_EQ(port.layout, expected);
        EXPECT_EQ(port.partTree, expected);
    }
}
