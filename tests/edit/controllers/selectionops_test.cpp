// Part selections handed over whole, blank cells dropped, attribute cells cleared, and the
// time-line and project-tree pass-throughs.

#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// A time line that works both ways: it hands out the selection a test has put into its fields and
// records the last one applied to it. What is applied doesn't flow back into what it hands out.
class HoldingTimeLine : public IModelFrameControl {
public:
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(visible.begin(), visible.end()); }
    int getCurrentTime() const override { return 0; }
    // In the selection a null pointer means "not given", which differs from an empty set. Parts of
    // the selection whose flag is off are therefore left untouched. The tree and chart pointers
    // lead into `s` itself, so they are valid only as long as `s` is.
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        s.activePart = active;
        if (hasTree) {
            s.treePartStore = tree;
            s.treePartSelection = &s.treePartStore;
        }
        if (hasChart) {
            s.chartPartStore = chart;
            s.chartPartSelection = &s.chartPartStore;
        }
        if (hasAttr) {
            // The attribute cells are handed over as a heap set; the flag on the next line marks
            // it as owned by `s`.
            s.chartAttrSelection = new std::set<KvFrameControlSelection::AttrCell>(attr);
            s.ownsChartAttrSelection = true;
        }
        return true;
    }
    // Copies what it is given, as the selection and its sets may be gone once the call returns. It
    // records even when `answer` is false.
    bool SetFrameControlSelection(const KvFrameControlSelection& s) override
    {
        ++applied;
        appliedActive = s.activePart;
        // A tree that isn't given and an empty one both end up as an empty vector here.
        appliedTree = s.treePartSelection ? std::vector<KvPart*>(s.treePartSelection->begin(),
                                                                 s.treePartSelection->end())
                                          : std::vector<KvPart*>();
        appliedChart = s.chartPartSelection ? *s.chartPartSelection
                                            : std::set<KvFrameControlSelection::PartCell>();
        // Kept separately because an absent and an empty attribute selection would look the same
        // in `appliedAttr`.
        appliedHasAttr = s.chartAttrSelection != nullptr;
        appliedAttr = s.chartAttrSelection ? *s.chartAttrSelection
                                           : std::set<KvFrameControlSelection::AttrCell>();
        return answer;
    }
    // What the time line answers an applied selection.
    bool answer = true;

    std::vector<KvPart*> visible;
    KvPart* active = nullptr;
    bool hasTree = false, hasChart = false, hasAttr = false;
    std::list<KvPart*> tree;
    std::set<KvFrameControlSelection::PartCell> chart;
    std::set<KvFrameControlSelection::AttrCell> attr;
    int applied = 0;
    KvPart* appliedActive = nullptr;
    std::vector<KvPart*> appliedTree;
    std::set<KvFrameControlSelection::PartCell> appliedChart;
    bool appliedHasAttr = false;
    std::set<KvFrameControlSelection::AttrCell> appliedAttr;
};

class OpsPort : public KvEditorViewPort {
public:
    // With `withTimeLine` off it returns null, as an editor without a time line would.
    IModelFrameControl* frameControl() override { return withTimeLine ? &timeLine : nullptr; }
    // Recorded apart from `calls`, so a test that compares `calls` doesn't see layout updates.
    void layoutSetPartsSelection(const std::list<KvPart*>& parts) override
    {
        layout.assign(parts.begin(), parts.end());
    }
    void curveEditorClearKeySelection() override { calls.push_back("clearKeys"); }
    void timeLineZoomIn() override { calls.push_back("zoomIn"); }
    void timeLineZoomOut() override { calls.push_back("zoomOut"); }
    void timeLineFoldOrExpand() override { calls.push_back("fold"); }
    void projectTreeRemoveObject(KvObject* parent, KvObject* removed) override
    {
        // Tells the two ways of calling apart, so a test can see whether a parent was passed.
        calls.push_back(parent ? "remove with parent" : "remove");
        removedObject = removed;
    }
    // The type is written without a check, while the text may be null and is then skipped.
    KvObject* projectTreeLastSelection(std::string* type, std::string* text) override
    {
        *type = "animation";
        if (text)
            *text = "walk";
        return lastSelected;
    }

    bool withTimeLine = true;
    HoldingTimeLine timeLine;
    std::vector<KvPart*> layout;
    std::vector<std::string> calls;
    KvObject* removedObject = nullptr;
    KvObject* lastSelected = nullptr;
};

// `views` comes last and is therefore destroyed first, so the hook scope ends while the port it
// registered still exists.
struct OpsScope {
    EditScope edit;
    CurrentPack p;
    OpsPort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
};

TEST(SelectionOps, APartListIsHandedToTheTimeLineAndTheViewsAndReadBack)
{
    OpsScope s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* body = s.p.part("body");
    KvPart* arm = s.p.part("arm");
    const std::list<KvPart*> parts = {body, arm};
    s.port.timeLine.answer = false;
    // The time line's false comes back as 0, and its true as 1 below.
    EXPECT_EQ(gController.SetPartsSelection(parts, arm), 0) << "the time line's answer";
    s.port.timeLine.answer = true;
    EXPECT_EQ(gController.SetPartsSelection(parts, arm), 1);
    EXPECT_EQ(s.port.timeLine.appliedActive, arm);
    EXPECT_EQ(s.port.timeLine.appliedTree, (std::vector<KvPart*>{body, arm}));
    EXPECT_EQ(s.port.layout, (std::vector<KvPart*>{body, arm}));

    // `hasTree` is still off, so the time line gives no tree at all; that must read as an empty
    // list. What was just applied doesn't show up here.
    EXPECT_TRUE(gController.GetPartsSelectionInTree().empty());
    s.port.timeLine.hasTree = true;
    s.port.timeLine.tree = {arm};
    EXPECT_EQ(gController.GetPartsSelectionInTree(), std::list<KvPart*>{arm});
}

TEST(SelectionOps, BlankChartCellsAreDroppedAndKeyedOnesKept)
{
    OpsScope s;
    ASSERT_TRUE(s.p.loaded);
    s.p.select("walk", "body");
    KvAnimation* walk = s.p.pack->anime("walk");
    KvPart* body = s.p.part("body");
    KvPart* arm = s.p.part("arm");
    // walk keys body's POSX at 0 and 10, and arm's CELL at 0 and 5.
    ASSERT_NE(walk->anime(body)->allKeyframesAt(0, nullptr), 0);
    ASSERT_EQ(walk->anime(body)->allKeyframesAt(6, nullptr), 0);
    s.port.timeLine.hasChart = true;
    // One keyed and one blank cell for each part: body at 0 and arm at 5 stay, both cells at 6 go.
    // Arm isn't the current part, so chart cells are judged by the part they name.
    s.port.timeLine.chart = {{body, 0}, {body, 6}, {arm, 5}, {arm, 6}};
    gController.ExcludeBlankSelection();
    EXPECT_EQ(s.port.timeLine.applied, 1);
    EXPECT_EQ(s.port.timeLine.appliedChart,
              (std::set<KvFrameControlSelection::PartCell>{{body, 0}, {arm, 5}}));

    // Attribute cells are judged on the current part's keys of that kind.
    s.port.timeLine.hasChart = false;
    s.port.timeLine.hasAttr = true;
    // An attribute cell names no part, so body, the current one, decides. POSX has a key at 0 but
    // not at 6, and body has no POSY key at 0, so one cell is left.
    s.port.timeLine.attr = {{KvAttributeKind::POSX, 0}, {KvAttributeKind::POSX, 6},
                            {KvAttributeKind::POSY, 0}};
    gController.ExcludeBlankSelection();
    EXPECT_EQ(s.port.timeLine.applied, 2);
    EXPECT_EQ(s.port.timeLine.appliedAttr,
              (std::set<KvFrameControlSelection::AttrCell>{{KvAttributeKind::POSX, 0}}));

    // Without a current part nothing is read or applied.
    s.p.project->setCurrentPart(nullptr);
    gController.ExcludeBlankSelection();
    EXPECT_EQ(s.port.timeLine.applied, 2);
}

// The cleared selection has to be given as an empty set and not left out, because a null pointer
// would mean that nothing is said about attribute cells.
TEST(SelectionOps, ClearingAttributeCellsGivesThePartAnEmptyAttributeSelection)
{
    OpsScope s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* arm = s.p.part("arm");
    gController.ClearAttrSelection(arm);
    EXPECT_EQ(s.port.timeLine.applied, 1);
    EXPECT_EQ(s.port.timeLine.appliedActive, arm);
    EXPECT_TRUE(s.port.timeLine.appliedHasAttr) << "present";
    EXPECT_TRUE(s.port.timeLine.appliedAttr.empty()) << "and empty";
    EXPECT_TRUE(s.port.layout.empty()) << "straight to the time line, no other view";
    EXPECT_EQ(s.port.calls, std::vector<std::string>{"clearKeys"});

    // Without a time line the curve editor still drops its keys.
    s.port.withTimeLine = false;
    // The time line is optional here: the call must cope with a null frame control and still reach
    // the curve editor.
    gController.ClearAttrSelection(arm);
    EXPECT_EQ(s.port.calls, (std::vector<std::string>{"clearKeys", "clearKeys"}));
}

TEST(SelectionOps, PassThroughsReachTheirViews)
{
    OpsScope s;
    ASSERT_TRUE(s.p.loaded);
    gController.FrameControlZoomIn();
    gController.FrameControlZoomOut();
    gController.FrameControlFoldOrExpand();
    // Expected as "remove", that is, with no parent passed along.
    gController.RemoveObjectFromSourceTree(s.p.pack);
    EXPECT_EQ(s.port.calls, (std::vector<std::string>{"zoomIn", "zoomOut", "fold", "remove"}));
    EXPECT_EQ(s.port.removedObject, s.p.pack);

    s.port.lastSelected = s.p.pack->anime("walk");
    std::string type, text;
    EXPECT_EQ(gController.GetSourceListSelection(type, &text), s.p.pack->anime("walk"));
    EXPECT_EQ(type, "animation");
    EXPECT_EQ(text, "walk");
    // The text is optional for the caller; null has to get through to the view without being
    // written to.
    EXPECT_EQ(gController.GetSourceListSelection(type, nullptr), s.p.pack->anime("walk"));
}

} // namespace
