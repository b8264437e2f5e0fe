// The drawing half of the playback controller: the colour and alpha buffers that follow the
// viewport, the copy to the bound target (optionally reduced and enlarged again to look like
// pixel art), the background clear and images, the indexed texture buffers and the camera.
#include <GL/glew.h>

#include "playback/animecontroller.h"

#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/image/bgimage.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/offscreen.h"
#include "playback/opengl/opengltexture.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"

#include <algorithm>
#include <utility>

namespace {
// Buffers that follow the viewport keep this margin on every side.
constexpr int kMargin = 128;

// Alpha is 0 too, so an area nobody draws on stays fully transparent.
const KvTColor<unsigned char> kTransparent{0, 0, 0, 0};

// The manager has to exist before the first buffer is touched, as its pointer is used without a
// test.
KvOpenGLOffscreenMng& offscreen()
{
    return *KvOpenGLOffscreenMng::GetSelf();
}

// Forwards to the controller only while it draws, so that a state drawn by anyone else
// (thumbnails, tests) never reaches the controller's buffers.
class ControllerDrawTarget : public IKvDrawTarget {
public:
    void attachColorBuffer() override
    {
        if (KvAnimeController* c = drawingController())
            c->attachColorBuffer();
    }
    void attachAlphaBuffer() override
    {
        if (KvAnimeController* c = drawingController())
            c->attachAlphaBuffer();
    }
    unsigned getColorBufferName() const override
    {
        KvAnimeController* c = drawingController();
        // Outside the controller's own drawing the base class answers: name 0, and scale (1, 1) in
        // the getters below.
        return c ? c->getColorBufferName() : IKvDrawTarget::getColorBufferName();
    }
    unsigned getAlphaBufferName() const override
    {
        KvAnimeController* c = drawingController();
        return c ? c->getAlphaBufferName() : IKvDrawTarget::getAlphaBufferName();
    }
    KvVector2 getColorBufferScale() const override
    {
        KvAnimeController* c = drawingController();
        return c ? c->getColorBufferScale() : IKvDrawTarget::getColorBufferScale();
    }
    KvVector2 getAlphaBufferScale() const override
    {
        KvAnimeController* c = drawingController();
        return c ? c->getAlphaBufferScale() : IKvDrawTarget::getAlphaBufferScale();
    }
    bool IsPreviewMode() const override
    {
        KvAnimeController* c = drawingController();
        return c && c->IsPreviewMode();
    }

private:
    // Loads the shared pointer once and tests that same copy, so the check and the use can't see
    // two different controllers. Callers treat "no controller" and "not drawing now" alike.
    static KvAnimeController* drawingController()
    {
        KvAnimeController* c = gAnimeController.load();
        return c && c->isDrawing() ? c : nullptr;
    }
};
} // namespace

// Made on the first call and kept until the program ends. It holds no state of its own, so callers
// share it and must not delete it.
IKvDrawTarget* KvAnimeControllerDrawTarget()
{
    static ControllerDrawTarget target;
    return &target;
}

// The preview colour wins over the layout view's settings. Among those, the setup colour needs a
// project in setup mode; with no project the plain bgColor is used.
KvTColor<unsigned char> KvAnimeController::backgroundColor() const
{
    if (previewMode)
        return previewBgColor;
    const KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
    const KvProject* project = getCurrentKvProject();
    return project && project->setupmode() ? view.setupBgColor : view.bgColor;
}

// ---- camera

void KvAnimeController::SetCameraStatus(float zoom, float lookAtX, float lookAtY)
{
    // Mode 0 reads only zoom and look-at, so values left from another mode do no harm. The setters
    // just store: the camera takes effect when projection_() next runs, which updateBuffer() makes
    // happen on every call.
    cameraMode = 0;
    cameraZoom = zoom;
    cameraLookAt[0] = lookAtX;
    cameraLookAt[1] = lookAtY;
}

// Replaces zoom and look-at entirely. The pointer must give 16 floats in the column-major order of
// glMultMatrixf; they are copied, so the caller's array may go away.
void KvAnimeController::SetCameraStatus(const float* matrix)
{
    cameraMode = 1;
    std::copy(matrix, matrix + 16, cameraMatrix);
}

void KvAnimeController::SetCameraStatus(float translateX, float translateY, float zoom,
                                        float lookAtX, float lookAtY, float extentScale,
                                        bool yDownwards)
{
    cameraMode = 2;
    cameraTranslate[0] = translateX;
    cameraTranslate[1] = translateY;
    cameraZoom = zoom;
    cameraLookAt[0] = lookAtX;
    cameraLookAt[1] = lookAtY;
    cameraScale = extentScale;
    cameraFlipY = yDownwards;
}

void KvAnimeController::SetCameraStatus(const float* matrix, float translateX, float translateY,
                                        float zoom, float lookAtX, float lookAtY,
                                        float extentScale, bool yDownwards)
{
    SetCameraStatus(translateX, translateY, zoom, lookAtX, lookAtY, extentScale, yDownwards);
    std::copy(matrix, matrix + 16, cameraMatrix);
    // Stored last because the overload called above sets mode 2, under which the matrix would be
    // ignored.
    cameraMode = 3;
}

// Puts the whole camera into the projection matrix, which leaves the model-view to the parts.
// OpenGL applies the matrix multiplied last to a vertex first: in mode 3 a vertex passes
// cameraMatrix, look-at, zoom and translation, then the ortho volume.
void KvAnimeController::projection_(int width, int height)
{
    const double w = width;
    const double h = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    auto zoomAndLookAt = [this] {
        glScaled(cameraZoom, cameraZoom, 1);
        KvLookAtFromFront(cameraLookAt[0], cameraLookAt[1]);
    };
    switch (cameraMode) {
    case 0:
    case 1:
        // One unit is one pixel, with the origin in the middle: a width of 1056 shows x from -528
        // to 528.
        glOrtho(-w / 2, w / 2, -h / 2, h / 2, -2048, 2048);
        if (cameraMode == 0)
            zoomAndLookAt();
        else
            glMultMatrixf(cameraMatrix);
        break;
    case 2:
    case 3: {
        // The scale sets how much is seen: width 1056 at scale 0.5 shows -264 to 264, so things
        // look twice as large. Exchanging bottom and top makes y grow downwards.
        const double s = cameraScale;
        const double bottom = cameraFlipY ? h * s / 2 : -h * s / 2;
        glOrtho(-w * s / 2, w * s / 2, bottom, -bottom, -2048, 2048);
        glTranslatef(cameraTranslate[0], cameraTranslate[1], 0);
        zoomAndLookAt();
        if (cameraMode == 3)
            glMultMatrixf(cameraMatrix);
        break;
    }
    default:
        break;
    }
    glMatrixMode(GL_MODELVIEW);
}

// ---- colour and alpha buffer

void KvAnimeController::updateBuffer(int& id, bool& clear, KvVector2& scale,
                                     KvTColor<unsigned char> colour)
{
    // Makes the buffer the drawing target, creating or resizing it when needed. id, clear and
    // scale are the caller's fields and are updated in place. A viewport of 800 x 600 gives a
    // buffer of 1056 x 856.
    KvOpenGLOffscreenMng& mng = offscreen();
    const int w = viewport[2] + 2 * kMargin;
    const int h = viewport[3] + 2 * kMargin;
    KvVector2 bitmap, texture;
    if (id >= 0)
        mng.GetSize(id, &bitmap, &texture);
    // Every part asks for its buffer: the one attached already, of the viewport's size and
    // not to be cleared, stays attached, and the parts gathered for it stay pending.
    const bool attached = id >= 0 && !clear && attachedFrameBuffer == frameBuffer &&
                          attachedTexture == id && bitmap == KvVector2(float(w), float(h));
    if (!attached) {
        // Parts gathered for the buffer attached now are drawn into it.
        KvGlState().drawPending();
        // The recorded pair is detached rather than the present frameBuffer, which may differ from
        // the one used at the attach.
        if (attachedFrameBuffer >= 0 && attachedTexture >= 0) {
            mng.Detach(attachedFrameBuffer, attachedTexture);
            attachedFrameBuffer = attachedTexture = -1;
        }
        if (id < 0) {
            id = mng.CreateTextureBuffer(w, h, w, h);
        } else if (bitmap != KvVector2(float(w), float(h))) {
            // Only a new viewport size reallocates: masks switch buffers many times a picture.
            mng.ResizeTextureBuffer(id, w, h, w, h);
        }
        // Read again, since creating or resizing changes the sizes.
        mng.GetSize(id, &bitmap, &texture);
        mng.Attach(frameBuffer, id, clear, colour);
        // Used up by this attach: parts switch between the buffers within a picture, and a second
        // clear would wipe what they have drawn.
        clear = false;
        attachedFrameBuffer = frameBuffer;
        attachedTexture = id;
    }
    // The texture may be larger than its picture: a bitmap of 1056 in a texture of 2048 gives
    // about 0.516, the coordinate where the picture ends. An empty texture gives 0 instead of a
    // division by zero.
    scale = KvVector2(texture.x > 0 ? bitmap.x / texture.x : 0,
                      texture.y > 0 ? bitmap.y / texture.y : 0);
    // Set even when the buffer stayed attached, as the camera may have changed since.
    projection_(w, h);
}

void KvAnimeController::attachColorBuffer()
{
    updateBuffer(colorBuffer, colorClear, colorScale, backgroundColor());
}

void KvAnimeController::attachAlphaBuffer()
{
    updateBuffer(alphaBuffer, alphaClear, alphaScale, kTransparent);
}

void KvAnimeController::deleteBuffer()
{
    offscreen().DeleteTextureBuffer(colorBuffer);
    offscreen().DeleteTextureBuffer(alphaBuffer);
    // With -1 the next attach creates a new buffer instead of using a deleted id.
    colorBuffer = alphaBuffer = -1;
}

unsigned KvAnimeController::getColorBufferName() const
{
    // A negative name becomes 0, OpenGL's "no texture"; a bare cast would make it a huge number.
    return static_cast<unsigned>(std::max(0, offscreen().GetTextureBufferName(colorBuffer)));
}

unsigned KvAnimeController::getAlphaBufferName() const
{
    return static_cast<unsigned>(std::max(0, offscreen().GetTextureBufferName(alphaBuffer)));
}

// ---- the copy to the target

void KvAnimeController::sendBuffer(int id, int pass, bool pixelArt, KvVector2 scale)
{
    // Draws the buffer as one quad. Pixel art takes two passes, run from the inside out: pass 0
    // first calls pass 1, which draws the picture reduced into the alpha buffer, and then enlarges
    // that onto the target. At scale 4, 1056 pixels shrink to 264 and each returns as a 4 x 4
    // block. Pass 1 makes the same call, and this return ends the chain.
    if (pass > 1)
        return;
    // Below 1 the reducing pass would enlarge, so such a scale counts as 1.
    scale.x = std::max(scale.x, 1.0f);
    scale.y = std::max(scale.y, 1.0f);
    KvOpenGLOffscreenMng& mng = offscreen();
    int source = id;
    if (!pixelArt) {
        // A texture has to leave the frame buffer before it is sampled; reading the texture being
        // drawn to is undefined in OpenGL.
        if (attachedFrameBuffer >= 0 && attachedTexture >= 0) {
            mng.Detach(attachedFrameBuffer, attachedTexture);
            attachedFrameBuffer = attachedTexture = -1;
        }
    } else {
        // The reduction pass draws unmirrored; the flips belong to the final copy.
        const bool fx = std::exchange(flipX, false);
        const bool fy = std::exchange(flipY, false);
        sendBuffer(id, pass + 1, true, scale);
        flipX = fx;
        flipY = fy;
        if (pass == 0) {
            glFlush();
            // Pass 1 left the reduced picture in the alpha buffer, still attached; it must come
            // off before it can be the source.
            mng.Detach(frameBuffer, alphaBuffer);
            source = alphaBuffer;
        } else {
            if (attachedFrameBuffer >= 0 && attachedTexture >= 0) {
                mng.Detach(attachedFrameBuffer, attachedTexture);
                attachedFrameBuffer = attachedTexture = -1;
            }
            // The alpha buffer is scratch space here, its masks having served once the parts are
            // drawn. This attach isn't recorded in attachedTexture, so pass 0 detaches it
            // explicitly.
            mng.Attach(frameBuffer, alphaBuffer, false, kTransparent);
        }
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_TEXTURE_2D);
    // Without blending the quad replaces the target's pixels, alpha included.
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mng.Bind(source);
    KvVector2 bitmap, texture;
    mng.GetSize(source, &bitmap, &texture);
    const float u = texture.x > 0 ? bitmap.x / texture.x : 0;
    const float v = texture.y > 0 ? bitmap.y / texture.y : 0;
    float left = 0, right = u;
    if (flipX)
        std::swap(left, right);
    // y runs downwards in this copy, so y0 is the upper edge and takes v, the top row of the
    // rendered picture. A flip exchanges texture coordinates and leaves the corners alone.
    float first = v, second = 0;
    if (flipY)
        std::swap(first, second);

    // The viewport and both matrices come back at the end, so the front image drawn after the copy
    // still has the camera's projection.
    GLint saved[4];
    glGetIntegerv(GL_VIEWPORT, saved);
    const int bw = static_cast<int>(bitmap.x);
    const int bh = static_cast<int>(bitmap.y);
    glViewport(0, 0, bw, bh);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-bitmap.x / 2, bitmap.x / 2, bitmap.y / 2, -bitmap.y / 2, -2048, 2048);
    // Shifts the picture by the margin, so the extra 128 pixels at the left and top fall outside
    // the target.
    KvLookAtFromFront(kMargin, -kMargin);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const bool enlarging = pixelArt && pass == 0;
    // The pixel ratio counts once over the two pixel art passes: the reduction applies it, the
    // enlargement uses 1. At ratio 2 a bitmap of 1056 gives a quad 2112 wide.
    const double r = enlarging ? 1.0 : (devicePixelRatioEnabled ? devicePixelRatio : 1.0);
    const int qw = static_cast<int>(bitmap.x * r);
    const int qh = static_cast<int>(bitmap.y * r);
    float x0 = -qw / 2.0f;
    float y0 = -qh / 2.0f;
    if (pixelArt && pass == 0) {
        glScalef(scale.x, scale.y, 1);
    } else if (pixelArt && pass == 1) {
        glScalef(1 / scale.x, 1 / scale.y, 1);
        // Cancels the look-at's shift, keeping the reduced picture centred: at scale 4 the 512
        // units added here shrink to the 128 the look-at takes away. Otherwise the margin would be
        // cut off in both passes.
        x0 += kMargin * scale.x;
        y0 -= kMargin * scale.y;
    }
    // Nearest sampling keeps the enlarged blocks hard-edged. The filter belongs to the bound
    // texture, so it has to follow Bind().
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(left, first);
    glVertex2f(x0, y0);
    glTexCoord2f(left, second);
    glVertex2f(x0, y0 + qh);
    glTexCoord2f(right, second);
    glVertex2f(x0 + qw, y0 + qh);
    glTexCoord2f(right, first);
    glVertex2f(x0 + qw, y0);
    glEnd();

    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(saved[0], saved[1], saved[2], saved[3]);
}

// ---- background

bool KvAnimeController::draw_clearbg()
{
    if (!state) {
        blackClear_();
        return false;
    }
    // A preview isn't cleared here; its colour comes from the clear when the colour buffer is
    // attached.
    if (!previewMode) {
        const KvTColor<unsigned char> c = backgroundColor();
        // OpenGL clamps this to 1, the far end of the depth range.
        glClearDepth(2048);
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    bgImageDraw(false);
    // Has to follow bgImageDraw(), which switches blending off after drawing.
    glEnable(GL_BLEND);
    const KvAnimation* animation = state->animation;
    // The depth test ends up off either way; the prio mode also drops fragments whose alpha is 0.
    if (animation && animation->settings.sortMode == KvPartsSortMode::prio) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
    } else {
        glAlphaFunc(GL_GREATER, 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
    }
    glDisable(GL_STENCIL_TEST);
    return true;
}

void KvAnimeController::bgImageDraw(bool front)
{
    if (!state || !state->animation)
        return;
    KvAnimation* animation = state->animation;
    const KvAnimationSettings& settings = animation->settings;
    // Slot 0 belongs to the front image, slot 1 to the back one.
    const KvBgImageSettings& bg = settings.bgSettings[front ? 0 : 1];
    KvBgImage* image = front ? animation->bgImageFront() : animation->bgImageBack();
    auto* texture = image ? dynamic_cast<KvOpenGLTexture*>(image->getTexture()) : nullptr;
    if (!texture || !bg.imageDisp || !texture->glTexName())
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->glTexName());
    const KvPoint2 imageSize = texture->getImgSize();
    const KvPoint2 textureSize = texture->getTexSize();
    const float iw = static_cast<float>(imageSize.x), ih = static_cast<float>(imageSize.y);
    const float tw = static_cast<float>(textureSize.x), th = static_cast<float>(textureSize.y);
    const float cw = static_cast<float>(settings.canvasSize.x);
    const float ch = static_cast<float>(settings.canvasSize.y);
    const float px = settings.pivot.x * cw, py = settings.pivot.y * ch;
    // With every pivot and offset 0, an image 200 wide starts at -100 and so is centred on the
    // origin.
    const float x0 = cw * bg.imageCanvas.x - iw * (bg.imagePivot.x + 0.5f) - px;
    // The texture may be padded below the image, and th - ih moves that padding out of the way. An
    // image 200 high in a texture of 256 gives y0 = -100 - 56 = -156: the quad ends at 100 and the
    // image itself spans -100 to 100.
    const float y0 = ch * bg.imageCanvas.y - ih * (bg.imagePivot.y + 0.5f) - (th - ih) - py;
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(x0, y0);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0 + th);
    glTexCoord2f(1, 0);
    glVertex2f(x0 + tw, y0 + th);
    glTexCoord2f(1, 1);
    glVertex2f(x0 + tw, y0);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

// ---- draw and redraw

void KvAnimeController::blackClear_()
{
    glClearDepth(2048);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Flushed here because the callers return without drawing more.
    glFlush();
}

void KvAnimeController::drawState_(bool pixelArt, KvVector2 pixelScale)
{
    state->draw(1.0f, previewMode, true);
    sendBuffer(colorBuffer, 0, pixelArt, pixelScale);
    // The next picture starts with cleared buffers. Alpha needs it as well, since the pixel art
    // copy draws over it.
    colorClear = alphaClear = true;
    // Goes straight onto the target after the copy, so the pixel art scaling doesn't touch it.
    bgImageDraw(true);
}

void KvAnimeController::endDraw_()
{
    // Leaves one known set of states, whatever the last part or image had set.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void KvAnimeController::draw(bool clearBackground, bool pixelArt, KvVector2 pixelScale)
{
    KvCriticalSection scope;
    if (!state) {
        blackClear_();
        return;
    }
    // From here until it is reset, calls on the controller's draw target reach this object.
    drawing = true;
    SetInstanceStack(0);
    // Must precede the attaches: projection_() sets a viewport enlarged by the margins, and
    // measuring that would grow the buffers.
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Colour comes last because the parts start in the buffer attached last. Attaching alpha first
    // still creates and clears it in time for the masks.
    attachAlphaBuffer();
    attachColorBuffer();
    if (!clearBackground || draw_clearbg()) {
        drawState_(pixelArt, pixelScale);
        applyPendingFrames();
        endDraw_();
    }
    drawing = false;
}

bool KvAnimeController::redraw(bool clearBackground, bool pixelArt, KvVector2 pixelScale)
{
    if (!state) {
        blackClear_();
        return false;
    }
    drawing = true;
    if (clearBackground)
        draw_clearbg();
    SetInstanceStack(0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    attachAlphaBuffer();
    attachColorBuffer();
    drawState_(pixelArt, pixelScale);
    // The hook runs while drawing is still set, so it can draw through the controller's draw
    // target.
    if (postDrawHook)
        postDrawHook(this, postDrawUser);
    endDraw_();
    drawing = false;
    return false;
}

// ---- indexed texture buffers

int KvAnimeController::textureBufferId(int index, bool secondSet) const
{
    if (index < 0 || index > 4)
        return -1;
    return textureBuffers[secondSet ? 1 : 0][index];
}

void KvAnimeController::AttachTextureBufferIndex(int index, bool secondSet)
{
    if (index < 0 || index > 4)
        return;
    // Asking again for the attached buffer keeps it as it is, without a resize or clear.
    if (index == attachedIndex && secondSet == attachedSecondSet)
        return;
    KvOpenGLOffscreenMng& mng = offscreen();
    DetachTextureBuffer();
    // Stored only after the detach, which needs the old pair and then resets it.
    attachedIndex = index;
    attachedSecondSet = secondSet;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const int tw = vp[2] + 2 * kMargin;
    const int th = vp[3] + 2 * kMargin;
    // Buffer 0 holds the viewport with its margins, the others a canvas-sized bitmap; the texture
    // size asked for is the same.
    const int bw = index == 0 ? tw : canvasSize.x;
    const int bh = index == 0 ? th : canvasSize.y;
    const int set = secondSet ? 1 : 0;
    int& id = textureBuffers[set][index];
    if (id < 0)
        id = mng.CreateTextureBuffer(bw, bh, tw, th);
    else
        mng.ResizeTextureBuffer(id, bw, bh, tw, th);
    KvVector2 bitmap, texture;
    mng.GetSize(id, &bitmap, &texture);
    const KvVector2 scale(texture.x > 0 ? bitmap.x / texture.x : 0,
                          texture.y > 0 ? bitmap.y / texture.y : 0);
    colorScale = alphaScale = scale;
    const bool background = index == 0 && !secondSet;
    mng.Attach(frameBuffer, id, textureClear[set][index],
               background ? backgroundColor() : kTransparent);
    // Cleared once, then kept over further attaches until ResetTextureBufferClearFlag().
    textureClear[set][index] = false;
    // The other buffers keep the viewport and projection in force.
    if (index == 0)
        projection_(tw, th);
}

void KvAnimeController::DetachTextureBuffer()
{
    if (attachedIndex >= 0)
        offscreen().Detach(frameBuffer, textureBuffers[attachedSecondSet ? 1 : 0][attachedIndex]);
    attachedIndex = -1;
    attachedSecondSet = false;
}

void KvAnimeController::ResetTextureBufferClearFlag()
{
    for (auto& set : textureClear)
        std::fill(std::begin(set), std::end(set), true);
}

void KvAnimeController::BindTextureBufferIndex(int index)
{
    if (index < 0 || index > 4)
        return;
    if (textureClear[0][index]) {
        // Made and cleared before anyone samples it; the attachment in force comes back.
        const int index0 = attachedIndex;
        const bool set0 = attachedSecondSet;
        AttachTextureBufferIndex(index, false);
        if (index0 >= 0)
            AttachTextureBufferIndex(index0, set0);
        else
            DetachTextureBuffer();
    }
    // Only the first set can be bound by index; the second is reached through textureBufferId().
    offscreen().Bind(textureBuffers[0][index]);
}

void KvAnimeController::GetTextureBufferSize(int index, KvVector2* bitmapSize,
                                             KvVector2* textureSize)
{
    if (index < 0 || index > 4)
        return;
    // An index outside 0 to 4 leaves the caller's sizes untouched.
    offscreen().GetSize(textureBuffers[0][index], bitmapSize, textureSize);
}

void KvAnimeController::SetCaptureEvent(int index, void* user, CaptureEvent event)
{
    if (index < 0 || index > 4)
        return;
    offscreen().SetCaptureEvent(textureBuffers[0][index], user, event);
}

// ---- small settings

bool KvAnimeController::SetDevicePixelRatioEnabled(bool on)
{
    // Returns the former value, so a caller can restore it after a temporary change.
    return std::exchange(devicePixelRatioEnabled, on);
}

double KvAnimeController::SetDevicePixelRatio(double ratio)
{
    return std::exchange(devicePixelRatio, ratio);
}

void KvAnimeController::SetInstanceStack(int value)
{
    KvPlaybackHost().SetInstanceStack(value);
}

void KvAnimeController::AddInstanceStack(int delta)
{
    KvPlaybackHost().AddInstanceStack(delta);
}

int KvAnimeController::GetInstanceStack() const
{
    return KvPlaybackHost().GetInstanceStack();
}
