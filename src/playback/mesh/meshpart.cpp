/*
 * Builds a mesh's vertex, texture and index arrays from its cell, weighs each vertex against a
 * list of bones, and places the vertices in the world on every update. makeMesh comes first, since
 * it sizes the arrays and clears earlier weights; an update must then fill worldVertices before
 * bindBoneSmoth, which measures from those positions. Deformation, from a key or from editing,
 * passes through offsetWorldVertices in world space. A mesh in setup or without a binding follows
 * its own part through update_matrix, while a bound one blends the matrices of its bones.
 * drawVertices is part-local in the first case and in world space in the second.
 */
#include "playback/mesh/meshpart.h"

#include "foundation/math/kvmath.h"
#include "foundation/math/openglmatrix.h"
#include "model/anim/animation.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/part/part.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Bounds start inverted at this size, so the first vertex replaces all four sides as long as its
// coordinates stay within a million units.
constexpr float kBoundStart = 1000000.0f;
constexpr float kLayoutMargin = 10.0f;

// M applied to (x, y, z, 1), without the division, as KvOpenGLMatrix::TransformVector3.
struct Point {
    float x, y, z;
};
inline Point apply(const float* m, float x, float y, float z)
{
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}
// The same for z = 0; a finite matrix gives the same sums without the z column.
inline Point applyXY(const float* m, float x, float y)
{
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], m[2] * x + m[6] * y + m[14]};
}

void inverseOf(const float* m, float* out)
{
    KvOpenGLMatrix inv;
    inv.pushMatrix(m);
    inv.inverseMatrix();
    std::copy_n(inv.m, 16, out);
}

// Depth is left out, so bones and vertices are compared as they appear on the canvas.
float distanceXY(const KvVector3& p, const KvVector2& q)
{
    const float dx = p.x - q.x, dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Whether the world matrix times the inverse made of it is the identity but for rounding; a
// matrix the inverse cannot undo (a zero scale) is not. Then offsetToWorld receives the
// 3x3 column-major map of a world offset to its part-local x and y and back to world space.
bool roundTripIsExact(const float* world, const float* inverse, float* offsetToWorld)
{
    float product[16];
    multiplyMatrix(inverse, world, product);
    // Written as a negated <= so that NaN fails as well; an inverse with non-finite entries then
    // takes the slower path through local space.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!(std::fabs(product[4 * c + r] - (r == c ? 1.0f : 0.0f)) <= 1e-5f))
                return false;
    // Only the local x and y are carried back, so the part of an offset that points out of the
    // mesh's plane is lost. For an identity matrix the offset (3, 4, 5) becomes (3, 4, 0).
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            offsetToWorld[3 * c + r] =
                world[r] * inverse[4 * c] + world[4 + r] * inverse[4 * c + 1];
    return true;
}

struct Bounds {
    float minX = kBoundStart, minY = kBoundStart, maxX = -kBoundStart, maxY = -kBoundStart;
    void widen(float x, float y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};
} // namespace

// The weight falls with the distance to the power strength + 1. With strength 1, distance 2 gives
// 0.25 and distance 4 gives 0.0625, so a higher strength favours the nearest bone more sharply.
float boneWeightMagnitude(float distance, float strength)
{
    // The floor keeps a vertex lying on the bone from getting an infinite weight. It also catches
    // the negative distances that boneWeightCalc_2 can produce when shortening.
    const float d = static_cast<double>(distance) < 0.001 ? 0.001f : distance;
    return std::pow(d, -(strength + 1.0f));
}

float boneWeightCalc_0(const KvVector3& point, KvPartState* bone, int strength)
{
    return boneWeightMagnitude(distanceXY(point, bone->boneMiddle), static_cast<float>(strength));
}

// Takes the nearest of the bone's two ends and its middle, so a vertex beside the tip of a long
// bone is held as firmly as one beside its centre.
float boneWeightCalc_1(const KvVector3& point, KvPartState* bone, int strength)
{
    const float d = std::min({distanceXY(point, bone->boneEnd), distanceXY(point, bone->boneMiddle),
                              distanceXY(point, bone->boneStart)});
    return boneWeightMagnitude(d, static_cast<float>(strength));
}

// Adds up the pull of all three points instead of choosing one. With shorten, a bone of length 10
// has 5 taken off the middle distance and 2 off each end distance, which favours long bones;
// without a part the length is 0 and nothing is taken off.
float boneWeightCalc_2(const KvVector3& point, KvPartState* bone, int strength, bool shorten)
{
    const KvPart* part = bone->part();
    const float length = part ? part->boneLength : 0.0f;
    float root = distanceXY(point, bone->boneStart);
    float middle = distanceXY(point, bone->boneMiddle);
    float tip = distanceXY(point, bone->boneEnd);
    if (shorten) {
        middle -= length * 0.5f;
        tip -= length / 5.0f;
        root -= length / 5.0f;
    }
    const float s = static_cast<float>(strength);
    return boneWeightMagnitude(root, s) + boneWeightMagnitude(middle, s) +
           boneWeightMagnitude(tip, s);
}

// Resets every array to the cell's point count, so earlier weights and offsets are gone
// afterwards. Without a cell it ends with empty arrays and zero counts, which the loops of the
// update then skip.
void KvMeshPart::makeMesh()
{
    const KvCell* cell = meshCell;
    const size_t n = cell ? cell->meshPointList.size() : 0;
    vertices.assign(3 * n, 0.0f);
    drawVertices.assign(3 * n, 0.0f);
    offsetWorldVertices.assign(3 * n, 0.0f);
    outerVertices.assign(3 * n, KvVector2());
    outerWorldVertices.assign(3 * n, KvVector2());
    colors.assign(4 * n, 0.0f);
    weightColors.assign(4 * n, 0.0f);
    uvs.assign(2 * n, 0.0f);
    boneWeights.assign(n, StBoneWeight{});
    boneWeightDetails.assign(n, KvBoneWeightDetail{});
    worldVertices.clear();
    indices.clear();
    triangleCount = 0;
    vertexCount = 0;
    outerCount = 0;
    std::fill_n(&layoutVertices[0][0], 12, 0.0f);
    if (!cell)
        return;

    const float w = static_cast<float>(cell->size.x), h = static_cast<float>(cell->size.y);
    // Cell points are in pixels with y down from the top left; part space has y up with the pivot
    // at the origin. For a 100 x 60 cell with pivot (0, 0), ox is -50 and oy is 30, so the point
    // (0, 0) becomes (-50, 30) and (100, 60) becomes (50, -30).
    const float ox = -w * 0.5f - w * cell->pivot.x;
    const float oy = h * 0.5f - h * cell->pivot.y;
    // Texture sides that are not powers of two keep the coordinates in pixels.
    const KvPoint2 tex = cell->getSrcMap() ? cell->getSrcMap()->getTexSize() : KvPoint2(0, 0);
    float sx = 1, sy = 1;
    // Both sides have to qualify: on a 256 x 256 map pixel 64 becomes 0.25, while on a 256 x 200
    // map both axes stay in pixels.
    if (KvMath::isPow2(tex.x) && KvMath::isPow2(tex.y)) {
        sx = 1.0f / static_cast<float>(tex.x);
        sy = 1.0f / static_cast<float>(tex.y);
    }
    const float cx = static_cast<float>(cell->pos.x), cy = static_cast<float>(cell->pos.y);
    for (size_t i = 0; i < n; ++i) {
        const KvVector2& p = cell->meshPointList[i];
        vertices[3 * i] = p.x + ox;
        vertices[3 * i + 1] = oy - p.y;
        std::fill_n(&colors[4 * i], 4, 1.0f);
        uvs[2 * i] = (p.x + cx) * sx;
        uvs[2 * i + 1] = (p.y + cy) * sy;
    }
    vertexCount = static_cast<int32_t>(n);
    // Capped to the 3 * n entries reserved above, because update_matrix writes outerWorldVertices
    // up to this count.
    outerCount = std::min(cell->outerPoint.size(), 3 * n);
    for (size_t j = 0; j < outerCount; ++j)
        outerVertices[j] = KvVector2(cell->outerPoint[j].x + ox, oy - cell->outerPoint[j].y);
    triangleCount = static_cast<int32_t>(cell->meshTriList.size());
    indices.resize(3 * cell->meshTriList.size());
    // The draw calls pass GL_UNSIGNED_SHORT, so indices are stored in 16 bits and a triangle can
    // refer to points 0 to 65535.
    for (size_t t = 0; t < cell->meshTriList.size(); ++t)
        for (size_t k = 0; k < 3; ++k)
            indices[3 * t + k] = static_cast<uint16_t>(cell->meshTriList[t].index[k] & 0xFFFF);
}

// A deform key is applied only when it has exactly one entry per vertex. One recorded for another
// point count is ignored as a whole, not applied in part.
bool KvMeshPart::deformFits_() const
{
    return ownerState &&
           ownerState->deformValue.verticeChgList.size() == static_cast<size_t>(vertexCount);
}

void KvMeshPart::refreshOffset_(int i, bool fits, const float* world)
{
    float* o = &offsetWorldVertices[3 * size_t(i)];
    // Zeroed, not left alone, so that the offset of an earlier key does not linger once no key
    // fits.
    if (!fits) {
        o[0] = o[1] = o[2] = 0;
        return;
    }
    const KvVector2& d = ownerState->deformValue.verticeChgList[size_t(i)];
    const float vx = vertices[3 * size_t(i)], vy = vertices[3 * size_t(i) + 1];
    // Subtracting the two transformed points cancels the translation and leaves a pure
    // displacement. Under a scale of 2 the key value (3, 0) becomes the world offset (6, 0, 0).
    const Point a = apply(world, vx + d.x, vy + d.y, 0);
    const Point b = apply(world, vx, vy, 0);
    o[0] = a.x - b.x;
    o[1] = a.y - b.y;
    o[2] = a.z - b.z;
}

void KvMeshPart::refreshOffsets_()
{
    // While vertices are being edited the stored offsets come from setOffsetWorldVertices, and
    // reading the key again would undo the drag.
    if (isVertexEditing)
        return;
    const bool fits = deformFits_();
    const float* world = ownerState ? ownerState->worldMatrix : kIdentity;
    for (int i = 0; i < vertexCount; ++i)
        refreshOffset_(i, fits, world);
}

// Computed from the key on each call, so it still gives the keyed offset while editing has put a
// different one in offsetWorldVertices.
KvVector3 KvMeshPart::getOffsetWorldVerticesFromKey(int i) const
{
    if (!deformFits_())
        return {};
    const KvVector2& d = ownerState->deformValue.verticeChgList[size_t(i)];
    const float vx = vertices[3 * size_t(i)], vy = vertices[3 * size_t(i) + 1];
    const Point a = apply(ownerState->worldMatrix, vx + d.x, vy + d.y, 0);
    const Point b = apply(ownerState->worldMatrix, vx, vy, 0);
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

KvVector3 KvMeshPart::getOffsetWorldVertices(int i) const
{
    const float* o = &offsetWorldVertices[3 * size_t(i)];
    return {o[0], o[1], o[2]};
}

// Writes the array only, not the deform key. The next update replaces the value from the key
// unless isVertexEditing is set.
void KvMeshPart::setOffsetWorldVertices(int i, const KvVector3& offset)
{
    float* o = &offsetWorldVertices[3 * size_t(i)];
    o[0] = offset.x;
    o[1] = offset.y;
    o[2] = offset.z;
}

namespace {
// The world offset of a vertex in part-local space, with the owner's inverse already made.
inline KvVector2 localOffset(const float* world, const float* inverse, const float* v,
                             const float* o)
{
    // Moves the vertex in the world, brings it back and drops the local z, so the offset stays in
    // the mesh's plane. Under a scale of 2 the world offset (6, 0, 0) gives (3, 0).
    const Point a = applyXY(world, v[0], v[1]);
    const Point c = apply(inverse, a.x + o[0], a.y + o[1], a.z + o[2]);
    return {c.x - v[0], c.y - v[1]};
}
} // namespace

// Inverts the owner's matrix on every call. A loop over vertices should make the inverse once and
// use localOffset, as update_matrix does.
KvVector2 KvMeshPart::getOffsetLocalVertices(int i) const
{
    const float* world = ownerState ? ownerState->worldMatrix : kIdentity;
    float inverse[16];
    inverseOf(world, inverse);
    return localOffset(world, inverse, &vertices[3 * size_t(i)],
                       &offsetWorldVertices[3 * size_t(i)]);
}

// Tests the outline where update_matrix last placed it, so the answer depends on that call having
// been made.
bool KvMeshPart::isInPoint(float x, float y) const
{
    return IsPointInPolygon(KvVector2(x, y), static_cast<unsigned>(outerCount),
                            outerWorldVertices.data(), nullptr);
}

// Offsets are resolved against the owner's world matrix, while the passed matrix places the
// points, so the two may differ. drawVertices and the layout box stay in part space.
void KvMeshPart::update_matrix(const float* matrix)
{
    refreshOffsets_();
    worldVertices.clear();
    const float* world = ownerState ? ownerState->worldMatrix : kIdentity;
    float inverse[16];
    inverseOf(world, inverse);
    Bounds b;
    for (int i = 0; i < vertexCount; ++i) {
        const float* v = &vertices[3 * size_t(i)];
        const KvVector2 o = localOffset(world, inverse, v, &offsetWorldVertices[3 * size_t(i)]);
        float* d = &drawVertices[3 * size_t(i)];
        d[0] = v[0] + o.x;
        d[1] = v[1] + o.y;
        d[2] = 0;
        const Point p = apply(matrix, d[0], d[1], 0);
        worldVertices.emplace_back(p.x, p.y, p.z);
        b.widen(d[0], d[1]);
    }
    b.minX -= kLayoutMargin;
    b.minY -= kLayoutMargin;
    b.maxX += kLayoutMargin;
    b.maxY += kLayoutMargin;
    const float corners[4][3] = {
        {b.maxX, b.minY, 0}, {b.minX, b.minY, 0}, {b.maxX, b.maxY, 0}, {b.minX, b.maxY, 0}};
    std::copy_n(&corners[0][0], 12, &layoutVertices[0][0]);
    for (size_t j = 0; j < outerCount; ++j) {
        const Point p = apply(matrix, outerVertices[j].x, outerVertices[j].y, 0);
        KvVector2 q(p.x, p.y);
        // Outline point j moves with vertex j.
        if (j < static_cast<size_t>(vertexCount)) {
            // The offset is already in world space, so it is added after the transform; adding it
            // before would scale and rotate it a second time.
            q.x += offsetWorldVertices[3 * j];
            q.y += offsetWorldVertices[3 * j + 1];
        }
        outerWorldVertices[j] = q;
    }
}

void KvMeshPart::updateTransformMesh()
{
    worldVertices.clear();
    const KvAnimeState* state = ownerState ? ownerState->animeState : nullptr;
    const bool inSetup = state && state->animation && state->animation->isSetup;
    const float* world = ownerState ? ownerState->worldMatrix : kIdentity;
    // In setup the bones are being arranged, so the mesh must keep its rest shape there even when
    // it is bound.
    if (inSetup || !boneBound) {
        update_matrix(world);
        return;
    }
    // Once per frame, not per vertex: the inverse, and each bone's matrix is read in place.
    float inverse[16];
    inverseOf(world, inverse);
    float offsetToWorld[9];
    const bool direct = roundTripIsExact(world, inverse, offsetToWorld);
    const bool fits = deformFits_();
    Bounds b;
    worldVertices.reserve(size_t(vertexCount));
    const int n = std::min(vertexCount, static_cast<int32_t>(boneWeights.size()));
    for (int i = 0; i < n; ++i) {
        const StBoneWeight& weights = boneWeights[size_t(i)];
        if (!isVertexEditing)
            refreshOffset_(i, fits, world);
        const float* v = &vertices[3 * size_t(i)];
        const float* off = &offsetWorldVertices[3 * size_t(i)];
        const int count = std::clamp(weights.count, 0, StBoneWeight::kSlots);
        float sx = 0, sy = 0, sz = 0;
        for (int k = 0; k < count; ++k) {
            const StBoneWeight::Slot& slot = weights.boneSlots[size_t(k)];
            if (!slot.bone)
                continue;
            const float* m = static_cast<const KvPartState*>(slot.bone)->worldMatrix;
            // slot.offset is the vertex in the bone's own space at binding time, so an unmoved
            // bone returns it to where it was bound. If bones weighted 70 and 30 put x at 10 and
            // 20, the blend is 7 + 6 = 13.
            const Point p = apply(m, slot.offset.x, slot.offset.y, slot.offset.z);
            const float f = static_cast<float>(slot.weight * 0.01);
            sx += p.x * f;
            sy += p.y * f;
            sz += p.z * f;
        }
        Point w;
        // A vertex without weights follows the mesh's own part on both paths instead of collapsing
        // to the origin, which is where an empty blend would put it.
        if (direct) {
            // The blend taken into the mesh's space and back is the blend itself; the offset
            // goes to the mesh's plane and back in one step.
            w = count == 0 ? applyXY(world, v[0], v[1]) : Point{sx, sy, sz};
            if (off[0] != 0 || off[1] != 0 || off[2] != 0) {
                const float* g = offsetToWorld;
                w.x += g[0] * off[0] + g[3] * off[1] + g[6] * off[2];
                w.y += g[1] * off[0] + g[4] * off[1] + g[7] * off[2];
                w.z += g[2] * off[0] + g[5] * off[1] + g[8] * off[2];
            }
        } else {
            const KvVector2 o = localOffset(world, inverse, v, off);
            if (count == 0) {
                w = applyXY(world, v[0] + o.x, v[1] + o.y);
            } else {
                // When the matrix cannot be undone, the blend really has to pass through the
                // mesh's space, because the trip there and back changes it. The offset is added
                // there, and the blend's own depth is kept.
                const Point l = apply(inverse, sx, sy, sz);
                w = apply(world, l.x + o.x, l.y + o.y, l.z);
            }
        }
        worldVertices.emplace_back(w.x, w.y, w.z);
        float* d = &drawVertices[3 * size_t(i)];
        d[0] = w.x;
        d[1] = w.y;
        d[2] = 0;
        b.widen(w.x, w.y);
    }
    // These bounds were gathered in world space, so false has makeLayoutVertices take the corners
    // back into part space.
    makeLayoutVertices(false, b.minX, b.minY, b.maxX, b.maxY);
}

void KvMeshPart::makeLayoutVertices(bool localBox, float minX, float minY, float maxX,
                                    float maxY)
{
    minX -= kLayoutMargin;
    minY -= kLayoutMargin;
    maxX += kLayoutMargin;
    maxY += kLayoutMargin;
    // The corner order, right then left for each row, suits a triangle strip and matches the one
    // update_matrix writes.
    const float corners[4][3] = {
        {maxX, minY, 0}, {minX, minY, 0}, {maxX, maxY, 0}, {minX, maxY, 0}};
    if (localBox) {
        std::copy_n(&corners[0][0], 12, &layoutVertices[0][0]);
        return;
    }
    // For a rotated part the stored box is a tilted rectangle; the part's matrix turns it upright
    // again in the world.
    float inverse[16];
    inverseOf(ownerState ? ownerState->worldMatrix : kIdentity, inverse);
    for (int c = 0; c < 4; ++c) {
        const Point p = apply(inverse, corners[c][0], corners[c][1], corners[c][2]);
        layoutVertices[c][0] = p.x;
        layoutVertices[c][1] = p.y;
        layoutVertices[c][2] = p.z;
    }
}

// Despite the name, larger means closer: this is an unnormalised weight. A missing part or bone,
// or any type other than 0 and 1, gives 0, and bindBoneSmoth leaves such a bone out.
float KvMeshPart::CalcBindDistance(const KvVector3& point, KvPartState* bone) const
{
    const KvPart* part = ownerState ? ownerState->part() : nullptr;
    if (!part || !bone)
        return 0;
    switch (part->meshWeightType) {
    case 0: return boneWeightCalc_0(point, bone, part->meshWeightStrong);
    case 1: return boneWeightCalc_1(point, bone, part->meshWeightStrong);
    default: return 0;
    }
}

void KvMeshPart::bindBoneSmoth(std::vector<KvPartState*>& bones)
{
    bindBones = bones;
    const size_t n = std::min({worldVertices.size(), boneWeights.size(), boneWeightDetails.size()});
    StBoneWeight work;
    KvBoneWeightDetail workDetail;
    std::array<float, StBoneWeight::kSlots> ratio{};
    for (size_t v = 0; v < n; ++v) {
        StBoneWeight& record = boneWeights[v];
        KvBoneWeightDetail& detail = boneWeightDetails[v];
        record = StBoneWeight{};
        detail = KvBoneWeightDetail{};
        work = StBoneWeight{};
        workDetail = KvBoneWeightDetail{};
        int count = 0;
        float total = 0;
        const KvVector3& p = worldVertices[v];
        for (KvPartState* bone : bindBones) {
            // Slots go to the first non-null bones in list order, not to the strongest, so the
            // caller's order decides which bones count once there are more than kSlots.
            if (count >= StBoneWeight::kSlots)
                break;
            if (!bone)
                continue;
            StBoneWeight::Slot& slot = work.boneSlots[size_t(count)];
            slot.bone = bone;
            float inverse[16];
            inverseOf(bone->worldMatrix, inverse);
            // Stores the vertex relative to the bone's present pose. worldVertices and the bone
            // matrices must therefore belong to the same frame, or the mesh jumps at the next
            // update.
            const Point o = apply(inverse, p.x, p.y, p.z);
            slot.offset = KvVector3(o.x, o.y, o.z);
            // Close vertices and high strengths give huge values: distance 0.001 at strength 5 is
            // about 1e18, cut here to 1e9 so the total stays finite. The total's lower limit,
            // FLT_MIN, keeps the division below away from zero.
            const float w = std::clamp(CalcBindDistance(p, bone), -1000000000.0f, 1000000000.0f);
            workDetail.rawWeight[size_t(count)] = w;
            total = std::max(FLT_MIN, std::min(FLT_MAX, w + total));
            ++count;
        }
        if (count == 0) {
            record.boneSlots[0].weight = 100;
            record.count = 0;
            continue;
        }
        float sum = 0;
        for (int k = 0; k < count; ++k) {
            ratio[size_t(k)] = std::max(0.0f, workDetail.rawWeight[size_t(k)] / total);
            sum += ratio[size_t(k)];
        }
        int c = 0, percentTotal = 0, largest = 0, largestIndex = 0;
        for (int k = 0; k < count; ++k) {
            // Bones with no share are dropped and the rest move up, so c can lag behind k. If all
            // are dropped, sum is never divided by, and the record ends with count 0, which the
            // update treats as unweighted.
            if (ratio[size_t(k)] == 0.0f)
                continue;
            const float r = ratio[size_t(k)] / sum;
            const int percent = static_cast<int>(r * 100.0f + 0.5f);
            StBoneWeight::Slot& slot = record.boneSlots[size_t(c)];
            slot.weight = percent;
            slot.bone = work.boneSlots[size_t(k)].bone;
            slot.offset = work.boneSlots[size_t(k)].offset;
            detail.weightRatio[size_t(c)] = r;
            detail.rawWeight[size_t(c)] = workDetail.rawWeight[size_t(k)];
            if (percent > largest)
                largestIndex = c;
            largest = std::max(largest, percent);
            percentTotal += percent;
            ++c;
        }
        // Rounded percentages may miss 100, and the largest slot takes the difference. Three equal
        // bones round to 33 each, and the first becomes 34; 12.5 and 87.5 round to 13 and 88, and
        // the second becomes 87.
        record.boneSlots[size_t(largestIndex)].weight += 100 - percentTotal;
        record.count = c;
        detail.rawWeightTotal = total;
    }
    if (!bones.empty())
        boneBound = true;
    // Runs last because it reads the new records; the weight view would otherwise keep the colours
    // of the previous binding.
    verticesWeightColorCalc(KvPlaybackHost().GetManualWeightViewFilterBoneId());
}
