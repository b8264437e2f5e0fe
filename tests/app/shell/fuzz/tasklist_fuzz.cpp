// Arbitrary bytes as a task list given inline, each task's arguments read as the tasks read them.
#include "app/shell/tasks/taskfileparser.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The parser's lines would only slow the runs down.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    KvTaskFileParser list;
    list.createFromString(std::string(reinterpret_cast<const char*>(data), size));
    size_t seen = 0;
    for (const KvTask& task : list.tasks)
        for (const auto& entry : task.args) {
            seen += entry.second.text.size() + (entry.second.flag() ? 1 : 0) +
                    (entry.second.byteFlag() ? 1 : 0);
            seen += task.text(entry.first).size() + (task.flag(entry.first) ? 1 : 0);
        }
    return seen == static_cast<size_t>(-1);
}
