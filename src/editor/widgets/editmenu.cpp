/*
 * Shows the standard Qt context menu of a line or plain text edit, after KvEventSolver has been
 * given the menu.
 */
#include "editor/widgets/editmenu.h"

#include "editor/shell/eventsolver.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <memory>

bool KvRunLineEditMenu(QLineEdit* edit, QContextMenuEvent* event)
{
    // The caller owns this menu. exec returns only once it has closed, so freeing it on return is
    // early enough.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    if (!menu)
        return false;
    KvEventSolver::contextMenuLineEdit(menu.get(), edit);
    menu->exec(event->globalPos());
    event->accept();
    return true;
}

bool KvRunTextEditMenu(QPlainTextEdit* edit, QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    if (!menu)
        return false;
    KvEventSolver::contextMenuTextEdit(menu.get(), edit);
    menu->exec(event->globalPos());
    event->accept();
    return true;
}
