/*
 * Turns an flock on a per-user file into the answer to one question: is another start under way?
 * check() asks lockFilePath() for the file, opens and locks it, and parks the descriptor in g_fd,
 * which held() reads and release() empties. Failures other than a busy lock let the start go on
 * unlocked, so only held() tells whether the lock was really taken.
 */
#include "app/shell/startup/bootlock.h"

#include "foundation/log/log.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLockName = "Cqtxpvx6-vkxylg.lock";

std::atomic<int> g_fd{-1};

// A folder only this user can write to: ours, a folder, mode 0700.
bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a folder fails here. Mode 0750 fails
    // too: 0750 & 077 leaves 050.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// Released by the process's end in any case; the object only lets go earlier.
struct Releaser {
    ~Releaser() { ApplicationLock::release(); }
} g_releaser;

} // namespace

std::string ApplicationLock::lockFilePath()
{
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime &&
                                                               isPrivateFolder(runtime)) {
        folder = runtime;
    } else {
        folder = QDir::tempPath().toStdString() + "/kelvora7-" + std::to_string(::getuid());
        // A folder left by an earlier run is accepted here, then must pass the same check as a new
        // one.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return std::string();
        if (!isPrivateFolder(folder))
            return std::string();
    }
    return folder + "/" + kLockName;
}

bool ApplicationLock::check()
{
    if (g_fd.load() >= 0)
        return false;
    const std::string path = lockFilePath();
    if (path.empty()) {
        // Someone else owns the folder we would use: start unlocked rather than be blocked.
        KvLog(WRN, "The boot lock has no private folder; starting without it.");
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        KvLog(WRN, "The boot lock file %s cannot be opened; starting without it.", path.c_str());
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may overwrite errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        if (!busy)
            KvLog(WRN, "The boot lock file %s cannot be locked; starting without it.",
                  path.c_str());
        return busy;
    }
    g_fd.store(fd);
    return false;
}

void ApplicationLock::release()
{
    // The exchange hands the descriptor to one caller only, so a repeated release cannot close a
    // number since reused. The file itself stays on disk.
    const int fd = g_fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

bool ApplicationLock::held() { return g_fd.load() >= 0; }
