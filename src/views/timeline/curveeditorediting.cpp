/*
 * Works out the numbers behind the curve editor's drags, typed handles, wheel steps and box scale,
 * and keeps no state between calls. Callers pass frames, values and pixels in and write the
 * results to keys or scroll bars themselves. For a box scale, KvBoxPixelFrame turns the keys'
 * extent into pixels, KvBoxEdgeAt finds the edge under the mouse, and KvBoxScaleForDrag turns the
 * drag into a pivot and a factor. KvBoxScaledFrame and KvBoxScaledValue apply these to single
 * keys, and KvBoxMoveOrder plans the moves in time that result.
 */
#include "views/timeline/curveeditorediting.h"

#include "foundation/math/kvmath.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

KvKeyDragAxis KvLockKeyDragAxis(float ax, float ay, bool mayMoveInTime, bool mayChangeValue)
{
    // A tie goes to the horizontal axis. When the dominant direction is barred the result is None
    // and not the other axis, so KeyDragFunc asks again on the next move.
    if (ax < ay)
        return mayChangeValue ? KvKeyDragAxis::Vertical : KvKeyDragAxis::None;
    return mayMoveInTime ? KvKeyDragAxis::Horizontal : KvKeyDragAxis::None;
}

bool KvKeysFitShift(const std::vector<int>& frames, int offset, int frameCount)
{
    // An empty list fits any offset. Frames 0 and 8 in an animation of 10 frames fit an offset of
    // 1 but not 2, as 10 is already past the last frame.
    return std::all_of(frames.begin(), frames.end(), [&](int f) {
        const int to = f + offset;
        return to >= 0 && to < frameCount;
    });
}

float KvDraggedFloat(float value, float minValue, float maxValue)
{
    const float v = std::min(std::max(value, minValue), maxValue);
    // Dragged by pixels: a sum such as 2.9999998 is meant as 3, so the cut gets a tolerance
    // of well under one hundredth.
    return static_cast<float>(KvMath::RoundTo(static_cast<double>(v) + 1e-4, -2));
}

int KvDraggedInteger(float value, float minValue, float maxValue)
{
    // With limits 0 and 10, 2.9 gives 2 and 12.5 gives 10.
    return static_cast<int>(std::trunc(std::min(std::max(value, minValue), maxValue)));
}

std::vector<int> KvMoveOrder(std::vector<int> frames, int offset)
{
    // Moving left starts with the leftmost key, moving right with the rightmost. For frames 3 and
    // 4 and an offset of 1, 4 goes to 5 first and leaves its frame free for 3.
    if (offset < 0)
        std::sort(frames.begin(), frames.end());
    else
        std::sort(frames.begin(), frames.end(), std::greater<>());
    return frames;
}

float KvStartHandleTime(float original, float dt, int frameCount, int currentFrame)
{
    float t = std::max(0.0f, original + dt);
    // The limit is counted from currentFrame, so that has to be the key's own frame. With 100
    // frames, a key at 95, an original of 5 and a drag of 20, the handle would end at 120; the
    // time is cut to 15, which ends it at 110.
    if (static_cast<float>(frameCount + 10) < static_cast<float>(currentFrame) + t)
        t = static_cast<float>(frameCount + 10 - currentFrame);
    return t;
}

float KvEndHandleTime(float original, float dt, int currentFrame)
{
    float t = std::min(0.0f, original + dt);
    // With currentFrame 3, an original of -4 and a drag of -10 the handle would end at -11, so the
    // time becomes -8 and it ends at -5.
    if (static_cast<float>(currentFrame) + t < -5)
        t = static_cast<float>(-5 - currentFrame);
    return t;
}

namespace {

// Limits the end point but returns the offset to it: base 8, offset 5 and an upper limit of 10
// give 2.
float clampSum(float base, float offset, float lo, float hi)
{
    return std::min(std::max(base + offset, lo), hi) - base;
}

int pixel(float c) { return KvMath::Ceil(c + 0.5f); }

}  // namespace

KvCurveParamInput KvClampCurveParamInput(KvCurveParamInput in, const KvCurveParamBounds& b)
{
    // The signs are settled before the limits. A leftX of -20 on a key at frame 90 becomes 20, and
    // with the last key at 100 it is then cut to 10.
    in.leftX = std::fabs(in.leftX);
    in.rightX = -std::fabs(in.rightX);
    in.leftY = clampSum(b.keyValue, in.leftY, b.minValue, b.maxValue);
    in.rightY = clampSum(b.nextValue, in.rightY, b.minValue, b.maxValue);
    const float last = static_cast<float>(b.lastKeyFrame);
    in.leftX = clampSum(static_cast<float>(b.keyFrame), in.leftX, 0, last);
    // Without a next key there is no frame to measure from, so rightX only gets its sign.
    if (b.hasNext)
        in.rightX = clampSum(static_cast<float>(b.nextFrame), in.rightX, 0, last);
    return in;
}

int KvWheelScrollByFrames(int scroll, int delta, float scaleX)
{
    const float step = 5 * scaleX;
    // With a scale of 8 a step is 40 pixels, so from 30 the view goes to 70 or back to 0. Nothing
    // limits the right side here; the scroll bar's own range does.
    if (delta >= 0)
        return static_cast<int>(static_cast<float>(scroll) + step);
    const float back = static_cast<float>(scroll) - step;
    return back > 0 ? static_cast<int>(back) : 0;
}

int KvWheelScrollByRows(int scroll, int delta, int imageHeight)
{
    if (delta < 0)
        return scroll + 60 < imageHeight ? scroll + 60 : imageHeight;
    return scroll >= 61 ? scroll - 60 : 0;
}

KvBoxPixels KvBoxPixelFrame(const KvCurveViewport& view, const KvBoxRect& rect, int margin)
{
    KvBoxPixels p;
    p.left = static_cast<float>(rect.x * view.scaleX + view.leftMargin - margin);
    p.right = static_cast<float>((rect.x + rect.w) * view.scaleX + view.leftMargin + margin);
    // Image y grows downward, so bottom is the larger number. With zeroY 200, scaleY 2, y 10, h 30
    // and a margin of 8, bottom is 188 and top is 112.
    p.bottom = static_cast<float>(view.zeroY - rect.y * view.scaleY + margin);
    p.top = static_cast<float>(view.zeroY - (rect.y + rect.h) * view.scaleY - margin);
    return p;
}

KvBoxEdge KvBoxEdgeAt(const KvCurveViewport& view, const KvBoxRect& rect, float x, float y)
{
    // Keys that share one frame or one value have no extent to stretch in that direction.
    if (rect.w <= 0 || rect.h <= 0)
        return KvBoxNoEdge;
    const KvBoxPixels p = KvBoxPixelFrame(view, rect);
    const float u = kKvBoxEdgeHalfWidth;
    struct Band {
        KvBoxEdge edge;
        float a, b, c, d;
    };
    // Each band is 8 pixels wide around its edge and reaches past the corners, so the bands
    // overlap there; a corner goes to the left or right edge because those come first.
    const Band bands[] = {
        {KvBoxLeft, p.left - u, p.bottom + u, p.left + u, p.top - u},
        {KvBoxRight, p.right - u, p.bottom + u, p.right + u, p.top - u},
        {KvBoxBottom, p.left - u, p.bottom + u, p.right + u, p.bottom - u},
        {KvBoxTop, p.left - u, p.top + u, p.right + u, p.top - u},
    };
    for (const Band& band : bands) {
        const int ax = pixel(band.a), cx = pixel(band.c), by = pixel(band.b), dy = pixel(band.d);
        const int x0 = std::min(ax, cx), x1 = std::max(ax, cx);
        const int y0 = std::min(by, dy), y1 = std::max(by, dy);
        if (x >= static_cast<float>(x0) && x <= static_cast<float>(x1) && y >= static_cast<float>(y0) &&
            y <= static_cast<float>(y1))
            return band.edge;
    }
    return KvBoxNoEdge;
}

KvBoxScale KvBoxScaleForDrag(KvBoxEdge edge, const KvCurveViewport& view, const KvBoxRect& atPress,
                             double dx, double dy)
{
    const KvBoxPixels p = KvBoxPixelFrame(view, atPress);
    const double pw = pixel(p.right) - pixel(p.left);
    // Negative, as top lies above bottom. Dragging the top edge up makes dy negative too, so the
    // factor grows: ph -76 and dy -38 give 1.5.
    const double ph = pixel(p.top) - pixel(p.bottom);
    KvBoxScale s;
    switch (edge) {
    case KvBoxLeft:
        s = {true, static_cast<float>(atPress.x + atPress.w), static_cast<float>((pw - dx) / pw)};
        break;
    case KvBoxRight:
        s = {true, static_cast<float>(atPress.x), static_cast<float>((dx + pw) / pw)};
        break;
    case KvBoxBottom:
        s = {false, static_cast<float>(atPress.y + atPress.h), static_cast<float>((ph - dy) / ph)};
        break;
    case KvBoxTop:
        s = {false, static_cast<float>(atPress.y), static_cast<float>((dy + ph) / ph)};
        break;
    case KvBoxNoEdge:
        break;
    }
    return s;
}

int KvBoxScaledFrame(int start, float pivot, float factor)
{
    // Adding one half before the cut does the rounding: start 15, pivot 10 and factor 1.5 give
    // 17.5, and the result is 18.
    return static_cast<int>((static_cast<float>(start) - pivot) * factor + pivot + 0.5f);
}

float KvBoxScaledValue(float start, float pivot, float factor) { return (start - pivot) * factor + pivot; }

bool KvBoxMoveOrder(const std::vector<KvBoxMove>& moves, std::vector<size_t>* order, std::vector<size_t>* merged)
{
    order->clear();
    merged->clear();
    using Place = std::pair<const void*, int>;
    // The key that remains on each destination: one that stays there wins over one that
    // arrives.
    std::map<Place, size_t> remaining;
    for (size_t i = 0; i < moves.size(); ++i)
        if (moves[i].to == moves[i].from)
            remaining.emplace(Place{moves[i].list, moves[i].to}, i);
    // emplace keeps an entry that is already there, so keys that stay put, entered first, hold
    // their frame. Halving 10, 11 and 12 about 10 gives 10, 11 and 11: key 11 stays and key 12 is
    // merged.
    for (size_t i = 0; i < moves.size(); ++i)
        remaining.emplace(Place{moves[i].list, moves[i].to}, i);
    // Pending moves by their (list, from); a move may go once its destination is no pending
    // move's source. Merged keys are gone before then and block nothing.
    std::map<Place, size_t> pending;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (remaining[{moves[i].list, moves[i].to}] != i)
            merged->push_back(i);
        else if (moves[i].to != moves[i].from)
            pending.emplace(Place{moves[i].list, moves[i].from}, i);
    }
    while (!pending.empty()) {
        bool progressed = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const KvBoxMove& m = moves[it->second];
            // For 10 to 12 and 12 to 14, the first pass skips 10 because 12 is still occupied and
            // sends 12 off; the second pass then moves 10.
            if (pending.count({m.list, m.to})) {
                ++it;
                continue;
            }
            order->push_back(it->second);
            it = pending.erase(it);
            progressed = true;
        }
        // A full pass without a move means that the rest wait for each other, such as 10 to 12 and
        // 12 to 10.
        if (!progressed) {
            order->clear();
            merged->clear();
            return false;
        }
    }
    return true;
}
