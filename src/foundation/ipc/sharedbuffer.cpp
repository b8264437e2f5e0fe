#include "foundation/ipc/sharedbuffer.h"

#include "foundation/ipc/semaphore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kOwnerOnly = 0600;
constexpr int kRetryCount = 10;
constexpr int kTimeoutMs = 500;
constexpr int kCreateAttempts = 100;

// Another user's object: one of someone else's, or one this user may not even open (an
// owner-only object of another user, seen by anyone but root).
bool othersObject(int desc)
{
    struct stat st {};
    return ::fstat(desc, &st) == 0 && st.st_uid != ::geteuid();
}

// Whether an object of that name exists and belongs to another user.
bool heldByOthers(const std::string& sysName)
{
    const int desc = ::shm_open(sysName.c_str(), O_RDONLY, 0);
    if (desc < 0)
        return errno == EACCES;
    const bool others = othersObject(desc);
    ::close(desc);
    return others;
}
} // namespace

KvSharedBuffer::~KvSharedBuffer() { Close(); }

std::string KvSharedBuffer::SystemName(const std::string& name, int id)
{
    std::string result = "/" + name;
    if (id != 0)
        result += std::to_string(id);
    return result;
}

std::string KvSharedBuffer::UserName(const std::string& base)
{
    return base + ".u" + std::to_string(::geteuid()) + ".";
}

bool KvSharedBuffer::Create(const std::string& name, int id, size_t size, bool replace)
{
    KvSemaphore sem(kRetryCount, kTimeoutMs);
    if (sem.HasError())
        return false;
    return Create_mac(name, id, size, replace);
}

bool KvSharedBuffer::Create_mac(const std::string& name, int id, size_t length, bool replace)
{
    if (mapping)
        return false;
    othersBlock = false;
    const std::string sysName = SystemName(name, id);
    // Only a block made here is ever sized: sizing one that another writer has just made and
    // mapped would shrink it under that mapping, and touching the lost pages faults. With
    // replace, another writer may make its block between the unlink and the open; the old
    // name is unlinked again, that writer keeps its own block through its mapping.
    // Another user's object under the name is left alone, also where this user (root) could
    // remove it.
    int desc = -1;
    for (int attempt = 0; attempt < (replace ? kCreateAttempts : 1); ++attempt) {
        if (replace) {
            if (heldByOthers(sysName)) {
                othersBlock = true;
                return false;
            }
            ::shm_unlink(sysName.c_str());
        }
        desc = ::shm_open(sysName.c_str(), O_CREAT | O_EXCL | O_RDWR, kOwnerOnly);
        if (desc >= 0 || errno != EEXIST)
            break;
    }
    if (desc < 0) {
        othersBlock = errno == EEXIST && heldByOthers(sysName);
        return false;
    }
    if (::ftruncate(desc, static_cast<off_t>(length)) != 0) {
        ::close(desc);
        return false;
    }
    return map_(desc, length);
}

bool KvSharedBuffer::Open(const std::string& name, int id, size_t size)
{
    KvSemaphore sem(kRetryCount, kTimeoutMs);
    if (sem.HasError())
        return false;
    return Open_mac(name, id, size);
}

bool KvSharedBuffer::Open_mac(const std::string& name, int id, size_t length)
{
    if (mapping)
        return false;
    othersBlock = false;
    const int desc = ::shm_open(SystemName(name, id).c_str(), O_RDWR, kOwnerOnly);
    if (desc < 0) {
        othersBlock = errno == EACCES;
        return false;
    }
    // What another user wrote is not this user's, and what this user writes is not theirs to read.
    if (othersObject(desc)) {
        ::close(desc);
        othersBlock = true;
        return false;
    }
    // Pages past the end of the object fault on access: a block smaller than asked for
    // (another writer's size, a damaged length word) must not be mapped.
    struct stat st {};
    if (::fstat(desc, &st) != 0 || st.st_size < 0 || static_cast<uint64_t>(st.st_size) < length) {
        ::close(desc);
        return false;
    }
    return map_(desc, length);
}

bool KvSharedBuffer::map_(int desc, size_t length)
{
    void* map = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, desc, 0);
    if (map == MAP_FAILED) {
        ::close(desc);
        return false;
    }
    size = length;
    fd = desc;
    mapping = map;
    return true;
}

bool KvSharedBuffer::Close()
{
    KvSemaphore sem(kRetryCount, kTimeoutMs);
    if (sem.HasError())
        return false;
    return Close_mac();
}

bool KvSharedBuffer::Close_mac()
{
    bool ok = true;
    if (mapping) {
        ok = ::munmap(mapping, size) == 0 && ok;
        mapping = nullptr;
    }
    if (fd >= 0) {
        ok = ::close(fd) == 0 && ok;
        fd = -1;
    }
    return ok;
}

bool KvSharedBuffer::inRange_(size_t n, int offset) const
{
    // Negative offsets and sums that wrap around would reach outside the block.
    if (offset < 0)
        return false;
    const uint64_t off = static_cast<uint64_t>(offset);
    return n <= size && off <= size - n;
}

template <class Copy> bool KvSharedBuffer::transfer_(size_t n, int offset, Copy copy)
{
    KvSemaphore sem(kRetryCount, kTimeoutMs);
    if (sem.HasError() || !mapping)
        return false;
    if (n == 0)
        return true;
    if (!inRange_(n, offset))
        return false;
    // Another process may have cut the block short since it was mapped (a writer of an older
    // build, a damaged registry being recreated).
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0 ||
        static_cast<uint64_t>(st.st_size) < static_cast<uint64_t>(offset) + n)
        return false;
    // The bytes go through the descriptor, never the mapping: a process that cuts the block
    // short after the check above makes the copy come up short, where touching the lost
    // pages of the mapping would fault.
    size_t done = 0;
    while (done < n) {
        const ssize_t got = copy(done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool KvSharedBuffer::Read(void* dst, size_t n, int offset)
{
    return transfer_(n, offset, [&](size_t done) {
        return ::pread(fd, static_cast<char*>(dst) + done, n - done, off_t(offset) + off_t(done));
    });
}

bool KvSharedBuffer::Write(const void* src, size_t n, int offset)
{
    return transfer_(n, offset, [&](size_t done) {
        return ::pwrite(fd, static_cast<const char*>(src) + done, n - done,
                        off_t(offset) + off_t(done));
    });
}

namespace {
int32_t firstWord(const void* p)
{
    int32_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}
} // namespace

bool ReadSharedBuffer(KvSharedBuffer* buf, void* dst, size_t n, int expected)
{
    if (!buf->Read(dst, n, 0))
        return false;
    return expected == 0 || (n >= sizeof(int32_t) && firstWord(dst) == expected);
}

bool WriteSharedBuffer(KvSharedBuffer* buf, const void* src, size_t n, int expected)
{
    if (expected != 0 && (n < sizeof(int32_t) || firstWord(src) != expected))
        return false;
    return buf->Write(src, n, 0);
}
