#pragma once
// Where the popups of the editor open: at a screen point, moved left and up where needed so
// that they stay inside the available area of the screen.

#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace KvPopupPlacement {
// The available area of the screen of `on`; without it, of the active window's screen; with
// neither, of the primary screen.
QRect screenRegion(const QWidget* on = nullptr);
// The mouse cursor in global coordinates.
QPoint cursorPosition();
// Fits the popup to its contents and puts its top-left corner at pos, inside the region.
void place(QWidget* popup, const QPoint& pos);
// Puts the top-left corner of the window's frame at pos, moved inside the region, and does so
// again once the window manager has framed it, when it is shown (now or later: a dialog
// placed before it runs). A window placed by its client area would have its title bar above
// the point, past the screen's top at its edge.
void placeInside(QWidget* window, const QPoint& pos, const QRect& region);
// Shows the window with the top-left corner of its frame at pos, moved inside the region.
// A layout may still grow a window when it is shown, so it is placed again once it is.
void showInside(QWidget* window, const QPoint& pos, const QRect& region);
// The top-left corner that puts the window's frame, sized as it will show and as far as the
// frame is known now, in the middle of the region.
QPoint centredIn(QWidget* window, const QRect& region);
// Puts the frame of a window not shown yet in the middle of the region: the first place of a
// floating window, which every layout saved before the user moves it keeps.
void placeCentred(QWidget* window, const QRect& region);
// Moves the window's frame inside the region, shrinking it to the region where it is larger.
void keepInside(QWidget* window, const QRect& region);
// The window's frame, title bar included, as its window system last told it: a widget's own
// frame geometry is brought up to date only when it moves or is resized.
QRect frameOf(const QWidget* window);
// Runs `then` once the window manager has framed the window: at once where its frame is
// known, for a hidden window once it shows, never where it stays unframed or is hidden first.
void whenFramed(QWidget* window, std::function<void()> then);
} // namespace KvPopupPlacement
