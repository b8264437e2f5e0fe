#pragma once
// The context menu of the editor's text fields: the edit's standard menu with the common
// shortcuts' keys, run at the click and deleted afterwards.

class QContextMenuEvent;
class QLineEdit;
class QPlainTextEdit;

// False when the edit has no standard menu; the caller then runs its base class's handler.
bool KvRunLineEditMenu(QLineEdit* edit, QContextMenuEvent* event);
bool KvRunTextEditMenu(QPlainTextEdit* edit, QContextMenuEvent* event);
