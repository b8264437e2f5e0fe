#pragma once
// Real pointer input through the X server (the XTEST extension), so that Qt sees what a user
// makes: spontaneous wheel events, double clicks it pairs itself, context-menu presses.

#include <QPoint>

namespace kvtest {

// False when there is no X connection or no XTEST.
bool xMovePointer(QPoint global);
// X button numbers: 1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down.
bool xButton(int button, bool press);
bool xClick(int button);
// Lets Qt read and deliver what the server sent back.
void xSettle(int ms = 50);

} // namespace kvtest
