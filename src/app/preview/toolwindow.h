#pragma once
// What the floating tool windows (the preview window and the snippet panel) share: opening
// from and closing into the working layout file, and the exchange with their settings record.

class KvWindowSettings;
class QWidget;

// Restores the window's registered state from "default.json", moves it to the mouse when
// asked and it is hidden, shows it and saves every window state.
void KvOpenToolWindow(QWidget* window, bool atCursor);
// Hides it and saves every window state.
void KvCloseToolWindow(QWidget* window);
// Place, size and visibility, and fullScreen as the record's maximised flag.
void KvGetToolWindowSettings(const QWidget* window, bool fullScreen, KvWindowSettings* settings);
// The record's place and visibility; its maximised flag is returned for the window to keep.
bool KvSetToolWindowSettings(QWidget* window, const KvWindowSettings& settings);
