// The arithmetic of the curve editor's drags, numeric handle entry, wheel scrolling and box
// scale, on plain numbers.

#include "views/timeline/curveeditorediting.h"

#include <gtest/gtest.h>

namespace {

TEST(CurveEditorKeyDrag, TheDominantDirectionLocksWhenTheKeyMayMoveThatWay)
{
    struct Case {
        float ax, ay;
        bool inTime, inValue;
        KvKeyDragAxis expected;
    };
    const Case cases[] = {
        {6, 1, true, true, KvKeyDragAxis::Horizontal},
        {1, 6, true, true, KvKeyDragAxis::Vertical},
        {5, 5, true, true, KvKeyDragAxis::Horizontal},  // a tie goes to time
        {1, 6, true, false, KvKeyDragAxis::None},       // a boolean key waits for a sideways move
        {6, 1, false, true, KvKeyDragAxis::None},       // keys on both neighbour frames
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvLockKeyDragAxis(c.ax, c.ay, c.inTime, c.inValue), c.expected) << c.ax << "," << c.ay;
}

TEST(CurveEditorKeyDrag, AShiftMustKeepEveryCarriedKeyInsideTheAnimation)
{
    EXPECT_TRUE(KvKeysFitShift({0, 5, 59}, 0, 60));
    EXPECT_TRUE(KvKeysFitShift({2, 5}, -2, 60));
    EXPECT_FALSE(KvKeysFitShift({2, 5}, -3, 60));
    EXPECT_FALSE(KvKeysFitShift({10, 57}, 3, 60));
    EXPECT_TRUE(KvKeysFitShift({}, 100, 60));
}

TEST(CurveEditorKeyDrag, DraggedValuesAreClampedAndCutAsTheKeyStoresThem)
{
    EXPECT_FLOAT_EQ(KvDraggedFloat(0 + 30 / 10.0f, -100, 100), 3.0f);
    EXPECT_FLOAT_EQ(KvDraggedFloat(1.1f + 3.0f, -100, 100), 4.1f);  // not 4.09 from float noise
    EXPECT_FLOAT_EQ(KvDraggedFloat(2.347f, -100, 100), 2.34f);
    EXPECT_FLOAT_EQ(KvDraggedFloat(-2.341f, -100, 100), -2.35f);
    EXPECT_FLOAT_EQ(KvDraggedFloat(250, -100, 100), 100);
    EXPECT_FLOAT_EQ(KvDraggedFloat(-250, -100, 100), -100);
    EXPECT_EQ(KvDraggedInteger(3.9f, 0, 255), 3);
    EXPECT_EQ(KvDraggedInteger(-3.9f, -10, 255), -3);
    EXPECT_EQ(KvDraggedInteger(300, 0, 255), 255);
}

TEST(CurveEditorKeyDrag, SelectedKeysMoveFromTheFarEndOfTheMove)
{
    EXPECT_EQ(KvMoveOrder({6, 5, 7}, 1), (std::vector<int>{7, 6, 5}));
    EXPECT_EQ(KvMoveOrder({6, 5, 7}, -1), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(KvMoveOrder({6, 5, 7}, 0), (std::vector<int>{7, 6, 5}));
}

TEST(CurveEditorHandleDrag, HandlesStayOnTheirSideAndNearTheAnimation)
{
    // A start handle goes right of its key only, and at most 10 frames past the frame count.
    EXPECT_FLOAT_EQ(KvStartHandleTime(1, 3, 60, 10), 4);
    EXPECT_FLOAT_EQ(KvStartHandleTime(1, -5, 60, 10), 0);
    EXPECT_FLOAT_EQ(KvStartHandleTime(1, 100, 60, 10), 60);
    // An end handle goes left of its right key only, and at most 5 frames before frame 0.
    EXPECT_FLOAT_EQ(KvEndHandleTime(-1, -2, 10), -3);
    EXPECT_FLOAT_EQ(KvEndHandleTime(-1, 4, 10), 0);
    EXPECT_FLOAT_EQ(KvEndHandleTime(-1, -40, 10), -15);
}

TEST(CurveEditorCurveParamInput, HandlesPointOutwardAndEndWithinTheLimits)
{
    KvCurveParamBounds b;
    b.keyValue = 90;
    b.nextValue = 10;
    b.hasNext = true;
    b.keyFrame = 10;
    b.nextFrame = 20;
    b.lastKeyFrame = 59;
    b.minValue = -100;
    b.maxValue = 100;
    KvCurveParamInput in{-2, 5, 3, -4};
    KvCurveParamInput out = KvClampCurveParamInput(in, b);
    EXPECT_FLOAT_EQ(out.leftX, 2);
    EXPECT_FLOAT_EQ(out.rightX, -3);
    EXPECT_FLOAT_EQ(out.leftY, 5);
    EXPECT_FLOAT_EQ(out.rightY, -4);
    // A left handle reaching past the maximum is shortened to reach it exactly.
    out = KvClampCurveParamInput({1, 25, -1, -200}, b);
    EXPECT_FLOAT_EQ(b.keyValue + out.leftY, 100);
    EXPECT_FLOAT_EQ(b.nextValue + out.rightY, -100);
    // Frames stay inside the animation: right of the key to the last key frame, left of the
    // next key to frame 0.
    out = KvClampCurveParamInput({80, 0, 30, 0}, b);
    EXPECT_FLOAT_EQ(out.leftX, 49);
    EXPECT_FLOAT_EQ(out.rightX, -20);
    // Without a next key the right handle's time is only turned.
    b.hasNext = false;
    out = KvClampCurveParamInput({1, 0, 30, 0}, b);
    EXPECT_FLOAT_EQ(out.rightX, -30);
}

TEST(CurveEditorWheel, ScrollsFiveFramesOrSixtyRows)
{
    EXPECT_EQ(KvWheelScrollByFrames(100, 120, 10), 150);
    EXPECT_EQ(KvWheelScrollByFrames(100, -120, 10), 50);
    EXPECT_EQ(KvWheelScrollByFrames(30, -120, 10), 0);
    EXPECT_EQ(KvWheelScrollByFrames(50, -120, 10), 0);
    EXPECT_EQ(KvWheelScrollByRows(100, -120, 400), 160);
    EXPECT_EQ(KvWheelScrollByRows(380, -120, 400), 400);
    EXPECT_EQ(KvWheelScrollByRows(100, 120, 400), 40);
    EXPECT_EQ(KvWheelScrollByRows(61, 120, 400), 1);
    EXPECT_EQ(KvWheelScrollByRows(60, 120, 400), 0);
}

KvCurveViewport boxView()
{
    KvCurveViewport view;
    view.scaleX = 10;
    view.scaleY = 10;
    view.leftMargin = 50;
    view.zeroY = 200;
    return view;
}

TEST(CurveEditorBoxScale, TheFrameHasAMarginAndEdgeBands)
{
    const KvCurveViewport view = boxView();
    const KvBoxRect rect{10, 0, 10, 5};
    const KvBoxPixels p = KvBoxPixelFrame(view, rect);
    EXPECT_FLOAT_EQ(p.left, 142);
    EXPECT_FLOAT_EQ(p.right, 258);
    EXPECT_FLOAT_EQ(p.bottom, 208);
    EXPECT_FLOAT_EQ(p.top, 142);
    struct Case {
        float x, y;
        KvBoxEdge edge;
    };
    const Case cases[] = {
        {143, 175, KvBoxLeft},  {259, 175, KvBoxRight}, {200, 209, KvBoxBottom}, {200, 143, KvBoxTop},
        {200, 175, KvBoxNoEdge}, {120, 175, KvBoxNoEdge}, {143, 209, KvBoxLeft},  // a corner is the left edge's
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvBoxEdgeAt(view, rect, c.x, c.y), c.edge) << c.x << "," << c.y;
    // Keys on one frame or of one value make no frame to take hold of.
    EXPECT_EQ(KvBoxEdgeAt(view, {10, 0, 0, 5}, 143, 175), KvBoxNoEdge);
    EXPECT_EQ(KvBoxEdgeAt(view, {10, 0, 10, 0}, 143, 200), KvBoxNoEdge);
}

TEST(CurveEditorBoxScale, TheRightEdgeAtTwiceTheWidthDoublesDistancesFromTheLeft)
{
    const KvCurveViewport view = boxView();
    const KvBoxRect rect{10, 0, 10, 5};
    const KvBoxPixels p = KvBoxPixelFrame(view, rect);
    const double pw = KvCurvePixel(p.right) - KvCurvePixel(p.left);
    const KvBoxScale s = KvBoxScaleForDrag(KvBoxRight, view, rect, pw, 0);
    EXPECT_TRUE(s.time);
    EXPECT_FLOAT_EQ(s.pivot, 10);
    EXPECT_FLOAT_EQ(s.factor, 2);
    EXPECT_EQ(KvBoxScaledFrame(10, s.pivot, s.factor), 10);
    EXPECT_EQ(KvBoxScaledFrame(14, s.pivot, s.factor), 18);
    EXPECT_EQ(KvBoxScaledFrame(20, s.pivot, s.factor), 30);
    // Halves round up.
    EXPECT_EQ(KvBoxScaledFrame(11, 10, 1.5f), 12);
    EXPECT_EQ(KvBoxScaledFrame(13, 10, 1.5f), 15);
    // The left edge scales about the right one.
    const KvBoxScale left = KvBoxScaleForDrag(KvBoxLeft, view, rect, -pw, 0);
    EXPECT_FLOAT_EQ(left.pivot, 20);
    EXPECT_FLOAT_EQ(left.factor, 2);
    EXPECT_EQ(KvBoxScaledFrame(14, left.pivot, left.factor), 8);
}

TEST(CurveEditorBoxScale, TheTopEdgeOnTheBottomEdgeFlattensAndBeyondMirrors)
{
    const KvCurveViewport view = boxView();
    const KvBoxRect rect{10, 0, 10, 5};
    const KvBoxPixels p = KvBoxPixelFrame(view, rect);
    const double ph = KvCurvePixel(p.top) - KvCurvePixel(p.bottom);
    KvBoxScale s = KvBoxScaleForDrag(KvBoxTop, view, rect, 0, -ph);
    EXPECT_FALSE(s.time);
    EXPECT_FLOAT_EQ(s.pivot, 0);
    EXPECT_FLOAT_EQ(s.factor, 0);
    EXPECT_FLOAT_EQ(KvBoxScaledValue(5, s.pivot, s.factor), 0);
    s = KvBoxScaleForDrag(KvBoxTop, view, rect, 0, -2 * ph);
    EXPECT_FLOAT_EQ(KvBoxScaledValue(5, s.pivot, s.factor), -5);
    s = KvBoxScaleForDrag(KvBoxBottom, view, rect, 0, -ph);
    EXPECT_FLOAT_EQ(s.pivot, 5);
    EXPECT_FLOAT_EQ(KvBoxScaledValue(0, s.pivot, s.factor), -5);  // the bottom pulled down as far again
}

TEST(CurveEditorBoxScale, MovesGoInAnOrderThatNeverLandsOnAnUnmovedTarget)
{
    int a = 0, b = 0;
    std::vector<size_t> order, merged;
    // Spread to the right: the far key first.
    ASSERT_TRUE(KvBoxMoveOrder({{&a, 10, 10}, {&a, 14, 18}, {&a, 18, 26}}, &order, &merged));
    EXPECT_EQ(order, (std::vector<size_t>{2, 1}));
    EXPECT_TRUE(merged.empty());
    // Gathered to the left about the right edge: the near keys first.
    ASSERT_TRUE(KvBoxMoveOrder({{&a, 4, 12}, {&a, 12, 16}, {&a, 20, 20}}, &order, &merged));
    EXPECT_EQ(order, (std::vector<size_t>{1, 0}));
    // Other lists do not block one another, and the same frame in two lists merges nothing.
    ASSERT_TRUE(KvBoxMoveOrder({{&a, 4, 8}, {&b, 8, 12}}, &order, &merged));
    EXPECT_EQ(order.size(), 2u);
    ASSERT_TRUE(KvBoxMoveOrder({{&a, 11, 10}, {&b, 12, 10}}, &order, &merged));
    EXPECT_EQ(order.size(), 2u);
    EXPECT_TRUE(merged.empty());
}

TEST(CurveEditorBoxScale, KeysScaledOntoOneFrameMergeAndFramesOutsideTheAnimationPassOn)
{
    int a = 0;
    std::vector<size_t> order, merged;
    struct Case {
        const char* what;
        std::vector<KvBoxMove> moves;
        std::vector<size_t> order, merged;
    };
    const Case cases[] = {
        // Collapsed onto the left edge: the key standing there remains, the others merge.
        {"collapsed", {{&a, 10, 10}, {&a, 14, 10}, {&a, 20, 10}}, {}, {1, 2}},
        // Two arriving keys: the first remains, and it waits for nothing that has gone.
        {"two arrive", {{&a, 10, 4}, {&a, 11, 4}, {&a, 20, 12}}, {0, 2}, {1}},
        // A mirror about the left edge: the far key goes to the near side.
        {"mirrored", {{&a, 10, 10}, {&a, 14, 6}, {&a, 20, 0}}, {1, 2}, {}},
        {"before frame 0", {{&a, 2, -1}, {&a, 10, 10}}, {0}, {}},
        {"past the last frame", {{&a, 10, 10}, {&a, 40, 60}}, {1}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(KvBoxMoveOrder(c.moves, &order, &merged)) << c.what;
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(merged, c.merged) << c.what;
    }
    // Keys chasing each other round (no scale about an edge does that) plan nothing.
    EXPECT_FALSE(KvBoxMoveOrder({{&a, 10, 20}, {&a, 20, 10}}, &order, &merged));
    EXPECT_TRUE(order.empty() && merged.empty());
}

}  // namespace
