// The Qt side of the GL test harness, kept apart from GLEW's headers, which Qt's OpenGL
// headers refuse to share a file with.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kvtest {
namespace {
// Before any QApplication: GLEW needs GLX, not the EGL integration.
const bool g_glxChosen = [] {
    ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
    return true;
}();

QOpenGLContext* g_context = nullptr;
QOffscreenSurface* g_surface = nullptr;

// Ends the context while the application, and its display connection, still exist.
struct ContextEnd : ::testing::Environment {
    void TearDown() override
    {
        if (g_context)
            g_context->doneCurrent();
        delete g_context;
        delete g_surface;
        g_context = nullptr;
        g_surface = nullptr;
    }
};
const auto* const g_end = ::testing::AddGlobalTestEnvironment(new ContextEnd);
} // namespace

// True with the shared context current; created is set when this call made it.
bool makeQtGlCurrent(bool& created)
{
    (void)g_glxChosen;
    created = false;
    if (!QGuiApplication::instance())
        return false;
    if (!g_context) {
        g_surface = new QOffscreenSurface();
        g_surface->create();
        g_context = new QOpenGLContext();
        if (!g_context->create()) {
            delete g_context;
            g_context = nullptr;
            return false;
        }
        created = true;
    }
    return g_context->makeCurrent(g_surface);
}

void doneGlCurrent()
{
    if (g_context)
        g_context->doneCurrent();
}
} // namespace kvtest
