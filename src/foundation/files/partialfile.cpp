#include "foundation/files/partialfile.h"

#include "foundation/log/log.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The listed files in fixed slots, so that a signal handler reads them without a lock or an
// allocation: a slot is free (0), being filled (1) or listed (2).
constexpr int kSlots = 32;
struct Slot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
Slot g_slots[kSlots];

} // namespace

int KvListPartialFile(const std::string& path)
{
    const char* why = "the list of unfinished files is full";
    if (path.size() >= PATH_MAX) {
        why = "its path is too long for the list of unfinished files";
    } else {
        for (int i = 0; i < kSlots; ++i) {
            int free = 0;
            if (!g_slots[i].state.compare_exchange_strong(free, 1))
                continue;
            std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
            g_slots[i].state.store(2);
            return i;
        }
    }
    // Its writer still removes it on every other way out.
    KvLog(WRN, std::string("An unfinished file stays behind if a stop signal ends the editor (") +
                   why + "): " + path);
    return -1;
}

void KvUnlistPartialFile(int slot)
{
    if (slot >= 0 && slot < kSlots)
        g_slots[slot].state.store(0);
}

namespace {

// A new file of this user's only, or -1; never through a link, never over a file.
int makeFresh(std::string& path)
{
    // Read too: a writer may mend what it wrote through the same descriptor.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    // Something has the name already (a file left by a run that was killed, or planted): a
    // free name beside it instead.
    const std::string stem = path.substr(0, path.size() - 5); // without ".part"
    std::string pattern = stem + ".XXXXXX.part";
    const int made = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (made >= 0) {
        // mkstemp makes the file 0600; the output gets the mode a plain create would give.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(made, 0666 & ~mask);
        path = pattern;
    }
    return made;
}

} // namespace

KvPartialFile::~KvPartialFile() { remove(); }

bool KvPartialFile::create(const std::string& target)
{
    remove();
    target_ = target;
    std::error_code error;
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        path_ = target;
        return true;
    }
    const std::filesystem::path p(target);
    path_ = (p.parent_path() / ("." + p.filename().string() + ".part")).string();
    fd_ = makeFresh(path_);
    if (fd_ < 0) {
        path_.clear();
        return false;
    }
    slot_ = KvListPartialFile(path_);
    return true;
}

std::FILE* KvPartialFile::openStream()
{
    if (inPlace())
        return std::fopen(path_.c_str(), "wb");
    if (fd_ < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd_, "wb");
    if (stream)
        fd_ = -1; // the stream's now
    return stream;
}

bool KvPartialFile::finish(bool whole)
{
    if (path_.empty())
        return false;
    if (inPlace()) {
        forget_();
        return whole;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (whole && std::rename(path_.c_str(), target_.c_str()) == 0) {
        forget_();
        return true;
    }
    remove();
    return false;
}

void KvPartialFile::remove()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!path_.empty() && !inPlace())
        ::unlink(path_.c_str());
    forget_();
}

void KvPartialFile::forget_()
{
    KvUnlistPartialFile(slot_);
    slot_ = -1;
    path_.clear();
    target_.clear();
}

void KvRemovePartialFiles()
{
    for (Slot& slot : g_slots)
        if (slot.state.load() == 2)
            ::unlink(slot.path);
}
