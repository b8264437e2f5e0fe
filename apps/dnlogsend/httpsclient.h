#pragma once
// A small HTTPS client over one libcurl handle, and the log upload request it sends.

#include <map>
#include <string>

namespace dnlog {

struct DnHttpsResponse {
    long status = 0;
    std::string body;
    std::string headers;
    std::string error;
};

class DnHttpsClient {
public:
    // scheme "https" gives port 443, "http" port 80; any other text is the port itself.
    DnHttpsClient(std::string host, const std::string& schemeOrPort);
    virtual ~DnHttpsClient() = default;

    // Sends the request; true on a 2xx answer. A transport failure (time-out, name lookup,
    // TLS) is false. Throws std::runtime_error when the HTTP library cannot be set up.
    virtual bool request();

    // The URL that request() goes to.
    std::string url() const;

    long timeout = 8000;
    DnHttpsResponse lastResponse;
    std::string host;
    std::string port;
    std::string path;
    std::string caFile;
    std::string proxy;
    std::string headerLines;
    std::string user;
    std::string password;
    std::map<std::string, std::string> headerMap;
    std::string method;
    std::map<std::string, std::string> parameterMap;
    std::string parameterLines;
    std::string body;
};

// Once per process, before any thread makes a request.
void initHttpsLibrary();

// The log upload: POST of body to the host and path of the settings. Never throws.
bool postLogArchive(const std::string& body);

} // namespace dnlog
