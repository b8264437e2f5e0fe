#pragma once
// The system's proxy for an upload URL, from the proxy environment variables.

#include <string>

namespace dnlog {

// "host:port" (8080 when the setting names no port), or empty for a direct connection.
std::string getProxyForUrl(const std::string& url);
bool hasProxyForUrl(const std::string& url);

} // namespace dnlog
