// The program's launcher. The editor lives in libkelvora7.so beside it and is opened here with
// its libraries in a scope of their own: left in the process's global scope (as the needs of
// a linked program are), every symbol of the OpenGL driver that Qt opens at start would be
// looked up through all of them first, which costs the start more than the whole of the
// editor's own loading. The editor runs in this process, with the environment and arguments
// as given: a new start with other heap settings did not make the start reliably faster.
//
// It uses nothing of the C++ library, so it needs only the C library: every symbol any of the
// editor's libraries binds is looked for in the launcher's needs first, and the C++ library, its
// mathematics and unwinding libraries among them made every one of those look-ups longer.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kLibrary[] = "libkelvora7.so";

// The full path of the editor library beside the running program into path; false when the
// system does not tell where the program lies.
bool libraryPath(char (&path)[PATH_MAX])
{
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    char* const slash = std::strrchr(path, '/');
    if (!slash || slash == path || size_t(slash + 1 - path) + sizeof kLibrary > sizeof path)
        return false;
    std::memcpy(slash + 1, kLibrary, sizeof kLibrary);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Beside the program only: a path of the build compiled in would let an installed editor
    // load a stale or writable copy. A full path: a sanitizer's dlopen does not search the
    // program's run path.
    char path[PATH_MAX];
    if (!libraryPath(path)) {
        std::fprintf(stderr, "Kelvora7: the program's own folder is unknown\n");
        return 127;
    }
    if (::access(path, F_OK) != 0) {
        std::fprintf(stderr, "Kelvora7: the editor library is missing (looked for %s)\n", path);
        return 127;
    }
    void* editor = ::dlopen(path, RTLD_LAZY | RTLD_LOCAL);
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
