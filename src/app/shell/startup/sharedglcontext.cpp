#include "app/shell/startup/sharedglcontext.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QThread>

// Exported by QtGui, which sets and reads the shared context through them; declared by no
// public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace {

void make(QOpenGLContext* context, QThread* owner)
{
    context->create();
    // A group made here would belong to this thread, which ends: it is deleted where the
    // contexts are.
    if (QOpenGLContextGroup* group = context->shareGroup(); group && group->thread() != owner)
        group->moveToThread(owner);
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
    // The platform's OpenGL support is set up on first use, unguarded: a view's construction
    // here would set it up beside the thread. The first view made sets it up, not the driver.
    { QOpenGLWidget firstUse; }
    QThread* owner = QThread::currentThread();
    m_made = std::async(std::launch::async, [context = m_context.get(), owner] {
        // Asked there: the answer loads the driver.
        if (QOpenGLContext::supportsThreadedOpenGL())
            make(context, owner);
    });
}

QOpenGLContext* KvSharedGLContext::wait()
{
    if (!m_made.valid())
        return m_context.get();
    m_made.get();
    // Not made on the thread: made here, as Qt would have.
    if (!m_context->isValid())
        make(m_context.get(), QThread::currentThread());
    return m_context.get();
}

void KvSharedGLContext::end()
{
    if (m_made.valid())
        m_made.get();
    if (!m_context)
        return;
    qt_gl_set_global_share_context(m_previous);
    m_context.reset();
}
