/*
 * Turns log records into text or CSV lines and appends them to one file descriptor. Opening sets
 * the descriptor and the format under the appender's mutex, and each write formats and sends its
 * record under the same mutex, so threads sharing the appender do not mix their lines. While no
 * descriptor is open, records are dropped.
 */
#include "foundation/log/logfile.h"

#include "foundation/files/file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvlog {
namespace {
// Longer CSV messages are cut and marked with "...", as the CSV readers expect.
constexpr size_t kMaxCsvMessage = 32000;

struct Stamp {
    char date[48];
    char time[48];
};

// Gives local time, with the fraction cut to milliseconds, not rounded: 45999999 ns prints as
// .045.
Stamp stamp(const timespec& ts, char dateSeparator)
{
    tm t{};
    const time_t secs = ts.tv_sec;
    localtime_r(&secs, &t);
    Stamp s{};
    std::snprintf(s.date, sizeof s.date, "%d%c%02d%c%02d", t.tm_year + 1900, dateSeparator,
                  t.tm_mon + 1, dateSeparator, t.tm_mday);
    std::snprintf(s.time, sizeof s.time, "%02d:%02d:%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<int>(ts.tv_nsec / 1000000));
    return s;
}

// A write may take only part of the bytes, so the loop goes on from what is done. An interrupted
// call is repeated; another error ends it, perhaps with part of the line already in the file.
bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

const char* severityWord(unsigned level)
{
    switch (level) {
    case 0: return "DEBUG";
    case 1: return "INFO";
    case 2: return "WARN";
    case 3: return "ERROR";
    default: return "";
    }
}

std::string formatTextLine(const LogRecord& r)
{
    const Stamp s = stamp(r.time, '-');
    char head[160];
    // Only the head is bound by the buffer; the message is appended afterwards and is not cut.
    // Padding to five columns lines INFO and WARN up with DEBUG and ERROR.
    std::snprintf(head, sizeof head, "%s %s %-5s [%llu] [%s@%d] ", s.date, s.time,
                  severityWord(r.level), static_cast<unsigned long long>(r.threadId),
                  r.function ? r.function : "", r.line);
    std::string out = head;
    out += r.text;
    out += '\n';
    return out;
}

std::string formatCsvLine(const LogRecord& r)
{
    const Stamp s = stamp(r.time, '/');
    char head[160];
    // The object column names the logging object; free functions have none.
    std::snprintf(head, sizeof head, "%s;%s;%s;%llu;0;%s@%d;", s.date, s.time,
                  severityWord(r.level), static_cast<unsigned long long>(r.threadId),
                  r.function ? r.function : "", r.line);
    std::string message = r.text;
    // Counted in bytes before quotes are doubled: 32001 bytes become 32000 plus the dots, and the
    // written field can be longer still.
    if (message.size() > kMaxCsvMessage) {
        message.resize(kMaxCsvMessage);
        message += "...";
    }
    std::string out = head;
    out += '"';
    for (char c : message) {
        // A doubled quote stays inside the field; semicolons and line breaks need no escape there.
        if (c == '"')
            out += '"';
        out += c;
    }
    out += "\"\n";
    return out;
}

const char* csvHeader() { return "Date;Time;Severity;TID;This;Function;Message\n"; }

LogFileFormat formatForPath(const std::string& path)
{
    // A dot in a folder name counts too: "/logs.d/app" compares ".d/app" and gives Text, as do
    // "a.CSV" and "a.csv.bak".
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.compare(dot, std::string::npos, ".csv") == 0)
        return LogFileFormat::Csv;
    return LogFileFormat::Text;
}

LogFileAppender::~LogFileAppender()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LogFileAppender::open(const std::string& path, LogFileFormat format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reopening releases the earlier descriptor first; if the new open fails, the appender stays
    // closed.
    if (m_fd >= 0)
        ::close(m_fd);
    m_format = format;
    // Only a regular file: opening a FIFO to write would wait for a reader.
    m_fd = KvFile::openRegularFileDescriptor(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Relaxed order is enough, as write() tests m_fd itself under the lock.
    m_open.store(m_fd >= 0, std::memory_order_relaxed);
    if (m_fd < 0)
        return false;
    struct stat st {};
    // An existing log with content already has its first line, so only an empty file gets the
    // header.
    if (m_format == LogFileFormat::Csv && ::fstat(m_fd, &st) == 0 && st.st_size == 0)
        writeAll(m_fd, csvHeader());
    return true;
}

void LogFileAppender::write(const LogRecord& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return;
    writeAll(m_fd, m_format == LogFileFormat::Csv ? formatCsvLine(record)
                                                  : formatTextLine(record));
}

} // namespace kvlog
