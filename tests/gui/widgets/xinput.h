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
// A key by its keysym (0xff0d Return, 0xff09 Tab, a Latin-1 letter its own code), with Shift
// held around it where the server's map puts the symbol on the shifted level, and another key
// held around it where one is named (0xffe3 Control_L for a Ctrl chord).
bool xKeySym(unsigned keysym, unsigned heldKeysym = 0);
// Each character typed as its key (Latin-1; "\n" as Return), at the pace of the given gap.
bool xType(const QString& text, int gapMs = 15);
// The server's key code giving the key symbol without Shift, 0 when its key map has none.
int xKeycodeOf(unsigned keysym);
// A key symbol's key pressed or let go, as one half of a typed key or a held modifier.
bool xKeyHalf(unsigned keysym, bool press);
// Control held while the key symbol is pressed and let go (Control+A selects a box's text).
bool xControl(unsigned keysym);
// Lets Qt read and deliver what the server sent back.
void xSettle(int ms = 50);

} // namespace kvtest
