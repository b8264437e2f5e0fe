// What lies under the pointer on the canvas and what an area selects, on the fixture pack's
// played states.

#include "canvasmodel.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/options/option.h"
#include "views/canvas/canvasviewport.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/layoutfunc.h"
#include "views/timeline/modelframecontrolholder.h"
#include "views/timeline/timelinescene.h"

#include <gtest/gtest.h>

#include <functional>

using canvastest::CurrentCore;
using canvastest::ViewSettingsScope;
using canvastest::PlayedPack;
using canvastest::TimeLinePort;

namespace {

// Corners run top left, top right, bottom right, bottom left with world Y up. A centre of (10, 0)
// and a half of 20 give x from -10 to 30 and y from 20 to -20.
LayoutViewRenderPart square(KvPart* part, KvVector2 centre, float half)
{
    LayoutViewRenderPart e;
    e.part = part;
    e.vertex[0] = {centre.x - half, centre.y + half};
    e.vertex[1] = {centre.x + half, centre.y + half};
    e.vertex[2] = {centre.x + half, centre.y - half};
    e.vertex[3] = {centre.x - half, centre.y - half};
    return e;
}

class CanvasPicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing below runs on a pack
        // that did not load.
        ASSERT_TRUE(p.pack.loaded);
        core().Rebuild(p.animation);
        core().setTargetScreeenSize(800, 600);
        core().GetCamera().ZoomSetup(100);
        // The fixture's parts have no HIDE keys, which hides them for good: show them all.
        KvAnimeState* played = p.controller->animeState();
        for (int i = 0; i < played->partCount; ++i)
            played->partStateAt(i)->hide = false;
    }
    LayoutCore& core() { return c.core; }
    LayoutPartsSelecter& selecter() { return core().GetSelecter(); }
    PlayedPack p;
    CurrentCore c;
    ViewSettingsScope settings;
};

} // namespace

TEST_F(CanvasPicking, TheNearerCentreWinsWhateverTheDrawingOrderAndTiesGoToTheFront)
{
    KvPart* body = p.part("body");
    KvPart* arm = p.part("arm");
    struct Row {
        bool armInFront;
        KvVector2 pointer;
        KvPart* expected;
    };
    // Both squares reach 20 units from their centres, so each pointer lies in both and distance
    // has to decide. At (8, 0) the arm is 2 away and the body 8; at (5, 0) both are 5 away and the
    // order breaks the tie.
    const Row rows[] = {
        {true, {8, 0}, arm},     // nearer the arm's centre (10, 0)
        {false, {8, 0}, arm},    // ... also when the arm is drawn behind
        {true, {1, 0}, body},    // nearer the body's centre (0, 0)
        {false, {1, 0}, body},
        {true, {5, 0}, arm},     // equally far: the front one
        {false, {5, 0}, body},
    };
    // Checked up front so that a wrong pick below cannot come from a part that refuses touches.
    ASSERT_TRUE(core().isTouchable(body, p.state("body")));
    ASSERT_TRUE(core().isTouchable(arm, p.state("arm")));
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.armInFront << " " << row.pointer.x);
        // The list outlives a row; without this the second row would find four hits instead of
        // two.
        selecter().clearCheckList();
        const LayoutViewRenderPart b = square(body, {0, 0}, 20);
        const LayoutViewRenderPart a = square(arm, {10, 0}, 20);
        // The part added last counts as the one in front, so the arm goes in second when it should
        // cover the body. The hit list comes back in the opposite order, last added first.
        selecter().addCheckParts(row.armInFront ? b : a);
        selecter().addCheckParts(row.armInFront ? a : b);
        LayoutViewRenderPart out;
        std::vector<LayoutViewRenderPart> hits;
        EXPECT_EQ(core().getPartAtPoint(row.pointer, &out, 0, &hits), row.expected);
        EXPECT_EQ(out.part, row.expected);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].part, row.armInFront ? arm : body) << "front to back";
    }
    EXPECT_EQ(core().getPartAtPoint({100, 100}, nullptr, 0, nullptr), nullptr);
    // The third argument limits the distance to a centre, and the 0 passed above sets no limit.
    // Here the arm is nearest at 2 units, which is beyond 1, so nothing is picked although both
    // squares contain the point.
    EXPECT_EQ(core().getPartAtPoint({8, 0}, nullptr, 1.0f, nullptr), nullptr)
        << "no centre within the limit";
}

TEST_F(CanvasPicking, ABoneBeatsALargerSpriteUnlessTheSpriteIsAHundredTimesNearer)
{
    KvPart* bone = p.part("bone");
    KvPart* body = p.part("body");
    KvPartState* state = p.state("bone");
    ASSERT_TRUE(state);
    KvVector2 shape[4];
    LayoutFunc::makeBonePartVertices(state, shape); // base, upper, tip, lower
    // A quarter of the way from the base to the tip: on the bone, off its centre.
    const KvVector2 pointer{shape[0].x + (shape[2].x - shape[0].x) * 0.25f,
                            shape[0].y + (shape[2].y - shape[0].y) * 0.25f};
    KvVector2 centre;
    LayoutCalc::CalcBoundAABB(shape, 4, nullptr, &centre, nullptr);
    const float boneDistance = KvVector2::distance(pointer, centre);
    // With the pointer on the centre the three rows would all put the sprite at distance zero and
    // could not be told apart.
    ASSERT_GT(boneDistance, 1.0f);

    struct Row {
        float spriteDistance; // of the sprite's centre from the pointer
        bool boneDisp;
        KvPart* expected;
    };
    // Were the bone 10 units away, the sprite would be 0.2 away in the first row, 50 times nearer,
    // and still lose. In the second it is 0.05 away, 200 times nearer, and wins. With bones not
    // displayed the sprite wins at the first distance too.
    const Row rows[] = {
        {boneDistance * 0.02f, true, bone},
        {boneDistance * 0.005f, true, body},
        {boneDistance * 0.02f, false, body},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spriteDistance);
        settings.settings().boneDisp = row.boneDisp;
        selecter().clearCheckList();
        // The bone goes in first and so lies behind the sprite; its win in the first row owes
        // nothing to drawing order.
        selecter().addCheckParts(square(bone, {0, 0}, 1)); // the bone's own shape decides
        // Shifted along x alone, so the centre is exactly spriteDistance from the pointer, and
        // large enough to contain the pointer in each row.
        selecter().addCheckParts(
            square(body, {pointer.x + row.spriteDistance, pointer.y}, 500));
        EXPECT_EQ(core().getPartAtPoint(pointer, nullptr, 0, nullptr), row.expected);
    }
}

TEST_F(CanvasPicking, TheHitListHoldsLockedAndTinyPartsButALockedPartIsNeverPicked)
{
    KvPart* body = p.part("body");
    core().MakeHitTestList();
    ASSERT_TRUE(selecter().getViewRenderPart(body));
    // Copied by value because the list that the returned pointer refers to is emptied before the
    // entry is used again.
    const LayoutViewRenderPart entry = *selecter().getViewRenderPart(body);
    // This local hides the fixture member of the same name inside the test body; core() still goes
    // through the member.
    KvVector2 c;
    LayoutCalc::CalcBoundAABB(entry.vertex, 4, nullptr, &c, nullptr);
    // Only the body, in front of everything else.
    selecter().clearCheckList();
    selecter().addCheckParts(entry);
    EXPECT_EQ(core().getPartAtPoint(c, nullptr, 0, nullptr), body);
    body->locked = true;
    // Rebuilt after locking, to show that the lock is applied when picking and not when the list
    // is made. The full list also holds other parts that may lie under the point, so the check is
    // for "not the body" and not for null.
    core().MakeHitTestList();
    EXPECT_TRUE(selecter().getViewRenderPart(body)) << "still in the list";
    EXPECT_NE(core().getPartAtPoint(c, nullptr, 0, nullptr), body);
    body->locked = false;

    // A part narrower than 16 screen pixels is hit 16 pixels either side of its position.
    KvPartState* state = p.state("body");
    // Two zooms show that the margin is measured on the screen: 16 pixels are 16 world units at
    // 100 percent and 8 at 200. The shape is 200 units tall, well over the limit at both, so its y
    // values must not change.
    for (float zoom : {100.0f, 200.0f}) {
        core().GetCamera().ZoomSetup(zoom);
        const KvVector3 pos = state->layoutPos();
        KvVector2 thin[4] = {{pos.x - 1, pos.y + 100}, {pos.x + 1, pos.y + 100},
                             {pos.x + 1, pos.y - 100}, {pos.x - 1, pos.y - 100}};
        // Widens the four corners in place, so thin holds the result afterwards.
        core().ModifyPartSize(body, thin);
        const float m = 1600.0f / zoom;
        EXPECT_FLOAT_EQ(thin[0].x, pos.x - m);
        EXPECT_FLOAT_EQ(thin[2].x, pos.x + m);
        EXPECT_FLOAT_EQ(thin[0].y, pos.y + 100) << "tall enough: y stays";
    }
}

TEST_F(CanvasPicking, AnAreaSelectsPartsStrictlyInsideAndNotThoseOnItsEdge)
{
    // Declared before the hook scope and so destroyed after it; the scope is given this object's
    // address.
    TimeLinePort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views(&KvSetEditorViewPort, &port);
    core().MakeHitTestList();
    // Elements 12 and 13 of the matrix hold the x and y translation. The rest of the matrix stays
    // as the animation left it.
    auto place = [&](const char* name, float x, float y) {
        KvPartState* s = p.state(name);
        s->worldMatrix[12] = x;
        s->worldMatrix[13] = y;
    };
    place("body", 10, 10);  // inside
    place("arm", 0, 20);    // on the left edge
    place("skin", 30, -10); // on the bottom edge
    place("bone", 15, 5);   // inside, but a bone
    // Two opposite corners, (0, 40) and (50, -10), span x from 0 to 50 and y from -10 to 40. The
    // arm at x 0 and the skin at y -10 therefore sit exactly on an edge.
    core().setSelectArea(0, 0, 40);
    core().setSelectArea(1, 50, -10);

    struct Row {
        bool boneDisp;
        std::list<KvPart*> expected;
    };
    const Row rows[] = {
        {true, {p.part("body"), p.part("bone")}},
        {false, {p.part("body")}},
    };
    for (const Row& row : rows) {
        settings.settings().boneDisp = row.boneDisp;
        core().selectPartInArea();
        // Sorting by address makes the comparison independent of the order in which parts were
        // found. It works on a copy, because the checks below need the port's own order: its front
        // is the current part.
        std::list<KvPart*> picked = port.tree;
        picked.sort();
        std::list<KvPart*> expected = row.expected;
        expected.sort();
        EXPECT_EQ(picked, expected) << row.boneDisp;
        EXPECT_EQ(core().GetCurrentPart(), port.tree.empty() ? nullptr : port.tree.front());
        EXPECT_EQ(core().GetSelecter().selectedParts, port.tree) << "the canvas follows";
    }
}

TEST_F(CanvasPicking, APressChangesTheSelectionThroughTheEditor)
{
    TimeLinePort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views(&KvSetEditorViewPort, &port);
    KvPart* body = p.part("body");
    KvPart* arm = p.part("arm");
    struct Step {
        KvPart* part;
        bool toggle;
        std::list<KvPart*> selection;
        KvPart* current;
    };
    // The steps share one selection and build on each other, so their order matters. The lists are
    // compared in order too: a part added with the toggle goes to the back.
    const Step steps[] = {
        {body, false, {body}, body},
        {arm, true, {body, arm}, arm},    // Control adds and makes current
        {arm, true, {body}, body},        // ... and takes out, the last left current
        {body, true, {}, nullptr},        // the only selected part: nothing left
        {arm, false, {arm}, arm},
        {body, false, {body}, body},      // a plain press selects the part alone
    };
    for (const Step& step : steps) {
        core().changePartSelection(step.part, step.toggle);
        EXPECT_EQ(port.tree, step.selection);
        EXPECT_EQ(core().GetCurrentPart(), step.current);
        EXPECT_EQ(core().GetSelecter().selectedParts, step.selection);
    }

    // The press position has to be set before the press, since the area starts there. The
    // fractions are cut off towards zero: 12.7 becomes 12 and -3.2 becomes -3, where rounding down
    // would give -4.
    core().setPressWorldPos({12.7f, -3.2f});
    // No part and no toggle stands for a press on empty canvas: it clears the selection and starts
    // dragging an area that is still zero wide and high.
    core().changePartSelection(nullptr, false);
    EXPECT_TRUE(port.tree.empty());
    EXPECT_EQ(core().GetCurrentPart(), nullptr);
    EXPECT_TRUE(core().GetSelecter().selectedParts.empty());
    EXPECT_EQ(core().GetMode().getDragState(), LayoutValue::OperateAreaSelect);
    EXPECT_EQ(core().GetSelectArea(), KvTRect<int>(12, -3, 0, 0));
}

TEST_F(CanvasPicking, EverySelectionThePressesAndAreasMakeExpandsOnlyTheCurrentPartsLinesInTheTimeLine)
{
    TimeLinePort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views(&KvSetEditorViewPort, &port);
    // Paired with destroy() at the end of the test. The checks in between are EXPECTs, which do
    // not return early, so a failed one still reaches it.
    ModelFrameControlHolder::create();
    timelinetest::PanelScope timeLine;
    core().MakeHitTestList();
    const auto bodyInArea = [&] {
        KvPartState* body = p.state("body");
        body->worldMatrix[12] = 10;
        body->worldMatrix[13] = 10;
        core().setSelectArea(0, 0, 40);
        core().setSelectArea(1, 50, -10);
        core().selectPartInArea();
    };
    // The expected count is a running total over the steps, not the number for one step.
    struct Step {
        const char* what;
        std::function<void()> act;
        int expands;
    };
    const Step steps[] = {
        {"a plain press", [&] { core().changePartSelection(p.part("body"), false); }, 1},
        {"a Control press", [&] { core().changePartSelection(p.part("arm"), true); }, 2},
        {"a press on empty space", [&] { core().changePartSelection(nullptr, false); }, 3},
        {"an area with a part inside", bodyInArea, 4},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(timeLine.panel.expands, step.expands) << step.what;
    }
    // An area that holds no part makes nothing current.
    core().setSelectArea(0, 1000, 1040);
    core().setSelectArea(1, 1050, 990);
    core().selectPartInArea();
    // Clearing the selection by a press did count as an expansion in the third step, but an area
    // without parts leaves the total as it was.
    EXPECT_EQ(timeLine.panel.expands, 4);
    ModelFrameControlHolder::destroy();
}
