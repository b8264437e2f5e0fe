#include "foundation/platform/prevguard.h"

#include "foundation/platform/appfolders.h"
#include "foundation/platform/module.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A record of an editor that ended without closing it would otherwise keep its slot until the
// machine restarts. A process of another user still counts as running.
bool processRuns(int32_t pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool recordLives(const KvSbIdxRunningInfo& r) { return r.inUse != 0 && processRuns(r.pid); }

void prepare(KvSbIdxRunningBlock& local)
{
    std::memset(&local, 0, sizeof local);
    local.signature = KvPrevGuard::kSignature;
    local.blockSize = KvPrevGuard::kBlockSize;
}

// Registrations read, change and write the whole block: two editors doing so at once would
// each write back the block without the other's record. The lock is an object of its own
// beside the block, so that it holds also while a damaged block is made anew. It is this
// user's: one of another user under its name is refused, and an editor of this user that holds
// it for long (stopped, stuck) is waited for a while only.
class RegistryLock {
public:
    static constexpr int kWaitMs = 2000;

    explicit RegistryLock(const std::string& name)
        : m_fd(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0) {
            m_others = errno == EACCES;
            return;
        }
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || st.st_uid != ::geteuid()) {
            m_others = true;
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        for (int waited = 0; ::flock(m_fd, LOCK_EX | LOCK_NB) != 0; waited += kPollMs) {
            if (errno == EINTR)
                continue;
            // Past the wait it goes on unlocked: a record may be lost, no start hangs. Nothing
            // is logged, as a crash's close comes here too.
            if (errno != EWOULDBLOCK || waited >= kWaitMs)
                break;
            ::usleep(kPollMs * 1000);
        }
    }
    ~RegistryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

    bool othersName() const { return m_others; }

private:
    static constexpr int kPollMs = 10;
    int m_fd;
    bool m_others = false;
};

size_t textLength(const wchar_t* text, size_t capacity)
{
    size_t n = 0;
    while (n < capacity && text[n] != 0)
        ++n;
    return n;
}
} // namespace

KvPrevGuard::KvPrevGuard(const std::string& name)
    : baseName(name), sharedName(KvSharedBuffer::UserName(name + "_SharedMem"))
{
}

KvPrevGuard::~KvPrevGuard() { Close(); }

KvPrevGuard* KvPrevGuard::getInstance()
{
    static KvPrevGuard guard("VerOV5");
    return &guard;
}

bool KvPrevGuard::read_(KvSharedBuffer& from, KvSbIdxRunningBlock& local) const
{
    prepare(local);
    if (!from.Read(&local, sizeof local, 0) || local.signature != kSignature) {
        prepare(local);
        return false;
    }
    // Records of editors that are gone are free again.
    for (KvSbIdxRunningInfo& r : local.records)
        if (r.inUse != 0 && !recordLives(r))
            std::memset(&r, 0, sizeof r);
    return true;
}

int KvPrevGuard::findOwn_(const KvSbIdxRunningBlock& local) const
{
    const int32_t pid = KvModule::GetPid();
    for (int k = 0; k < kRecordCount; ++k)
        if (local.records[k].inUse != 0 && local.records[k].pid == pid)
            return k;
    return -1;
}

std::string KvPrevGuard::lockName() const
{
    return KvSharedBuffer::SystemName(sharedName + "_Lock", kBlockId);
}

std::string KvPrevGuard::blockName() const { return KvSharedBuffer::SystemName(sharedName, kBlockId); }

void KvPrevGuard::refuseAsOthers_(const std::string& name)
{
    resultBits |= kOthersName;
    refused = name;
}

bool KvPrevGuard::Check()
{
    if (!block.isMapped() && !block.Open(sharedName, kBlockId, kBlockSize)) {
        // Another user's block under this user's name is not read: this editor starts
        // without the registry, and the shell says so.
        if (block.refusedAsOthers())
            refuseAsOthers_(blockName());
        return true; // no registry yet, or one too short to read: no other editor
    }
    KvSbIdxRunningBlock local;
    // A block without the signature is damaged: registering makes it anew.
    if (!read_(block, local))
        return true;
    int freeCount = 0;
    for (const KvSbIdxRunningInfo& r : local.records) {
        if (r.inUse == 0) {
            ++freeCount;
            continue;
        }
        if (!CheckEditionVersion(r.versionText, textLength(r.versionText, 16)))
            resultBits |= kOtherVersion;
    }
    if (freeCount > 0)
        return true;
    setError();
    return false;
}

bool KvPrevGuard::SetHandle(QWidget*)
{
    RegistryLock lock(lockName());
    if (lock.othersName()) {
        refuseAsOthers_(lockName());
        return false;
    }
    KvSbIdxRunningBlock local;
    prepare(local);
    // The block by its name now, which another editor may have made anew since Check.
    block.Close();
    bool fresh = block.Create(sharedName, kBlockId, kBlockSize, false);
    if (!fresh && (!block.Open(sharedName, kBlockId, kBlockSize) || !read_(block, local))) {
        if (block.refusedAsOthers()) {
            refuseAsOthers_(blockName());
            return false;
        }
        // Shorter than a block or without the signature: it would refuse every later
        // start, so it is made anew.
        block.Close();
        prepare(local);
        fresh = block.Create(sharedName, kBlockId, kBlockSize, true);
        if (!fresh) {
            if (block.refusedAsOthers())
                refuseAsOthers_(blockName());
            else
                setError();
            return false;
        }
    }
    int slot = findOwn_(local);
    for (int k = 0; slot < 0 && k < kRecordCount; ++k)
        if (local.records[k].inUse == 0)
            slot = k;
    if (slot >= 0) {
        KvSbIdxRunningInfo& r = local.records[slot];
        std::memset(&r, 0, sizeof r);
        r.inUse = 1;
        r.pid = KvModule::GetPid();
        GetEditionVersion(r.versionText, 16);
        if (block.Write(&local, sizeof local, 0))
            return true;
    }
    setError();
    return false;
}

void KvPrevGuard::Close()
{
    RegistryLock lock(lockName());
    block.Close();
    if (lock.othersName())
        return;
    block.Open(sharedName, kBlockId, kBlockSize);
    KvSbIdxRunningBlock local;
    if (read_(block, local)) {
        const int own = findOwn_(local);
        if (own >= 0) {
            KvSbIdxRunningInfo& r = local.records[own];
            r.inUse = 0;
            r.pid = 0;
            r.versionText[0] = 0;
            block.Write(&local, sizeof local, 0);
        }
    }
    block.Close();
}

bool KvPrevGuard::checkError()
{
    const bool was = failed;
    failed = false;
    resultBits = 0;
    return was;
}

void KvPrevGuard::setError()
{
    failed = true;
    resultBits |= kUnusable;
}

int KvPrevGuard::GetActiveCount() const
{
    KvSharedBuffer other;
    if (!other.Open(sharedName, kBlockId, kBlockSize))
        return 0;
    KvSbIdxRunningBlock local;
    if (!read_(other, local))
        return 0;
    int count = 0;
    for (const KvSbIdxRunningInfo& r : local.records)
        count += r.inUse != 0 ? 1 : 0;
    return count;
}

size_t KvPrevGuard::GetEditionVersion(wchar_t* dst, size_t capacity)
{
    if (!dst || capacity == 0)
        return 0;
    const std::string text = myGetFileVersionString();
    std::wmemset(dst, 0, capacity);
    size_t n = 0;
    for (; n < text.size() && n + 1 < capacity; ++n)
        dst[n] = static_cast<wchar_t>(static_cast<unsigned char>(text[n]));
    return n;
}

bool KvPrevGuard::CheckEditionVersion(const wchar_t* text, size_t length)
{
    wchar_t own[260];
    const size_t n = GetEditionVersion(own, 260);
    return length == n && std::wmemcmp(text, own, n) == 0;
}

bool KvPrevGuard::CheckProcessName(int pid)
{
    wchar_t name[260];
    KvModule::GetProcessName(pid, name, 260);
    return std::wcscmp(name, L"KELVORA") == 0;
}

bool KvPrevGuard::CheckProcessPath(int pid, const wchar_t* path)
{
    wchar_t own[260];
    KvModule::GetProcessPath(pid, own, 260);
    return std::wcsncmp(own, path, 260) == 0;
}

bool KvPrevGuard::CheckProcessEntryPoint(int pid, void* address)
{
    return address == KvModule::GetProcessEntryPoint(pid);
}
