#pragma once
// What "Cut", "Copy", "Paste" and "Delete" become in each panel that translates them. The
// panels answer with these, and the dispatcher applies them to the dock that last had the
// focus. Every other name comes back unchanged; the empty name means the panel has no such
// command.

#include "gui/commands/commandhost.h"

#include <QString>

QString KvTimeLineClipboardAlias(KvTimeLinePress lastPress, const QString& name);
QString KvLayoutClipboardAlias(const QString& name);
QString KvCurveEditorClipboardAlias(const QString& name);
QString KvProjectTreeClipboardAlias(KvProjectTreeItem selected, const QString& name);
QString KvCellListClipboardAlias(const QString& name);

// The alias of the given dock's panel; unchanged for a dock that translates nothing.
QString KvClipboardAlias(const KvActiveDock& dock, const QString& name);
