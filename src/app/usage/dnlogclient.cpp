#include "app/usage/dnlogclient.h"

#include "foundation/platform/os.h"
#include "foundation/text/finitejson.h"

#include <picojson.h>

#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace dnlog {

namespace {

using Steady = std::chrono::steady_clock;

constexpr size_t kMaxQueued = 101;
constexpr auto kLaunchPause = std::chrono::seconds(5);
// How long the last hand-overs wait for a sender that was just started to answer.
constexpr auto kStartWait = std::chrono::seconds(5);

struct Config {
    std::string apppath, appid, host, httpsPath, user, password, userAgent, dataPath, prefix, build;
    std::string port, caFile;
    uint32_t interval = 0;
};

Config g_config;
std::string g_port, g_caFile;
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_disabled{false};

std::mutex g_bootLock;
std::optional<std::chrono::system_clock::time_point> g_bootTime;

std::mutex g_queueLock;
std::deque<std::string> g_queue;

std::mutex g_launchLock;
std::optional<Steady::time_point> g_lastLaunch;
int g_lastLaunchResult = 0;
std::atomic<long long> g_lastPid{0};

bool fillAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connectTo(const std::string& path)
{
    sockaddr_un addr{};
    if (!fillAddress(path, addr))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string encodeName(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// One record, one connection. A sender that does not take it within a second has it put back.
bool sendRecord(const std::string& path, const std::string& record)
{
    const int fd = connectTo(path);
    if (fd < 0)
        return false;
    const timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const std::string line = record + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == line.size();
}

// This editor's own name: it only has to accept, so that the sender's probe connects.
class ClientServer {
public:
    ~ClientServer() { stop(); }

    void start(const std::string& path)
    {
        stop();
        sockaddr_un addr{};
        if (!fillAddress(path, addr) || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_path = path;
        // Our process id is in the name: a socket found there is a dead editor's.
        ::unlink(path.c_str());
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
            ::chmod(path.c_str(), 0600) != 0 || ::listen(m_listen, 16) != 0) {
            closeAll();
            return;
        }
        m_thread = std::thread([this] { serve(); });
    }

    void stop()
    {
        if (m_thread.joinable()) {
            const char byte = 1;
            if (::write(m_wake[1], &byte, 1) < 0) {
                // The pipe is full: the thread is already told.
            }
            m_thread.join();
        }
        if (m_listen >= 0)
            ::unlink(m_path.c_str());
        closeAll();
    }

private:
    void serve()
    {
        for (;;) {
            pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            const int rc = ::poll(fds, 2, -1);
            if (rc < 0 && errno != EINTR)
                return;
            if (fds[0].revents & POLLIN)
                return;
            if (fds[1].revents & POLLIN) {
                for (;;) {
                    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd < 0)
                        break;
                    ::close(fd);
                }
            }
        }
    }

    void closeAll()
    {
        for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

    std::string m_path;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

ClientServer& clientServer()
{
    static ClientServer server;
    return server;
}

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

std::string formatTime(const std::tm& tm)
{
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    return buffer;
}

std::string platformVersion()
{
    long system = 0, major = 0, minor = 0, patch = 0;
    KvGetOSXVersionInfo(&system, &major, &minor, &patch);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// This process's environment with the password set as configured, or taken out.
std::vector<std::string> senderEnvironment()
{
    const std::string key = std::string(kPasswordVariable) + "=";
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, key.c_str(), key.size()) != 0)
            env.emplace_back(*e);
    if (!g_config.password.empty())
        env.push_back(key + g_config.password);
    return env;
}

// Starts the program in a session of its own with its standard streams on the null device,
// as a detached start does, without copying this process's memory map as fork() would: a
// big editor pays a millisecond and more for each copy. A thread takes the child's status
// when it ends, so it leaves no zombie behind. The child's id, or -1 with errno set.
pid_t spawnDetached(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        return -1;
    }
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

// Starts the sender unless its service answers; at most one start per pause.
int LogSendBoot()
{
    if (isServiceRegistered(g_config.appid))
        return kDnlogOk;
    if (g_config.apppath.empty())
        return kDnlogNoAppPath;
    if (g_config.apppath.front() != '/')
        return kDnlogAppPathNotAFile;
    std::lock_guard<std::mutex> lock(g_launchLock);
    const auto now = Steady::now();
    if (g_lastLaunch && now - *g_lastLaunch < kLaunchPause)
        return g_lastLaunchResult;
    g_lastLaunch = now;
    std::vector<std::string> args = launchArguments();
    args.insert(args.begin(), g_config.apppath);
    const pid_t pid = spawnDetached(args, senderEnvironment());
    if (pid < 0) {
        std::fprintf(stderr, "execv: %s\n", std::strerror(errno));
        g_lastLaunchResult = kDnlogLaunchFailed;
        return g_lastLaunchResult;
    }
    g_lastPid = pid;
    g_lastLaunchResult = kDnlogOk;
    return kDnlogOk;
}

void putBack(std::string record)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    // Newer records filled the queue meanwhile: this one is the oldest.
    if (g_queue.size() < kMaxQueued)
        g_queue.push_front(std::move(record));
}

void dnlog_SendData()
{
    LogSendBoot();
    const std::string path = servicePath(g_config.appid);
    for (;;) {
        std::string record = LogPop();
        if (record.empty())
            return;
        if (!sendRecord(path, record)) {
            putBack(std::move(record));
            return;
        }
    }
}

void LogSend(const std::string& type, const std::string& body)
{
    if (g_disabled || type.empty() || body.empty())
        return;
    const std::string envelope = makeEnvelope(type, body);
    if (envelope.empty())
        return;
    LogPush(envelope);
    dnlog_SendData();
}

// A sender started moments ago has not bound its socket yet; the last records wait for it.
void waitForStartedSender()
{
    {
        std::lock_guard<std::mutex> lock(g_launchLock);
        if (!g_lastLaunch || g_lastLaunchResult != kDnlogOk || Steady::now() - *g_lastLaunch > 2 * kStartWait)
            return;
    }
    if (queuedRecords() == 0)
        return;
    const auto until = Steady::now() + kStartWait;
    while (!isServiceRegistered(g_config.appid) && Steady::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Whether an editor of the application id other than this one still serves its name.
bool otherClientAnswers()
{
    const std::string folder = serviceFolder();
    DIR* d = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!d)
        return false;
    const std::string prefix = encodeName(g_config.appid + "_");
    const std::string suffix = encodeName(std::string("_client")) + ".sock";
    const std::string own = encodeName(clientServiceName(g_config.appid, ::getpid())) + ".sock";
    bool found = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == own || name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const int fd = connectTo(folder + name);
        if (fd >= 0) {
            ::close(fd);
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The process is still the sender started for this editor: its arguments name this
// application id and this process, so a reused process id is never taken for it.
bool isOwnSender(long long pid)
{
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/cmdline").c_str(), "rb");
    if (!f)
        return false;
    std::string all;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        all.append(buffer, n);
    std::fclose(f);
    bool app = false, process = false;
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find('\0', at), all.size());
        const std::string arg = all.substr(at, end - at);
        app = app || arg == "/AppID:" + g_config.appid;
        process = process || arg == "/ProcessID:" + std::to_string(::getpid());
        at = end + 1;
    }
    return app && process;
}

} // namespace

void setServerConnection(const std::string& port, const std::string& caFile)
{
    g_port = port;
    g_caFile = caFile;
}

std::vector<std::string> launchArguments()
{
    const Config& c = g_config;
    std::vector<std::string> args = {
        "/AppID:" + c.appid,       "/Prefix:" + c.prefix,       "/Host:" + c.host,
        "/ProcessID:" + std::to_string(::getpid()),             "/HttpsPath:" + c.httpsPath,
        "/HttpsUser:" + c.user,    "/HttpsPass:",               "/HttpsUA:" + c.userAgent,
        "/DataPath:" + c.dataPath,
    };
    if (!c.port.empty())
        args.push_back("/HttpsPort:" + c.port);
    if (!c.caFile.empty())
        args.push_back("/HttpsCA:" + c.caFile);
    if (c.interval != 0)
        args.push_back("/Interval:" + std::to_string(c.interval));
    return args;
}

long long lastLaunchedProcess() { return g_lastPid; }

std::string serviceFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && *runtime == '/') {
        folder = std::string(runtime) + "/kelvora7";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/kelvora7-" + std::to_string(::geteuid());
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Ours, a real folder and private: another user could otherwise pose as the sender.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder + "/";
}

std::string servicePath(const std::string& name)
{
    const std::string folder = serviceFolder();
    return folder.empty() ? std::string() : folder + encodeName(name) + ".sock";
}

bool isServiceRegistered(const std::string& name)
{
    const int fd = connectTo(servicePath(name));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string clientServiceName(const std::string& appId, long long processId)
{
    return appId + "_" + std::to_string(processId) + "_client";
}

std::string timeZoneSuffix(long offsetSeconds)
{
    const long a = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%02ld:%02ld", offsetSeconds < 0 ? '-' : '+', a / 3600,
                  (a % 3600) / 60);
    return buffer;
}

std::string makeEnvelope(const std::string& type, const std::string& body)
{
    picojson::value data;
    std::string error;
    if (!KvParseFiniteJson(body, data, error) || !data.is<picojson::object>())
        return {};
    const std::time_t now = std::time(nullptr);
    std::tm local{}, utc{};
    ::localtime_r(&now, &local);
    ::gmtime_r(&now, &utc);
    picojson::object envelope;
    envelope["build"] = picojson::value(g_config.build);
    envelope["data"] = data;
    envelope["procid"] = picojson::value(static_cast<double>(::getpid()));
    envelope["time"] = picojson::value(formatTime(local));
    envelope["time_utc"] = picojson::value(formatTime(utc));
    envelope["time_with_tz"] = picojson::value(formatTime(local) + timeZoneSuffix(local.tm_gmtoff));
    envelope["type"] = picojson::value(type);
    envelope["ver"] = picojson::value(100.0);
    return picojson::value(envelope).serialize();
}

void LogPush(const std::string& text)
{
    if (text.empty())
        return;
    std::lock_guard<std::mutex> lock(g_queueLock);
    if (g_queue.size() >= kMaxQueued)
        g_queue.pop_front();
    g_queue.push_back(text);
}

std::string LogPop()
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    if (g_queue.empty())
        return {};
    std::string text = std::move(g_queue.front());
    g_queue.pop_front();
    return text;
}

size_t queuedRecords()
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    return g_queue.size();
}

void resetClient()
{
    clientServer().stop();
    g_initialized = false;
    g_disabled = false;
    g_config = Config();
    g_port.clear();
    g_caFile.clear();
    {
        std::lock_guard<std::mutex> lock(g_bootLock);
        g_bootTime.reset();
    }
    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        g_queue.clear();
    }
    std::lock_guard<std::mutex> lock(g_launchLock);
    g_lastLaunch.reset();
    g_lastLaunchResult = 0;
    g_lastPid = 0;
}

} // namespace dnlog

using namespace dnlog;

int dnlogInitialize2(const char* apppath, const char* appid, const char* host, const char* httpsPath,
                     const char* user, const char* password, const char* userAgent, const char* dataPath,
                     const char* prefix, const char* build, uint32_t interval)
{
    Config& c = g_config;
    c.apppath = text(apppath);
    c.appid = text(appid);
    c.host = text(host);
    c.httpsPath = text(httpsPath);
    c.userAgent = text(userAgent);
    c.dataPath = text(dataPath);
    c.prefix = text(prefix);
    c.build = text(build);
    c.interval = interval;
    if (user && *user)
        c.user = user;
    if (password && *password)
        c.password = password;
    c.port = g_port;
    c.caFile = g_caFile;
    if (c.prefix.empty())
        c.prefix = "dnlog";
    if (c.dataPath.empty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            return kDnlogNoDataPath;
        c.dataPath = documents.toStdString() + "/Dornfeld/dnlog/" + c.appid;
    }
    const int started = LogSendBoot();
    if (started != kDnlogOk)
        return started;
    clientServer().start(servicePath(clientServiceName(c.appid, ::getpid())));
    g_initialized = true;
    return kDnlogOk;
}

int dnlogGetDataPath(char* buffer, size_t size)
{
    if (!g_initialized)
        return 0;
    if (buffer && size > 0) {
        const size_t n = std::min(size - 1, g_config.dataPath.size());
        std::memcpy(buffer, g_config.dataPath.data(), n);
        buffer[n] = '\0';
    }
    return 1;
}

void dnlogLogBoot(const char* description)
{
    if (!g_initialized)
        return;
    {
        std::lock_guard<std::mutex> lock(g_bootLock);
        g_bootTime = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    }
    picojson::object body;
    body["platformtype"] = picojson::value("macOS");
    body["platformversion"] = picojson::value(platformVersion());
    body["description"] = picojson::value(text(description));
    body["libver"] = picojson::value(20250514.0);
    LogSend("Boot", picojson::value(body).serialize());
}

void dnlogLogExit()
{
    if (!g_initialized)
        return;
    double period = 0;
    {
        std::lock_guard<std::mutex> lock(g_bootLock);
        if (g_bootTime) {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now() - *g_bootTime);
            period = static_cast<double>(us.count() / 1000000);
        }
    }
    picojson::object body;
    body["period"] = picojson::value(period);
    LogSend("Exit", picojson::value(body).serialize());
}

void dnlogLogAdd(const char* type, const char* bodyJson)
{
    if (!g_initialized || !type || !bodyJson)
        return;
    LogSend(type, bodyJson);
}

void dnlogDisable(bool disabled)
{
    if (g_initialized)
        g_disabled = disabled;
}

void dnlogRelease()
{
    if (!g_initialized)
        return;
    waitForStartedSender();
    dnlog_SendData();
    clientServer().stop();
}

bool dnlogEndUnusedSender()
{
    const long long pid = g_lastPid;
    if (!g_initialized || pid <= 0 || otherClientAnswers() || !isOwnSender(pid))
        return false;
    // Stopped, the sender spools and uploads what it holds, as at its own end.
    return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}
