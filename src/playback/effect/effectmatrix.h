#pragma once
// The few matrix steps the effect renderers put a particle's sprite through: m = m x t, t
// applied to the vertex first (column-major 4x4, as OpenGL loads it).

#include <cmath>

namespace kveffect {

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
