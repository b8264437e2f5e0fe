#include "gui/shell/eventsolver.h"

#include "gui/commands/commonshortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

template <class Edit>
int keyPress(QEvent* event, Edit* edit)
{
    if (!event || event->type() != QEvent::KeyPress)
        return 0;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QKeySequence typed(QKeyCombination(mods, Qt::Key(key->key())));
    const bool writable = !edit->isReadOnly();
    // A binding of several keys counts from its first.
    const auto bound = [&typed](const QKeySequence& keys) {
        return typed.matches(keys) != QKeySequence::NoMatch;
    };
    bool handled = true;
    if (bound(KvCommonShortcuts::selectAllKeySeq())) {
        edit->selectAll();
    } else if (bound(KvCommonShortcuts::undoKeySeq())) {
        if (writable)
            edit->undo();
    } else if (bound(KvCommonShortcuts::redoKeySeq())) {
        if (writable)
            edit->redo();
    } else if (bound(KvCommonShortcuts::cutKeySeq())) {
        if (writable)
            edit->cut();
    } else if (bound(KvCommonShortcuts::copyKeySeq())) {
        edit->copy();
    } else if (bound(KvCommonShortcuts::pasteKeySeq())) {
        if (writable)
            edit->paste();
    } else {
        // The platform's own keys for the six, where the bindings moved them elsewhere.
        handled = key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Undo) ||
                  key->matches(QKeySequence::Redo) || key->matches(QKeySequence::Cut) ||
                  key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste);
    }
    if (!handled)
        return 0;
    event->accept();
    return 1;
}

void contextMenu(QMenu* menu)
{
    if (!menu)
        return;
    const std::pair<QString, QKeySequence> known[] = {
        {KvCommonShortcuts::defaultSelectAllText(), KvCommonShortcuts::selectAllKeySeq()},
        {KvCommonShortcuts::defaultUndoText(), KvCommonShortcuts::undoKeySeq()},
        {KvCommonShortcuts::defaultRedoText(), KvCommonShortcuts::redoKeySeq()},
        {KvCommonShortcuts::defaultCutText(), KvCommonShortcuts::cutKeySeq()},
        {KvCommonShortcuts::defaultCopyText(), KvCommonShortcuts::copyKeySeq()},
        {KvCommonShortcuts::defaultPasteText(), KvCommonShortcuts::pasteKeySeq()},
    };
    for (QAction* action : menu->actions()) {
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        action->setText(text);
        for (const auto& [name, keys] : known) {
            if (text == name) {
                action->setShortcut(keys);
                break;
            }
        }
    }
}

} // namespace

int KvEventSolver::keyPressLineEdit(QEvent* event, QLineEdit* edit) { return keyPress(event, edit); }

int KvEventSolver::keyPressTextEdit(QEvent* event, QPlainTextEdit* edit)
{
    return keyPress(event, edit);
}

void KvEventSolver::contextMenuLineEdit(QMenu* menu, QLineEdit*) { contextMenu(menu); }

void KvEventSolver::contextMenuTextEdit(QMenu* menu, QPlainTextEdit*) { contextMenu(menu); }
