#include "gui/tools/safemenu.h"

#include <QEvent>

SafeMenu::SafeMenu(QWidget* parent) : QMenu(parent) {}

SafeMenu::SafeMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

bool SafeMenu::event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && !isVisible()) {
        event->ignore();
        return true;
    }
    return QMenu::event(event);
}
