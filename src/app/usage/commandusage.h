#pragma once
// How often each named command ran in this session, for the "operation" usage record.
// Main thread only.

#include <map>
#include <string>

// Counts one execution of the named command.
void KvSendCommandLog(const std::string& name);
// The counts so far, by command name.
const std::map<std::string, int>& KvCommandUsageCounts();
// Forgets the counts (after a record took them).
void KvClearCommandUsage();
