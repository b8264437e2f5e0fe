/*
 * Turns Qt's OpenGL, input and focus callbacks into calls on a single handler, and passes the
 * ticker's passes on to it as well. Each callback loads the atomic handler pointer once into a
 * local and drops the event when it is null, so the pointer can't become null between test and
 * call. The first GL callback initialises the handler and then starts the ticker.
 */
#include "gui/widgets/openglwidget.h"

#include "foundation/qtsupport/trackpadwheel.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

KvOpenGLWidget::KvOpenGLWidget(QWidget* parent)
    : QOpenGLWidget(parent), ticker_(new KvThread(this))
{
}

// The ticker calls back into this object, so it is stopped before it is deleted. A derived part is
// already destroyed by now, which is why a subclass that acts as its own handler has to call
// stop() in its own destructor.
KvOpenGLWidget::~KvOpenGLWidget()
{
    ticker_->stop();
    delete ticker_;
}

void KvOpenGLWidget::start() { ticker_->start(); }

void KvOpenGLWidget::stop() { ticker_->stop(); }

void KvOpenGLWidget::initializeGL()
{
    // Qt and the two callbacks below all come through here, but the handler is told once per
    // widget. The flag is set even when no handler exists, so one set later never gets
    // onInitializeGL().
    if (initialized_)
        return;
    if (EventHandler* h = handler())
        h->onInitializeGL();
    initialized_ = true;
    // Started last, so the passes that begin here find a handler that has finished its GL setup.
    ticker_->start();
}

void KvOpenGLWidget::resizeGL(int w, int h)
{
    // Makes sure the handler is initialised before it hears its first size.
    initializeGL();
    width_ = w;
    height_ = h;
    if (EventHandler* target = handler())
        target->onResizeGL(w, h);
}

void KvOpenGLWidget::paintGL()
{
    initializeGL();
    if (EventHandler* h = handler())
        h->onPaintGL();
}

void KvOpenGLWidget::mousePressEvent(QMouseEvent* event)
{
    EventHandler* h = handler();
    if (!h)
        return;
    // Assigned on every handled press, not only on flagged ones, so an ordinary press clears a
    // mark whose double-click event never came.
    const bool dblclick = event->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
    // Qt follows such a press with a double-click event; one call serves both.
    doublePressTold_ = dblclick;
    const QPointF p = event->position();
    h->onMouseDown(float(p.x()), float(p.y()), int(event->button()), int(event->modifiers()),
                   dblclick);
}

void KvOpenGLWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    EventHandler* h = handler();
    if (!h)
        return;
    // With the mark set, a double click reaches the handler as down(false), up, down(true), up.
    // Without it, this event is the only report of the second press and is passed on below.
    if (doublePressTold_) {
        doublePressTold_ = false;
        return;
    }
    const QPointF p = event->position();
    h->onMouseDown(float(p.x()), float(p.y()), int(event->button()), int(event->modifiers()),
                   true);
}

void KvOpenGLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (EventHandler* h = handler()) {
        const QPointF p = event->position();
        h->onMouseUp(float(p.x()), float(p.y()), int(event->button()),
                     int(event->modifiers()));
    }
}

void KvOpenGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (EventHandler* h = handler()) {
        const QPointF p = event->position();
        // Qt gives NoButton, 0, for every move, so a handler that follows a drag has to remember
        // the button from onMouseDown().
        h->onMouseMove(float(p.x()), float(p.y()), int(event->button()),
                       int(event->modifiers()));
    }
}

void KvOpenGLWidget::wheelEvent(QWheelEvent* event)
{
    EventHandler* h = handler();
    if (!h)
        return;
    int delta = 0;
    // A true result ends the matter here: the handler gets no call, and ignoring the event lets Qt
    // offer it to the parent widget.
    if (qtliblayer::adjustWheelDeltaForTrackpad(event, &delta, -1, -1)) {
        event->ignore();
        return;
    }
    h->onMouseWheel(delta, int(event->modifiers()));
}

void KvOpenGLWidget::keyPressEvent(QKeyEvent* event)
{
    if (EventHandler* h = handler())
        h->onKeyDown(event->key(), int(event->modifiers()));
}

void KvOpenGLWidget::keyReleaseEvent(QKeyEvent* event)
{
    // A held key makes Qt send repeated releases as well as presses. Dropping those releases gives
    // the handler many onKeyDown() calls but one onKeyUp(), when the key really goes up.
    if (EventHandler* h = handler(); h && !event->isAutoRepeat())
        h->onKeyUp(event->key(), int(event->modifiers()));
}

void KvOpenGLWidget::focusInEvent(QFocusEvent* event)
{
    if (EventHandler* h = handler())
        h->onActive(int(event->reason()));
}

void KvOpenGLWidget::focusOutEvent(QFocusEvent* event)
{
    if (EventHandler* h = handler())
        h->onDeactive(int(event->reason()));
}

void KvOpenGLWidget::enterEvent(QEnterEvent*)
{
    if (EventHandler* h = handler())
        h->onEnter();
}

void KvOpenGLWidget::leaveEvent(QEvent*)
{
    if (EventHandler* h = handler())
        h->onLeave();
}

void KvOpenGLWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (EventHandler* h = handler()) {
        const QPoint g = event->globalPos();
        h->onContextMenu(float(g.x()), float(g.y()), int(event->reason()));
    }
}

void KvOpenGLWidget::onProgress()
{
    if (EventHandler* h = handler())
        h->onProgress();
}

// Without a handler no further pass is asked for; setEventHandler() wakes the ticker, so a handler
// set later is noticed.
bool KvOpenGLWidget::wantsNextPass() const
{
    const EventHandler* h = handler();
    return h && h->wantsNextPass();
}
