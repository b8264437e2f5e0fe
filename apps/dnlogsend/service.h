#pragma once
// The record service: a Unix socket per registered name, one record per connection, and
// the liveness test of the client editors.

#include <string>

namespace dnlog {

// The folder that holds the registered names: $XDG_RUNTIME_DIR/kelvora7/, else a private
// folder under the temporary folder; created 0700. Empty when no safe folder is found.
std::string serviceFolder();
// The name percent-encoded into one path component.
std::string encodeServiceName(const std::string& name);
std::string servicePath(const std::string& name);
// A name is registered when a connection to it succeeds.
bool isServiceRegistered(const std::string& name);
bool isServiceRegisteredAt(const std::string& socketPath);
std::string clientServiceName(const std::string& appId, unsigned long long processId);

// The records' root object: takes one record text.
class SendLogServer {
public:
    void sendlog(const std::string& record);
};

// The program after its options are read: the service, the liveness timer, the worker and
// the quit sequence. Answers the exit status.
int runLogSender();

inline constexpr size_t kMaxRecordBytes = 1024 * 1024;

} // namespace dnlog
