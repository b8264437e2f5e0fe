#pragma once
// Work that waits for a window's first paint, so that nothing the first picture does not
// need holds it back.

#include <QWidget>

#include <functional>

// Runs work on the loop's turn after the window's first paint, not inside it; at once when
// there is no window or it already shows. A window that goes, or does not paint within
// kKvFirstPaintLongestWaitMs, does not lose the work.
constexpr int kKvFirstPaintLongestWaitMs = 5000;
void KvAfterFirstPaint(QWidget* window, std::function<void()> work);
