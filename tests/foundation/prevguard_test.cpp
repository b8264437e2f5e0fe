/*
 * Checks the registry in which running editors record themselves, a shared memory block with 64
 * slots guarded by a lock, both visible under /dev/shm. A test typically plants a block, runs a
 * guard through Check, SetHandle, GetActiveCount and Close, and then reads the raw block back.
 * Records are tied to process ids, so further editors are forked children, kept in step with the
 * parent through pipes. Children report by exit status or by one byte, because a failed
 * expectation in a child would not reach the parent's results. Teardown unlinks the names each
 * test made.
 */
#include "foundation/platform/appfolders.h"
#include "foundation/platform/prevguard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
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
        // The process id separates test programs that run at the same time, and the serial
        // separates the tests within one program.
        m_base = "KvTest_prevguard_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    }
    // Every user's registry and lock of this test's base.
    void TearDown() override
    {
        // POSIX has no call to list shared memory names, but on Linux they appear as files here.
        // The underscore in the prefix keeps serial 1 from matching the names of serial 10.
        if (DIR* d = ::opendir("/dev/shm")) {
            std::vector<std::string> names;
            while (const dirent* e = ::readdir(d))
                if (std::string(e->d_name).rfind(m_base + "_", 0) == 0)
                    names.push_back(std::string("/") + e->d_name);
            ::closedir(d);
            // Unlinking waits until the directory has been read through, so the listing does not
            // change under readdir.
            for (const std::string& n : names)
                ::shm_unlink(n.c_str());
        }
    }
    // This user's name of the block.
    std::string shared() const { return KvSharedBuffer::UserName(m_base + "_SharedMem"); }

    KvSbIdxRunningBlock readBlock()
    {
        // Starts zeroed, so a failed open or read gives an empty block along with the recorded
        // failure. The fatal assertions cannot be used here because the function returns a value.
        KvSbIdxRunningBlock b{};
        KvSharedBuffer buf;
        EXPECT_TRUE(buf.Open(shared(), KvPrevGuard::kBlockId, sizeof b));
        EXPECT_TRUE(buf.Read(&b, sizeof b, 0));
        return b;
    }
    void writeBlock(const KvSbIdxRunningBlock& b)
    {
        // The block outlives this buffer object; the guards opened later in a test depend on that.
        // A failed assertion here leaves just this helper, not the calling test.
        KvSharedBuffer buf;
        ASSERT_TRUE(buf.Create(shared(), KvPrevGuard::kBlockId, sizeof b, true));
        ASSERT_TRUE(buf.Write(&b, sizeof b, 0));
    }
    static KvSbIdxRunningBlock emptyBlock()
    {
        // A valid head with no slot in use, the starting point for the planted registries.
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
        // At most 15 characters are copied, so the last of the 16 units stays zero and ends the
        // text.
        for (size_t i = 0; i < version.size() && i < 15; ++i)
            r.versionText[i] = static_cast<wchar_t>(version[i]);
    }
    // A process id that certainly no longer runs: a child that has ended and been reaped.
    static int32_t deadPid()
    {
        // The child has to be reaped as well as ended, because a zombie still holds its process
        // id. It leaves with _exit so that nothing of the test program is run down twice.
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

// Users of no one on the machine.
constexpr uid_t kUserA = 61011;
constexpr uid_t kUserB = 61012;

// The group has to change first: once the user id is no longer root's, setgid would be refused.
// The step cannot be undone, so it belongs in a forked child.
bool becomeUser(uid_t user) { return ::setgid(user) == 0 && ::setuid(user) == 0; }

// Runs body in a child as an editor of its own; its exit status, 0 when body was true, or
// -1 when it had not ended after ms (it is then killed).
int inEditorProcess(const std::function<bool()>& body, int ms = 20000)
{
    // The child works on a copy of the parent's memory. The body can read what it captured by
    // reference, but its changes stay in the child, and the exit status alone comes back.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    // The steady clock keeps the deadline right even if the system time is set meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    // Polls without blocking, about every 10 ms; a plain waitpid would hang along with a stuck
    // child.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
    // 100 stands for death by a signal, so a crash cannot be mistaken for a body that returned
    // false, which gives 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}
} // namespace

TEST_F(PrevGuard, FirstEditorCreatesTheBlockWithItsRecordInSlotZero)
{
    KvPrevGuard guard(m_base);
    // Check alone registers nothing: the count below is still 0 until SetHandle has been called.
    EXPECT_TRUE(guard.Check());
    EXPECT_EQ(guard.CheckResult(), 0);
    EXPECT_EQ(guard.GetActiveCount(), 0);
    ASSERT_TRUE(guard.SetHandle(nullptr));
    ASSERT_TRUE(guard.SetHandle(nullptr)); // refreshing keeps the one record

    struct stat st {};
    ASSERT_EQ(::stat(("/dev/shm" + KvSharedBuffer::SystemName(shared(), 12)).c_str(), &st), 0);
    // The size fits a head of 8 bytes and 64 records of 72, since 8 + 64 * 72 = 4616; 64 bytes of
    // a record are its 16 wide characters. Editors share this layout, so a change to the record
    // shows up here.
    EXPECT_EQ(st.st_size, 4616);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const KvSbIdxRunningBlock b = readBlock();
    // Compared as bytes, which fixes the order in memory whatever way the constant is written.
    EXPECT_EQ(std::memcmp(&b.signature, "RNIF", 4), 0);
    EXPECT_EQ(b.blockSize, 4616u);
    EXPECT_EQ(b.records[0].inUse, 1);
    EXPECT_EQ(b.records[0].pid, ::getpid());
    const std::string version = myGetFileVersionString();
    // Runs over the full 16 units to show that the space behind the text is zero too.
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

    // One pipe tells the parent that the child has registered; the other keeps the child alive,
    // and so counted, until the parent has looked.
    int ready[2];
    int quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends through _exit, so its copies of first and of the fixture are not destroyed
    // there, and the names are removed by the parent alone.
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
    // Blocks until the child has finished SetHandle; reading the block earlier would race with the
    // registration.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '0');
    KvSbIdxRunningBlock b = readBlock();
    EXPECT_EQ(b.records[0].pid, ::getpid());
    EXPECT_EQ(b.records[1].inUse, 1);
    EXPECT_EQ(b.records[1].pid, child);
    EXPECT_EQ(first.GetActiveCount(), 2);

    (void)!::write(quit[1], "q", 1);
    int status = 0;
    // The child closes its record before it exits, so after this wait the slot must be free.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], quit[0], quit[1]})
        ::close(fd);

    b = readBlock();
    // Closing clears the whole record, not just the in-use mark, so no old pid or version text
    // stays behind.
    EXPECT_EQ(b.records[1].inUse, 0);
    EXPECT_EQ(b.records[1].pid, 0);
    EXPECT_EQ(b.records[1].versionText[0], 0);
    EXPECT_EQ(first.GetActiveCount(), 1);
}

TEST_F(PrevGuard, EditorOfAnotherVersionSetsTheFlagButMayStart)
{
    KvSbIdxRunningBlock b = emptyBlock();
    // Placed in slot 3 so that slots 0 to 2 are free, and the new record shows which of them is
    // chosen.
    fill(b.records[3], kRunningPid, "6.9.9");
    writeBlock(b);

    KvPrevGuard guard(m_base);
    EXPECT_TRUE(guard.Check());
    EXPECT_EQ(guard.CheckResult(), KvPrevGuard::kOtherVersion);
    ASSERT_TRUE(guard.SetHandle(nullptr));
    EXPECT_EQ(readBlock().records[0].pid, ::getpid()); // the lowest free slot
    // Another version is a notice and no error, so checkError answers false; the call still clears
    // the result, as the next line shows.
    EXPECT_FALSE(guard.checkError());
    EXPECT_EQ(guard.CheckResult(), 0);
}

TEST_F(PrevGuard, AFullRegistryRefusesTheStartOnce)
{
    KvSbIdxRunningBlock full = emptyBlock();
    // The records belong to a live process, so none can be reclaimed, and they carry this build's
    // version, so the refusal comes from the full table and not from a version difference.
    for (KvSbIdxRunningInfo& r : full.records)
        fill(r, kRunningPid, myGetFileVersionString());

    for (const KvSbIdxRunningBlock* b : {&full}) {
        writeBlock(*b);
        KvPrevGuard guard(m_base);
        EXPECT_FALSE(guard.Check());
        // Masked, because the result is a set of flags and others may be set beside this one.
        EXPECT_EQ(guard.CheckResult() & KvPrevGuard::kUnusable, KvPrevGuard::kUnusable);
        // The first call reports the error and resets it, so the second answers false and the
        // result is 0 again.
        EXPECT_TRUE(guard.checkError());
        EXPECT_FALSE(guard.checkError());
        EXPECT_EQ(guard.CheckResult(), 0);
        // Registering tries the full table once more, fails, and raises the error anew.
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
    // Has the right size and a believable record but a wrong signature. If that record were
    // trusted, slot 0 would stay taken and the count at the end would be 2.
    KvSbIdxRunningBlock unsigned_ = emptyBlock();
    std::memcpy(&unsigned_.signature, "XXXX", 4);
    fill(unsigned_.records[0], kRunningPid, myGetFileVersionString());
    const std::string sysName = KvSharedBuffer::SystemName(shared(), KvPrevGuard::kBlockId);
    // Three kinds of damage: no bytes at all, a block cut off at 100 bytes, and a full-sized one
    // with the wrong signature.
    for (size_t size : {size_t(0), size_t(100), sizeof(KvSbIdxRunningBlock)}) {
        SCOPED_TRACE(size);
        ::shm_unlink(sysName.c_str());
        {
            KvSharedBuffer damaged;
            // For the empty case the block is made with one byte and cut to zero further down.
            // Nothing is written then, so the result of the write is ignored for size 0.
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
        // The block is made anew with this editor in slot 0, so nothing of the planted content is
        // carried over.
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
    // A nonzero mark means one editor whatever its value. Adding up the marks would give 255 + 2 =
    // 257 instead of 2.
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
    // The first pipe is a starting signal: no byte is sent through it. The children wake at end of
    // file, which comes once the parent and all children have closed the write end.
    int start[2];
    int registered[2];
    int quit[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(registered), 0);
    ASSERT_EQ(::pipe(quit), 0);
    std::vector<pid_t> editors;
    for (int k = 0; k < kEditors; ++k) {
        const pid_t child = ::fork();
        // Closing the inherited write ends is essential. A child that kept its copy of start[1] or
        // quit[1] would hold back the end of file that it and its siblings wait for.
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
        // One byte arrives from each child. The parent has closed its own write end, so if
        // children died early the read would return 0 at last instead of blocking forever.
        ASSERT_EQ(::read(registered[0], &c, 1), 1);
        ok += c == 'y';
    }
    EXPECT_EQ(ok, kEditors);
    // The observer does not register itself, so the count has to equal the number of children, all
    // still held by the quit pipe.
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
    // The records differ in version as well, so a result of 0 below shows that dead editors
    // neither fill the table nor raise the version flag.
    for (KvSbIdxRunningInfo& r : b.records)
        fill(r, dead, "6.9.9");
    fill(b.records[5], kRunningPid, myGetFileVersionString());
    writeBlock(b);

    KvPrevGuard guard(m_base);
    EXPECT_TRUE(guard.Check());
    EXPECT_EQ(guard.CheckResult(), 0);
    // Only the live record in slot 5 is left; this editor has not registered yet.
    EXPECT_EQ(guard.GetActiveCount(), 1);
    ASSERT_TRUE(guard.SetHandle(nullptr));
    const KvSbIdxRunningBlock after = readBlock();
    EXPECT_EQ(after.records[0].pid, ::getpid());
    EXPECT_EQ(after.records[5].pid, kRunningPid);
    // Apart from slot 0, now this editor's, and slot 5, the dead records have been wiped from the
    // block itself, not merely left out of the count.
    for (int k = 1; k < 64; ++k)
        EXPECT_EQ(after.records[k].inUse, k == 5 ? 1 : 0) << k;
    EXPECT_EQ(guard.GetActiveCount(), 2);
}

TEST_F(PrevGuard, NewEditorTakesTheLowestFreeSlotAndAStaleOwnRecordIsRefreshed)
{
    KvSbIdxRunningBlock b = emptyBlock();
    // Slots 0 and 2 are taken and 1 is free, so an editor appended behind the last record would
    // land in slot 3 and fail the check.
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
    // SetHandle works without a Check before it. It looks for a record with this pid before a free
    // slot, so slot 4 is reused although slot 1 is free.
    KvPrevGuard again(m_base);
    ASSERT_TRUE(again.SetHandle(nullptr));
    b = readBlock();
    EXPECT_EQ(b.records[1].inUse, 0);
    EXPECT_EQ(b.records[4].pid, ::getpid());
    // The old text 1.2.3 has been replaced by the current version.
    EXPECT_TRUE(KvPrevGuard::CheckEditionVersion(b.records[4].versionText,
                                                 myGetFileVersionString().size()));
}

TEST_F(PrevGuard, WithoutARegistryNothingIsCountedOrWritten)
{
    KvPrevGuard guard(m_base);
    // Neither counting nor closing may create the block; the probe below confirms that none
    // exists.
    EXPECT_EQ(guard.GetActiveCount(), 0);
    guard.Close();
    KvSharedBuffer probe;
    EXPECT_FALSE(probe.Open(shared(), KvPrevGuard::kBlockId, 4616));
    EXPECT_EQ(guard.GetParamFileName(), "");
}

TEST(PrevGuardVersion, VersionTextIsOneCharacterPerByteZeroFilled)
{
    const std::string version = myGetFileVersionString();
    // Leaves room for a terminating zero in the 16 units of a record.
    ASSERT_LT(version.size(), 16u);
    for (size_t capacity : {size_t(16), size_t(260)}) {
        // Filled with x beforehand, so the check proves that the rest of the buffer is zeroed up
        // to its capacity, not just one terminator written.
        std::vector<wchar_t> text(capacity, L'x');
        EXPECT_EQ(KvPrevGuard::GetEditionVersion(text.data(), capacity), version.size());
        for (size_t i = 0; i < capacity; ++i)
            EXPECT_EQ(text[i], i < version.size() ? static_cast<wchar_t>(version[i]) : 0);
    }

    std::wstring own(version.begin(), version.end());
    EXPECT_TRUE(KvPrevGuard::CheckEditionVersion(own.c_str(), own.size()));
    // The length is compared too: a text one character short of the version does not match.
    EXPECT_FALSE(KvPrevGuard::CheckEditionVersion(own.c_str(), own.size() - 1));
    std::wstring other = own;
    // Changes the last character to one that surely differs: 9 becomes 8, and anything else
    // becomes 9.
    other.back() = other.back() == L'9' ? L'8' : L'9';
    EXPECT_FALSE(KvPrevGuard::CheckEditionVersion(other.c_str(), other.size()));
    EXPECT_TRUE(KvPrevGuard::CheckProcessEntryPoint(::getpid(), nullptr));
    EXPECT_FALSE(KvPrevGuard::CheckProcessName(::getpid())); // the test program is no editor
    EXPECT_FALSE(KvPrevGuard::DisableByInfo(nullptr));
}

// Two users on one machine: each one's editors register in a registry of that user's, so that a
// user whose other editor runs, or ran, never stops, feeds or hangs another user's start.
TEST_F(PrevGuard, EditorsOfTwoUsersNeverMeetInTheRegistry)
{
    // Only root can switch to the two test users, so without it there is nothing to test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "two users need root to become";
    int ready[2];
    int quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    // User A's editor: registered until told to quit.
    const pid_t editorA = ::fork();
    ASSERT_GE(editorA, 0);
    if (editorA == 0) {
        bool ok = becomeUser(kUserA);
        // Made after the switch of user, because the names of the block and lock carry the user
        // id.
        KvPrevGuard guard(m_base);
        ok = ok && guard.Check() && guard.SetHandle(nullptr);
        char c = ok ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(quit[0], &c, 1);
        ::_exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');

    // User B starts, twice: while A's editor runs, and after it quit (its registry stays).
    for (const char* when : {"while A's editor runs", "after A's editor quit"}) {
        // Runs under a time limit, so a start that hangs on the other user's lock is reported as a
        // failure and does not stall the tests.
        const int status = inEditorProcess([&] {
            if (!becomeUser(kUserB))
                return false;
            KvPrevGuard guard(m_base);
            const bool checked = guard.Check() && guard.CheckResult() == 0;
            const bool registered = guard.SetHandle(nullptr);
            // Only its own record: nothing of A's is read or written.
            return checked && registered && guard.GetActiveCount() == 1 && !guard.checkError();
        });
        EXPECT_EQ(status, 0) << when;
        // After the first round A's editor is told to go. It leaves through _exit without closing
        // its record, so the second round meets a registry that still holds a dead editor. A byte
        // is sent because the child has its own copy of the write end and would see no end of
        // file.
        if (std::string(when) == "while A's editor runs") {
            (void)!::write(quit[1], "q", 1);
            int st = 0;
            ASSERT_EQ(::waitpid(editorA, &st, 0), editorA);
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
        }
    }
    for (int fd : {ready[0], ready[1], quit[0], quit[1]})
        ::close(fd);

    // Each user's registry and lock carry the user's id in their names and are the user's own.
    std::vector<std::pair<std::string, uid_t>> found;
    if (DIR* d = ::opendir("/dev/shm")) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            struct stat st {};
            if (n.rfind(m_base + "_", 0) == 0 && ::stat(("/dev/shm/" + n).c_str(), &st) == 0) {
                found.emplace_back(n, st.st_uid);
                EXPECT_EQ(st.st_mode & 0777, 0600u) << n;
            }
        }
        ::closedir(d);
    }
    // Two users with a block and a lock each.
    ASSERT_EQ(found.size(), 4u);
    // For user 61011 the name must contain .u61011., which ties the name to the file's real owner.
    for (const auto& [n, owner] : found)
        EXPECT_NE(n.find(".u" + std::to_string(owner) + "."), std::string::npos) << n;
}

// A block or lock under this user's name that another user made (first, or on purpose) is
// refused: not read, not written, not waited for. The editor goes on without the registry,
// and the result names what was refused. This user's own lock, held by a stuck editor of
// its own, is waited for a while only.
TEST_F(PrevGuard, ABlockOrLockOfAnotherUserUnderThisUsersNameIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's names need root to make";
    // Made to be noticed: if this block were read, the start would be refused as full or flagged
    // for another version. Passing both checks later shows that it was left unread.
    KvSbIdxRunningBlock full = emptyBlock();
    for (KvSbIdxRunningInfo& r : full.records)
        fill(r, kRunningPid, "6.9.9");
    const struct {
        const char* what;
        bool lock;
        uid_t thisUser;
        uid_t holder;
    } cases[] = {
        {"another user's full registry of another version, root", false, 0, kUserA},
        {"another user's full registry of another version, an ordinary user", false, kUserB, kUserA},
        {"another user's lock held for good, root", true, 0, kUserA},
        {"another user's lock held for good, an ordinary user", true, kUserB, kUserA},
        {"this user's lock held by a stuck editor", true, kUserB, kUserB},
    };
    for (const auto& c : cases) {
        // The same base serves all cases, so the names left by the previous one have to go before
        // the holder can create its own.
        TearDown();
        // These names are spelled out by hand, and the guard's own blockName and lockName are
        // compared with them in the child. Without that check, a changed naming scheme would let
        // the test plant a name that the guard does not use.
        const std::string base = m_base + "_SharedMem.u" + std::to_string(c.thisUser) + ".";
        const std::string planted = c.lock ? "/" + base + "_Lock12" : "/" + base + "12";
        // Ownership decides: in the last case the holder is the same user, so the lock is waited
        // for and not refused.
        const bool refused = c.holder != c.thisUser;
        int ready[2];
        int quit[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(quit), 0);
        // The holder makes the name open to all, fills or locks it, and keeps it.
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            bool ok = becomeUser(c.holder);
            ::umask(0);
            // With the umask cleared, mode 0666 opens the name to everyone, so a refusal must rest
            // on the owner and not on missing access rights. O_EXCL makes sure that the holder
            // really created it.
            const int fd = ok ? ::shm_open(planted.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666) : -1;
            // The file lock lasts as long as the descriptor stays open, so it is held until the
            // holder exits.
            ok = fd >= 0 && (c.lock ? ::flock(fd, LOCK_EX) == 0
                                    : ::ftruncate(fd, sizeof full) == 0 &&
                                          ::pwrite(fd, &full, sizeof full, 0) == sizeof full);
            char byte = ok ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(quit[0], &byte, 1);
            ::_exit(ok ? 0 : 1);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ASSERT_EQ(byte, 'y') << c.what;

        const int status = inEditorProcess([&] {
            // The parent is root already, so the cases for user 0 need no switch.
            if (c.thisUser != 0 && !becomeUser(c.thisUser))
                return false;
            KvPrevGuard guard(m_base);
            if (guard.blockName() != "/" + base + "12" || guard.lockName() != "/" + base + "_Lock12")
                return false;
            if (!guard.Check())
                return false;
            // A foreign block is noticed by Check, but a foreign lock first shows up in SetHandle.
            // Check is therefore expected to report a refusal in the block cases alone.
            const bool checkRefused = (guard.CheckResult() & KvPrevGuard::kOthersName) != 0;
            if (checkRefused != (refused && !c.lock) || (guard.CheckResult() & KvPrevGuard::kOtherVersion))
                return false;
            const bool registered = guard.SetHandle(nullptr);
            // Registration has to succeed exactly when nothing was refused, which includes the
            // case of the stuck editor: after the wait it registers all the same.
            if (registered == refused)
                return false;
            // By now both kinds of refusal must be flagged, and RefusedName has to give the
            // planted name, block or lock, so that a message can point to it.
            if (refused && (!(guard.CheckResult() & KvPrevGuard::kOthersName) ||
                            guard.RefusedName() != planted))
                return false;
            if (!refused && (guard.CheckResult() != 0 || !guard.RefusedName().empty()))
                return false;
            // Refused, the start goes on; registered, this editor is counted.
            if (guard.GetActiveCount() != (registered ? 1 : 0) || guard.checkError())
                return false;
            guard.Close();
            return true;
        });
        EXPECT_EQ(status, 0) << c.what << (status == -1 ? ": hung" : "");

        // What the holder made is as it was.
        const int fd = ::shm_open(planted.c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0) << c.what;
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_uid, c.holder) << c.what;
        // A lock has no content to compare; for a block, every byte must be as the holder wrote
        // it.
        if (!c.lock) {
            KvSbIdxRunningBlock after{};
            EXPECT_EQ(::pread(fd, &after, sizeof after, 0), static_cast<ssize_t>(sizeof after));
            EXPECT_EQ(std::memcmp(&after, &full, sizeof after), 0) << c.what;
        }
        ::close(fd);
        (void)!::write(quit[1], "q", 1);
        int st2 = 0;
        ::waitpid(holder, &st2, 0);
        for (int f : {ready[0], ready[1], quit[0], quit[1]})
            ::close(f);
    }
}
