#pragma once
// The usage-log client: starts the log sender when its service does not answer, wraps each
// record into the envelope, keeps at most 101 envelopes queued and hands them to the sender
// over its Unix socket, one record per connection. It also serves this editor's own socket,
// which the sender probes to see whether the editor still runs. Any thread may give records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Result codes of dnlogInitialize2.
enum : int {
    kDnlogOk = 0,
    kDnlogNoAppPath = 1,
    kDnlogAppPathNotAFile = 2,
    kDnlogLaunchFailed = 3,
    kDnlogNoDataPath = 9,
};

int dnlogInitialize2(const char* apppath, const char* appid, const char* host, const char* httpsPath,
                     const char* user, const char* password, const char* userAgent, const char* dataPath,
                     const char* prefix, const char* build, uint32_t interval);
// Copies the data path into buffer (cut and NUL-terminated); 0 while uninitialised.
int dnlogGetDataPath(char* buffer, size_t size);
void dnlogLogBoot(const char* description);
void dnlogLogExit();
void dnlogLogAdd(const char* type, const char* bodyJson);
void dnlogDisable(bool disabled);
// Hands the queue over and stops serving this editor's socket; records given later are
// still handed over.
void dnlogRelease();
// After dnlogRelease, at an end by signal: stops the sender this editor started when no other
// editor of the application id answers any more, as the sender would by itself at its next
// probe. True when it was told to stop.
bool dnlogEndUnusedSender();

namespace dnlog {

// The server's port and certificate authority, passed to the sender only when not empty
// ("/HttpsPort:", "/HttpsCA:"). Set before dnlogInitialize2.
void setServerConnection(const std::string& port, const std::string& caFile);

// The sender's arguments in their order; the password is never among them (it travels in
// the child's environment, kPasswordVariable).
std::vector<std::string> launchArguments();
inline constexpr const char* kPasswordVariable = "DNLOG_HTTPS_PASS";
// The process id of the last sender started, 0 when none was.
long long lastLaunchedProcess();

// The folder of the registered names ($XDG_RUNTIME_DIR/kelvora7/, else a private folder
// under the temporary folder), ending with "/"; empty when no safe folder is found.
std::string serviceFolder();
std::string servicePath(const std::string& name);
bool isServiceRegistered(const std::string& name);
std::string clientServiceName(const std::string& appId, long long processId);

// "+hh:mm" or "-hh:mm" for an offset of local time from UTC in seconds.
std::string timeZoneSuffix(long offsetSeconds);
// The envelope of one record given now, or empty when body is not a JSON object.
std::string makeEnvelope(const std::string& type, const std::string& body);

void LogPush(const std::string& text);
std::string LogPop();
size_t queuedRecords();

// Back to the state before dnlogInitialize2: no configuration, empty queue, no boot time.
void resetClient();

} // namespace dnlog
