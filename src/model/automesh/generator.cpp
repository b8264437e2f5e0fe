/*
 * Outlines the pixels of a bitmap whose alpha is not zero and fills the outline with inner mesh
 * points. getOuterPoints traces the alpha contour, widens it by the margin in the potential field,
 * traces that and thins the result with DouglasPeucker. getInnerPoints then needs at least three
 * outer points and a function registered through setTriangulator. That function is shared by all
 * AutoMesh objects; the bitmap belongs to the caller, and its flag and potential fields are
 * overwritten.
 */
#include "model/automesh/generator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace auto_mesh {

namespace {
// Counter-clockwise on screen (y downwards), starting at the lower left.
constexpr int kSteps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
constexpr int kMaxRefinePasses = 10;

Triangulator& triangulator()
{
    // Built on the first call, so a function can be registered even while other static objects are
    // still being set up.
    static Triangulator registered;
    return registered;
}

bool inside(const Bitmap& bitmap, int x, int y)
{
    return x >= 0 && x < bitmap.width && y >= 0 && y < bitmap.height;
}

// The points in order, without one that repeats an earlier point up to machine epsilon.
std::vector<Point<double>> distinct(const std::vector<Point<double>>& points)
{
    std::vector<Point<double>> out;
    // The tolerance is absolute. From coordinate 2 upwards neighbouring doubles lie farther apart
    // than it, so there only equal values match.
    for (const Point<double>& p : points) {
        bool repeated = false;
        for (const Point<double>& q : out)
            if (std::fabs(p.x - q.x) <= DBL_EPSILON && std::fabs(p.y - q.y) <= DBL_EPSILON) {
                repeated = true;
                break;
            }
        if (!repeated)
            out.push_back(p);
    }
    return out;
}
} // namespace

CircleMap::CircleMap(int r_, int mode) : r(r_)
{
    // The offsets then stay empty, and label marks nothing.
    if (r < 0 || (mode != 0 && mode != 1))
        return;
    // The offsets fill a square. Mode 1 adds a row and a column on the positive side: radius 1
    // gives -1 to 2, 16 offsets, where mode 0 gives -1 to 1, 9 offsets.
    const int reach = mode == 1 ? r + 1 : r;
    for (int dy = -r; dy <= reach; ++dy)
        for (int dx = -r; dx <= reach; ++dx)
            offsets.emplace_back(dx, dy);
}

bool AlphaDetector::detect(const Bitmap& bitmap, int index) const
{
    // The index is not checked here; trace tests a candidate with inside first.
    return bitmap.cells[size_t(index)].a != 0;
}

bool BoundaryDetector::detect(const Bitmap& bitmap, int index) const
{
    return bitmap.cells[size_t(index)].flag;
}

bool PotentialDetector::detect(const Bitmap& bitmap, int index) const
{
    return bitmap.cells[size_t(index)].potential > 0.0;
}

Point<int> ContourTracingMethod::moveToStart(const Bitmap& bitmap, const Detector& detector) const
{
    // Row by row, so the hit is the topmost pixel and the leftmost in its row. The bottom right
    // corner is returned when nothing is found, and getOuterPoints takes it to mean an empty
    // bitmap.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (detector.detect(bitmap, Point<int>(x, y)))
                return {x, y};
    return {bitmap.width - 1, bitmap.height - 1};
}

void ContourTracingMethod::trace(const Bitmap& bitmap, const Detector& detector,
                                 const Point<int>& start, std::vector<Point<int>>& out) const
{
    out.clear();
    Point<int> current = start;
    Point<int> second(0, 0);
    int d = 0;
    bool seenOnce = false;
    for (;;) {
        out.push_back(current);
        Point<int> next = current;
        // Seven directions: the eighth points back where the walk came from.
        for (int k = 0; k < 7; ++k) {
            const int i = (d + k) % 8;
            const Point<int> candidate(current.x + kSteps[i][0], current.y + kSteps[i][1]);
            if (!inside(bitmap, candidate.x, candidate.y) || !detector.detect(bitmap, candidate))
                continue;
            if (out.size() == 1)
                second = candidate;
            // The next search starts two directions back from the step just taken. After a step
            // right (3) it starts at down (1) and tries left (7) last, so the walk can turn round
            // at the tip of a thin line.
            d = (i + 6) % 8;
            next = candidate;
            break;
        }
        // A lone pixel has no neighbour to go to, and the contour is that one point.
        if (next == current)
            return;
        // Reaching start is not enough to stop, because a thin shape can pass through it midway.
        // The walk ends when it takes its first step again: the first time sets seenOnce, the
        // second drops the repeated start.
        if (next == second && current == start) {
            if (seenOnce) {
                out.pop_back();
                return;
            }
            seenOnce = true;
        }
        current = next;
    }
}

void LabelingMethod::label(Bitmap& bitmap, const CircleMap& map,
                           const std::vector<Point<int>>& points) const
{
    // Potential is only ever raised here, so overlapping squares merge into one shape.
    for (const Point<int>& p : points)
        for (const Point<int>& o : map.offsets) {
            const int x = p.x + o.x;
            const int y = p.y + o.y;
            if (inside(bitmap, x, y))
                bitmap.at(x, y).potential = 1.0;
        }
}

// Collects indexes instead of points: the ordered set gives them back in contour order, in
// whatever order the recursion finds them, and each one once.
void DouglasPeucker::approxPoly(const std::vector<Point<int>>& points, double epsilon,
                                double space, std::set<int>& kept) const
{
    kept.clear();
    kept.insert(0);
    const int count = int(points.size());
    if (count < 2)
        return;
    // The outline is closed: its last point neighbours its first, so a run from one to the
    // other would measure every point against a line one pixel long (a thin shape would
    // keep nothing). It is cut at the point farthest from the first into two runs, the
    // second ending at the first point again.
    std::vector<Point<int>> closed(points);
    closed.push_back(points.front());
    int opposite = 0;
    long long largest = 0;
    for (int i = 1; i < count; ++i) {
        const long long dx = closed[size_t(i)].x - closed[0].x;
        const long long dy = closed[size_t(i)].y - closed[0].y;
        if (dx * dx + dy * dy > largest) {
            largest = dx * dx + dy * dy;
            opposite = i;
        }
    }
    // Every point coincides with the first, so there is no second run to cut.
    if (opposite == 0)
        return;
    kept.insert(opposite);
    // With 40 points and the farthest at 20, the runs are 0 to 20 and 20 to 40, where 40 is the
    // copy of point 0.
    for (const auto& [first, last] : {std::pair{0, opposite}, std::pair{opposite, count}}) {
        douglasPeucker(closed, first, last, epsilon, space, kept);
        // Each run keeps at least its farthest point off its chord, so that a shape
        // smaller than the tolerance still gives an outline with an area.
        if (kept.upper_bound(first) != kept.lower_bound(last))
            continue;
        int farthest = first;
        double distance = 0.0;
        for (int i = first + 1; i < last; ++i)
            if (const double d = getDistance(closed, first, last, i); d > distance) {
                distance = d;
                farthest = i;
            }
        if (farthest != first)
            kept.insert(farthest);
    }
    // This index names the closing copy, which is not in points, so the caller must not see it.
    kept.erase(count);
}

void DouglasPeucker::douglasPeucker(const std::vector<Point<int>>& points, int first, int last,
                                    double epsilon, double space, std::set<int>& kept) const
{
    double largest = 0.0;
    int farthest = first;
    if (first + 1 < last) {
        const double x0 = points[size_t(first)].x;
        const double y0 = points[size_t(first)].y;
        const double x1 = points[size_t(last)].x;
        const double y1 = points[size_t(last)].y;
        const double length = std::sqrt((y1 - y0) * (y1 - y0) + (x0 - x1) * (x0 - x1));
        // A chord of no length has no direction; largest then stays 0.
        if (length > 0.0) {
            const double dy = (y1 - y0) / length;
            const double dx = (x0 - x1) / length;
            for (int i = first + 1; i < last; ++i) {
                // The distance from the line through both ends. For the chord (0,0)-(10,0) and the
                // point (4,3), dy is 0 and dx is -1, giving 3; with an epsilon of 2 that point is
                // kept.
                const double distance = std::fabs((x0 - points[size_t(i)].x) * dy +
                                                  (y0 - points[size_t(i)].y) * dx);
                if (distance > largest) {
                    largest = distance;
                    farthest = i;
                }
            }
        }
    }
    // A run within the tolerance needs no point for its shape, but split may still add some to
    // limit the spacing.
    if (epsilon >= largest) {
        split(points, first, last, space, kept);
        return;
    }
    kept.insert(farthest);
    // The point just kept ends one run and starts the other, and both are shorter than this one.
    douglasPeucker(points, first, farthest, epsilon, space, kept);
    douglasPeucker(points, farthest, last, epsilon, space, kept);
}

void DouglasPeucker::split(const std::vector<Point<int>>& points, int first, int last,
                           double space, std::set<int>& kept) const
{
    if (first < 0 || last < 0)
        return;
    const Point<int>& a = points[size_t(first)];
    const Point<int>& b = points[size_t(last)];
    // The longer of the two axis distances. For a straight row with indexes and x from 0 to 40 and
    // a space of 15, 40 and then 20 are too long and 10 is not, so 10, 20 and 30 are kept.
    const int length = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
    if (space >= double(length))
        return;
    // Halfway by index, so the new point lies on the contour and not on the chord.
    const int mid = (first + last) / 2;
    kept.insert(mid);
    split(points, first, mid, space, kept);
    split(points, mid, last, space, kept);
}

double DouglasPeucker::getDistance(const std::vector<Point<int>>& points, int i, int j,
                                   int k) const
{
    const double x0 = points[size_t(i)].x;
    const double y0 = points[size_t(i)].y;
    const double x1 = points[size_t(j)].x;
    const double y1 = points[size_t(j)].y;
    const double length = std::sqrt((y1 - y0) * (y1 - y0) + (x0 - x1) * (x0 - x1));
    if (length <= 0.0)
        return 0.0;
    return std::fabs((x0 - points[size_t(k)].x) * (y1 - y0) / length +
                     (y0 - points[size_t(k)].y) * (x0 - x1) / length);
}

const std::vector<Point<double>>& AutoMesh::getOuterPoints()
{
    if (!m_bitmap || m_bitmap->width <= 0 || m_bitmap->height <= 0)
        return m_outer;
    Bitmap& bitmap = *m_bitmap;
    const ContourTracingMethod tracer;
    const CircleMap map(int(m_margin), 1);

    const Point<int> start = tracer.moveToStart(bitmap, AlphaDetector());
    if (start == Point<int>(bitmap.width - 1, bitmap.height - 1))
        return m_outer;
    std::vector<Point<int>> contour;
    tracer.trace(bitmap, AlphaDetector(), start, contour);

    // Label only adds, so the widening of an earlier call has to be cleared first. Starting from
    // the whole alpha shape also keeps its inside filled for the second trace.
    for (Bit& bit : bitmap.cells) {
        bit.flag = bit.a != 0;
        bit.potential = bit.a != 0 ? 1.0 : 0.0;
    }
    LabelingMethod().label(bitmap, map, contour);

    // The start has to be looked for again, since the widened shape can begin farther up or left
    // than the alpha shape.
    const Point<int> widened = tracer.moveToStart(bitmap, PotentialDetector());
    tracer.trace(bitmap, PotentialDetector(), widened, contour);

    std::set<int> kept;
    DouglasPeucker().approxPoly(contour, m_epsilon, m_space, kept);
    m_outer.clear();
    for (int index : kept)
        m_outer.emplace_back(contour[size_t(index)].x, contour[size_t(index)].y);
    return m_outer;
}

void AutoMesh::createMesh()
{
    const Triangulator& triangulate = triangulator();
    // Without a registered function no triangles are made, and getInnerPoints stops in its first
    // pass.
    if (!triangulate)
        return;
    for (Triangle t : triangulate(distinct(m_outer), distinct(m_inner))) {
        t.area = 0.0;
        // Triangles are appended, so the caller empties the list before each pass.
        m_triangles.push_back(t);
    }
}

const std::vector<Point<double>>& AutoMesh::getInnerPoints()
{
    if (m_outer.size() < 3)
        return m_inner;
    // Starting over keeps repeated calls from piling up points.
    m_inner.clear();
    // Each pass triangulates again with the centres added by the one before. It ends once no
    // triangle exceeds the limit, or after the last pass even if some still do.
    for (int pass = 0; pass < kMaxRefinePasses; ++pass) {
        m_triangles.clear();
        createMesh();
        if (m_triangles.empty())
            break;
        bool added = false;
        for (Triangle& t : m_triangles) {
            // The cross product is twice the triangle's area: (0,0), (4,0), (0,4) gives 16. m_area
            // is compared with this doubled value.
            t.area = std::fabs((t.c.y - t.a.y) * (t.b.x - t.a.x) -
                               (t.c.x - t.a.x) * (t.b.y - t.a.y));
            if (t.area > m_area) {
                m_inner.emplace_back((t.a.x + t.b.x + t.c.x) / 3.0, (t.a.y + t.b.y + t.c.y) / 3.0);
                added = true;
            }
        }
        if (!added)
            break;
    }
    return m_inner;
}

Triangulator AutoMesh::setTriangulator(Triangulator function)
{
    // Returns the function registered before, so a caller can put it back later.
    return std::exchange(triangulator(), std::move(function));
}

} // namespace auto_mesh
