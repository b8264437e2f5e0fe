#pragma once
// A key and a click through the X server at a person's pace, for the program tests.

#include "xinput.h"

#include <QPoint>
#include <QWidget>

namespace kvprogram {

// X key symbols of the keys the tests press.
constexpr unsigned kReturnKey = 0xff0d;
constexpr unsigned kTabKey = 0xff09;
constexpr unsigned kEscapeKey = 0xff1b;
constexpr unsigned kShiftKey = 0xffe1;
constexpr unsigned kControlKey = 0xffe3;

// A key symbol pressed and let go.
inline void xPress(unsigned keysym)
{
    kvtest::xKeyHalf(keysym, true);
    kvtest::xSettle(90);
    kvtest::xKeyHalf(keysym, false);
    kvtest::xSettle(150);
}

// A left click at the point of the widget.
inline void xClickAt(QWidget* widget, QPoint at)
{
    kvtest::xMovePointer(widget->mapToGlobal(at));
    kvtest::xSettle(120);
    kvtest::xButton(1, true);
    kvtest::xSettle(90);
    kvtest::xButton(1, false);
    kvtest::xSettle(250);
}

} // namespace kvprogram
