/*
 * Parses a text leniently into a URL, checks its scheme and parts, and passes it to the desktop
 * services only if the check succeeds.
 */
#include "foundation/values/browser.h"

#include "foundation/log/log.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {

QUrl parsed(const std::string& url) { return QUrl(QString::fromLocal8Bit(url.c_str()), QUrl::TolerantMode); }

bool isAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("file") && !url.path().isEmpty();
}

} // namespace

bool KvBrowser::isAddress(const std::string& url) { return ::isAddress(parsed(url)); }

bool KvBrowser::KvUtOpenUrl(const char* url)
{
    if (!url)
        return false;
    const QUrl address = parsed(url);
    if (!::isAddress(address)) {
        KvLog(WRN, "Not an address, not opened: %s", url);
        return false;
    }
    // Opens the same parsed object that was checked, so both steps see one address.
    return QDesktopServices::openUrl(address);
}

bool KvBrowser::KvUtOpenUrl(const std::string& url) { return KvUtOpenUrl(url.c_str()); }
