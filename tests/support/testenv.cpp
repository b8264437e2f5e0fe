/*
 * Sandbox folders, fixture paths and the switch away from root for tests; setSandboxRoot() has to
 * run before makeTempDir(), which with an empty root would create its folders directly under /tmp.
 */
#include "support/testenv.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace kvtest {
namespace {
std::string g_root;
std::atomic<int> g_counter{0};
} // namespace

void setSandboxRoot(const std::string& root) { g_root = root; }

const std::string& sandboxRoot() { return g_root; }

std::string makeTempDir(const std::string& hint)
{
    // The first call with hint "log" in process 1234 gives "log-1234-0"; the process id keeps a
    // forked child, which inherits the counter's value, from reusing its parent's names.
    std::string dir = g_root + "/tmp/" + hint + "-" + std::to_string(::getpid()) + "-" +
                      std::to_string(g_counter++);
    std::filesystem::create_directories(dir);
    // Open to every user so that a child that dropped root can still work in it.
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    return dir;
}

bool dropRootPrivileges()
{
    if (::geteuid() != 0)
        return true;
    // The group goes first, because after setuid() the process may no longer change it.
    return ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::geteuid() != 0;
}

std::string fixture(const std::string& relative)
{
#ifdef KV_FIXTURES_DIR
    return std::string(KV_FIXTURES_DIR) + "/" + relative;
#else
    const char* dir = std::getenv("KV_FIXTURES_DIR");
    if (!dir)
        throw std::runtime_error("KV_FIXTURES_DIR is not set");
    return std::string(dir) + "/" + relative;
#endif
}
} // namespace kvtest
