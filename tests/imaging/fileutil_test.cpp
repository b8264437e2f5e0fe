/*
 * Runs the path-text helpers, the plain file operations and the makers of temporary folders and
 * files against the real file system. Each test that touches files works in a folder from
 * makeTempDir. The temporary-folder tests also point TMPDIR at a chosen place through TmpDir,
 * since the code under test picks its folder from that variable. They then look at the path,
 * permissions and size of what was made. TMPDIR belongs to the whole process, so it must be put
 * back before the next case.
 */
#include "imaging/dib/fileutil.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Sets TMPDIR for one test and restores it afterwards.
struct TmpDir {
    std::string old;
    // Keeps an unset variable apart from one set to an empty text, since old is empty in both
    // cases.
    bool had;
    explicit TmpDir(const std::string& value)
    {
        const char* v = std::getenv("TMPDIR");
        had = v != nullptr;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        old = v ? v : "";
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    // Runs on an early return from a failed ASSERT as well, so later tests see the old value.
    ~TmpDir()
    {
        if (had)
            ::setenv("TMPDIR", old.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
};

// The helpers change their text in place, so the literal is copied into a writable buffer, with
// room for an added separator.
std::string edit(void (*f)(char*), const char* text)
{
    char buf[DNI_MAX_PATH];
    std::strcpy(buf, text);
    f(buf);
    return buf;
}

// lstat looks at a link itself, not its target. 0 stands for a failed lookup.
mode_t modeOf(const char* path)
{
    struct stat st;
    return ::lstat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

TEST(DniPathText, SeparatorsExtensionsAndFilespec)
{
    EXPECT_EQ(edit(dniPathAddSeparator, "a/b"), "a/b/");
    EXPECT_EQ(edit(dniPathAddSeparator, "a/b/"), "a/b/");
    EXPECT_EQ(edit(dniPathAddSeparator, ""), "/");
    // A lone separator is the root and stays; removing it would leave an empty path.
    EXPECT_EQ(edit(dniPathRemoveSeparator, "/"), "/");
    EXPECT_EQ(edit(dniPathRemoveSeparator, "a/"), "a");
    // Only the last extension goes. A dot in a folder name, or one that starts the file name, does
    // not begin an extension.
    EXPECT_EQ(edit(dniPathRemoveExtension, "a/b.tar.gz"), "a/b.tar");
    EXPECT_EQ(edit(dniPathRemoveExtension, "dir.name/file"), "dir.name/file");
    EXPECT_EQ(edit(dniPathRemoveExtension, ".hidden"), ".hidden");
    EXPECT_EQ(edit(dniPathRemoveExtension, "a/.profile"), "a/.profile");
    EXPECT_EQ(edit(dnimg::path_remove_filespec, "a/b/c.png"), "a/b");
    EXPECT_EQ(edit(dnimg::path_remove_filespec, "c.png"), "c.png");
}

TEST(DniFiles, ExistSizeRenameCopyDelete)
{
    const std::string dir = kvtest::makeTempDir("files");
    const std::string a = dir + "/a.bin", b = dir + "/b.bin", c = dir + "/c.bin";
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the checks. The lengths 5 and 12 later tell which contents survived.
    std::ofstream(a, std::ios::binary) << "hello";
    std::ofstream(b, std::ios::binary) << "old contents";
    EXPECT_TRUE(dniFileExists(a.c_str()));
    EXPECT_FALSE(dniFileExists(""));
    EXPECT_FALSE(dniFileExists(nullptr));
    EXPECT_TRUE(dniDirectoryExists(dir.c_str()));
    EXPECT_FALSE(dniDirectoryExists(a.c_str()));
    uint64_t size = 99;
    EXPECT_TRUE(dniGetFileSize(a.c_str(), &size));
    EXPECT_EQ(size, 5u);
    // A failed lookup also sets the size to 0 instead of leaving the earlier 5.
    EXPECT_FALSE(dniGetFileSize((dir + "/none").c_str(), &size));
    EXPECT_EQ(size, 0u);

    // The result is an error number: 22 is EINVAL on Linux, 0 is success.
    EXPECT_EQ(dniRenameFile(nullptr, b.c_str()), 22);
    EXPECT_EQ(dniRenameFile(a.c_str(), b.c_str()), 0); // replaces b
    EXPECT_FALSE(dniFileExists(a.c_str()));
    EXPECT_TRUE(dniGetFileSize(b.c_str(), &size));
    EXPECT_EQ(size, 5u);

    // With true an existing target is refused, so the first call creates c and the second fails;
    // with false it is overwritten.
    EXPECT_TRUE(dnimg::copy_file(b.c_str(), c.c_str(), true));
    EXPECT_FALSE(dnimg::copy_file(b.c_str(), c.c_str(), true));
    EXPECT_TRUE(dnimg::copy_file(b.c_str(), c.c_str(), false));
    EXPECT_TRUE(dniGetFileSize(c.c_str(), &size));
    EXPECT_EQ(size, 5u);
    dniDeleteFile(c.c_str());
    EXPECT_FALSE(dniFileExists(c.c_str()));

    const std::string sub = dir + "/sub";
    dniCreateDirectory(sub.c_str());
    EXPECT_TRUE(dniDirectoryExists(sub.c_str()));
    dniRemoveDirectory(sub.c_str());
    EXPECT_FALSE(dniDirectoryExists(sub.c_str()));
}

TEST(DniTempFolder, PrivateFolderOfThisUserInsideTmpdir)
{
    const std::string base = kvtest::makeTempDir("tmpbase");
    TmpDir env(base);
    char buf[DNI_MAX_PATH];
    ASSERT_TRUE(dniCreateTempDirectory(buf));
    // rfind from position 0 gives 0 only when the path starts with this text.
    EXPECT_EQ(std::string(buf).rfind(base + "/{743381CA-CDE2-4573-A133-00889F45ABFC}", 0), 0u) << buf;
    EXPECT_EQ(modeOf(buf), 0700u);
    // A second call accepts the user's own folder from the first and gives the same path.
    char again[DNI_MAX_PATH];
    ASSERT_TRUE(dniCreateTempDirectory(again));
    EXPECT_STREQ(buf, again);
}

TEST(DniTempFolder, TmpdirTooLongOrMissingIsNotUsed)
{
    const std::string base = kvtest::makeTempDir("tmplong");
    std::string longPath = base;
    // Grows the path past the mark, then cuts it to exactly 196 characters. It is really created
    // below, so that its length is the only reason to pass it over.
    while (longPath.size() < 196)
        longPath += "/d";
    longPath.resize(196);
    ASSERT_EQ(::system(("mkdir -p '" + longPath + "'").c_str()), 0);
    char buf[DNI_MAX_PATH];
    {
        TmpDir env(longPath);
        ASSERT_TRUE(dniCreateTempDirectory(buf));
        EXPECT_NE(std::string(buf).rfind(longPath, 0), 0u) << buf;
    }
    {
        // A missing TMPDIR is not created; another place is used and the call still succeeds.
        TmpDir env(base + "/missing");
        ASSERT_TRUE(dniCreateTempDirectory(buf));
        EXPECT_EQ(std::string(buf).find("/missing"), std::string::npos);
    }
}

TEST(DniTempFolder, AFolderPlantedByAnotherUserIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a folder of another owner";
    const std::string base = kvtest::makeTempDir("tmpplant");
    // The very name this user's folder would get, so the call must meet the planted folder and
    // judge it by its owner.
    const std::string planted =
        base + "/{743381CA-CDE2-4573-A133-00889F45ABFC}-" + std::to_string(::geteuid());
    ASSERT_EQ(::mkdir(planted.c_str(), 0777), 0);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    ::chmod(planted.c_str(), 0777);
    TmpDir env(base);
    char buf[DNI_MAX_PATH];
    ASSERT_TRUE(dniCreateTempDirectory(buf));
    EXPECT_NE(std::string(buf), planted);
    EXPECT_EQ(modeOf(buf), 0700u);
    char file[DNI_MAX_PATH];
    // The temporary files must follow the same choice of folder.
    ASSERT_TRUE(dniGetTempFileName(file));
    EXPECT_EQ(std::string(file).rfind(planted + "/", 0), std::string::npos);
    dniDeleteFile(file);
}

TEST(DniTempFile, UniqueOwnerOnlyFilesInTheFolder)
{
    const std::string base = kvtest::makeTempDir("tmpfile");
    TmpDir env(base);
    char folder[DNI_MAX_PATH], a[DNI_MAX_PATH], b[DNI_MAX_PATH];
    ASSERT_TRUE(dniCreateTempDirectory(folder));
    ASSERT_TRUE(dniGetTempFileName(a));
    ASSERT_TRUE(dniGetTempFileName(b));
    const std::string sa = a;
    EXPECT_EQ(sa.rfind(std::string(folder) + "/tmp", 0), 0u);
    EXPECT_EQ(sa.substr(sa.size() - 4), ".tmp");
    EXPECT_STRNE(a, b);
    EXPECT_EQ(modeOf(a), 0600u);
    // The file already exists, empty: making it is what reserves the name, and the caller has to
    // delete it.
    uint64_t size = 1;
    EXPECT_TRUE(dniGetFileSize(a, &size));
    EXPECT_EQ(size, 0u);
    dniDeleteFile(a);
    dniDeleteFile(b);

    // Written through the descriptor that created it.
    char c[DNI_MAX_PATH];
    FILE* f = dniOpenTempFile(c);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dnifwrite("abc", 1, 3, f), 3u);
    // The three bytes may still be in the stream's buffer until it is closed, so the size is read
    // afterwards.
    EXPECT_EQ(dnifclose(f), 0);
    EXPECT_TRUE(dniGetFileSize(c, &size));
    EXPECT_EQ(size, 3u);
    dniDeleteFile(c);
    EXPECT_EQ(dnifclose(nullptr), -1);
}
