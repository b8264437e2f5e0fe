#include "foundation/ipc/semaphore.h"
#include "foundation/ipc/sharedbuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Each test uses names of its own, so test processes running side by side never meet.
class SharedBuffer : public ::testing::Test {
protected:
    std::string name(const char* what)
    {
        std::string n = std::string("KvTest_") + what + "_" + std::to_string(::getpid()) + "_";
        m_names.push_back(n);
        return n;
    }
    void TearDown() override
    {
        for (const std::string& n : m_names)
            ::shm_unlink(KvSharedBuffer::SystemName(n, kId).c_str());
    }
    static constexpr int kId = 7;
    std::vector<std::string> m_names;
};
} // namespace

TEST(SharedBufferName, IdFollowsTheNameUnlessZero)
{
    EXPECT_EQ(KvSharedBuffer::SystemName("VerOV5_SharedMem", 12), "/VerOV5_SharedMem12");
    EXPECT_EQ(KvSharedBuffer::SystemName("VerOV5_SharedMem", 101), "/VerOV5_SharedMem101");
    EXPECT_EQ(KvSharedBuffer::SystemName("Block", 0), "/Block");
    EXPECT_EQ(KvSharedBuffer::UserName("VerOV5_SharedMem"),
              "VerOV5_SharedMem.u" + std::to_string(::geteuid()) + ".");
}

// A block under a name this user would use that another user made (first, or on purpose) is
// neither read, written nor replaced: by an ordinary user, and by root, who could.
TEST_F(SharedBuffer, ABlockOfAnotherUserIsNeitherOpenedNorReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's block needs root to make";
    constexpr uid_t kTheirs = 61001;
    constexpr uid_t kOrdinary = 61002;
    const std::string n = name("others");
    const std::string sysName = KvSharedBuffer::SystemName(n, kId);
    const struct {
        const char* what;
        uid_t user;
        mode_t mode;
    } cases[] = {
        {"an ordinary user, an owner-only block", kOrdinary, 0600},
        {"an ordinary user, a block open to all", kOrdinary, 0666},
        {"root, an owner-only block", 0, 0600},
        {"root, a block open to all", 0, 0666},
    };
    for (const auto& c : cases) {
        ::shm_unlink(sysName.c_str());
        const int desc = ::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(desc, 0) << c.what;
        ASSERT_EQ(::ftruncate(desc, 16), 0);
        ASSERT_EQ(::pwrite(desc, "theirs", 6, 0), 6);
        ASSERT_EQ(::fchown(desc, kTheirs, kTheirs), 0);
        ASSERT_EQ(::fchmod(desc, c.mode), 0);
        ::close(desc);

        const int status = [&] {
            const pid_t child = ::fork();
            if (child == 0) {
                if (c.user != 0 && (::setgid(c.user) != 0 || ::setuid(c.user) != 0))
                    ::_exit(10);
                KvSharedBuffer b;
                if (b.Open(n, kId, 16) || !b.refusedAsOthers())
                    ::_exit(11);
                if (b.Create(n, kId, 16, false) || !b.refusedAsOthers())
                    ::_exit(12);
                if (b.Create(n, kId, 16, true) || !b.refusedAsOthers())
                    ::_exit(13);
                // A name nobody holds is no refusal.
                if (b.Open(n + "none", kId, 16) || b.refusedAsOthers())
                    ::_exit(14);
                ::_exit(0);
            }
            int st = 0;
            ::waitpid(child, &st, 0);
            return WIFEXITED(st) ? WEXITSTATUS(st) : 100;
        }();
        EXPECT_EQ(status, 0) << c.what << " (the step that failed: 10 to 14)";

        // Theirs as it was: not replaced, not written.
        const int after = ::shm_open(sysName.c_str(), O_RDONLY, 0);
        ASSERT_GE(after, 0) << c.what;
        struct stat st {};
        ASSERT_EQ(::fstat(after, &st), 0);
        EXPECT_EQ(st.st_uid, kTheirs) << c.what;
        char text[7] = {};
        EXPECT_EQ(::pread(after, text, 6, 0), 6);
        EXPECT_STREQ(text, "theirs") << c.what;
        ::close(after);
    }
}

TEST_F(SharedBuffer, CreateIsExclusiveUnlessReplacingAndReplaceStartsZeroFilled)
{
    const std::string n = name("create");
    KvSharedBuffer a;
    ASSERT_TRUE(a.Create(n, kId, 64, false));
    const char text[] = "kept";
    ASSERT_TRUE(a.Write(text, sizeof text, 10));

    KvSharedBuffer b;
    EXPECT_FALSE(b.Create(n, kId, 64, false));
    EXPECT_FALSE(b.isMapped());

    // The block outlives its maker's mapping: a later opener sees what was left.
    ASSERT_TRUE(a.Close());
    ASSERT_TRUE(b.Open(n, kId, 64));
    char back[sizeof text] = {};
    ASSERT_TRUE(b.Read(back, sizeof back, 10));
    EXPECT_STREQ(back, "kept");
    ASSERT_TRUE(b.Close());

    ASSERT_TRUE(b.Create(n, kId, 32, true));
    std::vector<char> all(32, 'x');
    ASSERT_TRUE(b.Read(all.data(), all.size(), 0));
    EXPECT_EQ(all, std::vector<char>(32, '\0'));
    EXPECT_FALSE(b.Read(all.data(), 33, 0)); // the new block has exactly the new size
}

TEST_F(SharedBuffer, BlocksAreOwnerOnly)
{
    const std::string n = name("mode");
    const mode_t oldMask = ::umask(0); // 0600 must not depend on the caller's mask
    KvSharedBuffer a;
    ASSERT_TRUE(a.Create(n, kId, 16, false));
    struct stat st {};
    ASSERT_EQ(::stat(("/dev/shm" + KvSharedBuffer::SystemName(n, kId)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::umask(oldMask);
}

TEST_F(SharedBuffer, OpenNeedsAnExistingBlockLargeEnough)
{
    const std::string n = name("open");
    KvSharedBuffer reader;
    EXPECT_FALSE(reader.Open(n, kId, 20));

    KvSharedBuffer writer;
    ASSERT_TRUE(writer.Create(n, kId, 20, false));
    // Mapping past the end of the block would fault on the first read there.
    EXPECT_FALSE(reader.Open(n, kId, 4096));
    EXPECT_FALSE(reader.isMapped());
    EXPECT_TRUE(reader.Open(n, kId, 20));
    // A mapping object refuses a second block without changing.
    EXPECT_FALSE(reader.Open(n, kId, 10));
    EXPECT_FALSE(reader.Create(name("other"), kId, 10, true));
    char buf[20];
    EXPECT_TRUE(reader.Read(buf, 20, 0));
}

TEST_F(SharedBuffer, ReadsAndWritesStayInsideTheBlock)
{
    KvSharedBuffer block;
    char buf[64] = {};
    EXPECT_FALSE(block.Read(buf, 1, 0)); // nothing mapped
    EXPECT_FALSE(block.Read(buf, 0, 0));
    ASSERT_TRUE(block.Create(name("range"), kId, 20, false));

    struct Case {
        size_t n;
        int offset;
        bool ok;
    };
    const Case cases[] = {
        {20, 0, true}, {20, 1, false}, {0, 0, true},  {0, 500, true},     {1, 19, true},
        {1, 20, false}, {21, 0, false}, {1, -1, false}, {size_t(-1), 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(block.Read(buf, c.n, c.offset), c.ok) << c.n << " at " << c.offset;
        EXPECT_EQ(block.Write(buf, c.n, c.offset), c.ok) << c.n << " at " << c.offset;
    }
}

TEST_F(SharedBuffer, HeaderWordChecks)
{
    KvSharedBuffer block;
    ASSERT_TRUE(block.Create(name("header"), kId, 8, false));
    const int32_t good[2] = {0x44424C43, 5};
    const int32_t bad[2] = {1, 6};
    EXPECT_FALSE(WriteSharedBuffer(&block, bad, sizeof bad, 0x44424C43));
    int32_t back[2] = {-1, -1};
    ASSERT_TRUE(ReadSharedBuffer(&block, back, sizeof back, 0));
    EXPECT_EQ(back[0], 0); // the refused write left the block alone
    ASSERT_TRUE(WriteSharedBuffer(&block, good, sizeof good, 0x44424C43));
    EXPECT_TRUE(ReadSharedBuffer(&block, back, sizeof back, 0x44424C43));
    EXPECT_EQ(back[1], 5);
    EXPECT_FALSE(ReadSharedBuffer(&block, back, sizeof back, 2));
    EXPECT_TRUE(ReadSharedBuffer(&block, back, sizeof back, 0));
    EXPECT_TRUE(WriteSharedBuffer(&block, bad, sizeof bad, 0));
}

TEST(SharedBufferClose, EmptyObjectClosesFine)
{
    KvSharedBuffer empty;
    EXPECT_TRUE(empty.Close());
    EXPECT_TRUE(empty.Close_mac());
}

TEST(Semaphore, OutermostScopeRecordsClampedSettings)
{
    ASSERT_EQ(KvSemaphore::m_iStack, 0);
    struct Case {
        int retry, timeout, retryKept, timeoutKept;
    };
    const Case cases[] = {{0, 10, 1, 50}, {1000, 99999, 100, 5000}, {10, 500, 10, 500},
                          {-5, 50, 1, 50}, {100, 5000, 100, 5000}};
    for (const Case& c : cases) {
        KvSemaphore sem(c.retry, c.timeout);
        EXPECT_EQ(KvSemaphore::m_iRetryCount, c.retryKept);
        EXPECT_EQ(KvSemaphore::m_iTimeoutMS, c.timeoutKept);
        EXPECT_TRUE(KvSemaphore::m_bLocked);
        EXPECT_FALSE(sem.HasError());
        EXPECT_EQ(KvSemaphore::m_hSem, -1);
    }
    EXPECT_FALSE(KvSemaphore::m_bLocked);
    EXPECT_EQ(KvSemaphore::m_iStack, 0);
}

TEST(Semaphore, NestedScopesOnlyCount)
{
    {
        KvSemaphore outer(5, 100);
        {
            KvSemaphore inner(50, 1000);
            EXPECT_EQ(KvSemaphore::m_iStack, 2);
            EXPECT_EQ(KvSemaphore::m_iRetryCount, 5);
            EXPECT_EQ(KvSemaphore::m_iTimeoutMS, 100);
            EXPECT_TRUE(inner.Unlock());
            EXPECT_FALSE(KvSemaphore::m_bLocked);
            EXPECT_TRUE(inner.Lock());
        }
        EXPECT_TRUE(KvSemaphore::m_bLocked); // only the outermost end clears it
    }
    EXPECT_FALSE(KvSemaphore::m_bLocked);
    EXPECT_EQ(KvSemaphore::m_iStack, 0);
}

TEST_F(SharedBuffer, ABlockCutShortUnderTheMappingFailsInsteadOfFaulting)
{
    const std::string n = name("shrunk");
    KvSharedBuffer a;
    ASSERT_TRUE(a.Create(n, kId, 3 * 4096, false));
    KvSharedBuffer b;
    ASSERT_TRUE(b.Open(n, kId, 3 * 4096));
    // Another process cuts the block to one page while both keep it mapped.
    const int desc = ::shm_open(KvSharedBuffer::SystemName(n, kId).c_str(), O_RDWR, 0600);
    ASSERT_GE(desc, 0);
    ASSERT_EQ(::ftruncate(desc, 4096), 0);
    ::close(desc);
    std::vector<char> bytes(4096, 'x');
    EXPECT_TRUE(b.Read(bytes.data(), 4096, 0));
    EXPECT_FALSE(b.Read(bytes.data(), 4096, 4096));
    EXPECT_FALSE(a.Write(bytes.data(), 100, 2 * 4096));
    EXPECT_TRUE(a.Write(bytes.data(), 100, 3900));
}

TEST_F(SharedBuffer, ReplacingNeverSizesABlockAnotherWriterMade)
{
    const std::string n = name("replace");
    KvSharedBuffer first;
    ASSERT_TRUE(first.Create(n, kId, 3 * 4096, true));
    // A second writer replaces it with a smaller one: the first keeps its whole block.
    KvSharedBuffer second;
    ASSERT_TRUE(second.Create(n, kId, 16, true));
    std::vector<char> bytes(3 * 4096, 'y');
    EXPECT_TRUE(first.Write(bytes.data(), bytes.size(), 0));
    EXPECT_TRUE(first.Read(bytes.data(), bytes.size(), 0));
    KvSharedBuffer reader;
    EXPECT_FALSE(reader.Open(n, kId, 17));
    EXPECT_TRUE(reader.Open(n, kId, 16));
}

TEST_F(SharedBuffer, AForeignWriterResizingTheBlockInPlaceNeverFaultsAReaderOrWriter)
{
    // Another process (an older build, a hostile one) cuts the block short and grows it again
    // in place, while this one reads and writes it whole: each call fails or copies, none
    // faults. Run in a child, so a fault shows as its signal.
    const std::string n = name("inplace");
    const size_t length = 256 * 1024;
    const pid_t child = ::fork();
    if (child == 0) {
        KvSharedBuffer block;
        if (!block.Create(n, kId, length, true))
            ::_exit(3);
        std::atomic<bool> stop{false};
        std::thread foreign([&] {
            const int desc = ::shm_open(KvSharedBuffer::SystemName(n, kId).c_str(), O_RDWR, 0600);
            for (off_t size = 0; !stop; size = size ? 0 : off_t(length))
                (void)::ftruncate(desc, size);
            ::close(desc);
        });
        std::vector<char> bytes(length, 'z');
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        int copied = 0;
        while (std::chrono::steady_clock::now() < end) {
            copied += block.Read(bytes.data(), length, 0) ? 1 : 0;
            copied += block.Write(bytes.data(), length, 0) ? 1 : 0;
        }
        stop = true;
        foreign.join();
        ::_exit(copied >= 0 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}
