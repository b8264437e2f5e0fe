#pragma once
// A private home for starting the editor program from a benchmark: HOME, the XDG folders
// and TMPDIR in a fresh folder under /tmp, removed at the end, and the environment that
// points there (plus the named variables of this process). Children start with their
// output thrown away.

#include "spawnquiet.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

class KvBenchEditorHome {
public:
    KvBenchEditorHome(const char* name, std::initializer_list<const char*> keep)
    {
        std::string tmpl = std::string("/tmp/kvbench-") + name + "-XXXXXX";
        root = ::mkdtemp(tmpl.data());
        for (const char* sub : {"home", "data", "config", "cache", "runtime", "tmp"})
            std::filesystem::create_directories(root + "/" + sub);
        std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        for (const char* variable : keep)
            if (const char* value = std::getenv(variable))
                env.push_back(std::string(variable) + "=" + value);
        env.push_back("HOME=" + root + "/home");
        env.push_back("XDG_DATA_HOME=" + root + "/data");
        env.push_back("XDG_CONFIG_HOME=" + root + "/config");
        env.push_back("XDG_CACHE_HOME=" + root + "/cache");
        env.push_back("XDG_RUNTIME_DIR=" + root + "/runtime");
        env.push_back("TMPDIR=" + root + "/tmp");
    }
    ~KvBenchEditorHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    KvBenchEditorHome(const KvBenchEditorHome&) = delete;
    KvBenchEditorHome& operator=(const KvBenchEditorHome&) = delete;

    // The child's pid, -1 when it did not start.
    pid_t spawn(const std::string& program, std::vector<std::string> args) const
    {
        args.insert(args.begin(), program);
        std::vector<std::string> envCopy = env;
        std::vector<char*> envp;
        for (std::string& e : envCopy)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        return kvbench::spawnQuiet(std::move(args), envp.data());
    }

    std::string root;
    std::vector<std::string> env;
};
