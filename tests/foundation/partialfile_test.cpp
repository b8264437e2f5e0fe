// The hidden file a writer fills beside its target: made fresh whatever has its name already,
// given the target's name only when whole, and removed on every other way out, a stop
// signal's ending included.
#include "foundation/files/partialfile.h"

#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <climits>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool writeThrough(KvPartialFile& partial, const char* text)
{
    std::FILE* stream = partial.openStream();
    if (!stream)
        return false;
    const bool written = std::fputs(text, stream) >= 0;
    return std::fclose(stream) == 0 && written;
}

} // namespace

TEST(PartialFile, AWholeFileTakesTheTargetsNameAndAnUnfinishedOneIsRemovedOnEveryWayOut)
{
    const std::string folder = kvtest::makeTempDir("partial");
    const std::string target = folder + "/movie.avi";
    writeAll(target, "old");
    {
        KvPartialFile partial;
        ASSERT_TRUE(partial.create(target));
        EXPECT_EQ(partial.path(), folder + "/.movie.avi.part");
        EXPECT_FALSE(partial.inPlace());
        ASSERT_TRUE(writeThrough(partial, "new"));
        EXPECT_EQ(readAll(target), "old") << "the target keeps its file until the end";
        EXPECT_TRUE(partial.finish(true));
        EXPECT_TRUE(partial.path().empty());
    }
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"movie.avi"});

    // Not whole, dropped, made again, or let go: the target stays as it was, nothing is left.
    const struct {
        const char* what;
        void (*end)(KvPartialFile&);
    } ways[] = {
        {"not whole", [](KvPartialFile& p) { EXPECT_FALSE(p.finish(false)); }},
        {"removed", [](KvPartialFile& p) { p.remove(); }},
        {"made again", [](KvPartialFile& p) {
             const std::string first = p.path();
             ASSERT_TRUE(p.create(fs::path(first).parent_path().string() + "/movie.avi"));
             EXPECT_EQ(p.path(), first);
             p.remove();
         }},
        {"destroyed", [](KvPartialFile&) {}},
    };
    for (const auto& way : ways) {
        {
            KvPartialFile partial;
            ASSERT_TRUE(partial.create(target)) << way.what;
            ASSERT_TRUE(writeThrough(partial, "half")) << way.what;
            way.end(partial);
        }
        EXPECT_EQ(readAll(target), "new") << way.what;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"movie.avi"}) << way.what;
    }
}

// A file or link of the hidden name (left by a killed run, or planted in a shared folder) is
// neither truncated, nor written through, nor replaced: a free name beside it is taken.
TEST(PartialFile, WhatHasTheHiddenNameAlreadyIsNeitherFollowedNorReplaced)
{
    const std::string folder = kvtest::makeTempDir("partialtaken");
    const std::string victim = folder + "/victim.txt";
    const std::string hidden = folder + "/.movie.avi.part";
    const struct {
        const char* what;
        bool link;
        bool dangling;
    } cases[] = {
        {"a file", false, false},
        {"a link to a file", true, false},
        {"a link to nothing", true, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        writeAll(victim, "precious");
        if (!c.link)
            writeAll(hidden, "left");
        else
            fs::create_symlink(c.dangling ? folder + "/nowhere" : victim, hidden);
        const std::string target = folder + "/movie.avi";
        KvPartialFile partial;
        ASSERT_TRUE(partial.create(target)) << c.what;
        EXPECT_NE(partial.path(), hidden) << c.what;
        EXPECT_EQ(fs::path(partial.path()).parent_path(), fs::path(folder)) << c.what;
        const std::string name = fs::path(partial.path()).filename().string();
        EXPECT_EQ(name.rfind(".movie.avi.", 0), 0u) << name;
        EXPECT_EQ(fs::path(name).extension(), ".part") << name;
        ASSERT_TRUE(writeThrough(partial, "movie")) << c.what;
        EXPECT_TRUE(partial.finish(true)) << c.what;
        EXPECT_EQ(readAll(target), "movie") << c.what;
        EXPECT_EQ(readAll(victim), "precious") << c.what;
        EXPECT_FALSE(fs::exists(folder + "/nowhere")) << c.what;
        EXPECT_EQ(fs::is_symlink(hidden), c.link) << c.what;
        if (!c.link) {
            EXPECT_EQ(readAll(hidden), "left") << c.what;
        }
        EXPECT_EQ(namesIn(folder),
                  (std::set<std::string>{"movie.avi", "victim.txt", ".movie.avi.part"}))
            << c.what;
    }
    // The made file has the mode a plain create gives, not a private one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeAll(hidden, "left");
    const mode_t mask = ::umask(022);
    KvPartialFile partial;
    ASSERT_TRUE(partial.create(folder + "/movie.avi"));
    struct stat made {};
    ASSERT_EQ(::stat(partial.path().c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0644u);
    ::umask(mask);
}

TEST(PartialFile, ADeviceIsWrittenInPlaceAndAFolderThatCannotHoldFilesRefuses)
{
    KvPartialFile device;
    ASSERT_TRUE(device.create("/dev/null"));
    EXPECT_TRUE(device.inPlace());
    EXPECT_EQ(device.path(), "/dev/null");
    ASSERT_TRUE(writeThrough(device, "gone"));
    EXPECT_TRUE(device.finish(true));
    EXPECT_TRUE(fs::exists("/dev/null"));

    KvPartialFile nowhere;
    EXPECT_FALSE(nowhere.create("/nonexistent-folder/movie.avi"));
    EXPECT_TRUE(nowhere.path().empty());
    EXPECT_EQ(nowhere.openStream(), nullptr);
    EXPECT_FALSE(nowhere.finish(true));
}

// What a stop signal's ending calls: every hidden file still listed goes, finished ones and
// targets stay.
TEST(PartialFile, RemovingTheListedFilesTakesOnlyTheUnfinishedOnes)
{
    const std::string folder = kvtest::makeTempDir("partiallisted");
    KvPartialFile done;
    ASSERT_TRUE(done.create(folder + "/done.png"));
    ASSERT_TRUE(writeThrough(done, "png"));
    ASSERT_TRUE(done.finish(true));
    KvPartialFile a;
    KvPartialFile b;
    ASSERT_TRUE(a.create(folder + "/a.mp4"));
    ASSERT_TRUE(b.create(folder + "/b.webp"));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"done.png", ".a.mp4.part", ".b.webp.part"}));
    KvRemovePartialFiles();
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"done.png"});
    EXPECT_FALSE(a.finish(true)) << "a removed file gives no movie";
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"done.png"});
}

// A file the list cannot hold (the list is full, or its path is longer than a listed path can
// be) is logged where it is made, and its writer still removes it on its own ends.
TEST(PartialFile, AFileTheListCannotHoldIsLoggedAndStillRemovedByItsWriter)
{
    const std::string folder = kvtest::makeTempDir("partialfull");
    std::vector<std::unique_ptr<KvPartialFile>> made;
    std::string unlisted;
    for (int i = 0; i < 1000 && unlisted.empty(); ++i) {
        auto partial = std::make_unique<KvPartialFile>();
        kvtest::LogLines log;
        ASSERT_TRUE(partial->create(folder + "/frame" + std::to_string(i) + ".png"));
        if (!log.lines.empty()) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0], "2:An unfinished file stays behind if a stop signal ends the "
                                    "editor (the list of unfinished files is full): " +
                                        partial->path());
            unlisted = partial->path();
        }
        made.push_back(std::move(partial));
    }
    ASSERT_FALSE(unlisted.empty()) << "the list never filled";
    EXPECT_EQ(made.size(), 33u);
    KvRemovePartialFiles();
    EXPECT_EQ(namesIn(folder), std::set<std::string>{fs::path(unlisted).filename().string()});
    made.clear();
    EXPECT_EQ(namesIn(folder), std::set<std::string>{});

    const std::string tooLong(PATH_MAX, 'x');
    kvtest::LogLines log;
    EXPECT_EQ(KvListPartialFile(tooLong), -1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("(its path is too long for the list of unfinished files): xxx"),
              std::string::npos)
        << log.lines[0].substr(0, 200);
    // With room again, a file is listed and the ending removes it.
    KvPartialFile partial;
    ASSERT_TRUE(partial.create(folder + "/movie.avi"));
    KvRemovePartialFiles();
    EXPECT_EQ(namesIn(folder), std::set<std::string>{});
}
