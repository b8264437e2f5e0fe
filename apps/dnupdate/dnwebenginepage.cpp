#include "dnwebenginepage.h"

#include <QProcess>

DnWebEnginePage::~DnWebEnginePage() = default;

QWebEnginePage* DnWebEnginePage::createWindow(QWebEnginePage::WebWindowType)
{
    // Never shown; the page's parent is this page so that it goes with it.
    return new DnWebEnginePage(profile(), this);
}

bool DnWebEnginePage::acceptNavigationRequest(const QUrl& url,
                                              QWebEnginePage::NavigationType type,
                                              bool isMainFrame)
{
    if (type == QWebEnginePage::NavigationTypeLinkClicked) {
        // A page may link anywhere; only web and mail addresses go to the system.
        if (DnIsExternalLinkScheme(url.scheme()))
            DnOpenExternally(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

bool DnIsExternalLinkScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

bool DnOpenExternally(const QUrl& url)
{
    const QString arg = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {arg});
}
