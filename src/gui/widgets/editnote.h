#pragma once
// A short note beside a box that says why what was typed there was not taken as typed. A tip
// would go with the release of the key or button that finished the edit; the note stays until
// the user presses a key or a button, or turns the wheel, and goes with its box.

#include <QString>

class QLabel;
class QWidget;

namespace KvEditNote {

// Shows text under anchor (at its left edge, kept on the screen), replacing any other note.
void show(QWidget* anchor, const QString& text);
// The note standing now, null when none.
QLabel* current();

} // namespace KvEditNote
