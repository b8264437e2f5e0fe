#pragma once
// Shows a drag cursor while the pointer is over a widget or a button is held on it. The
// owning widget passes it every event it receives and keeps handling the event itself.

#include <QCursor>

class QEvent;
class QWidget;

class KvDragCursorChanger {
public:
    KvDragCursorChanger(QWidget* widget, const QCursor& cursor);
    ~KvDragCursorChanger();
    KvDragCursorChanger(const KvDragCursorChanger&) = delete;
    KvDragCursorChanger& operator=(const KvDragCursorChanger&) = delete;

    // True when the hover or press state changed.
    bool proc(QEvent* event);
    bool isEnter() const { return (m_state & Inside) != 0; }
    bool isMousePress() const { return (m_state & Pressed) != 0; }

private:
    enum { Inside = 1, Pressed = 2 };
    void setState(int state);

    QWidget* m_widget;
    QCursor m_cursor;
    int m_state = 0;
};
