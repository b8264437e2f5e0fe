#pragma once
// Helpers for tests of the process log. The log starts once per process, so these tests
// start it in the child of a death test and read the file back in the parent.

#include "support/testenv.h"
#include "support/wholefile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Fails the child of a death test with a message that the parent shows.
#define CHILD_CHECK(cond)                                                                 \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "child check failed at line %d: %s\n", __LINE__, #cond); \
            std::_Exit(1);                                                                \
        }                                                                                 \
    } while (0)

namespace kvlogtest {

// A folder that the parent of a death test and its child (which runs the test body again
// from the start) both see: the child finds the parent's folder in the environment.
inline std::string sharedTempDir(const std::string& key)
{
    const std::string var = "KVTEST_SHARED_" + key;
    if (const char* dir = std::getenv(var.c_str()))
        return dir;
    const std::string dir = kvtest::makeTempDir(key);
    ::setenv(var.c_str(), dir.c_str(), 1);
    return dir;
}

inline std::string slurp(const std::string& path) { return kvtest::readFile(path); }

inline void spit(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct LogLine {
    bool wellFormed = false;
    std::string severity; // "DEBUG", "INFO ", "WARN " or "ERROR"
    std::string threadId;
    std::string text;
    std::string raw;
};

// The lines of a text-format log file.
inline std::vector<LogLine> readLogLines(const std::string& path)
{
    static const std::regex form(R"(^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]) )"
                                 R"(([01]\d|2[0-3]):[0-5]\d:[0-6]\d\.\d{3} )"
                                 R"((DEBUG|INFO |WARN |ERROR) \[(\d+)\] \[KvLogOutput@\d+\] )"
                                 R"((.*)$)");
    std::vector<LogLine> lines;
    std::istringstream in(slurp(path));
    std::string raw;
    while (std::getline(in, raw)) {
        LogLine line;
        line.raw = raw;
        std::smatch m;
        if (std::regex_match(raw, m, form)) {
            line.wellFormed = true;
            line.severity = m[4];
            line.threadId = m[5];
            line.text = m[6];
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace kvlogtest
