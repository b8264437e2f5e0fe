/*
 * Runs a text field's context menu: both entry points pass their own menu hook to one template,
 * which builds the menu, lets the hook adjust it and blocks in exec. The event is accepted only
 * after the menu has run.
 */
#include "gui/widgets/editmenu.h"

#include "gui/shell/eventsolver.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <memory>

namespace {

template <class Edit>
bool runMenu(Edit* edit, QContextMenuEvent* event, void (*solve)(QMenu*, Edit*))
{
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    if (!menu)
        return false;
    solve(menu.get(), edit);
    menu->exec(event->globalPos());
    event->accept();
    return true;
}

} // namespace

bool KvRunLineEditMenu(QLineEdit* edit, QContextMenuEvent* event)
{
    return runMenu(edit, event, &KvEventSolver::contextMenuLineEdit);
}

bool KvRunTextEditMenu(QPlainTextEdit* edit, QContextMenuEvent* event)
{
    return runMenu(edit, event, &KvEventSolver::contextMenuTextEdit);
}
