/*
 * Watches key events as a filter to keep spaceHeld current, and lets them all through.
 */
#include "app/shell/globalkeyeventhandler.h"

#include <QKeyEvent>

KvGlobalKeyEventHandler* KvGlobalKeyEventHandler::instance()
{
    static KvGlobalKeyEventHandler* handler = new KvGlobalKeyEventHandler;
    return handler;
}

bool KvGlobalKeyEventHandler::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat can send releases while the key is still down, which would clear the flag too
    // early.
    if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
        spaceHeld = type == QEvent::KeyPress;
    return false;
}
