// Drawing of one part: stencil and alpha tests for masks, texture and texture matrix, blend
// function, vertex colours and the shader's arguments, then the quad, nine-slice grid or
// shape polygon.
#include <GL/glew.h>

#include "playback/state/partstate.h"

#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/geometry/nines.h"
#include "model/geometry/polygon.h"
#include "model/geometry/shape.h"
#include "model/image/image.h"
#include "model/options/option.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"
#include "model/project/project.h"
#include "playback/drawtarget.h"
#include "playback/mesh/meshpart.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/opengltexture.h"
#include "playback/opengl/polygondrawer.h"
#include "playback/playbackhost.h"
#include "playback/shader/openglshader.h"
#include "playback/shader/shaderinfo.h"
#include "playback/shader/shadermng.h"
#include "playback/state/animestate.h"
#include "playback/state/drawcallstats.h"
#include "playback/state/partgather.h"

#include <QPointF>

#include <algorithm>
#include <cstdlib>

namespace {

// The shader argument buffer: four floats per vertex, shared by every part state; it only
// grows, so a frame allocates only for a part with more vertices than ever before.
float* g_shaderArgs = nullptr;
int g_shaderArgsCapacity = 0;

// The capacity counts vertices, not floats: asking for 12 when it holds 5 frees 20 floats and
// allocates 48. A pointer from an earlier call dangles once a later one grows the buffer. When the
// allocation fails the result is null and the capacity 0, so the next call tries again.
float* shaderArgsFor(int vertices)
{
    if (vertices > g_shaderArgsCapacity) {
        // The old contents are dropped, not copied, so a caller has to write its entries after
        // this call, not before.
        std::free(g_shaderArgs);
        g_shaderArgs = static_cast<float*>(std::calloc(static_cast<size_t>(vertices) * 4, sizeof(float)));
        g_shaderArgsCapacity = g_shaderArgs ? vertices : 0;
    }
    return g_shaderArgs;
}

// Null while there is no current project; callers test for it and fall back to a default.
const KvProjectSettings* settings()
{
    const KvProject* project = getCurrentKvProject();
    return project ? &project->settings() : nullptr;
}

// Gives 0 when there is no image or its texture is not an OpenGL one, and then leaves width and
// height untouched, so callers set them to a usable size beforehand.
unsigned textureNameOf(const KvBgImage* image, int* width = nullptr, int* height = nullptr)
{
    const auto* texture =
        image ? dynamic_cast<const KvOpenGLTexture*>(image->getTexture()) : nullptr;
    if (!texture)
        return 0;
    if (width)
        *width = texture->getTexWidth();
    if (height)
        *height = texture->getTexHeight();
    return texture->glTexName();
}

unsigned cellTextureName(const KvCell* cell, int* width = nullptr, int* height = nullptr)
{
    const KvCellMap* map = cell ? cell->getSrcMap() : nullptr;
    return map ? textureNameOf(map->getImage(), width, height) : 0;
}

// Only alpha takes the factor. An alpha byte of 128 with factor 0.5 gives about 0.25, while the
// colour channels stay at their full value.
void setColour(float* out, const KvTColor<unsigned char>& c, float alphaFactor)
{
    out[0] = c.r / 255.0f;
    out[1] = c.g / 255.0f;
    out[2] = c.b / 255.0f;
    out[3] = c.a / 255.0f * alphaFactor;
}

// Entry 4 is the centre of the quad, which only the triangle fan in draw uses; the corners must be
// final before this runs.
void averageInto(float colours[5][4])
{
    for (int c = 0; c < 4; ++c)
        colours[4][c] = (colours[0][c] + colours[1][c] + colours[2][c] + colours[3][c]) / 4;
}

// The colour blend value's rate applied to a colour, for the fixed-function combiner.
float withRate(KvBlendType type, float channel, float rate)
{
    // Each type fades towards the value that changes nothing: 1 for mul, 0 for add and sub.
    // Channel 0.2 at rate 0.5 becomes 0.6 for mul and 0.1 for add. Mix keeps the channel, because
    // its rate goes to the combiner as a constant instead.
    switch (type) {
    case KvBlendType::mul:
        return channel * rate + (1 - rate);
    case KvBlendType::add:
    case KvBlendType::sub:
        return channel * rate;
    default:
        return channel;
    }
}

void combine(GLint rgb, GLint alpha)
{
    KvGlStateCache& gl = KvGlState();
    gl.texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    gl.texEnv(GL_COMBINE_RGB, rgb);
    gl.texEnv(GL_COMBINE_ALPHA, alpha);
}

// A source of 0 means leave that argument's source as it is; the three operands are set in any
// case.
void rgbSources(GLint s0, GLint s1, GLint s2)
{
    KvGlStateCache& gl = KvGlState();
    if (s0)
        gl.texEnv(GL_SOURCE0_RGB, s0);
    if (s1)
        gl.texEnv(GL_SOURCE1_RGB, s1);
    if (s2)
        gl.texEnv(GL_SOURCE2_RGB, s2);
    gl.texEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl.texEnv(GL_OPERAND1_RGB, GL_SRC_COLOR);
    // The interpolation factor is argument 2's alpha.
    gl.texEnv(GL_OPERAND2_RGB, GL_SRC_ALPHA);
}

void alphaSources(GLint s0, GLint s1)
{
    KvGlStateCache& gl = KvGlState();
    gl.texEnv(GL_SOURCE0_ALPHA, s0);
    gl.texEnv(GL_SOURCE1_ALPHA, s1);
    gl.texEnv(GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    gl.texEnv(GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

// Only the alpha carries the value. The combiners read it either as the interpolation factor or as
// the part's opacity.
void constantColour(float value)
{
    const float c[4] = {0.5f, 0.5f, 0.5f, value};
    KvGlState().texEnvColour(c);
}

// mul, add and sub: texture and vertex colour combined, alphas multiplied.
void arithmeticCombiner(KvBlendType type)
{
    // GL_SUBTRACT takes argument 1 from argument 0, so the order given to rgbSources matters:
    // texture minus vertex colour.
    combine(type == KvBlendType::mul ? GL_MODULATE : type == KvBlendType::add ? GL_ADD : GL_SUBTRACT,
            GL_MODULATE);
    rgbSources(GL_TEXTURE, GL_PRIMARY_COLOR, 0);
    alphaSources(GL_TEXTURE, GL_PRIMARY_COLOR);
}

// Texture, vertex colour and a rate: the combiner of the colour blend value without a program.
void setupColorBlendCombiner(KvBlendType type, float rate)
{
    if (type == KvBlendType::mix) {
        KvPartState::setupSimpleTextureCombiner_for_PartsColor_(type, rate,
                                                                KvColorBlendTarget::whole);
    } else if (type == KvBlendType::mul || type == KvBlendType::add || type == KvBlendType::sub) {
        arithmeticCombiner(type);
    } else {
        combine(GL_MODULATE, GL_MODULATE);
        rgbSources(GL_TEXTURE, GL_PRIMARY_COLOR, 0);
        alphaSources(GL_TEXTURE, GL_PRIMARY_COLOR);
    }
}

// With separateAlpha the target's alpha gathers coverage whatever the colour factors are: source
// 0.5 over target 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Without it the colour factors act on alpha
// too.
void blendFor(KvBlendType type, bool separateAlpha)
{
    KvGlStateCache& gl = KvGlState();
    auto both = [separateAlpha, &gl](GLenum src, GLenum dst) {
        if (separateAlpha)
            gl.blendFuncSeparate(src, dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            gl.blendFunc(src, dst);
    };
    switch (type) {
    case KvBlendType::mix:
        both(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case KvBlendType::mul:
        both(GL_ZERO, GL_SRC_COLOR);
        break;
    case KvBlendType::add:
        both(GL_SRC_ALPHA, GL_ONE);
        break;
    case KvBlendType::sub:
        // Target minus source for colour, while alpha is still added. This equation outlasts the
        // part, which is why draw sets GL_FUNC_ADD again before it chooses the blending of each
        // part.
        gl.blendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
        both(GL_SRC_ALPHA, GL_ONE);
        break;
    case KvBlendType::mulalpha:
        both(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case KvBlendType::screen:
        both(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        break;
    case KvBlendType::exclusion:
        both(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
        break;
    // The result is source * (1 - target), so a white source inverts what is already there.
    case KvBlendType::invert:
        both(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
        break;
    default:
        // mul2, div2, screen2 and overlay2 blend in the shader.
        break;
    }
}

// The composite mode the shader blends with for the shader-blended types.
float shaderBlendIndex(KvBlendType type)
{
    // A result of 0 also tells draw that the part does not need to read the target, one of the
    // conditions for gathering it with its neighbours.
    switch (type) {
    case KvBlendType::mul2:
        return 3;
    case KvBlendType::div2:
        return 4;
    case KvBlendType::screen2:
        return 5;
    case KvBlendType::overlay2:
        return 6;
    default:
        return 0;
    }
}

// Leaves the given unit active, so callers have to go back to unit 0 and to the modelview matrix
// before they go on.
void bindBuffer(int unit, unsigned name, const KvVector2& scale)
{
    KvGlStateCache& gl = KvGlState();
    gl.activeTexture(unit);
    gl.bindTexture(name);
    gl.scaleMatrix(scale.x, scale.y);
}

// The default shader's blend arguments of a vertex at rate r.
void vargOf(KvBlendType bt, float r, float* out)
{
    // At rate 0.25 mix gives (0.75, 0.25, 0, 0), mul (0.75, 0.25, 1, 0), add (1, 0.25, 0, 0) and
    // sub (1, -0.25, 0, 0). Only mul sets the third value, which tells it apart from mix.
    out[0] = bt == KvBlendType::mix || bt == KvBlendType::mul ? 1 - r : 1;
    out[1] = bt == KvBlendType::sub ? -r : r;
    out[2] = bt == KvBlendType::mul ? 1 : 0;
    out[3] = 0;
}

// u and v of the cell's four texture coordinates: smallest, average, largest.
void uvSpan(const KvCell& cell, float out[6])
{
    // The pairs start beyond any real coordinate so that the first corner replaces them. With u of
    // 0.25, 0.5, 0.25 and 0.5 the entries 0, 2 and 4 end as 0.25, 0.375 and 0.5; v fills the odd
    // entries.
    out[0] = out[1] = 1e30f;
    out[4] = out[5] = -1e30f;
    out[2] = out[3] = 0;
    for (const KvVector2& uv : cell.uvs) {
        out[0] = std::min(out[0], uv.x);
        out[1] = std::min(out[1], uv.y);
        out[2] += uv.x / 4;
        out[3] += uv.y / 4;
        out[4] = std::max(out[4], uv.x);
        out[5] = std::max(out[5], uv.y);
    }
}

} // namespace

// Without options masks take effect. When this is false, draw clears isMask on parts that are not
// soft masks, so a mask then goes through as an ordinary part.
bool KvMaskDisplayed()
{
    return !gOption ||
           (gOption->layoutViewSettings.maskDisp && !gOption->layoutViewSettings.showOutline);
}

// A part of type mask is one by its type alone; shapes, texts and nine-slices are asked through
// their value. A value that is absent or of another class counts as no mask.
bool KvIsMaskPart(const KvPart& part)
{
    switch (part.type) {
    case KvPartType::mask:
        return true;
    case KvPartType::shape: {
        const auto* value = dynamic_cast<const KvPartValueShape*>(part.partValue);
        return value && value->isMask();
    }
    case KvPartType::text: {
        const auto* value = dynamic_cast<const KvPartValueText*>(part.partValue);
        return value && value->isMask();
    }
    case KvPartType::nines: {
        const auto* value = dynamic_cast<const KvPartValueNines*>(part.partValue);
        return value && value->isMask();
    }
    default:
        return false;
    }
}

// The pointer holds only until the buffer next grows or clearShaderCache runs, and is null before
// the first use.
const float* KvPartState::shaderArgs()
{
    return g_shaderArgs;
}

// Counted in vertices; the buffer has four times as many floats.
int KvPartState::shaderArgsCapacity()
{
    return g_shaderArgsCapacity;
}

// The capacity has to go to 0 together with the pointer, or shaderArgsFor would take the freed
// buffer for large enough and return null.
void KvPartState::clearShaderCache()
{
    std::free(g_shaderArgs);
    g_shaderArgs = nullptr;
    g_shaderArgsCapacity = 0;
}

// What value means depends on the target: for mix on vertices it is the part's opacity, since each
// vertex's alpha is taken up by its rate; for mix on the whole part it is the rate, and the
// opacity comes in the vertex alpha.
void KvPartState::setupSimpleTextureCombiner_for_PartsColor_(KvBlendType type, float value,
                                                             KvColorBlendTarget target)
{
    switch (type) {
    case KvBlendType::mix:
        if (target == KvColorBlendTarget::vertex) {
            combine(GL_INTERPOLATE, GL_MODULATE);
            rgbSources(GL_PRIMARY_COLOR, GL_TEXTURE, GL_PRIMARY_COLOR);
            alphaSources(GL_TEXTURE, GL_CONSTANT);
        } else {
            combine(GL_INTERPOLATE, GL_MODULATE);
            // Interpolation gives vertex colour * rate + texture * (1 - rate). A vertex channel of
            // 1 over a texture channel of 0.2 at rate 0.25 gives 0.25 + 0.15 = 0.4.
            rgbSources(GL_PRIMARY_COLOR, GL_TEXTURE, GL_CONSTANT);
            alphaSources(GL_TEXTURE, GL_PRIMARY_COLOR);
        }
        constantColour(value);
        break;
    case KvBlendType::mul:
    case KvBlendType::add:
    case KvBlendType::sub:
        arithmeticCombiner(type);
        break;
    default:
        // Argument 0 keeps what it had.
        combine(GL_MODULATE, GL_MODULATE);
        rgbSources(0, GL_TEXTURE, GL_CONSTANT);
        alphaSources(GL_TEXTURE, GL_PRIMARY_COLOR);
        constantColour(value);
        break;
    }
}

// Fills the vertex colours, the fixed-function combiner and the rates that become shader
// arguments. Part colour keys win over colour blend keys. The result is true only if the colour
// blend keys were used, which tells the later steps which of the two blend types to read. With
// neither kind of key the rates stay as the caller set them.
bool KvPartState::applyColours_(float d, bool withProgram, float rates[5])
{
    bool colourBlendFlag = false;
    if (hasKeyframeEx(KvAttributeKind::PCOL)) {
        const KvPartsColorAnime& v = partsColorValue;
        std::fill_n(rates, 5, 1.0f);
        if (v.target == KvColorBlendTarget::vertex) {
            setupSimpleTextureCombiner_for_PartsColor_(v.blendType, d, v.target);
            // For mix the vertex alpha is the rate and must not be scaled, as d already went to
            // the combiner's constant. The other types multiply by the vertex alpha, so d goes in
            // there.
            const float w = v.blendType == KvBlendType::mix ? 1 : d;
            for (int i = 0; i < 4; ++i)
                setColour(vertexColors[i], v.colors[size_t(i)].rgba, w);
            averageInto(vertexColors);
        } else {
            setupSimpleTextureCombiner_for_PartsColor_(v.blendType, v.color.rate, v.target);
            for (auto& colour : vertexColors)
                setColour(colour, v.color.rgba, d);
        }
        // Here the part colour is also written into the colour blend value, so this drawing step
        // changes the part's state. With colour blend keys of its own, that value is left alone.
        if (!hasColorBlendKeys) {
            KvBlendType type = v.blendType;
            // Relies on the order of the enumeration: mulalpha and whatever follows it are
            // replaced by mix, with a warning in the log.
            if (static_cast<int>(type) >= static_cast<int>(KvBlendType::mulalpha)) {
                KvLog(WRN, "Unsupported color blend type to represent parts color on UnPMA. type:%d",
                      static_cast<int>(type));
                type = KvBlendType::mix;
            }
            colorBlendValue.blendType = type;
            if (type == KvBlendType::mix) {
                // For mix the strength moves from the colour's alpha into the rates: an alpha byte
                // of 51 becomes rate 0.2. The vertex alpha is then free to hold the part's opacity
                // d.
                for (int i = 0; i < 4; ++i)
                    rates[i] = v.target == KvColorBlendTarget::vertex
                                   ? v.colors[size_t(i)].rgba.a / 255.0f
                                   : v.color.rate;
                for (auto& colour : vertexColors)
                    colour[3] = d;
                rates[4] = (rates[0] + rates[1] + rates[2] + rates[3]) / 4;
            }
        }
        return false;
    }

    // Only the alphas are replaced; the colour channels keep their former values, which the
    // combiner set up next does not read.
    for (auto& colour : vertexColors)
        colour[3] = d;
    // Replace takes argument 0 alone, so the texture's colour passes unchanged and only its alpha
    // is multiplied by the vertex alpha.
    combine(GL_REPLACE, GL_MODULATE);
    KvGlState().texEnv(GL_SOURCE0_RGB, GL_TEXTURE);
    KvGlState().texEnv(GL_OPERAND0_RGB, GL_SRC_COLOR);
    alphaSources(GL_TEXTURE, GL_PRIMARY_COLOR);
    if (!hasColorBlendKeys)
        return colourBlendFlag;

    const KvColorAnime& v = colorBlendValue;
    const bool whole = v.target != KvColorBlendTarget::vertex;
    // A program gets the plain colour and the rate apart, the rate through the vertex arguments.
    // Without a program the rate has to be worked into the colour or the combiner.
    if (withProgram) {
        for (int i = 0; i < 4; ++i) {
            const KvColorBlendValue& c = whole ? v.color : v.colors[size_t(i)];
            setColour(vertexColors[i], c.rgba, d);
            rates[i] = c.rate;
        }
    } else {
        setupColorBlendCombiner(v.blendType, v.color.rate);
        for (int i = 0; i < 4; ++i) {
            const KvColorBlendValue& c = whole ? v.color : v.colors[size_t(i)];
            setColour(vertexColors[i], c.rgba, d);
            for (int k = 0; k < 3; ++k)
                vertexColors[i][k] = withRate(v.blendType, vertexColors[i][k], c.rate);
            rates[i] = c.rate;
        }
    }
    // Runs after all four corners are set, so that the centre of the fan lies between their final
    // colours; the fifth rate follows in the same way. Corner rates of 1, 1, 0 and 0 give 0.5.
    averageInto(vertexColors);
    rates[4] = (rates[0] + rates[1] + rates[2] + rates[3]) / 4;
    colourBlendFlag = true;
    return colourBlendFlag;
}

// Makes the program current and hands it everything it reads besides the vertex arrays. The caller
// has already bound the part's texture to unit 0 and the extra maps to units from 3 up; units 1
// and 2 are filled here with the target's colour and alpha buffers.
void KvPartState::setShaderArgs_(KVOpenGLProgramObject* program, const KvShaderInfo* info,
                                 const float rates[5], bool colourBlendFlag, const KvCell* cell,
                                 unsigned texture, int texWidth, int texHeight)
{
    const KvPart* p = part();
    const KvBlendType bt = colourBlendFlag ? colorBlendValue.blendType : partsColorValue.blendType;
    auto varg = [bt](float r, float* out) { vargOf(bt, r, out); };

    // Four corners and the centre, matching the layout of vertexColors and vertexUVs.
    int count = 5;
    bool single = false;
    // Polygons have vertex counts of their own, so all their vertices share the rate of corner 0.
    // Without a polygon one entry is still written.
    if (p->type == KvPartType::nines || p->type == KvPartType::shape) {
        const KvPolygon* polygon = nullptr;
        if (auto* value = dynamic_cast<KvPartValueNines*>(p->partValue)) {
            if (KvNines* nines = value->getNines())
                polygon = nines->getPolygon();
        } else if (auto* shapeValue = dynamic_cast<KvPartValueShape*>(p->partValue)) {
            if (KvShape* shape = shapeValue->getShape())
                polygon = shape->getPolygon();
        }
        count = polygon ? std::max(polygon->getVertexCount(), 1) : 1;
        single = true;
    } else if (drawsMesh_()) {
        // One argument per mesh vertex: the attribute array is read at every index drawn.
        count = std::max(meshPart->vertexCount, 1);
        single = true;
    }
    // A quad needs five entries; a smaller buffer is replaced by one of exactly five.
    float* args = shaderArgsFor(std::max(count, 5));
    // Current first: a program change lets go of the arrays of the one before.
    program->Use();
    // If the buffer could not be allocated, the attribute is left out but the samplers and
    // uniforms are still set.
    if (args) {
        for (int i = 0; i < count; ++i)
            varg(single ? rates[0] : rates[i], args + i * 4);
        KvGlState().attribArray(program->attributeLocation("varg"), args);
    }

    const IKvDrawTarget& target = KvDrawTarget();
    bindBuffer(1, target.getColorBufferName(), target.getColorBufferScale());
    program->setSampler("kvBuf1", 1);
    bindBuffer(2, target.getAlphaBufferName(), target.getAlphaBufferScale());
    program->setSampler("kvBuf2", 2);
    // Back to the unit of the part's own texture, and below to the modelview matrix, which the
    // glTranslatef and glLoadMatrixf calls that come after this act on.
    KvGlState().activeTexture(0);
    glMatrixMode(GL_MODELVIEW);

    float kvArgs[16], partArgs[16];
    shaderUniforms_(cell, texture, texWidth, texHeight, kvArgs, partArgs);
    program->setUniform("kvArgs", kvArgs, 16);

    const KvProjectSettings* s = settings();
    const float unpremultiply = s && s->unpremultiplyAlpha ? 1.0f : 0.0f;
    // Handles the additional maps the shader declares. A map that is disabled or has no cell is
    // skipped and its uniforms stay as they were.
    if (info) {
        for (int k = 0; k < KvShaderInfo::kMaps; ++k) {
            const KvCell* map = shaderValue.getCell(k);
            if (!info->mapEnable[size_t(k)] || !map)
                continue;
            int w = 0, h = 0;
            // Without a texture both sizes stay 0, and the reciprocals below become 0 instead of
            // dividing by zero. A map of 256 by 128 gives 256, 128, 1/256 and 1/128.
            cellTextureName(map, &w, &h);
            float mapArgs[16] = {};
            mapArgs[0] = static_cast<float>(w);
            mapArgs[1] = static_cast<float>(h);
            mapArgs[2] = w ? 1.0f / static_cast<float>(w) : 0;
            mapArgs[3] = h ? 1.0f / static_cast<float>(h) : 0;
            float span[6];
            uvSpan(*map, span);
            // Unlike the part's own arguments, which hold the smallest and largest coordinates,
            // these hold the first and last corners as stored, around the average. A cell stored
            // mirrored therefore keeps its direction here.
            mapArgs[4] = map->uvs[0].x;
            mapArgs[5] = map->uvs[0].y;
            mapArgs[6] = span[2];
            mapArgs[7] = span[3];
            mapArgs[8] = map->uvs[3].x;
            mapArgs[9] = map->uvs[3].y;
            mapArgs[10] = unpremultiply;
            program->setSampler(k == 0 ? "maps1" : "maps2", 3 + k);
            program->setUniform(k == 0 ? "mapargs1" : "mapargs2", mapArgs, 16);
        }
    }

    program->setUniform("args", partArgs, 16);
    program->setUniform("params", shaderValue.param.data(), 8);
}

// Shared by setShaderArgs_ and gatherQuad_, so that a part has the same uniforms whether it is
// drawn alone or in a run.
void KvPartState::shaderUniforms_(const KvCell* cell, unsigned texture, int texWidth,
                                  int texHeight, float kvArgs[16], float partArgs[16]) const
{
    const KvPart* p = part();
    std::fill_n(kvArgs, 16, 0.0f);
    kvArgs[0] = p->maskInfluence ? 1.0f : 0.0f;
    // A negative value stands for not drawing to the alpha buffer; otherwise the threshold is
    // scaled to 0..1, so 128 becomes about 0.5.
    kvArgs[1] = toAlphaBuffer ? maskThreshold / 255.0f : -1.0f;
    kvArgs[2] = shaderBlendIndex(p->alphaBlendType);

    std::fill_n(partArgs, 16, 0.0f);
    // Without a cell or a texture all sixteen values stay 0.
    if (cell && texture) {
        const KvProjectSettings* s = settings();
        float span[6];
        uvSpan(*cell, span);
        partArgs[0] = static_cast<float>(texWidth);
        partArgs[1] = static_cast<float>(texHeight);
        partArgs[2] = texWidth ? 1.0f / static_cast<float>(texWidth) : 0;
        partArgs[3] = texHeight ? 1.0f / static_cast<float>(texHeight) : 0;
        // Entries 4 to 9: smallest u and v, average u and v, largest u and v.
        std::copy_n(span, 6, partArgs + 4);
        partArgs[10] = s && s->unpremultiplyAlpha ? 1.0f : 0.0f;
    }
}

// Hands the quad over for drawing together with its neighbours. On false nothing has been taken
// and draw must draw the part itself; on true draw skips its own drawing but still settles the
// state.
bool KvPartState::gatherQuad_(const float rates[5], bool colourBlendFlag, const KvCell* cell,
                              unsigned texture, int texWidth, int texHeight)
{
    const KvBlendType bt = colourBlendFlag ? colorBlendValue.blendType : partsColorValue.blendType;
    // Into the shared buffer too, as a part drawn alone leaves them.
    float vargs[5][4];
    for (int i = 0; i < 5; ++i)
        vargOf(bt, rates[i], vargs[i]);
    if (float* shared = shaderArgsFor(5))
        std::copy_n(&vargs[0][0], 20, shared);
    float kvArgs[16], partArgs[16];
    shaderUniforms_(cell, texture, texWidth, texHeight, kvArgs, partArgs);
    // The buffers the default program reads, as a part drawn alone binds them.
    const IKvDrawTarget& target = KvDrawTarget();
    bindBuffer(1, target.getColorBufferName(), target.getColorBufferScale());
    bindBuffer(2, target.getAlphaBufferName(), target.getAlphaBufferScale());
    KvGlStateCache& gl = KvGlState();
    gl.activeTexture(0);
    gl.sync();
    // The matrix mode a part drawn alone leaves: what follows the run may rely on it.
    glMatrixMode(GL_MODELVIEW);
    // Several of these pointers lead to arrays local to this call, so they are good only until
    // KvGatherQuad returns.
    const KvGatheredQuad quad{vertices,    vertexColors, vertexUVs,
                              vargs,       drawMatrix,   texture,
                              kvArgs,      partArgs,     shaderValue.param.data()};
    return KvGatherQuad(quad);
}

// All three are needed: a mesh built for the part, a cell, and that cell marked as a mesh.
// Otherwise a part of type mesh is drawn as a plain quad.
bool KvPartState::drawsMesh_() const
{
    const KvCell* cell = cellValue.cell();
    return meshPart && cell && cell->ismesh;
}

// Call only when drawsMesh_ is true, because meshPart is used unchecked. The matrix loaded here
// replaces the one draw loaded; draw's push and pop around the call bring back the former one.
void KvPartState::drawMesh_(float drawAlpha, KVOpenGLProgramObject* program)
{
    // Bound meshes are deformed into world coordinates already.
    const bool inSetup = animeState && animeState->animation && animeState->animation->isSetup;
    if (inSetup || !meshPart->isBound()) {
        glLoadMatrixf(worldMatrix);
    } else {
        glLoadIdentity();
    }
    meshPart->renderMesh(drawAlpha);
    // The mesh set state of its own.
    KvGlStateCache& gl = KvGlState();
    gl.forget();
    gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.enable(GL_BLEND, true);
    if (program)
        gl.useProgram(0);
    // The editing overlays, bone weights and mesh vertices, are left out in preview mode.
    const bool preview = KvDrawTarget().IsPreviewMode();
    if (gOption && gOption->layoutViewSettings.weightOverlay && !preview)
        meshPart->renderBoneWeightColor(drawAlpha);
    gl.forget();
    gl.bindTexture(0);
    if (!preview)
        meshPart->renderVertex();
}

// Records the values that tell one draw call from another. A part without a cell texture, such as
// a shape, records nothing.
void KvPartState::calcDrawCall(const KvCell* cell, bool colorBlendKeys,
                               KvBlendType partsColorBlendType)
{
    const KvPart* p = part();
    const unsigned texture = cellTextureName(cell);
    if (!p || !texture)
        return;
    KvAnimeCtrlUty::KvDrawCallStats stats;
    stats.blendType = static_cast<int32_t>(p->alphaBlendType);
    stats.vertexColorBlend = colorBlendKeys ? 1 : 0;
    stats.partsColorBlendType = static_cast<int32_t>(partsColorBlendType);
    stats.textureName = static_cast<int32_t>(texture);
    KvAnimeCtrlUty::SetDrawCallStats(stats);
}

// Works in a fixed order: opacity, nested instance, content update, mask state, effect, texture
// and program, blending, colours, geometry. Instances, effects and parts that write no mask during
// a mask pass return early. Each stage uses what the ones before it left, so moving one needs
// care: the colours depend on whether a program was found, for example.
void KvPartState::draw(bool separateAlpha, bool maskPass, float alphaArg)
{
    KvPart* p = part();
    if (!p)
        return;
    KvGlStateCache& gl = KvGlState();
    // A local alpha replaces both the part's alpha and the one passed in; otherwise they multiply,
    // 0.5 and 0.5 giving 0.25. Masks use 1, so that fading a part does not shrink its mask.
    float a = hasLocalAlpha ? localAlpha : alpha * alphaArg;
    if (isMask)
        a = 1;

    const KvProjectSettings* s = settings();
    if (p->type == KvPartType::instance) {
        IKvPlaybackHost& host = KvPlaybackHost();
        // Bounds the nesting, since an instance may lead back to itself. With a limit of 3,
        // instances are drawn at depths 0, 1 and 2 and skipped from 3 on. Without a project the
        // default settings supply the limit.
        const int limit = s ? s->instanceStackMax : KvProjectSettings().instanceStackMax;
        if (host.hasAnimeController() && host.GetInstanceStack() >= limit) {
            // Nothing drawn, nothing to count.
            if (refAnimeState)
                refAnimeState->drawCallCount = 0;
            return;
        }
        if (refAnimeState) {
            // Quads gathered so far come before the child in drawing order, so they have to reach
            // the target first.
            gl.drawPending();
            // The child draws within this run: its own draw keeps to the cache.
            host.AddInstanceStack(1);
            refAnimeState->draw(alphaArg, separateAlpha, false);
            host.AddInstanceStack(-1);
        }
        return;
    }
    const bool pma = s && s->blendImageAsPMA;
    const bool unpremultiply = s && s->unpremultiplyAlpha;
    const KvCell* cell = nullptr;
    // Shapes, texts and nine-slices may render their textures now, behind the cache.
    if (p->type != KvPartType::normal && p->type != KvPartType::mesh)
        gl.drawPending();
    // The contents are updated before the cell is fetched, as an update may change it. A shape has
    // no cell, so the code below tests for shapes separately.
    switch (p->type) {
    case KvPartType::shape:
        update_shape();
        break;
    case KvPartType::text:
        update_text();
        if (auto* value = dynamic_cast<KvPartValueText*>(p->partValue))
            cell = value->getCell();
        break;
    case KvPartType::nines:
        update_nines();
        cell = cellValue.cell();
        break;
    default:
        cell = cellValue.cell();
        break;
    }

    // During the mask pass an ordinary part may act as a mask too. The opacity was worked out
    // before this, so the stencil branch below sets it to 1 again.
    if (maskPass && p->writeMask)
        isMask = true;

    // Soft masks do not use the stencil, so their colours are written and the test is off.
    if (p->maskParams.isSoftMask) {
        gl.colourMask(true);
        gl.enable(GL_STENCIL_TEST, false);
    } else {
        if (!KvMaskDisplayed())
            isMask = false;
        const bool influence = p->maskInfluence && animeState && animeState->maskParentSetting;
        // On only for masks and the parts they act on: on and off again in every part would
        // end the runs of parts drawn together.
        if (isMask || maskPass || influence)
            gl.enable(GL_STENCIL_TEST, true);
        // A mask writes only the stencil: colour output is off, and the alpha test decides which
        // pixels count.
        if (isMask) {
            gl.drawPending();
            gl.colourMask(false);
            gl.stencilFunc(GL_ALWAYS, 1, ~0u);
            // A mask that is itself under a mask raises the value instead of setting 1. Going from
            // 1 to 2 clears the lowest bit, the only one compared below, so such a pixel then
            // counts as outside.
            gl.stencilOp(GL_KEEP, GL_KEEP, influence ? GL_INCR : GL_REPLACE);
            gl.enable(GL_ALPHA_TEST, true);
            // A higher threshold lets more pixels in: 204 accepts alphas above 51/255 = 0.2, and
            // 255 accepts anything above 0.
            glAlphaFunc(GL_GREATER, static_cast<float>(255 - maskThreshold) / 255.0f);
            a = 1;
        } else if (maskPass) {
            // In the mask pass a part that writes no mask draws nothing; the alpha test and
            // blending are put back for the next part.
            gl.enable(GL_ALPHA_TEST, false);
            gl.enable(GL_BLEND, true);
            return;
        } else if (influence) {
            gl.colourMask(true);
            const KvPartState* owner = animeState ? animeState->parentInstancePartState : nullptr;
            // The part holding this animation as an instance can also ask for inside, which then
            // applies to the parts within it.
            const bool inside =
                p->visibleInsideMask || (owner && owner->part() && owner->part()->visibleInsideMask);
            gl.stencilFunc(inside ? GL_EQUAL : GL_NOTEQUAL, 1, 1);
            gl.stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            gl.enable(GL_ALPHA_TEST, false);
        } else {
            gl.colourMask(true);
            gl.enable(GL_STENCIL_TEST, false);
            gl.enable(GL_ALPHA_TEST, false);
        }
    }

    if (p->type == KvPartType::effect) {
        if (effectRenderer) {
            // The particles draw with state of their own, from the state between parts.
            gl.drawPending();
            gl.settleOwed();
            gl.sync();
            effectRenderer->separateAlpha = separateAlpha;
            // The particles take the local scale too: the renderer reads worldMatrix.
            float saved[16];
            // worldMatrix is lent to the renderer with the draw matrix in it and must be put back,
            // as later steps still expect the part's own world matrix.
            std::copy_n(worldMatrix, 16, saved);
            std::copy_n(drawMatrix, 16, worldMatrix);
            effectRenderer->draw();
            std::copy_n(saved, 16, worldMatrix);
            gl.forget();
            gl.enable(GL_TEXTURE_2D, false);
        }
        gl.colourMask(true);
        gl.enable(GL_ALPHA_TEST, false);
        gl.enable(GL_BLEND, true);
        return;
    }

    KVOpenGLProgramObject* program = nullptr;
    const KvShaderInfo* info = nullptr;
    unsigned texture = 0;
    // These sizes remain when no OpenGL texture is found, because the lookup then leaves them
    // alone.
    int texWidth = 16, texHeight = 16;
    const bool shapePart = p->type == KvPartType::shape;
    if (cell || shapePart) {
        gl.enable(GL_TEXTURE_2D, true);
        KvShaderMng* shaders = KvShaderMng::GetSelf();
        if (hasShaderKeys) {
            const QString id = QString::fromStdString(shaderValue.id);
            program = shaders->GetProgramObject(id);
            info = shaders->GetInfo(id);
            defaultShaderInUse = false;
        }
        // An identifier without a program falls back to the default shader. Program and info are
        // replaced together so that the map flags always belong to the program in use.
        if (!hasShaderKeys || !program) {
            program = shaders->GetDefaultProgramObject();
            info = shaders->GetDefaultInfo();
            defaultShaderInUse = true;
        }
        if (program && info) {
            for (int k = 0; k < KvShaderInfo::kMaps; ++k) {
                if (!info->mapEnable[size_t(k)])
                    continue;
                // Units 0 to 2 are taken by the part's texture and the two target buffers. A map
                // without a cell binds 0, which clears what an earlier part left there.
                gl.activeTexture(3 + k);
                gl.bindTexture(cellTextureName(shaderValue.getCell(k)));
            }
            gl.activeTexture(0);
        }
    } else if (gl.running()) {
        // Nothing to texture with: texturing stays off, as a part outside a run leaves it.
        gl.enable(GL_TEXTURE_2D, false);
    }
    if (cell) {
        // A changed texture replaces only the image; the coordinates, filter and wrap mode still
        // come from the cell and its map.
        const auto* changed = dynamic_cast<const KvBgImage*>(texChangeValue.image);
        texture = changed ? textureNameOf(changed, &texWidth, &texHeight)
                          : cellTextureName(cell, &texWidth, &texHeight);
        gl.bindTexture(texture);
        gl.texEnv(GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const KvCellMap* map = cell->getSrcMap();
        const GLint filter =
            map && map->getFilterMode() == KvTexFilterMode::linear ? GL_LINEAR : GL_NEAREST;
        const KvTexWrapMode wrapMode = map ? map->getWrapMode() : KvTexWrapMode::clamp;
        const GLint wrap = wrapMode == KvTexWrapMode::repeat   ? GL_REPEAT
                           : wrapMode == KvTexWrapMode::mirror ? GL_MIRRORED_REPEAT
                                                               : GL_CLAMP_TO_EDGE;
        gl.textureSampling(filter, wrap);

        // Opposite corners give the centre of the cell's region, so u of 0.25 and 0.75 yield 0.5.
        // It serves as the pivot for turning, scaling and flipping the image within the cell.
        const float cx = (cell->uvs[0].x + cell->uvs[3].x) / 2;
        const float cy = (cell->uvs[0].y + cell->uvs[3].y) / 2;
        gl.uvMatrix(uvTranslate.x + cx, uvTranslate.y + cy, uvRotation,
                    imageFlipH ? -uvScale.x : uvScale.x, imageFlipV ? -uvScale.y : uvScale.y, cx,
                    cy);

        // Where each of the cell's corners goes under the flips.
        static const int kPlace[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
        // Horizontal flip adds 1 and vertical 2. With a horizontal flip the row is 1, 0, 3, 2, so
        // corner 0's coordinates go to vertex 1. These flips move coordinates between vertices,
        // whereas the image flips above act through the texture matrix.
        const int* place = kPlace[(flipH ? 1 : 0) + (flipV ? 2 : 0)];
        // Cleared first, because the loop adds a quarter of each corner to it.
        vertexUVs[4][0] = vertexUVs[4][1] = 0;
        for (int i = 0; i < 4; ++i) {
            vertexUVs[place[i]][0] = cell->uvs[size_t(i)].x;
            vertexUVs[place[i]][1] = cell->uvs[size_t(i)].y;
            vertexUVs[4][0] += cell->uvs[size_t(i)].x / 4;
            vertexUVs[4][1] += cell->uvs[size_t(i)].y / 4;
        }
    } else {
        std::fill_n(&vertexUVs[0][0], 10, 0.0f);
        gl.bindTexture(0);
        // The identity a part outside a run leaves.
        if (gl.running())
            gl.identityMatrix();
        if (!shapePart)
            program = nullptr;
    }

    // Blending by the part's blend type.
    gl.blendEquation(GL_FUNC_ADD);
    bool colourBlendFlag = false;
    const bool noColourKeys = !hasColorBlendKeys && !hasKeyframeEx(KvAttributeKind::PCOL);
    // At full opacity and without colour keys the source is taken as already multiplied by its
    // alpha: 0.3 at alpha 0.5 over 0.8 gives 0.3 + 0.4 = 0.7. In other cases the colour is
    // weighted by the source alpha.
    if (p->alphaBlendType == KvBlendType::mix && pma) {
        if (a >= 1 && noColourKeys)
            gl.blendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        else if (separateAlpha)
            gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                 GL_ONE_MINUS_SRC_ALPHA);
        else
            gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE);
    } else {
        blendFor(p->alphaBlendType, separateAlpha);
    }

    // The starting rates decide what a part without colour keys shows. With mix, rate 0 yields the
    // arguments (1, 0, 0, 0) and rate 1 yields (0, 1, 0, 0).
    float rates[5];
    std::fill_n(rates, 5, cell ? 0.0f : 1.0f);
    // Before the colours: a part colour or colour blend keyed on the part still colours it.
    if (p->alphaBlendType == KvBlendType::mix && pma && unpremultiply) {
        std::fill_n(vertexColors[0], 3, 1.0f);
        std::fill_n(rates, 5, 0.0f);
        colourBlendFlag = true;
    }
    // The call stands on the left of the ||; on the right it would be skipped whenever the flag is
    // already true, and the colours would not be set.
    colourBlendFlag = applyColours_(a, program != nullptr, rates) || colourBlendFlag;

    gl.clientState(GL_VERTEX_ARRAY, true);
    gl.clientState(GL_COLOR_ARRAY, true);
    gl.clientActiveTexture(0);
    gl.clientState(GL_TEXTURE_COORD_ARRAY, true);

    // A cell quad with the default shader that blends without reading the target: drawn
    // together with the parts like it next to it.
    const bool plain = (p->type == KvPartType::normal || p->type == KvPartType::mesh) &&
                       gl.gathering() && !notDrawn && !isMask && !toAlphaBuffer && program &&
                       defaultShaderInUse && cell && texture && !drawsMesh_() &&
                       !hasVertexKeys && !perVertexColor &&
                       shaderBlendIndex(p->alphaBlendType) == 0 && KvGatherReady();
    const bool gathered =
        plain && gatherQuad_(rates, colourBlendFlag, cell, texture, texWidth, texHeight);
    if (!gathered) {
        // Drawing alone ends the gathering of earlier quads, which lie beneath this part and so
        // must be drawn before it.
        gl.drawPending();
        gl.texCoordPointer(2, vertexUVs);
        gl.colorPointer(4, vertexColors);
        gl.vertexPointer(3, vertices);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(drawMatrix);

        if (!notDrawn) {
            // Values go into the alpha buffer unblended; blending comes back on at the end of this
            // method.
            if (toAlphaBuffer)
                gl.enable(GL_BLEND, false);
            if (program)
                setShaderArgs_(program, info, rates, colourBlendFlag, cell, texture, texWidth,
                               texHeight);
            else if (gl.running())
                gl.useProgram(0);
            gl.sync();
            if (p->type == KvPartType::nines || shapePart) {
                // Shapes and nine-slices are shifted by the pivot here: size 100 by 40 with pivot
                // (0.5, -0.5) moves them by (-50, 20).
                glTranslatef(-pivotOffset.x * size.x, -pivotOffset.y * size.y, 0);
                // Only the four corners are passed on; the centre colour is of use to the fan
                // alone.
                float corners[16];
                for (int i = 0; i < 4; ++i)
                    std::copy_n(vertexColors[i], 4, corners + i * 4);
                if (auto* value = dynamic_cast<KvPartValueNines*>(p->partValue)) {
                    if (KvNines* nines = value->getNines()) {
                        KvOpenGLNinesDrawer().execute(*nines, &vertices[0][0], corners);
                        gl.forget();
                    }
                } else if (auto* shapeValue = dynamic_cast<KvPartValueShape*>(p->partValue)) {
                    if (KvShape* shape = shapeValue->getShape()) {
                        KvOpenGLShapeDrawer drawer;
                        drawer.setSkew(QPointF(skewedCorners[0].x, skewedCorners[0].y),
                                       QPointF(skewedCorners[1].x, skewedCorners[1].y),
                                       QPointF(skewedCorners[2].x, skewedCorners[2].y),
                                       QPointF(skewedCorners[3].x, skewedCorners[3].y));
                        drawer.execute(*shape, &vertices[0][0], corners);
                        gl.forget();
                    }
                }
            } else if (drawsMesh_()) {
                drawMesh_(a, program);
                gl.forget();
            } else if (hasVertexKeys || perVertexColor) {
                // Starts at the centre and goes round 3, 1, 0, 2 and back to 3, making four
                // triangles. Separate corner colours or offsets then blend evenly, where two
                // triangles would show a crease along the diagonal.
                static const GLubyte kFan[6] = {4, 3, 1, 0, 2, 3};
                glDrawElements(GL_TRIANGLE_FAN, 6, GL_UNSIGNED_BYTE, kFan);
            } else {
                // Two triangles from vertices 0 to 3; the centre entry is not read.
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
        }

        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    // In a run the next part sets what it needs and the run's end settles the rest.
    if (gl.running())
        gl.owe();
    else
        gl.settle();
    // A mask switched colour output off, and without this the next part could stay invisible.
    gl.colourMask(true);

    // Gathered parts are recorded as well; only those marked as not drawn are left out.
    if (!notDrawn)
        calcDrawCall(cell, hasColorBlendKeys, partsColorValue.blendType);
    gl.enable(GL_ALPHA_TEST, false);
    gl.enable(GL_BLEND, true);
}
