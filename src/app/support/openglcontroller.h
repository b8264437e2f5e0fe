#pragma once
// The one-time OpenGL set-up of the program, done by the first OpenGL widget that
// initialises its context: the hook manager, GLEW, the on-canvas bitmap font and the shader
// registry with its folders. Plus a size nudge that makes AMD drivers redraw a GL surface
// shown for the first time. GUI thread, with a context current.

class QWidget;

class KvOpenGLController {
public:
    KvOpenGLController() = default;
    ~KvOpenGLController() { m_initialized = false; }

    // True when done now or before; false while GLEW fails (the next call tries again).
    bool init();
    bool isInit() const { return m_initialized; }
    // Drops the bitmap font; the set-up counts as done for the rest of the run.
    void terminate();

private:
    bool m_initialized = false;
};

extern KvOpenGLController gOpenGLController;

class KvGpuWorkaround {
public:
    // Looks at the renderer text once.
    void init();
    bool isAmdGpu();
    // On AMD: nudges the widget's height by one pixel and back, and answers true.
    bool fixAmdRedrawIssue(QWidget* widget);

    // Forgets what the renderer said, so the next question looks again.
    void resetForTest() { m_examined = m_amd = false; }

private:
    bool m_examined = false;
    bool m_amd = false;
};

extern KvGpuWorkaround gGpuWorkaround;

// Owned by a view that shows an OpenGL widget: nudges it at the view's first show only.
class KvOpenGLWorkaround {
public:
    void onShow(QWidget* widget);

private:
    bool m_armed = true;
};

// One pixel taller and back.
void KvNudgeWidgetSize(QWidget* widget);
