#pragma once
// Real pointer input through the X server (the XTEST extension), so that Qt sees what a user
// makes: spontaneous wheel events, double clicks it pairs itself, context-menu presses.

#include <QPoint>
#include <QString>

namespace kvtest {

// Puts the pointer back where it was, so that it never rests over another test's window
// (the display is shared by the test programs running beside this one). Tests using real
// input keep their windows in the screen's lower right, away from where windows open.
class XPointerScope {
public:
    XPointerScope();
    ~XPointerScope();
    XPointerScope(const XPointerScope&) = delete;
    XPointerScope& operator=(const XPointerScope&) = delete;

private:
    QPoint start_;
    bool known_ = false;
};

// False when there is no X connection or no XTEST.
bool xMovePointer(QPoint global);
// X button numbers: 1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down.
bool xButton(int button, bool press);
bool xClick(int button);
// A key pressed and let go by its X key code (9 is Escape on the server's own key map): it
// reaches the window that has the keyboard focus, as a typed key does.
bool xKey(int keycode);
// The server's key code of an X key symbol (0x30 is the digit 0, 0xff0d Return, 0xff09 Tab,
// 0xffe3 the left Control), 0 when its key map has none.
int xKeycodeOf(unsigned keysym);
// A key symbol pressed or let go, as one half of a typed key.
bool xKeysym(unsigned keysym, bool press);
// Each character pressed and let go in turn, at a typist's pace (digits, lower-case letters,
// "," "." "-" and blanks; false for a character the key map lacks).
bool xType(const QString& text);
// Control held while the key symbol is pressed and let go (Control+A selects a box's text).
bool xControl(unsigned keysym);
// Lets Qt read and deliver what the server sent back.
void xSettle(int ms = 50);

} // namespace kvtest
