#pragma once
// The automatic mesh outline of one cell: copies the cell's area of its texture image into
// the generator's bitmap inside an empty frame, gives the generator's points back in the
// cell's own pixel coordinates, and holds the polygon tests the mesh editor uses on an
// outline (a closed polygon: the last point connects back to the first).

#include "foundation/values/vector.h"
#include "model/automesh/generator.h"

#include <memory>
#include <vector>

class KvImage;

class KvAutoMesh {
public:
    using Outline = std::vector<KvVector2>;

    KvAutoMesh();
    ~KvAutoMesh();
    KvAutoMesh(const KvAutoMesh&) = delete;
    KvAutoMesh& operator=(const KvAutoMesh&) = delete;

    // The mesh editor sets space, margin, epsilon and area here.
    auto_mesh::AutoMesh& generator() { return m_autoMesh; }

    // Copies the area (x, y, width, height) of the image into a new bitmap with an empty
    // frame of two pixels on every side, and hands it to the generator.
    void setImage(KvImage& image, int x, int y, int width, int height);
    const auto_mesh::Bitmap* bitmap() const { return m_bitmap.get(); }

    // The generator's points less the frame, truncated toward zero.
    std::vector<auto_mesh::Point<double>> getOuterPoints();
    std::vector<auto_mesh::Point<double>> getInnerPoints();

    // Two edges of the outline cross properly (coordinates truncated to integers first);
    // edges that only touch, share a point or overlap on a line do not count.
    static bool detectCrossing(const Outline& outline);
    // Where a new point would be inserted to split the edge nearest to point: the end index
    // of that edge, or 0 when no edge faces the point within 500.
    static int nearestEdge(const Outline& outline, const KvVector2& point);
    // The point (truncated to integers) lies inside the outline, by the even-odd rule.
    static bool inPolygon(const Outline& outline, const KvVector2& point);
    // The distance from q to the segment a-b.
    static double getDistance(const auto_mesh::Point<double>& a,
                              const auto_mesh::Point<double>& b,
                              const auto_mesh::Point<double>& q);

private:
    std::vector<auto_mesh::Point<double>> toCell_(
        const std::vector<auto_mesh::Point<double>>& points) const;

    auto_mesh::AutoMesh m_autoMesh;
    int m_border = 0;
    std::unique_ptr<auto_mesh::Bitmap> m_bitmap;
};

// Segment p1-p2 and segment p3-p4 cross properly.
bool cross(const auto_mesh::Point<int>& p1, const auto_mesh::Point<int>& p2,
           const auto_mesh::Point<int>& p3, const auto_mesh::Point<int>& p4);
