#include "app/shell/startup/sharedglcontext.h"

#include "playback/opengl/opengl.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QThread>

#include <utility>

// Exported by QtGui, which sets and reads the shared context through them; declared by no
// public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace {

// Makes the context on this thread, with its group and the drawing's entry points, and hands
// both objects to the owner's thread, where the views' contexts are made and deleted.
void make(QOpenGLContext* context, QThread* owner)
{
    if (context->create()) {
        QOffscreenSurface surface;
        surface.setFormat(context->format());
        surface.create();
        if (surface.isValid() && context->makeCurrent(&surface)) {
            KvOpenGL::loadEntryPoints();
            context->doneCurrent();
        }
    }
    if (QOpenGLContextGroup* group = context->shareGroup(); group && group->thread() != owner)
        group->moveToThread(owner);
    if (context->thread() != owner)
        context->moveToThread(owner);
}

} // namespace

KvSharedGLContext::KvSharedGLContext()
    : m_context(std::make_unique<QOpenGLContext>()), m_previous(qt_gl_global_share_context())
{
    qt_gl_set_global_share_context(m_context.get());
}

KvSharedGLContext::~KvSharedGLContext() { end(); }

void KvSharedGLContext::start()
{
    m_context->setScreen(QGuiApplication::primaryScreen());
    m_context->setFormat(QSurfaceFormat::defaultFormat());
    m_started = true;
    // What follows holds for X11's platform, where the start was measured; elsewhere the
    // context is made when it is waited for, as Qt would have made it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The platform's OpenGL support is set up on first use, unguarded: a view's construction
    // here would set it up beside the thread. The first view made sets it up, not the driver.
    { QOpenGLWidget firstUse; }
    QThread* owner = QThread::currentThread();
    QOpenGLContext* context = m_context.get();
    m_thread.reset(QThread::create([context, owner] {
        // Asked there: the answer loads the driver.
        if (QOpenGLContext::supportsThreadedOpenGL())
            make(context, owner);
        else
            context->moveToThread(owner);
    }));
    // A context is made current only on its own thread.
    context->moveToThread(m_thread.get());
    m_thread->start();
}

QOpenGLContext* KvSharedGLContext::wait()
{
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
    // Not made on the thread: made here, as Qt would have, once.
    if (std::exchange(m_started, false) && !m_context->isValid())
        make(m_context.get(), QThread::currentThread());
    return m_context.get();
}

void KvSharedGLContext::end()
{
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
    m_started = false;
    if (!m_context)
        return;
    qt_gl_set_global_share_context(m_previous);
    m_context.reset();
}
