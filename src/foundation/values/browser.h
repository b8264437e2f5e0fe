#pragma once
// Opens a URL in the user's default browser through the desktop services. Without a GUI
// application (tests, --nogui) nothing is opened and the answer is false.

#include <string>

class KvBrowser {
public:
    static bool KvUtOpenUrl(const char* url);
    static bool KvUtOpenUrl(const std::string& url);
};
