#pragma once
// The geometry of the cell map view without its widgets: the hit test of the drawn rectangle,
// snapping, the rectangle under a handle drag and under the arrow keys, the two pivot rules,
// and the UV frame's corners, hit test and drag values. Rectangles are in view pixels (image
// pixels times the zoom rate) unless a name says otherwise.

#include "foundation/values/point.h"
#include "foundation/values/vector.h"

#include <array>

// The nine handles of a rectangle in reading order, 4 inside, and 9 for none.
struct KvCellMapHit {
    enum HitPosType {
        HitTopLeft = 0, HitTop, HitTopRight, HitLeft, HitInside, HitRight, HitBottomLeft,
        HitBottom, HitBottomRight, HitNone
    };
};

struct KvCellMapRect {
    double x = 0, y = 0, w = 0, h = 0;
};

namespace kvcellmap {

using Hit = KvCellMapHit::HitPosType;

// The snapping of one move: grid lines when exactly one of the setting and Control is on,
// whole image pixels above rate 1, nothing otherwise (step 0).
struct Snap {
    double step = 0;
    bool grid = false;
};
Snap snapStep(bool snapToGrid, bool control, int gridSize, double rate);
// The nearest multiple of step for v >= 0; v itself for a zero step.
double snap(double v, double step);

// (x, y) and rect in the same coordinates; 5 view pixels of tolerance around the edges.
bool hitTestSelection(double x, double y, const KvCellMapRect& rect, Hit& pos);

// The rectangle while a handle is dragged by (dx, dy) from start, inside an image of
// imageW x imageH view pixels; HitNone draws a new rectangle from start's corner.
KvCellMapRect dragRect(Hit hit, const KvCellMapRect& start, const KvCellMapRect& current,
                       double dx, double dy, bool shift, const Snap& snap, double rate,
                       double imageW, double imageH, int maxCellSize = 4096);

enum class Arrow { Left, Right, Up, Down };
// One arrow press: a move, or with Shift a move of the right or bottom edge.
KvCellMapRect arrowRect(Arrow key, bool shift, const KvCellMapRect& rect, const Snap& snap,
                        double rate, double imageW, double imageH);

// The pivot after the cell's rectangle went from (pos0, size0) to (pos1, size1), image pixels.
// In place: the pivot stays on its image pixel. Corner offset: it keeps its offset from the
// top-left corner.
KvVector2 pivotInPlace(const KvPoint2& pos0, const KvPoint2& size0, const KvPoint2& pos1,
                       const KvPoint2& size1, const KvVector2& pivot, bool rotated);
KvVector2 pivotCornerOffset(const KvPoint2& size0, const KvPoint2& size1, const KvVector2& pivot,
                            bool rotated);

// The UV frame of a cell: corners top-left, top-right, bottom-left, bottom-right and their
// bounding box together with the unrotated frame, all in view pixels.
struct UvFrame {
    std::array<KvVector2, 4> corners{};
    KvCellMapRect bounds;
};
UvFrame uvFrame(const KvCellMapRect& cellPx, double imageW, double imageH, double tx, double ty,
                double rotation, double sx, double sy, double rate);
// (x, y) in image pixels: corners within 5 view pixels, then edges within 1, then inside.
bool uvHitTest(const UvFrame& frame, double x, double y, double rate, Hit& pos);

// What a UV drag writes, from the press and the current mouse pixel (image pixels).
double uvScaleValue(double centre, double mouse, double startScale, double startCentre,
                    double startMouse);
double uvRotationValue(const KvVector2& start, const KvVector2& startCentre,
                       const KvVector2& mouse, const KvVector2& centre, double startRotation);

} // namespace kvcellmap
