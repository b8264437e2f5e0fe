#include "foundation/log/log.h"

#include "foundation/qtsupport/stringresource.h"
#include "foundation/text/strings.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <set>
#include <vector>

namespace {
struct LogState {
    bool started = false;
    std::string path;
    std::string signature;
    bool output = true;
    std::vector<std::ostream*> streams;
    std::vector<KvLogListener*> listeners;
    std::set<KvLogCallback> callbacks;
    std::string link;
};

LogState& state()
{
    static LogState s;
    return s;
}
} // namespace

KvLogListener::KvLogListener() { state().listeners.push_back(this); }

KvLogListener::~KvLogListener()
{
    auto& l = state().listeners;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

bool KvLogInit(std::string path)
{
    LogState& s = state();
    if (s.started)
        return true;
    s.started = true;
    s.path = std::move(path);
    KvLogClear();
    return true;
}

void setLogSignature(std::string text) { state().signature = std::move(text); }
void setLogFilePath(std::string path) { state().path = std::move(path); }
std::string KvLogGetFullPath() { return state().path; }

void KvLogClear()
{
    for (const std::string& line : dnlib::splitDnstring(state().signature, '\n'))
        KvLogOutput(INF, line);
}

void KvLog(KvLogLevel level, const char* format, ...)
{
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
        qDebug("### KvLogInit() was not called: the line is dropped.");
        return;
    }
    if (!s.output)
        return;
    const QByteArray line = QByteArray::fromStdString(text);
    switch (level) {
    case DBG: qDebug("\x1b[92m[DBG]%s\x1b[0m", line.constData()); break;
    case INF: qInfo("\x1b[37m[INF]%s\x1b[0m", line.constData()); break;
    case WRN: qInfo("\x1b[33m[WRN]%s\x1b[0m", line.constData()); break;
    case ERR: qCritical("\x1b[91m[ERR]%s\x1b[0m", line.constData()); break;
    default: break;
    }
    for (std::ostream* o : s.streams)
        *o << text;
    for (KvLogListener* l : std::vector<KvLogListener*>(s.listeners))
        l->OnCatchLog(level, text, s.link);
    for (KvLogCallback cb : std::set<KvLogCallback>(s.callbacks))
        cb(level, text);
    s.link.clear();
}

void KvLogId(KvLogLevel level, std::string name, ...)
{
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

void KvLogPushLink(const std::string& link) { state().link = link; }

bool KvLogSetOutputEnabled(bool on)
{
    const bool old = state().output;
    state().output = on;
    return old;
}

void KvLogAddOutputStream(std::ostream* stream) { state().streams.push_back(stream); }
void KvLogAddLogCallback(KvLogCallback callback) { state().callbacks.insert(callback); }
void KvLogRemoveLogCallback(KvLogCallback callback) { state().callbacks.erase(callback); }
void KvLogSimple(const wchar_t*) {}
void KvLogSimple(const std::string&) {}
void backupLog(const std::string&, const std::string&, unsigned long) {}
void getTemp(char*, int, unsigned long) {}
