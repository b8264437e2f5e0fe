#pragma once
// Where the popups of the editor open: at a screen point, moved left and up where needed so
// that they stay inside the available area of the screen.

#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace KvPopupPlacement {
// The available area of the active window's screen, or of the primary screen.
QRect screenRegion();
// The mouse cursor in global coordinates.
QPoint cursorPosition();
// Fits the popup to its contents and puts its top-left corner at pos, inside the region.
void place(QWidget* popup, const QPoint& pos);
// Shows the window with the top-left corner of its frame at pos, moved inside the region.
// A layout may still grow a window when it is shown, so it is placed again once it is.
void showInside(QWidget* window, const QPoint& pos, const QRect& region);
// Moves the window's frame inside the region, shrinking it to the region where it is larger.
void keepInside(QWidget* window, const QRect& region);
// The window's frame, title bar included, as its window system last told it: a widget's own
// frame geometry is brought up to date only when it moves or is resized.
QRect frameOf(const QWidget* window);
// Runs `then` once the window manager has framed the shown window: at once where its frame
// is known, never where it stays unframed or is hidden first.
void whenFramed(QWidget* window, std::function<void()> then);
} // namespace KvPopupPlacement
