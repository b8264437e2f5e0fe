#include "foundation/qtsupport/appdatafolder.h"

#include "foundation/platform/appfolders.h"

#include <QStandardPaths>

namespace qtliblayer {

QString getApplicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
           QString::fromStdString(KvGetKvDirectoryName());
}

} // namespace qtliblayer
