#pragma once
#include <string>

namespace kvtest {
// The private folder that HOME and the XDG folders point into for this test run.
const std::string& sandboxRoot();
// A fresh empty folder inside the sandbox, unique per call.
std::string makeTempDir(const std::string& hint = "t");
// When running as root, switch this process to the unprivileged user "nobody" so that
// permission checks behave as for a real user. Meant for the child of EXPECT_EXIT.
// Answers false when the switch failed.
bool dropRootPrivileges();
// Full path of a file under tests/fixtures.
std::string fixture(const std::string& relative);
} // namespace kvtest
