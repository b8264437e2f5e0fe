#include "service.h"

#include "settings.h"
#include "spool.h"

#include <picojson.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace dnlog {

namespace {

using Clock = std::chrono::steady_clock;

// A folder we own, not a link, mode 0700.
bool ensurePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

bool fillAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int g_signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    if (::write(g_signalPipe[1], &byte, 1) < 0) {
        // The pipe is full: a stop is already pending.
    }
    errno = saved;
}

// The process id of a record's "procid" when it is a number.
bool recordProcessId(const picojson::object& record, uint64_t& id)
{
    const auto it = record.find("procid");
    if (it == record.end())
        return false;
    if (it->second.is<int64_t>()) {
        id = static_cast<uint64_t>(it->second.get<int64_t>());
        return true;
    }
    if (!it->second.is<double>())
        return false;
    const double v = std::trunc(it->second.get<double>());
    if (v >= 18446744073709551616.0)
        id = UINT64_MAX;
    else if (v >= 0)
        id = static_cast<uint64_t>(v);
    else if (v >= -9223372036854775808.0)
        id = static_cast<uint64_t>(static_cast<int64_t>(v));
    else
        id = static_cast<uint64_t>(INT64_MIN);
    return true;
}

// The client editors' processes, each by a descriptor that reads as ready once it has ended,
// so that an editor that ends without a word (killed, crashed) is seen at once rather than at
// the next liveness step. An id that is no process here is left to that step.
class ClientWatch {
public:
    ClientWatch() = default;
    ClientWatch(const ClientWatch&) = delete;
    ClientWatch& operator=(const ClientWatch&) = delete;
    ~ClientWatch()
    {
        for (const auto& [id, fd] : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    // Watches each id not seen before.
    void update(const std::set<uint64_t>& ids)
    {
        for (const uint64_t id : ids) {
            if (m_fds.count(id))
                continue;
            int fd = -1;
            if (id > 0 && id <= static_cast<uint64_t>(INT_MAX))
                fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0));
            m_fds[id] = fd;
        }
    }
    void addTo(std::vector<pollfd>& fds) const
    {
        for (const auto& [id, fd] : m_fds)
            if (fd >= 0)
                fds.push_back({fd, POLLIN, 0});
    }
    // True when one of fds from first on tells of an ended process, which is watched no more.
    bool ended(const std::vector<pollfd>& fds, size_t first)
    {
        bool any = false;
        for (size_t i = first; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            for (auto& [id, fd] : m_fds)
                if (fd == fds[i].fd) {
                    ::close(fd);
                    fd = -1;
                }
            any = true;
        }
        return any;
    }

private:
    std::map<uint64_t, int> m_fds;
};

struct Connection {
    int fd = -1;
    std::string data;
    Clock::time_point deadline;
};

class AppDelegate {
public:
    int run();

private:
    bool registerService();
    void unregisterService();
    bool checkClientEnable();
    // The liveness step: false once no client editor is left.
    bool handleTimer();
    void acceptPending();
    // Reads what a connection has; true when it is finished (and closed).
    bool readConnection(Connection& c);
    void closeConnection(Connection& c);
    void serveUntilStop();
    void readRemaining();

    SendLogServer m_svr;
    std::string m_socketPath;
    int m_listen = -1;
    int m_lock = -1;
    std::vector<Connection> m_connections;
    ClientWatch m_clients;
};

constexpr size_t kMaxConnections = 64;
constexpr auto kConnectionTime = std::chrono::seconds(5);

bool AppDelegate::registerService()
{
    const std::string& name = logSendSettings().appId;
    m_socketPath = servicePath(name);
    if (m_socketPath.empty())
        return false;
    // One sender per application id and user: the lock, then the socket.
    const std::string lockPath = serviceFolder() + encodeServiceName(name) + ".lock";
    m_lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0)
        return false;
    sockaddr_un addr{};
    if (!fillAddress(m_socketPath, addr))
        return true;
    // Holding the lock, any socket found there is a dead sender's.
    ::unlink(m_socketPath.c_str());
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return true;
    if (::bind(m_listen, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(m_socketPath.c_str(), 0600) != 0 || ::listen(m_listen, 128) != 0) {
        ::close(m_listen);
        m_listen = -1;
    }
    return true;
}

void AppDelegate::unregisterService()
{
    if (m_listen >= 0) {
        ::unlink(m_socketPath.c_str());
        // What is still waiting in the backlog is read before the socket goes.
        acceptPending();
        ::close(m_listen);
        m_listen = -1;
    }
}

bool AppDelegate::checkClientEnable()
{
    LogSendSettings& s = logSendSettings();
    for (const uint64_t id : s.processIds) {
        if (isServiceRegistered(clientServiceName(s.appId, id)))
            return true;
    }
    s.processIds.clear();
    return false;
}

bool AppDelegate::handleTimer() { return checkClientEnable(); }

void AppDelegate::acceptPending()
{
    while (m_listen >= 0 && m_connections.size() < kMaxConnections) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ucred peer{};
        socklen_t len = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        m_connections.push_back({fd, {}, Clock::now() + kConnectionTime});
    }
}

void AppDelegate::closeConnection(Connection& c)
{
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
}

bool AppDelegate::readConnection(Connection& c)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (n <= 0) {
            // Ended without its line feed: not a whole record.
            closeConnection(c);
            return true;
        }
        c.data.append(buffer, static_cast<size_t>(n));
        const size_t end = c.data.find('\n');
        if (end != std::string::npos) {
            if (end <= kMaxRecordBytes)
                m_svr.sendlog(c.data.substr(0, end));
            closeConnection(c);
            return true;
        }
        if (c.data.size() > kMaxRecordBytes) {
            closeConnection(c);
            return true;
        }
    }
}

void AppDelegate::serveUntilStop()
{
    const auto period = std::chrono::milliseconds(std::max(10, logSendSettings().livenessPeriod));
    auto nextCheck = Clock::now() + period;
    for (;;) {
        const auto now = Clock::now();
        if (now >= nextCheck) {
            if (!handleTimer())
                return;
            nextCheck = now + period;
        }
        auto wake = nextCheck;
        std::vector<pollfd> fds;
        fds.push_back({g_signalPipe[0], POLLIN, 0});
        if (m_listen >= 0 && m_connections.size() < kMaxConnections)
            fds.push_back({m_listen, POLLIN, 0});
        for (const Connection& c : m_connections) {
            fds.push_back({c.fd, POLLIN, 0});
            wake = std::min(wake, c.deadline);
        }
        m_clients.update(logSendSettings().processIds);
        const size_t firstClient = fds.size();
        m_clients.addTo(fds);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
        const int rc = ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait + 1, 0, 60000)));
        if (rc < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN)
            return;
        // An editor ended: whether any is left is looked at now.
        if (m_clients.ended(fds, firstClient))
            nextCheck = Clock::now();
        if (m_listen >= 0 && fds.size() > 1 && fds[1].fd == m_listen && (fds[1].revents & POLLIN))
            acceptPending();
        const auto later = Clock::now();
        for (Connection& c : m_connections) {
            if (readConnection(c))
                continue;
            if (later >= c.deadline)
                closeConnection(c);
        }
        std::erase_if(m_connections, [](const Connection& c) { return c.fd < 0; });
    }
}

void AppDelegate::readRemaining()
{
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (!m_connections.empty() && Clock::now() < until) {
        std::vector<pollfd> fds;
        for (const Connection& c : m_connections)
            fds.push_back({c.fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 100);
        for (Connection& c : m_connections)
            readConnection(c);
        std::erase_if(m_connections, [](const Connection& c) { return c.fd < 0; });
    }
    for (Connection& c : m_connections)
        closeConnection(c);
    m_connections.clear();
}

int AppDelegate::run()
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);

    if (!registerService())
        return 0;

    // The worker takes no stop signal; they all reach the main thread.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&blocked, sig);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread worker(logSendWorker);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    serveUntilStop();
    unregisterService();
    readRemaining();
    requestWorkerStop();
    worker.join();
    return 0;
}

} // namespace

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
    if (!ensurePrivateFolder(folder))
        return {};
    return folder + "/";
}

std::string encodeServiceName(const std::string& name)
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

std::string servicePath(const std::string& name)
{
    const std::string folder = serviceFolder();
    return folder.empty() ? std::string() : folder + encodeServiceName(name) + ".sock";
}

bool isServiceRegistered(const std::string& name) { return isServiceRegisteredAt(servicePath(name)); }

bool isServiceRegisteredAt(const std::string& socketPath)
{
    sockaddr_un addr{};
    if (!fillAddress(socketPath, addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    ::close(fd);
    return rc == 0;
}

std::string clientServiceName(const std::string& appId, unsigned long long processId)
{
    return appId + "_" + std::to_string(processId) + "_client";
}

void SendLogServer::sendlog(const std::string& record)
{
    picojson::value v;
    std::string::const_iterator end;
    // Refused alone: the records already taken stay queued.
    if (!parseJson(record, v, &end) || !v.is<picojson::object>())
        return;
    if (std::any_of(end, record.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }))
        return;
    writeDebugLog("Log received : " + record);
    uint64_t id = 0;
    if (recordProcessId(v.get<picojson::object>(), id))
        logSendSettings().processIds.insert(id);
    queueLogRecord(record);
}

int runLogSender()
{
    AppDelegate app;
    return app.run();
}

} // namespace dnlog
