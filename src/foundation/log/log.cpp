#include "foundation/log/log.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/logfile.h"
#include "foundation/platform/module.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/text/strings.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <ostream>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {
// The registries are changed from the GUI thread while any thread may log: each line works
// on a copy taken under the lock, so a change never disturbs a line being written.
struct LogState {
    std::atomic<bool> started{false};
    std::atomic<bool> output{true};
    std::mutex mutex;
    std::string path;
    std::string signature;
    std::vector<std::ostream*> streams;
    std::vector<KvLogListener*> listeners;
    // The listeners being called and the thread calling each; a listener leaves only when
    // no other thread is inside it.
    std::vector<std::pair<KvLogListener*, std::thread::id>> calling;
    std::condition_variable idle;
    std::set<KvLogCallback> callbacks;
    std::string link;
    kvlog::LogFileAppender file;
};

void lockForFork();
void unlockAfterFork();

LogState& state()
{
    // Lives until the process ends, past static destructors.
    static LogState* s = [] {
        auto* made = new LogState;
        // A fork (the crash copy's) waits until no thread is inside a line, so the child can
        // log: a thread that held a lock there is not in the child to let it go.
        ::pthread_atfork(lockForFork, unlockAfterFork, unlockAfterFork);
        return made;
    }();
    return *s;
}

void lockForFork()
{
    state().mutex.lock();
    state().file.forkLock().lock();
}

void unlockAfterFork()
{
    state().file.forkLock().unlock();
    state().mutex.unlock();
}

// Marks a listener as being called on this thread, while it is still listed.
class CallingListener {
public:
    explicit CallingListener(KvLogListener* listener) : listener_(listener)
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        listed_ = std::find(s.listeners.begin(), s.listeners.end(), listener) !=
                  s.listeners.end();
        if (listed_)
            s.calling.emplace_back(listener, std::this_thread::get_id());
    }
    ~CallingListener()
    {
        if (!listed_)
            return;
        LogState& s = state();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            const auto me = std::make_pair(listener_, std::this_thread::get_id());
            s.calling.erase(std::find(s.calling.begin(), s.calling.end(), me));
        }
        s.idle.notify_all();
    }
    CallingListener(const CallingListener&) = delete;
    CallingListener& operator=(const CallingListener&) = delete;
    bool listed() const { return listed_; }

private:
    KvLogListener* listener_;
    bool listed_ = false;
};

void backupName(char* buffer, size_t size)
{
    const time_t now = std::time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    std::snprintf(buffer, size, "%d%02d%02d%02d%02d%02d_Kelvora.log", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}
} // namespace

KvLogListener::KvLogListener() { startListening(); }

void KvLogListener::startListening()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (std::find(s.listeners.begin(), s.listeners.end(), this) == s.listeners.end())
        s.listeners.push_back(this);
}

KvLogListener::~KvLogListener() { stopListening(); }

void KvLogListener::stopListening()
{
    LogState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.listeners.erase(std::remove(s.listeners.begin(), s.listeners.end(), this),
                      s.listeners.end());
    // A line on this thread may be inside the listener (it may remove itself there).
    const std::thread::id me = std::this_thread::get_id();
    s.idle.wait(lock, [&] {
        return std::none_of(s.calling.begin(), s.calling.end(),
                            [&](const auto& c) { return c.first == this && c.second != me; });
    });
}

bool KvLogInit(std::string path)
{
    LogState& s = state();
    if (s.started.exchange(true))
        return true;
    backupLog(path, "logs", 10485760);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.path = path;
    }
    s.file.open(path, kvlog::formatForPath(path));
    KvLogClear();
    return true;
}

void setLogSignature(std::string text)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.signature = std::move(text);
}

void setLogFilePath(std::string path)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.path = std::move(path);
}

std::string KvLogGetFullPath()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.path;
}

void KvLogClear()
{
    std::string signature;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        signature = s.signature;
    }
    for (const std::string& line : dnlib::splitDnstring(signature, '\n'))
        KvLogOutput(INF, line);
}

namespace {
// Whether the Qt log shows a line at the level, as qDebug and the others below would.
bool qtTakes(KvLogLevel level)
{
    const QLoggingCategory* qt = QLoggingCategory::defaultCategory();
    if (!qt)
        return true;
    switch (level) {
    case DBG: return qt->isDebugEnabled();
    case INF:
    case WRN: return qt->isInfoEnabled();
    case ERR: return qt->isCriticalEnabled();
    }
    return false;
}

// Whether a line at the level is written anywhere: one that is not (before the log starts,
// while output is off, or with no file, Qt channel, stream, listener or callback for it) need
// not be formatted. Debug lines are asked for at every edit.
bool written(KvLogLevel level)
{
    LogState& s = state();
    if (!s.started || !s.output)
        return false;
    if (level <= ERR && (s.file.isOpen() || qtTakes(level)))
        return true;
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.streams.empty() || !s.listeners.empty() || !s.callbacks.empty();
}
} // namespace

void KvLog(KvLogLevel level, const char* format, ...)
{
    if (!written(level)) {
        // As a formatted line would: the notice before the log starts.
        KvLogOutput(level, std::string());
        return;
    }
    char buffer[1023];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    KvLogOutput(level, buffer);
}

void KvLog(KvLogLevel level, const std::string& text) { KvLogOutput(level, text); }

void KvLogOutput(KvLogLevel level, const std::string& text)
{
    LogState& s = state();
    if (!s.started) {
        qDebug("### KvLogInit（）が呼ばれてないので出力されません。");
        return;
    }
    if (!s.output)
        return;

    if (level <= ERR) {
        kvlog::LogRecord record;
        record.level = level;
        clock_gettime(CLOCK_REALTIME, &record.time);
        record.threadId = KvModule::GetTid();
        record.function = "KvLogOutput";
        record.line = __LINE__;
        record.text = text;
        s.file.write(record);

        const QByteArray bytes = QByteArray::fromStdString(text);
        switch (level) {
        case DBG: qDebug("\x1b[92m[DBG]%s\x1b[0m", bytes.constData()); break;
        case INF: qInfo("\x1b[37m[INF]%s\x1b[0m", bytes.constData()); break;
        case WRN: qInfo("\x1b[33m[WRN]%s\x1b[0m", bytes.constData()); break;
        case ERR: qCritical("\x1b[91m[ERR]%s\x1b[0m", bytes.constData()); break;
        }
    }

    std::vector<std::ostream*> streams;
    std::vector<KvLogListener*> listeners;
    std::set<KvLogCallback> callbacks;
    std::string link;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        streams = s.streams;
        listeners = s.listeners;
        callbacks = s.callbacks;
        link = s.link;
    }
    for (std::ostream* o : streams)
        o->write(text.data(), static_cast<std::streamsize>(text.size()));
    for (KvLogListener* l : listeners) {
        // A listener may go away while an earlier one handles the line.
        CallingListener calling(l);
        if (calling.listed())
            l->OnCatchLog(level, text, link);
    }
    for (KvLogCallback cb : callbacks)
        cb(level, text);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.link.clear();
}

void KvLogId(KvLogLevel level, std::string name, ...)
{
    if (!written(level)) {
        KvLogOutput(level, std::string());
        return;
    }
    std::string fmt =
        qtliblayer::qtlStringResource::getTextsString("Message", name).toUtf8().toStdString();
    if (fmt.empty())
        fmt = "ID:" + name;
    va_list args;
    va_start(args, name);
    const QString text = QString::vasprintf(fmt.c_str(), args);
    va_end(args);
    KvLog(level, text.toStdString());
}

void KvLogPushLink(const std::string& link)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.link = link;
}

bool KvLogSetOutputEnabled(bool on) { return state().output.exchange(on); }

void KvLogAddOutputStream(std::ostream* stream)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.streams.push_back(stream);
}

void KvLogAddLogCallback(KvLogCallback callback)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.callbacks.insert(callback);
}

void KvLogRemoveLogCallback(KvLogCallback callback)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.callbacks.erase(callback);
}

void KvLogSimple(const wchar_t*) {}
void KvLogSimple(const std::string&) {}

void backupLog(const std::string& path, const std::string& subfolder, unsigned long limit)
{
    char name[64];
    backupName(name, sizeof name);
    KvFile file;
    if (!file.open(path, KvFile::Append, KvFile::ReadWrite))
        return;
    const int64_t size = file.size();
    file.close();
    if (size < 0 || static_cast<uint64_t>(size) <= limit)
        return;
    const std::string folder = KvPath::combine(KvPath::getDirectory(path), subfolder);
    KvPath::createDirectory(folder);
    KvFile::move(path, KvPath::combine(folder, name));
}

void getTemp(char* buffer, int offset, unsigned long size)
{
    if (!buffer || size == 0)
        return;
    char* at = buffer + offset;
    std::memset(at, 0, size);
    backupName(at, size);
}
