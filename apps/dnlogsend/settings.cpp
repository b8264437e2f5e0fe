#include "settings.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace dnlog {

LogSendSettings& logSendSettings()
{
    static LogSendSettings settings;
    return settings;
}

namespace {

bool matchesOption(const std::string& arg, const char* name)
{
    const size_t n = std::strlen(name);
    if (arg.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(arg[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// A signed decimal after optional white space and sign, clamped to 32 bits; 0 without digits.
int32_t toInt32(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// As atoi does, widened with its sign and kept unsigned.
uint64_t toProcessId(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    const int32_t i = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    return static_cast<uint64_t>(static_cast<int64_t>(i));
}

} // namespace

void parseCommandLine(const std::vector<std::string>& args, LogSendSettings& s)
{
    struct TextOption {
        const char* name;
        std::string LogSendSettings::*field;
    };
    static const TextOption textOptions[] = {
        {"/Prefix:", &LogSendSettings::prefix},       {"/Host:", &LogSendSettings::host},
        {"/HttpsPath:", &LogSendSettings::httpsPath}, {"/HttpsUser:", &LogSendSettings::httpsUser},
        {"/HttpsPass:", &LogSendSettings::httpsPass}, {"/HttpsUA:", &LogSendSettings::httpsUA},
        {"/HttpsCA:", &LogSendSettings::httpsCA},     {"/HttpsPort:", &LogSendSettings::httpsPort},
        {"/DataPath:", &LogSendSettings::dataPath},
    };
    struct NumberOption {
        const char* name;
        int32_t LogSendSettings::*field;
    };
    static const NumberOption numberOptions[] = {
        {"/Interval:", &LogSendSettings::interval},
        {"/PassPeriod:", &LogSendSettings::passPeriod},
        {"/LivenessPeriod:", &LogSendSettings::livenessPeriod},
    };
    for (const std::string& arg : args) {
        if (matchesOption(arg, "/AppID:")) {
            s.hasAppId = true;
            s.appId = arg.substr(std::strlen("/AppID:"));
        }
        if (matchesOption(arg, "/ProcessID:"))
            s.processIds.insert(toProcessId(arg.substr(std::strlen("/ProcessID:"))));
        for (const TextOption& o : textOptions) {
            if (matchesOption(arg, o.name))
                s.*o.field = arg.substr(std::strlen(o.name));
        }
        for (const NumberOption& o : numberOptions) {
            if (matchesOption(arg, o.name))
                s.*o.field = toInt32(arg.substr(std::strlen(o.name)));
        }
    }
}

} // namespace dnlog
