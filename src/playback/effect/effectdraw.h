#pragma once
// What both effect renderers draw a particle's sprite with: the cell's texture, and the few
// matrix steps m = m x t, t applied to the vertex first (column-major 4x4, as OpenGL loads
// it).

#include "foundation/values/color.h"

#include <cmath>

class KvCell;

namespace kveffect {

// Whether the cell can be drawn with: alive, in a map that has an image.
bool drawable(const KvCell* cell);
// The texture of a drawable cell's image; 0 for any other cell.
unsigned cellTexture(const KvCell* cell);

// The blend factors (source, destination, source alpha, destination alpha) of a textured
// sprite of the blend type (1 adds); the premultiplied setting counts only at full alpha.
void blendFactors(int blendType, bool separateAlpha, bool pma, float alpha, unsigned out[4]);
// glBlendFunc, or glBlendFuncSeparateEXT where alpha's factors differ.
void setBlend(const unsigned factors[4]);
// The state a sprite draws with: the texture (0 for none) modulated by the colour on unit
// 0, blended by the factors with an added equation.
void setSpriteState(unsigned texture, const unsigned blend[4]);

// Sprites of one texture and blend drawn with one call: on llvmpipe the fixed cost of a
// call is most of a small sprite's. Open for one draw of an effect. While on(), the drawer
// sets a sprite's state only when changes() says it differs from the last one's (having
// drawn what was gathered under the one before), and hands the sprite to gather(). Off
// (the state cache's gathering off, no gathering program, or a unit other than 0 active),
// every sprite draws alone. What is gathered is drawn at flush(), and at the end.
class SpriteRun {
public:
    SpriteRun();
    ~SpriteRun();
    SpriteRun(const SpriteRun&) = delete;
    SpriteRun& operator=(const SpriteRun&) = delete;

    bool on() const { return on_; }
    bool changes(unsigned texture, const unsigned blend[4]);
    // The sprite drawSprite draws of the cell under the model-view m, with the texture and
    // blend set; false when it has to be drawn alone (and the run is off from then).
    bool gather(const float m[16], const KvCell& cell, unsigned texture,
                const KvTColor<float>& colour);
    // Draws what is gathered; the next sprite sets its state again.
    void flush();

private:
    bool on_ = false;
    bool known_ = false;
    unsigned texture_ = 0;
    unsigned blend_[4] = {};
};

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
