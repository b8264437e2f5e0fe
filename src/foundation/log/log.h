#pragma once
// The process log: one line at a level goes to the log file, the Qt log, added streams,
// listeners and callbacks, in that order.

#include <iosfwd>
#include <string>

enum KvLogLevel : unsigned { DBG = 0, INF = 1, WRN = 2, ERR = 3 };

using KvLogCallback = void (*)(unsigned level, std::string text);

// Observer of log lines; registered for exactly as long as it exists. Lines come on the
// thread that writes them; once removed, a listener is never called again.
class KvLogListener {
public:
    KvLogListener();
    KvLogListener(const KvLogListener&) = delete;
    KvLogListener& operator=(const KvLogListener&) = delete;
    virtual void OnCatchLog(unsigned level, std::string text, std::string link) = 0;

protected:
    // Registers only at startListening(): a listener that lines from other threads may reach
    // calls it at the end of its own constructor, once it is whole.
    struct Deferred {};
    explicit KvLogListener(Deferred) {}
    void startListening();
    ~KvLogListener();
    // Leaves the listener list, waiting while another thread is inside OnCatchLog. A
    // derived listener calls it first in its destructor, before its own members go.
    void stopListening();
};

bool KvLogInit(std::string path);
void setLogSignature(std::string text);
void setLogFilePath(std::string path);
std::string KvLogGetFullPath();
void KvLogClear();
void KvLog(KvLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void KvLog(KvLogLevel level, const std::string& text);
void KvLogOutput(KvLogLevel level, const std::string& text);
void KvLogId(KvLogLevel level, std::string name, ...);
void KvLogPushLink(const std::string& link);
bool KvLogSetOutputEnabled(bool on);
void KvLogAddOutputStream(std::ostream* stream);
void KvLogAddLogCallback(KvLogCallback callback);
void KvLogRemoveLogCallback(KvLogCallback callback);
void KvLogSimple(const wchar_t* text);
void KvLogSimple(const std::string& text);
void backupLog(const std::string& path, const std::string& subfolder, unsigned long limit);
void getTemp(char* buffer, int offset, unsigned long size);
