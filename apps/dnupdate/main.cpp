// The updater: shows the newest update and the maker's news, and fetches the installer.
#include "dnmessage.h"
#include "dnstrings.h"
#include "mainwindow.h"
#include "singleinstance.h"
#include "utility.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QNetworkProxyFactory>

#include <cstdlib>
#include <unistd.h>

namespace {
// The address the system proxy is asked for: the maker's web site.
const char* const kProxyQueryAddress = "https://www.brixol.example/";
} // namespace

int main(int argc, char** argv)
{
    // The web engine's own sandbox cannot run as root.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    DnSetSingleInstanceName(DnSingleInstanceName(QByteArray(argv[0])));

    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QString::fromLatin1(kProxyQueryAddress))));
    if (!proxies.isEmpty())
        QNetworkProxy::setApplicationProxy(proxies.first());

    QFile style(QStringLiteral(":/Style/resource/dn_dark.qss"));
    app.setStyleSheet(style.open(QIODevice::ReadOnly) ? QString::fromUtf8(style.readAll()) : QString());

    DnInstallTranslator(QLocale::system().name());

    QString reply;
    if (PreventMultiBootReadData(DnGUIStringArgs("Name_Boot").toUtf8(), reply)) {
        if (reply != DnGUIStringArgs("ButtonOk"))
            DnShowMessage(QMessageBox::Critical, DnGUIStringArgs("DNUpdateWindowTitle"),
                          DnGUIStringArgs("AlreadyDNUpdateRunning"), nullptr);
        return 0;
    }
    PreventMultiBootStartService();

    auto* window = new MainWindow(nullptr);
    if (window->closedAtStart) {
        delete window;
        return 0;
    }
    window->show();
    Utility::FitOnPrimaryScreen(window);
    const int rc = app.exec();
    delete window;
    return rc;
}
