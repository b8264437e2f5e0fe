#pragma once
// The main window's one hidden 1 x 1 OpenGL widget. Its first initialisation initialises the
// OpenGL layer and tells the user when OpenGL is unusable; on a render tick while a hook is
// registered or a run was asked for, it runs the GL work that belongs to no view (queued
// texture uploads, shader reloads and the OpenGL hooks) in its own context, without a
// repaint: a repaint would make Qt compose and flush the whole window. All contexts are
// shared, so what it uploads every view sees.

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

    bool event(QEvent* event) override;
    // The checks after the first initialisation: the error box, then the version question.
    void glInit();
    // One run of the work with the widget's context made current, once it has one.
    void glRender();

    // Both the ticker's and the handler's pass: posts a render event when one is due.
    void onProgress() override;
    // Only while a render is on its way or a hook is registered or asked for.
    bool wantsNextPass() const override;
    void onInitializeGL() override;
    void onResizeGL(int, int) override {}
    void onPaintGL() override;

private:
    void runWork_();

    bool initPosted_ = false;
    std::atomic<bool> renderPending_{false};
};
