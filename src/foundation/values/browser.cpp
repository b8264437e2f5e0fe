#include "foundation/values/browser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

bool KvBrowser::KvUtOpenUrl(const char* url)
{
    if (!url)
        return false;
    return QDesktopServices::openUrl(QUrl(QString::fromLocal8Bit(url), QUrl::TolerantMode));
}

bool KvBrowser::KvUtOpenUrl(const std::string& url) { return KvUtOpenUrl(url.c_str()); }
