#pragma once
// Opens a URL in the user's default browser through the desktop services. Only an http or
// https address with a host, or a file address, is handed over: anything else (a text id
// that has no address, another scheme) is refused and logged. Without a GUI application
// (tests, --nogui) nothing is opened and the answer is false.

#include <string>

class KvBrowser {
public:
    static bool KvUtOpenUrl(const char* url);
    static bool KvUtOpenUrl(const std::string& url);
    // Whether url is an http or https address with a host, or a file address.
    static bool isAddress(const std::string& url);
};
