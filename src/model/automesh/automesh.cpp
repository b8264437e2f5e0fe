/*
 * Feeds a cell's pixels to the mesh generator and answers geometric questions about outlines.
 * setImage comes first, since it makes the bitmap the generator works on and sets the border that
 * toCell_ takes off again; getOuterPoints comes before getInnerPoints, which refines the outer
 * shape. The static tests share no state with this: detectCrossing and inPolygon work on whole
 * coordinates, nearestEdge and getDistance in doubles.
 */
#include "model/automesh/automesh.h"

#include "model/image/image.h"

#include <cmath>
#include <cstdint>

using auto_mesh::Point;

namespace {
// Gives the contour room to widen past the cell's edge, as the generator drops whatever falls
// outside the bitmap.
constexpr int kBorder = 2;
// Farther than this from every edge, a point splits none.
constexpr double kNearestEdgeReach = 500.0;

Point<int> truncated(const KvVector2& v) { return {int(std::trunc(v.x)), int(std::trunc(v.y))}; }

// Which side of the line through a and b the point k is on: the sign of the cross product.
int side(const Point<int>& a, const Point<int>& b, const Point<int>& k)
{
    // The products are taken in 64 bits because two int differences multiplied can exceed 32. With
    // a (0,0), b (4,0) and k (1,2) the result is 4*2 - 0*1 = 8, so side 1; a point on the line
    // gives 0.
    const int64_t s = int64_t(b.x - a.x) * (k.y - a.y) - int64_t(b.y - a.y) * (k.x - a.x);
    return (s > 0) - (s < 0);
}

struct Vec {
    double x;
    double y;
};
Vec sub(const KvVector2& a, const KvVector2& b) { return {double(a.x) - b.x, double(a.y) - b.y}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y; }
double length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
} // namespace

bool cross(const Point<int>& p1, const Point<int>& p2, const Point<int>& p3, const Point<int>& p4)
{
    // The ends of each segment must lie strictly on opposite sides of the other. For (0,0)-(4,4)
    // and (0,4)-(4,0) both products are -1; an end on the other line makes its product 0.
    return side(p1, p2, p3) * side(p1, p2, p4) < 0 && side(p3, p4, p1) * side(p3, p4, p2) < 0;
}

KvAutoMesh::KvAutoMesh() = default;

KvAutoMesh::~KvAutoMesh() = default;

void KvAutoMesh::setImage(KvImage& image, int x, int y, int width, int height)
{
    const uint8_t* pixels = image.mapbits();
    m_border = kBorder;
    // This destroys the previous bitmap while the generator still holds its address, so setBitmap
    // below must run before the generator is used again.
    m_bitmap = std::make_unique<auto_mesh::Bitmap>(width + 2 * kBorder, height + 2 * kBorder);
    const int imageWidth = image.getWidth();
    const int imageHeight = image.getHeight();
    // Pixels of the area that lie outside the image stay empty.
    for (int i = 0; pixels && i < height; ++i) {
        const int sy = y + i;
        if (sy < 0 || sy >= imageHeight)
            continue;
        for (int j = 0; j < width; ++j) {
            const int sx = x + j;
            if (sx < 0 || sx >= imageWidth)
                continue;
            // Rows are packed at four bytes a pixel: in an image 10 wide, pixel (3,2) starts at
            // byte (2*10 + 3)*4 = 92.
            const uint8_t* p = pixels + (size_t(sy) * size_t(imageWidth) + size_t(sx)) * 4;
            auto_mesh::Bit& cell = m_bitmap->at(j + kBorder, i + kBorder);
            cell.r = p[0];
            cell.g = p[1];
            cell.b = p[2];
            cell.a = p[3];
        }
    }
    m_autoMesh.setBitmap(m_bitmap.get());
    image.unmapbits();
}

std::vector<Point<double>> KvAutoMesh::toCell_(const std::vector<Point<double>>& points) const
{
    std::vector<Point<double>> out;
    out.reserve(points.size());
    for (const Point<double>& p : points)
        out.emplace_back(std::trunc(p.x - m_border), std::trunc(p.y - m_border));
    return out;
}

std::vector<Point<double>> KvAutoMesh::getOuterPoints()
{
    return toCell_(m_autoMesh.getOuterPoints());
}

std::vector<Point<double>> KvAutoMesh::getInnerPoints()
{
    return toCell_(m_autoMesh.getInnerPoints());
}

bool KvAutoMesh::detectCrossing(const Outline& outline)
{
    const size_t n = outline.size();
    if (n < 2)
        return false;
    std::vector<Point<int>> p;
    p.reserve(n);
    for (const KvVector2& v : outline)
        p.push_back(truncated(v));
    // The closing edge is reached through j, whose end wraps to 0, so i can stop one short.
    // Neighbouring edges need no exception: their shared point gives a side of 0.
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (cross(p[i], p[i + 1], p[j], p[(j + 1) % n]))
                return true;
    return false;
}

int KvAutoMesh::nearestEdge(const Outline& outline, const KvVector2& point)
{
    const size_t n = outline.size();
    if (n < 2)
        return 0;
    // Indexes wrap, and callers add n before taking 1 away so that the vertex before 0 does not
    // underflow.
    const auto at = [&](size_t i) { return outline[i % n]; };
    // The sum of the unit vectors of the edges into and out of vertex v, scaled by the
    // lengths of the three edges around the edge tested so that no length divides.
    const auto direction = [&](size_t v, double otherLength) {
        const Vec in = sub(at(v), at(v + n - 1));
        const Vec out = sub(at(v + 1), at(v));
        const double inLength = length(in);
        const double outLength = length(out);
        return Vec{(in.x * outLength + out.x * inLength) * otherLength,
                   (in.y * outLength + out.y * inLength) * otherLength};
    };
    const Vec q{point.x, point.y};
    double best = kNearestEdgeReach;
    int result = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t next = (i + 1) % n;
        const double before = length(sub(at(i), at(i + n - 1)));
        const double after = length(sub(at(next + 1), at(next)));
        const Vec fromI = sub(point, at(i));
        const Vec fromNext = sub(point, at(next));
        // The point must lie between the dividing lines through the two ends of the edge. As one
        // test includes zero and the other does not, a point exactly on the divider of two edges
        // goes to the later one.
        if (dot(fromI, direction(i, after)) < 0.0 || dot(fromNext, direction(next, before)) >= 0.0)
            continue;
        const double distance =
            getDistance({at(i).x, at(i).y}, {at(next).x, at(next).y}, {q.x, q.y});
        // On a tie the edge found first stays.
        if (distance < best) {
            best = distance;
            result = int(next);
        }
    }
    return result;
}

bool KvAutoMesh::inPolygon(const Outline& outline, const KvVector2& point)
{
    const size_t n = outline.size();
    if (n < 2)
        return false;
    const Point<int> q = truncated(point);
    int crossings = 0;
    for (size_t k = 0; k < n; ++k) {
        const Point<int> first = truncated(outline[k]);
        const Point<int> second = truncated(outline[(k + 1) % n]);
        const bool firstLower = first.y < second.y;
        const Point<int>& a = firstLower ? first : second;
        const Point<int>& b = firstLower ? second : first;
        // The range is open at one end, so a vertex shared by a rising pair of edges counts once,
        // and a horizontal edge never counts.
        if (!(a.y < q.y && q.y <= b.y))
            continue;
        // Negative means the edge passes on the side of greater x. In the square (0,0)-(4,4) the
        // point (1,2) gives 4 for the left edge and -12 for the right one: one crossing, so
        // inside.
        if (int64_t(q.x - b.x) * (b.y - a.y) + int64_t(q.y - b.y) * (a.x - b.x) < 0)
            ++crossings;
    }
    return crossings % 2 == 1;
}

double KvAutoMesh::getDistance(const Point<double>& a, const Point<double>& b,
                               const Point<double>& q)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A segment of no length is a point, and the divisions below need a length.
    if (len <= 0.0)
        return std::hypot(q.x - b.x, q.y - b.y);
    const double ux = dx / len;
    const double uy = dy / len;
    // How far along the segment q projects, in pixels from a. For (0,0)-(10,0), q (3,4) has t 3
    // and distance 4; q (13,4) has t 13, past the end, and lies hypot(3,4) = 5 from b.
    const double t = (q.x - a.x) * ux + (q.y - a.y) * uy;
    if (t < 0.0)
        return std::hypot(q.x - a.x, q.y - a.y);
    if (t < len)
        return std::fabs((q.x - a.x) * uy - (q.y - a.y) * ux);
    return std::hypot(q.x - b.x, q.y - b.y);
}
