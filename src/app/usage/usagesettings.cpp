#include "app/usage/usagesettings.h"

#include "app/usageserver.h"
#include "foundation/log/log.h"
#include "foundation/text/finitejson.h"

#include <picojson.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>


KvUsageServerSettings KvDefaultUsageServerSettings()
{
    KvUsageServerSettings s;
    s.host = KV_USAGE_HOST;
    s.user = "kv7";
    s.password = KV_USAGE_PASSWORD;
    s.userAgent = "dnlogsend KV7 macOS";
    return s;
}

KvUsageServerSettings KvReadUsageServerSettings(const std::string& folder)
{
    KvUsageServerSettings s = KvDefaultUsageServerSettings();
    const std::string path = folder + "/usage.json";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return s;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        KvLog(WRN, "Ignored " + path + ": it must be a file of the user's own with mode 0600.");
        return s;
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    picojson::value v;
    std::string error;
    std::vector<std::string> dropped;
    if (!KvParseFiniteJson(text, v, error, &dropped) || !v.is<picojson::object>()) {
        KvLog(WRN, "Ignored " + path + ": it is no JSON object.");
        return s;
    }
    const picojson::object& o = v.get<picojson::object>();
    struct Member {
        const char* key;
        std::string KvUsageServerSettings::*field;
    };
    static const Member members[] = {
        {"host", &KvUsageServerSettings::host},         {"port", &KvUsageServerSettings::port},
        {"caFile", &KvUsageServerSettings::caFile},     {"user", &KvUsageServerSettings::user},
        {"password", &KvUsageServerSettings::password}, {"userAgent", &KvUsageServerSettings::userAgent},
    };
    const auto ignored = [&](const char* key) {
        KvLog(WRN, std::string("Ignored \"") + key + "\" in " + path + ": its number is out of range.");
    };
    for (const Member& m : members) {
        const auto it = o.find(m.key);
        if (it == o.end())
            continue;
        if (it->second.is<std::string>()) {
            s.*m.field = it->second.get<std::string>();
        } else if (it->second.is<double>()) {
            const double n = it->second.get<double>();
            // Only where a whole number of 64 bits can hold it.
            if (n > -9223372036854775808.0 && n < 9223372036854775808.0)
                s.*m.field = std::to_string(static_cast<long long>(n));
            else
                ignored(m.key);
        } else if (std::find(dropped.begin(), dropped.end(), m.key) != dropped.end()) {
            ignored(m.key);
        }
    }
    return s;
}
