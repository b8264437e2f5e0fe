#pragma once
// Small helpers every updater dialog shares.
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace Utility {
// A dialog frame with a title bar and only a close button, fixed at its current size.
void MakeFixedDialog(QWidget* dialog, bool);
// Exchanges the places of two buttons when swap is set and both exist.
void SwapButtons(bool swap, QPushButton* first, QPushButton* second);
// Fits the shown window on the primary screen and centres it there: an axis on which the
// frame is larger than the screen by more than a pixel takes the screen's size and place 0.
// Screen coordinates are used as they are, without the screen's own origin.
void FitOnPrimaryScreen(QWidget* window);
// The MD5 digest of the file as 32 lower-case hex digits; empty when it cannot be read.
QString CalculateFileMD5(const QString& path);
} // namespace Utility
