// GLEW before anything that brings gl.h in.
#include <GL/glew.h>

#include "views/effecteditor/effectpreviewgl.h"

#include "playback/opengl/opengl.h"

#include <QColor>
#include <QWidget>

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

void KvEffectPreviewBegin(const KvEffectPreviewSize& size, double zoom, const QColor& colour)
{
    const int w = size.width, h = size.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, size.pixelWidth, size.pixelHeight);
    glOrtho(-(w / 2), w / 2, -(h / 2), h / 2, -100, 100);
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
    render.drawGridLine(static_cast<float>(spacing), 20, KvTColor<float>(0.5f, 0.5f, 0.5f, 0.5f), 1);
    render.drawCross(KvVector2(0, 0), 1024, KvTColor<float>(0.8f, 0.8f, 0.8f, 0.8f), 2);
}

void KvEffectPreviewRequestRepaint(QWidget* view)
{
    QMetaObject::invokeMethod(view, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}
