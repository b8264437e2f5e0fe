#pragma once
// The main window's arrangement in the layout folder: the factory layout "origin.json" and
// the working layout "default.json". Each file holds, under the window's object name, its
// geometry and its dock and toolbar arrangement, both as lower-case hexadecimal text.

#include <QString>

class QMainWindow;

// "LayoutSettings" in the application data folder.
QString KvLayoutFolderPath();
bool KvLayoutFileExists(const QString& name);
// Replaces the file, making the folder when missing; false when it cannot be written.
bool KvSaveMainWindowLayout(QMainWindow* window, const QString& name);
// False when the file cannot be read; a file without the window's entry changes nothing.
bool KvRestoreMainWindowLayout(QMainWindow* window, const QString& name);
