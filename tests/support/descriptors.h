#pragma once
// How many of this process's open descriptors are on the file at path: a writer that opens
// the file it made by its name again holds two.

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace kvtest {

inline int descriptorsOn(const std::string& path)
{
    int found = 0;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return -1;
    while (const dirent* e = ::readdir(fds)) {
        if (e->d_name[0] == '.')
            continue;
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == path)
            ++found;
    }
    ::closedir(fds);
    return found;
}

} // namespace kvtest
