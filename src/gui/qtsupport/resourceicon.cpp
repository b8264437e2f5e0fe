#include "gui/qtsupport/resourceicon.h"

#include <QFileInfo>
#include <QPixmap>

QIcon KvResourceIcon(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return QIcon(path);
    QIcon icon;
    icon.addPixmap(QPixmap(path));
    return icon;
}
