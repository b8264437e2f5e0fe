#include "foundation/platform/appfolders.h"
#include "foundation/platform/prevguard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Each test uses a registry of its own name, so test processes running side by side never
// meet, and the real registry of a running editor is never touched.
class PrevGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        m_base = "KvTest_prevguard_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    }
    void TearDown() override
    {
        ::shm_unlink(KvSharedBuffer::SystemName(shared(), KvPrevGuard::kBlockId).c_str());
        ::shm_unlink(KvSharedBuffer::SystemName(shared() + "_Lock", KvPrevGuard::kBlockId).c_str());
    }
    std::string shared() const { return m_base + "_SharedMem"; }

    KvSbIdxRunningBlock readBlock()
    {
        KvSbIdxRunningBlock b{};
        KvSharedBuffer buf;
        EXPECT_TRUE(buf.Open(shared(), KvPrevGuard::kBlockId, sizeof b));
        EXPECT_TRUE(buf.Read(&b, sizeof b, 0));
        return b;
    }
    void writeBlock(const KvSbIdxRunningBlock& b)
    {
        KvSharedBuffer buf;
        ASSERT_TRUE(buf.Create(shared(), KvPrevGuard::kBlockId, sizeof b, true));
        ASSERT_TRUE(buf.Write(&b, sizeof b, 0));
    }
    static KvSbIdxRunningBlock emptyBlock()
    {
        KvSbIdxRunningBlock b{};
        b.signature = KvPrevGuard::kSignature;
        b.blockSize = sizeof b;
        return b;
    }
    static void fill(KvSbIdxRunningInfo& r, int32_t pid, const std::string& version)
    {
        std::memset(&r, 0, sizeof r);
        r.inUse = 1;
        r.pid = pid;
        for (size_t i = 0; i < version.size() && i < 15; ++i)
            r.versionText[i] = static_cast<wchar_t>(version[i]);
    }
    // A process id that certainly no longer runs: a child that has ended and been reaped.
    static int32_t deadPid()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }
    std::string m_base;
};

// Init always runs, so its id stands for another running editor.
constexpr int32_t kRunningPid = 1;
} // namespace

TEST_F(PrevGuard, FirstEditorCreatesTheBlockWithItsRecordInSlotZero)
{
    KvPrevGuard guard(m_base);
    EXPECT_TRUE(guard.Check());
    EXPECT_EQ(guard.CheckResult(), 0);
    EXPECT_EQ(guard.GetActiveCount(), 0);
    ASSERT_TRUE(guard.SetHandle(nullptr));
    ASSERT_TRUE(guard.SetHandle(nullptr)); // refreshing keeps the one record

    struct stat st {};
    ASSERT_EQ(::stat(("/dev/shm" + KvSharedBuffer::SystemName(shared(), 12)).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 4616);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const KvSbIdxRunningBlock b = readBlock();
    EXPECT_EQ(std::memcmp(&b.signature, "RNIF", 4), 0);
    EXPECT_EQ(b.blockSize, 4616u);
    EXPECT_EQ(b.records[0].inUse, 1);
    EXPECT_EQ(b.records[0].pid, ::getpid());
    const std::string version = myGetFileVersionString();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(b.records[0].versionText[i],
                  i < version.size() ? static_cast<wchar_t>(version[i]) : 0);
    for (int k = 1; k < 64; ++k)
        EXPECT_EQ(b.records[k].inUse, 0);
    EXPECT_EQ(guard.GetActiveCount(), 1);
    EXPECT_FALSE(guard.checkError());
}

TEST_F(PrevGuard, SecondEditorOfTheSameVersionTakesTheNextSlotAndQuittingFreesIt)
{
    KvPrevGuard first(m_base);
    ASSERT_TRUE(first.Check());
    ASSERT_TRUE(first.SetHandle(nullptr));

    int ready[2];
    int quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The second editor: it reports its check, stays registered until told, then quits.
        int rc = 0;
        {
            KvPrevGuard second(m_base);
            const bool checked = second.Check();
            const int32_t bits = second.CheckResult();
            const bool set = second.SetHandle(nullptr);
            rc = checked && bits == 0 && set ? 0 : 1;
            char c = static_cast<char>('0' + rc);
            (void)!::write(ready[1], &c, 1);
            (void)!::read(quit[0], &c, 1);
            second.Close();
        }
        ::_exit(rc);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '0');
    KvSbIdxRunningBlock b = readBlock();
    EXPECT_EQ(b.records[0].pid, ::getpid());
    EXPECT_EQ(b.records[1].inUse, 1);
    EXPECT_EQ(b.records[1].pid, child);
    EXPECT_EQ(first.GetActiveCount(), 2);

    (void)!::write(quit[1], "q", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], quit[0], quit[1]})
        ::close(fd);

    b = readBlock();
    EXPECT_EQ(b.records[1].inUse, 0);
    EXPECT_EQ(b.records[1].pid, 0);
    EXPECT_EQ(b.records[1].versionText[0], 0);
    EXPECT_EQ(first.GetActiveCount(), 1);
}

TEST_F(PrevGuard, EditorOfAnotherVersionSetsTheFlagButMayStart)
{
    KvSbIdxRunningBlock b = emptyBlock();
    fill(b.records[3], kRunningPid, "6.9.9");
    writeBlock(b);

    KvPrevGuard guard(m_base);
    EXPECT_TRUE(guard.Check());
    EXPECT_EQ(guard.CheckResult(), KvPrevGuard::kOtherVersion);
    ASSERT_TRUE(guard.SetHandle(nullptr));
    EXPECT_EQ(readBlock().records[0].pid, ::getpid()); // the lowest free slot
    EXPECT_FALSE(guard.checkError());
    EXPECT_EQ(guard.CheckResult(), 0);
}

TEST_F(PrevGuard, AFullRegistryRefusesTheStartOnce)
{
    KvSbIdxRunningBlock full = emptyBlock();
    for (KvSbIdxRunningInfo& r : full.records)
        fill(r, kRunningPid, myGetFileVersionString());

    for (const KvSbIdxRunningBlock* b : {&full}) {
        writeBlock(*b);
        KvPrevGuard guard(m_base);
        EXPECT_FALSE(guard.Check());
        EXPECT_EQ(guard.CheckResult() & KvPrevGuard::kUnusable, KvPrevGuard::kUnusable);
        EXPECT_TRUE(guard.checkError());
        EXPECT_FALSE(guard.checkError());
        EXPECT_EQ(guard.CheckResult(), 0);
        EXPECT_FALSE(guard.SetHandle(nullptr));
        EXPECT_TRUE(guard.checkError());
        guard.Close();
        // Neither the refused registration nor the close changed the block.
        const KvSbIdxRunningBlock after = readBlock();
        EXPECT_EQ(std::memcmp(&after, b, sizeof after), 0);
    }
}

TEST_F(PrevGuard, ADamagedRegistryIsMadeAnewInsteadOfRefusingEveryStart)
{
    KvSbIdxRunningBlock unsigned_ = emptyBlock();
    std::memcpy(&unsigned_.signature, "XXXX", 4);
    fill(unsigned_.records[0], kRunningPid, myGetFileVersionString());
    const std::string sysName = KvSharedBuffer::SystemName(shared(), KvPrevGuard::kBlockId);
    for (size_t size : {size_t(0), size_t(100), sizeof(KvSbIdxRunningBlock)}) {
        SCOPED_TRACE(size);
        ::shm_unlink(sysName.c_str());
        {
            KvSharedBuffer damaged;
            ASSERT_TRUE(damaged.Create(shared(), KvPrevGuard::kBlockId, size ? size : 1, true));
            ASSERT_TRUE(damaged.Write(&unsigned_, std::min(size, sizeof unsigned_), 0) || !size);
            if (size == 0) {
                const int desc = ::shm_open(sysName.c_str(), O_RDWR, 0600);
                ASSERT_GE(desc, 0);
                ASSERT_EQ(::ftruncate(desc, 0), 0);
                ::close(desc);
            }
        }
        KvPrevGuard guard(m_base);
        EXPECT_TRUE(guard.Check());
        EXPECT_EQ(guard.CheckResult(), 0);
        ASSERT_TRUE(guard.SetHandle(nullptr));
        EXPECT_FALSE(guard.checkError());
        const KvSbIdxRunningBlock after = readBlock();
        EXPECT_EQ(after.signature, KvPrevGuard::kSignature);
        EXPECT_EQ(after.records[0].pid, ::getpid());
        EXPECT_EQ(guard.GetActiveCount(), 1);
        guard.Close();
    }
}

TEST_F(PrevGuard, TheActiveCountCountsSlotsNotTheirInUseBytes)
{
    KvSbIdxRunningBlock b = emptyBlock();
    fill(b.records[3], kRunningPid, myGetFileVersionString());
    b.records[3].inUse = 0xFF;
    fill(b.records[9], kRunningPid, myGetFileVersionString());
    b.records[9].inUse = 2;
    writeBlock(b);
    KvPrevGuard guard(m_base);
    EXPECT_EQ(guard.GetActiveCount(), 2);
}

TEST_F(PrevGuard, TwentyEditorsRegisteringAtOnceLoseNoRecord)
{
    constexpr int kEditors = 20;
    int start[2];
    int registered[2];
    int quit[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(registered), 0);
    ASSERT_EQ(::pipe(quit), 0);
    std::vector<pid_t> editors;
    for (int k = 0; k < kEditors; ++k) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(start[1]);
            ::close(registered[0]);
            ::close(quit[1]);
            char c;
            // Every editor waits here until all are there, then they register at once.
            (void)::read(start[0], &c, 1);
            KvPrevGuard guard(m_base);
            const bool ok = guard.Check() && guard.SetHandle(nullptr);
            c = ok ? 'y' : 'n';
            (void)::write(registered[1], &c, 1);
            (void)::read(quit[0], &c, 1); // alive, and so counted, until the test is done
            ::_exit(ok ? 0 : 1);
        }
        editors.push_back(child);
    }
    ::close(start[0]);
    ::close(registered[1]);
    ::close(quit[0]);
    ::close(start[1]);
    int ok = 0;
    for (int k = 0; k < kEditors; ++k) {
        char c = 0;
        ASSERT_EQ(::read(registered[0], &c, 1), 1);
        ok += c == 'y';
    }
    EXPECT_EQ(ok, kEditors);
    KvPrevGuard observer(m_base);
    EXPECT_EQ(observer.GetActiveCount(), kEditors);
    ::close(quit[1]);
    ::close(registered[0]);
    for (pid_t child : editors) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(PrevGuard, RecordsOfEditorsThatDiedAreReclaimed)
{
    // 64 records of gone editors of another version would otherwise refuse every start.
    KvSbIdxRunningBlock b = emptyBlock();
    const int32_t dead = deadPid();
    for (KvSbIdxRunningInfo& r : b.records)
        fill(r, dead, "6.9.9");
    fill(b.records[5], kRunningPid, myGetFileVersionString());
    writeBlock(b);

    KvPrevGuard guard(m_base);
    EXPECT_TRUE(guard.Check());
    EXPECT_EQ(guard.CheckResult(), 0);
    EXPECT_EQ(guard.GetActiveCount(), 1);
    ASSERT_TRUE(guard.SetHandle(nullptr));
    const KvSbIdxRunningBlock after = readBlock();
    EXPECT_EQ(after.records[0].pid, ::getpid());
    EXPECT_EQ(after.records[5].pid, kRunningPid);
    for (int k = 1; k < 64; ++k)
        EXPECT_EQ(after.records[k].inUse, k == 5 ? 1 : 0) << k;
    EXPECT_EQ(guard.GetActiveCount(), 2);
}

TEST_F(PrevGuard, NewEditorTakesTheLowestFreeSlotAndAStaleOwnRecordIsRefreshed)
{
    KvSbIdxRunningBlock b = emptyBlock();
    fill(b.records[0], kRunningPid, myGetFileVersionString());
    fill(b.records[2], kRunningPid, myGetFileVersionString());
    writeBlock(b);
    {
        KvPrevGuard guard(m_base);
        ASSERT_TRUE(guard.Check());
        ASSERT_TRUE(guard.SetHandle(nullptr));
        EXPECT_EQ(readBlock().records[1].pid, ::getpid());
    } // the destructor closes the record

    // A record left with this process id (and an old version text) is taken over in place.
    b = readBlock();
    EXPECT_EQ(b.records[1].inUse, 0);
    fill(b.records[4], ::getpid(), "1.2.3");
    writeBlock(b);
    KvPrevGuard again(m_base);
    ASSERT_TRUE(again.SetHandle(nullptr));
    b = readBlock();
    EXPECT_EQ(b.records[1].inUse, 0);
    EXPECT_EQ(b.records[4].pid, ::getpid());
    EXPECT_TRUE(KvPrevGuard::CheckEditionVersion(b.records[4].versionText,
                                                 myGetFileVersionString().size()));
}

TEST_F(PrevGuard, WithoutARegistryNothingIsCountedOrWritten)
{
    KvPrevGuard guard(m_base);
    EXPECT_EQ(guard.GetActiveCount(), 0);
    guard.Close();
    KvSharedBuffer probe;
    EXPECT_FALSE(probe.Open(shared(), KvPrevGuard::kBlockId, 4616));
    EXPECT_EQ(guard.GetParamFileName(), "");
}

TEST(PrevGuardVersion, VersionTextIsOneCharacterPerByteZeroFilled)
{
    const std::string version = myGetFileVersionString();
    ASSERT_LT(version.size(), 16u);
    for (size_t capacity : {size_t(16), size_t(260)}) {
        std::vector<wchar_t> text(capacity, L'x');
        EXPECT_EQ(KvPrevGuard::GetEditionVersion(text.data(), capacity), version.size());
        for (size_t i = 0; i < capacity; ++i)
            EXPECT_EQ(text[i], i < version.size() ? static_cast<wchar_t>(version[i]) : 0);
    }

    std::wstring own(version.begin(), version.end());
    EXPECT_TRUE(KvPrevGuard::CheckEditionVersion(own.c_str(), own.size()));
    EXPECT_FALSE(KvPrevGuard::CheckEditionVersion(own.c_str(), own.size() - 1));
    std::wstring other = own;
    other.back() = other.back() == L'9' ? L'8' : L'9';
    EXPECT_FALSE(KvPrevGuard::CheckEditionVersion(other.c_str(), other.size()));
    EXPECT_TRUE(KvPrevGuard::CheckProcessEntryPoint(::getpid(), nullptr));
    EXPECT_FALSE(KvPrevGuard::CheckProcessName(::getpid())); // the test program is no editor
    EXPECT_FALSE(KvPrevGuard::DisableByInfo(nullptr));
}
