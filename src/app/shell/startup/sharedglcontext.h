#pragma once
// The OpenGL context every view shares. Qt makes it inside the application's construction,
// where loading the driver holds up all that follows; made here on a thread of its own it
// loads while the window is built, and is waited for before the window first shows.

#include <memory>

class QOpenGLContext;
class QThread;

class KvSharedGLContext {
public:
    // Before the application is made: takes the shared context's place, so Qt makes none.
    KvSharedGLContext();
    ~KvSharedGLContext();
    KvSharedGLContext(const KvSharedGLContext&) = delete;
    KvSharedGLContext& operator=(const KvSharedGLContext&) = delete;

    // Once the application is made: the context's making starts on its own thread; where
    // that is not to be, it is made when first waited for.
    void start();
    // The made context; waits for its thread.
    QOpenGLContext* wait();
    // Before the application goes: the context goes, and Qt's record is what it was before.
    void end();

private:
    std::unique_ptr<QOpenGLContext> m_context;
    QOpenGLContext* m_previous;
    std::unique_ptr<QThread> m_thread;
    bool m_started = false;
};
