/*
 * Turns a canvas drag into a preview and then into undoable changes. begin records the part at the
 * press in the drag-start record and copies it to drag-now, proc recomputes drag-now for a mouse
 * move, and end commits the difference between the two through gModelController. Both records live
 * in LayoutMode and the mesh offsets of the press in this class, so the calls must run in the
 * order begin, proc, end for the same part. Bone settings, corner offsets and mesh vertices are
 * previewed on the live objects, and end relies on the recorded start values to tell what changed.
 */
#include "views/canvas/layoutattributechange.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/math/openglmatrix.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/mesh/meshpart.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutallow.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/layoutcamera.h"
#include "views/canvas/layoutfunc.h"
#include "views/canvas/layoutmode.h"
#include "views/canvas/layoutpartsselecter.h"
#include "views/canvas/layoutruler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using namespace LayoutValue;
using K = KvAttributeKind;

// Degrees in one radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 57.2957763671875f;

// Looked up on each use, so an option changed during a drag counts from the next call on.
const KvLayoutViewSettings& view()
{
    return KvOption::getInstance()->layoutViewSettings;
}

bool in(int state, std::initializer_list<int> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool isMove(int state)
{
    return in(state, {OperateMove, OperateMoveByKey, OperateMoveX, OperateMoveY});
}
bool isScale(int state)
{
    return in(state, {OperateScaleByKey, OperateScale, OperateScaleX, OperateScaleY, OperateScaleXY});
}
bool isRotate(int state)
{
    return state == OperateRotateByKey || state == OperateRotate;
}
bool isPivot(int state)
{
    return state == OperatePivot || state == OperatePivotAlt;
}
bool isSize(int state)
{
    return in(state, {OperateSize, OperateSizeX, OperateSizeY});
}
bool isBoneSetting(int state)
{
    return state == OperateBoneLength || state == OperateBoneCreate;
}

// Decides what a drag edits: the bone settings stored in the part when true, animation keys
// otherwise. begin, proc and end ask again each time, so the mode must stay the same through a
// drag.
bool setupBone(LayoutMode& mode, const KvPart* part)
{
    return part && part->type == KvPartType::armature && mode.isSetupModeNow();
}

// A mesh bound to bones follows them while animating.
bool boneBoundMeshAnimating(LayoutMode& mode, const KvPart* part)
{
    return part && part->type == KvPartType::mesh && mode.isAnimeModeNow() &&
           part->meshBind.isBoneBinded();
}

// The lock options that stop a drag state.
bool lockedByOption(int state)
{
    const KvLayoutViewSettings& s = view();
    // The movement lock stops pivot drags too, because committing a pivot also moves the part.
    if ((isMove(state) || isPivot(state)) && s.transLock)
        return true;
    if (isPivot(state) && s.pivotLock)
        return true;
    if (isRotate(state) && s.rotLock)
        return true;
    // IK, vertex, size, bone setting and deform states match none of these tests and are never
    // stopped here.
    return isScale(state) && s.scaleLock;
}

// Locked parts, the normal-parts lock and bone-bound meshes are never changed.
bool untouchable(LayoutMode& mode, const KvPart* part)
{
    return !part || part->locked || KvIsNormalPartsLockType(part->type) ||
           boneBoundMeshAnimating(mode, part);
}

// A world movement in the axes the part's position keys are written in: its parent's.
KvVector2 intoParentAxes(const KvPart* part, const KvPartState* state, const KvVector2& world)
{
    // Inverts the 2 by 2 part of the parent's matrix. A parent scaled by 2 turns world (10, 0)
    // into (5, 0), and one turned by 90 degrees turns it into (0, -10).
    const KvPartState* parent = state ? state->parent : nullptr;
    // Without a parent the world axes are the key axes, and a constraint is treated the same way.
    if (!parent || part->type == KvPartType::constraint)
        return world;
    const float* m = parent->worldMatrix;
    const float a = m[0], b = m[4], c = m[1], d = m[5];
    const float det = a * d - b * c;
    // A flattened parent has no inverse, so the movement passes unchanged instead of being divided
    // by zero.
    if (det == 0)
        return world;
    return {(d * world.x - b * world.y) / det, (-c * world.x + a * world.y) / det};
}

KvVector2 rotated(const KvVector2& v, float degrees)
{
    // Positive angles turn from x towards y: (1, 0) by 90 degrees gives (0, 1).
    const float r = degrees / kDegrees;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

KvAnimation* playedAnimation()
{
    const KvAnimeState* played = KvPlaybackHost().playedAnimeState();
    return played ? played->animation : nullptr;
}

KvPartAnime* partAnimeOf(const KvPart* part)
{
    KvAnimation* animation = playedAnimation();
    return animation ? animation->anime(part) : nullptr;
}

// The key value at the current frame where the kind has keys, else the evaluated one.
float keyedOr(const KvPart* part, K kind, float evaluated)
{
    const KvPartAnime* anime = partAnimeOf(part);
    const KvAttrKeyList* list = anime ? anime->keyframes(kind) : nullptr;
    if (!list || !anime->hasKeyframe(kind))
        return evaluated;
    // Starts as the evaluated value, which stands if the list writes nothing.
    float v = evaluated;
    list->value(gController.getTime_(), &v);
    return v;
}

// Keys are changed relatively where a range of frames is meant: a play range of several
// frames, chart entries selected in the time line, or a time line that cannot say.
bool relativeChange(const KvPartAnime* anime, K kind)
{
    if (!anime || !anime->hasKeyframe(kind))
        return false;
    if (const KvAnimeController* controller = gAnimeController.load()) {
        int start = 0, end = 0;
        // The range must span at least two frames: 10 to 11 counts, 10 to 10 does not.
        if (controller->isPlayRangeOn() && controller->playRange(&start, &end) && end > start)
            return true;
    }
    KvFrameControlSelection selection;
    if (!gController.GetFrameControlSelection(selection))
        return true;
    return (selection.chartPartSelection && !selection.chartPartSelection->empty()) ||
           (selection.chartAttrSelection && !selection.chartAttrSelection->empty());
}

// Callers pass the same change twice: newValue is the result for the current frame, delta the step
// that the predicate applies over a range. Scaling from 2 to 3 passes 3 and 1.5, so another key of
// 4 in the range becomes 6. For the add predicate delta is a difference.
void CommitFloatAttribute(KvPart* part, KvPartAnime* anime, K kind,
                          KvAttrValuePredicate predicate, float newValue, float delta)
{
    if (!part || part->locked)
        return;
    if (relativeChange(anime, kind)) {
        KvChangeAttributeParams params;
        params.attrTarget = ListedAttrs;
        params.attrs = {kind};
        params.partTarget = ListedParts;
        params.parts = {part};
        params.timeTarget = AutoTimes;
        params.includeCurrentTime = true;
        params.valuePredicate = predicate;
        params.value.f = delta;
        gModelController.ChangeAttributeEx(params, true);
        return;
    }
    gModelController.ChangeAttribute(kind, newValue, true, part, -1);
}

// The handle's reference point and the axes it changes (1 X, 2 Y).
KvVector2 handlePoint(LayoutMode::DragTempData& start, int handle, int& axes)
{
    KvVector2* p = start.getPoint();
    auto mid = [&](int a, int b) { return KvVector2((p[a].x + p[b].x) / 2, (p[a].y + p[b].y) / 2); };
    // Handles 4 to 7 sit in the middle of an edge and change one axis. With points 0 and 1 at (0,
    // 10) and (20, 10), handle 4 lies at (10, 10) and changes only Y.
    switch (handle) {
    case 4: axes = 2; return mid(0, 1);
    case 5: axes = 1; return mid(1, 2);
    case 6: axes = 2; return mid(2, 3);
    case 7: axes = 1; return mid(3, 0);
    // A corner changes both axes. Other numbers are clamped, so -1 falls back to point 0.
    default: axes = 3; return p[std::clamp(handle, 0, 3)];
    }
}

// Flips the signs so that pulling a handle outwards enlarges the part. Handle 0 is the top left:
// moving it by (-5, 3) gives a growth of (5, 3).
KvVector2 CalcSizeDiffByHandle(KvVector2 d, int handle)
{
    switch (handle) {
    case 0: return {-d.x, d.y};
    case 1: return {d.x, d.y};
    case 2: return {d.x, -d.y};
    case 3: return {-d.x, -d.y};
    case 4: return {0, d.y};
    case 5: return {d.x, 0};
    case 6: return {0, -d.y};
    case 7: return {-d.x, 0};
    default: return d;
    }
}

// The corner offsets of the vertex transform a handle moves (top left 0, top right 1,
// bottom left 2, bottom right 3); -1 for none.
void cornersOfHandle(int handle, int out[2])
{
    // Handles run clockwise from the top left while the offsets run row by row, so handle 2 moves
    // corner 3 and handle 3 moves corner 2. An edge handle names the two corners of its edge.
    static const int table[8][2] = {{0, -1}, {1, -1}, {3, -1}, {2, -1},
                                    {0, 1},  {1, 3},  {3, 2},  {2, 0}};
    out[0] = handle >= 0 && handle < 8 ? table[handle][0] : -1;
    out[1] = handle >= 0 && handle < 8 ? table[handle][1] : -1;
}

float nonZero(float v)
{
    // Meant for divisors: only an exact zero is replaced, and by a number too small to matter
    // elsewhere.
    return v == 0 ? 0.0000001f : v;
}

float notZeroScale(float v)
{
    // Meant for stored scales: a scale of zero would flatten the part and leave a later drag no
    // ratio to work from.
    return v == 0 ? 0.001f : v;
}

// The bone setting of the part committed as one undoable change, the preview put back first.
void commitBoneSetting(KvPart* part, const LayoutMode::DragTempData& start,
                       const LayoutMode::DragTempData& now)
{
    // A press without movement leaves both values equal and issues no change.
    if (now.getBoneLength() == start.getBoneLength() &&
        now.getBoneRotation() == start.getBoneRotation())
        return;
    // proc wrote the preview into the part itself. Without putting the start values back, the
    // change would begin from the previewed state, and undo would return there.
    part->boneLength = start.getBoneLength();
    part->boneRotation = start.getBoneRotation();
    KvPart copy(*part);
    copy.boneLength = now.getBoneLength();
    copy.boneRotation = now.getBoneRotation();
    gModelController.ChangePartInfo(part, &copy);
}

void commitIKParts(LayoutMode& mode)
{
    // Read before writing: a written key may evaluate the states again.
    std::vector<std::pair<KvPart*, float>> turned;
    for (KvPart* part : mode.getIKModList()) {
        KvPartState* ps = KvPlayedPartState(part);
        // A setup-mode bone keeps its rotation in the part and not in keys, so it is skipped.
        if (!ps || part->locked || setupBone(mode, part))
            continue;
        // The IK list may name a part more than once; one key for it is enough.
        const bool listed = std::any_of(turned.begin(), turned.end(),
                                        [&](const auto& t) { return t.first == part; });
        if (!listed)
            turned.emplace_back(part, ps->rotation.z);
    }
    for (const auto& [part, rotation] : turned)
        gModelController.ChangeAttribute(K::ROTZ, rotation, true, part, -1);
}

KvPart* firstChildPart(KvPart* part)
{
    // Children of a part are taken to be parts. Null stays null through the cast.
    return static_cast<KvPart*>(part->firstChild());
}

// The world position of the part moved by the drag, in its position keys' axes.
KvVector2 movedLocal(LayoutMode& mode, KvPart* part, const KvPartState* ps)
{
    const LayoutMode::DragTempData* start = mode.getDragStart();
    const LayoutMode::DragTempData* now = mode.getDragNow();
    // Both records hold world positions, so this is the whole movement since the press, not the
    // last step.
    const KvVector2 world(now->getPosX() - start->getPosX(), now->getPosY() - start->getPosY());
    return intoParentAxes(part, ps, world);
}

// A setup-mode bone gets a new stored bone position, while other parts get POSX and POSY keys.
// With the parental relation off, the children are shifted back by the same movement, so they stay
// where they are in the world.
void commitMove(LayoutMode& mode, KvPart* part, KvPartState* ps)
{
    LayoutMode::DragTempData* start = mode.getDragStart();
    LayoutMode::DragTempData* now = mode.getDragNow();
    const KvVector2 local = movedLocal(mode, part, ps);
    if (setupBone(mode, part)) {
        const KvVector2 from = start->getBonePosition();
        now->setBonePosition(from.x + local.x, from.y + local.y);
        if (local.x != 0 || local.y != 0) {
            if (!mode.isParentalRelation()) {
                // Children are placed in the bone's own axes, so the opposite movement is turned
                // into them. For a bone at 90 degrees, a move of (10, 0) becomes (0, 10) for its
                // children.
                const KvVector2 back = rotated({-local.x, -local.y}, -part->boneRotation);
                if (KvPart* child = firstChildPart(part)) {
                    KvPart_ChangeAttributeChild(K::POSX, back.x, false, child);
                    KvPart_ChangeAttributeChild(K::POSY, back.y, false, child);
                }
                // Child bones also have a setup position stored in the part, which key changes do
                // not reach, so each armature child gets its own undoable change.
                for (KvNode* n = part->firstChild(); n; n = n->nextSibling()) {
                    auto* child = static_cast<KvPart*>(n);
                    if (child->type != KvPartType::armature)
                        continue;
                    KvPart copy(*child);
                    copy.bonePosition.x += back.x;
                    copy.bonePosition.y += back.y;
                    gModelController.ChangePartInfo(child, &copy);
                }
            }
            // The part goes back to its start position first, so that undo returns there; the copy
            // carries the new one.
            part->bonePosition = from;
            KvPart copy(*part);
            copy.bonePosition = now->getBonePosition();
            gModelController.ChangePartInfo(part, &copy);
        }
    } else {
        if (!mode.isParentalRelation() && (local.x != 0 || local.y != 0)) {
            // Here the evaluated rotation gives the children's axes, not the bone setting used
            // above.
            const KvVector2 back = rotated({-local.x, -local.y}, -ps->rotation.z);
            if (KvPart* child = firstChildPart(part)) {
                KvPart_ChangeAttributeChild(K::POSX, back.x, false, child);
                KvPart_ChangeAttributeChild(K::POSY, back.y, false, child);
            }
        }
        KvPartAnime* anime = partAnimeOf(part);
        // Copied before the first write, since writing POSX may evaluate the state again while Y
        // still has to be added to the old position.
        const KvVector3 old = ps->keyPosition;
        // An axis without movement gets no key, so a level drag leaves POSY alone.
        if (local.x != 0)
            CommitFloatAttribute(part, anime, K::POSX, KvAttrValuePredicate_add, old.x + local.x,
                                 local.x);
        if (local.y != 0)
            CommitFloatAttribute(part, anime, K::POSY, KvAttrValuePredicate_add, old.y + local.y,
                                 local.y);
        commitIKParts(mode);
    }
    // The movement is now contained in the committed position, so the preview difference returns
    // to zero.
    now->setDiffPos(0, 0);
}

// Each corner the handle moved lands on the grid and the guidelines where it now is: the
// distance to the snapped point goes into its offset as a direction in the part's own axes.
template <class Snap>
void snapMovedCorners(KvPartState& ps, LayoutMode::DragTempData& start,
                      LayoutMode::DragTempData& now, const int corners[2], Snap snap)
{
    const float* m = ps.drawMatrix;
    // The quad carries the offsets only when it is drawn as a fan.
    const bool offsetsInQuad = ps.hasVertexKeys || ps.perVertexColor;
    KvOpenGLMatrix inverse;
    inverse.pushMatrix(start.getMatrix());
    // Without its translation the inverse converts directions; with it, the distance to the
    // snapped point would be shifted as if it were a point.
    inverse.m[12] = inverse.m[13] = inverse.m[14] = 0;
    inverse.inverseMatrix();
    bool moved = false;
    for (int i = 0; i < 2; ++i) {
        const int c = corners[i];
        if (c < 0)
            continue;
        KvVector2& o = now.getVertexValue().offsets[static_cast<size_t>(c)];
        float lx = ps.vertices[c][0] + o.x, ly = ps.vertices[c][1] + o.y;
        // The vertices already contain the corner offsets in this case, so they are taken off
        // before the current offset counts; otherwise it would count twice.
        if (offsetsInQuad) {
            lx -= ps.skewedCorners[c].x;
            ly -= ps.skewedCorners[c].y;
        }
        const KvVector2 w(m[0] * lx + m[4] * ly + m[12], m[1] * lx + m[5] * ly + m[13]);
        // Each axis snaps separately, so a corner can catch a vertical guideline and keep its own
        // height.
        const KvVector2 to(snap(w.x, false), snap(w.y, true));
        if (to.x == w.x && to.y == w.y)
            continue;
        // A corner at x 98 that snaps to 100 needs 2 in world units; in a part scaled by 2 its
        // offset grows by 1.
        KvVector3 d(to.x - w.x, to.y - w.y, 0);
        inverse.TransformVector3(d, d);
        o = {o.x + d.x, o.y + d.y};
        moved = true;
    }
    // Both corners are measured against the same vertices, which are rebuilt once after the loop
    // and only if an offset changed.
    if (moved) {
        ps.vertexValue = now.getVertexValue();
        ps.update_vertices();
    }
}

// A dragged mesh vertex lands on the grid and the guidelines where it now is.
template <class Snap>
void snapMeshVertex(KvMeshPart& mesh, int i, Snap snap)
{
    // Without an owner state there is no matrix to place the vertex with.
    if (i < 0 || i >= mesh.vertexCount || !mesh.ownerState)
        return;
    const float* m = mesh.ownerState->worldMatrix;
    // Coordinates are packed as x, y, z, so vertex 2 starts at element 6.
    const float vx = mesh.vertices[3 * size_t(i)], vy = mesh.vertices[3 * size_t(i) + 1];
    // This offset is in world units and is therefore added after the matrix, not before it.
    const KvVector3 o = mesh.getOffsetWorldVertices(i);
    const KvVector2 w(m[0] * vx + m[4] * vy + m[12] + o.x, m[1] * vx + m[5] * vy + m[13] + o.y);
    const KvVector2 to(snap(w.x, false), snap(w.y, true));
    if (to.x != w.x || to.y != w.y)
        mesh.setOffsetWorldVertices(i, KvVector3(o.x + to.x - w.x, o.y + to.y - w.y, o.z));
}

} // namespace

// Expresses the drag as a fraction of the cell size. With a 200 by 100 cell on a part neither
// turned nor scaled, a movement of (20, 10) gives (0.1, 0.1). A missing cell or a cell with a zero
// side gives no change, which also keeps the division valid.
KvVector2 LayoutAttributeChange::PivotChange(LayoutMode& mode, const KvPartState* ps, int state)
{
    const KvCell* cell = ps ? ps->cellValue.cell() : nullptr;
    if (!cell || cell->size.x == 0 || cell->size.y == 0)
        return {};
    const LayoutMode::DragTempData* start = mode.getDragStart();
    const LayoutMode::DragTempData* now = mode.getDragNow();
    float dx = now->getPosX() - start->getPosX(), dy = now->getPosY() - start->getPosY();
    if (state == OperatePivotAlt)
        dx = -dx, dy = -dy;
    KvOpenGLMatrix inverse;
    inverse.pushMatrix(ps->drawMatrix);
    // The movement is a direction, so the part's position must not enter into it.
    inverse.m[12] = inverse.m[13] = inverse.m[14] = 0;
    inverse.inverseMatrix();
    KvVector3 local(dx, dy, 0);
    inverse.TransformVector3(local, local);
    // A depth component means that the part is tilted out of the canvas plane, where a flat
    // fraction would not describe the movement.
    if (local.z != 0)
        return {};
    return {local.x / static_cast<float>(cell->size.x), local.y / static_cast<float>(cell->size.y)};
}

bool LayoutAttributeChange::isAttributeChangeOK(LayoutMode& mode, KvPart* part)
{
    // A null part yields true, so the pointer needs a test of its own.
    return !boneBoundMeshAnimating(mode, part);
}

float LayoutAttributeChange::GridSnapCheck(float v)
{
    if (!view().snapToGrid)
        return v;
    const int grid = LayoutFunc::GetCurrentGridSize();
    if (grid <= 0)
        return v;
    // Rounds towards zero, not to the nearest line: with a grid of 10, 19 becomes 10 and -19
    // becomes -10.
    return std::trunc(v / static_cast<float>(grid)) * static_cast<float>(grid);
}

float LayoutAttributeChange::GuidelineSnapCheck(float v, bool isY, LayoutCamera& camera,
                                                LayoutRuler& ruler)
{
    if (!view().snapToGuideline)
        return v;
    const float n = ruler.GetNearestGuidelinePosition(v, isY);
    // The reach shrinks as the zoom grows, so it looks equally wide on screen: 8 units at zoom 1,
    // 4 at zoom 2. A value exactly at the limit still snaps.
    const float limit = 8.0f / static_cast<float>(camera.getZoomScale());
    return std::fabs(n - v) <= limit ? n : v;
}

// Compares the moved matrix with the start matrix and keeps only the translation between them. On
// the way it overwrites the position and the matrix translation of drag-now, so a caller must not
// expect earlier values there.
KvVector2 LayoutAttributeChange::CalcMovedDiffByLocal(LayoutMode& mode, float dx, float dy)
{
    LayoutMode::DragTempData* start = mode.getDragStart();
    LayoutMode::DragTempData* now = mode.getDragNow();
    // Screen y grows downwards and world y upwards, hence the minus: from 50, a dy of 10 leads to
    // 40.
    now->setPos(start->getPosX() + dx, start->getPosY() - dy);
    now->setMatrixTX(now->getPosX());
    now->setMatrixTY(now->getPosY());
    KvOpenGLMatrix inverse, moved, result;
    inverse.pushMatrix(start->getMatrix());
    inverse.inverseMatrix();
    moved.pushMatrix(now->getMatrix());
    result.multiply(moved, inverse);
    return {result.m[12], result.m[13]};
}

// Records what the given state will need later. The early returns skip the final copy, so a case
// that should start with equal records has to end in break.
void LayoutAttributeChange::begin(LayoutMode& mode, LayoutCamera& camera,
                                  LayoutPartsSelecter& selecter, KvPart* part, int state)
{
    if (!part)
        return;
    if (state != OperateDeformStart && boneBoundMeshAnimating(mode, part))
        return;
    LayoutMode::DragTempData* start = mode.getDragStart();
    LayoutMode::DragTempData* now = mode.getDragNow();
    start->clear();
    now->clear();
    // A list left by an earlier drag would be committed with this one.
    mode.getIKModList().clear();
    KvPartState* ps = KvPlayedPartState(part);
    if (!ps) {
        now->copy(*start);
        return;
    }
    // The default for the states below; vertex and size drags replace it with the draw matrix.
    start->copyMatrix(ps->worldMatrix);
    start->setDiffPos(0, 0);
    const bool several = selecter.getSelectedParts().size() > 1;
    const bool bone = setupBone(mode, part);
    // These start values let commitBoneSetting and commitMove see what changed and restore the
    // part before committing.
    auto keepBone = [&] {
        start->setBoneLength(part->boneLength);
        start->setBoneRotation(part->boneRotation);
        start->setBonePosition(part->bonePosition.x, part->bonePosition.y);
    };
    switch (state) {
    case OperateIK:
    case OperateIKReset:
        start->setMouseLocal(0, 0);
        // A reset puts the effector on the part's origin, while plain IK keeps the position set
        // earlier.
        if (state == OperateIKReset)
            mode.setIKEffecterPos(0, 0, 0);
        break;
    case OperateMove:
    case OperateMoveByKey:
    case OperateMoveX:
    case OperateMoveY: {
        // A drag along one axis records only that axis; the other stays equal in both records and
        // so shows no movement.
        if (state == OperateMoveX)
            start->setPosX(ps->worldMatrix[12]);
        else if (state == OperateMoveY)
            start->setPosY(ps->worldMatrix[13]);
        else
            start->setPos(ps->worldMatrix[12], ps->worldMatrix[13]);
        if (state == OperateMove || state == OperateMoveByKey) {
            // The effector is the pressed point in the part's own axes: screen to world by the
            // camera, then world to local by the inverse matrix.
            const KvVector2* at = mode.getDragStartPos();
            const KvVector2 world = camera.ScreenPosToWorldPos(at->x, at->y);
            KvOpenGLMatrix inverse;
            inverse.pushMatrix(ps->worldMatrix);
            inverse.inverseMatrix();
            KvVector3 effector(world.x, world.y, 0);
            inverse.TransformVector3(effector, effector);
            mode.setIKEffecterPos(effector.x, effector.y, effector.z);
        }
        if (bone)
            keepBone();
        break;
    }
    case OperateScaleByKey:
    case OperateScale:
    case OperateScaleX:
    case OperateScaleY:
    case OperateScaleXY: {
        start->setScale(ps->scale.x, ps->scale.y);
        // With translation and position at zero, CalcMovedDiffByLocal later yields the drag alone.
        start->setMatrixTX(0);
        start->setMatrixTY(0);
        start->setPos(0, 0);
        KvVector2 points[4];
        LayoutCalc::CalcPartsVertexLayoutPos(ps->drawMatrix, LayoutFunc::getPartVirtualRect(ps),
                                             points);
        for (int i = 0; i < 4; ++i)
            start->copyPoint(i, points[i]);
        if (const KvCell* cell = ps->cellValue.cell())
            start->setCellSize(static_cast<float>(cell->size.x), static_cast<float>(cell->size.y));
        else
            start->setCellSize(1, 1);
        // Several parts share one factor that starts at 1, and end multiplies the part's own scale
        // by it: a factor of 1.5 turns a scale of 2 into 3.
        if (several)
            start->setScale(1, 1);
        break;
    }
    case OperateVertex:
        if (part->type == KvPartType::mesh)
            return; // the drag-now record is left as it was
        start->copyVertexValue(ps->vertexValue);
        start->copyMatrix(ps->drawMatrix);
        start->setMatrixTX(0);
        start->setMatrixTY(0);
        break;
    case OperateSize:
    case OperateSizeX:
    case OperateSizeY:
        start->setSize(ps->size.x, ps->size.y);
        start->copyMatrix(ps->drawMatrix);
        start->setMatrixTX(0);
        start->setMatrixTY(0);
        break;
    case OperateRotateByKey:
    case OperateRotate:
        start->setPos(ps->worldMatrix[12], ps->worldMatrix[13]);
        start->setRotZ(ps->rotation.z);
        if (!mode.isParentalRelation()) {
            // Every part the preview turns keeps its children's rotation to put back.
            if (several)
                for (KvPart* top : selecter.MakeParentPartList(state))
                    LayoutFunc::saveTransChild(KvPlayedPartState(top), true);
            else
                LayoutFunc::saveTransChild(ps, true);
        }
        // The selected parts may have different angles, so a group turns from the angle kept for
        // the group.
        if (several) {
            start->setRotZ(mode.getGroupRotation());
            mode.setGroupRotation(start->getRotZ());
        }
        // The work angle keeps the exact sum of the steps, while the shown angle may be rounded
        // with Shift held.
        start->setRotZWork(start->getRotZ());
        if (bone)
            keepBone();
        break;
    case OperatePivot:
    case OperatePivotAlt:
        start->setPos(ps->worldMatrix[12], ps->worldMatrix[13]);
        break;
    case OperateBoneLength:
    case OperateBoneCreate:
        if (bone)
            keepBone();
        start->setMatrixTX(0);
        start->setMatrixTY(0);
        break;
    case OperateDeformStart:
        start->setMouseLocal(0, 0);
        if (KvMeshPart* mesh = ps->meshPart) {
            mesh->isVertexEditing = true;
            // Kept in vertex order; end compares by index to find out whether a vertex moved.
            m_meshOffsets.clear();
            for (int i = 0; i < mesh->vertexCount; ++i)
                m_meshOffsets.push_back(mesh->getOffsetLocalVertices(i));
        }
        // proc and end act on OperateDeform only, so the start state must be replaced here for the
        // drag to go on.
        mode.setDragState(OperateDeform);
        break;
    default:
        break;
    }
    // Equal records mean that a release without movement finds no difference.
    now->copy(*start);
}

// Recomputes drag-now from drag-start. dx and dy count from the press, so most results do not
// depend on earlier calls. The exceptions are OperateScaleByKey and OperateRotateByKey, where
// cursor holds a step added to the present value, and OperateRotate, which adds up small angles.
void LayoutAttributeChange::proc(LayoutMode& mode, LayoutCamera& camera,
                                 LayoutPartsSelecter& selecter, LayoutAllow& allow,
                                 LayoutRuler& ruler, KvMeshPart* mesh, KvPart* part, int state,
                                 int dx, int dy, KvVector2& dragStartPos, KvVector2& cursor,
                                 float fdx, float fdy)
{
    LayoutMode::DragTempData* start = mode.getDragStart();
    LayoutMode::DragTempData* now = mode.getDragNow();
    // Cleared before the tests below, so a refused drag shows no movement.
    now->setDiffPos(0, 0);
    if (untouchable(mode, part) || lockedByOption(state))
        return;
    if (selecter.getSelectedParts().size() > 1 && !allow.isAllowRotationHandleDisp(selecter))
        return;
    // Taken afresh each time, because CalcMovedDiffByLocal leaves a translation in it.
    now->copyMatrix(start->getMatrix());
    KvPartState* ps = KvPlayedPartState(part);
    const bool shift = mode.checkExckeyShift(ShiftKey);
    const bool bone = setupBone(mode, part);
    // The grid comes first, so a guideline in reach wins. With a grid of 10, a guideline at 23 and
    // zoom 1, the value 28 goes to 20 and then to 23.
    auto snap = [&](float v, bool isY) { return GuidelineSnapCheck(GridSnapCheck(v), isY, camera, ruler); };

    switch (state) {
    case OperateIK:
    case OperateIKReset: {
        const KvVector2 world = camera.ScreenPosToWorldPos(cursor.x, cursor.y);
        now->setMouseLocal(world.x, world.y);
        break;
    }
    case OperateMove:
    case OperateMoveByKey:
    case OperatePivot:
    case OperatePivotAlt: {
        float x = start->getPosX() + static_cast<float>(dx);
        float y = start->getPosY() - static_cast<float>(dy);
        if (shift) {
            // Shift keeps the longer direction: (30, 12) moves in X only. A tie such as (12, 12)
            // moves in Y only.
            if (std::abs(dx) > std::abs(dy))
                y = start->getPosY();
            else
                x = start->getPosX();
        }
        x = GridSnapCheck(x);
        y = GridSnapCheck(y);
        // Guidelines are skipped for keyboard moves; in reach of one, small steps would be pulled
        // back to it each time.
        if (state != OperateMoveByKey) {
            x = GuidelineSnapCheck(x, false, camera, ruler);
            y = GuidelineSnapCheck(y, true, camera, ruler);
        }
        now->setPos(x, y);
        // Taken after snapping, so the preview shows what end commits.
        now->setDiffPos(x - start->getPosX(), y - start->getPosY());
        break;
    }
    case OperateMoveX:
        now->setPosX(snap(start->getPosX() + static_cast<float>(dx), false));
        now->setDiffPosX(now->getPosX() - start->getPosX());
        break;
    case OperateMoveY:
        now->setPosY(snap(start->getPosY() - static_cast<float>(dy), true));
        now->setDiffPosY(now->getPosY() - start->getPosY());
        break;
    case OperateScaleByKey:
        now->setScale(now->getScaleX() + cursor.x, now->getScaleY() + cursor.y);
        break;
    case OperateScale: {
        if (bone || !ps)
            break;
        KvVector2 c;
        // The centre is the mean of the four corners recorded at the press.
        for (int i = 0; i < 4; ++i)
            c = {c.x + start->getPointX(i) / 4, c.y + start->getPointY(i) / 4};
        int axes = 3;
        KvVector2 h = handlePoint(*start, mode.getDragVertexNo(), axes);
        KvVector2 m = camera.ScreenPosToWorldPos(cursor.x, cursor.y);
        // Centre, handle and mouse are compared in the part's own axes, so a turned part scales
        // along its own sides.
        ConvertWorldposToPartLocalPos(part, c, c);
        ConvertWorldposToPartLocalPos(part, h, h);
        ConvertWorldposToPartLocalPos(part, m, m);
        // The key the press named keeps the aspect while it is held.
        const bool lock = view().aspectLockKey ? mode.checkExckeyShift(AltKey) : shift;
        mode.setDragAspectLock(lock);
        // With the handle 50 from the centre and the mouse at 75, the ratio is 1.5; past the
        // centre it turns negative and mirrors the part. A mid-edge handle can have no distance in
        // one axis, which nonZero covers; that ratio is then left unused.
        const float rx = (m.x - c.x) / nonZero(h.x - c.x);
        const float ry = (m.y - c.y) / nonZero(h.y - c.y);
        float sx = start->getScaleX(), sy = start->getScaleY();
        if (lock) {
            // One ratio drives both axes: X for corners and side handles, Y for the top and bottom
            // handles.
            const float r = (axes & 1) ? rx : ry;
            sx *= r;
            sy *= r;
        } else {
            if (axes & 1)
                sx *= rx;
            if (axes & 2)
                sy *= ry;
        }
        now->setScale(notZeroScale(sx), notZeroScale(sy));
        break;
    }
    case OperateScaleX:
    case OperateScaleY:
    case OperateScaleXY: {
        if (bone)
            break;
        const KvVector2 d = CalcMovedDiffByLocal(mode, static_cast<float>(dx), static_cast<float>(dy));
        const float xTerm = state == OperateScaleY ? 0 : d.x;
        // The XY state takes d.x for both axes, so both scales change by the same amount: a d.x of
        // -50 adds 0.5 to each.
        const float yTerm = state == OperateScaleX ? 0 : (state == OperateScaleY ? -d.y : -d.x);
        now->setScale(start->getScaleX() - xTerm / 100, start->getScaleY() + yTerm / 100);
        break;
    }
    case OperateVertex: {
        if (part->type == KvPartType::mesh || !ps)
            break;
        float mx = GridSnapCheck(static_cast<float>(dx));
        float my = GridSnapCheck(static_cast<float>(dy));
        mx = std::trunc(GuidelineSnapCheck(mx, false, camera, ruler));
        my = std::trunc(GuidelineSnapCheck(my, true, camera, ruler));
        const KvVector2 d = CalcMovedDiffByLocal(mode, mx, my);
        // Starts from the press again, so the movement, which also counts from the press, is not
        // added up twice.
        now->copyVertexValue(start->getVertexValue());
        int corners[2];
        cornersOfHandle(mode.getDragVertexNo(), corners);
        for (int c : corners)
            if (c >= 0) {
                KvVector2& o = now->getVertexValue().offsets[static_cast<size_t>(c)];
                o = {o.x + d.x, o.y + d.y};
            }
        // The state needs the new offsets and rebuilt vertices first, because snapMovedCorners
        // reads from them where the corners now are.
        ps->vertexValue = now->getVertexValue();
        ps->update_vertices();
        snapMovedCorners(*ps, *start, *now, corners, snap);
        break;
    }
    case OperateSize:
    case OperateSizeX:
    case OperateSizeY: {
        const KvVector2 d = CalcMovedDiffByLocal(mode, static_cast<float>(dx), static_cast<float>(dy));
        if (state == OperateSize) {
            // The sign of the growth depends on the side being pulled, so the handle number is
            // needed here.
            const KvVector2 s = CalcSizeDiffByHandle(d, mode.getDragVertexNo());
            now->setSize(start->getSizeX() + s.x, start->getSizeY() + s.y);
        } else {
            now->setSize(start->getSizeX() - d.x, start->getSizeY() + d.y);
        }
        break;
    }
    case OperateRotateByKey:
        now->setRotZ(now->getRotZ() + cursor.x);
        mode.setGroupRotation(now->getRotZ());
        if (bone)
            now->setBoneRotation(now->getRotZ());
        break;
    case OperateRotate: {
        const KvVector2 p = camera.ScreenPosToWorldPos(dragStartPos.x, dragStartPos.y);
        const KvVector2 q = camera.ScreenPosToWorldPos(cursor.x, cursor.y);
        // The caller's point is moved on, so the next call measures from here. Adding steps
        // between neighbouring points lets a drag go beyond 180 degrees, which a single angle from
        // the press could not show.
        dragStartPos = cursor;
        if (p.x == q.x && p.y == q.y)
            break;
        KvVector2 a(p.x - start->getPosX(), p.y - start->getPosY());
        KvVector2 b(q.x - start->getPosX(), q.y - start->getPosY());
        // A cursor exactly on the part's origin has no direction and cannot be normalized.
        if (std::hypot(a.x, a.y) > 0)
            KvVector2::normalize(a, a);
        if (std::hypot(b.x, b.y) > 0)
            KvVector2::normalize(b, b);
        // Rounding can push the product of two unit vectors just past 1, where acos gives no
        // number.
        const float dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
        float step = dot == 1.0f ? 0.0f : std::acos(dot) * kDegrees;
        // acos carries no direction, so the cross product supplies it: from (1, 0) to (0, -1) it
        // is -1, and the step becomes -90.
        if (a.x * b.y - a.y * b.x < 0)
            step = -step;
        now->setRotZWork(now->getRotZWork() + step);
        // Whole multiples of 15, cut towards zero: 44 shows 30 and -20 shows -15. Releasing Shift
        // returns to the exact angle.
        if (shift)
            now->setRotZ(15.0f * static_cast<float>(static_cast<int>(now->getRotZWork()) / 15));
        else
            now->setRotZ(now->getRotZWork());
        mode.setGroupRotation(now->getRotZ());
        if (bone)
            now->setBoneRotation(now->getRotZ());
        break;
    }
    case OperateBoneLength:
    case OperateBoneCreate: {
        if (!bone || !ps)
            break;
        const KvVector2 m = camera.ScreenPosToWorldPos(cursor.x, cursor.y);
        const KvVector3 l = ps->layoutPos();
        const KvVector2 d = CalcMovedDiffByLocal(mode, l.x - m.x, l.y - m.y);
        const float length = std::hypot(d.x, d.y);
        // Written into the live part so the canvas shows it; commitBoneSetting puts the start
        // value back before committing.
        part->boneLength = length;
        now->setBoneLength(length);
        // Creating a bone sets its direction as well, while a length drag leaves the rotation
        // alone.
        if (state == OperateBoneCreate) {
            const KvVector2 scale = KvPart_GetWorldScale(part);
            float angle = std::atan2((m.y - l.y) / nonZero(scale.y), (m.x - l.x) / nonZero(scale.x)) *
                          kDegrees;
            // The stored rotation is relative to the parent, so the turns of all played ancestors
            // are taken off: 90 degrees in the world under parents turned by 30 and 20 is stored
            // as 40.
            for (KvPart* up = part->parentPart(); up; up = up->parentPart())
                if (const KvPartState* s = KvPlayedPartState(up))
                    angle -= s->rotation.z;
            part->boneRotation = angle;
            now->setBoneRotation(angle);
        }
        break;
    }
    case OperateDeform: {
        if (!ps)
            break;
        const size_t keyed = ps->deformValue.verticeChgList.size();
        for (int i : selecter.selectedVertices) {
            KvVector3 k;
            // The movement is added to the key's offset and not to the present one, so repeated
            // calls do not add up. A vertex that the key does not cover starts from zero.
            if (mesh && static_cast<size_t>(i) < keyed)
                k = mesh->getOffsetWorldVerticesFromKey(i);
            KvVector3 v(k.x + fdx, k.y - fdy, k.z);
            if (shift)
                v = KvVector3(std::trunc(v.x), std::trunc(v.y), std::trunc(v.z));
            if (mesh) {
                mesh->setOffsetWorldVerticesFromMousePos(i, v);
                // Must follow the line above, because the snap reads back the offset just set.
                snapMeshVertex(*mesh, i, snap);
            }
        }
        break;
    }
    default:
        break;
    }
}

// Commits the drag by comparing the records. The critical section and the undo group last until
// the method returns, on the early returns too, so keys for both axes, children and IK parts are
// undone in one step.
void LayoutAttributeChange::end(LayoutMode& mode, LayoutPartsSelecter& selecter,
                                LayoutAllow& allow, KvPart* part, int state)
{
    KvCriticalSection scope;
    LayoutMode::DragTempData* start = mode.getDragStart();
    LayoutMode::DragTempData* now = mode.getDragNow();
    if (untouchable(mode, part))
        return;
    // Repeats the refusal of proc, which does not preview these drags for several parts with a
    // bone among them in setup mode.
    if ((isScale(state) || isRotate(state) || isBoneSetting(state)) &&
        selecter.getSelectedParts().size() > 1 && !allow.isAllowRotationHandleDisp(selecter))
        return;
    KvUndoGroupScope group;
    if (lockedByOption(state))
        return;
    KvPartState* ps = KvPlayedPartState(part);
    if (!ps)
        return;
    const bool several = selecter.getSelectedParts().size() > 1;
    const bool bone = setupBone(mode, part);
    KvPartAnime* anime = partAnimeOf(part);

    if (state == OperateIK || state == OperateIKReset) {
        // An IK drag writes only the rotations of the parts in the IK list; no position key is
        // written.
        commitIKParts(mode);
    } else if (isMove(state)) {
        commitMove(mode, part, ps);
    } else if (isScale(state)) {
        if (!bone) {
            KvVector2 scale(now->getScaleX(), now->getScaleY());
            if (several)
                scale = {ps->scale.x * now->getScaleX(), ps->scale.y * now->getScaleY()};
            // Compared with the key at this frame where there is one, so an axis that did not
            // change gets no key.
            const float oldX = keyedOr(part, K::SCLX, ps->scale.x);
            const float oldY = keyedOr(part, K::SCLY, ps->scale.y);
            // A range is multiplied by the ratio to the old scale. From an old scale of zero there
            // is no ratio, and 1 leaves the other keys as they are.
            if (scale.x != oldX)
                CommitFloatAttribute(part, anime, K::SCLX, KvAttrValuePredicate_mul, scale.x,
                                     oldX != 0 ? scale.x / oldX : 1.0f);
            if (scale.y != oldY)
                CommitFloatAttribute(part, anime, K::SCLY, KvAttrValuePredicate_mul, scale.y,
                                     oldY != 0 ? scale.y / oldY : 1.0f);
        }
    } else if (state == OperateVertex) {
        if (part->type != KvPartType::mesh)
            gModelController.ChangeAttribute(K::VERT, now->getVertexValue(), true, part, -1);
    } else if (isSize(state)) {
        // Only the growth since the press is taken from the records: from 100 to 130 adds 30 to
        // the evaluated size.
        const float x = ps->size.x + now->getSizeX() - start->getSizeX();
        const float y = ps->size.y + now->getSizeY() - start->getSizeY();
        const float oldX = keyedOr(part, K::SIZX, ps->size.x);
        const float oldY = keyedOr(part, K::SIZY, ps->size.y);
        if (x != oldX)
            CommitFloatAttribute(part, anime, K::SIZX, KvAttrValuePredicate_add, x, x - oldX);
        if (y != oldY)
            CommitFloatAttribute(part, anime, K::SIZY, KvAttrValuePredicate_add, y, y - oldY);
    } else if (isRotate(state)) {
        if (bone) {
            commitBoneSetting(part, *start, *now);
        } else {
            // The difference is used because the records may hold a group angle: a group turned
            // from 0 to 30 takes a part keyed at 45 to 75.
            const float turned = now->getRotZ() - start->getRotZ();
            const float old = keyedOr(part, K::ROTZ, ps->rotation.z);
            const float value = old + turned;
            if (turned != 0) {
                // With the parental relation off, the children get the opposite turn and keep
                // their direction in the world.
                if (!mode.isParentalRelation())
                    if (KvPart* child = firstChildPart(part))
                        KvPart_ChangeAttributeChild(K::ROTZ, -turned, false, child);
                CommitFloatAttribute(part, anime, K::ROTZ, KvAttrValuePredicate_add, value, turned);
            }
            commitIKParts(mode);
        }
    } else if (isPivot(state)) {
        const KvCell* cell = ps->cellValue.cell();
        if (cell && part->type != KvPartType::mesh) {
            // The part moves and its pivot offset moves back, so the picture stays put.
            const KvVector2 change = LayoutAttributeChange::PivotChange(mode, ps, state);
            // Comes after PivotChange, because the keys written here may evaluate the state again
            // and change the matrix that PivotChange reads.
            commitMove(mode, part, ps);
            const float oldX = keyedOr(part, K::PVTX, ps->pivotOffset.x);
            const float oldY = keyedOr(part, K::PVTY, ps->pivotOffset.y);
            if (change.x != 0)
                CommitFloatAttribute(part, anime, K::PVTX, KvAttrValuePredicate_add,
                                     oldX + change.x, change.x);
            if (change.y != 0)
                CommitFloatAttribute(part, anime, K::PVTY, KvAttrValuePredicate_add,
                                     oldY + change.y, change.y);
        }
    } else if (isBoneSetting(state)) {
        if (bone)
            commitBoneSetting(part, *start, *now);
    } else if (state == OperateDeform) {
        KvMeshPart* mesh = ps->meshPart;
        if (mesh) {
            // The drag is over whether or not a vertex moved.
            mesh->isVertexEditing = false;
            const size_t count = static_cast<size_t>(std::max(0, mesh->vertexCount));
            // Offsets are paired by index, so nothing is committed if the vertex count is no
            // longer that of the press.
            if (count > 0 && m_meshOffsets.size() == count) {
                KvDeformAttr value;
                bool moved = false;
                for (size_t i = 0; i < count; ++i) {
                    const KvVector2 o = mesh->getOffsetLocalVertices(static_cast<int>(i));
                    // The key takes the offsets of unmoved vertices as well, since the place in
                    // the list is the vertex number.
                    value.verticeChgList.push_back(o);
                    moved = moved || o.x != m_meshOffsets[i].x || o.y != m_meshOffsets[i].y;
                }
                if (moved)
                    gModelController.ChangeAttribute(K::DEFM, value, true, part, -1);
            }
        }
    }
    // Runs after the commits, so the weights are worked out from the new values.
    if (gController.needsModeRecalcMeshWeights() && gController.needsPartRecalcMeshWeights(part))
        gController.performRecalcMeshWeights();
}
