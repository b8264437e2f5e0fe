#include "foundation/xml/safefilewriter.h"

#include "foundation/files/partialfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <dirent.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
std::string randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    std::string s(6, 'x');
    for (char& c : s)
        c = letters[pick(engine)];
    return s;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writing through a symbolic link writes to the file it points at; keep that.
std::string resolveLink(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer))
        return buffer;
    return path;
}
constexpr char kTempMark[] = ".kvsave-";
constexpr size_t kSuffixLength = 6;
// Set on every temporary file while it is written and taken off once it carries the target's
// name, so that a file merely named like one (a user's, another program's) is never taken for
// a leftover, and one a save left at any moment from its first write to its rename is.
constexpr char kOwnMarkName[] = "user.kelvora7.safe-save";
constexpr char kOwnMarkValue[] = "kelvora7 save in progress";

bool hasTempName(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool carriesOwnMark(int fd)
{
    char value[sizeof kOwnMarkValue] = {};
    const ssize_t n = ::fgetxattr(fd, kOwnMarkName, value, sizeof value);
    return n == static_cast<ssize_t>(sizeof kOwnMarkValue - 1) &&
           std::string(value, static_cast<size_t>(n)) == kOwnMarkValue;
}
} // namespace

// Each writer holds a lock on its temporary file until it is renamed or removed, and the
// system drops the lock of a process that died: a file of the writer's own making (its exact
// name, its mark, this user's) that nobody holds is a leftover.
void KvSafeFileWriter::removeLeftovers(const std::string& path)
{
    const std::string target = resolveLink(path);
    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + kTempMark;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Also the short name a save of a target too long for the suffix takes.
        if (!hasTempName(name, prefix) && !hasTempName(name, kTempMark))
            continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // Removed only when it is still the file that was locked, and a regular one.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && carriesOwnMark(fd) &&
            ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

KvSafeFileWriter::KvSafeFileWriter(std::string target) : m_target(std::move(target)) {}

KvSafeFileWriter::~KvSafeFileWriter() { discard(); }

void KvSafeFileWriter::fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

void KvSafeFileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    unlist();
    releaseLock();
}

void KvSafeFileWriter::unlist()
{
    KvUnlistPartialFile(m_listed);
    m_listed = -1;
}

void KvSafeFileWriter::releaseLock()
{
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool KvSafeFileWriter::open()
{
    discard();
    m_error = 0;
    if (m_target.empty()) {
        fail(ENOENT);
        return false;
    }
    m_target = resolveLink(m_target);

    struct stat st;
    if (::stat(m_target.c_str(), &st) == 0) {
        // The rename would replace a file we may not write; ask the system as a direct
        // write would. Non-blocking, so that a FIFO without reader does not hang.
        const int probe = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) {
            fail(errno);
            return false;
        }
        ::close(probe);
        if (!S_ISREG(st.st_mode)) {
            fail(EINVAL);
            return false;
        }
        m_keepMode = true;
        m_mode = st.st_mode & 07777;
    }

    removeLeftovers(m_target);
    const size_t slash = m_target.rfind('/');
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string suffix = kTempMark + randomSuffix();
        // A long file name leaves no room for the suffix: fall back to a short hidden name.
        const std::string temp = name.size() + suffix.size() > NAME_MAX
                                     ? folderOf(m_target) + "/" + suffix
                                     : m_target + suffix;
        // 0666 so that a new file gets the permissions the user's umask gives any new file.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held through the rename on a descriptor of its own, so that the next save
            // never takes the file for a leftover while this one runs.
            const int lockFd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
            const bool gone = lockFd < 0 && errno == ENOENT;
            struct stat own {};
            // Another save may have taken it for a leftover in the moment before it was
            // locked: then it has no name any more, and a new one is made.
            if (gone || (lockFd >= 0 && (::flock(lockFd, LOCK_EX) != 0 ||
                                         ::fstat(fd, &own) != 0 || own.st_nlink == 0))) {
                if (lockFd >= 0)
                    ::close(lockFd);
                ::close(fd);
                continue;
            }
            // A file the umask leaves unreadable is locked through the writing descriptor,
            // which holds until the commit closes it.
            if (lockFd < 0)
                ::flock(fd, LOCK_EX);
            // Where the file system keeps no marks, a killed save's file stays for the user.
            ::fsetxattr(fd, kOwnMarkName, kOwnMarkValue, sizeof kOwnMarkValue - 1, 0);
            m_fd = fd;
            m_temp = temp;
            m_lockFd = lockFd;
            // A stop signal's ending removes it too.
            m_listed = KvListPartialFile(temp);
            return true;
        }
        if (errno != EEXIST) {
            fail(errno);
            return false;
        }
    }
    fail(EEXIST);
    return false;
}

bool KvSafeFileWriter::write(const void* data, size_t size)
{
    if (m_fd < 0) {
        fail(EBADF);
        return false;
    }
    if (m_error != 0)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {
thread_local int tScratchDepth = 0;
} // namespace

KvSafeFileWriter::ScratchScope::ScratchScope() { ++tScratchDepth; }

KvSafeFileWriter::ScratchScope::~ScratchScope() { --tScratchDepth; }

bool KvSafeFileWriter::commit()
{
    if (m_fd < 0)
        fail(EBADF);
    if (m_error != 0) {
        discard();
        return false;
    }
    if (m_keepMode)
        ::fchmod(m_fd, static_cast<mode_t>(m_mode));
    if (tScratchDepth == 0 && ::fsync(m_fd) != 0) {
        fail(errno);
        discard();
        return false;
    }
    // The target is no temporary file: it goes without the mark, taken off once the file has
    // the target's name through the lock's descriptor, which stays open until then. Without
    // one (a file the umask leaves unreadable) the mark goes just before the rename.
    const int unmarkFd = m_lockFd;
    if (unmarkFd < 0)
        ::fremovexattr(m_fd, kOwnMarkName);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        fail(errno);
        discard();
        return false;
    }
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    if (unmarkFd >= 0)
        ::fremovexattr(unmarkFd, kOwnMarkName);
    m_temp.clear();
    unlist();
    releaseLock();
    return true;
}
