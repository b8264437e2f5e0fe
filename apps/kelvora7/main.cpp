// The program's launcher. The editor lives in libkelvora7.so beside it and is opened here with
// its libraries in a scope of their own: left in the process's global scope (as the needs of
// a linked program are), every symbol of the OpenGL driver that Qt opens at start would be
// looked up through all of them first, which costs the start more than the whole of the
// editor's own loading.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kLibrary = "libkelvora7.so";

// The folder the running program lies in; empty when the system does not tell.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string self(path, static_cast<size_t>(n));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=";
// The new start's first two arguments: this mark with the process's id, then "+" and the
// user's own tunables, or "-" when there were none. The id ties them to this process: a
// parent that starts the program with them has another id, and its arguments stay its own.
constexpr const char* kRestartMark = "--kv-heap-restart=";

void restoreTunables(const std::string& saved)
{
    if (!saved.empty() && saved[0] == '+')
        ::setenv(kTunables, saved.c_str() + 1, 1);
    else
        ::unsetenv(kTunables);
}

// Whether this process is the new start this program made of itself: its first argument names
// its own id and the C library reads the heap's setting from its tunables.
bool isOwnRestart(int argc, char** argv)
{
    if (argc < 3)
        return false;
    const std::string mark = kRestartMark + std::to_string(::getpid());
    const char* tunables = std::getenv(kTunables);
    return mark == argv[1] && tunables && std::strstr(tunables, kHugePages);
}

// The C library reads its tunables once, when a program starts, so the heap's setting takes a
// new start of this program: with the heap in transparent huge pages the editor's start takes
// a third fewer page faults. A user's own heap-page setting is kept, and the programs the
// editor starts get the user's tunables back. The arguments the editor gets, as given.
std::vector<char*> startWithHeapInHugePages(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    if (isOwnRestart(argc, argv)) {
        restoreTunables(argv[2]);
        args.erase(args.begin() + 1, args.begin() + 3);
        return args;
    }
    const char* user = std::getenv(kTunables);
    const std::string own = user ? user : "";
    if (own.find(kHugePages) != std::string::npos)
        return args;
    std::string mark = kRestartMark + std::to_string(::getpid());
    std::string saved = user ? "+" + own : "-";
    std::vector<char*> restart = {argv[0], mark.data(), saved.data()};
    restart.insert(restart.end(), argv + 1, argv + argc);
    restart.push_back(nullptr);
    const std::string heap = std::string(kHugePages) + "1";
    ::setenv(kTunables, own.empty() ? heap.c_str() : (own + ":" + heap).c_str(), 1);
    ::execv("/proc/self/exe", restart.data());
    // No new start: the editor runs with the heap as it is.
    restoreTunables(saved);
    return args;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = startWithHeapInHugePages(argc, argv);
    // Beside the program only: a path of the build compiled in would let an installed editor
    // load a stale or writable copy. A full path: a sanitizer's dlopen does not search the
    // program's run path.
    const std::string folder = programFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "Kelvora7: the program's own folder is unknown\n");
        return 127;
    }
    const std::string path = folder + "/" + kLibrary;
    if (::access(path.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "Kelvora7: the editor library is missing (looked for %s)\n", path.c_str());
        return 127;
    }
    void* editor = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!editor) {
        std::fprintf(stderr, "Kelvora7: cannot load the editor: %s\n", ::dlerror());
        return 127;
    }
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(::dlsym(editor, "KvProgramMain"));
    if (!entry) {
        std::fprintf(stderr, "Kelvora7: the editor library has no entry: %s\n", ::dlerror());
        return 127;
    }
    return entry(static_cast<int>(args.size()) - 1, args.data());
}
