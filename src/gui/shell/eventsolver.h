#pragma once
// The editing keys and context menus of every text field of the editor: Select All, Undo,
// Redo, Cut, Copy and Paste follow the common shortcuts, and the platform's own keys for them
// do nothing by themselves, so one binding holds everywhere.

class QEvent;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

class KvEventSolver {
public:
    // 1 when the event was a key press of one of the six actions (and is accepted), else 0.
    static int keyPressLineEdit(QEvent* event, QLineEdit* edit);
    static int keyPressTextEdit(QEvent* event, QPlainTextEdit* edit);
    // Gives the standard context menu's six actions the common shortcuts' keys.
    static void contextMenuLineEdit(QMenu* menu, QLineEdit* edit);
    static void contextMenuTextEdit(QMenu* menu, QPlainTextEdit* edit);
};
