#include "foundation/files/partialfile.h"
#include "foundation/platform/processstart.h"
#include "foundation/xml/safefilewriter.h"
#include "foundation/xml/xmloarchive.h"

#include "support/killedsave.h"
#include "xmltestsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using xmltest::slurp;
using xmltest::spit;

namespace {
int entriesIn(const std::string& dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

// Flushes to disk this thread asked for, counted per folder of the flushed file: the test
// program's own fsync stands in front of the C library's and passes each call on.
thread_local std::vector<std::string> tFlushedFiles;
// Set in a child: its next flush ends it, as kill -9 would, before anything reaches the disk.
thread_local bool tKillAtFlush = false;

int tFlushesUnder(const std::string& dir)
{
    const std::string folder = std::filesystem::canonical(dir).string() + "/";
    int n = 0;
    for (const std::string& file : tFlushedFiles)
        n += file.compare(0, folder.size(), folder) == 0;
    return n;
}
} // namespace

extern "C" int fsync(int fd)
{
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (tKillAtFlush)
        ::_exit(0);
    if (::readlink(link.c_str(), target, sizeof target - 1) > 0)
        tFlushedFiles.emplace_back(target);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

TEST(SafeFileWriter, InterruptedBeforeCommitLeavesTheOldFile)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/project.kvpj";
    spit(path, "old project");
    {
        KvSafeFileWriter w(path);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write("new", 3));
        // The whole new text is in the temporary file beside the target...
        EXPECT_EQ(slurp(w.temporaryPath()), "new");
        EXPECT_EQ(std::filesystem::path(w.temporaryPath()).parent_path(), dir);
        // ...and the save stops here: no commit.
    }
    EXPECT_EQ(slurp(path), "old project");
    EXPECT_EQ(entriesIn(dir), 1);
}

// A stop signal's ending removes the temporary file of a save it cuts short, and only that: a
// save that committed or gave up is no longer listed, however many came before.
TEST(SafeFileWriter, AStopSignalsEndingRemovesTheTemporaryOfASaveItCutsShort)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/project.kvpj";
    spit(path, "old project");
    // More saves than the list holds at once, each ended one way or the other.
    for (int i = 0; i < 80; ++i) {
        KvSafeFileWriter w(path);
        ASSERT_TRUE(w.open()) << i;
        ASSERT_TRUE(w.write("saved", 5));
        if (i % 2 == 0) {
            ASSERT_TRUE(w.commit()) << i;
        }
    }
    EXPECT_EQ(slurp(path), "saved");

    spit(path, "old project");
    KvSafeFileWriter cut(path);
    ASSERT_TRUE(cut.open());
    ASSERT_TRUE(cut.write("half", 4));
    const std::string temporary = cut.temporaryPath();
    ASSERT_TRUE(std::filesystem::exists(temporary));
    KvRemovePartialFiles();
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(slurp(path), "old project");
    EXPECT_EQ(entriesIn(dir), 1);
}

TEST(SafeFileWriter, CommitReplacesAndKeepsPermissions)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/a.xml";
    spit(path, "old");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    KvSafeFileWriter w(path);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("brand new", 9));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(w.error(), 0);
    EXPECT_EQ(slurp(path), "brand new");
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(entriesIn(dir), 1);
}

TEST(SafeFileWriter, AScratchCommitStillReplacesTheTargetWholeAndOnlyItSkipsTheFlush)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/copy.kvpj";
    spit(path, "old");
    for (const char* text : {"scratch", "durable again"}) {
        const bool isScratch = text == std::string("scratch");
        std::optional<KvSafeFileWriter::ScratchScope> scratch;
        if (isScratch)
            scratch.emplace();
        KvSafeFileWriter w(path);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write(text, std::strlen(text)));
        const int flushesBefore = tFlushesUnder(dir);
        ASSERT_TRUE(w.commit());
        EXPECT_EQ(tFlushesUnder(dir) - flushesBefore, isScratch ? 0 : 1) << text;
        EXPECT_EQ(slurp(path), text);
        EXPECT_EQ(entriesIn(dir), 1);
    }
}

TEST(SafeFileWriter, WritesThroughASymbolicLink)
{
    const std::string dir = kvtest::makeTempDir("safe");
    spit(dir + "/real.xml", "old");
    std::filesystem::create_symlink(dir + "/real.xml", dir + "/link.xml");
    KvSafeFileWriter w(dir + "/link.xml");
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("new", 3));
    ASSERT_TRUE(w.commit());
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.xml"));
    EXPECT_EQ(slurp(dir + "/real.xml"), "new");
}

TEST(SafeFileWriter, FailuresCarryTheSystemError)
{
    const std::string dir = kvtest::makeTempDir("safe");
    {
        KvSafeFileWriter w(dir + "/no/such/folder/x.xml");
        EXPECT_FALSE(w.open());
        EXPECT_EQ(w.error(), ENOENT);
        EXPECT_FALSE(w.commit());
    }
    {
        std::filesystem::create_directory(dir + "/sub");
        KvSafeFileWriter w(dir + "/sub");
        EXPECT_FALSE(w.open());
        EXPECT_EQ(w.error(), EISDIR);
    }
    {
        // A name too long for a suffix still gets a temporary file in the folder.
        const std::string path = dir + "/" + std::string(250, 'n');
        KvSafeFileWriter w(path);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write("x", 1));
        ASSERT_TRUE(w.commit());
        EXPECT_EQ(slurp(path), "x");
    }
    EXPECT_EQ(entriesIn(dir), 2);
}

TEST(SafeFileWriter, TheNextSaveRemovesLeftoversThatNoSaveHolds)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/game.kvpj";
    spit(path, "old");
    // What a killed save leaves, and files that only look alike: another file's, and the
    // user's own in the exact form of the name.
    const std::string killed = kvtest::leftoverOfKilledSave(path, "half a project");
    ASSERT_FALSE(killed.empty());
    const std::string otherKilled = kvtest::leftoverOfKilledSave(dir + "/other.kvpj", "another file's");
    ASSERT_FALSE(otherKilled.empty());
    const std::vector<std::string> lookAlikes = {path + ".kvsave-longer1", path + ".kvsave-backup",
                                                 path + ".kvsave-b4edit", path + ".kvsave-Ab12Cd",
                                                 path + ".kvsave-a.b-cd"};
    for (const std::string& file : lookAlikes)
        spit(file, "the user's");
    KvSafeFileWriter running(path);
    ASSERT_TRUE(running.open());
    ASSERT_TRUE(running.write("first", 5));

    KvSafeFileWriter next(path);
    ASSERT_TRUE(next.open());
    ASSERT_TRUE(next.write("second", 6));
    ASSERT_TRUE(next.commit());
    EXPECT_FALSE(kvtest::leftoverStays(killed, "half a project"));
    EXPECT_TRUE(std::filesystem::exists(otherKilled));
    for (const std::string& file : lookAlikes)
        EXPECT_EQ(slurp(file), "the user's") << file;
    // The save still running keeps its file and commits after.
    EXPECT_TRUE(std::filesystem::exists(running.temporaryPath()));
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(slurp(path), "first");
    EXPECT_EQ(entriesIn(dir), 2 + static_cast<int>(lookAlikes.size()));
    // A committed file is no temporary one: renamed back into the form, it is kept too.
    std::filesystem::rename(path, path + ".kvsave-Zz99Zz");
    KvSafeFileWriter::removeLeftovers(path);
    EXPECT_EQ(slurp(path + ".kvsave-Zz99Zz"), "first");
}

// Killed at the flush of its commit, a save leaves its whole temporary file: still one of
// its own, which the next save removes, and the target as it was.
TEST(SafeFileWriter, ASaveKilledAtItsFlushLeavesATemporaryTheNextSaveRemoves)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/game.kvpj";
    spit(path, "old");
    const pid_t child = ::fork();
    if (child == 0) {
        auto* writer = new KvSafeFileWriter(path);
        if (!writer->open() || !writer->write("the whole new project", 21))
            ::_exit(1);
        tKillAtFlush = true;
        writer->commit();
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path() != path)
            left.push_back(e.path().string());
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(slurp(left[0]), "the whole new project");
    EXPECT_EQ(slurp(path), "old");

    KvSafeFileWriter::removeLeftovers(path);
    EXPECT_FALSE(std::filesystem::exists(left[0]));
    EXPECT_EQ(slurp(path), "old");
    KvSafeFileWriter next(path);
    ASSERT_TRUE(next.open());
    ASSERT_TRUE(next.write("new", 3));
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(slurp(path), "new");
    EXPECT_EQ(entriesIn(dir), 1);
}

TEST(SafeFileWriter, AKilledSavesFileOfAnotherUserStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the file to another user";
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/game.kvpj";
    spit(path, "old");
    const std::string killed = kvtest::leftoverOfKilledSave(path, "another user's half");
    ASSERT_FALSE(killed.empty());
    ASSERT_EQ(::chown(killed.c_str(), 65534, 65534), 0);
    KvSafeFileWriter::removeLeftovers(path);
    EXPECT_EQ(slurp(killed), "another user's half");
    ASSERT_EQ(::chown(killed.c_str(), 0, 0), 0);
    KvSafeFileWriter::removeLeftovers(path);
    EXPECT_FALSE(kvtest::leftoverStays(killed, "another user's half"));
}

TEST(SafeFileWriter, TheShortTemporaryNameOfALongTargetIsALeftoverOnlyWhenNoSaveHoldsIt)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/" + std::string(250, 'n');
    const std::string killed = kvtest::leftoverOfKilledSave(path, "half a file");
    ASSERT_EQ(std::filesystem::path(killed).filename().string().substr(0, 8), ".kvsave-");
    spit(dir + "/.kvsave-Ab12C", "not ours");
    spit(dir + "/.kvsave-notes1", "the user's");
    KvSafeFileWriter running(path);
    ASSERT_TRUE(running.open());
    ASSERT_EQ(std::filesystem::path(running.temporaryPath()).filename().string().substr(0, 8), ".kvsave-");

    KvSafeFileWriter next(path);
    ASSERT_TRUE(next.open());
    ASSERT_TRUE(next.commit());
    EXPECT_FALSE(kvtest::leftoverStays(killed, "half a file"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/.kvsave-Ab12C"));
    EXPECT_EQ(slurp(dir + "/.kvsave-notes1"), "the user's");
    EXPECT_TRUE(std::filesystem::exists(running.temporaryPath()));
    // Called alone, as an open of the file does.
    const std::string killedAgain = kvtest::leftoverOfKilledSave(path, "half a file");
    ASSERT_FALSE(killedAgain.empty());
    KvSafeFileWriter::removeLeftovers(path);
    EXPECT_FALSE(kvtest::leftoverStays(killedAgain, "half a file"));
    EXPECT_TRUE(std::filesystem::exists(running.temporaryPath()));
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(entriesIn(dir), 3);
}

TEST(SafeFileWriter, PastTheFileSizeLimitTheSaveFailsWithEFBIGInsteadOfEnding)
{
    const std::string dir = kvtest::makeTempDir("safe");
    const std::string path = dir + "/big.kvpj";
    spit(path, "old");
    const std::string big(64 * 1024, 'x');
    auto save = [&](bool prepared) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (prepared)
                KvPrepareProcess();
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            KvSafeFileWriter w(path);
            const bool ok = w.open() && w.write(big.data(), big.size()) && w.commit();
            ::_exit(!ok && w.error() == EFBIG ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };
    // Unprepared, the limit's signal ends the program mid-save.
    const int unprepared = save(false);
    ASSERT_TRUE(WIFSIGNALED(unprepared));
    EXPECT_EQ(WTERMSIG(unprepared), SIGXFSZ);
    const int prepared = save(true);
    ASSERT_TRUE(WIFEXITED(prepared));
    EXPECT_EQ(WEXITSTATUS(prepared), 0);
    EXPECT_EQ(slurp(path), "old");
    EXPECT_EQ(entriesIn(dir), 1 + 1); // the leftover of the killed save is still there...
    KvSafeFileWriter next(path);
    ASSERT_TRUE(next.open());
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(entriesIn(dir), 1); // ...until the next save
}
