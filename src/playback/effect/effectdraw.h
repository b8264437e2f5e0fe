#pragma once
// What both effect renderers draw a particle's sprite with: the cell's texture, and the few
// matrix steps m = m x t, t applied to the vertex first (column-major 4x4, as OpenGL loads
// it).

#include <cmath>

class KvCell;

namespace kveffect {

// Whether the cell can be drawn with: alive, in a map that has an image.
bool drawable(const KvCell* cell);
// The texture of a drawable cell's image; 0 for any other cell.
unsigned cellTexture(const KvCell* cell);

inline void translate(float m[16], float x, float y)
{
    for (int r = 0; r < 4; ++r)
        m[12 + r] += m[r] * x + m[4 + r] * y;
}

inline void rotateZ(float m[16], float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int r = 0; r < 4; ++r) {
        const float c0 = m[r];
        const float c1 = m[4 + r];
        m[r] = c0 * c + c1 * s;
        m[4 + r] = c1 * c - c0 * s;
    }
}

inline void scale(float m[16], float x, float y)
{
    for (int r = 0; r < 4; ++r) {
        m[r] *= x;
        m[4 + r] *= y;
    }
}

} // namespace kveffect
