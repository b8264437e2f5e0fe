/*
 * Supplies the canvas with part outlines, hit tests, pixel art scales and temporary changes to
 * child rotations, mostly read from the state being played. An outline starts as local vertices
 * picked by part type, which LayoutCalc or makeBonePartVertices places with a matrix, and IsInPart
 * tests points against the result. The child helpers work as a sequence: saveTransChild first,
 * then restoreRotateChild and addRotateChild as often as needed.
 */
#include "views/canvas/layoutfunc.h"

#include "foundation/math/openglmatrix.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/ik/ccdik.h"
#include "playback/mesh/meshpart.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/layoututl.h"
#include "views/canvas/layoutvalue.h"

#include <cmath>

namespace {

bool quadDrawn(KvPartType t)
{
    using T = KvPartType;
    return t == T::normal || t == T::shape || t == T::text || t == T::nines ||
           t == T::instance || t == T::mask;
}

// The pointer is borrowed from the state, its mesh, a per-thread helper or a shared table, so
// callers must not free or keep it. Only the quad types tell the virtual rectangle from the plain
// one.
const float* vertices_(KvPartState* state, bool virtualRect)
{
    const KvPart* part = state ? state->part() : nullptr;
    if (!part)
        return LayoutValue::unnormal_parts_vertices;
    if (part->type == KvPartType::armature) {
        // A bone is taken by its hit box, wider than its drawn shape. Kept per thread: the
        // caller reads it before asking again.
        thread_local LayoutUtl utl;
        return utl.GetBoneUIVertex(part->boneLength);
    }
    if (quadDrawn(part->type))
        return virtualRect ? &state->virtualVertices[0][0] : &state->vertices[0][0];
    // A mesh part whose state has no mesh yet falls back to the state's own quad.
    if (part->type == KvPartType::mesh)
        return state->meshPart ? state->meshPart->getLayoutVertices() : &state->vertices[0][0];
    return LayoutValue::unnormal_parts_vertices;
}

} // namespace

const float* LayoutFunc::getPartVertices(KvPartState* state)
{
    return vertices_(state, false);
}

const float* LayoutFunc::getPartVirtualRect(KvPartState* state)
{
    return vertices_(state, true);
}

void LayoutFunc::makeUnNormalPartVertices(const float* matrix, KvVector2* out)
{
    LayoutCalc::CalcPartsVertexLayoutPos(matrix, LayoutValue::unnormal_parts_vertices, out);
}

// Places the drawn bone shape with the world matrix. The shape comes as tip, upper shoulder, lower
// shoulder, base; joined in that order its outline would cross itself, hence the reordering.
void LayoutFunc::makeBonePartVertices(KvPartState* state, KvVector2* out)
{
    float shape[12];
    LayoutCalc::makeBoneShape(state->part() ? state->part()->boneLength : 0, shape);
    // As a polygon: base, upper shoulder, tip, lower shoulder.
    static const int order[4] = {3, 1, 0, 2};
    const float* m = state->worldMatrix;
    for (int i = 0; i < 4; ++i) {
        const float* p = shape + 3 * order[i];
        out[i] = {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                  m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]};
    }
}

KvPart* LayoutFunc::GetRootPart()
{
    const KvAnimeState* played = KvPlaybackHost().playedAnimeState();
    KvAnimation* animation = played ? played->animation : nullptr;
    if (!animation || !animation->pack() || !animation->pack()->model())
        return nullptr;
    return animation->pack()->model()->rootPart();
}

// Multiplies the x and y scales up the parent chain, so two mirrorings cancel: (-1, 1) under (1,
// -1) gives 1. Returns 0 when nothing is played, and 1 for a product of 0.
float LayoutFunc::CheckScaleFlip(KvPart* part)
{
    if (!KvPlaybackHost().playedAnimeState())
        return 0.0f;
    float product = 1.0f;
    for (KvPart* p = part; p; p = p->parentPart())
        if (KvPartState* state = KvPlayedPartState(p))
            product *= state->scale.x * state->scale.y;
    return product < 0 ? -1.0f : 1.0f;
}

void LayoutFunc::GetFocusAnimeParentMatrix(KvPart* part, KvOpenGLMatrix& out)
{
    GetKvAnimeParentMatrix(part, out);
}

// The distance is written even when the point is outside. For a bone with a played state the given
// vertices are replaced by its drawn shape, without changing the caller's array.
bool LayoutFunc::IsInPart(const KvVector2& point, KvVector2* vertices, KvPart* part,
                          float* distance)
{
    float factor = 1.0f;
    KvVector2 bone[4];
    if (part && part->type == KvPartType::armature) {
        if (KvPartState* state = KvPlayedPartState(part)) {
            makeBonePartVertices(state, bone);
            vertices = bone;
        }
        // Makes bones win over the parts they overlap: a bone centre 50 away counts as 0.5 and
        // beats a quad centre 3 away.
        factor = 0.01f;
    }
    KvVector2 centre;
    LayoutCalc::CalcBoundAABB(vertices, 4, nullptr, &centre, nullptr);
    if (distance) {
        // The value for NaN lies above the 1000000 that getPartAtPoint starts from at limit 0, so
        // such a part cannot win there.
        const float d = factor * KvVector2::distance(point, centre);
        *distance = std::isnan(d) ? 10000000.0f : d;
    }
    if (IsPointInPolygon(point, 4, vertices, nullptr))
        return true;
    // The root can also be taken within 8 units of its centre, outside its quad.
    return part && part->isRoot() && KvIsInCircle(point, 8.0f, centre);
}

bool LayoutFunc::isV4Project()
{
    const KvProject* project = getCurrentKvProject();
    return project && project->settings().strictVer4;
}

bool LayoutFunc::isProjectNull()
{
    return getCurrentKvProject() == nullptr;
}

int LayoutFunc::GetCurrentGridSize()
{
    const KvAnimeState* played = KvPlaybackHost().playedAnimeState();
    if (played && played->animation)
        return played->animation->settings.gridSize;
    return KvOption::getInstance()->layoutViewSettings.gridSize;
}

// With the option on, every type except the four below is locked; with it off, none is.
bool KvIsNormalPartsLockType(KvPartType type)
{
    if (!KvOption::getInstance()->layoutViewSettings.normalPartsLock)
        return false;
    using T = KvPartType;
    return type != T::armature && type != T::constraint && type != T::bonepoint &&
           type != T::transform_constraint;
}

// Canvas size over simulated size, times zoom: a 1280 x 720 canvas simulated at 320 x 180 with
// zoom 2 gives 8 on both axes. The fallback of 1 leaves the zoom out.
KvVector2 LayoutFunc::PixelArtScale(const KvProject* project, const KvAnimation* animation,
                                    float zoom)
{
    if (!project || !animation || !project->settings().simulatePixelArt)
        return {1, 1};
    const float cw = static_cast<float>(animation->settings.canvasSize.x);
    const float ch = static_cast<float>(animation->settings.canvasSize.y);
    const float pw = static_cast<float>(project->settings().simulatePixelArtWidth);
    const float ph = static_cast<float>(project->settings().simulatePixelArtHeight);
    // The simulated sizes are divisors below, so zero has to be caught here.
    if (cw <= 0 || ch <= 0 || pw <= 0 || ph <= 0)
        return {1, 1};
    return {cw / pw * zoom, ch / ph * zoom};
}

LayoutFunc::PixelArtDraw LayoutFunc::PixelArtDrawFor(const KvProject* project,
                                                     const KvAnimation* animation, float zoom)
{
    PixelArtDraw draw;
    // Can be true without an animation; the scale then keeps its default.
    draw.on = project && project->settings().simulatePixelArt;
    if (draw.on && animation)
        draw.scale = PixelArtScale(project, animation, zoom);
    return draw;
}

namespace {

// The played states of the direct children of the state's part.
template <class F>
void forChildStates(KvPartState* state, bool includeLocked, F f)
{
    KvPart* part = state ? state->part() : nullptr;
    if (!part)
        return;
    for (KvNode* n = part->firstChild(); n; n = n->nextSibling()) {
        auto* child = static_cast<KvPart*>(n);
        if (child->locked && !includeLocked)
            continue;
        if (KvPartState* cs = KvPlayedPartState(child))
            f(*cs);
    }
}

} // namespace

// Has to run before restoreRotateChild, and with the same includeLocked: a locked child skipped
// here would later be given an outdated rotation.
void LayoutFunc::saveTransChild(KvPartState* state, bool includeLocked)
{
    forChildStates(state, includeLocked, [](KvPartState& cs) {
        cs.savedPosition = cs.position;
        cs.savedRotation = cs.rotation;
        cs.savedScale = cs.scale;
    });
}

void LayoutFunc::restoreRotateChild(KvPartState* state, bool includeLocked)
{
    forChildStates(state, includeLocked, [](KvPartState& cs) { cs.rotation = cs.savedRotation; });
}

// Adds to the present rotation, so repeated calls pile up: 30 with -10 twice gives 10. Restoring
// first keeps it at 20. Only the rotation changes; matrices are left to the caller.
void LayoutFunc::addRotateChild(KvPartState* state, const KvVector3& r, bool includeLocked)
{
    forChildStates(state, includeLocked, [&](KvPartState& cs) {
        cs.rotation = {cs.rotation.x + r.x, cs.rotation.y + r.y, cs.rotation.z + r.z};
    });
}
