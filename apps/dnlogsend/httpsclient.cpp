#include "httpsclient.h"

#include "proxy.h"
#include "settings.h"
#include "text.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dnlog {

namespace {

struct CaseBlindLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const int ca = std::tolower(static_cast<unsigned char>(a[i]));
            const int cb = std::tolower(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

// Name and value pairs from lines "name: value"; a line without a colon is a name alone.
std::vector<std::pair<std::string, std::string>> splitLines(const std::string& lines)
{
    std::vector<std::pair<std::string, std::string>> result;
    size_t pos = 0;
    while (pos < lines.size()) {
        size_t end = lines.find('\n', pos);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(pos, end - pos);
        pos = end + 1;
        if (trimmed(line).empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            result.emplace_back(trimmed(line), std::string());
        else
            result.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return result;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

size_t appendTo(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string escaped(CURL* curl, const std::string& text)
{
    char* e = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    if (!e)
        throw std::runtime_error("escape");
    std::string result(e);
    curl_free(e);
    return result;
}

} // namespace

void initHttpsLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }

DnHttpsClient::DnHttpsClient(std::string h, const std::string& schemeOrPort) : host(std::move(h))
{
    if (schemeOrPort == "https")
        port = "443";
    else if (schemeOrPort == "http")
        port = "80";
    else
        port = schemeOrPort;
}

std::string DnHttpsClient::url() const
{
    std::string u = host.starts_with("https://") ? host : "https://" + host;
    if (!port.empty())
        u += ":" + port;
    if (!path.empty())
        u += path;
    return u;
}

bool DnHttpsClient::request()
{
    if (host.empty())
        return false;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw std::runtime_error("curl_easy_init");
    CURL* c = curl.get();

    std::string target = url();
    std::string query;
    auto addParameter = [&](const std::string& name, const std::string& value) {
        query += query.empty() ? "" : "&";
        query += escaped(c, name);
        if (!value.empty())
            query += "=" + escaped(c, value);
    };
    for (const auto& [name, value] : parameterMap)
        addParameter(name, value);
    for (const auto& [name, value] : splitLines(parameterLines))
        addParameter(name, value);
    if (!query.empty())
        target += "?" + query;

    std::map<std::string, std::string, CaseBlindLess> headers;
    for (const auto& [name, value] : headerMap)
        headers[trimmed(name)] = trimmed(value);
    for (const auto& [name, value] : splitLines(headerLines))
        headers[name] = value;
    std::unique_ptr<curl_slist, SlistDeleter> list;
    auto addHeader = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (!grown)
            throw std::runtime_error("curl_slist_append");
        (void)list.release();
        list.reset(grown);
    };
    for (const auto& [name, value] : headers) {
        if (name.empty())
            continue;
        // "Name;" is how the library sends a header with an empty value.
        addHeader(value.empty() ? name + ";" : name + ": " + value);
    }
    // The body goes at once; no 100-continue round trip.
    if (headers.find("Expect") == headers.end())
        addHeader("Expect:");

    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Only the proxy found for this request is used, never one the library finds itself.
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    if (!user.empty() && !password.empty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    if (!caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    if (method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
    } else if (method == "PUT" || method == "DELETE") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (!body.empty()) {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "GET");
    }
    if (!body.empty() || method == "POST") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    }
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout);

    DnHttpsResponse response;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, appendTo);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &response.headers);
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        response.status = 0;
        response.error = error[0] ? error : curl_easy_strerror(rc);
    }
    lastResponse = std::move(response);
    return lastResponse.status >= 200 && lastResponse.status <= 299;
}

bool postLogArchive(const std::string& body)
{
    try {
        const LogSendSettings& s = logSendSettings();
        const std::string proxy = getProxyForUrl("https://" + s.host + s.httpsPath);
        DnHttpsClient client(s.host, s.httpsPort.empty() ? std::string("https") : s.httpsPort);
        client.method = "POST";
        client.path = s.httpsPath;
        client.user = s.httpsUser;
        client.password = s.httpsPass;
        client.caFile = s.httpsCA;
        client.headerLines = "Content-Type: application/json\r\nUser-Agent: " + s.httpsUA + "\r\n";
        if (!proxy.empty())
            client.proxy = proxy;
        client.body = body;
        return client.request();
    } catch (...) {
        return false;
    }
}

} // namespace dnlog
