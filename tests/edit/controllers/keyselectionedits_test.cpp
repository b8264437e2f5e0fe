// Removing and moving the keys of the time line's selection, each as one undo step.

#include "currentpack.h"

#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// A time line whose chart holds the given part cells.
class ChartTimeLine : public IModelFrameControl {
public:
    // The chart sorts its parts by their rows.
    void getVisibleItems(std::list<KvAtom*>& rows) override
    {
        rows.clear();
        for (const auto& [part, frame] : chart)
            if (rows.empty() || rows.back() != part)
                rows.push_back(part);
    }
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        s.chartPartStore = chart;
        // A chart holds part cells or attribute cells, not both.
        if (attrs.empty())
            s.chartPartSelection = &s.chartPartStore;
        else
            s.chartAttrSelection = &attrs;
        return true;
    }
    std::set<KvFrameControlSelection::PartCell> chart;
    // Attribute cells of the current part's rows, when given.
    std::set<KvFrameControlSelection::AttrCell> attrs;
};

class ChartPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    ChartTimeLine timeLine;
};

std::vector<int> times(KvAnimation* animation, KvPart* part, KvAttributeKind kind)
{
    std::vector<int> out;
    const KvPartAnime* partAnime = animation->anime(part);
    if (const KvAttrKeyList* list = partAnime ? partAnime->keyframes(kind) : nullptr)
        for (const auto& [time, key] : list->keyframeDic())
            out.push_back(time);
    return out;
}

struct Selected {
    Selected() { p.select("walk", "body"); }
    EditScope scope;
    CurrentPack p;
    ChartPort port;
    kvtest::HookScopeOf<&KvSetEditorViewPort> views{&KvSetEditorViewPort, &port};
    KvAnimation* walk() const { return p.pack->anime("walk"); }
};

TEST(KeySelectionEdits, TheChartCellsOrTheGivenCellsLoseTheirKeysInOneStep)
{
    Selected s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* body = s.p.part("body");
    KvPart* arm = s.p.part("arm");
    const std::string before = s.p.saved();

    // Nothing selected and no cells: nothing happens.
    gModelController.RemoveKeyframesInSelection();
    EXPECT_FALSE(s.p.buffer()->undo());

    s.port.timeLine.chart = {{body, 10}, {arm, 5}};
    gModelController.RemoveKeyframesInSelection();
    EXPECT_EQ(times(s.walk(), body, KvAttributeKind::POSX), std::vector<int>{0});
    EXPECT_EQ(times(s.walk(), arm, KvAttributeKind::CELL), std::vector<int>{0});
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before);

    // Given cells take the place of the chart's.
    const std::vector<std::pair<KvPart*, int>> cells{{arm, 0}};
    gModelController.RemoveKeyframesInSelection(&cells);
    EXPECT_EQ(times(s.walk(), arm, KvAttributeKind::CELL), std::vector<int>{5});
    EXPECT_EQ(times(s.walk(), body, KvAttributeKind::POSX), (std::vector<int>{0, 10}));
    ASSERT_TRUE(s.p.buffer()->undo());

    // The selection form needs chart cells of its own.
    KvFrameControlSelection own;
    gModelController.RemoveKeyframesInSelection(own);
    EXPECT_FALSE(s.p.buffer()->undo());
    own.AddPartSelection(body, 0);
    gModelController.RemoveKeyframesInSelection(own);
    EXPECT_EQ(times(s.walk(), body, KvAttributeKind::POSX), std::vector<int>{10});
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.saved(), before);
}

TEST(KeySelectionEdits, TheSelectedKeysMoveByTheOffsetInOneStep)
{
    Selected s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* body = s.p.part("body");
    // The time line follows the keys; the frame the animation remembers is left out.
    const std::string before = s.p.savedKeys();
    s.port.timeLine.chart = {{body, 10}};

    gModelController.MoveKeyframe(10, 10, false, false);
    EXPECT_FALSE(s.p.buffer()->undo()) << "no offset, no step";

    gModelController.MoveKeyframe(10, 7, false, false);
    EXPECT_EQ(times(s.walk(), body, KvAttributeKind::POSX), (std::vector<int>{0, 7}));
    const std::string moved = s.p.savedKeys();
    ASSERT_TRUE(s.p.buffer()->undo());
    EXPECT_EQ(s.p.savedKeys(), before);
    ASSERT_TRUE(s.p.buffer()->redo());
    EXPECT_EQ(s.p.savedKeys(), moved);
    ASSERT_TRUE(s.p.buffer()->undo());

    // A current part without a part animation moves nothing.
    s.p.select("walk", "bone");
    gModelController.MoveKeyframe(10, 7, false, false);
    EXPECT_EQ(s.p.savedKeys(), before);
}

} // namespace

namespace {

KvInterpolationType ipTypeAt(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int frame)
{
    const KvKeyframe* key = animation->anime(part)->keyframe(kind, frame);
    return key ? key->ipType : KvInterpolationType::invalid;
}

// The selected keys turn linear: the chart's part cells, else its attribute cells.
TEST(KeySelectionEdits, TheSelectedKeysTurnLinearByTheChartsPartCellsElseItsAttributeCells)
{
    Selected s;
    ASSERT_TRUE(s.p.loaded);
    KvPart* body = s.p.part("body");
    ASSERT_EQ(ipTypeAt(s.walk(), body, KvAttributeKind::POSX, 0), KvInterpolationType::bezier);
    ASSERT_EQ(ipTypeAt(s.walk(), body, KvAttributeKind::POSX, 10), KvInterpolationType::bezier);

    s.port.timeLine.chart = {{body, 0}};
    EXPECT_TRUE(gModelController.ChangeIpTypeAfterFunc(nullptr));
    EXPECT_EQ(ipTypeAt(s.walk(), body, KvAttributeKind::POSX, 0), KvInterpolationType::linear);
    EXPECT_EQ(ipTypeAt(s.walk(), body, KvAttributeKind::POSX, 10), KvInterpolationType::bezier);

    s.port.timeLine.chart.clear();
    s.port.timeLine.attrs = {{KvAttributeKind::POSX, 10}};
    EXPECT_TRUE(gModelController.ChangeIpTypeAfterFunc(nullptr));
    EXPECT_EQ(ipTypeAt(s.walk(), body, KvAttributeKind::POSX, 10), KvInterpolationType::linear);
}

} // namespace
