// An editor library that only tells what the program's launcher handed it: the tunables the
// process started with, those it has now, its process id and its arguments, one line each.
#include "../startenvironment.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
const char* orNone(const char* value) { return value ? value : "-"; }
} // namespace

extern "C" __attribute__((visibility("default"))) int KvProgramMain(int argc, char** argv)
{
    std::printf("start:%s\n", kvtest::startTunables("/proc/self/environ").c_str());
    std::printf("now:%s\n", orNone(std::getenv("GLIBC_TUNABLES")));
    std::printf("pid:%d\n", static_cast<int>(::getpid()));
    std::string args;
    for (int i = 1; i < argc; ++i)
        args += std::string(i > 1 ? "|" : "") + argv[i];
    std::printf("args:%s\n", args.c_str());
    return 0;
}
