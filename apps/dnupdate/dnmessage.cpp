/*
 * Shows modal message boxes and keeps one base folder for the whole process, falling back to the
 * program's own folder while none is set.
 */
#include "dnmessage.h"

#include <QCoreApplication>

namespace {
QString& baseFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void DnShowMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
                   QWidget* parent)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString DnBaseFolder()
{
    return baseFolder().isEmpty() ? QCoreApplication::applicationDirPath() : baseFolder();
}

// An empty folder restores the fallback.
void DnSetBaseFolder(const QString& folder) { baseFolder() = folder; }
