// The program's launcher. The editor lives in libkelvora7.so beside it and is opened here with
// its libraries in a scope of their own: left in the process's global scope (as the needs of
// a linked program are), every symbol of the OpenGL driver that Qt opens at start would be
// looked up through all of them first, which costs the start more than the whole of the
// editor's own loading. The editor runs in this process, with the environment and arguments
// as given: a new start with other heap settings did not make the start reliably faster.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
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
    return entry(argc, argv);
}
