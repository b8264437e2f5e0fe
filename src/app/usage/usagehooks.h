#pragma once
// The editor's side of the usage statistics: starts the client at start-up, sends "Boot",
// applies the option "sendUsageStatistics", builds every category record, and at exit sends
// "operation", the collected "project" records and "Exit". Main thread only.

#include <picojson.h>

#include <cstdint>
#include <map>
#include <string>

void KvLogsenderInit();
void KvLogsenderExit();
// An end by signal: the records of KvLogsenderExit, then the sender stopped when no other
// editor uses it.
void KvLogsenderEndBySignal();
// dnlogDisable(true) while "sendUsageStatistics" is off, false while it is on.
void KvLogsenderSettingUpdate();
// The daily "environment" record.
void KvSendEnvironmentLog();
// Builds {"ID": UID, category: members, "time": now in UTC} and hands it to the client;
// nothing while "sendUsageStatistics" is off.
void KvSendUsageRecord(const std::string& category, const picojson::object& members);
// Hands every collected project object over as "project", in hash order, and forgets them.
void KvSendProjectInfoJson();
void KvSendActionLog(const std::string& name);
// The client's data path; empty when the client did not start.
std::string getLogSavePath();

// The collected project objects by path hash.
std::map<uint64_t, picojson::object>& KvProjectRecordTable();

// The user and machine identifiers, set by KvLogsenderInit.
const std::string& KvUsageUID();
const std::string& KvUsageMUID();

// "yyyy-MM-ddTHH:mm:ss" of the current time in UTC.
std::string KvUsageRecordTime();
