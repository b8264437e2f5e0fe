#pragma once
// How often each named command ran in this session, and from where the setup mode was
// toggled, for the "operation" usage record. Counting goes on while sending is off.
// Main thread only.

#include <map>
#include <string>

// Counts one execution of the named command.
void KvSendCommandLog(const std::string& name);
// The counts so far, by command name.
const std::map<std::string, int>& KvCommandUsageCounts();
// Forgets the counts (after a record took them).
void KvClearCommandUsage();

// Counts one toggle of the setup mode from the named place ("glbutton_Layout", "tree_Project").
void KvLogSender_addToggleSetupTrigger(const std::string& trigger);
const std::map<std::string, int>& KvToggleSetupTriggerCounts();
void KvClearToggleSetupTriggers();
