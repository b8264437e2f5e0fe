#include "gui/widgets/integeredit.h"

#include "gui/shell/eventsolver.h"
#include "gui/widgets/editmenu.h"

#include <QEvent>

#include <QLineEdit>

KvIntegerEdit::KvIntegerEdit(QWidget* parent) : QSpinBox(parent) {}

void KvIntegerEdit::setWheelEventEnabledWhenUnfocused(bool enabled)
{
    m_wheelWhenUnfocused = enabled;
    // A spin box takes the focus from the wheel by default, which would defeat the rule.
    setFocusPolicy(enabled ? Qt::WheelFocus : Qt::StrongFocus);
}

bool KvIntegerEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        KvEventSolver::keyPressLineEdit(event, lineEdit()) == 1)
        return true;
    if (event->type() == QEvent::Wheel && !m_wheelWhenUnfocused && !hasFocus()) {
        event->accept();
        return true;
    }
    return QSpinBox::event(event);
}

void KvIntegerEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!KvRunLineEditMenu(lineEdit(), event))
        QSpinBox::contextMenuEvent(event);
}

KvDecimalEdit::KvDecimalEdit(QWidget* parent) : QDoubleSpinBox(parent) {}

bool KvDecimalEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        KvEventSolver::keyPressLineEdit(event, lineEdit()) == 1)
        return true;
    return QDoubleSpinBox::event(event);
}

void KvDecimalEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!KvRunLineEditMenu(lineEdit(), event))
        QDoubleSpinBox::contextMenuEvent(event);
}
