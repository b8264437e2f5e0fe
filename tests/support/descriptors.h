#pragma once
// This process's open descriptors on the file at path, and how many times that file was
// opened among them: a writer that opens the file it made by its name again holds two
// openings, where copies of one descriptor share one. OpenWatch sees every opening in a
// folder, also one closed again at once.

#include <dirent.h>
#include <linux/kcmp.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace kvtest {

inline std::vector<int> descriptorList(const std::string& path)
{
    std::vector<int> found;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return found;
    while (const dirent* e = ::readdir(fds)) {
        if (e->d_name[0] == '.')
            continue;
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == path)
            found.push_back(std::atoi(e->d_name));
    }
    ::closedir(fds);
    return found;
}

inline int descriptorsOn(const std::string& path) { return int(descriptorList(path).size()); }

// -1 where the system cannot compare descriptors.
inline int openingsOf(const std::string& path)
{
    const std::vector<int> fds = descriptorList(path);
    int openings = 0;
    for (size_t i = 0; i < fds.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) {
            const long same = ::syscall(SYS_kcmp, ::getpid(), ::getpid(), KCMP_FILE, fds[i], fds[j]);
            if (same < 0)
                return -1;
            seen = same == 0;
        }
        openings += seen ? 0 : 1;
    }
    return openings;
}

// The names of the files opened in a folder since the watch began, by anyone, as inotify
// reports them; one name for each opening.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return fd_ >= 0; }
    // What was opened since the last call.
    std::vector<std::string> opened()
    {
        std::vector<std::string> names;
        alignas(inotify_event) char events[4096];
        ssize_t n;
        while (fd_ >= 0 && (n = ::read(fd_, events, sizeof events)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->mask & IN_OPEN)
                    names.push_back(event->len ? std::string(event->name) : std::string());
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int fd_ = -1;
};

} // namespace kvtest
