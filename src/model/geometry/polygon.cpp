/*
 * Empties polygons between builds and decides whether two numbers, sizes or rectangles count as
 * equal.
 */
#include "model/geometry/polygon.h"

#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

void KvPolygon::clear()
{
    m_order = VERTEX_ORDER_NONE;
    m_vertices.clear();
    m_indices.clear();
    m_strides.clear();
}

bool KvFuzzyEqual(double a, double b)
{
    // With a 0 the relative limit below would itself be 0, so 1e-13 would never match 0.
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool KvFuzzyEqual(const QSizeF& a, const QSizeF& b)
{
    return KvFuzzyEqual(a.width(), b.width()) && KvFuzzyEqual(a.height(), b.height());
}

bool KvFuzzyEqual(const QRectF& a, const QRectF& b)
{
    return KvFuzzyEqual(a.x(), b.x()) && KvFuzzyEqual(a.y(), b.y()) &&
           KvFuzzyEqual(a.width(), b.width()) && KvFuzzyEqual(a.height(), b.height());
}
