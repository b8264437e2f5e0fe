#pragma once
// Opens a URL in the user's default browser. The foundation has no desktop services: the
// editor registers the opener (QDesktopServices::openUrl) at start-up; until then nothing
// is opened and the answer is false.

#include <functional>
#include <string>

class QUrl;

class KvBrowser {
public:
    using Opener = std::function<bool(const QUrl& url)>;

    static bool KvUtOpenUrl(const char* url);
    static bool KvUtOpenUrl(const std::string& url);

    static void setOpener(Opener opener);
};
