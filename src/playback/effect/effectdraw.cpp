/*
 * Prepares the texture, blend factors and fixed-pipeline state of effect sprites, and gathers
 * neighbouring sprites that share them. The gathered quads wait in the global state cache, not in
 * the SpriteRun, which only remembers the texture and blend they belong to. That is why a change
 * of either has to draw the waiting quads before the new state is set.
 */
#include <GL/glew.h>

#include "playback/effect/effectdraw.h"

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/openglrender.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/partgather.h"

#include <algorithm>

namespace kveffect {

bool drawable(const KvCell* cell)
{
    return cell && !cell->isDeleting() && cell->getSrcMap() && cell->getSrcMapImage();
}

unsigned cellTexture(const KvCell* cell)
{
    if (!drawable(cell))
        return 0;
    const KvImage* image = cell->getSrcMapImage();
    const auto* texture = image ? dynamic_cast<const KvOpenGLTexture*>(image->getTexture()) : nullptr;
    return texture ? texture->glTexName() : 0;
}

// The order of the cases decides: adding ignores pma, and below full alpha separateAlpha goes
// before pma. With pma alone, alpha 1 gives GL_ONE as the colour source, while 0.5 gives
// GL_SRC_ALPHA.
void blendFactors(int blendType, bool separateAlpha, bool pma, float alpha, unsigned out[4])
{
    auto set = [out](unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha) {
        out[0] = src;
        out[1] = dst;
        out[2] = srcAlpha;
        out[3] = dstAlpha;
    };
    if (blendType == 1) {
        if (separateAlpha)
            set(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            set(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
    } else if (pma && alpha >= 1) {
        set(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    } else if (separateAlpha) {
        set(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else if (pma) {
        set(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE);
    } else {
        set(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void setBlend(const unsigned factors[4])
{
    if (factors[0] == factors[2] && factors[1] == factors[3])
        glBlendFunc(factors[0], factors[1]);
    else
        glBlendFuncSeparateEXT(factors[0], factors[1], factors[2], factors[3]);
}

void setSpriteState(unsigned texture, const unsigned blend[4])
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    setBlend(blend);
}

SpriteRun::SpriteRun()
{
    if (!KvGlState().gatheringAllowed())
        return;
    // The gathered sprites read unit 0's texture matrix and sample unit 0.
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // Decided once at the start; a run that begins off never turns on.
    on_ = unit == GL_TEXTURE0 && KvGatherReady();
}

SpriteRun::~SpriteRun()
{
    flush();
}

bool SpriteRun::changes(unsigned texture, const unsigned blend[4])
{
    if (known_ && texture == texture_ && std::equal(blend, blend + 4, blend_))
        return false;
    // The old state is still set in OpenGL here, so the waiting sprites get their own texture and
    // blend. flush() also clears known_, so the new values are stored after it.
    flush();
    known_ = true;
    texture_ = texture;
    std::copy_n(blend, 4, blend_);
    return true;
}

bool SpriteRun::gather(const float m[16], const KvCell& cell, unsigned texture,
                       const KvTColor<float>& colour)
{
    if (!on_)
        return false;
    float corners[4][3], uvs[4][2];
    const int w = cell.size.x, h = cell.size.y;
    const KvVector2 pivot(cell.pivot.x * static_cast<float>(w), cell.pivot.y * static_cast<float>(h));
    // Two opposite corners, uvs[0] and uvs[3], describe the cell's whole rectangle in the texture.
    KvOpenGLRender::spriteQuad(0, 0, w, h, pivot, cell.uvs[0], cell.uvs[3], corners, uvs);
    float colours[4][4];
    for (auto& c : colours) {
        c[0] = colour.r;
        c[1] = colour.g;
        c[2] = colour.b;
        c[3] = colour.a;
    }
    // The default program's arguments for the fixed pipeline's modulate: texel x colour,
    // no unpremultiplying, no mask, no composite.
    static const float vargs[4][4] = {{0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}};
    static const float kvArgs[16] = {0, -1};
    static const float args[16] = {1, 1};
    static const float params[8] = {};
    KvGatheredQuad quad{corners, colours, uvs, vargs, m, texture, kvArgs, args, params};
    quad.quadOrder = true;
    if (KvGatherQuad(quad))
        return true;
    // One refusal ends gathering for the rest of the run, and the caller draws this sprite itself.
    on_ = false;
    return false;
}

void SpriteRun::flush()
{
    // Makes the next changes() answer true even for the same texture and blend, since other
    // drawing may have altered the state.
    known_ = false;
    KvGlState().drawPending();
}

} // namespace kveffect
