#pragma once
// The folder of the editor's own data: options, log, backups.

#include <QString>

namespace qtliblayer {

// The platform's writable generic data location, "/" and the product folder name.
QString getApplicationDataFolder();

} // namespace qtliblayer
