#pragma once
// The log sender's settings, read from its command line at start and read-only afterwards.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace dnlog {

struct LogSendSettings {
    bool hasAppId = false;
    std::string appId;
    std::string prefix;
    std::string host;
    std::string httpsPath;
    std::string httpsUser;
    std::string httpsPass;
    std::string httpsUA;
    // The server's certificate authority and port; empty means the system's and 443.
    std::string httpsCA;
    std::string httpsPort;
    int32_t interval = 3600000;
    std::string dataPath;
    std::set<uint64_t> processIds;
    // How long the worker rests between passes and how often the editors are looked for.
    int32_t passPeriod = 5000;
    int32_t livenessPeriod = 60000;
};

// The process-wide settings.
LogSendSettings& logSendSettings();

// Applies every argument (the program path included) to settings. An argument matches an
// option when it begins with the option's name, case ignored; the value is the rest.
void parseCommandLine(const std::vector<std::string>& args, LogSendSettings& settings);

// The environment variable that carries the password when "/HttpsPass:" has no value, so
// that it never shows in the process list.
inline constexpr const char* kPasswordVariable = "DNLOG_HTTPS_PASS";

} // namespace dnlog
