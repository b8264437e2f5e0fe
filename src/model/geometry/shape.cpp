/*
 * Builds the outlines of the shape parts from half and quarter sizes around the origin. A changed
 * size only marks the shape; update then calls the overridden createPolygon, which starts with
 * beginFan and adds the outline point by point. The polygon therefore matches the size only after
 * update has run.
 */
#include "model/geometry/shape.h"

#include <cmath>

KvShape::~KvShape() = default;
KvShapeRectangle::~KvShapeRectangle() = default;
KvShapeTriangle::~KvShapeTriangle() = default;
KvShapeArrow::~KvShapeArrow() = default;
KvShapeStar::~KvShapeStar() = default;

void KvShape::setSize(const QSizeF& size)
{
    if (!KvFuzzyEqual(m_size, size)) {
        m_size = size;
        m_dirty = true;
    }
}

bool KvShape::update()
{
    if (!m_dirty)
        return false;
    // Each override has to clear the polygon itself, as beginFan does; otherwise the new outline
    // would be appended to the old one.
    createPolygon();
    m_dirty = false;
    return true;
}

bool KvShape::createPolygon()
{
    m_polygon.clear();
    return true;
}

void KvShape::beginFan()
{
    m_polygon.clear();
    m_polygon.setVertexOrder(KvPolygon::VERTEX_ORDER_FAN);
    addPoint(0, 0);
}

void KvShape::addPoint(float x, float y) { m_polygon.addVertex(KvVertex(QPointF(x, y))); }

bool KvShapeRectangle::createPolygon()
{
    const QSizeF size = getSize();
    const float hw = static_cast<float>(size.width() * 0.5);
    const float hh = static_cast<float>(size.height() * 0.5);
    beginFan();
    addPoint(-hw, hh);
    addPoint(hw, hh);
    addPoint(hw, -hh);
    addPoint(-hw, -hh);
    addPoint(-hw, hh);
    return true;
}

// A size of 100 by 100 gives the top (0, 50) and the base corners (43.3, -25) and (-43.3, -25).
bool KvShapeTriangle::createPolygon()
{
    // sin and cos of 120 and 240 degrees as single precision gives them.
    constexpr float s1 = 0.8660254f;
    constexpr float c1 = -0.50000006f;
    constexpr float s2 = -0.86602545f;
    constexpr float c2 = -0.4999999f;
    const QSizeF size = getSize();
    const float hw = static_cast<float>(size.width() * 0.5);
    const float hh = static_cast<float>(size.height() * 0.5);
    beginFan();
    addPoint(0, hh);
    addPoint(hw * s1, hh * c1);
    addPoint(hw * s2, hh * c2);
    addPoint(0, hh);
    return true;
}

bool KvShapeArrow::createPolygon()
{
    const QSizeF size = getSize();
    const float hw = static_cast<float>(size.width() * 0.5);
    const float hh = static_cast<float>(size.height() * 0.5);
    const float qw = static_cast<float>(size.width() * 0.25);
    beginFan();
    addPoint(0, hh);
    // This corner and the next lie on one line with the centre, so their fan triangle has no area
    // and the head keeps its flat underside.
    addPoint(hw, 0);
    addPoint(qw, 0);
    addPoint(qw, -hh);
    addPoint(-qw, -hh);
    addPoint(-qw, 0);
    addPoint(-hw, 0);
    addPoint(0, hh);
    return true;
}

bool KvShapeStar::createPolygon()
{
    constexpr float kRadiansPerDegree = 0.017453292f;
    const QSizeF size = getSize();
    const float ow = static_cast<float>(size.width() * 0.5);
    const float oh = static_cast<float>(size.height() * 0.5);
    const float iw = static_cast<float>(size.width() * 0.25);
    const float ih = static_cast<float>(size.height() * 0.25);
    beginFan();
    addPoint(0, oh);
    // Every 36 degrees one point, odd k inner and even k outer. Sine for x and cosine for y start
    // at the top and run clockwise: at 100 by 100, k = 1 gives about (14.7, 20.2) and k = 2 about
    // (47.6, 15.5).
    for (int k = 1; k <= 9; ++k) {
        const float angle = static_cast<float>(36 * k) * kRadiansPerDegree;
        const bool outer = k % 2 == 0;
        addPoint((outer ? ow : iw) * std::sin(angle), (outer ? oh : ih) * std::cos(angle));
    }
    addPoint(0, oh);
    return true;
}
