/*
 * Runs the file class against real files in temporary folders, checking what is left on disk as
 * well as what the calls return. The first cases drive one object through open, read, seek and
 * write; later ones use its static calls, whose failures are read from the shared errorCode and
 * errorMessage. Permission checks run in a child process that gives up root. The last two cases
 * put FIFOs, folders and links where a regular file is expected, under a time limit so that a
 * blocked open fails the test.
 */
#include "foundation/files/file.h"

#include "support/fifo.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
std::string slurp(const std::string& path) { return kvtest::readFile(path); }
} // namespace

TEST(FileObject, OpenModes)
{
    const std::string dir = kvtest::makeTempDir("open");
    KvFile f;
    // Existing does not create the file, and a failed open leaves the object closed and ready for
    // the next open.
    EXPECT_FALSE(f.open(dir + "/missing", KvFile::Existing, KvFile::Read));
    EXPECT_FALSE(f.isOpen());
    ASSERT_TRUE(f.open(dir + "/new.txt", KvFile::Append, KvFile::Write));
    EXPECT_TRUE(f.write("h\xC3\xA9llo"));
    f.close();
    ASSERT_TRUE(f.open(dir + "/new.txt", KvFile::Append, KvFile::Write));
    EXPECT_TRUE(f.write("!"));
    f.close();
    EXPECT_EQ(slurp(dir + "/new.txt"), "h\xC3\xA9llo!");
    ASSERT_TRUE(f.open(dir + "/new.txt", KvFile::Overwrite, KvFile::ReadWrite));
    EXPECT_EQ(f.size(), 0);
    f.close();
    f.close(); // harmless
}

TEST(FileObject, ReadAndSeek)
{
    const std::string dir = kvtest::makeTempDir("read");
    write(dir + "/d.bin", "0123456789");
    KvFile f;
    ASSERT_TRUE(f.open(dir + "/d.bin", KvFile::Existing, KvFile::Read));
    EXPECT_EQ(f.size(), 10);
    char buf[4] = {};
    int count = 0;
    int64_t pos = -1;
    ASSERT_TRUE(f.seek(-3, KvFile::End, &pos));
    EXPECT_EQ(pos, 7);
    // Three back from the end of ten bytes is 7, so only three bytes remain: asking for four still
    // succeeds, and count, not the size asked for, tells how much of buf is filled.
    ASSERT_TRUE(f.read(buf, 4, &count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    ASSERT_TRUE(f.seek(2, KvFile::Begin, &pos));
    ASSERT_TRUE(f.seek(1, KvFile::Current, &pos));
    EXPECT_EQ(pos, 3);
    ASSERT_TRUE(f.read(buf, 2, &count));
    EXPECT_EQ(std::string(buf, 2), "34");
    // A position before the start is the system's failure, not a success.
    EXPECT_FALSE(f.seek(-100, KvFile::Current, &pos));
    // Writing to a file opened for reading fails.
    EXPECT_FALSE(f.write("x"));
}

TEST(FileStatic, CopyCases)
{
    const std::string dir = kvtest::makeTempDir("copy");
    const std::string a = dir + "/a.txt", b = dir + "/b.txt";
    write(a, "A");
    // Copying a file onto itself must leave it whole; emptying the target first would destroy the
    // source.
    EXPECT_TRUE(KvFile::copy(a, a, true));
    EXPECT_EQ(slurp(a), "A");
    EXPECT_TRUE(KvFile::copy(a, b, false));
    EXPECT_EQ(slurp(b), "A");
    write(b, "B");
    // Without overwrite an existing target is kept and the call still returns true, so true does
    // not mean that the bytes were copied.
    EXPECT_TRUE(KvFile::copy(a, b, false));
    EXPECT_EQ(slurp(b), "B");
    EXPECT_TRUE(KvFile::copy(a, b, true));
    EXPECT_EQ(slurp(b), "A");
    // Failures leave a code as well as their text.
    KvFile::errorCode = 0;
    EXPECT_FALSE(KvFile::copy(dir + "/missing", dir + "/c.txt", true));
    EXPECT_FALSE(fs::exists(dir + "/c.txt"));
    EXPECT_EQ(KvFile::errorCode, ENOENT);
    EXPECT_EQ(KvFile::errorMessage, "Source file not found.");
    // The code is shared by the static calls, so it is cleared first; otherwise ENOENT from the
    // last failure would satisfy the check for a value above 0.
    KvFile::errorCode = 0;
    EXPECT_FALSE(KvFile::copy(a, dir + "/no/such/folder/c.txt", true));
    EXPECT_GT(KvFile::errorCode, 0);
    EXPECT_EQ(KvFile::errorMessage, "Copy failed.");
}

TEST(FileStatic, MoveCases)
{
    const std::string dir = kvtest::makeTempDir("move");
    const std::string a = dir + "/a.txt", b = dir + "/b.txt";
    write(a, "A");
    EXPECT_TRUE(KvFile::move(a, a));
    EXPECT_EQ(slurp(a), "A");
    // The same file under another spelling: comparing the path strings would not catch this one.
    EXPECT_TRUE(KvFile::move(a, dir + "/./a.txt"));
    EXPECT_EQ(slurp(a), "A");
    write(b, "B");
    // move replaces an existing target without being asked, while rename refuses one.
    EXPECT_TRUE(KvFile::move(a, b));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(slurp(b), "A");
    // A failed copy keeps both the source and the destination.
    EXPECT_FALSE(KvFile::move(b, dir + "/no/such/x.txt"));
    EXPECT_EQ(slurp(b), "A");
    EXPECT_FALSE(KvFile::move(dir + "/missing", b));
    EXPECT_EQ(slurp(b), "A");
}

// Permission checks are meaningless as root; the child drops to an unprivileged user.
TEST(FileStaticDeathTest, ReadOnlyTargets)
{
    const std::string dir = kvtest::makeTempDir("ro");
    const std::string a = dir + "/a.txt", ro = dir + "/ro.txt";
    write(a, "A");
    write(ro, "R");
    // The child may run as another user, so the source must be open to everyone; otherwise the
    // failures below could come from a rather than from the target.
    fs::permissions(a, fs::perms::all);
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string lockedDir = dir + "/locked";
    fs::create_directories(lockedDir);
    write(lockedDir + "/f.txt", "F");
    // Removing or creating a name needs write permission on the folder, so without those bits
    // f.txt cannot be deleted.
    fs::permissions(lockedDir, fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    // Expectations that fail in a child process do not reach the parent, so the results travel in
    // the exit status, one bit for each group of checks. A status of 33 is 32 + 1: the delete and
    // the copy went wrong. Giving up root in the child leaves the parent's rights as they were for
    // later cases.
    EXPECT_EXIT(
        {
            if (!kvtest::dropRootPrivileges())
                std::_Exit(10);
            int fails = 0;
            if (KvFile::copy(a, ro, true) || KvFile::errorCode != -1 ||
                KvFile::errorMessage != "Unwritable path.")
                fails |= 1;
            if (slurp(ro) != "R")
                fails |= 2;
            if (KvFile::move(a, ro) || slurp(a) != "A" || slurp(ro) != "R")
                fails |= 4;
            if (KvFile::isWritable(ro) || !KvFile::isWritable(a))
                fails |= 8;
            if (KvFile::isWritable(lockedDir + "/f.txt") || KvFile::isPathWritable(lockedDir + "/g"))
                fails |= 16;
            if (KvFile::del(lockedDir + "/f.txt") || KvFile::errorMessage.empty())
                fails |= 32;
            std::_Exit(fails);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FileStatic, WritabilityLeavesContents)
{
    const std::string dir = kvtest::makeTempDir("w");
    write(dir + "/f.txt", "keep");
    EXPECT_TRUE(KvFile::isWritable(dir + "/f.txt"));
    EXPECT_EQ(slurp(dir + "/f.txt"), "keep");
    // A path with no file yet counts as writable when it could be created, and asking must not
    // leave a file behind.
    EXPECT_TRUE(KvFile::isWritable(dir + "/new.txt"));
    EXPECT_FALSE(fs::exists(dir + "/new.txt"));
    EXPECT_FALSE(KvFile::isWritable(""));
    EXPECT_FALSE(KvFile::isPathWritable(""));
    EXPECT_TRUE(KvFile::exists(dir));
    EXPECT_TRUE(KvFile::exists(dir + "/f.txt"));
    EXPECT_FALSE(KvFile::exists(""));
    EXPECT_TRUE(KvFile::isReadable(dir + "/f.txt"));
}

TEST(FileStatic, DeleteTrashRename)
{
    const std::string dir = kvtest::makeTempDir("del");
    EXPECT_FALSE(KvFile::del(dir + "/missing"));
    EXPECT_EQ(KvFile::errorMessage, "Not exists");
    write(dir + "/f.txt", "x");
    EXPECT_TRUE(KvFile::del(dir + "/f.txt"));
    EXPECT_EQ(KvFile::errorMessage, "");
    EXPECT_FALSE(fs::exists(dir + "/f.txt"));

    write(dir + "/g.txt", "x");
    EXPECT_TRUE(KvFile::trash(dir + "/g.txt")) << KvFile::errorMessage;
    EXPECT_FALSE(fs::exists(dir + "/g.txt"));
    EXPECT_FALSE(KvFile::trash(dir + "/missing"));
    EXPECT_FALSE(KvFile::errorMessage.empty());

    write(dir + "/h.txt", "x");
    write(dir + "/i.txt", "y");
    EXPECT_FALSE(KvFile::rename(dir + "/h.txt", dir + "/i.txt"));
    EXPECT_TRUE(KvFile::rename(dir + "/h.txt", dir + "/j.txt"));
    EXPECT_TRUE(fs::exists(dir + "/j.txt"));
}

TEST(FileStatic, OnlyRegularFilesAreOpenedAndNoneWaits)
{
    const std::string dir = kvtest::makeTempDir("regular");
    write(dir + "/plain.txt", "abc");
    kvtest::makeFifo(dir + "/pipe");
    fs::create_directory(dir + "/folder");
    // Links are judged by what they point to, so this one has to be refused and the next has to
    // open.
    fs::create_symlink(dir + "/pipe", dir + "/linkToPipe");
    fs::create_symlink(dir + "/plain.txt", dir + "/linkToPlain");
    const struct {
        const char* name;
        bool regular;
    } files[] = {{"plain.txt", true}, {"linkToPlain", true}, {"pipe", false},
                 {"linkToPipe", false}, {"folder", false}, {"missing", false}};
    for (const auto& file : files) {
        const std::string path = dir + "/" + file.name;
        // On Linux a FIFO opened for reading waits for a writer, while one opened for both returns
        // at once; a time limit alone would not catch the second, so the result is checked as
        // well.
        for (const int access : {KvFile::Read, KvFile::ReadWrite}) {
            bool opened = true;
            EXPECT_TRUE(kvtest::returnsWithin(dir + "/pipe", [&] {
                KvFile f;
                opened = f.open(path, KvFile::Existing, access);
            })) << file.name << " " << access;
            EXPECT_EQ(opened, file.regular) << file.name << " " << access;
        }
        std::string text;
        EXPECT_TRUE(kvtest::returnsWithin(dir + "/pipe", [&] {
            if (std::FILE* f = KvFile::openRegularFile(path)) {
                char buffer[8] = {};
                text.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
                std::fclose(f);
            }
        })) << file.name;
        EXPECT_EQ(text, file.regular ? "abc" : "") << file.name;
        bool qtOpened = true;
        EXPECT_TRUE(kvtest::returnsWithin(dir + "/pipe", [&] {
            QFile qfile(QString::fromStdString(path));
            qtOpened = KvFile::openRegularFile(qfile) && qfile.readAll() == "abc";
        })) << file.name;
        EXPECT_EQ(qtOpened, file.regular) << file.name;
    }
    // Writing the log never waits on a FIFO either.
    bool appended = true;
    // Opening a FIFO for writing alone normally blocks until a reader comes, and this case starts
    // none.
    EXPECT_TRUE(kvtest::returnsWithin(dir + "/pipe", [&] {
        KvFile f;
        appended = f.open(dir + "/pipe", KvFile::Append, KvFile::Write);
    }));
    EXPECT_FALSE(appended);
}

// Only a regular file holding exactly the bytes holds them; nothing else is read, and a FIFO
// in the file's place neither waits nor holds the empty bytes.
TEST(FileStatic, AFileHoldsTheBytesOnlyWhenItIsARegularFileOfExactlyThem)
{
    const std::string dir = kvtest::makeTempDir("holds");
    write(dir + "/plain.txt", "abc");
    write(dir + "/empty.txt", "");
    kvtest::makeFifo(dir + "/pipe");
    fs::create_directory(dir + "/folder");
    fs::create_symlink(dir + "/plain.txt", dir + "/link");
    // abd has the right length, ab is a prefix and abcd runs past the end, so neither the size nor
    // the opening bytes are enough. The last three ask for empty bytes: a pipe, a folder and a
    // missing file must not pass for an empty file.
    const struct {
        const char* name;
        QByteArray bytes;
        bool holds;
    } cases[] = {{"plain.txt", "abc", true}, {"link", "abc", true},  {"plain.txt", "abd", false},
                 {"plain.txt", "ab", false}, {"plain.txt", "abcd", false}, {"empty.txt", "", true},
                 {"pipe", "", false},        {"folder", "", false},   {"missing", "", false}};
    for (const auto& c : cases) {
        // Starting from the wrong answer makes the check below fail unless the call finishes and
        // assigns the right one.
        bool held = !c.holds;
        EXPECT_TRUE(kvtest::returnsWithin(dir + "/pipe", [&] {
            held = KvFile::holds(QString::fromStdString(dir + "/" + c.name), c.bytes);
        })) << c.name;
        EXPECT_EQ(held, c.holds) << c.name << " " << c.bytes.toStdString();
    }
}
