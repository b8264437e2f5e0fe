/*
 * Pins down how the path helpers treat text, and how some of them change their answer according to
 * what is on disk. Joining, trimming and letter checks are tried on literal strings, while the
 * folder tests build real trees in fresh temporary folders. One test changes the current
 * directory, which the whole process shares, and puts it back at the end. Many expectations record
 * edge cases that callers may depend on, such as repeated separators, several dots in a name or an
 * empty string.
 */
#include "foundation/files/path.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// The stream is a temporary, so the file is written and closed when the statement ends. The parent
// folder must exist already.
void touch(const std::string& path, const std::string& text = "x")
{
    std::ofstream(path) << text;
}
} // namespace

TEST(PathJoin, CombineAndMakeAbsolute)
{
    EXPECT_EQ(KvPath::combine("a/b", "../c"), "a/c");
    // An absolute second part replaces the base instead of being appended to it.
    EXPECT_EQ(KvPath::combine("a/b", "/x"), "/x");
    EXPECT_EQ(KvPath::combine("a/b", ""), "a/b");
    // Backslashes pass through combine unchanged, whereas makeAbsolute turns them into slashes, as
    // the next test shows.
    EXPECT_EQ(KvPath::combine("a\\b", "c"), "a\\b/c");
    EXPECT_EQ(KvPath::combine("a/b/", "c"), "a/b/c");
    EXPECT_EQ(KvPath::combine("", "c"), "c");
    EXPECT_EQ(KvPath::makeAbsolute("/p", "q/./r"), "/p/q/r");
    EXPECT_EQ(KvPath::makeAbsolute("/p", ""), "/p");
    EXPECT_EQ(KvPath::pathAppend("a//b", "./c/"), QString("a/b/c"));
    EXPECT_EQ(KvPath::makeRelative("/p/q", "/p/r/s"), "../r/s");
    EXPECT_EQ(KvPath::makeRelative("/p", "/p/x/y"), "x/y");
}

TEST(PathJoin, FullPathsUseCurrentDirectory)
{
    // Symlinks are resolved first because the system reports the current directory without them,
    // and the comparisons below are on plain text.
    const std::string dir = fs::canonical(kvtest::makeTempDir("cwd")).string();
    const std::string before = KvPath::currentDirectory();
    ASSERT_TRUE(KvPath::setCurrentDirectory(dir));
    EXPECT_EQ(KvPath::currentDirectory(), dir);
    EXPECT_EQ(KvPath::getFullPath("x/y"), dir + "/x/y");
    EXPECT_EQ(KvPath::getFullPath(""), dir);
    EXPECT_EQ(KvPath::getFullPath("/abs"), "/abs");
    EXPECT_EQ(KvPath::makeAbsolute("", "q\\r"), dir + "/q/r");
    EXPECT_FALSE(KvPath::setCurrentDirectory(dir + "/missing"));
    // A failed change leaves the current directory where it was.
    EXPECT_EQ(KvPath::currentDirectory(), dir);
    ASSERT_TRUE(KvPath::setCurrentDirectory(before));
}

TEST(PathText, SeparatorsAndTrimming)
{
    EXPECT_EQ(KvPath::yenToSlash("a\\b\\c"), "a/b/c");
    EXPECT_EQ(KvPath::slashToYen("a/b"), "a\\b");
    EXPECT_EQ(KvPath::convertSeparatorToNative("a\\b"), "a/b");
    // One trailing delimiter is removed per call, not the whole run.
    EXPECT_EQ(KvPath::excludeTrailingPathDelimiter("a/b//"), "a/b/");
    EXPECT_EQ(KvPath::excludeTrailingPathDelimiter("a\\"), "a");
    EXPECT_EQ(KvPath::excludeTrailingPathDelimiter(""), "");
    EXPECT_EQ(KvPath::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(KvPath::ltrim("  a "), "a ");
    EXPECT_EQ(KvPath::rtrim("  a "), "  a");
    EXPECT_EQ(KvPath::trim(" \t "), "");
    EXPECT_EQ(KvPath::trimDotSlash("./a/b"), "a/b");
    EXPECT_EQ(KvPath::trimDotSlash("."), "");
    EXPECT_EQ(KvPath::trimDotSlash("ab"), "ab");
    EXPECT_FALSE(KvPath::isAbsolute(""));
    EXPECT_TRUE(KvPath::isAbsolute("/a"));
    EXPECT_FALSE(KvPath::isAbsolute("a/b"));
}

TEST(PathParts, NamesAndExtensions)
{
    EXPECT_EQ(KvPath::getExtension("file.tar.gz"), "gz");
    EXPECT_EQ(KvPath::getExtension("file.tar.gz", true), ".gz");
    EXPECT_EQ(KvPath::getExtension("noext"), "");
    // Asking for the dot yields a lone "." when there is no extension.
    EXPECT_EQ(KvPath::getExtension("noext", true), ".");
    // A dot in a folder's name doesn't start an extension.
    EXPECT_EQ(KvPath::getExtension("/a.b/noext"), "");
    EXPECT_FALSE(KvPath::hasExtension("noext"));
    EXPECT_TRUE(KvPath::hasExtension("x.png"));
    // changeExtension and removeExtension cut at the first dot of the file name, so "file.tar.gz"
    // loses ".tar.gz". getFilenameOnly cuts at the last one and keeps "file.tar".
    EXPECT_EQ(KvPath::changeExtension("/d/file.tar.gz", "png"), "/d/file.png");
    EXPECT_EQ(KvPath::changeExtension("file", "png"), "file.png");
    EXPECT_EQ(KvPath::removeExtension("/d/file.tar.gz"), "/d/file");
    EXPECT_EQ(KvPath::getFilenameOnly("/d/file.tar.gz"), "file.tar");
    EXPECT_EQ(KvPath::getFilename("/d/file.tar.gz"), "file.tar.gz");
    EXPECT_EQ(KvPath::getDirectory("/d/file.tar.gz"), "/d");
    EXPECT_EQ(KvPath::getDirectory("file"), ".");
    EXPECT_EQ(KvPath::getDirectory("/file"), "/");
    EXPECT_EQ(KvPath::changeFilenameOnly("/d/a.png", "b"), "/d/b.png");
    // The dot is written even when the old name had no extension to carry over.
    EXPECT_EQ(KvPath::changeFilenameOnly("/nonexistent-d/a", "b"), "/nonexistent-d/b.");
}

TEST(PathParts, ExistingFoldersKeepTheirName)
{
    // The dot in the name matters: for a folder that exists, ".folder" must not be taken for an
    // extension, nor the last part cut off as a file name.
    const std::string dir = kvtest::makeTempDir("parts") + "/my.folder";
    fs::create_directories(dir);
    EXPECT_EQ(KvPath::getDirectory(dir), dir);
    EXPECT_EQ(KvPath::getFilenameOnly(dir), "my.folder");
    EXPECT_TRUE(KvPath::isPathDirectory(dir));
    // A name with nothing behind it counts as a folder too; the existing file below doesn't.
    EXPECT_TRUE(KvPath::isPathDirectory(dir + "/missing"));
    touch(dir + "/f.txt");
    EXPECT_FALSE(KvPath::isPathDirectory(dir + "/f.txt"));
    // The doubled slash is collapsed only for the path that exists; the missing one comes back as
    // given.
    EXPECT_EQ(KvPath::addSeparator(dir + "//f.txt"), dir + "/f.txt");
    EXPECT_EQ(KvPath::addSeparator(dir + "//missing"), dir + "//missing");
}

TEST(PathOutside, Table)
{
    // The base must be followed by a separator, and letter case is ignored. So "/px" is outside
    // "/p", and so is "/p" itself. A base that already ends in a slash needs a second one: "/p//x"
    // is inside "/p/", "/p/x" is not. A backslash also serves as the separator.
    struct Case {
        const char* base;
        const char* path;
        bool outside;
    } cases[] = {
        {"/p", "/p/x", false}, {"/p", "/P/x", false}, {"/p", "/px", true},
        {"/p", "/p", true},    {"/p", "x", true},     {"/p/", "/p/x", true},
        {"/p/", "/p//x", false}, {"/p", "/p\\x", false}, {"a", "a/b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvPath::isOutside(c.base, c.path), c.outside) << c.base << " " << c.path;
}

TEST(PathDrives, NoneOnThisPlatform)
{
    EXPECT_FALSE(KvPath::hasDrive("/a/b"));
    EXPECT_FALSE(KvPath::hasDrive("C:/a"));
    // Neither path has a drive, and that counts as equal.
    EXPECT_TRUE(KvPath::equalsDrive("/a", "/b"));
}

TEST(PathLetters, UnusableLetters)
{
    EXPECT_EQ(KvPath::unusableFilenameLetters(), std::string("/\\\xA5<>*?\"|:;", 11));
    EXPECT_EQ(KvPath::unusablePathLetters(), "<>*?\"|;");
    EXPECT_TRUE(KvPath::isUnusableLettersUsedInFilename("a:b"));
    EXPECT_TRUE(KvPath::isUnusableLettersUsedInFilename("a/b"));
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_TRUE(KvPath::isUnusableLettersUsedInFilename("a\xC2\xA5" "b"));
    EXPECT_FALSE(KvPath::isUnusableLettersUsedInFilename(""));
    EXPECT_FALSE(KvPath::isUnusableLettersUsedInFilename("plain name.png"));
    // The explicit length keeps the zero byte in the string; without it the text would end after
    // "a". A zero byte is unusable in a name.
    EXPECT_TRUE(KvPath::isUnusableLettersUsedInFilename(std::string("a\0b", 3)));
    EXPECT_FALSE(KvPath::isUnusableLettersUsedInPath("/a/b/c"));
    EXPECT_TRUE(KvPath::isUnusableLettersUsedInPath("/a/b?/c"));
    // The colon is refused here although the list of path letters above doesn't contain it.
    EXPECT_TRUE(KvPath::isUnusableLettersUsedInPath("C:/a"));
    EXPECT_EQ(KvPath::replaceUnusableLettersForFilename("a*b?c"), "a_b_c");
    EXPECT_EQ(KvPath::replaceUnusableLettersForFilename("a*b", "-"), "a-b");
    // The third argument replaces the default set of letters, so "*" stays and only "#" is
    // exchanged.
    EXPECT_EQ(KvPath::replaceUnusableLettersForFilename("a*b#", "+", "#"), "a*b+");
    // The yen sign is replaced as a character, never as a byte of another character.
    EXPECT_EQ(KvPath::replaceUnusableLettersForFilename("x\xC2\xA5y"), "x_y");
    EXPECT_EQ(KvPath::replaceUnusableLettersForFilename("\xC3\xA5"), "\xC3\xA5");
}

TEST(PathFolders, CreateCopyRemoveList)
{
    const std::string root = kvtest::makeTempDir("folders");
    const std::string src = root + "/src";
    EXPECT_TRUE(KvPath::createDirectory(src + "/sub/deep"));
    // Creating a folder that is there already counts as success.
    EXPECT_TRUE(KvPath::createDirectory(src));
    EXPECT_TRUE(KvPath::exists(src));
    touch(src + "/a.PNG");
    touch(src + "/b.txt");
    touch(src + "/.hidden.png");
    touch(src + "/sub/c.png");
    // exists answers for folders only, so an existing file gives false.
    EXPECT_FALSE(KvPath::exists(src + "/a.PNG"));
    EXPECT_TRUE(KvPath::createDirectoryForFile(root + "/new/f.txt"));
    EXPECT_TRUE(KvPath::exists(root + "/new"));

    // The pattern ignores letter case and skips hidden files. These flags give bare names from the
    // top folder; the pair used below gives full paths from subfolders as well.
    DnStringArray flat = KvPath::getFiles(src, "*.png", true, false);
    ASSERT_EQ(flat.count, 1);
    EXPECT_EQ(flat[0], "a.PNG");
    DnStringArray deep = KvPath::getFiles(src, "*.png", false, true);
    ASSERT_EQ(deep.count, 2);
    std::vector<std::string> names(deep.strings);
    // Directory listings come in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0], src + "/a.PNG");
    EXPECT_EQ(names[1], src + "/sub/c.png");

    const std::string dst = root + "/dst";
    EXPECT_FALSE(KvPath::copyDirectory(root + "/missing", dst, true));
    ASSERT_TRUE(KvPath::createDirectory(dst));
    EXPECT_TRUE(KvPath::copyDirectory(src, dst, true));
    EXPECT_TRUE(fs::exists(dst + "/sub/c.png"));
    EXPECT_TRUE(fs::exists(dst + "/a.PNG"));
    // Hidden files are left out of the copy as well, without making it fail.
    EXPECT_FALSE(fs::exists(dst + "/.hidden.png"));
    // Existing destination files are not replaced, and that counts as a failure.
    EXPECT_FALSE(KvPath::copyDirectory(src, dst, false));

    EXPECT_TRUE(KvPath::removeDirectory(dst));
    EXPECT_FALSE(fs::exists(dst));
}

TEST(PathFolders, StandardLocations)
{
    EXPECT_EQ(KvPath::homeDirectory(), kvtest::sandboxRoot() + "/home");
    EXPECT_FALSE(KvPath::getTempPath().empty());
    const std::string a = KvPath::getTempFileName();
    const std::string b = KvPath::getTempFileName();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    // Only a name is returned; creating the file is left to the caller.
    EXPECT_FALSE(fs::exists(a));
    const fs::perms folder = fs::status(KvPath::getDirectory(a)).permissions();
    // The folder around the name gives group and others no access, so other ordinary users can't
    // create something under that name first.
    EXPECT_EQ(folder & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}
