#pragma once
// The main window's one hidden 1 x 1 OpenGL widget. Its first initialisation initialises the
// OpenGL layer and tells the user when OpenGL is unusable; each render tick it runs the GL
// work that belongs to no view: queued texture uploads, shader reloads and the OpenGL hooks.
// All contexts are shared, so what it uploads every view sees.

#include "gui/widgets/openglwidget.h"

#include <QEvent>

#include <atomic>

class KvOpenGLProcWidget : public KvOpenGLWidget, public KvOpenGLWidget::EventHandler {
    Q_OBJECT
public:
    class GlInitEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = QEvent::Type(1010);
        GlInitEvent() : QEvent(kType) {}
    };
    class GlRenderEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = QEvent::Type(1011);
        GlRenderEvent() : QEvent(kType) {}
    };

    explicit KvOpenGLProcWidget(QWidget* parent = nullptr);
    ~KvOpenGLProcWidget() override;

    // The editing state publishes here, on the GUI thread, whether a project is open and
    // whether it has a current animation; the ticker reads these flags, never the project,
    // which the GUI thread may delete at any time.
    static void publishCurrent(bool projectOpen, bool hasCurrentAnimation);

    bool event(QEvent* event) override;
    // The checks after the first initialisation: the error box, then the version question.
    void glInit();
    // A repaint when visible with updates enabled.
    void glRender();

    // Both the ticker's and the handler's pass: posts a render event when one is due.
    void onProgress() override;
    void onInitializeGL() override;
    void onResizeGL(int, int) override {}
    void onPaintGL() override;

private:
    bool initPosted_ = false;
    std::atomic<bool> renderPending_{false};
};
