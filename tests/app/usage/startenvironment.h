// What a process's environment held when it started, read from its /proc environ file.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kvtest {

// The file's entries, in order.
inline std::vector<std::string> startEntries(const std::string& environFile)
{
    std::ifstream in(environFile, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> entries;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos)
            end = all.size();
        entries.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

// The C library's tunables a process started with, "-" when it had none. The C library ends
// each of the tunables' values in place as it reads them, so the file holds the second and
// later ones as entries of their own after the first; they are joined again here.
inline std::string startTunables(const std::string& environFile)
{
    const std::string key = "GLIBC_TUNABLES=";
    std::string found = "-";
    bool inTunables = false;
    for (const std::string& entry : startEntries(environFile)) {
        if (entry.compare(0, key.size(), key) == 0) {
            found = entry.substr(key.size());
            inTunables = true;
        } else if (inTunables && entry.compare(0, 6, "glibc.") == 0) {
            found += ":" + entry;
        } else {
            inTunables = false;
        }
    }
    return found;
}

// Whether the environment a process started with has a variable of that name.
inline bool startedWith(const std::string& environFile, const std::string& name)
{
    const std::string key = name + "=";
    for (const std::string& entry : startEntries(environFile))
        if (entry.compare(0, key.size(), key) == 0)
            return true;
    return false;
}

} // namespace kvtest
