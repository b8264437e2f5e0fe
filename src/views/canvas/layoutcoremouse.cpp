// The press, move and release of the canvas and its arrow keys: pans, selections, handle and
// part drags, bone creation and weight painting, one drag or one run of arrow keys being one
// undo step.

#include "views/canvas/layoutcore.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/log/log.h"
#include "foundation/math/openglmatrix.h"
#include "gui/commands/gui.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/ik/jacobianik.h"
#include "playback/mesh/meshpart.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/layoutfunc.h"
#include "views/canvas/layoutoverlayui.h"
#include "views/canvas/manualweighttool.h"

#include <cmath>

namespace {

// The rulers take part in the mouse only while shown, and never over a played sequence.
bool rulerGateOpen(const KvAnimation* animation)
{
    return KvOption::getInstance()->layoutViewSettings.showRuler &&
           !(animation && animation->isSequence());
}

using namespace LayoutValue;

constexpr unsigned kArrowLeft = 0x01000012, kArrowUp = 0x01000013, kArrowRight = 0x01000014,
                   kArrowDown = 0x01000015, kControlKey = 0x01000021;
constexpr float kRadians = 3.14159265358979f / 180.0f;

// The four codes follow each other without a gap from left to down, so a range test is enough.
bool isArrow(unsigned key)
{
    return key >= kArrowLeft && key <= kArrowDown;
}

// These states are kept as the mode's key control state, apart from the drag state, from the first
// arrow press until a key release or cancelOperation ends the run.
bool isKeyRun(int state)
{
    return state == OperateMoveByKey || state == OperateScaleByKey || state == OperateRotateByKey;
}

void stopPlayback()
{
    KvAnimeController* controller = gAnimeController.load();
    if (controller && controller->isPlaying())
        controller->stop();
}

// The controller pointer is loaded once, so the test and the call use the same one. Null means
// nothing is played, and callers must allow for it.
KvAnimeState* playedState()
{
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

const KvLayoutViewSettings& view()
{
    return KvOption::getInstance()->layoutViewSettings;
}

bool within(const KvVector2& a, const KvVector2& b, float r)
{
    return KvVector2::distance(a, b) <= r;
}

// The chart selection of the time line narrowed to the part, when it has one.
void keepChartSelectionOf(KvPart* part)
{
    if (!part)
        return;
    KvFrameControlSelection selection;
    if (!gController.GetFrameControlSelection(selection))
        return;
    const bool chart = (selection.chartPartSelection && !selection.chartPartSelection->empty()) ||
                       (selection.chartAttrSelection && !selection.chartAttrSelection->empty());
    if (!chart)
        return;
    selection.RemoveChartSelectionExceptPart(part);
    gController.SetFrameControlSelection(selection);
}

// The four world corners of a part for its group box.
void groupPoints(LayoutAllow& allow, KvPart* part, KvPartState* ps, std::vector<KvVector2>& out)
{
    KvVector2 corners[4];
    if (allow.isPartShapePoint(part))
        LayoutFunc::makeUnNormalPartVertices(ps->drawMatrix, corners);
    else if (part->type == KvPartType::armature)
        LayoutFunc::makeBonePartVertices(ps, corners);
    else
        LayoutCalc::CalcPartsVertexLayoutPos(ps->drawMatrix, LayoutFunc::getPartVertices(ps),
                                             corners);
    out.insert(out.end(), corners, corners + 4);
}

} // namespace

// ---- selections of several parts

void LayoutCore::CalcGroupBoundingBox()
{
    // With fewer than two parts the old box stays as it is; the hit test and the press read it
    // only for two or more.
    if (m_selecter.selectedParts.size() < 2)
        return;
    std::vector<KvVector2> points;
    for (KvPart* part : m_selecter.selectedParts) {
        if (KvPartState* ps = KvPlayedPartState(part)) {
            groupPoints(m_allow, part, ps, points);
            continue;
        }
        // A selection kept across a rebuild of the played animation; said a few times only,
        // as every redraw would say it again.
        static int told = 0;
        if (told < 10) {
            ++told;
            KvLog(WRN,
                  "[internal] Couldn't find part state for %s. Layout parts selection should "
                  "rebuild after rebuilding animation controller.",
                  part->name().c_str());
        }
    }
    // Cleared before the test for points, so a selection in which no part has a played state gets
    // an empty box, not the previous one.
    for (KvVector2& corner : m_groupBox)
        corner = KvVector2();
    m_groupCentre = KvVector2();
    if (points.empty())
        return;
    KvVector2 rect[4]; // from the lowest corner, anticlockwise
    LayoutCalc::CalcBoundAABB(points.data(), static_cast<int>(points.size()), rect,
                              &m_groupCentre, nullptr);
    // The rectangle is stored in reverse, which makes the box run clockwise. From (0,0), (10,0),
    // (10,5), (0,5) it becomes (0,5), (10,5), (10,0), (0,0), so corners 0 and 1 form the upper
    // edge that the cursor choice below starts from.
    m_groupBox[0] = rect[3];
    m_groupBox[1] = rect[2];
    m_groupBox[2] = rect[1];
    m_groupBox[3] = rect[0];
}

// Answers the single part to which MakeParentPartList reduces the selection and takes that part's
// rotation for the group. With one selected part, or several tops, the answer is null, the stored
// rotation stays and the caller falls back on the current part.
KvPart* LayoutCore::setGroupRotation()
{
    if (m_selecter.selectedParts.size() < 2)
        return nullptr;
    const std::list<KvPart*> tops = m_selecter.MakeParentPartList(m_mode.getDragState());
    if (tops.size() != 1)
        return nullptr;
    if (const KvPartState* ps = KvPlayedPartState(tops.front()))
        m_mode.setGroupRotation(ps->rotation.z);
    return tops.front();
}

// ---- hit tests of the handles

bool LayoutCore::HitCheckClassicUI(float x, float y, int* hit)
{
    // Tests the handles in a fixed order, and the first match wins: rotation, bone length, pivot,
    // scale, then the inside of the box as a move. The hit pointer may be null, because the move
    // handler wants only the cursor and the hovered vertex.
    const KvVector2 world = m_camera.ScreenPosToWorldPos(x, y);
    if (hit)
        *hit = OperateNone;
    const float z = static_cast<float>(m_camera.getZoomScale());
    KvPartState* ps = playedState() && m_currentPart ? KvPlayedPartState(m_currentPart) : nullptr;
    if (!ps || static_cast<int>(m_currentPart->type) == -1)
        return false;
    KvPart* part = m_currentPart;

    // Vertex work takes the pointer for itself: the answer is true even when no vertex is near,
    // and hit stays OperateNone. The hovered vertex is reset first, so -1 reliably tells the press
    // that none is under the pointer.
    if (m_allow.isDeformEditingNow(m_mode, ps) || m_allow.isManualWeightingNow(m_mode, ps)) {
        m_hoveredVertex = -1;
        m_hoveredMesh = nullptr;
        if (KvMeshPart* mesh = ps->meshPart) {
            // The reach shrinks in world units as the view grows, to stay the same on the screen:
            // with a GUI scaling of 1 it is 2.5 at zoom scale 4. Below scale 1 it stays at 10.
            const float radius = 10.0f * LayoutFunc::guiDrawScaling_() / std::max(1.0f, z);
            const int v = mesh->isTouchVertex(world.x, world.y, radius);
            if (v >= 0) {
                m_hoveredVertex = v;
                m_hoveredMesh = mesh;
                requestUpdateGL();
            }
        }
        return true;
    }

    KvVector2 corners[4];
    KvVector2 pivot;
    float angle = 0;
    bool rotationShows = true;
    const size_t selected = m_selecter.selectedParts.size();
    if (selected == 1) {
        ps->update();
        LayoutCalc::CalcPartsVertexLayoutPos(ps->drawMatrix, LayoutFunc::getPartVirtualRect(ps),
                                             corners);
        ModifyPartSize(part, corners);
        // Elements 12 and 13 hold the translation, elements 0 and 1 the direction of the part's x
        // axis. An axis of (0,1) gives 90 degrees.
        pivot = {ps->drawMatrix[12], ps->drawMatrix[13]};
        angle = std::atan2(ps->drawMatrix[1], ps->drawMatrix[0]) / kRadians;
    } else if (selected >= 2) {
        for (int i = 0; i < 4; ++i)
            corners[i] = m_groupBox[i];
        pivot = m_groupCentre;
        angle = m_mode.getGroupRotation();
        rotationShows = m_allow.isAllowRotationHandleDisp(m_selecter);
    }
    // Points 0 to 3 are the corners and 4 to 7 the middles of the edges, point 4 lying between
    // corners 0 and 1. The cursor tables and the stored drag vertex number rely on this order.
    KvVector2 points[8];
    for (int i = 0; i < 4; ++i) {
        points[i] = corners[i];
        const KvVector2& a = corners[i];
        const KvVector2& b = corners[(i + 1) % 4];
        points[4 + i] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    // Copied on each test that gets this far, before it is known whether a handle is hit, so a
    // drag that starts from this test finds the matching box.
    for (int i = 0; i < 8; ++i)
        m_mode.copyDragStartVertex(i, points[i]);

    KvVector2 tip;
    if (part->type == KvPartType::armature) {
        float shape[12];
        LayoutCalc::makeBoneShape(part->boneLength, shape);
        // The first point of the bone shape is taken into the world with the two axis columns and
        // the translation. For other part types the tip stays at its default, and the bone handle
        // is tested only where m_allow shows it.
        const float* m = ps->worldMatrix;
        tip = {m[0] * shape[0] + m[4] * shape[1] + m[12], m[1] * shape[0] + m[5] * shape[1] + m[13]};
    }

    const bool free = !m_mode.isTransToolMode() && rotationShows;
    const float gui = LayoutFunc::guiDrawScaling_();
    if (m_allow.isAllowPartAttributeChange(m_mode, part->type)) {
        const float r = gui * static_cast<float>(view().rotHandleHitRadius) / z;
        const float a = angle * kRadians;
        // The handle lies 68 screen units from the pivot along the rotation. Dividing by the zoom
        // scale keeps that distance on the screen: at scale 2 it is 34 world units.
        const KvVector2 handle(pivot.x + std::cos(a) * 68 / z, pivot.y + std::sin(a) * 68 / z);
        // While Control is held the rotation handle is out of the test, so a press at that spot
        // can reach the handles tested after it.
        if (!m_controlHeld && free && within(world, handle, r)) {
            if (hit)
                *hit = OperateRotate;
            SetCursor(KvGUI::crDefault, m_cursors[1]);
            return true;
        }
        if (free && m_allow.isAllowBoneHandleDisp(m_mode, m_selecter, part) && within(world, tip, r)) {
            if (hit)
                *hit = OperateBoneLength;
            SetCursor(KvGUI::crDefault, m_cursors[2]);
            return true;
        }
        const float s = gui * static_cast<float>(view().scaleHandleHitRadius) / z;
        if (m_allow.isAllowPivotHandleDisp(m_selecter) && free && within(world, pivot, s)) {
            if (hit)
                *hit = OperatePivot;
            SetCursor(KvGUI::crDefault, m_cursors[0]);
            return true;
        }
        if (m_allow.isAllowPartScaleAttributeChange(m_mode, part) && free) {
            // Corners come before edge middles, so a corner wins where the handles of a small box
            // overlap.
            for (int k = 0; k < 8; ++k) {
                if (!within(world, points[k], s))
                    continue;
                if (hit)
                    *hit = OperateScaleHandle;
                m_mode.setDragVertexNo(k);
                KvVector2 centre;
                LayoutCalc::CalcBoundAABB(corners, 4, nullptr, &centre, nullptr);
                KvVector2 up(0, 16), edge(points[4].x - centre.x, points[4].y - centre.y);
                KvVector2::normalize(up, up);
                if (edge.x != 0 || edge.y != 0)
                    KvVector2::normalize(edge, edge);
                // The angle between straight up and the direction to the upper edge tells how far
                // the box is turned, and each full 45 degrees moves the cursor by one slot.
                // Unturned, corner 0 gets slot 0. At an angle of 90 it gets 90 / -45 + 0 = -2,
                // which wraps to 6 and so shows the other diagonal.
                const int e = static_cast<int>(KvVector2::get_angle_360_unit(up, edge) * 57.295776f);
                static const int kSlotOf[8] = {0, 2, 4, 6, 1, 3, 5, 7};
                int slot = e / -45 + kSlotOf[k];
                if (slot < 0)
                    slot += 8;
                slot %= 8;
                static const QCursor* const kUpright[8] = {
                    &KvGUI::crSizeNWSE, &KvGUI::crSizeNS, &KvGUI::crSizeNESW, &KvGUI::crSizeWE,
                    &KvGUI::crSizeNWSE, &KvGUI::crSizeNS, &KvGUI::crSizeNESW, &KvGUI::crSizeWE};
                static const QCursor* const kFlipped[8] = {
                    &KvGUI::crSizeNESW, &KvGUI::crSizeNS, &KvGUI::crSizeNWSE, &KvGUI::crSizeWE,
                    &KvGUI::crSizeNESW, &KvGUI::crSizeNS, &KvGUI::crSizeNWSE, &KvGUI::crSizeWE};
                // A mirrored part has its diagonals swapped, while the upright and level cursors
                // stay the same.
                const bool flipped = LayoutFunc::CheckScaleFlip(part) < 0;
                SetCursor(*(flipped ? kFlipped : kUpright)[slot], 0);
                return true;
            }
        }
    }
    // The inside of the box counts as a move only when neither deforming nor weighting of a ready
    // mesh is on, so those modes don't drag the whole part.
    const bool meshInit = ps->IsMeshInitOK();
    const bool deforming = m_mode.isAnimeModeNow() && meshInit && m_mode.isDeformEditMode();
    const bool weighting = m_mode.isSetupModeNow() && meshInit && m_mode.isManualWeightMode();
    if (!deforming && !weighting && IsPointInPolygon(world, 4, corners, nullptr)) {
        if (hit)
            *hit = OperateMove;
        SetCursor(KvGUI::crSize, 0);
        return true;
    }
    return false;
}

// Decides what a press takes hold of, sets the drag state and begins the attribute change. False
// means that nothing was grabbed. The press handler calls it before it looks for a part and again
// after a new selection, so one press can select a part and start dragging it.
bool LayoutCore::PartsSelectCheck(float x, float y)
{
    const KvVector2 world = m_camera.ScreenPosToWorldPos(x, y);
    // Must come before the hit test, which reads the group rotation set here to place the rotation
    // handle.
    KvPart* dragPart = setGroupRotation();
    if (!dragPart)
        dragPart = m_currentPart;
    if (!playedState() || !m_currentPart || !KvPlayedPartState(m_currentPart) ||
        m_selecter.selectedParts.empty())
        return false;
    // Runs one step of the change at the press itself, without waiting for a movement. It serves
    // IK pulls and, in anime mode, constraint parts.
    const auto firstProc = [&](int state) {
        KvVector2 cursor(x, y);
        m_attributeChange.proc(m_mode, m_camera, m_selecter, m_allow, m_ruler, m_hoveredMesh,
                               nullptr, state, static_cast<int>(world.x), static_cast<int>(world.y),
                               *m_mode.getDragStartPos(), cursor, world.x, world.y);
    };
    if (m_gizmo.HitCheck(static_cast<int>(x), static_cast<int>(y), m_mode.isSetupModeNow())) {
        const Operate h = m_gizmo.getHitmark();
        m_attributeChange.begin(m_mode, m_camera, m_selecter, dragPart, h);
        m_mode.setDragState(h);
        // Alt turns a move into an IK pull. The change was begun as a move; only the drag state
        // and the steps from here on use OperateIK.
        if (h == OperateMove && m_mode.checkExckeyShift(AltKey)) {
            m_mode.setDragState(OperateIK);
            firstProc(OperateIK);
        }
        return true;
    }
    // The gizmo's handles replace the classic ones in its modes.
    if (m_mode.getEditMode() != GUIModeClassic)
        return false;
    int s = m_mode.getDragState();
    const bool hit = HitCheckClassicUI(x, y, &s);
    m_mode.setDragState(static_cast<Operate>(s));
    if (!hit)
        return false;
    const bool shift = m_mode.checkExckeyShift(ShiftKey);
    const bool ctrl = m_mode.checkExckeyShift(CtrlKey);
    const bool alt = m_mode.checkExckeyShift(AltKey);
    // Every scale handle starts as OperateScale, and the modifiers then refine it. Control asks
    // for OperateVertex where the project has that attribute enabled; the key for OperateSize is
    // tested later and therefore wins over it.
    if (s == OperateScaleHandle || s == OperateScale || s == OperateVertex || s == OperateSize) {
        s = OperateScale;
        const KvProject* project = gController.getProject();
        if (project && project->isAttributeEnabled(KvAttributeKind::VERT) && ctrl)
            s = OperateVertex;
        bool aspectKey = shift;
        // The option swaps the roles of two keys. With it on, Shift chooses OperateSize and Alt
        // locks the aspect; with it off, Alt chooses OperateSize and Shift locks the aspect.
        // Control and Shift together with the option on thus end as OperateSize.
        if (view().aspectLockKey) {
            if (shift)
                s = OperateSize;
            aspectKey = alt;
        } else if (alt) {
            s = OperateSize;
        }
        m_mode.setDragAspectLock(aspectKey);
        m_mode.setDragState(static_cast<Operate>(s));
    }
    m_attributeChange.begin(m_mode, m_camera, m_selecter, dragPart, s);
    if (dragPart && dragPart->type != KvPartType::armature && s == OperateMove) {
        if (alt) {
            m_mode.setDragState(OperateIK);
            firstProc(OperateIK);
        }
        if (m_mode.isAnimeModeNow() && dragPart->type == KvPartType::constraint)
            firstProc(m_mode.getDragState());
    }
    // A group drag is relative: its scale starts at 1, and the corners measured now are stored as
    // the shape that the drag starts from.
    if (m_selecter.selectedParts.size() >= 2) {
        m_mode.getDragStart()->setScale(1, 1);
        m_mode.getDragNow()->setScale(1, 1);
        CalcGroupBoundingBox();
        for (int i = 0; i < 4; ++i)
            m_mode.getDragStart()->copyPoint(i, m_groupBox[i]);
    }
    return true;
}

// ---- bones made by a press

KvPart* LayoutCore::addBone(KvAnimeState* state, KvPartState* parentState, const KvVector2& pos)
{
    if (!state || !parentState || !parentState->part())
        return nullptr;
    KvPart* parent = parentState->part();
    // The command returns no part, so the old first child is remembered and compared with the one
    // found afterwards.
    KvNode* before = parent->firstChild();
    KvGUI::DoCommand("AddBonePart");
    KvPartState* p = state->partState(parent);
    auto* bone = static_cast<KvPart*>(parent->firstChild());
    // A command that made nothing leaves the first child an existing part: never rewrite it.
    if (!p || !bone || bone == before || bone->type != KvPartType::armature)
        return nullptr;
    // Sums the rotations of the parent and of everything above it, because a bone's rotation is
    // stored relative to its parent. Ancestors without a played state add nothing.
    float accumulated = p->rotation.z;
    for (KvPart* up = parent->parentPart(); up; up = up->parentPart())
        if (const KvPartState* s = state->partState(up))
            accumulated += s->rotation.z;
    const float* m = p->worldMatrix;
    const float length = parent->type == KvPartType::armature ? parent->boneLength : 0;
    // A new bone points from the end of its parent bone towards the press. A parent that isn't a
    // bone has length 0 here, so its origin is used.
    const KvVector2 tip(m[0] * length + m[12], m[1] * length + m[13]);
    KvVector2 d(pos.x - tip.x, pos.y - tip.y);
    KvOpenGLMatrix inverse;
    inverse.pushMatrix(m);
    // Only rotation and scale are to be undone: the parent's origin is already subtracted from the
    // position below, and leaving the translation in would subtract it twice.
    inverse.m[12] = inverse.m[13] = inverse.m[14] = 0;
    inverse.m[15] = 1;
    inverse.inverseMatrix();
    KvVector3 local(pos.x - m[12], pos.y - m[13], 0);
    inverse.TransformVector3(local, local);
    const KvVector2 scale = KvPart_GetWorldScale(parent);
    // A scale of 0 is replaced by 1 to avoid a division by zero.
    d = {d.x / (scale.x == 0 ? 1 : scale.x), d.y / (scale.y == 0 ? 1 : scale.y)};
    // The values are set on a copy and handed to the controller, which makes the change to the
    // real bone. The length starts at 0 and is left to the drag that follows.
    KvPart copy(*bone);
    copy.boneLength = 0;
    copy.bonePosition = {local.x, local.y};
    // World angle less the parents' sum: a direction of 90 degrees under parents turned by 30
    // gives 60.
    copy.boneRotation = std::atan2(d.y, d.x) * 57.295776f - accumulated;
    gModelController.ChangePartInfo(bone, &copy);
    return bone;
}

// Opens an undo group and, on success, leaves it open, so that making the bone and dragging it out
// are one undo step. confirmPartAttibute closes it at the release; when no bone was made it is
// closed here.
void LayoutCore::createBoneAtPress_(float x, float y, KvPartState* parentState)
{
    if (!m_undoGroupOpen) {
        gModelController.BeginUndoGroup();
        m_undoGroupOpen = true;
    }
    // Uses the position stored at the press, not x and y: for a bone that starts on a joint this
    // runs from the move handler, when the pointer has already left that point.
    KvPart* bone = addBone(playedState(), parentState, m_boneAddPos);
    KvUndoBuffer::updateView();
    if (!bone) {
        gModelController.EndUndoGroup();
        m_undoGroupOpen = false;
        return;
    }
    changePartSelection(bone, false);
    m_redrawRequested = false;
    // The hit test below works on the played states, so they are brought up to date with the new
    // bone first.
    if (KvAnimeState* played = playedState())
        played->update();
    PartsSelectCheck(x, y);
    m_mode.getDragNow()->setDiffPos(0, 0);
    // Set after PartsSelectCheck, which stores a drag state of its own that would otherwise
    // replace this one.
    m_mode.setDragState(OperateBoneCreate);
    m_mode.getDragStart()->setBoneLength(bone->boneLength);
    m_mode.getDragStart()->setBoneRotation(bone->boneRotation);
    m_redrawRequested = true;
}

// ---- press, move, release

void LayoutCore::recvMouseDownEvent(LayoutValue::MouseEvent button, float x, float y,
                                    unsigned modifiers)
{
    // A press is offered in turn to the play panel, the rulers, hand scrolling, vertex selection,
    // weight painting, the handles, bone creation and part selection. The first that takes it ends
    // it, so moving a block changes what wins. The modifiers are stored first because the later
    // checks read them.
    m_mode.setExkeyShift(modifiers);
    // Cleared before any early return, so the release can't act on a candidate from an earlier
    // press.
    m_clickCandidateToggles = false;
    m_clickCandidate = nullptr;
    m_jointParent = nullptr;
    SolveJacobian_Test_Solver(static_cast<int>(x), static_cast<int>(y));
    // The play panel sees every press first; one it takes ends here.
    if (m_overlay && m_overlay->MouseDown(static_cast<int>(x), static_cast<int>(y)))
        return;
    const KvVector2 world = m_camera.ScreenPosToWorldPos(x, y);
    if (rulerGateOpen(m_animation)) {
        const KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
        m_ruler.SetGuidelineSetting(view.guidelineColor, view.guidelineSolid);
        QCursor cursor = KvGUI::crNone;
        if (m_ruler.OnMouseDown(button == MouseLeft, button == MouseRight, static_cast<int>(x),
                                static_cast<int>(y), world, &cursor)) {
            // The cursor starts as crNone, and a different shape afterwards means that the ruler
            // chose one. This press never reaches the part code.
            if (cursor.shape() != KvGUI::crNone.shape())
                SetCursor(cursor, 0);
            return;
        }
    }
    m_pressWorldPos = world;
    // Two starts are kept. The first stays at the press and measures the distance moved; the
    // second is set again when the drag begins and is the base of the change.
    m_mode.setDragStartPosFirst(x, y);
    m_mode.setDragStartPos(x, y);
    m_camera.setPanOrigin(m_camera.getCameraPos());
    m_dragDistance = 0;
    m_dragStarted = false;
    const bool ctrl = m_mode.checkExckeyShift(CtrlKey);
    const bool shift = m_mode.checkExckeyShift(ShiftKey);
    const bool alt = m_mode.checkExckeyShift(AltKey);
    m_mode.setTransToolMode(m_mode.checkExckey(TransToolKey));
    if (button == MouseMiddle || (button == MouseLeft && m_mode.checkExckey(SpaceKey))) {
        m_mode.setDragState(OperateHandScroll);
        SetCursor(KvGUI::crCloseHand, 0);
        return;
    }
    if (button != MouseLeft)
        return;
    KvPartState* ps = playedState() && m_currentPart ? KvPlayedPartState(m_currentPart) : nullptr;

    // Splits weight work in two: an editable tool selects vertices as in deforming, otherwise the
    // press picks a bone or paints.
    const bool weightsEditable = getManualWeightTool() && getManualWeightTool()->IsEditable();
    if (ps && ((m_allow.isDeformEditingNow(m_mode, ps) && m_mode.isDeformEditMode()) ||
               (m_allow.isManualWeightingNow(m_mode, ps) && m_mode.isManualWeightMode() &&
                weightsEditable))) {
        SetCursor(KvGUI::crDefault, 0);
        const int v = m_hoveredVertex;
        std::vector<int>& vertices = m_selecter.selectedVertices;
        if (v != -1) {
            // With a modifier the hovered vertex is added to the selection. Without one it
            // replaces a selection of at most one vertex; a larger selection is kept, so that
            // several vertices can be dragged by one of them.
            if (ctrl || shift || alt) {
                m_selecter.addSelectVertices(v, true);
            } else if (vertices.size() <= 1) {
                m_selecter.clearSelectedVertices();
                m_selecter.addSelectVertices(v, false);
            }
        } else if (!ctrl && !shift && !alt) {
            // Beside the vertices, a plain press clears the selection, Shift opens a rectangle and
            // Alt a lasso. Shift is tested first and wins when both are held, and Control alone
            // leaves the selection as it is.
            m_selecter.clearSelectedVertices();
        } else if (shift) {
            m_mode.setDragState(OperateAreaSelect);
            m_lasso = false;
            // Both corners start at the press, so the rectangle is empty until the pointer moves
            // and shifts corner 1.
            setSelectArea(0, static_cast<int>(world.x), static_cast<int>(world.y));
            setSelectArea(1, static_cast<int>(world.x), static_cast<int>(world.y));
            return;
        } else if (alt) {
            m_mode.setDragState(OperateAreaSelect);
            m_lasso = true;
            clearSelectPath();
            addSelectPath(world.x, world.y);
            return;
        }
        tellVertexSelection_();
        // A deformation is begun only when vertices are selected. The selection was settled above,
        // so the change begins with the final set.
        if (!vertices.empty() && m_allow.isDeformEditingNow(m_mode, ps) &&
            m_mode.isDeformEditMode()) {
            m_mode.setDragState(OperateDeformStart);
            m_attributeChange.begin(m_mode, m_camera, m_selecter, m_currentPart,
                                    OperateDeformStart);
        }
        return;
    }
    if (ps && m_allow.isManualWeightingNow(m_mode, ps) && m_mode.isManualWeightMode() &&
        getManualWeightTool() && !weightsEditable) {
        // Alt picks a bone in place of painting: the first bone in the hit list that the tool
        // knows becomes its bone. The press ends here even when none is found.
        if (alt) {
            std::vector<LayoutViewRenderPart> hits;
            getPartAtPoint(world, nullptr, 0, &hits);
            for (const LayoutViewRenderPart& h : hits)
                if (h.part->type == KvPartType::armature && getManualWeightTool()->HasBone(h.part->boneIndex)) {
                    getManualWeightTool()->ChangeBone(h.part->boneIndex);
                    break;
                }
            return;
        }
        SetCursor(KvGUI::crDefault, m_cursors[4]);
        // Painting starts at the press, so a click without movement leaves a dab too.
        getManualWeightTool()->OnWeightPaint(m_hoveredVertex, world,
                                    static_cast<float>(m_camera.getZoomScale()));
        m_mode.setDragState(OperateWeightPaint);
        return;
    }

    const bool hit = PartsSelectCheck(x, y);
    if (hit) {
        stopPlayback();
        // A handle keeps the press for itself. A move goes on, because another part may lie under
        // the pointer and the selection still has to be settled.
        if (m_mode.getDragState() != OperateMove) {
            keepChartSelectionOf(m_currentPart);
            return;
        }
    }
    KvPart* part = getPartAtPoint(world, nullptr, 1000000.0f, nullptr);
    bool boneRoad = false;
    if (!part) {
        m_clickCandidate = nullptr;
        m_jointParent = nullptr;
        m_boneAddPos = world;
        // A bone can start on empty canvas or on a joint, but only while the current part has a
        // played state to hang it on.
        boneRoad = ps != nullptr;
    } else if (part->type == KvPartType::joint) {
        m_clickCandidate = part;
        m_jointParent = ps ? m_currentPart : nullptr;
        m_boneAddPos = world;
        boneRoad = ps != nullptr;
    }
    if (boneRoad && m_allow.isAllowBoneAdd(m_mode, m_currentPart)) {
        // On a joint the bone waits for the drag, so a plain click can still select the joint at
        // the release. On empty canvas it is made at once.
        if (m_jointParent) {
            m_mode.setDragState(OperateMove);
            return;
        }
        const KvPart* before = m_currentPart;
        createBoneAtPress_(x, y, ps);
        // createBoneAtPress_ reports nothing, so success is read from the changed current part and
        // the drag state. After a failure the press goes on as an ordinary selection.
        if (m_currentPart != before && m_mode.getDragState() == OperateBoneCreate)
            return;
    }
    if (hit && (part != m_currentPart || m_selecter.selectedParts.size() >= 2)) {
        // The selection is decided at the release: a click picks, a drag moves the group.
        m_clickCandidate = part;
        m_clickCandidateToggles = ctrl;
        return;
    }
    // Pressing the current part again keeps the selection and only narrows the chart selection to
    // it. Control always goes through changePartSelection.
    if (!ctrl && part && part == m_currentPart)
        keepChartSelectionOf(part);
    else
        changePartSelection(part, ctrl);
    m_redrawRequested = false;
    // Repeated for the new selection, since the first test saw the old one. This lets the same
    // press go on as a drag.
    PartsSelectCheck(x, y);
    m_mode.getDragNow()->setDiffPos(0, 0);
    m_redrawRequested = true;
}

// Passes one movement on to the attribute change. For a group the given part is replaced by the
// last of the list that MakeParentPartList makes for this state; an empty list keeps the given
// part.
void LayoutCore::changeingPartAttribute(KvPart* part, int state, int dx, int dy,
                                        KvVector2& dragStartPos, KvVector2& mousePos, float fdx,
                                        float fdy)
{
    if (m_selecter.selectedParts.size() >= 2) {
        const std::list<KvPart*> tops = m_selecter.MakeParentPartList(state);
        if (!tops.empty())
            part = tops.back();
    }
    m_attributeChange.proc(m_mode, m_camera, m_selecter, m_allow, m_ruler, m_hoveredMesh, part,
                           state, dx, dy, dragStartPos, mousePos, fdx, fdy);
    GetFocusAnimePosition();
}

void LayoutCore::recvMouseMoveEvent(float x, float y, unsigned modifiers)
{
    m_mode.setExkeyShift(modifiers);
    const bool control = m_mode.checkExckeyShift(CtrlKey);
    // The rotation handle depends on Control, so a change of the key needs a redraw even if
    // nothing is dragged.
    if (control != m_controlHeld) {
        m_controlHeld = control;
        requestUpdateGL();
    }
    m_mousePos = {x, y};
    if (m_overlay)
        m_overlay->MouseMove(static_cast<int>(x), static_cast<int>(y));
    const KvVector2 world = m_camera.ScreenPosToWorldPos(x, y);
    const float z = static_cast<float>(m_camera.getZoomScale());
    const KvVector2* first = m_mode.getDragStartPosFirst();
    m_dragDistance = std::hypot(x - first->x, y - first->y);
    // A drag begins more than 4 screen units from the press, and its start moves to that point so
    // the part doesn't jump. Pressed at x 100, the first move to 105 gives dx 0 and the next to
    // 108 gives 3.
    if (m_dragDistance > 4 && !m_dragStarted) {
        m_mode.setDragStartPos(x, y);
        m_dragStarted = true;
    }
    const KvVector2* start = m_mode.getDragStartPos();
    float dx = x - start->x, dy = y - start->y;
    m_mouseWorldPos = world;
    const bool weightsEditable = getManualWeightTool() && getManualWeightTool()->IsEditable();
    if (m_mode.isDeformEditMode() || (m_mode.isManualWeightMode() && weightsEditable))
        SetCursor(KvGUI::crDefault, 0);
    else if (m_mode.isManualWeightMode() && getManualWeightTool())
        SetCursor(KvGUI::crDefault, m_mode.checkExckeyShift(AltKey) ? 0 : m_cursors[4]);

    const Operate state = m_mode.getDragState();
    if (state != OperateNone) {
        // From here the distances are in world units: 30 on the screen at zoom scale 2 become 15.
        dx /= z;
        dy /= z;
        if (state == OperateHandScroll) {
            // The distance is the whole way since the start, not since the last move, which fits
            // the pan origin that the press stored.
            m_camera.cameraPan(dx, dy);
            SetCursor(KvGUI::crCloseHand, 0);
        } else if (state == OperateAreaSelect) {
            const bool vertexWork = m_mode.isDeformEditMode() || m_mode.isManualWeightMode();
            if (vertexWork && m_lasso)
                addSelectPath(world.x, world.y);
            else if (vertexWork || !(m_mode.isBoneCreateMode() && m_mode.isSetupModeNow()))
                setSelectArea(1, static_cast<int>(world.x), static_cast<int>(world.y));
        } else if (state == OperateWeightPaint) {
            if (getManualWeightTool())
                getManualWeightTool()->OnWeightPaint(m_hoveredVertex, world, z);
            requestUpdateGL();
            return;
        } else if (m_dragStarted) {
            KvPartState* ps = m_currentPart ? KvPlayedPartState(m_currentPart) : nullptr;
            if (!ps) {
                m_redrawRequested = true;
            } else if (m_jointParent && KvPlayedPartState(m_jointParent) &&
                       m_mode.isBoneCreateMode() && m_mode.isSetupModeNow()) {
                KvPartState* parentState = KvPlayedPartState(m_jointParent);
                // Both are cleared before the bone is made, so the next move doesn't make a second
                // one and the release doesn't select the joint.
                m_clickCandidate = nullptr;
                m_jointParent = nullptr;
                createBoneAtPress_(x, y, parentState);
                return;
            } else {
                // Reached only once the drag has started, so a trembling click doesn't change the
                // part.
                KvVector2 mouse(x, y);
                changeingPartAttribute(m_currentPart, state, static_cast<int>(dx),
                                       static_cast<int>(dy), *m_mode.getDragStartPos(), mouse, dx,
                                       dy);
            }
        }
        requestUpdateGL();
        return;
    }
    // Runs only while nothing is dragged. A ruler that takes the hover keeps the handles from
    // setting their own cursor.
    if (rulerGateOpen(m_animation)) {
        QCursor cursor = KvGUI::crNone;
        if (m_ruler.OnMouseMove(false, false, static_cast<int>(x), static_cast<int>(y), world, &cursor)) {
            if (cursor.shape() != KvGUI::crNone.shape())
                SetCursor(cursor, 0);
            m_redrawRequested = true;
            return;
        }
    }
    if (m_mode.getEditMode() != GUIModeClassic)
        m_gizmo.HitCheck(static_cast<int>(x), static_cast<int>(y), m_mode.isSetupModeNow());
    else if (!HitCheckClassicUI(x, y, nullptr))
        SetCursor(KvGUI::crDefault, 0);
    m_redrawRequested = true;
}

void LayoutCore::recvMouseUpEvent(LayoutValue::MouseEvent button, float x, float y,
                                  unsigned modifiers)
{
    m_mode.setExkeyShift(modifiers);
    KvGUI::gIsMouseDragging = false;
    m_controlHeld = false;
    if (m_overlay)
        m_overlay->MouseUp(static_cast<int>(x), static_cast<int>(y));
    if (rulerGateOpen(m_animation)) {
        QCursor cursor = KvGUI::crNone;
        if (m_ruler.OnMouseUp(button == MouseLeft, button == MouseRight, static_cast<int>(x), static_cast<int>(y),
                              m_camera.ScreenPosToWorldPos(x, y), &cursor)) {
            // Commits what was dragged on the ruler. There is no return here, because the drag
            // state and the click candidates still have to be closed below.
            applyGuideline();
            if (cursor.shape() != KvGUI::crNone.shape())
                SetCursor(cursor, 0);
        }
    }
    const Operate state = m_mode.getDragState();
    if (button == MouseLeft) {
        switch (state) {
        case OperateHandScroll:
            m_mode.setDragState(OperateNone);
            SetCursor(KvGUI::crDefault, 0);
            break;
        case OperateDeform:
            m_attributeChange.end(m_mode, m_selecter, m_allow, m_currentPart, OperateDeform);
            m_mode.setDragState(OperateNone);
            break;
        case OperateDeformStart:
            break;
        case OperateAreaSelect:
            m_mode.setDragState(OperateNone);
            requestUpdateGL();
            // Part mode selects parts; vertex modes choose by lasso or by rectangle. m_lasso is
            // reset only after this choice has read it.
            if (!m_mode.isDeformEditMode() && !m_mode.isManualWeightMode())
                selectPartInArea();
            else if (m_lasso)
                selectVertInPath();
            else
                selectVertInArea();
            if (m_mode.isManualWeightMode())
                tellVertexSelection_();
            m_lasso = false;
            break;
        case OperateWeightPaint:
            if (getManualWeightTool())
                getManualWeightTool()->OnWeightPaintCommit(m_hoveredVertex, m_mouseWorldPos,
                                                  static_cast<float>(m_camera.getZoomScale()));
            m_mode.setDragState(OperateNone);
            requestUpdateGL();
            break;
        default:
            // A press that never became a drag has its state dropped. confirmPartAttibute still
            // runs with OperateNone, because it closes the undo group that a bone made at the
            // press left open.
            if (!m_dragStarted)
                m_mode.setDragState(OperateNone);
            // A candidate from the press is picked only if the pointer is less than 1 screen unit
            // from where it went down; otherwise the release confirms the drag.
            if (m_clickCandidate && m_dragDistance < 1)
                changePartSelection(m_clickCandidate, m_clickCandidateToggles);
            else
                confirmPartAttibute(m_mode.getDragState());
            break;
        }
    } else if (button == MouseMiddle) {
        m_mode.setDragState(OperateNone);
        SetCursor(KvGUI::crDefault, 0);
    }
    m_clickCandidateToggles = false;
    m_clickCandidate = nullptr;
    m_jointParent = nullptr;
}

// Closes a drag or a run of arrow keys by writing its result. It leaves no undo group open on any
// path, whether the group was opened here or at the making of a bone.
void LayoutCore::confirmPartAttibute(int state)
{
    // The drawing leaves its preview of the drag in the played states: the commit reads them
    // as the keys have them.
    if (KvAnimeState* played = playedState()) {
        played->update();
        // A pull is written as the chain's solved rotations: solved once more from the keys.
        if (state == OperateIK || state == OperateIKReset)
            for (KvPart* part : m_selecter.MakeParentPartList(state))
                previewState(state, played->partState(part));
    }
    if (m_selecter.selectedParts.size() <= 1) {
        KvPart* part = m_selecter.selectedParts.empty() ? nullptr : m_selecter.selectedParts.front();
        if (!part || !KvPlayedPartState(part)) {
            // A bone made at the press still closes its group.
            if (m_undoGroupOpen) {
                gModelController.EndUndoGroup();
                m_undoGroupOpen = false;
            }
            return;
        }
        // A group that is already open is joined, so the bone and its first drag are undone
        // together.
        if (!m_undoGroupOpen)
            gModelController.BeginUndoGroup();
        m_attributeChange.end(m_mode, m_selecter, m_allow, part, state);
        m_mode.setDragState(OperateNone);
        gModelController.EndUndoGroup();
        m_undoGroupOpen = false;
        return;
    }
    if (!m_undoGroupOpen)
        gModelController.BeginUndoGroup();
    // One change is ended for each part that MakeParentPartList gives for this state, all inside
    // one group, so the whole selection is undone in one step.
    for (KvPart* part : m_selecter.MakeParentPartList(state))
        m_attributeChange.end(m_mode, m_selecter, m_allow, part, state);
    gModelController.EndUndoGroup();
    m_undoGroupOpen = false;
    m_mode.setDragState(OperateNone);
}

// ---- arrow keys

void LayoutCore::recvKeyDownEvent(unsigned& key, unsigned modifiers)
{
    m_mode.setExkey(key);
    m_mode.setExkeyShift(modifiers);
    const bool transTool = m_mode.checkExckey(TransToolKey);
    if (transTool != m_mode.isTransToolMode()) {
        m_mode.setTransToolMode(transTool);
        requestUpdateGL();
    }
    // Control alone hides the rotation handle at once, before the pointer moves.
    const bool control = m_mode.checkExckeyShift(CtrlKey) || key == kControlKey;
    if (control != m_controlHeld) {
        m_controlHeld = control;
        requestUpdateGL();
    }
    KvPartState* ps = playedState() && m_currentPart ? KvPlayedPartState(m_currentPart) : nullptr;
    if (!ps)
        return;
    // Arrow keys don't scale bones in setup mode. The key is returned unchanged, so the caller can
    // still use it.
    if (m_currentPart->type == KvPartType::armature && m_mode.isSetupModeNow() &&
        m_mode.getKeyControlMode() == KeyControlScale)
        return;
    // Arrows don't act during a mouse drag or together with Control. Such keys, like all that
    // aren't arrows, also stay unchanged for the caller.
    if (m_mode.getDragState() != OperateNone || m_mode.checkExckeyShift(CtrlKey) || !isArrow(key))
        return;
    m_mode.SetIsNowKeyboardCtrl(true);
    // In a V4 project the root can only be moved by keys, so the mode is put back to moving, as
    // ChangeKeyControlMode does.
    if (LayoutFunc::isV4Project() && CurrentPart_IsRoot())
        m_mode.setKeyControlMode(KeyControlTrans);

    // Points at the mode's drag start, which a run of move keys uses as its running total. It is
    // zeroed when the run begins: three presses to the right at step 1 leave x at 3, and the whole
    // distance is applied each time.
    KvVector2* at = m_mode.getDragStartPos();
    auto run = [&](Operate state, KvVector2 step) {
        const int dx = static_cast<int>(at->x), dy = static_cast<int>(at->y);
        m_attributeChange.proc(m_mode, m_camera, m_selecter, m_allow, m_ruler, m_hoveredMesh,
                               m_currentPart, state, dx, dy, *at, step, at->x, at->y);
    };
    // Begins the change at the first arrow only. Later or repeated arrows with the same state
    // continue it, which makes the run a single undo step.
    auto beginRun = [&](Operate state) {
        if (m_mode.getKeyControlState() == state)
            return;
        m_mode.setKeyControlState(state);
        m_attributeChange.begin(m_mode, m_camera, m_selecter, m_currentPart, state);
        if (state == OperateMoveByKey)
            m_mode.setDragStartPos(0, 0);
    };
    switch (m_mode.getKeyControlMode()) {
    case KeyControlTrans: {
        beginRun(OperateMoveByKey);
        float step = view().snapToGrid ? static_cast<float>(LayoutFunc::GetCurrentGridSize()) : 1.0f;
        // Shift lifts a small step to 8: a grid of 5 moves by 8, while a grid of 16 keeps its own
        // step.
        if (m_mode.checkExckeyShift(ShiftKey) && step < 9)
            step = 8;
        if (key == kArrowLeft)
            at->x -= step;
        else if (key == kArrowUp)
            at->y -= step;
        else if (key == kArrowRight)
            at->x += step;
        else
            at->y += step;
        run(OperateMoveByKey, {0, 0});
        break;
    }
    case KeyControlScale: {
        beginRun(OperateScaleByKey);
        // Unlike the move, each press passes just its own step of one hundredth; left and right
        // act on x, up and down on y, with up growing.
        const KvVector2 step = key == kArrowLeft    ? KvVector2(-0.01f, 0)
                               : key == kArrowUp    ? KvVector2(0, 0.01f)
                               : key == kArrowRight ? KvVector2(0.01f, 0)
                                                    : KvVector2(0, -0.01f);
        run(OperateScaleByKey, step);
        break;
    }
    case KeyControlRotation: {
        beginRun(OperateRotateByKey);
        // Left and down turn by -1 degree, right and up by 1.
        const float degrees = key == kArrowLeft || key == kArrowDown ? -1.0f : 1.0f;
        run(OperateRotateByKey, {degrees, 0});
        break;
    }
    }
    requestUpdateGL();
    // The key is passed by reference, and 0 tells the caller that it was used.
    key = 0;
}

void LayoutCore::recvKeyUpEvent(unsigned& key, unsigned modifiers)
{
    m_mode.unsetExkey(key);
    m_mode.setExkeyShift(modifiers);
    const bool transTool = m_mode.checkExckey(TransToolKey);
    if (transTool != m_mode.isTransToolMode()) {
        m_mode.setTransToolMode(transTool);
        requestUpdateGL();
    }
    if (m_controlHeld && (key == kControlKey || !m_mode.checkExckeyShift(CtrlKey)))
        m_controlHeld = false;
    const Operate run = m_mode.getKeyControlState();
    // The run ends whichever key goes up first: a run left open would be lost.
    if (isKeyRun(run)) {
        // The run's state is passed on because it is kept apart from the drag state, which the key
        // handler requires to be OperateNone before it takes an arrow.
        if (m_currentPart)
            confirmPartAttibute(run);
        // Cleared after the commit, so the next run doesn't start with this one's distance.
        m_mode.getDragNow()->setDiffPos(0, 0);
        m_mode.setKeyControlState(OperateNone);
    }
    m_mode.SetIsNowKeyboardCtrl(false);
    requestUpdateGL();
}

// Without a project the mode stays as it was. For the root of a V4 project any other mode is
// turned back into moving.
void LayoutCore::ChangeKeyControlMode(int mode)
{
    if (!gController.getProject())
        return;
    m_mode.setKeyControlMode(static_cast<KeyControlMode>(mode));
    if (mode == KeyControlTrans) {
        m_mode.SetIsNowKeyboardCtrl(true);
    } else if (LayoutFunc::isV4Project() && CurrentPart_IsRoot()) {
        m_mode.setKeyControlMode(KeyControlTrans);
        m_mode.SetIsNowKeyboardCtrl(true);
    }
    requestUpdateGL();
}

// Ends an open run of arrow keys by writing it, as the key release does; it doesn't take the run
// back. The answer tells whether the keyboard was in control, and a mouse drag alone is left
// untouched.
bool LayoutCore::cancelOperation()
{
    const bool wasKeyboard = m_mode.isControlKeyboardNow();
    const Operate run = m_mode.getKeyControlState();
    if (wasKeyboard && isKeyRun(run)) {
        // As in confirmPartAttibute, the states are evaluated again before the change is ended, so
        // it doesn't read the drag's preview.
        if (KvAnimeState* played = playedState())
            played->update();
        if (!m_undoGroupOpen)
            gModelController.BeginUndoGroup();
        if (m_selecter.selectedParts.size() <= 1)
            m_attributeChange.end(m_mode, m_selecter, m_allow, m_currentPart, run);
        else
            for (KvPart* part : m_selecter.MakeParentPartList(run))
                m_attributeChange.end(m_mode, m_selecter, m_allow, part, run);
        gModelController.EndUndoGroup();
        m_undoGroupOpen = false;
        m_mode.getDragNow()->setDiffPos(0, 0);
        m_mode.setDragState(OperateNone);
    }
    if (wasKeyboard)
        m_mode.SetIsNowKeyboardCtrl(false);
    return wasKeyboard;
}

void LayoutCore::resetViewPosition()
{
    if (!m_animation) {
        m_camera.setCameraPos(0, 0);
        return;
    }
    const KvAnimationSettings& s = m_animation->settings;
    // Puts the camera at minus canvas size times pivot: a canvas 800 wide with a pivot x of 0.25
    // gives -200. A pivot of 0 gives the origin, as having no animation does.
    m_camera.setCameraPos(-static_cast<float>(s.canvasSize.x) * s.pivot.x,
                          -static_cast<float>(s.canvasSize.y) * s.pivot.y);
}

// Centres the camera on the box around the corners of the selected parts. Parts without a render
// entry or a played state are passed over, and when none is left the view goes back to its reset
// position.
void LayoutCore::focusSelectionViewPosition()
{
    std::vector<KvVector2> points;
    for (KvPart* part : m_selecter.selectedParts) {
        const LayoutViewRenderPart* entry = m_selecter.getViewRenderPart(part);
        if (entry && KvPlayedPartState(part))
            points.insert(points.end(), entry->vertex, entry->vertex + 4);
    }
    if (points.empty()) {
        resetViewPosition();
        return;
    }
    KvVector2 centre;
    // Takes the middle of the bounding box, not the mean of the corners, so many small parts on
    // one side don't pull the view towards them.
    LayoutCalc::CalcBoundAABB(points.data(), static_cast<int>(points.size()), nullptr, &centre,
                              nullptr);
    m_camera.setCameraPos(centre.x, centre.y);
}

// Keeps the weight dialog in step with the selected vertices. Outside manual weight mode it does
// nothing, so the press handler can call it after any vertex selection.
void LayoutCore::tellVertexSelection_()
{
    if (m_mode.isManualWeightMode())
        KvGetEditorViewPort().weightDialogChangeVertexSelection(m_selecter.selectedVertices);
}
