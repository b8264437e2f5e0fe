// The current mesh's vertices, and the bones with the markers of constraint, bone-point and
// joint parts, drawn over the animation.
#include <GL/glew.h>

#include "views/canvas/layoutcore.h"

#include "model/options/option.h"
#include "model/part/part.h"
#include "playback/ik/ccdik.h"
#include "playback/mesh/meshpart.h"
#include "playback/opengl/openglrender.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/manualweighttool.h"

#include <algorithm>

namespace {

using Colour = KvTColor<float>;

// The part's colour label, white without one.
Colour labelColour(const KvPart* part)
{
    // The label test comes first because an unlabelled part draws in opaque white, whatever
    // colorLabel holds.
    if (!part->hasColorLabel())
        return Colour(1, 1, 1, 1);
    // The label is packed as alpha, red, green, blue from the top byte down: 0x80FF4000 gives red
    // 1, green 0.25, blue 0 and alpha 0.5.
    const uint32_t c = part->colorLabel;
    return Colour(static_cast<float>((c >> 16) & 0xff) / 255.0f,
                  static_cast<float>((c >> 8) & 0xff) / 255.0f,
                  static_cast<float>(c & 0xff) / 255.0f,
                  static_cast<float>((c >> 24) & 0xff) / 255.0f);
}

// Straight-alpha blending, since the colours here are not multiplied by their alpha. drawFront_
// starts the overlays with GL_ONE as source factor, under which a faint colour would be added at
// full brightness.
void alphaBlend()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Strength is 1 for a selected bone and 0.3 for others. The colour is taken by value because its
// alpha is lowered further down for the edges and the parent line.
void drawBone(LayoutCore* core, const KvPartState* state, Colour c, float strength)
{
    KvOpenGLRender render;
    // Through the matrix in polygon order: tip, upper shoulder, base, lower shoulder.
    KvVector2 p[4];
    LayoutCalc::CalcPartsVertexLayoutPos(
        state->worldMatrix, core->GetUtl().GetBoneVertex(state->part()->boneLength), p);
    // The two triangles share the diagonal from tip to base. The fill ignores the label's own
    // alpha and uses 0.8 when selected, 0.24 otherwise.
    render.fillTriangle(p[0], p[1], p[2], Colour(c.r, c.g, c.b, 0.8f * strength), 1);
    render.fillTriangle(p[0], p[2], p[3], Colour(c.r, c.g, c.b, 0.8f * strength), 1);
    // Set again after the fills, so the lines blend by alpha whatever state the fills leave
    // behind.
    alphaBlend();
    const Colour dark(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, strength);
    // Index pairs into p for the four outer sides; the diagonal 0-2 is left out.
    const int edges[4][2] = {{3, 0}, {2, 1}, {3, 2}, {1, 0}};
    // A selected bone gets a dark outline two wide under the coloured one. Any other bone has only
    // the coloured one, its alpha cut to 0.6 of the label's, and that cut also reaches the parent
    // line below.
    const bool marked = strength >= 1;
    if (marked)
        for (const auto& e : edges)
            render.drawSmoothLine(p[e[0]].x, p[e[0]].y, p[e[1]].x, p[e[1]].y, dark, 2);
    else
        c.a *= 0.6f;
    for (const auto& e : edges)
        render.drawSmoothLine(p[e[0]].x, p[e[0]].y, p[e[1]].x, p[e[1]].y, c, 1);
    // Elements 12 and 13 of the world matrix are its translation, so the line starts at this
    // bone's origin. It ends at the parent's origin, or at the parent's tip when that is an
    // armature, so chained bones look joined end to end.
    if (const KvPartState* parent = state->parent) {
        const float x = state->worldMatrix[12], y = state->worldMatrix[13];
        KvVector2 to(parent->worldMatrix[12], parent->worldMatrix[13]);
        if (parent->part() && parent->part()->type == KvPartType::armature)
            to = parent->boneEnd;
        render.drawSmoothLine(x, y, to.x, to.y, dark, 3);
        render.drawSmoothLine(x, y, to.x, to.y, c, 1);
    }
}

} // namespace

void LayoutCore::drawMeshVertices()
{
    // Works on the current part alone. IsMeshInitOK is the only check made before meshPart is
    // dereferenced, so it has to stay ahead of it.
    KvPartState* state = m_currentPart ? KvPlayedPartState(m_currentPart) : nullptr;
    if (!state || state->hide || !state->IsMeshInitOK())
        return;
    KvMeshPart* mesh = state->meshPart;
    const float z = static_cast<float>(m_camera.getZoomScale());
    // Both sizes shrink as the view zooms in, because the projection multiplies them by the zoom
    // again. At zoom 8 both are 0.5; at zoom 2, f is still 1 while pointSize is already 2.
    const float f = std::min(1.0f, 4 / z);
    const float pointSize = 4 / std::max(1.0f, z);
    const std::vector<int>& selected = m_selecter.selectedVertices;
    // The hovered index counts only for the mesh it was found on, and must still lie inside that
    // mesh's vertices.
    const bool hovered = mesh == m_hoveredMesh && m_hoveredVertex >= 0 &&
                         m_hoveredVertex < static_cast<int>(mesh->worldVertices.size());
    auto valid = [&](int i) { return i >= 0 && i < static_cast<int>(mesh->worldVertices.size()); };
    alphaBlend();
    if (m_mode.isSetupModeNow()) {
        if (!m_mode.isManualWeightMode()) {
            mesh->draw_world_vertices(3, f);
        } else {
            IKvManualWeightTool* tool = getManualWeightTool();
            const float circle = tool ? static_cast<float>(tool->GetWeightCircleSize()) : 3;
            // An index of -1 stands for no bone filter, and is also what a missing tool gives.
            const int bone = tool && tool->IsViewFilter() ? tool->GetCurrentBoneIndex() : -1;
            mesh->draw_world_vertices(circle, f, selected, bone);
            if (hovered && m_mode.isManualWeightEditable()) {
                // The magenta dot is half the size of the grey one and is drawn after it, which
                // leaves a grey ring around it.
                mesh->draw_world_vertices_once(m_hoveredVertex, Colour(0.5f, 0.5f, 0.5f, 1),
                                               pointSize);
                mesh->draw_world_vertices_once(m_hoveredVertex, Colour(1, 0, 1, 1),
                                               pointSize / 2);
            }
            // The first valid selected vertex is the brighter green. Skipped indices don't use up
            // the flag: with ten vertices and a selection of 99, 2, 5, vertex 2 is the bright one.
            bool first = true;
            for (int i : selected) {
                if (!valid(i))
                    continue;
                mesh->draw_world_vertices_once_stroke(
                    i, first ? Colour(0.2f, 1, 0.2f, 1) : Colour(0.15f, 0.75f, 0.15f, 1),
                    f * circle * 1.25f);
                first = false;
            }
        }
    } else {
        const bool deforming = m_mode.isDeformEditMode();
        mesh->draw_deform_world_vertices(deforming ? pointSize : 0);
        if (deforming && hovered) {
            mesh->draw_world_vertices_once(m_hoveredVertex, Colour(0.5f, 0.5f, 0.5f, 1),
                                           pointSize);
            mesh->draw_world_vertices_once(m_hoveredVertex, Colour(1, 0, 1, 1), pointSize / 2);
        }
        // Selected vertices come after the hovered one at the same size, so a vertex that is both
        // shows green.
        if (deforming)
            for (int i : selected)
                if (valid(i))
                    mesh->draw_world_vertices_once(i, Colour(0.2f, 1, 0.2f, 1), pointSize);
    }
    glDisable(GL_BLEND);
}

void LayoutCore::drawBoneTypes()
{
    const std::list<KvPart*>& selected = m_selecter.selectedParts;
    auto each = [this](LayoutViewRenderPart& entry) { callbackTest(this, entry); };
    // A single selected mesh or armature widens what is shown to its bound bones or its chain; any
    // other selection is passed on as it is.
    KvPart* only = selected.size() == 1 ? selected.front() : nullptr;
    if (only && only->type == KvPartType::mesh) {
        // The bones its vertices are bound to.
        std::list<KvPart*> bones;
        const KvPartState* state = KvPlayedPartState(only);
        // A mesh that has no mesh state yet leaves the list empty, and null bindings are skipped.
        if (state && state->meshPart)
            for (const KvPartState* bone : state->meshPart->bindBones)
                if (bone && bone->part())
                    bones.push_back(bone->part());
        m_selecter.executeCheckingPart(bones, each);
        glDisable(GL_BLEND);
        return;
    }
    if (only && only->type == KvPartType::armature) {
        std::list<KvPart*> chain;
        collectBones(only, chain);
        m_selecter.executeCheckingPart(chain, each);
    } else {
        m_selecter.executeCheckingPart(selected, each);
    }
    // The tip rings come last so that they lie over the bones.
    for (KvPart* part : selected)
        callbackTest2(this, part);
    glDisable(GL_BLEND);
}

void callbackTest(LayoutCore* core, LayoutViewRenderPart& entry)
{
    KvPart* part = entry.part;
    const KvPartState* state = part ? KvPlayedPartState(part) : nullptr;
    // The part's own show flag, the hide flag of its played state and the bone display option must
    // all agree before a marker is drawn.
    if (!state || !part->show || state->hide ||
        !KvOption::getInstance()->layoutViewSettings.boneDisp)
        return;
    const Colour c = labelColour(part);
    const float strength = entry.selected ? 1.0f : 0.3f;
    const float x = state->worldMatrix[12], y = state->worldMatrix[13];
    const Colour black(0, 0, 0, 1);
    KvOpenGLRender render;
    alphaBlend();
    switch (part->type) {
    case KvPartType::armature:
        drawBone(core, state, c, strength);
        break;
    case KvPartType::constraint:
        // Black four wide goes first and the label colour two wide over it, which leaves a black
        // rim; in the other order the black would cover the colour. The arm lengths are not
        // divided by the zoom, so the cross grows with the view.
        for (const auto& [colour, width] : {std::pair{black, 4}, std::pair{c, 2}}) {
            render.drawLine(x - 12, y, x + 12, y, colour, width);
            render.drawLine(x, y - 12, x, y + 12, colour, width);
        }
        break;
    case KvPartType::bonepoint:
        for (const auto& [colour, width] : {std::pair{black, 4}, std::pair{c, 2}}) {
            render.drawLine(x - 10, y - 10, x + 10, y + 10, colour, width);
            render.drawLine(x - 10, y + 10, x + 10, y - 10, colour, width);
        }
        break;
    case KvPartType::joint: {
        const Colour dark(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, strength);
        render.drawCircle(x, y, 12, dark, 4);
        render.drawCircle(x, y, 12, dark, 2);
        break;
    }
    default:
        break;
    }
}

// Rings the tip of a bone only when it is the sole selected part, in setup mode and with bone
// creation not locked on.
void callbackTest2(LayoutCore* core, KvPart* part)
{
    if (!part || part->type != KvPartType::armature || !part->show)
        return;
    const KvPartState* state = KvPlayedPartState(part);
    LayoutMode& mode = core->GetMode();
    if (!state || state->hide || core->GetSelecter().selectedParts.size() != 1 ||
        !mode.isSetupModeNow() || mode.isBoneCreateModeLock())
        return;
    const float z = static_cast<float>(core->GetCamera().getZoomScale());
    alphaBlend();
    // Dividing by the zoom keeps the ring the same size on screen: at zoom 2 the radius is 6,
    // which the projection doubles back to 12.
    KvOpenGLRender().drawCircle(state->boneEnd.x, state->boneEnd.y, 12 / z, Colour(1, 1, 0, 1),
                                2);
}
