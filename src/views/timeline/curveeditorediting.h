#pragma once

#include "views/timeline/curveeditormapping.h"

#include <cstddef>
#include <vector>

// The arithmetic of the curve editor's drags, box scale and key commands, kept apart from
// the panel so that each rule can be checked on plain numbers.

// ---- key drag

enum class KvKeyDragAxis { None, Horizontal, Vertical };

// The axis a key drag locks to once the mouse has moved ax, ay pixels: the dominant
// direction when the key may move that way (its cursor says so), otherwise none yet.
KvKeyDragAxis KvLockKeyDragAxis(float ax, float ay, bool mayMoveInTime, bool mayChangeValue);

// Whether every frame, shifted by offset, stays on a frame of the animation.
bool KvKeysFitShift(const std::vector<int>& frames, int offset, int frameCount);

// A dragged value as a key stores it: clamped to the limits, then for decimals cut to two
// decimals downward and for integers truncated toward zero.
float KvDraggedFloat(float value, float minValue, float maxValue);
int KvDraggedInteger(float value, float minValue, float maxValue);

// The frames of one key list in the order a move by offset must take them, so that no key
// lands on a selected key of the same list that has not moved yet.
std::vector<int> KvMoveOrder(std::vector<int> frames, int offset);

// ---- handle drag

// A start handle's time offset: never left of its key, at most 10 frames past the end.
float KvStartHandleTime(float original, float dt, int frameCount, int currentFrame);
// An end handle's time offset: never right of its segment's right key, at most 5 frames
// before frame 0.
float KvEndHandleTime(float original, float dt, int currentFrame);

// ---- numeric handle entry

struct KvCurveParamInput {
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

struct KvCurveParamBounds {
    float keyValue = 0;      // displayed value of the key
    float nextValue = 0;     // of the key after it, 0 without one
    bool hasNext = false;
    int keyFrame = 0;
    int nextFrame = 0;
    int lastKeyFrame = 0;
    float minValue = 0, maxValue = 0;
};

// The entered handles as the key takes them: the start handle points right and the end
// handle left, and each handle ends within the attribute's limits and the animation.
KvCurveParamInput KvClampCurveParamInput(KvCurveParamInput in, const KvCurveParamBounds& b);

// ---- wheel scrolling

// Five frames per wheel step, never before the start.
int KvWheelScrollByFrames(int scroll, int delta, float scaleX);
// Sixty pixels per wheel step, within the graph's height.
int KvWheelScrollByRows(int scroll, int delta, int imageHeight);

// ---- box scale

// Frames and displayed values: x the smallest frame, y the smallest value, w and h the spans.
struct KvBoxRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// The frame around the keys in image pixels (before rounding), the margin included.
struct KvBoxPixels {
    float left = 0, right = 0, bottom = 0, top = 0;
};

enum KvBoxEdge { KvBoxNoEdge = 0, KvBoxLeft = 1, KvBoxRight = 2, KvBoxBottom = 3, KvBoxTop = 4 };

constexpr int kKvBoxMargin = 8;
constexpr int kKvBoxEdgeHalfWidth = 4;

KvBoxPixels KvBoxPixelFrame(const KvCurveViewport& view, const KvBoxRect& rect, int margin = kKvBoxMargin);
// The edge whose band holds the point, tested left, right, bottom, top; none when the
// frame is empty in either direction.
KvBoxEdge KvBoxEdgeAt(const KvCurveViewport& view, const KvBoxRect& rect, float x, float y);

struct KvBoxScale {
    bool time = true;   // frames (left, right) or values (bottom, top)
    float pivot = 0;    // the opposite edge's frame or value
    float factor = 1;
};

// The scale an edge drag by (dx, dy) pixels from the press gives, for the frame at the press:
// the dragged pixel extent over the extent at the press, about the opposite edge.
KvBoxScale KvBoxScaleForDrag(KvBoxEdge edge, const KvCurveViewport& view, const KvBoxRect& atPress,
                             double dx, double dy);
// Frames are whole numbers, rounded half up; values are not rounded.
int KvBoxScaledFrame(int start, float pivot, float factor);
float KvBoxScaledValue(float start, float pivot, float factor);

// One key's move in a time scale: its list (any identity) and frames.
struct KvBoxMove {
    const void* list = nullptr;
    int from = 0;
    int to = 0;
};

// How a time scale's moves are made one key at a time. Where several keys of one list reach
// one frame, one remains: the key already standing there, else the first of them in the
// moves' order; the others are merged into it (removed before any key moves). The rest move
// in an order in which each lands on a frame no unmoved target stands on; moves that stay
// put are left out. Frames before 0 or past the animation are handed on as they are. False,
// with nothing planned, only for moves that chase each other round a cycle of frames, which
// no scale about an edge of the keys gives.
bool KvBoxMoveOrder(const std::vector<KvBoxMove>& moves, std::vector<size_t>* order, std::vector<size_t>* merged);
