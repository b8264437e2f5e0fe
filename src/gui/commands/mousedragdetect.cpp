/*
 * Keeps one flag, set and cleared by the events passing through the filter, and answers the static
 * question from the newest instance.
 */
#include "gui/commands/mousedragdetect.h"

#include <QEvent>

MouseDragDetect::MouseDragDetect() { _myinst = this; }

MouseDragDetect::~MouseDragDetect()
{
    // Destroying an older detector must not unhook a newer one.
    if (_myinst == this)
        _myinst = nullptr;
}

bool MouseDragDetect::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::DragMove:
        dragging = true;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::DragLeave:
    case QEvent::Drop:
        dragging = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool MouseDragDetect::isMouseDraging() { return _myinst && _myinst->dragging; }
