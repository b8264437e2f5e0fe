#pragma once
// Where the popups of the editor open: at a screen point, moved left and up where needed so
// that they stay inside the available area of the screen.

#include <QPoint>
#include <QRect>

class QWidget;

namespace KvPopupPlacement {
// The available area of the active window's screen, or of the primary screen.
QRect screenRegion();
// The mouse cursor in global coordinates.
QPoint cursorPosition();
// Fits the popup to its contents and puts its top-left corner at pos, inside the region.
void place(QWidget* popup, const QPoint& pos);
} // namespace KvPopupPlacement
