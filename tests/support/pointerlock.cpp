#include "support/pointerlock.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvtest {

namespace {
// One lock file per display, in the shared temporary folder (each program's TMPDIR is its
// own sandbox).
std::string lockPath()
{
    std::string display;
    if (const char* d = std::getenv("DISPLAY"))
        display = d;
    for (char& c : display)
        if (c == '/' || c == ':' || c == '.')
            c = '_';
    return "/tmp/kv-test-pointer" + display + ".lock";
}

// Set while a process holds the lock, and inherited by the processes it starts (death tests,
// helper programs): they run inside the holder's time and must not wait for it.
constexpr const char* kHeld = "KV_TEST_POINTER_LOCK_HELD";
} // namespace

PointerLock::PointerLock()
{
    if (std::getenv(kHeld))
        return;
    const std::string path = lockPath();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return; // no lock file: run unguarded rather than not at all
    ::fchmod(fd_, 0666);
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    ::setenv(kHeld, "1", 1);
}

PointerLock::~PointerLock()
{
    if (fd_ < 0)
        return;
    ::unsetenv(kHeld);
    ::close(fd_);
}

} // namespace kvtest
