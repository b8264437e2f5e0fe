#pragma once
// Where the usage records are uploaded: the build's values, which an optional "usage.json"
// in the data folder overrides member by member. The file holds a password: it is read only
// when it belongs to the user and nobody else may read or write it (0600).

#include <string>

struct KvUsageServerSettings {
    std::string host;
    // Empty: the sender's own default (443).
    std::string port;
    // Empty: the system's certificate authorities.
    std::string caFile;
    std::string user;
    std::string password;
    std::string userAgent;
};

// The build's values.
KvUsageServerSettings KvDefaultUsageServerSettings();
// The build's values with what folder/"usage.json" sets; a file others may read, or that
// does not parse, is ignored with one WRN line that never holds its content.
KvUsageServerSettings KvReadUsageServerSettings(const std::string& folder);
