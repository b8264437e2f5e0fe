// The fatal-error box of a crashed editor. Reads one JSON object from standard input: the
// report ("text", all of it in "full"), the button labels ("copy", "support", "quit"), the
// support page ("url") and, when unsaved work was saved, the notice ("notice"), its button
// ("openFolder") and the folder ("folder"). Copy and the support page keep the box open; Quit
// closes it and ends this program with the status that ends the editor by SIGABRT.
#include "foundation/log/crash.h"
#include "foundation/qtsupport/closeblocker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <cstdio>

namespace {

QString member(const QJsonObject& record, const char* key)
{
    return record.value(QLatin1String(key)).toString();
}

// Only a web address reaches the browser; anything else is named in a box of its own.
void openSupportPage(QWidget* parent, const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
        !url.host().isEmpty()) {
        QDesktopServices::openUrl(url);
        return;
    }
    QMessageBox::warning(parent, QStringLiteral("Fatal error"),
                         QStringLiteral("No page can be opened: \"%1\" is not a web address.").arg(address));
}

void showReport(const QJsonObject& record)
{
    QMessageBox box;
    box.setStyleSheet(
        QStringLiteral("QLabel{font-size: 13px;} QPushButton{ width:120px; font-size: 14px; }"));
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("Fatal error"));
    box.setText(member(record, "text"));
    KvCloseBlocker blocker;
    box.installEventFilter(&blocker);
    QPushButton* copy = box.addButton(member(record, "copy"), QMessageBox::NoRole);
    QPushButton* support = box.addButton(member(record, "support"), QMessageBox::NoRole);
    QPushButton* quit = box.addButton(member(record, "quit"), QMessageBox::NoRole);
    QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* button) {
        blocker.blockClose = button != quit;
        if (button == copy)
            QGuiApplication::clipboard()->setText(member(record, "full"));
        else if (button == support)
            openSupportPage(&box, member(record, "url"));
    });
    do {
        box.exec();
    } while (blocker.blockClose);
}

void showSavedFolder(const QJsonObject& record)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(member(record, "notice"));
    KvCloseBlocker blocker;
    box.installEventFilter(&blocker);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* open = box.addButton(member(record, "openFolder"), QMessageBox::NoRole);
    box.setDefaultButton(ok);
    QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* button) {
        blocker.blockClose = button == open;
        if (button == open)
            QDesktopServices::openUrl(QUrl::fromLocalFile(member(record, "folder")));
    });
    do {
        box.exec();
    } while (blocker.blockClose);
}

} // namespace

int main(int argc, char** argv)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return kKvCrashEndByAbort;
    const QJsonObject record = QJsonDocument::fromJson(in.readAll()).object();
    QApplication app(argc, argv);
    // The name an untitled box shows, as the editor's own would.
    QApplication::setApplicationName(QStringLiteral("Kelvora7"));
    if (!record.isEmpty()) {
        showReport(record);
        if (!member(record, "notice").isEmpty())
            showSavedFolder(record);
    } else {
        std::fputs("kvfatalbox: no report on standard input\n", stderr);
    }
    return kKvCrashEndByAbort;
}
