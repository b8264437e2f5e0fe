#pragma once
// The log file: one appender that appends records to one file and never rolls. A record is
// written either as a text line or, for a ".csv" log, as a CSV row under a header line.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

namespace kvlog {

struct LogRecord {
    unsigned level = 0; // 0 DBG, 1 INF, 2 WRN, 3 ERR
    timespec time{};    // wall-clock time of the record
    uint64_t threadId = 0;
    const char* function = "";
    int line = 0;
    std::string text;
};

enum class LogFileFormat { Text, Csv };

// DEBUG, INFO, WARN or ERROR; an empty text for any other level.
const char* severityWord(unsigned level);

// "2024-03-05 09:07:02.045 INFO  [1234] [KvLogOutput@118] text\n"
std::string formatTextLine(const LogRecord& record);
// "2024/03/05;09:07:02.045;INFO;1234;0;KvLogOutput@118;"te""xt"\n"
std::string formatCsvLine(const LogRecord& record);
// The first line of a new CSV log.
const char* csvHeader();

// The format of a log path: CSV only when the text from its last "." is exactly ".csv".
LogFileFormat formatForPath(const std::string& path);

class LogFileAppender {
public:
    LogFileAppender() = default;
    LogFileAppender(const LogFileAppender&) = delete;
    LogFileAppender& operator=(const LogFileAppender&) = delete;
    ~LogFileAppender();

    // Opens the file for appending (created when missing). A new CSV file gets the header.
    bool open(const std::string& path, LogFileFormat format);
    // Writes one record; a file that could not be opened swallows it.
    void write(const LogRecord& record);
    // Held across a fork, so that the child finds it free.
    std::mutex& forkLock() { return m_mutex; }
    bool isOpen() const { return m_open.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    int m_fd = -1;
    // m_fd >= 0, read without the lock.
    std::atomic<bool> m_open{false};
    LogFileFormat m_format = LogFileFormat::Text;
};

} // namespace kvlog
