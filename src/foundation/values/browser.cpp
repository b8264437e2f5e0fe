#include "foundation/values/browser.h"

#include <QString>
#include <QUrl>

#include <mutex>

namespace {
std::mutex& openerMutex()
{
    static std::mutex m;
    return m;
}

KvBrowser::Opener& opener()
{
    static KvBrowser::Opener o;
    return o;
}
} // namespace

void KvBrowser::setOpener(Opener o)
{
    std::lock_guard<std::mutex> lock(openerMutex());
    opener() = std::move(o);
}

bool KvBrowser::KvUtOpenUrl(const char* url)
{
    if (!url)
        return false;
    Opener o;
    {
        std::lock_guard<std::mutex> lock(openerMutex());
        o = opener();
    }
    if (!o)
        return false;
    return o(QUrl(QString::fromLocal8Bit(url), QUrl::TolerantMode));
}

bool KvBrowser::KvUtOpenUrl(const std::string& url) { return KvUtOpenUrl(url.c_str()); }
