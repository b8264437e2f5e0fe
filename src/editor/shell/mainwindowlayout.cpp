/*
 * Saves a main window's arrangement to a JSON file and applies it again. Both directions build the
 * path from the same folder and key the entry by the window's object name, so that name must be
 * set and unchanged between saving and restoring. Restoring reads the geometry and state texts
 * only.
 */
#include "editor/shell/mainwindowlayout.h"

#include "foundation/qtsupport/appdatafolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QSaveFile>

namespace {

QString layoutFile(const QString& name) { return KvLayoutFolderPath() + QLatin1Char('/') + name; }

QString sizeText(int a, int b) { return QStringLiteral("%1,%2").arg(a).arg(b); }

} // namespace

QString KvLayoutFolderPath()
{
    return qtliblayer::getApplicationDataFolderAppendPath(QStringLiteral("LayoutSettings"));
}

bool KvLayoutFileExists(const QString& name) { return QFile::exists(layoutFile(name)); }

bool KvSaveMainWindowLayout(QMainWindow* window, const QString& name)
{
    QDir().mkpath(KvLayoutFolderPath());
    QJsonObject entry;
    entry.insert(QStringLiteral("geometry"), QString::fromLatin1(window->saveGeometry().toHex()));
    entry.insert(QStringLiteral("maximize"),
                 window->isMaximized() ? QStringLiteral("true") : QStringLiteral("false"));
    entry.insert(QStringLiteral("pos"), sizeText(window->frameGeometry().x(), window->frameGeometry().y()));
    entry.insert(QStringLiteral("size"), sizeText(window->width(), window->height()));
    entry.insert(QStringLiteral("state"), QString::fromLatin1(window->saveState(0).toHex()));
    QJsonObject root;
    root.insert(window->objectName(), entry);
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed save
    // leaves the earlier layout intact. A failed write also makes commit() return false, which
    // covers the unchecked write below.
    QSaveFile file(layoutFile(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return file.commit();
}

bool KvRestoreMainWindowLayout(QMainWindow* window, const QString& name)
{
    QFile file(layoutFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Malformed JSON or a missing entry ends as an empty object, so both isString() tests fail and
    // the result is still true.
    const QJsonObject entry =
        QJsonDocument::fromJson(file.readAll()).object().value(window->objectName()).toObject();
    const QJsonValue geometry = entry.value(QStringLiteral("geometry"));
    if (geometry.isString())
        window->restoreGeometry(QByteArray::fromHex(geometry.toString().toLatin1()));
    const QJsonValue state = entry.value(QStringLiteral("state"));
    // The 0 must equal the version given to saveState, or Qt rejects the state.
    if (state.isString())
        window->restoreState(QByteArray::fromHex(state.toString().toLatin1()), 0);
    return true;
}
