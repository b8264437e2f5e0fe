// One frame of the canvas: the projection of the camera, the dragged parts' preview, the
// animation drawn by the playback controller, and the editing overlays on top.
#include <GL/glew.h>

#include "views/canvas/layoutcore.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/ik/jacobianik.h"
#include "playback/opengl/offscreen.h"
#include "playback/opengl/openglrender.h"
#include "playback/state/animestate.h"
#include "playback/state/drawcallstats.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/canvas/layoutfunc.h"
#include "views/canvas/layoutoverlayui.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Colour = KvTColor<float>;

KvTColor<float> fromBytes(const KvTColor<unsigned char>& c)
{
    // The float divisor matters: integer division would turn every channel below 255 into 0. A
    // byte of 128 becomes about 0.5.
    return Colour(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// A grid bound pushed outwards to a whole number of steps; 0 becomes one step.
int pushOut(int v, int g)
{
    // With a step of 10, 25 becomes 30, 20 also becomes 30 and -25 becomes -30. The step must not
    // be 0; drawGrid_ returns before calling this for a step of 0 or less.
    return v >= 0 ? g * (v / g + 1) : -(g * (-v / g + 1));
}

} // namespace

// Runs on each drawn frame before the overlays, so a changed grid colour in the options shows on
// the next frame. Assigning also overwrites a grey fallback that getLayoutColor may have stored
// earlier under one of these names.
void LayoutCore::ColorSetup()
{
    const KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
    m_colors["CanvasFrame"] = Colour(1, 0, 0, 1);
    m_colors["Selected"] = Colour(1, 1, 1, 1);
    m_colors["FocusFrame"] = Colour(0.7f, 0.7f, 0.7f, 1);
    m_colors["CenterCross"] = Colour(0.2f, 0.8f, 1, 1);
    m_colors["Root"] = Colour(0, 1, 0, 1);
    m_colors["ZeroLine"] = Colour(1, 1, 1, 1);
    m_colors["SelecAreaLine"] = Colour(1, 1, 0, 1);
    m_colors["PivotHandle"] = Colour(1, 1, 0, 1);
    m_colors["Grid"] = fromBytes(view.gridColor);
    m_colors["Gizmo"] = Colour(135 / 255.0f, 206 / 255.0f, 235 / 255.0f, 1);
}

// Reads the table of the holder's current core, which need not be the core that is drawing. An
// unknown name is stored there as grey and returned, so a lookup can add an entry.
KvTColor<float> LayoutCore::getLayoutColor(const std::string& name)
{
    const Colour fallback(0.5f, 0.5f, 0.5f, 1);
    LayoutCore* core = LayoutCoreHolder::getInstance()->getCurrent();
    if (!core)
        return fallback;
    return core->m_colors.try_emplace(name, fallback).first->second;
}

// With no project the view is just cleared to black; with a project but no played animation
// nothing is drawn at all. Otherwise the order is update, projection, previews, animation,
// overlays, each step relying on the ones before it.
void LayoutCore::drawView()
{
    if (!gController.getProject()) {
        glClearDepth(2048);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFlush();
        return;
    }
    KvAnimeController* controller = gAnimeController.load();
    if (!controller || !controller->animeState())
        return;
    // The count restarts ahead of the drawing, so that drawStatistics_ at the end reports the
    // calls of this frame.
    KvAnimeCtrlUty::DrawCallCountReset();
    controller->update();
    glClearColor(0, 0, 0, 1);
    if (!m_gizmo.isInitialized())
        m_gizmo.Initialize();
    ColorSetup();

    const float z = static_cast<float>(m_camera.getZoomScale());
    const KvVector2 cam = m_camera.getCameraPos();
    ProjectionSetup();
    // Zoom and camera position both go into the projection, and the model view holds neither. That
    // lets LoadScreenMatrix get rid of both by setting the projection up again. The scale is
    // applied before the camera move, so points are first moved relative to the camera and then
    // zoomed.
    glMatrixMode(GL_PROJECTION);
    glScalef(z, z, 1);
    KvLookAtFromFront(cam.x, cam.y);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    KvLookAtFromFront(0, 0);

    // A negative id means that no frame buffer has been made yet; the one created on the first
    // frame is kept and reused.
    if (m_frameBuffer < 0)
        m_frameBuffer = KvOpenGLOffscreenMng::GetSelf()->CreateFrameBuffer();
    // The previews are written to the played part states, so this has to come after update() and
    // before the controller draws those states.
    drawBack_();
    controller->SetFrameBuffer(m_frameBuffer);
    controller->SetCameraStatus(z, cam.x, cam.y);
    KvProject* project = gController.getProject();
    const LayoutFunc::PixelArtDraw pixelArt = LayoutFunc::PixelArtDrawFor(
        project, m_animation ? project->currentAnimation() : nullptr,
        static_cast<float>(m_camera.getScaleValue()));
    controller->draw(true, pixelArt.on, pixelArt.scale);
    drawFront_();
}

// Applies the preview of a running drag or key operation to the parts' played states, then
// refreshes the group bounding boxes if something changed.
void LayoutCore::drawBack_()
{
    KvAnimeState* played = gAnimeController.load()->animeState();
    // A key operation takes precedence over a drag: the drag state is used only while the key
    // state is OperateNone.
    int state = m_mode.getDragState();
    if (m_mode.getKeyControlState() != LayoutValue::OperateNone)
        state = m_mode.getKeyControlState();
    for (KvPart* part : m_selecter.MakeParentPartList(state))
        previewState(state, played->partState(part));
    // Must run before drawFront_, which clears the redraw flag that is read here.
    if (m_redrawRequested.load() || m_timeChanged)
        CalcGroupBoundingBox();
}

void LayoutCore::drawFront_()
{
    // Cleared after drawBack_ has read it and before the overlays are drawn, so a request made
    // while they draw lasts until the next frame.
    m_redrawRequested = false;
    // Common starting state for the overlays: no depth, stencil or alpha test and no texture, so
    // later drawing lies over earlier drawing. Several overlays change the blend function or
    // switch blending off when they finish, so one that needs a certain state has to set it
    // itself.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);

    const KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
    drawOutlineMode_();
    drawMovePathLine();
    drawCanvasFrame_();
    drawGrid_();
    DrawCameraArea();
    // Comes ahead of drawOutlines_ and drawHitBounds_, the overlays that walk checkList().
    MakeHitTestList();
    drawOutlines_();
    drawSelectArea_();
    if (m_mode.getDragState() == LayoutValue::OperateIK)
        drawNodeToNode_();
    if (view.showBounds)
        drawHitBounds_();
    drawMeshVertices();
    drawBoneTypes();
    if (view.showFocusFrame)
        for (KvPart* part : m_selecter.selectedParts)
            drawFocusParts_(part);
    // Group grips need at least two selected parts, while drawFocusParts_ draws grips only for
    // exactly one, so the two never show together.
    if (m_selecter.selectedParts.size() >= 2 && m_allow.isAllowRotationHandleDisp(m_selecter))
        drawGroupRotationHandle_();
    if (m_allow.isAllowDispGizmo(m_mode))
        m_gizmo.draw(this, m_selecter);
    drawNames_();
    DrawEditInfo();
    DrawRuler();
    drawOverlayControls_();
    drawStatistics_();
    SolveJacobian_Test_Draw();
    glDisable(GL_BLEND);
}

// Only hands values to the overlay controls; drawOverlayControls_, which drawFront_ calls later,
// gets them onto the screen.
void LayoutCore::DrawEditInfo()
{
    if (!m_overlay)
        return;
    KvAnimeController* controller = gAnimeController.load();
    const KvAnimeState* state = controller ? controller->animeState() : nullptr;
    const KvAnimation* played = controller ? controller->anime() : nullptr;
    if (state && played) {
        int start = 0, end = 0;
        // Both ends count: frames 0 to 59 make 60. A play area from 10 to 19 replaces that with
        // 10, while one whose length would come out as 0 is ignored. The last frame passed on is a
        // zero-based index, hence frameCount - 1.
        int length = played->settings.endFrame - played->settings.startFrame + 1;
        if (controller->playArea(&start, &end) && end + 1 != start)
            length = end + 1 - start;
        m_overlay->SetNowPlayFrame(static_cast<int>(state->currentFrame),
                                   played->settings.frameCount - 1, length, played->settings.fps);
    } else {
        // With nothing played the last frame is -1, the same value a frame count of 0 would give.
        m_overlay->SetNowPlayFrame(0, -1, 0, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    GetFocusAnimePosition();
    KvVector2 position, scale;
    float rotation = 0;
    const KvPartState* ps = m_selecter.selectedParts.empty() ? nullptr : GetFocusTargetFromCurrentPart();
    if (ps) {
        // The position comes from the world matrix, but scale and rotation are the state's own
        // values.
        position = KvVector2(ps->worldMatrix[12], ps->worldMatrix[13]);
        scale = ps->scale;
        rotation = ps->rotation.z;
    }
    // The value the arrow keys change stands out.
    const Colour white(1, 1, 1, 1), lit = getLayoutColor("Gizmo");
    const int keys = m_mode.getKeyControlMode();
    m_overlay->SetXYPositon(position.x, position.y, keys == LayoutValue::KeyControlTrans ? lit : white);
    m_overlay->SetXYScale(scale.x, scale.y, keys == LayoutValue::KeyControlScale ? lit : white);
    m_overlay->SetRotationZ(rotation, keys == LayoutValue::KeyControlRotation ? lit : white);
    m_overlay->SetParentalRelation(m_mode.isParentalRelation(), white);
}

void LayoutCore::drawOverlayControls_()
{
    if (!m_overlay)
        return;
    // Clear of the rulers while they show.
    const int offset = KvOption::getInstance()->layoutViewSettings.showRuler ? m_ruler.GetWidth() + 4 : 0;
    // A ruler 20 wide gives an offset of 24. The play and info frames move along x only, the
    // frame-rate frame along both axes.
    m_overlay->playFrame()->SetOffset(offset, 0);
    m_overlay->infoFrame()->SetOffset(offset, 0);
    m_overlay->fpsFrame()->SetOffset(offset, offset);
    m_overlay->ExecuteMainThread();
    m_overlay->ExecuteGLThread(m_targetWidth, m_targetHeight);
    // The overlays that follow draw plain coloured shapes, which a texture left bound and enabled
    // would tint.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// While the frame-rate frame is open, the figures inside it.
void LayoutCore::drawStatistics_()
{
    KvAnimeController* controller = gAnimeController.load();
    const KvAnimeState* state = controller ? controller->animeState() : nullptr;
    if (!m_overlay || !m_overlay->fpsFrame()->visible || !state)
        return;
    const KvAnimation* played = controller->anime();
    // Falls back to 0 when the controller has a state but no animation.
    const float fps = played ? static_cast<float>(played->settings.fps) : 0;
    // Without the screen matrix the figures would move and scale with the camera.
    LoadScreenMatrix();
    // Screen coordinates start at the centre with y upwards, so a view of 800 by 600 passes its
    // upper left corner as -400, 300.
    m_render.DrawProfiler(fps, state->drawCallCount, KvAnimeCtrlUty::GetDrawCallCount(),
                          -m_targetWidth / 2, m_targetHeight / 2,
                          m_overlay->fpsFrame()->absolutePosition, KvTColor<float>(1, 1, 1, 1));
    UnLoadScreenMatrix();
}

// Saves both matrices and switches to screen coordinates, free of zoom and camera position. Each
// call needs a matching UnLoadScreenMatrix, and pairs should not be nested: OpenGL guarantees a
// projection stack only two deep.
void LayoutCore::LoadScreenMatrix()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    ProjectionSetup();
    // Selected again because ProjectionSetup may leave another matrix mode active, and the
    // identity must not land on the projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Each pop acts on the stack of the selected mode, so the mode is chosen before each one. The
// model view is left selected, as drawView left it.
void LayoutCore::UnLoadScreenMatrix()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The filter settings belong to the texture bound at the time, so the texture has to be bound
// before this is called. Nearest filtering keeps enlarged pixels sharp.
void LayoutCore::TextureSetup()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

void LayoutCore::DrawRuler()
{
    if (!KvOption::getInstance()->layoutViewSettings.showRuler)
        return;
    // The ruler stays fixed to the screen, so the camera position and zoom are passed to it as
    // values and not applied through the matrices.
    LoadScreenMatrix();
    m_ruler.SetTick(LayoutFunc::GetCurrentGridSize());
    m_ruler.Draw(KvVector2(static_cast<float>(m_targetWidth), static_cast<float>(m_targetHeight)),
                 m_camera.getCameraPos(), static_cast<float>(m_camera.getZoomScale()));
    UnLoadScreenMatrix();
}

void LayoutCore::drawGrid_()
{
    const KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
    if (!view.showGrid)
        return;
    // An open animation's own grid size overrides the one in the view options.
    int g = view.gridSize;
    if (m_animation)
        g = m_animation->settings.gridSize;
    const float z = static_cast<float>(m_camera.getZoomScale());
    // Lines closer than 8 on the screen are not drawn: a step of 16 shows at zoom 0.5 but not at
    // 0.4. The test for 0 or less also guards the division in pushOut and the loops, which would
    // never end with a step of 0.
    if (g <= 0 || z * static_cast<float>(g) < 8)
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const KvVector2 half = m_camera.getScreenSizeAtZoom();
    const int hw = static_cast<int>(half.x), hh = static_cast<int>(half.y);
    const int cx = static_cast<int>(m_camera.getCameraPos().x);
    const int cy = static_cast<int>(m_camera.getCameraPos().y);
    // Bounds are whole multiples of the step, so the lines fall on multiples counted from zero.
    // With the camera at 100, a half width of 400 and a step of 50, left is -400 and right is 600.
    // The extra step is needed when the view lies wholly on one side of zero, because pushOut
    // moves away from zero: a right edge of -400 becomes -350 and is pushed back to -400, still
    // reaching the edge.
    const int left = pushOut(cx - hw - g, g), right = pushOut(cx + hw + g, g);
    const int top = pushOut(cy + hh + g, g), bottom = pushOut(cy - hh - g, g);
    KvOpenGLRender render;
    const Colour grid = getLayoutColor("Grid");
    for (int x = left; x < right; x += g)
        render.drawDotLine(x, top, x, bottom, grid, 1);
    for (int y = bottom; y < top; y += g)
        render.drawDotLine(left, y, right, y, grid, 1);
    // The axes are drawn after the grid and the root lines after the axes, so each stays visible
    // where they coincide.
    const Colour zero = getLayoutColor("ZeroLine");
    render.drawDotLine(0, top, 0, bottom, zero, 1);
    render.drawDotLine(left, 0, right, 0, zero, 1);
    if (KvPart* root = LayoutFunc::GetRootPart()) {
        if (const KvPartState* rs = KvPlayedPartState(root)) {
            const Colour green = getLayoutColor("Root");
            const int rx = static_cast<int>(rs->worldMatrix[12]);
            const int ry = static_cast<int>(rs->worldMatrix[13]);
            render.drawDotLine(rx, top, rx, bottom, green, 1);
            render.drawDotLine(left, ry, right, ry, green, 1);
            render.drawLine(rx - 8, ry + 8, rx + 8, ry - 8, green, 1);
            render.drawLine(rx + 8, ry + 8, rx - 8, ry - 8, green, 1);
            // The rectangle is given by its upper left corner and extends right and down, so it
            // frames the diagonal cross exactly.
            render.drawRectangle(rx - 8, ry + 8, 16, 16, green, 1);
        }
    }
    glDisable(GL_BLEND);
}

// With outlines shown, the view cleared again and only the selected parts drawn on it.
void LayoutCore::drawOutlineMode_()
{
    if (!KvOption::getInstance()->layoutViewSettings.showOutline)
        return;
    KvAnimeController* controller = gAnimeController.load();
    // When the clear is refused, the picture the controller has already drawn stays and no part is
    // drawn a second time.
    if (!controller->draw_clearbg())
        return;
    for (KvPart* part : m_selecter.selectedParts)
        if (KvPartState* state = KvPlayedPartState(part))
            state->draw(false, false, 1);
    // Back to the overlays' state.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Drawing the parts may change any of this state. Unbinding the shader program matters too,
    // since the overlays are drawn through the fixed-function matrices.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glUseProgram(0);
}

// The frame of every part the pointer can take (crossed when hidden) and, when asked, the
// frames of the selected parts' normal and mesh descendants.
void LayoutCore::drawOutlines_()
{
    const KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
    const Colour frame = getLayoutColor("FocusFrame");
    KvOpenGLRender render;
    if (view.showOutline) {
        Colour faint = frame;
        faint.a = 0.5f;
        for (const LayoutViewRenderPart& entry : m_selecter.checkList()) {
            if (!m_allow.isAllowDrawOutLine(entry.part->type))
                continue;
            m_render.DrawVertexFrame(entry.vertex, frame);
            const KvPartState* state = KvPlayedPartState(entry.part);
            if (state && state->hide) {
                glEnable(GL_BLEND);
                // Corners 0 and 2 are opposite each other, as are 1 and 3, so these two lines form
                // the cross.
                render.drawLine(entry.vertex[0].x, entry.vertex[0].y, entry.vertex[2].x,
                                entry.vertex[2].y, faint, 1);
                render.drawLine(entry.vertex[1].x, entry.vertex[1].y, entry.vertex[3].x,
                                entry.vertex[3].y, faint, 1);
            }
        }
    }
    if (!view.showDescendantOutline)
        return;
    std::vector<KvPart*> parts;
    // Descends through children of every type but collects only normal and mesh parts, so a mesh
    // below a bone is still found. The selected part itself is included. A std::function is used
    // because the lambda has to call itself.
    std::function<void(KvPart*)> gather = [&](KvPart* part) {
        if (part->type == KvPartType::normal || part->type == KvPartType::mesh)
            parts.push_back(part);
        for (KvNode* child = part->firstChild(); child; child = child->nextSibling())
            gather(static_cast<KvPart*>(child));
    };
    for (KvPart* part : m_selecter.selectedParts)
        gather(part);
    Colour below = frame;
    below.a = 0.75f;
    glEnable(GL_BLEND);
    for (KvPart* part : parts) {
        const KvPartState* state = KvPlayedPartState(part);
        if (!state || state->hide)
            continue;
        // The corners are taken from the part's entry in the check list; a part without an entry
        // gets no frame.
        for (const LayoutViewRenderPart& entry : m_selecter.checkList()) {
            if (entry.part != part)
                continue;
            const KvVector2* v = entry.vertex;
            // The remainder closes the outline, with the last side running from corner 3 back to
            // corner 0.
            for (int i = 0; i < 4; ++i)
                render.drawLine(v[i].x, v[i].y, v[(i + 1) % 4].x, v[(i + 1) % 4].y, below, 1);
            render.drawLine(v[0].x, v[0].y, v[2].x, v[2].y, below, 1);
            render.drawLine(v[1].x, v[1].y, v[3].x, v[3].y, below, 1);
            break;
        }
    }
    glDisable(GL_BLEND);
}

// While a chain is pulled: each part joined to its parent in magenta, a magenta dot on each
// part with a parent and a green one on each without.
void LayoutCore::drawNodeToNode_()
{
    KvAnimeState* played = gAnimeController.load()->animeState();
    const Colour magenta(1, 0, 1, 1), green(0, 1, 0, 1);
    KvOpenGLRender render;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Walks every part of the played state, not just the chain being pulled.
    for (int i = 0; i < played->partCount; ++i) {
        const KvPartState* state = played->partStateAt(i);
        const float x = state->worldMatrix[12], y = state->worldMatrix[13];
        if (const KvPartState* parent = state->parent) {
            render.drawLine(x, y, parent->worldMatrix[12], parent->worldMatrix[13], magenta, 1);
            render.fillCircle(x, y, 2, magenta, 1);
        } else {
            render.fillCircle(x, y, 2, green, 1);
        }
    }
    glDisable(GL_BLEND);
}

// Everything outside the animation's canvas darkened; black while playing when the project
// asks for it.
void LayoutCore::drawCanvasFrame_()
{
    if (!KvOption::getInstance()->layoutViewSettings.showCanvasFrame || !m_animation)
        return;
    const int w = m_animation->settings.canvasSize.x, h = m_animation->settings.canvasSize.y;
    const KvVector2 anchor = m_animation->settings.pivot;
    const KvVector2 half = m_camera.getScreenSizeAtZoom();
    const int hw = static_cast<int>(half.x), hh = static_cast<int>(half.y);
    const int cx = static_cast<int>(m_camera.getCameraPos().x);
    const int cy = static_cast<int>(m_camera.getCameraPos().y);
    const int left = cx - hw, right = cx + hw, top = cy + hh, bottom = cy - hh;
    // The anchor is measured from the middle of the canvas in fractions of its size. A canvas of
    // 200 by 100 with anchor 0, 0 has its left edge at -100 and its top at 50; with anchor x 0.5
    // the left edge is at -200 and the right edge falls on the origin.
    const int l = static_cast<int>(-(w / 2) - w * anchor.x);
    const int t = static_cast<int>(h / 2 - h * anchor.y);
    Colour shade(0, 0, 0, 0.7f);
    KvAnimeController* controller = gAnimeController.load();
    KvProject* project = gController.getProject();
    if (controller && controller->isPlaying() && project &&
        project->settings().opacifyOutsideCanvasFrame)
        shade.a = 1;
    KvOpenGLRender render;
    // Two bands span the full view above and below the canvas, and two fill only the canvas height
    // at its sides. They must not overlap, because a half-transparent shade would be darker where
    // it is drawn twice.
    render.fillRectangle(left, top, 2 * hw, top - t, shade);
    render.fillRectangle(left, t - h, 2 * hw, t - bottom, shade);
    render.fillRectangle(left, t, l - left, h, shade);
    render.fillRectangle(l + w, t, right - l, h, shade);
}

// The box around a selection of several parts, tinted green, with the grips of the group.
void LayoutCore::drawGroupRotationHandle_()
{
    // Called before the group's box, centre and rotation are read below.
    setGroupRotation();
    const Colour fill(0, 1, 0, 0.15f), frame(0, 1, 0, 1);
    KvOpenGLRender render;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    render.fillTriangle(m_groupBox[0], m_groupBox[1], m_groupBox[2], fill, 1);
    render.fillTriangle(m_groupBox[0], m_groupBox[2], m_groupBox[3], fill, 1);
    m_render.DrawVertexFrame(m_groupBox, frame);
    // Has to come last, because it switches blending off when it finishes.
    DrawEditGrip(m_groupBox, m_groupCentre, m_mode.getGroupRotation(), true, true);
}

void LayoutCore::drawSelectArea_()
{
    // The rectangle exists only while an area selection is being dragged.
    if (m_mode.getDragState() != LayoutValue::OperateAreaSelect)
        return;
    const KvTRect<int> r = GetSelectArea();
    KvOpenGLRender().drawRectangle(static_cast<float>(r.x), static_cast<float>(r.y),
                                   static_cast<float>(r.w), static_cast<float>(r.h),
                                   getLayoutColor("SelecAreaLine"), 1);
}

void LayoutCore::drawHitBounds_()
{
    const Colour red(1, 0, 0, 0.3f);
    KvOpenGLRender render;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const LayoutViewRenderPart& entry : m_selecter.checkList()) {
        KvPartState* state = KvPlayedPartState(entry.part);
        if (!state || state->hide || !entry.part->show)
            continue;
        const KvBoundsType type = entry.part->boundsType;
        KvVector2 v[4];
        // Hit tests take the part without its local scale.
        LayoutCalc::CalcPartsVertexLayoutPos(state->worldMatrix, LayoutFunc::getPartVertices(state),
                                             v);
        // A quad follows the part's rotation, while the aabb case fills the upright box around it:
        // a square of side 10 turned by 45 degrees gets a box about 14.1 wide.
        if (type == KvBoundsType::quad) {
            render.fillTriangle(v[0], v[1], v[2], red, 1);
            render.fillTriangle(v[0], v[2], v[3], red, 1);
        } else if (type == KvBoundsType::aabb) {
            KvVector2 box[4];
            LayoutCalc::CalcBoundAABB(v, 4, box, nullptr, nullptr);
            render.fillTriangle(box[0], box[1], box[2], red, 1);
            render.fillTriangle(box[0], box[2], box[3], red, 1);
        } else if (type >= KvBoundsType::circle) {
            render.fillCircle(state->worldMatrix[12], state->worldMatrix[13],
                              state->boundingRadius, red, 1);
        }
    }
}

void LayoutCore::drawFocusParts_(KvPart* part)
{
    KvPartState* state = KvPlayedPartState(part);
    if (!state)
        return;
    KvVector2 v[4];
    // The frame uses the draw matrix and the virtual rectangle, whereas drawHitBounds_ uses the
    // world matrix and the plain vertices, so the two outlines of one part can differ.
    LayoutCalc::CalcPartsVertexLayoutPos(state->drawMatrix, LayoutFunc::getPartVirtualRect(state),
                                         v);
    KvOpenGLRender render;
    const Colour selected = getLayoutColor("Selected");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < 4; ++i)
        render.drawLine(v[i].x, v[i].y, v[(i + 1) % 4].x, v[(i + 1) % 4].y, selected, 1);
    // Parts of these types get the two diagonals as well as the frame.
    if (m_allow.isDispTypeNULLPart(part->type)) {
        render.drawLine(v[0].x, v[0].y, v[2].x, v[2].y, selected, 1);
        render.drawLine(v[1].x, v[1].y, v[3].x, v[3].y, selected, 1);
    }
    glDisable(GL_BLEND);
    // Frames are drawn for each selected part, but grips and the name label only for the current
    // part when it is the sole selection.
    if (part != m_currentPart || m_selecter.selectedParts.size() != 1)
        return;
    // Runs after the frame has been drawn, so a change it makes to the corners affects only the
    // grips and the label.
    ModifyPartSize(part, v);
    const KvVector2 pivot(state->worldMatrix[12], state->worldMatrix[13]);
    const KvVector2 scale = KvPart_GetWorldScale(part);
    // A world scale of 0 on either axis collapses the corners onto each other, so their grips are
    // left out; the pivot and rotation handles can still be drawn.
    const bool corners = scale.x != 0 && scale.y != 0;
    if (m_allow.isAllowDrawEditGrip(m_mode, part->type))
        DrawEditGrip(v, pivot, state->rotation.z, corners, true);
    // Bones have grips of their own; in setup mode, where a bone is laid out by its length
    // and turn, without corners.
    if (part->type == KvPartType::armature)
        DrawEditGrip(v, pivot, state->rotation.z, corners && !m_mode.isSetupModeNow(), true);
    if (KvOption::getInstance()->layoutViewSettings.showPartName)
        DrawPartName(LabelFocus, KvVector2(v[0].x, v[0].y + 12), part, 1, 1);
}

// Draws the grips for one part or for a group: circles on the corners, squares on the middles of
// the sides, a square on the pivot and a ring for rotation. Nothing appears outside the classic
// edit mode or while bone creation is locked on.
void LayoutCore::DrawEditGrip(const KvVector2 corners[4], const KvVector2& pivot, float rotationZ,
                              bool showCorners, bool showRotation)
{
    if (m_mode.getEditMode() != LayoutValue::GUIModeClassic || m_mode.isBoneCreateModeLock())
        return;
    const float z = static_cast<float>(m_camera.getZoomScale());
    // Sizes are divided by the zoom so that the grips stay the same size on the screen: at zoom 2,
    // s is 4, which the projection doubles back to 8.
    const float s = 8 / z, h = s / 2;
    const Colour shadow(0, 0, 0, 0.25f), white(1, 1, 1, 1);
    KvOpenGLRender render;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const bool translateTool = m_mode.isTransToolMode();
    if (showCorners && !translateTool) {
        for (int i = 0; i < 4; ++i) {
            // The wide faint shadow goes under the narrower white line, which keeps the grip
            // visible on light and dark pictures alike.
            render.drawCircle(corners[i].x, corners[i].y, h, shadow, 4);
            render.drawCircle(corners[i].x, corners[i].y, h, white, 2);
        }
        for (int i = 0; i < 4; ++i) {
            const KvVector2& a = corners[i];
            const KvVector2& b = corners[(i + 1) % 4];
            const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            // The rectangle starts at its upper left corner with y pointing up, so subtracting h
            // from x and adding it to y centres the square on the middle of the side.
            render.drawRectangle(mx - h, my + h, s, s, shadow, 4);
            render.drawRectangle(mx - h, my + h, s, s, white, 1);
        }
    }
    // The pivot handle depends on neither showCorners nor the tool, so it stays while the
    // translate tool hides the other grips.
    if (m_allow.isAllowPivotHandleDisp(m_selecter)) {
        render.drawRectangle(pivot.x - h, pivot.y + h, s, s, shadow, 4);
        render.drawRectangle(pivot.x - h, pivot.y + h, s, s, getLayoutColor("PivotHandle"), 1);
    }
    // Holding the control key hides the rotation handle.
    if (showRotation && !translateTool && !m_controlHeld) {
        const float angle = rotationZ * 3.14159265f / 180;
        const float c = std::cos(angle), n = std::sin(angle);
        // The line ends 56 from the pivot, and the ring is centred at 68 with radius 12, so the
        // line just touches its edge. At a rotation of 90 degrees the ring stands straight above
        // the pivot.
        const float lx = pivot.x + c * 56 / z, ly = pivot.y + n * 56 / z;
        render.drawLine(pivot.x, pivot.y, lx, ly, shadow, 3);
        render.drawLine(pivot.x, pivot.y, lx, ly, getLayoutColor("CenterCross"), 1);
        const float ox = pivot.x + c * 68 / z, oy = pivot.y + n * 68 / z;
        render.drawCircle(ox, oy, 12 / z, shadow, 3);
        render.drawCircle(ox, oy, 12 / z, Colour(1, 0, 0, 1), 2);
    }
    // Blending is left off, so whatever draws after the grips has to enable it again if it needs
    // it.
    glDisable(GL_BLEND);
}
