#pragma once
// The base of every OpenGL view. It draws nothing itself: the Qt OpenGL and input callbacks
// become calls on one handler that the view sets, and its ticker's passes reach the handler
// as onProgress() on the shared ticker thread.

#include "foundation/thread/thread.h"

#include <QOpenGLWidget>

#include <atomic>

class KvOpenGLWidget : public QOpenGLWidget, public KvThread::EventHandler {
public:
    // Codes are Qt's own: buttons, modifier bits, key codes, focus and context-menu reasons.
    // Mouse positions are in the widget's logical pixels; the context menu's is global.
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onInitializeGL() {}
        virtual void onResizeGL(int w, int h) { (void)w, (void)h; }
        virtual void onPaintGL() {}
        virtual void onMouseDown(float x, float y, int button, int modifiers, bool dblclick)
        {
            (void)x, (void)y, (void)button, (void)modifiers, (void)dblclick;
        }
        virtual void onMouseUp(float x, float y, int button, int modifiers)
        {
            (void)x, (void)y, (void)button, (void)modifiers;
        }
        virtual void onMouseMove(float x, float y, int button, int modifiers)
        {
            (void)x, (void)y, (void)button, (void)modifiers;
        }
        virtual void onMouseWheel(int delta, int modifiers) { (void)delta, (void)modifiers; }
        virtual void onKeyDown(int key, int modifiers) { (void)key, (void)modifiers; }
        virtual void onKeyUp(int key, int modifiers) { (void)key, (void)modifiers; }
        virtual void onActive(int reason) { (void)reason; }
        virtual void onDeactive(int reason) { (void)reason; }
        virtual void onEnter() {}
        virtual void onLeave() {}
        virtual void onContextMenu(float x, float y, int reason) { (void)x, (void)y, (void)reason; }
        // On the ticker thread: read flags and post events only.
        virtual void onProgress() {}
        // After onProgress: whether the next pass is needed without a KvThread::wake().
        virtual bool wantsNextPass() const { return true; }
    };

    explicit KvOpenGLWidget(QWidget* parent = nullptr);
    ~KvOpenGLWidget() override;

    // Set right after construction, before the first show; null drops every callback.
    void setEventHandler(EventHandler* handler)
    {
        handler_.store(handler);
        KvThread::wake();
    }
    // Switch the handler's onProgress() calls on and off; repeated calls are harmless.
    void start();
    void stop();
    // The size last passed to resizeGL, 0 before it.
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // The ticker's pass, on the ticker thread.
    void onProgress() override;
    bool wantsNextPass() const override;

private:
    EventHandler* handler() const { return handler_.load(); }

    KvThread* ticker_;
    std::atomic<EventHandler*> handler_{nullptr};
    bool initialized_ = false;
    int width_ = 0;
    int height_ = 0;
    // The press Qt marks as the second of a double click already told the handler.
    bool doublePressTold_ = false;
};
