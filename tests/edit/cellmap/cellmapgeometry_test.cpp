/*
 * Pins the numeric behaviour of the cell map's free geometry functions, which take rectangles,
 * pointer offsets and snap settings and return plain values, so no window or model is needed. Most
 * tests walk a table of literal inputs and expected results, and the remaining ones call the
 * functions directly. A snap setting feeds both the mouse drag and the arrow keys, while the UV
 * tests first build a frame and then hit-test it. Coordinates grow rightwards and downwards, as on
 * screen.
 */
#include "edit/cellmap/cellmapgeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvcellmap;
using H = KvCellMapHit;

namespace {

// Covers x 100 to 140 and y 100 to 120; the distances in the hit cases are measured from these
// edges.
const KvCellMapRect kRect{100, 100, 40, 20};

} // namespace

TEST(CellMapGeometry, HitTestToleranceIsFiveViewPixelsAndCornersWin)
{
    // The tolerance is not symmetric. Going outwards, exactly 5 px left of the left edge misses,
    // but 5 px below the bottom edge at (98, 125) still hits; going inwards, 5 px still counts as
    // the edge and 6 px is the inside.
    struct Case {
        double x, y;
        bool hit;
        Hit pos;
    } cases[] = {
        {96, 110, true, H::HitLeft},        // 4 px left of the left edge
        {95, 110, false, H::HitNone},       // exactly 5 px left
        {105, 110, true, H::HitLeft},       // 5 px right still the edge
        {106, 110, true, H::HitInside},
        {97, 103, true, H::HitTopLeft},     // inside both tolerances
        {143, 118, true, H::HitBottomRight},
        {120, 98, true, H::HitTop},
        {120, 124, true, H::HitBottom},
        {120, 126, false, H::HitNone},
        {98, 125, true, H::HitBottomLeft},
        {98, 126, false, H::HitNone},       // below the vertical span: no candidate
    };
    for (const Case& c : cases) {
        Hit pos = H::HitNone;
        EXPECT_EQ(hitTestSelection(c.x, c.y, kRect, pos), c.hit) << c.x << "," << c.y;
        // The position is compared on a hit only, so a miss makes no promise about what is left in
        // pos.
        if (c.hit) {
            EXPECT_EQ(pos, c.pos) << c.x << "," << c.y;
        }
    }
}

TEST(CellMapGeometry, SnapStepFollowsGridControlAndRate)
{
    // The first two flags cancel each other: either one alone gives the grid size times the rate
    // (16 * 2 = 32), and both together give no step at rate 1. With neither flag the step is 0 at
    // rate 1 and the rate itself at rate 2, not marked as a grid.
    EXPECT_EQ(snapStep(false, false, 16, 1).step, 0);
    EXPECT_EQ(snapStep(false, false, 16, 2).step, 2);
    EXPECT_FALSE(snapStep(false, false, 16, 2).grid);
    EXPECT_EQ(snapStep(true, false, 16, 2).step, 32);
    EXPECT_EQ(snapStep(false, true, 16, 1).step, 16);
    EXPECT_EQ(snapStep(true, true, 16, 1).step, 0);
    // Rounds to the nearest multiple with halves going up: 5 / 2 = 2.5 becomes 3 steps, while 4.9
    // / 2 = 2.45 becomes 2.
    EXPECT_EQ(snap(5, 2), 6);
    EXPECT_EQ(snap(4.9, 2), 4);
}

TEST(CellMapGeometry, HandleDragsFollowTheirEdges)
{
    const Snap none;
    const Snap grid32{32, true};
    const double W = 1000, H = 1000;
    // The edge opposite the dragged one stays put: moving the left edge by 5 takes x from 10 to 15
    // and the width from 32 to 27, so the right edge remains at 42. A left drag of 40 would pass
    // that edge, and the start rectangle comes back whole. With shift the 2:1 shape is kept, so 40
    // + 20 = 60 wide forces a height of 30 and the dy of 2 has no effect. A new rectangle drawn
    // with shift takes the larger distance, 30, for both sides.
    struct Case {
        const char* what;
        Hit hit;
        KvCellMapRect start;
        double dx, dy;
        bool shift;
        Snap snap;
        double rate;
        KvCellMapRect expect;
    } cases[] = {
        {"bottom-right +8", H::HitBottomRight, {10, 10, 32, 16}, 8, 8, false, none, 1, {10, 10, 40, 24}},
        {"left shrinks", H::HitLeft, {10, 10, 32, 16}, 5, 0, false, none, 1, {15, 10, 27, 16}},
        {"left keeps 1", H::HitLeft, {10, 10, 32, 16}, 40, 0, false, none, 1, {10, 10, 32, 16}},
        {"grid right to 40", H::HitRight, {0, 0, 64, 10}, -24, 0, false, grid32, 1, {0, 0, 32, 10}},
        {"grid right to 50", H::HitRight, {0, 0, 64, 10}, -14, 0, false, grid32, 1, {0, 0, 64, 10}},
        {"aspect bottom-right", H::HitBottomRight, {0, 0, 40, 20}, 20, 2, true, none, 1, {0, 0, 60, 30}},
        {"aspect top-left keeps corner", H::HitTopLeft, {30, 30, 40, 20}, -20, -2, true, none, 1, {10, 20, 60, 30}},
        {"draw square", H::HitNone, {10, 10, 1, 1}, 30, 12, true, none, 1, {10, 10, 30, 30}},
        {"draw backwards", H::HitNone, {50, 50, 1, 1}, -20, -0.5, false, none, 1, {30, 49, 20, 1}},
        {"inside rate 2 pixel snap", H::HitInside, {10, 10, 20, 20}, 3, 5, false, Snap{2, false}, 2, {14, 16, 20, 20}},
        {"inside stops at edge", H::HitInside, {900, 10, 80, 20}, 50, 0, false, none, 1, {920, 10, 80, 20}},
        {"right clipped", H::HitRight, {900, 10, 80, 20}, 50, 0, false, none, 1, {900, 10, 100, 20}},
        {"size limit", H::HitRight, {0, 0, 10, 10}, 5000, 0, false, none, 1, {0, 0, 4096, 10}},
    };
    for (const Case& c : cases) {
        // The size limit needs an image wider than 4096 pixels.
        const double w = c.expect.w > W ? 9000 : W;
        // Start goes in for both rectangle arguments, so each case is an independent drag that
        // carries nothing over from the one before.
        const KvCellMapRect r =
            dragRect(c.hit, c.start, c.start, c.dx, c.dy, c.shift, c.snap, c.rate, w, H);
        EXPECT_EQ(r.x, c.expect.x) << c.what;
        EXPECT_EQ(r.y, c.expect.y) << c.what;
        EXPECT_EQ(r.w, c.expect.w) << c.what;
        EXPECT_EQ(r.h, c.expect.h) << c.what;
    }
}

// The grid results fit adding one step and then rounding to the nearest line: 40 + 32 = 72 gives
// 64, and 31 + 32 = 63 also gives 64, passing over the line at 32. A resize that would reach zero,
// such as 32 - 32, leaves the size alone. With the default snap a key press moves by one pixel,
// and the 200 x 200 image stops a cell at 190 with width 10.
TEST(CellMapGeometry, ArrowKeysMoveAndResizeWithGridAndClamp)
{
    const Snap px;
    const Snap grid{32, true};
    struct Case {
        Arrow key;
        bool shift;
        KvCellMapRect r;
        Snap snap;
        KvCellMapRect expect;
    } cases[] = {
        {Arrow::Right, false, {0, 0, 10, 10}, grid, {32, 0, 10, 10}},
        {Arrow::Right, false, {40, 0, 10, 10}, grid, {64, 0, 10, 10}},
        {Arrow::Right, false, {31, 0, 10, 10}, grid, {64, 0, 10, 10}},
        {Arrow::Left, false, {64, 0, 10, 10}, grid, {32, 0, 10, 10}},
        {Arrow::Right, true, {0, 0, 40, 10}, grid, {0, 0, 64, 10}},
        {Arrow::Left, true, {0, 0, 64, 10}, grid, {0, 0, 32, 10}},
        {Arrow::Left, true, {0, 0, 32, 10}, grid, {0, 0, 32, 10}},
        {Arrow::Up, true, {0, 5, 10, 1}, px, {0, 5, 10, 1}},
        {Arrow::Right, false, {190, 0, 10, 10}, px, {190, 0, 10, 10}},
        {Arrow::Right, true, {190, 0, 10, 10}, px, {190, 0, 10, 10}},
        {Arrow::Down, false, {0, 0, 10, 10}, px, {0, 1, 10, 10}},
    };
    for (const Case& c : cases) {
        const KvCellMapRect r = arrowRect(c.key, c.shift, c.r, c.snap, 1, 200, 200);
        EXPECT_EQ(r.x, c.expect.x);
        EXPECT_EQ(r.y, c.expect.y);
        EXPECT_EQ(r.w, c.expect.w);
        EXPECT_EQ(r.h, c.expect.h);
    }
}

TEST(CellMapGeometry, PivotRulesKeepThePixelOrTheCornerOffset)
{
    const KvVector2 pivot(0.0f, 0.0f);
    // A 10-px move of a 40-wide cell: in place the relative x drops by 10 / 40.
    const KvVector2 moved = pivotInPlace({0, 0}, {40, 20}, {10, 0}, {40, 20}, pivot, false);
    EXPECT_FLOAT_EQ(moved.x, -0.25f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
    // With equal old and new sizes the pivot must come back unchanged.
    const KvVector2 offset = pivotCornerOffset({40, 20}, {40, 20}, pivot, false);
    EXPECT_FLOAT_EQ(offset.x, 0.0f);
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
    // Growing the cell keeps the pivot's offset from the top-left corner.
    const KvVector2 grown = pivotCornerOffset({40, 20}, {80, 40}, pivot, false);
    // A pivot of 0 is the cell's centre, 20 px from the left and 10 px from the top. In the 80 x
    // 40 cell that is 20 / 80 - 0.5 = -0.25 across; y counts upwards, so 30 px from the bottom
    // gives 30 / 40 - 0.5 = 0.25.
    EXPECT_FLOAT_EQ(grown.x, 20.0f / 80 - 0.5f);
    EXPECT_FLOAT_EQ(grown.y, (40.0f - 20 + 10) / 40 - 0.5f);
}

TEST(CellMapGeometry, UvFrameCornersHitTestAndDragValues)
{
    const KvCellMapRect cell{10, 20, 40, 20};
    // The last argument is the view rate, so the corners come out in view pixels: (10, 20) becomes
    // (20, 40). Corner 0 is the top-left one and corner 3 the bottom-right one.
    const UvFrame plain = uvFrame(cell, 256, 256, 0, 0, 0, 1, 1, 2);
    EXPECT_FLOAT_EQ(plain.corners[0].x, 20);
    EXPECT_FLOAT_EQ(plain.corners[0].y, 40);
    EXPECT_FLOAT_EQ(plain.corners[3].x, 100);
    EXPECT_FLOAT_EQ(plain.corners[3].y, 80);
    EXPECT_DOUBLE_EQ(plain.bounds.w, 80);
    // A quarter turn: 20 x 40 footprint, bounds cover both (40 x 40 image pixels).
    const UvFrame turned = uvFrame(cell, 256, 256, 0, 0, 90, 1, 1, 1);
    EXPECT_NEAR(turned.bounds.w, 40, 1e-4);
    EXPECT_NEAR(turned.bounds.h, 40, 1e-4);
    // Positive rotation turns clockwise on screen: top-left goes up and right.
    EXPECT_NEAR(turned.corners[0].x, 40, 1e-4);
    EXPECT_NEAR(turned.corners[0].y, 10, 1e-4);
    const UvFrame f = uvFrame(cell, 256, 256, 0, 0, 0, 1, 1, 1);
    Hit pos;
    EXPECT_TRUE(uvHitTest(f, 12, 22, 1, pos));
    EXPECT_EQ(pos, H::HitTopLeft);
    EXPECT_TRUE(uvHitTest(f, 30, 20, 1, pos));
    EXPECT_EQ(pos, H::HitTop);
    EXPECT_TRUE(uvHitTest(f, 50, 30, 1, pos));
    EXPECT_EQ(pos, H::HitRight);
    EXPECT_TRUE(uvHitTest(f, 30, 30, 1, pos));
    EXPECT_EQ(pos, H::HitInside);
    EXPECT_FALSE(uvHitTest(f, 70, 30, 1, pos));
    // The right edge (press at x 50, centre 30) dragged past the centre mirrors the frame.
    EXPECT_LT(uvScaleValue(30, 20, 1, 30, 50), 0);
    EXPECT_DOUBLE_EQ(uvScaleValue(30, 70, 1, 30, 50), 2);
    // A press exactly on the centre leaves no distance to divide by; the result must still be
    // finite, here with the size of the pointer's distance, 70 - 30 = 40.
    EXPECT_DOUBLE_EQ(uvScaleValue(30, 70, 1, 30, 30), -40);
    // A quarter turn clockwise from the top-left corner adds 90; three quarters give -90.
    const KvVector2 c(30, 30);
    EXPECT_NEAR(uvRotationValue({10, 10}, c, {50, 10}, c, 0), 90, 1e-3);
    // Angles wrap to the shorter way round, so 270 degrees clockwise is reported as -90.
    EXPECT_NEAR(uvRotationValue({10, 10}, c, {10, 50}, c, 0), -90, 1e-3);
}
