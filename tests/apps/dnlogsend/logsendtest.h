#pragma once
// What the log sender's tests share: fresh settings and queue per test, a fixed machine,
// and small file helpers.

#include "machineid.h"
#include "settings.h"
#include "spool.h"
#include "support/httpstestserver.h"
#include "support/testenv.h"

#include <picojson.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kvtest {

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The names in folder, sorted, without "." and "..".
inline std::vector<std::string> listNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

inline unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Whether text is one JSON value and nothing else.
inline bool parsesAsJson(const std::string& text, picojson::value* out = nullptr)
{
    picojson::value v;
    std::string error;
    const auto end = picojson::parse(v, text.begin(), text.end(), &error);
    if (!error.empty() || end != text.end())
        return false;
    if (out)
        *out = v;
    return true;
}

// An interface list of a machine whose primary address is mac (or only a loopback).
inline std::vector<dnlog::NetInterface> machineWith(std::vector<uint8_t> mac)
{
    std::vector<dnlog::NetInterface> list;
    list.push_back({1, "lo", 0x49, {0, 0, 0, 0, 0, 0}});
    if (!mac.empty())
        list.push_back({2, "eth0", 0x1043, mac});
    return list;
}

// A machine with only a loopback interface, so without a machine id.
inline const std::vector<uint8_t> kNoMachine;

// Fresh settings, queue, spool folder and machine for one test; all put back at its end.
class LogSendScope {
public:
    explicit LogSendScope(std::vector<uint8_t> mac = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55})
        : m_saved(dnlog::logSendSettings())
    {
        dnlog::logSendSettings() = dnlog::LogSendSettings();
        dnlog::resetWorkerState();
        m_lister = dnlog::setInterfaceListerHook([mac] { return machineWith(mac); });
        folder = makeTempDir("spool");
        dnlog::logSendSettings().appId = "kv7";
        dnlog::logSendSettings().hasAppId = true;
        dnlog::logSendSettings().prefix = "kv7";
        dnlog::setSpoolDirectory(folder);
        spool = dnlog::spoolDirectory();
    }
    ~LogSendScope()
    {
        dnlog::setSpoolDirectory("");
        dnlog::resetWorkerState();
        dnlog::setInterfaceListerHook(m_lister);
        dnlog::logSendSettings() = m_saved;
    }
    LogSendScope(const LogSendScope&) = delete;
    LogSendScope& operator=(const LogSendScope&) = delete;

    std::string folder;
    // The spool folder as the worker names it, ending with "/".
    std::string spool;

private:
    dnlog::LogSendSettings m_saved;
    dnlog::InterfaceLister m_lister;
};

} // namespace kvtest

#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

// Runs argv (looked up on PATH) and answers its exit status; its output goes to *out.
inline int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An open-ended spool file's text of exactly size bytes holding one record numbered n.
inline std::string spoolText(int n, size_t size)
{
    std::string text = "{\"Data\":[{\"n\":" + std::to_string(n) + ",\"p\":\"";
    const std::string end = "\"}";
    text += std::string(size > text.size() + end.size() ? size - text.size() - end.size() : 0, 'x');
    return text + end;
}

} // namespace kvtest

namespace kvtest {

// The upload settings for the test server, as the editor would pass them.
inline void pointAt(const HttpsTestServer& server)
{
    dnlog::LogSendSettings& s = dnlog::logSendSettings();
    s.host = "127.0.0.1";
    s.httpsPort = std::to_string(server.port());
    s.httpsCA = server.caFile();
    s.httpsPath = "/v1/logsend/kv7";
    s.httpsUser = "kv7";
    s.httpsPass = "Ab3dEf6hIj9kLm2n";
    s.httpsUA = "Kelvora7/7.0.0 (Linux)";
}

} // namespace kvtest
