#pragma once
// The automatic mesh generator: traces the outline of the opaque area of an RGBA bitmap,
// widens it by a margin, simplifies it into an outer polygon, and refines the inside by
// repeated triangulation into inner points. Triangulation itself belongs to the mesh
// editor, which registers it; without it no triangles and no inner points come out.
//
//   auto_mesh::Mat2D<auto_mesh::Bit> bitmap(w, h);   // fill r, g, b, a
//   auto_mesh::AutoMesh gen;
//   gen.setSpace(4); gen.setMargin(2); gen.setEpsilon(1.5); gen.setArea(200);
//   gen.setBitmap(&bitmap);
//   const auto& outline = gen.getOuterPoints();    // whole pixel positions, y downwards

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace auto_mesh {

template <class T>
struct Point {
    Point() = default;
    Point(T x_, T y_) : x(x_), y(y_) {}
    bool operator==(const Point&) const = default;

    T x{};
    T y{};
};

// One pixel with the generator's working values.
struct Bit {
    Bit() = default;
    Bit(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_, double potential_, bool flag_)
        : r(r_), g(g_), b(b_), a(a_), potential(potential_), flag(flag_)
    {
    }

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    double potential = 0.0;
    bool flag = false;
};

// A row-major two-dimensional array with a table of row starts into the same storage.
template <class T>
class Mat2D {
public:
    Mat2D(int width_, int height_)
        : width(width_ > 0 ? width_ : 0), height(height_ > 0 ? height_ : 0),
          cells(size_t(width) * size_t(height))
    {
        buildRows_();
    }
    Mat2D(const Mat2D& other) : width(other.width), height(other.height), cells(other.cells)
    {
        buildRows_();
    }
    Mat2D& operator=(const Mat2D& other)
    {
        if (this != &other) {
            width = other.width;
            height = other.height;
            cells = other.cells;
            buildRows_();
        }
        return *this;
    }

    T& at(int x, int y) { return rows[size_t(y)][x]; }
    const T& at(int x, int y) const { return rows[size_t(y)][x]; }
    int indexOf(int x, int y) const { return y * width + x; }

    int width;
    int height;
    std::vector<T> cells;
    std::vector<T*> rows;

private:
    void buildRows_()
    {
        rows.resize(size_t(height));
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = cells.data() + size_t(y) * size_t(width);
    }
};

using Bitmap = Mat2D<Bit>;

struct Triangle {
    Triangle() = default;
    Triangle(Point<double> a_, Point<double> b_, Point<double> c_) : a(a_), b(b_), c(c_) {}

    Point<double> a;
    Point<double> b;
    Point<double> c;
    // Twice the geometric area, once getInnerPoints has measured it.
    double area = 0.0;
};

// A square neighbourhood of offsets, listed row by row. Mode 0 spans -r..r, mode 1 reaches
// one pixel further right and down (-r..r + 1); any other mode, or a negative r, is empty.
class CircleMap {
public:
    CircleMap(int r_, int mode);

    int r;
    std::vector<Point<int>> offsets;
};

class Detector {
public:
    virtual bool detect(const Bitmap& bitmap, int index) const = 0;
    bool detect(const Bitmap& bitmap, const Point<int>& p) const
    {
        return detect(bitmap, bitmap.indexOf(p.x, p.y));
    }

protected:
    ~Detector() = default;
};

class AlphaDetector : public Detector {
public:
    using Detector::detect;
    bool detect(const Bitmap& bitmap, int index) const override;
};

class BoundaryDetector : public Detector {
public:
    using Detector::detect;
    bool detect(const Bitmap& bitmap, int index) const override;
};

class PotentialDetector : public Detector {
public:
    using Detector::detect;
    bool detect(const Bitmap& bitmap, int index) const override;
};

class ContourTracingMethod {
public:
    // The first accepted pixel in row order, or (width - 1, height - 1) when there is none.
    Point<int> moveToStart(const Bitmap& bitmap, const Detector& detector) const;
    // The closed boundary of the accepted region that holds start, in walking order
    // (counter-clockwise on screen), start not repeated.
    void trace(const Bitmap& bitmap, const Detector& detector, const Point<int>& start,
               std::vector<Point<int>>& out) const;
};

class LabelingMethod {
public:
    // Potential 1 for every pixel within the map around each point.
    void label(Bitmap& bitmap, const CircleMap& map, const std::vector<Point<int>>& points) const;
};

class DouglasPeucker {
public:
    void approxPoly(const std::vector<Point<int>>& points, double epsilon, double space,
                    std::set<int>& kept) const;
    void douglasPeucker(const std::vector<Point<int>>& points, int first, int last,
                        double epsilon, double space, std::set<int>& kept) const;
    // Halves the run until no piece is longer than space (Chebyshev length).
    void split(const std::vector<Point<int>>& points, int first, int last, double space,
               std::set<int>& kept) const;
    // The distance of point k from the line through points i and j.
    double getDistance(const std::vector<Point<int>>& points, int i, int j, int k) const;
};

// Constrained Delaunay triangulation of a closed outline with free points inside it;
// corners in the triangulator's order. May throw for input it does not support.
using Triangulator = std::function<std::vector<Triangle>(
    const std::vector<Point<double>>& outline, const std::vector<Point<double>>& freePoints)>;

class AutoMesh {
public:
    void setBitmap(Bitmap* bitmap) { m_bitmap = bitmap; }
    // At least 1: the largest Chebyshev length of one outline piece.
    void setSpace(double space) { m_space = space; }
    // Widening in pixels, truncated toward zero when used.
    void setMargin(double margin) { m_margin = margin; }
    void setEpsilon(double epsilon) { m_epsilon = epsilon; }
    // Refinement threshold against twice a triangle's area.
    void setArea(double area) { m_area = area; }

    // The outer polygon of the opaque region met first in row order; unchanged when the
    // bitmap has no opaque pixel.
    const std::vector<Point<double>>& getOuterPoints();
    // Centroids of the triangles still too large, over up to ten triangulations of the
    // current outer points; unchanged with fewer than three of them.
    const std::vector<Point<double>>& getInnerPoints();
    // Appends the triangulation of outer and inner points to the triangle list.
    void createMesh();
    const std::vector<Triangle>& getTriangles() const { return m_triangles; }

    // The mesh editor registers the triangulator; returns the previous one.
    static Triangulator setTriangulator(Triangulator triangulator);

private:
    Bitmap* m_bitmap = nullptr;
    std::vector<Point<double>> m_outer;
    std::vector<Point<double>> m_inner;
    std::vector<Triangle> m_triangles;
    double m_area = 0.0;
    double m_margin = 0.0;
    double m_epsilon = 0.0;
    double m_space = 1.0;
};

} // namespace auto_mesh
