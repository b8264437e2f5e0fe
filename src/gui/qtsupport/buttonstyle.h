#pragma once
// The rules of the application style sheet that size the editor's own buttons: a non-flat
// KvPushButton is at least 80 x 22 pixels, and a non-flat push button inside a
// KvDialogButtonBox has 4 pixels of padding and is at least 64 x 16. Other push buttons
// keep Qt's sizes. The shell puts these into the application's style sheet.

#include <QString>

QString KvButtonStyleSheet();
