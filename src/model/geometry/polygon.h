#pragma once
// Drawable geometry of nine-slice and shape parts: vertices in part space (origin at the
// centre of the drawn size, y up) with texture coordinates normalised to the texture.

#include <QPointF>

class QRectF;
class QSizeF;

#include <vector>

class KvVertex {
public:
    KvVertex() = default;
    explicit KvVertex(const QPointF& position) : m_position(position) {}
    KvVertex(const QPointF& position, const QPointF& coord) : m_position(position), m_coord(coord) {}

    const QPointF& getPosition() const { return m_position; }
    const QPointF& getCoord() const { return m_coord; }

private:
    QPointF m_position;
    QPointF m_coord;
};

// A vertex list with an index list cut into strips by the strides: strip k takes the next
// stride-k entries of the indices. Shapes use the vertices alone, as one fan.
class KvPolygon {
public:
    enum VertexOrder : int {
        VERTEX_ORDER_NONE = 0,
        VERTEX_ORDER_FAN = 2,
        VERTEX_ORDER_STRIPS = 3,
    };

    KvPolygon() = default;

    // Keeps the lists' storage for the next build.
    void clear();

    void setVertexOrder(VertexOrder order) { m_order = order; }
    VertexOrder getVertexOrder() const { return m_order; }

    void addVertex(const KvVertex& vertex) { m_vertices.push_back(vertex); }
    void addVertexIndex(unsigned int index) { m_indices.push_back(index); }
    void addStride(unsigned int stride) { m_strides.push_back(stride); }

    int getVertexCount() const { return static_cast<int>(m_vertices.size()); }
    int getVertexIndexCount() const { return static_cast<int>(m_indices.size()); }
    int getStrideCount() const { return static_cast<int>(m_strides.size()); }

    const std::vector<KvVertex>& getVertices() const { return m_vertices; }
    const std::vector<unsigned int>& getVertexIndices() const { return m_indices; }
    const std::vector<unsigned int>& getStrides() const { return m_strides; }

private:
    VertexOrder m_order = VERTEX_ORDER_NONE;
    std::vector<KvVertex> m_vertices;
    std::vector<unsigned int> m_indices;
    std::vector<unsigned int> m_strides;
};

// Equality of the geometry setters: values within a relative 1e-12 of each other, or within
// 1e-12 of each other when either is exactly 0, count as the same, so that a size or
// rectangle set again every frame does not force a rebuild.
bool KvFuzzyEqual(double a, double b);
// Component by component.
bool KvFuzzyEqual(const QSizeF& a, const QSizeF& b);
bool KvFuzzyEqual(const QRectF& a, const QRectF& b);
