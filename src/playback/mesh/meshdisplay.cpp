// How a mesh part is drawn (the textured mesh, the weight view, the wireframes and the weight
// pies of the layout canvas) and how the canvas picks and drags its vertices.
#include <GL/glew.h>

#include "playback/mesh/meshpart.h"

#include "model/anim/animation.h"
#include "model/cell/cell.h"
#include "model/part/part.h"
#include "playback/opengl/opengl.h"
#include "playback/opengl/openglrender.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <algorithm>
#include <cmath>

namespace {
// Stands in wherever a slice has no label to show: a slot without a bone part, and the closing
// slice of every weight pie.
const KvTColor<float> kNoColour(0, 0, 0, 0);

// The matrix is column-major, with the translation in m[12] to m[14]. The bottom row is not read
// and nothing is divided by w, so the result is a position only for affine matrices.
KvVector3 applyTo(const float* m, float x, float y, float z)
{
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// Weight slots store the base type. The downcast holds because bindBoneSmoth puts KvPartState
// pointers in them; anything else that fills a slot has to do the same.
const KvPart* boneOwnerPart(const KvPartStateBase* bone)
{
    return bone ? static_cast<const KvPartState*>(bone)->part() : nullptr;
}

// The label colour of a bone's part as (R, G, B, A) / 255.
KvTColor<float> labelColour(const KvPart& part)
{
    // Alpha is the top byte, then red, green and blue. 0x80FF0000 gives r = 1, g = 0, b = 0 and a
    // = 128 / 255, about 0.5.
    const uint32_t c = part.colorLabel;
    return {static_cast<float>((c >> 16) & 255) / 255, static_cast<float>((c >> 8) & 255) / 255,
            static_cast<float>(c & 255) / 255, static_cast<float>(c >> 24) / 255};
}

// Determinant of the matrix whose columns are a, b and c. It is 0 when the three lie in one plane,
// which getIntersection tests before dividing by it.
float det3(const float a[3], const float b[3], const float c[3])
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
           c[0] * (a[1] * b[2] - a[2] * b[1]);
}

// The colour from rgbSource alone; the alpha the texture's times the vertex colour's.
void replaceColourKeepTextureAlpha(GLint rgbSource)
{
    // These settings belong to the active texture unit and outlive the call, so a later draw keeps
    // this combiner until it sets its own.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, rgbSource);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

// OpenGL keeps these client pointers and reads through them only at glDrawElements, so the three
// vectors must not be resized or destroyed between this call and the draw. The colour and vertex
// arrays are enabled by the callers.
void triangleArrays(const std::vector<float>& colors, const std::vector<float>& uvs,
                    const std::vector<float>& positions)
{
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    glColorPointer(4, GL_FLOAT, 0, colors.data());
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
}
} // namespace

namespace {
// False as well when the owner, its state or the animation is null, so a detached mesh counts as
// being outside setup.
bool inSetupAnimation(const KvPartState* owner)
{
    const KvAnimeState* state = owner ? owner->animeState : nullptr;
    return state && state->animation && state->animation->isSetup;
}
} // namespace

// Appends to both lists in step and never clears them, so the caller empties them between
// vertices. A negative boneId lists every slot with its own percentage; otherwise at most one
// entry is added, and none when the vertex has no slot for that bone.
void getWeightPercentList(const StBoneWeight& w, std::vector<KvTColor<float>>& colours,
                          std::vector<float>& percents, bool fullAlpha, int boneId)
{
    auto colourOf = [fullAlpha](const KvPart* part) {
        if (!part)
            return kNoColour;
        KvTColor<float> c = labelColour(*part);
        if (!fullAlpha)
            c.a *= 0.5f;
        return c;
    };
    const int count = std::clamp(w.count, 0, StBoneWeight::kSlots);
    if (boneId < 0) {
        for (int k = 0; k < count; ++k) {
            const StBoneWeight::Slot& slot = w.boneSlots[size_t(k)];
            colours.push_back(colourOf(boneOwnerPart(slot.bone)));
            percents.push_back(static_cast<float>(slot.weight));
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        const StBoneWeight::Slot& slot = w.boneSlots[size_t(k)];
        const KvPart* part = boneOwnerPart(slot.bone);
        if (!part || part->boneIndex != boneId)
            continue;
        colours.push_back(colourOf(part));
        // With one bone singled out the slice shows membership, not strength: a weight of 3 gives
        // a full pie. A slot whose percentage was rounded down to 0 gives an empty one.
        percents.push_back(slot.weight != 0 ? 100.0f : 0.0f);
        return;
    }
}

// Blends the label colours of a vertex's bones by their percentages into weightColors. Weights of
// 70 on a red bone and 30 on a blue one give (0.7, 0, 0.3). With boneId set, only that bone adds
// colour, so a vertex it does not hold stays black with alpha 0.
void KvMeshPart::verticesWeightColorCalc(int boneId)
{
    if (!meshCell)
        return;
    const size_t n = std::min(boneWeights.size(), weightColors.size() / 4);
    for (size_t i = 0; i < n; ++i) {
        StBoneWeight& b = boneWeights[i];
        float c[4] = {0, 0, 0, 0};
        const int count = std::clamp(b.count, 0, StBoneWeight::kSlots);
        for (int k = 0; k < count; ++k) {
            const StBoneWeight::Slot& slot = b.boneSlots[size_t(k)];
            // This makes the colour pass change the binding too: updateTransformMesh and the pies
            // read the same count, so slots from k on no longer take part even if they still hold
            // a bone.
            if (!slot.bone) {
                // A bone gone from the state ends the record here.
                b.count = k;
                break;
            }
            const KvPart* part = boneOwnerPart(slot.bone);
            if (boneId >= 0 && (!part || part->boneIndex != boneId))
                continue;
            const float w = static_cast<float>(slot.weight) * 0.01f;
            const KvTColor<float> label =
                part && part->hasColorLabel() ? labelColour(*part) : KvTColor<float>(1, 1, 1, 1);
            c[0] += label.r * w;
            c[1] += label.g * w;
            c[2] += label.b * w;
            // Alpha only marks that some bone added colour; it does not grow with the weight.
            // renderBoneWeightColor copies just the first three components and supplies its own
            // alpha.
            c[3] = 0.5f;
            if (boneId >= 0)
                break;
        }
        std::copy_n(c, 4, &weightColors[4 * i]);
    }
}

// Fills one colour per vertex, sets the matching texture combiner and draws the triangles from
// drawVertices. Those are part-local in setup or without a binding and world positions for a bound
// mesh, so the modelview matrix must suit whichever updateTransformMesh produced.
void KvMeshPart::renderMesh(float alpha)
{
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (alpha == 0)
        return;
    if (meshCell)
        glEnable(GL_TEXTURE_2D);

    const size_t n = static_cast<size_t>(vertexCount);
    if (ownerState && ownerState->animeState && ownerState->hasKeyframeEx(KvAttributeKind::PCOL)) {
        const KvPartsColorAnime& v = ownerState->partsColorValue;
        KvTColor<unsigned char> colour;
        float colourAlpha = 1;
        // A per-vertex colour key is reduced to its first colour and combined as if it covered the
        // whole part, because a mesh has no four corners to spread the colours over. In this
        // branch a mix blend leaves the alpha at 1.
        if (v.target == KvColorBlendTarget::vertex) {
            KvPartState::setupSimpleTextureCombiner_for_PartsColor_(
                v.blendType, v.colors[0].rate, KvColorBlendTarget::whole);
            colour = v.colors[0].rgba;
            if (v.blendType != KvBlendType::mix)
                colourAlpha = colour.a / 255.0f;
        } else {
            KvPartState::setupSimpleTextureCombiner_for_PartsColor_(v.blendType, v.color.rate,
                                                                    KvColorBlendTarget::whole);
            colour = v.color.rgba;
            colourAlpha = colour.a / 255.0f;
        }
        // The key's alpha scales the part's own: a key alpha of 128 with alpha 0.5 gives about
        // 0.25 on every vertex.
        for (size_t i = 0; i < n; ++i) {
            float* c = &colors[4 * i];
            c[0] = colour.r / 255.0f;
            c[1] = colour.g / 255.0f;
            c[2] = colour.b / 255.0f;
            c[3] = colourAlpha * alpha;
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            float* c = &colors[4 * i];
            c[0] = c[1] = c[2] = 1;
            c[3] = alpha;
        }
        // Without a colour key the texture's colour goes through unchanged, and the vertex colour
        // matters only for its alpha.
        replaceColourKeepTextureAlpha(GL_TEXTURE0);
    }

    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    triangleArrays(colors, uvs, drawVertices);
    glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT, indices.data());
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Draws the mesh in its weight colours, with the texture supplying only the shape through its
// alpha. verticesWeightColorCalc has to run after a change of weights or of the bone filter, since
// this only copies its result. The copy overwrites colors, which renderMesh refills for itself.
void KvMeshPart::renderBoneWeightColor(float alpha)
{
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    const size_t n = meshCell ? std::min(meshCell->meshPointList.size(), colors.size() / 4) : 0;
    for (size_t i = 0; i < n; ++i) {
        std::copy_n(&weightColors[4 * i], 3, &colors[4 * i]);
        colors[4 * i + 3] = alpha;
    }
    replaceColourKeepTextureAlpha(GL_PRIMARY_COLOR);
    triangleArrays(colors, uvs, drawVertices);
    glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT, indices.data());
}

namespace {
// The weight pies; without a selection every vertex at full alpha and one size.
void weightPies(const KvMeshPart& mesh, float radius, float scale, const std::vector<int>* selected,
                int boneId)
{
    if (!inSetupAnimation(mesh.ownerState) || mesh.vertexCount <= 0 || !mesh.meshCell)
        return;
    const float size = radius * scale;
    // Turning the selection into flags makes the test per vertex constant in time and drops
    // indices outside the mesh.
    std::vector<char> flags(size_t(mesh.vertexCount), 0);
    if (selected)
        for (int i : *selected)
            if (i >= 0 && i < mesh.vertexCount)
                flags[size_t(i)] = 1;
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    std::vector<KvTColor<float>> colours;
    std::vector<float> percents;
    const size_t n =
        std::min({size_t(mesh.vertexCount), mesh.boneWeights.size(), mesh.worldVertices.size()});
    for (size_t i = 0; i < n; ++i) {
        if (mesh.boneWeights[i].count < 1)
            continue;
        colours.clear();
        percents.clear();
        // With a selection, the vertices outside it are drawn at half alpha, and the selected ones
        // are also a quarter larger.
        getWeightPercentList(mesh.boneWeights[i], colours, percents, !selected || flags[i],
                             boneId);
        // A transparent slice closes each list, so fillArc receives at least one entry even when
        // the bone filter matches no slot of this vertex.
        colours.push_back(kNoColour);
        percents.push_back(100);
        const float r = selected && flags[i] ? 1.25f * size : size;
        render.fillArc(mesh.worldVertices[i].x, mesh.worldVertices[i].y, r, colours, percents, 1);
    }
}
} // namespace

void KvMeshPart::draw_world_vertices(float radius, float scale)
{
    weightPies(*this, radius, scale, nullptr, -1);
}

void KvMeshPart::draw_world_vertices(float radius, float scale, const std::vector<int>& selected,
                                     int boneId)
{
    weightPies(*this, radius, scale, &selected, boneId);
}

// The index is not checked: i must lie within worldVertices, which makeMesh leaves empty until the
// next update.
void KvMeshPart::draw_world_vertices_once(int i, KvTColor<float> colour, float radius)
{
    const KvVector3& p = worldVertices[size_t(i)];
    KvOpenGL::getInstance().getRender().fillCircle(p.x, p.y, radius, colour, 1);
}

void KvMeshPart::draw_world_vertices_once_stroke(int i, KvTColor<float> colour, float radius)
{
    const KvVector3& p = worldVertices[size_t(i)];
    KvOpenGL::getInstance().getRender().drawCircle(p.x, p.y, radius, colour, 2);
}

void KvMeshPart::draw_deform_world_vertices(float radius)
{
    if (inSetupAnimation(ownerState))
        return;
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    const KvTColor<float> grey(0.5f, 0.5f, 0.5f, 0.5f);
    const KvTColor<float> cyan(0, 1, 1, 0.5f);
    const size_t known = worldVertices.size();
    for (int t = 0; t < triangleCount; ++t) {
        const uint16_t* tri = &indices[3 * size_t(t)];
        // After makeMesh the triangles exist while worldVertices is still empty, so a triangle is
        // skipped until all three of its corners have a position.
        if (tri[0] >= known || tri[1] >= known || tri[2] >= known)
            continue;
        const KvVector3& a = worldVertices[tri[0]];
        const KvVector3& b = worldVertices[tri[1]];
        const KvVector3& c = worldVertices[tri[2]];
        // The thin cyan line goes over the wider grey one, which leaves a grey rim that keeps the
        // wire visible on a cyan or light picture.
        for (const auto& [colour, width] : {std::pair{grey, 2}, std::pair{cyan, 1}}) {
            render.drawSmoothLine(a.x, a.y, b.x, b.y, colour, width);
            render.drawSmoothLine(b.x, b.y, c.x, c.y, colour, width);
            render.drawSmoothLine(c.x, c.y, a.x, a.y, colour, width);
        }
    }
    if (radius <= 0)
        return;
    const KvTColor<float> white(1, 1, 1, 0.5f);
    for (const KvVector3& p : worldVertices) {
        render.fillCircle(p.x, p.y, radius, grey, 1);
        render.fillCircle(p.x, p.y, radius * 0.5f, white, 1);
    }
}

// Draws from drawVertices, not worldVertices. In setup these are part-local, so the lines land on
// the mesh only under the same matrix as the mesh itself.
void KvMeshPart::renderVertex()
{
    if (!inSetupAnimation(ownerState) || !meshCell)
        return;
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    const KvTColor<float> colour(1, 1, 1, 0.2f);
    const size_t known = drawVertices.size() / 3;
    for (int t = 0; t < triangleCount; ++t) {
        const uint16_t* tri = &indices[3 * size_t(t)];
        if (tri[0] >= known || tri[1] >= known || tri[2] >= known)
            continue;
        const float* a = &drawVertices[3 * size_t(tri[0])];
        const float* b = &drawVertices[3 * size_t(tri[1])];
        const float* c = &drawVertices[3 * size_t(tri[2])];
        render.drawLine(a[0], a[1], b[0], b[1], colour, 1);
        render.drawLine(b[0], b[1], c[0], c[1], colour, 1);
        render.drawLine(c[0], c[1], a[0], a[1], colour, 1);
    }
}

// Returns the lowest index within the radius, not the nearest vertex, and ignores depth. The
// comparison is strict, so a radius of 0 never hits; -1 means no hit.
int KvMeshPart::isTouchVertex(float x, float y, float radius) const
{
    for (size_t i = 0; i < worldVertices.size(); ++i) {
        const float dx = worldVertices[i].x - x, dy = worldVertices[i].y - y;
        if (std::sqrt(dx * dx + dy * dy) < radius)
            return static_cast<int>(i);
    }
    return -1;
}

// The edges count as inside. The corners must come ordered, x0 <= x1 and y0 <= y1: a rectangle
// dragged backwards and passed unsorted selects nothing.
int KvMeshPart::getInsideVertices(float x0, float y0, float x1, float y1,
                                  std::vector<int>& out) const
{
    out.clear();
    for (size_t i = 0; i < worldVertices.size(); ++i) {
        const KvVector3& p = worldVertices[i];
        if (x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1)
            out.push_back(static_cast<int>(i));
    }
    return static_cast<int>(out.size());
}

// Finds the depth at which a line along z through p meets the part's plane. The plane is spanned
// by the part's world x and y axes, and Cramer's rule solves for u. With the identity matrix moved
// to z = 5, the result is (p.x, p.y, 5).
KvVector3 KvMeshPart::getIntersection(const KvVector2& p) const
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* w = ownerState ? ownerState->worldMatrix : kIdentity;
    const KvVector3 o = applyTo(w, 0, 0, 0);
    const KvVector3 x = applyTo(w, 1, 0, 0);
    const KvVector3 y = applyTo(w, 0, 1, 0);
    // a ex + b ey + u (0, 0, -1) = (p - o) in the plane z = 0 of p; u is the plane's depth.
    const float ex[3] = {x.x - o.x, x.y - o.y, x.z - o.z};
    const float ey[3] = {y.x - o.x, y.y - o.y, y.z - o.z};
    const float ez[3] = {0, 0, -1};
    const float r[3] = {p.x - o.x, p.y - o.y, -o.z};
    const float d = det3(ex, ey, ez);
    // A plane seen edge-on, or a part scaled to zero, makes d 0; the depth then falls back to 0
    // instead of dividing.
    const float u = d != 0 ? det3(ex, ey, r) / d : 0;
    return {p.x, p.y, u};
}

// The delta is measured from the undeformed vertex, not from where it is currently drawn, and its
// z is ignored. The target is put back on the part's plane, so dragging a tilted part also changes
// the z of the offset and the vertex does not leave the plane.
void KvMeshPart::setOffsetWorldVerticesFromMousePos(int i, const KvVector3& delta)
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* world = ownerState ? ownerState->worldMatrix : kIdentity;
    const KvVector3 w =
        applyTo(world, vertices[3 * size_t(i)], vertices[3 * size_t(i) + 1], 0);
    const KvVector3 q = getIntersection(KvVector2(w.x + delta.x, w.y + delta.y));
    setOffsetWorldVertices(i, KvVector3(q.x - w.x, q.y - w.y, q.z - w.z));
}
