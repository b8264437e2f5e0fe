#include "app/usage/operationrecord.h"

#include "app/usage/commandusage.h"
#include "app/usage/usagehooks.h"

picojson::object KvOperationInfo()
{
    picojson::object info;
    const auto& commands = KvCommandUsageCounts();
    info["numOfCommandIdExecuted"] = picojson::value(static_cast<double>(commands.size()));
    picojson::array list;
    for (const auto& [name, count] : commands) {
        picojson::object entry;
        entry["id"] = picojson::value(name);
        entry["count"] = picojson::value(static_cast<double>(count));
        list.emplace_back(entry);
    }
    info["commands"] = picojson::value(list);
    picojson::object etc;
    const auto& toggles = KvToggleSetupTriggerCounts();
    if (!toggles.empty()) {
        picojson::object table;
        for (const auto& [trigger, count] : toggles)
            table[trigger] = picojson::value(static_cast<double>(count));
        etc["toggleSetupTriggerCount"] = picojson::value(table);
    }
    info["_etc"] = picojson::value(etc);
    return info;
}

void makeOperationInfoJson() { KvSendUsageRecord("operation", KvOperationInfo()); }
