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
} // namespace

PointerLock::PointerLock()
{
    const std::string path = lockPath();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return; // no lock file: run unguarded rather than not at all
    ::fchmod(fd_, 0666);
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

PointerLock::~PointerLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace kvtest
