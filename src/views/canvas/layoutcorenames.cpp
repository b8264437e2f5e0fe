// Part names under the pointer, the weight brush, the camera's view of the canvas and the
// current part's motion path, drawn in the canvas's world projection.
#include <GL/glew.h>

#include "views/canvas/layoutcore.h"

#include "gui/commands/gui.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/opengl/openglrender.h"
#include "playback/overlay/pathpreview.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutfunc.h"
#include "views/canvas/manualweighttool.h"

#include <vector>

namespace {

using Colour = KvTColor<float>;

// White at half opacity, shared by the three name functions that outline a part.
const Colour kPointedFrame(1, 1, 1, 0.5f);

// The frame a pointed part is shown with: a bone's own shape, else its hit quad.
void pointedFrame(const LayoutViewRenderPart& entry, KvVector2 out[4])
{
    // The state is tested before use, so an armature part without a played state falls through to
    // the hit quad, as do parts of other types. The four corners in out are filled on both paths.
    KvPartState* state = KvPlayedPartState(entry.part);
    if (entry.part->type == KvPartType::armature && state) {
        LayoutFunc::makeBonePartVertices(state, out);
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = entry.vertex[i];
}

} // namespace

// Shared by the pointer and bone-index name functions, which each pass their own label, so a bone
// name and a pointer name drawn in one pass use separate label settings. A null part draws
// nothing. The pos argument is in world units, while scale is the size wanted on screen.
void LayoutCore::DrawPartName(LabelType label, const KvVector2& pos, KvPart* part, float scale,
                              float alpha)
{
    if (!part)
        return;
    Colour text(1, 1, 1, alpha);
    if (part->hasColorLabel()) {
        // The label colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in the
        // lowest byte: 0xFF8000 gives 1, about 0.5 and 0. Bits above 23 are ignored, and opacity
        // comes from the caller.
        const uint32_t c = part->colorLabel;
        text = Colour(((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f,
                      alpha);
    }
    LayoutLabel& shown = GetLabel(label);
    shown.SetColorText(text);
    // The border is derived from the final text colour, so this has to follow the colour label
    // override.
    shown.SetColorBorder(LayoutLabel::borderFor(text));
    shown.SetText(QString::fromStdString(part->name()));
    // Dividing by the zoom cancels the magnification of the canvas: at zoom 2 a scale of 1 is
    // passed on as 0.5.
    const float z = static_cast<float>(m_camera.getZoomScale());
    shown.Draw(KvVector2(static_cast<float>(m_targetWidth), static_cast<float>(m_targetHeight)),
               pos, scale / z);
}

void LayoutCore::drawPartNameMain()
{
    const KvVector2 world = m_camera.ScreenPosToWorldPos(m_mousePos.x, m_mousePos.y);
    LayoutViewRenderPart entry;
    KvPart* part = getPartAtPoint(world, &entry, 0, nullptr);
    if (!part)
        return;
    KvVector2 frame[4];
    pointedFrame(entry, frame);
    m_render.DrawVertexFrame(frame, kPointedFrame);
    const float z = static_cast<float>(m_camera.getZoomScale());
    // The 26 is a screen distance turned into world units, so at zoom 2 the name sits 13 units
    // from the pointer, and the gap looks the same at any zoom.
    DrawPartName(LabelPointed, KvVector2(world.x, world.y - 26 / z), part, 1, 0.8f);
}

// Asks for the whole list of hits instead of one part, so a part of the wanted type is found even
// when parts of other types are also under the pointer. The first match in list order is drawn and
// the search ends; with no match nothing is drawn.
void LayoutCore::drawPartNameTopOfType(KvPartType type)
{
    const KvVector2 world = m_camera.ScreenPosToWorldPos(m_mousePos.x, m_mousePos.y);
    std::vector<LayoutViewRenderPart> hits;
    getPartAtPoint(world, nullptr, 0, &hits);
    for (const LayoutViewRenderPart& entry : hits) {
        if (entry.part->type != type)
            continue;
        KvVector2 frame[4];
        pointedFrame(entry, frame);
        m_render.DrawVertexFrame(frame, kPointedFrame);
        DrawPartName(LabelTopOfType, KvVector2(frame[0].x, frame[0].y + 12), entry.part, 1, 0.8f);
        return;
    }
}

// Finds the bone through the played state, not the pointer, so its name shows wherever the mouse
// is. An index that no armature part carries draws nothing.
void LayoutCore::drawBoneNameTopOfIndex(int index)
{
    KvAnimeController* controller = gAnimeController.load();
    KvAnimeState* played = controller ? controller->animeState() : nullptr;
    if (!played)
        return;
    for (int i = 0; i < played->partCount; ++i) {
        KvPartState* state = played->partStateAt(i);
        KvPart* part = state->part();
        if (!part || part->type != KvPartType::armature || part->boneIndex != index)
            continue;
        KvVector2 frame[4];
        LayoutFunc::makeBonePartVertices(state, frame);
        m_render.DrawVertexFrame(frame, kPointedFrame);
        DrawPartName(LabelBoneOfIndex, KvVector2(frame[0].x, frame[0].y + 12), part, 1, 0.8f);
        return;
    }
}

void LayoutCore::DrawWeightPaintCursor()
{
    if (!getManualWeightTool())
        return;
    const float z = static_cast<float>(m_camera.getZoomScale());
    const KvVector2 world = m_camera.ScreenPosToWorldPos(m_mousePos.x, m_mousePos.y);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The brush radius is in screen units: a radius of 30 at zoom 2 becomes 15 world units, which
    // keeps the circle one size on screen.
    KvOpenGLRender().drawCircle(world.x, world.y, getManualWeightTool()->GetCurrentBrushRadius() / z,
                                Colour(1, 1, 1, 1), 1);
}

void LayoutCore::DrawCameraArea()
{
    KvAnimeController* controller = gAnimeController.load();
    const KvAnimeState* played = controller ? controller->animeState() : nullptr;
    if (!m_animation || !played || !played->IsCameraEnable())
        return;
    const float w = static_cast<float>(m_animation->settings.canvasSize.x);
    const float h = static_cast<float>(m_animation->settings.canvasSize.y);
    float matrix[16];
    played->GetCameraMatrix(matrix);
    // The overlays after it find blending as it was.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Loading replaces the canvas's modelview matrix instead of multiplying into it, so the
    // rectangle is placed by the camera matrix alone. The push before it and the pop below must
    // stay paired, or later drawing would inherit the camera's matrix.
    glLoadMatrixf(matrix);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The rectangle is centred on the origin: an 800 by 600 canvas starts at (-400, 300).
    KvOpenGLRender().drawRectangle(-w / 2, h / 2, w, h, Colour(1, 0.5f, 0.5f, 1), 1);
    glPopMatrix();
    if (!blending)
        glDisable(GL_BLEND);
}

void LayoutCore::drawMovePathLine()
{
    KvAnimeController* controller = gAnimeController.load();
    if (!m_pathPreview || !controller || !KvOption::getInstance()->layoutViewSettings.showMovePath)
        return;
    // The preview takes the inverse of the zoom, 0.5 at zoom 2, and it is set together with the
    // frame before drawing. The cast drops any fraction of the frame, so 12.7 becomes 12.
    m_pathPreview->SetLayoutZoom(1 / static_cast<float>(m_camera.getZoomScale()));
    m_pathPreview->SetCurrentFrame(static_cast<int>(controller->currentFrame()));
    m_pathPreview->draw(1, false, true);
}

// The names under the pointer and, while bone weights are painted, the current bone's name
// with the brush or, with Alt held, the name of the bone under the pointer.
void LayoutCore::drawNames_()
{
    const KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
    const bool pointerFree = m_pointerInside && !IsInsideRuler();
    const bool weights = m_mode.isManualWeightMode();
    if (!m_mode.isDeformEditMode() && !weights && view.showPartName && pointerFree &&
        !KvGUI::gIsMouseDragging)
        drawPartNameMain();
    if (!weights)
        return;
    // This comes before the pointer test because the current bone's name does not depend on where
    // the pointer is.
    if (getManualWeightTool())
        drawBoneNameTopOfIndex(getManualWeightTool()->GetCurrentBoneIndex());
    if (m_mode.isManualWeightEditable() || !pointerFree)
        return;
    if (m_mode.checkExckeyShift(LayoutValue::AltKey))
        drawPartNameTopOfType(KvPartType::armature);
    else
        DrawWeightPaintCursor();
}
