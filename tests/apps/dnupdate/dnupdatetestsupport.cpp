#include "dnupdatetestsupport.h"

#include "settingfile.h"
#include "updateinfo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineView>

#include <atomic>
#include <cstdlib>

namespace dntest {
QString tempDir(const QString& hint)
{
    static std::atomic<int> counter{0};
    const QString base = QString::fromLocal8Bit(qgetenv("DNUPDATE_TEST_ROOT"));
    const QString path = base + QStringLiteral("/") + hint + QString::number(++counter);
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixture(const QString& name) { return QStringLiteral(DNUPDATE_FIXTURES "/") + name; }

HttpsServer::HttpsServer(bool plain)
    : root_(tempDir(QStringLiteral("www"))), log_(tempDir(QStringLiteral("log")) + "/requests.log"), plain_(plain)
{
    writeFile(log_, {});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {QStringLiteral(DNUPDATE_TEST_SERVER), "--root", root_, "--cert",
                             fixture("server.pem"), "--key", fixture("server.key"), "--log", log_,
                             "--lifetime", "240"};
    if (plain)
        arguments << "--plain";
    process_.start(QStringLiteral("python3"), arguments);
    if (!process_.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(15000);
    while (!process_.canReadLine() && !deadline.hasExpired())
        process_.waitForReadyRead(200);
    port_ = process_.readLine().trimmed().toInt();
}

HttpsServer::~HttpsServer()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString HttpsServer::url(const QString& path, const QString& host) const
{
    return QStringLiteral("%1://%2:%3%4").arg(plain_ ? "http" : "https", host).arg(port_).arg(path);
}

void HttpsServer::serve(const QString& path, const QByteArray& content, const QByteArray& route)
{
    writeFile(root_ + path, content);
    if (!route.isEmpty())
        writeFile(root_ + path + ".route", route);
    else
        QFile::remove(root_ + path + ".route");
}

QStringList HttpsServer::requests() const
{
    return QString::fromUtf8(readFile(log_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

RecordingOpener::RecordingOpener()
{
    const QString bin = tempDir(QStringLiteral("bin"));
    log_ = bin + "/calls.log";
    writeFile(log_, {});
    const QString script = bin + "/xdg-open";
    writeFile(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(log_).toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ExeOther |
                                      QFileDevice::ReadOther);
    oldPath_ = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + oldPath_);
}

RecordingOpener::~RecordingOpener() { qputenv("PATH", oldPath_); }

QStringList RecordingOpener::calls() const
{
    return QString::fromUtf8(readFile(log_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

BoxAnswerer::BoxAnswerer()
{
    timer_.setInterval(30);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("dntestSeen").toBool())
                continue;
            box->setProperty("dntestSeen", true);
            boxes.append({box->icon(), box->windowTitle(), box->text()});
            if (box->defaultButton())
                box->defaultButton()->click();
            else
                box->done(QMessageBox::Ok);
        }
    });
    timer_.start();
}

void resetSettings(const QString& dataLocation)
{
    g_settingData = SettingData();
    g_settingData.dataLocation = dataLocation;
    g_settingData.DataPath = QStringLiteral("Kelvora7/Brixol Update");
    g_settingData.UpdateHost = QStringLiteral("127.0.0.1");
    g_settingData.DownloadDomain = QStringLiteral(".0.0.1");
    g_settingData.CAFile = fixture("server.pem");
    g_settingData.InstallerTypes = QString::fromLatin1(kDnDefaultInstallerTypes);
    g_localUpdateCheck = false;
}

QVariant runScript(QWebEngineView* view, const QString& code)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(code, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    return result;
}

bool waitFor(const std::function<bool()>& pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}
} // namespace dntest
