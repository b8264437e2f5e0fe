#pragma once
// The spool worker: the record queue between the service and the worker thread, the hourly
// spool files and the optional debug log.

#include <picojson.h>

#include <string>

namespace dnlog {

// Reads text as one JSON value; false for a syntax error or a number beyond a double's range
// (which picojson throws on). *end gets where the value ended.
bool parseJson(const std::string& text, picojson::value& out, std::string::const_iterator* end = nullptr);

// Main thread: adds a record for the worker; an empty text is ignored.
void queueLogRecord(const std::string& record);
// Worker: the oldest queued record; false when none waits.
bool takeLogRecord(std::string& record);
// Puts a record that could not be stored back at the front of the queue.
void requeueLogRecord(std::string record);
size_t queuedLogRecordCount();

void requestWorkerStop();
bool workerStopRequested();
// Resets the stop flag and empties the queue (a fresh start in tests).
void resetWorkerState();

// The worker thread's body: passes until stopped, then a last pass and a last upload.
void logSendWorker();
// One pass: the upload when the interval has passed, then every queued record.
void drainLogQueue();

// The spool folder of the settings: the data path, else Documents/Dornfeld/dnlog/<app id>.
std::string defaultSpoolDirectory();
void setSpoolDirectory(const std::string& folder);
// Ends with "/"; empty before it is set.
std::string spoolDirectory();
std::string sentDirectory();

std::string makeSpoolFileName(const std::string& prefix);
std::string openSpoolFile(const std::string& prefix);
std::string addMachineIdToRecord(const std::string& record);

// Appends a line to "dnlogdebug.log" in the spool folder, only when that file exists.
void writeDebugLog(const std::string& text);

// Creates folder and its missing parents, private to the user.
bool makePrivateDirectories(const std::string& folder);

inline constexpr long long kMaxSpoolFileSize = 524288000;

} // namespace dnlog
