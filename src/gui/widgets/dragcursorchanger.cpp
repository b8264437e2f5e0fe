/*
 * Turns mouse events into two state bits and keeps one application-wide override cursor while
 * either is set. proc() works out the new state; setState() sets or restores the cursor when the
 * state leaves or reaches 0.
 */
#include "gui/widgets/dragcursorchanger.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

KvDragCursorChanger::KvDragCursorChanger(QWidget* widget, const QCursor& cursor)
    : m_widget(widget), m_cursor(cursor)
{
}

KvDragCursorChanger::~KvDragCursorChanger()
{
    setState(0);
}

void KvDragCursorChanger::setState(int state)
{
    // Override cursors stack, so set and restore must pair: 1 to 3 sets no second cursor.
    if (m_state == 0 && state != 0)
        QApplication::setOverrideCursor(m_cursor);
    else if (m_state != 0 && state == 0)
        QApplication::restoreOverrideCursor();
    m_state = state;
}

bool KvDragCursorChanger::proc(QEvent* event)
{
    const int before = m_state;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setState(m_state | Pressed);
        break;
    case QEvent::Enter:
        setState(m_state | Inside);
        break;
    case QEvent::Leave:
        // Leaving while pressed turns 3 into 2, so the cursor stays until the release.
        if (m_state != 0)
            setState(m_state & ~Inside);
        break;
    case QEvent::MouseButtonRelease:
        if (m_state != 0) {
            // Released outside: the pointer has left as well.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            setState(m_widget && m_widget->rect().contains(at) ? (m_state & ~Pressed) : 0);
        }
        break;
    default:
        break;
    }
    return m_state != before;
}
