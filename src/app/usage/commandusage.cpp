#include "app/usage/commandusage.h"

namespace {

std::map<std::string, int>& counts()
{
    static std::map<std::string, int> table;
    return table;
}

std::map<std::string, int>& toggles()
{
    static std::map<std::string, int> table;
    return table;
}

} // namespace

void KvSendCommandLog(const std::string& name) { ++counts()[name]; }

const std::map<std::string, int>& KvCommandUsageCounts() { return counts(); }

void KvClearCommandUsage() { counts().clear(); }

void KvLogSender_addToggleSetupTrigger(const std::string& trigger) { ++toggles()[trigger]; }

const std::map<std::string, int>& KvToggleSetupTriggerCounts() { return toggles(); }

void KvClearToggleSetupTriggers() { toggles().clear(); }
