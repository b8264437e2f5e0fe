// An editor library that only tells what the program's launcher handed it: the tunables the
// process started with, those it has now, and its arguments, one line each.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The C library ends each of the tunables' values in place as it reads them, so the start
// environment holds the second and later ones as entries of their own after the first.
std::string startTunables()
{
    std::ifstream in("/proc/self/environ", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "GLIBC_TUNABLES=";
    std::string found = "-";
    bool inTunables = false;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos)
            end = all.size();
        const std::string entry = all.substr(at, end - at);
        at = end + 1;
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

const char* orNone(const char* value) { return value ? value : "-"; }

} // namespace

extern "C" __attribute__((visibility("default"))) int KvProgramMain(int argc, char** argv)
{
    std::printf("start:%s\n", startTunables().c_str());
    std::printf("now:%s\n", orNone(std::getenv("GLIBC_TUNABLES")));
    std::printf("saved:%s\n", orNone(std::getenv("KV_USER_GLIBC_TUNABLES")));
    std::string args;
    for (int i = 1; i < argc; ++i)
        args += std::string(i > 1 ? "|" : "") + argv[i];
    std::printf("args:%s\n", args.c_str());
    return 0;
}
