#include "gui/widgets/lineedit.h"

#include "gui/shell/eventsolver.h"
#include "gui/widgets/editmenu.h"

#include <QEvent>

KvLineEdit::KvLineEdit(QWidget* parent) : QLineEdit(parent) {}

bool KvLineEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && KvEventSolver::keyPressLineEdit(event, this) == 1)
        return true;
    return QLineEdit::event(event);
}

void KvLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!KvRunLineEditMenu(this, event))
        QLineEdit::contextMenuEvent(event);
}
