#pragma once
// Flat, untextured outlines of shape parts. Each polygon is drawn as one fan: the centre
// first, then the outline clockwise from the top, its first point repeated to close it.

#include "model/geometry/polygon.h"

#include <QSizeF>

class KvShape {
public:
    KvShape() = default;
    virtual ~KvShape();

    // Marks the outline for rebuilding only when the size differs beyond rounding noise.
    void setSize(const QSizeF& size);
    QSizeF getSize() const { return m_size; }

    // Rebuilds the outline after a change; true when it did.
    bool update();
    const KvPolygon* getPolygon() const { return &m_polygon; }

    // The plain shape has no outline: an empty polygon, which is not drawn.
    virtual bool createPolygon();

protected:
    // Clears the polygon for a fan and adds the centre.
    void beginFan();
    void addPoint(float x, float y);
    KvPolygon& polygon() { return m_polygon; }

private:
    QSizeF m_size{1, 1};
    bool m_dirty = true;
    KvPolygon m_polygon;
};

class KvShapeRectangle : public KvShape {
public:
    ~KvShapeRectangle() override;
    bool createPolygon() override;
};

// Corners on the ellipse of the half size at 0, 120 and 240 degrees: the base lies at half
// the lower half height, so the triangle does not fill its box.
class KvShapeTriangle : public KvShape {
public:
    ~KvShapeTriangle() override;
    bool createPolygon() override;
};

// Points up: the head spans the full width at y = 0, the shaft half the width below it.
class KvShapeArrow : public KvShape {
public:
    ~KvShapeArrow() override;
    bool createPolygon() override;
};

// Five outer points with inner corners between them at half the outer radius.
class KvShapeStar : public KvShape {
public:
    ~KvShapeStar() override;
    bool createPolygon() override;
};
