#pragma once
// What the updater's tests share: a loopback HTTPS server, a recording "xdg-open", message
// boxes answered as they appear, and fresh settings aimed at the server.
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>

#include <memory>

class QWebEngineView;

namespace dntest {
// A fresh folder below the test run's private folder.
QString tempDir(const QString& hint = QStringLiteral("t"));
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
QString fixture(const QString& name);

// The loopback HTTPS server (127.0.0.1 only), serving the files of root(); stopped by its
// destructor and bounded in time by itself. A plain one speaks HTTP without TLS.
class HttpsServer {
public:
    explicit HttpsServer(bool plain = false);
    ~HttpsServer();
    bool ok() const { return port_ > 0; }
    const QString& root() const { return root_; }
    // https://127.0.0.1:<port><path> (http:// for a plain one)
    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const;
    // Puts content at path below the root, and a sidecar route (JSON) when given.
    void serve(const QString& path, const QByteArray& content, const QByteArray& route = {});
    // "GET <path>" lines, oldest first.
    QStringList requests() const;

private:
    QProcess process_;
    QString root_;
    QString log_;
    int port_ = 0;
    bool plain_ = false;
};

// A stand-in "xdg-open" first on PATH that records its arguments, one call per line.
class RecordingOpener {
public:
    RecordingOpener();
    ~RecordingOpener();
    QStringList calls() const;

private:
    QString log_;
    QByteArray oldPath_;
};

// Settles every message box that opens while it lives: records its icon and text, then
// presses its default button (OK).
class BoxAnswerer : public QObject {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    BoxAnswerer();
    QList<Box> boxes;

private:
    QTimer timer_;
};

// Fresh settings: feeds on the test server's host, its certificate trusted, data below a
// fresh folder.
void resetSettings(const QString& dataLocation = tempDir(QStringLiteral("data")));

// Runs code in the view's page and answers its result (waits at most 10 s).
QVariant runScript(QWebEngineView* view, const QString& code);

// Waits, running the event loop, until pred holds or ms pass; answers pred().
bool waitFor(const std::function<bool()>& pred, int ms = 10000);
} // namespace dntest
