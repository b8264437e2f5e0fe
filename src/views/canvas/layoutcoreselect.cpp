/*
 * Turns presses, dragged rectangles and drawn paths on the canvas into a selection of parts or of
 * mesh vertices. MakeHitTestList stores one quad per listed part of the played state;
 * getPartAtPoint and selectPartInArea go through that stored list, so it has to be rebuilt when
 * parts change, while SelectBackPart works out its quads from the states as it goes. Part
 * selections are gathered in m_workParts and handed to gController, the list first and the current
 * part after it. Vertex selections go through vertexWorkMesh and end in m_selecter.
 */
#include "views/canvas/layoutcore.h"

#include "edit/controllers/controller.h"
#include "foundation/math/openglmatrix.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/mesh/meshpart.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/layoutfunc.h"
#include "views/timeline/modelframecontrolholder.h"

#include <algorithm>

namespace {

KvAnimeState* playedState()
{
    // Loaded once into a local, so the null test and the call use the same pointer.
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

bool pickableType(KvPartType type)
{
    using T = KvPartType;
    // These four types can be picked only while bones are displayed, and they still have to pass
    // the lock test below.
    const bool boneKind =
        type == T::armature || type == T::constraint || type == T::joint || type == T::bonepoint;
    if (boneKind && !KvOption::getInstance()->layoutViewSettings.boneDisp)
        return false;
    return !KvIsNormalPartsLockType(type);
}

// The time line follows a new current part by expanding only that part's attribute lines.
void expandCurrentPartsLines()
{
    if (ModelFrameControlHolder* timeLine = ModelFrameControlHolder::getHolder())
        timeLine->TreeExpandActivePartAttributeLinesOnly();
}

// A cheap test against the upright box around the quad, edges included, whatever the corner order.
// It may let through a point the quad itself excludes: for the diamond (0,5), (5,10), (10,5),
// (5,0) the point (1,1) passes, so IsInPart still has to decide.
bool insideBounds(const KvVector2& p, const KvVector2 v[4])
{
    const float minX = std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x));
    const float maxX = std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x));
    const float minY = std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y));
    const float maxY = std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y));
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

} // namespace

// A null part is refused. Without a state only the part's own show and lock flags count; with one,
// its hidden flag and draw priority can refuse it too.
bool LayoutCore::isTouchable(KvPart* part, KvPartState* state) const
{
    if (!part || !part->show || part->locked)
        return false;
    return !state || (!state->hide &&
                      KvOption::getInstance()->layoutViewSettings.isDrawPriority(state->priority));
}

void LayoutCore::ModifyPartSize(KvPart* part, KvVector2 corners[4])
{
    modifyPartSize_(part ? KvPlayedPartState(part) : nullptr, corners,
                    16.0f / static_cast<float>(m_camera.getZoomScale()));
}

// Widens a quad too small to hit, each axis on its own, around the part's layout position. The
// corners must run top left, top right, bottom right, bottom left. With a zoom scale of 2, m is 16
// / 2 = 8: a quad of size 5 across then spans p.x - 8 to p.x + 8. A null state leaves the corners
// as they are.
void LayoutCore::modifyPartSize_(const KvPartState* state, KvVector2 corners[4], float m)
{
    if (!state)
        return;
    KvVector2 size;
    LayoutCalc::CalcBoundAABB(corners, 4, nullptr, nullptr, &size);
    const KvVector3 p = state->layoutPos();
    if (m > size.x) {
        corners[0].x = corners[3].x = p.x - m;
        corners[1].x = corners[2].x = p.x + m;
    }
    if (m > size.y) {
        corners[0].y = corners[1].y = p.y + m;
        corners[2].y = corners[3].y = p.y - m;
    }
}

void LayoutCore::MakeHitTestList()
{
    // Cleared before the state is looked up, so with nothing played the list ends empty instead of
    // keeping old quads.
    m_selecter.clearCheckList();
    KvAnimeState* played = playedState();
    if (!played)
        return;
    const bool invisibleToo = KvOption::getInstance()->layoutViewSettings.selectInvisibleParts;
    // A negative count is raised to 0 first, as the cast to size_t would make it huge.
    m_selecter.reserveCheckList(static_cast<size_t>(std::max(0, played->partCount)));
    const float minimum = 16.0f / static_cast<float>(m_camera.getZoomScale());
    for (int i = 0; i < played->partCount; ++i) {
        KvPartState* state = played->partStateAt(i);
        KvPart* part = state->part();
        if (!part || (!invisibleToo && state->hide))
            continue;
        // Has to come before getPartVirtualRect, which hands out a pointer to the vertices held in
        // the state.
        state->update_vertices();
        LayoutViewRenderPart& entry = m_selecter.appendCheckPart(part);
        LayoutCalc::CalcPartsVertexLayoutPos(state->drawMatrix,
                                             LayoutFunc::getPartVirtualRect(state), entry.vertex);
        modifyPartSize_(state, entry.vertex, minimum);
    }
}

// Returns the part whose centre is nearest to the point among those that contain it, or null.
// Every part containing the point goes into hits, even one too far away to be the result.
KvPart* LayoutCore::getPartAtPoint(const KvVector2& world, LayoutViewRenderPart* out,
                                   float limit, std::vector<LayoutViewRenderPart>* hits)
{
    const std::vector<LayoutViewRenderPart>& list = m_selecter.checkList();
    if (list.empty() || !playedState())
        return nullptr;
    // A limit of 0 stands for no practical limit; any other value is the distance a part has to
    // stay under.
    float best = limit == 0 ? 1000000.0f : limit;
    KvPart* result = nullptr;
    const bool boneAdding = m_mode.isBoneCreateMode() && m_mode.isSetupModeNow();
    // Walked from the end, and the comparison below is strict, so at equal distance the part later
    // in the list wins.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        KvPart* part = it->part;
        // Outside the quad's bounds nothing but a bone's own shape or the root's centre can
        // hold the point: no state is looked up for those.
        if (part && part->type != KvPartType::armature && !part->isRoot() &&
            !insideBounds(world, it->vertex))
            continue;
        if (!isTouchable(part, KvPlayedPartState(part)) || !pickableType(part->type) ||
            (boneAdding && !m_allow.isAllowBoneAdd(m_mode, part)))
            continue;
        // Copied because IsInPart takes non-const vertices. For a bone the copy keeps the hit box
        // quad, though the test itself uses the drawn shape.
        LayoutViewRenderPart entry = *it;
        float distance = 0;
        if (!LayoutFunc::IsInPart(world, entry.vertex, part, &distance))
            continue;
        if (distance < best) {
            best = distance;
            result = part;
            if (out)
                *out = entry;
        }
        if (hits)
            hits->push_back(entry);
    }
    return result;
}

void LayoutCore::selectPartInArea()
{
    // An area selection replaces the selection.
    m_workParts.clear();
    // The area's y is its upper edge and its height runs downwards: y 50 with h 20 covers 30 to
    // 50.
    const KvTRect<int> area = GetSelectArea();
    const float left = static_cast<float>(area.x), right = static_cast<float>(area.x + area.w);
    const float top = static_cast<float>(area.y), bottom = static_cast<float>(area.y - area.h);
    for (const LayoutViewRenderPart& entry : m_selecter.checkList()) {
        KvPartState* state = KvPlayedPartState(entry.part);
        if (!state || !isTouchable(entry.part, state) || !pickableType(entry.part->type))
            continue;
        // A part is taken by its layout position, not its outline, and a position exactly on the
        // border is left out.
        const KvVector3 p = state->layoutPos();
        if (p.x > left && p.x < right && p.y > bottom && p.y < top)
            m_workParts.push_back(entry.part);
    }
    gController.SetPartsSelection(m_workParts, nullptr);
    // The first part found, in list order, becomes the current one. When none is found the
    // selection is emptied, but the current part is not set here and playback is not stopped.
    if (!m_workParts.empty()) {
        KvPart* first = m_workParts.front();
        gController.SetCurrentPart(first, -1, false);
        gController.ChangeCurrentCellReferencedFromPart(first);
        expandCurrentPartsLines();
        if (KvAnimeController* controller = gAnimeController.load())
            controller->stop();
    }
    CalcGroupBoundingBox();
}

// Selects a pressed part, or with toggle adds it to or removes it from the selection. A null part
// clears the selection and prepares a rectangle selection, returning before playback would be
// stopped.
void LayoutCore::changePartSelection(KvPart* part, bool toggle)
{
    KvAnimeController* controller = gAnimeController.load();
    if (!part) {
        m_workParts.clear();
        gController.SetPartsSelection(m_workParts, nullptr);
        gController.SetCurrentPart(nullptr, -1, false);
        gController.ChangeCurrentCellReferencedFromPart(nullptr);
        expandCurrentPartsLines();
        requestUpdateGL();
        m_selecter.clearSelectedParts();
        // A press on empty space starts a rectangle selection there.
        m_mode.setDragState(LayoutValue::OperateAreaSelect);
        // Both corners of the rectangle start at the press position, with the fraction cut off:
        // 12.7 becomes 12.
        const int x = static_cast<int>(m_pressWorldPos.x);
        const int y = static_cast<int>(m_pressWorldPos.y);
        setSelectArea(0, x, y);
        setSelectArea(1, x, y);
        m_mode.setGroupRotation(0);
        return;
    }
    if (part->isRoot())
        m_mode.setKeyControlMode(LayoutValue::KeyControlTrans);
    m_workParts = gController.GetPartsSelectionInTree();
    // While bones are being added in setup mode the selection is held to a single part.
    if (m_mode.isBoneCreateMode() && m_mode.isSetupModeNow())
        toggle = false;
    KvPart* current = part;
    if (!toggle) {
        m_workParts = {part};
    } else if (std::find(m_workParts.begin(), m_workParts.end(), part) == m_workParts.end()) {
        m_workParts.push_back(part);
    } else {
        // Toggling B off in A, B, C leaves A, C and makes C current; toggling off the last part
        // leaves no current part.
        m_workParts.remove(part);
        current = m_workParts.empty() ? nullptr : m_workParts.back();
    }
    gController.SetPartsSelection(m_workParts, nullptr);
    gController.SetCurrentPart(current, -1, false);
    gController.ChangeCurrentCellReferencedFromPart(current);
    expandCurrentPartsLines();
    m_mode.setGroupRotation(0);
    setGroupRotation();
    CalcGroupBoundingBox();
    if (controller)
        controller->stop();
}

namespace {

// The current part's mesh while its vertices are being deformed or weighted.
KvMeshPart* vertexWorkMesh(LayoutAllow& allow, LayoutMode& mode, KvPart* current)
{
    KvPartState* ps = current ? KvPlayedPartState(current) : nullptr;
    if (!ps || !ps->meshPart)
        return nullptr;
    // Being allowed to edit is not enough: the matching mode has to be on as well, otherwise the
    // callers get null and select nothing.
    const bool deforming = allow.isDeformEditingNow(mode, ps) && mode.isDeformEditMode();
    const bool weighting = allow.isManualWeightingNow(mode, ps) && mode.isManualWeightMode();
    return deforming || weighting ? ps->meshPart : nullptr;
}

} // namespace

void LayoutCore::selectVertInArea()
{
    KvMeshPart* mesh = vertexWorkMesh(m_allow, m_mode, m_currentPart);
    if (!mesh)
        return;
    const KvTRect<int> area = GetSelectArea();
    std::vector<int> inside;
    // The arguments run min x, min y, max x, max y, so the lower edge y - h goes before the upper
    // edge y.
    mesh->getInsideVertices(static_cast<float>(area.x), static_cast<float>(area.y - area.h),
                            static_cast<float>(area.x + area.w), static_cast<float>(area.y),
                            inside);
    for (int i : inside)
        m_selecter.addSelectVertices(i, true);
}

// Takes the vertices enclosed by the drawn path. The path's bounding box narrows them down first,
// then each candidate is tested by counting signed edge crossings on its right.
void LayoutCore::selectVertInPath()
{
    KvMeshPart* mesh = vertexWorkMesh(m_allow, m_mode, m_currentPart);
    if (!mesh || m_selectPath.empty())
        return;
    std::vector<int> candidates;
    mesh->getInsideVertices(m_selectPathMin.x, m_selectPathMin.y, m_selectPathMax.x,
                            m_selectPathMax.y, candidates);
    const size_t n = m_selectPath.size();
    for (int i : candidates) {
        if (i < 0 || static_cast<size_t>(i) >= mesh->worldVertices.size())
            continue;
        const KvVector3& v = mesh->worldVertices[static_cast<size_t>(i)];
        int winding = 0;
        // The modulo closes the path: with 4 points, k = 4 joins point 3 back to point 0.
        for (size_t k = 1; k <= n; ++k) {
            const KvVector2& a = m_selectPath[k - 1];
            const KvVector2& b = m_selectPath[k % n];
            // The lower end of an edge counts and the upper one does not, so a height shared by
            // two joined edges is not counted for both when the path passes straight through.
            // Level edges never cross.
            const bool crosses = (a.y <= v.y && b.y > v.y) || (b.y <= v.y && a.y > v.y);
            if (!crosses)
                continue;
            // The x where the edge meets the vertex's height; a.y and b.y differ here, so the
            // division is defined. From (0,0) to (10,10) with v at (2,4) it is 4, and 2 <= 4
            // counts the edge.
            const float cross = a.x + (v.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if ((a.x > v.x && b.x > v.x) || v.x <= cross)
                winding += a.y < v.y ? 1 : -1;
        }
        if (winding != 0)
            m_selecter.addSelectVertices(i, true);
    }
}

// Reduces the selection to its first part that accepts a new bone, or to nothing if none does.
void LayoutCore::changeTopSelectOnly()
{
    KvPart* chosen = nullptr;
    for (KvPart* part : gController.GetPartsSelectionInTree())
        if (m_allow.isAllowBoneAdd(m_mode, part)) {
            chosen = part;
            break;
        }
    changePartSelection(chosen, false);
    // Has to follow the call above, which sets OperateAreaSelect when chosen is null; no rectangle
    // drag is wanted here.
    m_mode.setDragState(LayoutValue::OperateNone);
}

// Selects the state's part alone if the point lies in its quad, and tells the caller whether to
// stop searching. The quad is computed afresh, without the stored hit list.
bool LayoutCore::hitSeletcPartSub(KvPartState* state, KvVector2& world)
{
    state->update_vertices();
    KvVector2 corners[4];
    LayoutCalc::CalcPartsVertexLayoutPos(state->drawMatrix, LayoutFunc::getPartVirtualRect(state),
                                         corners);
    modifyPartSize_(state, corners, 16.0f / static_cast<float>(m_camera.getZoomScale()));
    if (!IsPointInPolygon(world, 4, corners, nullptr))
        return false;
    KvPart* part = state->part();
    // SelectBackPart starts from this member, so its next call moves on from the part just chosen.
    m_currentPart = part;
    m_workParts = {part};
    gController.SetPartsSelection(m_workParts, nullptr);
    gController.SetCurrentPart(part, -1, false);
    gController.ChangeCurrentCellReferencedFromPart(part);
    requestUpdateGL();
    m_mode.setGroupRotation(0);
    setGroupRotation();
    CalcGroupBoundingBox();
    return true;
}

// Steps from the current part through the state order to the next part under the mouse, without
// wrapping round. With 5 states and the current one at 2, forward tries 3 and 4, backward 1 and 0.
void LayoutCore::SelectBackPart(bool forward)
{
    if (KvAnimeController* controller = gAnimeController.load())
        controller->stop();
    KvAnimeState* played = playedState();
    if (!played)
        return;
    KvVector2 world = m_camera.ScreenPosToWorldPos(m_mousePos.x, m_mousePos.y);
    int current = -1;
    for (int i = 0; i < played->partCount && m_currentPart; ++i)
        if (played->partStateAt(i)->part() == m_currentPart)
            current = i;
    const int n = played->partCount;
    // With no current part found, current is -1: forward then starts at 0 and backward at the last
    // state.
    int i = forward ? current + 1 : (current < 0 ? n - 1 : current - 1);
    for (; i >= 0 && i < n; i += forward ? 1 : -1)
        if (hitSeletcPartSub(played->partStateAt(i), world))
            return;
}
