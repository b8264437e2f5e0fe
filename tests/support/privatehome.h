#pragma once
// A private home for a test process or the programs it starts: a fresh folder under TMPDIR
// holding the home, the XDG folders and a runtime folder of the process's own. Header-only,
// so that the helper programs' tests, which link nothing of the editor, take it too.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace kvtest {

// Makes in root the "home", "config", "data", "cache", "state" and a "runtime" folder only its
// owner enters, and the further folders named.
inline void makePrivateHomeFolders(const std::string& root, std::initializer_list<const char*> more = {})
{
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime"})
        std::filesystem::create_directories(root + "/" + sub);
    for (const char* sub : more)
        std::filesystem::create_directories(root + "/" + sub);
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

// A fresh "<TMPDIR>/<prefix>-XXXXXX" holding the folders above; its path. Ends the program when
// no folder can be made: no test may run in the user's own home.
inline std::string makePrivateHome(const std::string& prefix, std::initializer_list<const char*> more = {})
{
    const char* base = std::getenv("TMPDIR");
    std::string root = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(root.data()))
        std::abort();
    makePrivateHomeFolders(root, more);
    return root;
}

// The variables that point a process at the private home at root.
inline std::vector<std::pair<std::string, std::string>> privateHomeVariables(const std::string& root)
{
    return {{"HOME", root + "/home"},          {"XDG_CONFIG_HOME", root + "/config"},
            {"XDG_DATA_HOME", root + "/data"}, {"XDG_CACHE_HOME", root + "/cache"},
            {"XDG_STATE_HOME", root + "/state"}, {"XDG_RUNTIME_DIR", root + "/runtime"}};
}

// Points this process, and what it starts from now on, at the private home at root.
inline void usePrivateHome(const std::string& root)
{
    for (const auto& [name, value] : privateHomeVariables(root))
        ::setenv(name.c_str(), value.c_str(), 1);
}

} // namespace kvtest
