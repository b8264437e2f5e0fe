#include "proxy.h"

#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace dnlog {

namespace {

std::string env(const char* lowerName, const char* upperName)
{
    for (const char* name : {lowerName, upperName}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return v;
    }
    return {};
}

// The host of a URL, lower case, without brackets, user or port.
std::string hostOfUrl(const std::string& url)
{
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[')
        return lowered(authority.substr(1, authority.find(']') - 1));
    return lowered(authority.substr(0, authority.find(':')));
}

bool isExcluded(const std::string& host)
{
    const std::string list = env("no_proxy", "NO_PROXY");
    size_t pos = 0;
    while (pos <= list.size()) {
        const size_t comma = std::min(list.find(',', pos), list.size());
        std::string entry = lowered(trimmed(list.substr(pos, comma - pos)));
        pos = comma + 1;
        if (entry == "*")
            return true;
        if (!entry.empty() && entry[0] == '[')
            entry = entry.substr(1, entry.find(']') - 1);
        else if (std::count(entry.begin(), entry.end(), ':') == 1)
            entry.erase(entry.find(':'));
        while (!entry.empty() && entry[0] == '.')
            entry.erase(0, 1);
        if (entry.empty())
            continue;
        if (host == entry ||
            (host.size() > entry.size() && host.ends_with(entry) &&
             host[host.size() - entry.size() - 1] == '.'))
            return true;
    }
    return false;
}

// "host:port" from a proxy setting such as "http://user@p.test:3128/".
std::string proxyText(const std::string& setting)
{
    std::string rest = trimmed(setting);
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos)
        rest.erase(0, scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = rest.rfind('@');
    if (at != std::string::npos)
        rest.erase(0, at + 1);
    std::string host;
    std::string port;
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos)
            return {};
        host = rest.substr(0, close + 1);
        if (close + 1 < rest.size() && rest[close + 1] == ':')
            port = rest.substr(close + 2);
    } else {
        const size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos)
            port = rest.substr(colon + 1);
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; }))
        return {};
    if (port.empty() || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
        port = "8080";
    const long number = std::strtol(port.c_str(), nullptr, 10);
    if (number <= 0 || number > 65535)
        port = "8080";
    return host + ":" + port;
}

} // namespace

std::string getProxyForUrl(const std::string& url)
{
    if (isExcluded(hostOfUrl(url)))
        return {};
    for (const auto& names : {std::pair{"https_proxy", "HTTPS_PROXY"}, std::pair{"http_proxy", "HTTP_PROXY"}}) {
        const std::string setting = env(names.first, names.second);
        if (!setting.empty())
            return proxyText(setting);
    }
    return {};
}

bool hasProxyForUrl(const std::string& url) { return !getProxyForUrl(url).empty(); }

} // namespace dnlog
