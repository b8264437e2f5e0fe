#pragma once
// What the effect editor's source files share and nothing else uses.

#include "foundation/qtsupport/guistring.h"

#include <QString>

namespace effecteditor {

inline QString ui(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

} // namespace effecteditor
