#include "editor/widgets/dragcursorchanger.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

KvDragCursorChanger::KvDragCursorChanger(QWidget* widget, const QCursor& cursor)
    : m_widget(widget), m_cursor(cursor)
{
}

KvDragCursorChanger::~KvDragCursorChanger()
{
    if (m_state)
        QApplication::restoreOverrideCursor();
}

void KvDragCursorChanger::enter_(unsigned bit)
{
    if (!m_state)
        QApplication::setOverrideCursor(m_cursor);
    m_state |= bit;
}

void KvDragCursorChanger::leave_(unsigned bits)
{
    if (!m_state)
        return;
    m_state &= ~bits;
    if (!m_state)
        QApplication::restoreOverrideCursor();
}

bool KvDragCursorChanger::proc(QEvent* event)
{
    const unsigned before = m_state;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        enter_(Pressed);
        break;
    case QEvent::Enter:
        enter_(Inside);
        break;
    case QEvent::Leave:
        leave_(Inside);
        break;
    case QEvent::MouseButtonRelease:
        if (m_state && m_widget) {
            const QPoint p = m_widget->mapFromGlobal(QCursor::pos());
            leave_(m_widget->rect().contains(p) ? unsigned(Pressed) : unsigned(Inside | Pressed));
        }
        break;
    default:
        break;
    }
    return m_state != before;
}
