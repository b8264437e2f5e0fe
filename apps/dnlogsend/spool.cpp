#include "spool.h"

#include "machineid.h"
#include "settings.h"
#include "upload.h"

#include <picojson.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>

namespace dnlog {

namespace {

std::mutex g_queueMutex;
std::deque<std::string> g_queue;
std::atomic<bool> g_stop{false};
// Lets a stop end the worker's rest at once rather than after the whole period.
std::mutex g_restMutex;
std::condition_variable g_rest;

std::mutex g_folderMutex;
std::string g_spoolFolder;

std::chrono::steady_clock::time_point g_uploadWatch = std::chrono::steady_clock::now();

std::tm localNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

// Writes all of data at the end of fd; on failure the file goes back to its old size.
bool appendAll(int fd, const std::string& data, off_t oldSize)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (::ftruncate(fd, oldSize) != 0) {
                // Nothing more can be done; the next pass tries again from the same size.
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

enum class StoreResult { Stored, Dropped, Retry };

StoreResult storeRecord(const std::string& raw)
{
    const std::string record = addMachineIdToRecord(raw);
    const std::string path = openSpoolFile(logSendSettings().prefix);
    if (path.empty())
        return StoreResult::Dropped;
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed) {
        if (static_cast<long long>(st.st_size) + static_cast<long long>(record.size()) > kMaxSpoolFileSize)
            return StoreResult::Dropped;
        if (::access(path.c_str(), W_OK) != 0)
            return StoreResult::Dropped;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return StoreResult::Dropped;
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        ::close(fd);
        return StoreResult::Dropped;
    }
    // An empty file (left by a write that failed) is begun afresh, so it stays valid JSON.
    const std::string data = (now.st_size > 0 ? std::string(",") : std::string("{\"Data\":[")) + record;
    const bool ok = appendAll(fd, data, now.st_size);
    ::close(fd);
    if (!ok) {
        if (now.st_size == 0)
            ::unlink(path.c_str());
        return StoreResult::Retry;
    }
    return StoreResult::Stored;
}

} // namespace

void queueLogRecord(const std::string& record)
{
    if (record.empty())
        return;
    std::lock_guard lock(g_queueMutex);
    g_queue.push_back(record);
}

bool takeLogRecord(std::string& record)
{
    std::lock_guard lock(g_queueMutex);
    if (g_queue.empty())
        return false;
    record = std::move(g_queue.front());
    g_queue.pop_front();
    return true;
}

void requeueLogRecord(std::string record)
{
    std::lock_guard lock(g_queueMutex);
    g_queue.push_front(std::move(record));
}

size_t queuedLogRecordCount()
{
    std::lock_guard lock(g_queueMutex);
    return g_queue.size();
}

void requestWorkerStop()
{
    {
        std::lock_guard lock(g_restMutex);
        g_stop = true;
    }
    g_rest.notify_all();
}

bool workerStopRequested() { return g_stop; }

void resetWorkerState()
{
    g_stop = false;
    std::lock_guard lock(g_queueMutex);
    g_queue.clear();
    g_uploadWatch = std::chrono::steady_clock::now();
}

std::string defaultSpoolDirectory()
{
    const LogSendSettings& s = logSendSettings();
    if (!s.dataPath.empty())
        return s.dataPath;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/") + "/Documents/Dornfeld/dnlog/" + s.appId;
}

void logSendWorker()
{
    setSpoolDirectory(defaultSpoolDirectory());
    writeDebugLog("Logging started.");
    g_uploadWatch = std::chrono::steady_clock::now();
    const auto rest = std::chrono::milliseconds(std::max(10, logSendSettings().passPeriod));
    while (!g_stop) {
        drainLogQueue();
        std::unique_lock lock(g_restMutex);
        g_rest.wait_for(lock, rest, [] { return g_stop.load(); });
    }
    drainLogQueue();
    uploadSpoolFiles();
}

void drainLogQueue()
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - g_uploadWatch)
                             .count();
    if (elapsed > logSendSettings().interval) {
        uploadSpoolFiles();
        g_uploadWatch = std::chrono::steady_clock::now();
    }
    std::string record;
    while (takeLogRecord(record)) {
        const StoreResult r = storeRecord(record);
        if (r == StoreResult::Retry) {
            requeueLogRecord(std::move(record));
            return;
        }
    }
}

void setSpoolDirectory(const std::string& folder)
{
    std::string path;
    if (!folder.empty()) {
        std::error_code ec;
        path = std::filesystem::absolute(folder, ec).lexically_normal().string();
        if (ec)
            path.clear();
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (!path.empty() && path != "/")
            path += "/";
    }
    {
        std::lock_guard lock(g_folderMutex);
        g_spoolFolder = path;
    }
    std::fprintf(stderr, "SetDirectory:%s\n", path.c_str());
}

std::string spoolDirectory()
{
    std::lock_guard lock(g_folderMutex);
    return g_spoolFolder;
}

std::string sentDirectory()
{
    const std::string spool = spoolDirectory();
    return spool.empty() ? std::string() : spool + "sent/";
}

std::string makeSpoolFileName(const std::string& prefix)
{
    const std::tm tm = localNow();
    char name[64];
    std::snprintf(name, sizeof name, "%04u%02u%02u_%02u", static_cast<unsigned>(tm.tm_year + 1900),
                  static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday),
                  static_cast<unsigned>(tm.tm_hour));
    return std::string(name) + (prefix.empty() ? "" : "_" + prefix) + ".json";
}

bool makePrivateDirectories(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos < folder.size()) {
        const size_t slash = folder.find('/', pos + 1);
        partial = folder.substr(0, slash);
        pos = slash == std::string::npos ? folder.size() : slash;
        if (partial.empty() || partial == "/")
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string openSpoolFile(const std::string& prefix)
{
    const std::string folder = spoolDirectory();
    if (folder.empty() || !makePrivateDirectories(folder))
        return {};
    return folder + makeSpoolFileName(prefix);
}

bool parseJson(const std::string& text, picojson::value& out, std::string::const_iterator* end)
{
    std::string error;
    try {
        const auto stop = picojson::parse(out, text.begin(), text.end(), &error);
        if (end)
            *end = stop;
    } catch (const std::exception&) {
        return false;
    }
    return error.empty();
}

std::string addMachineIdToRecord(const std::string& record)
{
    const std::string mid = makeMachineId();
    if (mid.empty())
        return record;
    picojson::value v;
    if (!parseJson(record, v) || !v.is<picojson::object>())
        return record;
    v.get<picojson::object>()["mid"] = picojson::value(mid);
    // picojson's object is a std::map: members come out in byte order of their names.
    return v.serialize();
}

void writeDebugLog(const std::string& text)
{
    const std::string folder = spoolDirectory();
    if (folder.empty())
        return;
    const std::string path = folder + "dnlogdebug.log";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    const std::tm tm = localNow();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04u/%02u/%02u %02u:%02u:%02u : ",
                  static_cast<unsigned>(tm.tm_year + 1900), static_cast<unsigned>(tm.tm_mon + 1),
                  static_cast<unsigned>(tm.tm_mday), static_cast<unsigned>(tm.tm_hour),
                  static_cast<unsigned>(tm.tm_min), static_cast<unsigned>(tm.tm_sec));
    const std::string line = stamp + text + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

} // namespace dnlog
