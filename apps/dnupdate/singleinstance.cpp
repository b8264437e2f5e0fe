#include "singleinstance.h"

#include "dnstrings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
QString& serverName()
{
    static QString name;
    return name;
}

// Set when the last ask found the name but nobody listening behind it.
bool& staleName()
{
    static bool stale = false;
    return stale;
}

// The socket lives in the user's private runtime folder, not in the shared temporary one.
QString serverPath()
{
    QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder + QLatin1Char('/') + serverName();
}
} // namespace

QString DnSingleInstanceName(const QByteArray& programPath)
{
    return QStringLiteral("dnu_qtsv_") +
           QString::fromLatin1(QCryptographicHash::hash(programPath, QCryptographicHash::Md5).toHex());
}

void DnSetSingleInstanceName(const QString& name) { serverName() = name; }

bool PreventMultiBootReadData(const QByteArray& request, QString& reply)
{
    QLocalSocket socket;
    socket.connectToServer(serverPath(), QIODevice::ReadWrite);
    if (!socket.waitForConnected(300)) {
        staleName() = socket.error() == QLocalSocket::ConnectionRefusedError;
        return false;
    }
    staleName() = false;
    socket.write(request);
    if (!socket.waitForBytesWritten(300) || !socket.waitForReadyRead(300))
        return false;
    reply = QString::fromUtf8(socket.readAll());
    return true;
}

bool PreventMultiBootStartService()
{
    // With access options the server binds beside the name and renames over it, which would
    // take the name from a running instance: a name in use is left alone, a stale one removed.
    if (QFileInfo::exists(serverPath())) {
        if (!staleName())
            return false;
        QLocalServer::removeServer(serverPath());
    }
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverPath())) {
        delete server;
        return false;
    }
    server->setParent(QCoreApplication::instance());
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write(DnGUIStringArgs("ButtonOk").toUtf8());
            });
        }
    });
    return true;
}
