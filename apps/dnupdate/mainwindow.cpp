#include "mainwindow.h"

#include <QFileInfo>
#include <QLocale>

QString MainWindow::GetDNUpdateXMLPath(QString base)
{
    const QString language = QLocale().name().left(2);
    const QString localised = base + QStringLiteral("/dnupdate.") + language + QStringLiteral(".xml");
    if (QFileInfo::exists(localised))
        return localised;
    return base + QStringLiteral("/dnupdate.xml");
}
