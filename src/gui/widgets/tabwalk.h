#pragma once
// Tab walks a view's rows down and Shift with Tab up: the key becomes a posted arrow key.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

// Answers whether the key was Tab or Backtab, which is then consumed.
inline bool kvTabWalksRows(QWidget* view, QKeyEvent* key)
{
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    const int next = (key->modifiers() & Qt::ShiftModifier) ? Qt::Key_Up : Qt::Key_Down;
    QCoreApplication::postEvent(
        view, new QKeyEvent(QEvent::KeyPress, next, Qt::NoModifier, QString(), false, 1));
    key->accept();
    return true;
}
