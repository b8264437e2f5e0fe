// GLEW before anything that brings gl.h in.
#include <GL/glew.h>

#include "views/effecteditor/effectpreviewgl.h"

#include "playback/opengl/opengl.h"

#include <QColor>
#include <QWidget>

#include <cmath>

// Fills size from the logical w x h and the view's pixel ratio, and sets the viewport to match.
// The products are cut to whole pixels: 333 wide at ratio 1.5 gives 499, not 499.5. setUp reads
// the stored numbers again at every paint, so this must run with the context current before the
// first useful frame and again whenever the ratio changes.
void KvEffectPreviewResize(QWidget* view, int w, int h, KvEffectPreviewSize* size)
{
    const double ratio = view->devicePixelRatioF();
    glViewport(0, 0, static_cast<int>(w * ratio), static_cast<int>(h * ratio));
    size->width = w;
    size->height = h;
    size->pixelWidth = static_cast<int>(w * ratio);
    size->pixelHeight = static_cast<int>(h * ratio);
    size->ratio = ratio;
}

namespace {

void setUp(const KvEffectPreviewSize& size, double zoom, const QColor& colour)
{
    const int w = size.width, h = size.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, size.pixelWidth, size.pixelHeight);
    // Both halves are integer divisions, so the two sides stay equal and the origin stays in the
    // middle: 401 wide spans -200 to 200.
    glOrtho(-(w / 2), w / 2, -(h / 2), h / 2, -100, 100);
    // Scaling z by 0 puts every point at one depth, inside the -100 to 100 range, so the near and
    // far planes cut nothing off. The order of drawing alone decides what lies on top, as the
    // depth test is off below.
    glScaled(zoom, zoom, 0);
    // The camera at z 1 looking at the origin, y up: a shift along z.
    glTranslatef(0, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glClearDepth(2048);
    glClearColor(colour.red() / 255.0f, colour.green() / 255.0f, colour.blue() / 255.0f, 1.0f);
}

} // namespace

void KvEffectPreviewBegin(const KvEffectPreviewSize& size, double zoom, const QColor& colour)
{
    // setUp comes first because glClear uses the clear colour it sets.
    setUp(size, zoom, colour);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void KvEffectPreviewBlend()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void KvEffectPreviewGuides(int spacing)
{
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    // Both colours are partly transparent, so the blending of KvEffectPreviewBlend has to be on.
    // The cross comes second to lie over the grid.
    render.drawGridLine(static_cast<float>(spacing), 20, KvTColor<float>(0.5f, 0.5f, 0.5f, 0.5f), 1);
    render.drawCross(KvVector2(0, 0), 1024, KvTColor<float>(0.8f, 0.8f, 0.8f, 0.8f), 2);
}

void KvEffectPreviewRequestRepaint(QWidget* view)
{
    // The empty qOverload picks the update() without arguments. Being queued, the call only posts
    // an event, and Qt drops that event if the view is destroyed before it is delivered.
    QMetaObject::invokeMethod(view, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void KvEffectPreviewBackdrop::draw(const void* context, const KvEffectPreviewSize& size, double zoom,
                                   const QColor& colour, int spacing)
{
    setUp(size, zoom, colour);
    KvEffectPreviewBlend();
    GLint bound = 0;
    // The target is asked for, not taken to be 0, since a widget may paint into a framebuffer
    // object. Each way out of draw leaves this target bound.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto target = static_cast<unsigned>(bound);
    if (context_ != context) {
        // The names of another context are gone with it.
        context_ = context;
        frame_ = colour_ = 0;
        usable_ = true;
        width_ = 0;
    }
    // The remembered size, zoom, colour and spacing describe what frame_ holds at this moment. Any
    // difference means a redraw.
    const bool same = frame_ != 0 && width_ == size.pixelWidth && height_ == size.pixelHeight &&
                      zoom_ == zoom && background_ == colour && spacing_ == spacing;
    // build_ runs only when the picture is out of date and copying has not been ruled out. Once it
    // fails, usable_ stays false for this context and such paints draw straight into the target.
    if (!same && !(usable_ && build_(size, target))) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        KvEffectPreviewGuides(spacing);
        return;
    }
    if (!same) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame_);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        KvEffectPreviewGuides(spacing);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        // Remembered only after the drawing is done, so a failed build_ never marks an old picture
        // as current.
        width_ = size.pixelWidth;
        height_ = size.pixelHeight;
        zoom_ = zoom;
        background_ = colour;
        spacing_ = spacing;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // The blit carries colour only, so depth and stencil are cleared here, as the direct path does
    // with its one clear.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool KvEffectPreviewBackdrop::build_(const KvEffectPreviewSize& size, unsigned target)
{
    // A copy gives the same pixels only into a single-sampled 8-bit RGBA buffer like its own,
    // and covers what a clear would only at a whole pixel ratio.
    GLint samples = 0, bits[4] = {};
    glGetIntegerv(GL_SAMPLES, &samples);
    const GLenum kinds[4] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                             GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
    // The default framebuffer has no colour attachment 0; its buffer is queried as the back left
    // one.
    const GLenum attachment = target == 0 ? GL_BACK_LEFT : GL_COLOR_ATTACHMENT0;
    for (int i = 0; i < 4; ++i)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, kinds[i], &bits[i]);
    if (samples != 0 || bits[0] != 8 || bits[1] != 8 || bits[2] != 8 || bits[3] != 8 ||
        size.pixelWidth <= 0 || size.pixelHeight <= 0 || size.ratio != std::floor(size.ratio)) {
        usable_ = false;
        return false;
    }
    // The two names are made once and kept over size changes; only the storage below is allocated
    // anew.
    if (frame_ == 0) {
        glGenFramebuffers(1, &frame_);
        glGenRenderbuffers(1, &colour_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.pixelWidth, size.pixelHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (!complete) {
        // This also sets width_ to 0 and frame_ to 0, so the next draw cannot take the broken
        // buffer for a match.
        release();
        usable_ = false;
    }
    return complete;
}

void KvEffectPreviewBackdrop::release()
{
    if (frame_ != 0) {
        glDeleteFramebuffers(1, &frame_);
        glDeleteRenderbuffers(1, &colour_);
    }
    // With the names at 0 a second call deletes nothing, and the next draw has to build again.
    frame_ = colour_ = 0;
    width_ = 0;
}
