#pragma once
// Collects the log lines written while it exists, as "level:text". The log starts on first
// use, into a file in the sandbox, since lines are dropped before it has started.

#include "foundation/log/log.h"
#include "support/testenv.h"

#include <string>
#include <vector>

namespace kvtest {
class LogLines : public KvLogListener {
public:
    LogLines()
    {
        static const bool started = KvLogInit(makeTempDir("log") + "/Kelvora.log");
        (void)started;
    }
    void OnCatchLog(unsigned level, std::string text, std::string) override
    {
        lines.push_back(std::to_string(level) + ":" + text);
    }
    std::vector<std::string> lines;
};
} // namespace kvtest
