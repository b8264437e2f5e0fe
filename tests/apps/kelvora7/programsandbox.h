#pragma once
// A private home for a started editor: a fresh folder under TMPDIR with the home, the XDG
// folders and a runtime folder of the process's own, set in the environment. Returns it.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kvprogram {

inline std::string makeSandbox(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string root = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(root.data()))
        std::abort();
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime"})
        std::filesystem::create_directories(root + "/" + sub);
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    return root;
}

} // namespace kvprogram
