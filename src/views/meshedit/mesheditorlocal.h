#pragma once
// What the mesh editor's source files share and nothing else uses.

#include "foundation/qtsupport/guistring.h"
#include "gui/commands/command.h"

#include <QString>

namespace meshedit {

inline QString ui(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

inline bool checked(const char* command)
{
    return gCommandController.getCommand(QString::fromLatin1(command))->isChecked();
}

} // namespace meshedit
