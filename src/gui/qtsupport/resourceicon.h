#pragma once
// Icons of the program's own pictures. They are named without a suffix, and QIcon(path) then
// sniffs each file's contents through the MIME database (whose first use loads it whole) to
// choose an icon engine; the pictures are bitmaps, so they go to the pixmap engine directly.

#include <QIcon>
#include <QString>

// The icon of the picture at path (a resource or a file), decoded when first drawn or measured;
// a null icon when it does not load.
// A named suffix chooses the engine as QIcon(path) does.
QIcon KvResourceIcon(const QString& path);
