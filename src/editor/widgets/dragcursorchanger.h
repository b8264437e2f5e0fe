#pragma once
// Shows a drag cursor while the pointer is over a widget or a button is held on it. The
// owning widget hands it every event it receives.

#include <QCursor>

class QEvent;
class QWidget;

class KvDragCursorChanger {
public:
    KvDragCursorChanger(QWidget* widget, const QCursor& cursor);
    ~KvDragCursorChanger();
    KvDragCursorChanger(const KvDragCursorChanger&) = delete;
    KvDragCursorChanger& operator=(const KvDragCursorChanger&) = delete;

    // True when the state changed.
    bool proc(QEvent* event);
    bool isEnter() const { return m_state & Inside; }
    bool isMousePress() const { return m_state & Pressed; }

private:
    enum : unsigned { Inside = 1, Pressed = 2 };
    void enter_(unsigned bit);
    void leave_(unsigned bits);

    QWidget* m_widget;
    QCursor m_cursor;
    unsigned m_state = 0;
};
