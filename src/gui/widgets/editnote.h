#pragma once
// A short note beside a box that says why what was typed there was not taken as typed. A tip
// would go with the release of the key or button that finished the edit; the note stays until
// the user presses a key or a button, or turns the wheel, and goes with its box.

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace KvEditNote {

// Shows text under anchor, or under the rectangle under of anchor's own coordinates (at its
// left edge, kept on the screen), replacing any other note.
void show(QWidget* anchor, const QString& text, const QRect& under = QRect());
// The note standing now, null when none.
QLabel* current();

} // namespace KvEditNote
