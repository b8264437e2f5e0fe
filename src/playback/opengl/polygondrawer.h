#pragma once
// Drawing of nine-slice and shape polygons. Every vertex is coloured by the part's four
// corner colours (left-top, right-top, left-bottom, right-bottom; 16 floats), weighted by
// where the vertex lies in the part's rectangle, so gradients work as on plain quads. The
// caller has set texture, blending, program and matrices. A zero width or height draws
// nothing.

#include <QPointF>

class KvNines;
class KvShape;

class KvOpenGLNinesDrawer {
public:
    // Textured triangle strips; the second argument is not read. Always true.
    bool execute(const KvNines& nines, const float* unused, const float* colors);
};

class KvOpenGLShapeDrawer {
public:
    // Corner offsets that bend the shape, as the part's vertex offsets bend a quad.
    void setSkew(const QPointF& leftTop, const QPointF& rightTop, const QPointF& leftBottom,
                 const QPointF& rightBottom);
    // One untextured triangle fan; the second argument is not read. Always true.
    bool execute(const KvShape& shape, const float* unused, const float* colors);

private:
    QPointF skew_[4];
};

// The four corner weights of (x, y) in a w by h rectangle centred on the origin, y up;
// false for a zero side.
bool KvCornerWeights(float w, float h, float x, float y, float out[4]);
