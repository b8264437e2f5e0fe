/*
 * Runs the user profile, the recent project list, the boot record and two JSON lookups against a
 * real profile file on disk. The fixture removes that file before and after each of its tests, so
 * a test starts with no profile and builds the state it needs. Most tests change something through
 * the program's own calls and then read the file back with Qt's JSON parser or as raw text, so
 * what is judged is what reached the disk, not what the profile object holds in memory. Two tests
 * also watch the inode, to tell a skipped write from one with the same text.
 */
#include "app/profile/userprofile.h"
#include "app/shell/startup/startup.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>

#include <filesystem>
#include <sys/stat.h>
#include <vector>
#include <stdexcept>
#include <string>

namespace {

class UserProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = KvUserProfile::filePath();
        // The folder may not exist on a first run. Removing a file that is not there is no error,
        // so the next step needs no check.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }

    // Text that does not parse gives an empty object here, so a broken file looks the same as one
    // without the key asked for.
    QJsonObject fileObject() const
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(kvtest::readFile(path))).object();
    }
    QStringList recent() const
    {
        QStringList out;
        for (const QJsonValue& v : fileObject().value("RecentProjects").toArray())
            out.append(v.toString());
        return out;
    }
    // Files that exist, so the list keeps them.
    static QString project(const std::string& dir, const std::string& name)
    {
        const std::string file = dir + "/" + name;
        kvtest::writeFile(file, "<KelvoraProject/>");
        return QString::fromStdString(file);
    }
    // Replaces the list and keeps the other records of the file. The text is in Qt's own indented
    // form, which differs from the form save() writes.
    void writeRecent(const QStringList& entries)
    {
        QJsonObject root = fileObject();
        root.insert("RecentProjects", QJsonArray::fromStringList(entries));
        kvtest::writeFile(path, QJsonDocument(root).toJson().toStdString());
    }

    std::string path;
};

} // namespace

TEST_F(UserProfile, SaveWritesTheIndentedFormInKeyOrderAndEveryInstanceRereads)
{
    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson& root = profile->root();
    // boot is a value, not a reference, so the edits below change a copy. Without the setChild
    // after them they would not reach root.
    pjson::pjson boot = pjson::getOrAddChild(root, "boot");
    pjson::setChildString(boot, "firstBootEditorVersion", "7.0.0");
    pjson::setChildInt(boot, "totalRunningTime", 12);
    pjson::setChild(root, "boot", boot);
    pjson::pjson enquete = pjson::getOrAddChild(root, "usabilityEnquete");
    pjson::setChildBool(enquete, "answered", true);
    pjson::setChild(root, "usabilityEnquete", enquete);
    ASSERT_TRUE(profile->save());
    // The bytes are compared, so the two-space indent, the key order and the closing newline are
    // part of the check.
    EXPECT_EQ(kvtest::readFile(path), "{\n"
                                      "  \"boot\": {\n"
                                      "    \"firstBootEditorVersion\": \"7.0.0\",\n"
                                      "    \"totalRunningTime\": 12\n"
                                      "  },\n"
                                      "  \"usabilityEnquete\": {\n"
                                      "    \"answered\": true\n"
                                      "  }\n"
                                      "}\n");
    // Another editor's change is seen at the next request.
    kvtest::writeFile(path, R"({"boot":{"totalRunningTime":99}})");
    // The request reads the file again and replaces what memory held: the version set above is
    // gone, so its lookup answers the default "?".
    const pjson::pjson fresh = KvUserProfile::instance()->root();
    EXPECT_EQ(pjson::getChildInt(pjson::getChild(fresh, "boot"), "totalRunningTime", 0), 99);
    EXPECT_EQ(pjson::getChildString(pjson::getChild(fresh, "boot"), "firstBootEditorVersion", "?"), "?");
}

// The other files beside the profile whose names start as its own does.
std::vector<std::string> keptBeside(const std::string& path)
{
    std::vector<std::string> kept;
    const std::filesystem::path p(path);
    for (const auto& entry : std::filesystem::directory_iterator(p.parent_path())) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 can match only at the start, so this is a prefix test. For a
        // profile called u.json, u_1.json counts, while u2.json and u.json do not.
        if (entry.path() != p && name.rfind(p.stem().string() + "_", 0) == 0)
            kept.push_back(entry.path().string());
    }
    return kept;
}

TEST_F(UserProfile, AProfileThatDoesNotParseIsKeptAsideAndAFreshOneTakesItsPlace)
{
    // The last text is valid JSON, but its root is an array. A profile needs an object there, so
    // it is handled like the broken ones.
    for (const std::string& broken :
         {std::string(R"({"boot":{"firstBootEditorVersion":"6.2.0"}, oops)"),
          // Numbers past a double's range end the parse, never the program.
          std::string(R"({"boot":{"totalRunningTime":1e999}})"),
          std::string(R"({"RecentProjects":[-1e400]})"), std::string("[1,2]")}) {
        SCOPED_TRACE(broken);
        // Copies left by the round before would be counted too, and the size of one below would no
        // longer speak for this round.
        for (const std::string& old : keptBeside(path))
            std::filesystem::remove(old);
        kvtest::writeFile(path, broken);
        KvUserProfileImpl* profile = KvUserProfile::instance();
        // The flag is false although the text was broken: once that text is kept aside, the fresh
        // profile may be saved.
        EXPECT_FALSE(profile->lastLoadFailedToParse());
        const std::vector<std::string> kept = keptBeside(path);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kvtest::readFile(kept[0]), broken);
        pjson::setChildInt(profile->root(), "x", 1);
        EXPECT_TRUE(profile->save());
        KvRecentFile::updateRecentFiles(project(kvtest::makeTempDir("p"), "a.kvpj"));
        // One entry means that nothing of the broken text came along, not even in the round whose
        // text had a RecentProjects list of its own.
        EXPECT_EQ(recent().size(), 1);
        EXPECT_EQ(kvtest::readFile(kept[0]), broken);
    }
}

TEST_F(UserProfile, AProfileThatIsNoFileIsNeitherReadNorWritten)
{
    // mkfifo fails when the name is taken, so this relies on SetUp having removed the profile.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening the pipe for reading would wait for a writer forever.
    KvUserProfileImpl* profile = KvUserProfile::instance();
    // Unlike broken text, a pipe is not moved aside. The flag stays set and save() refuses.
    EXPECT_TRUE(profile->lastLoadFailedToParse());
    EXPECT_FALSE(profile->save());
    KvRecentFile::updateRecentFiles(project(kvtest::makeTempDir("p"), "a.kvpj"));
    struct stat st {};
    // lstat looks at the entry without opening it. Had the save or the list update put a regular
    // file in its place, the type check would fail.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(UserProfile, RecentProjectsThatAreNoFilesAreDroppedAndALongListIsQuick)
{
    const std::string dir = kvtest::makeTempDir("p");
    const QString real = project(dir, "a.kvpj");
    const std::string pipe = dir + "/pipe.kvpj";
    // The pipe exists, so a test for existence alone would keep it in the list. Only regular files
    // may stay.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    QJsonArray list;
    list.append(QString::fromStdString(pipe));
    // Many entries, mostly repeated: de-duplicating them must not take quadratic time.
    for (int i = 0; i < 100000; ++i)
        list.append(QString::fromStdString(dir + "/gone" + std::to_string(i % 50000) + ".kvpj"));
    // The real project stands last of 100002 entries, so it is found only if the limit of ten
    // counts the entries kept and not those read.
    list.append(real);
    QJsonObject root;
    root.insert("RecentProjects", list);
    kvtest::writeFile(path, QJsonDocument(root).toJson().toStdString());
    KvRecentFile::updateRecentFiles(QString());
    EXPECT_EQ(recent(), QStringList{real});
}

TEST_F(UserProfile, JsonHelpersAnswerDefaultsAndRefuseNonObjects)
{
    pjson::pjson root(picojson::object{});
    pjson::setChildString(root, "s", "text");
    pjson::setChildInt(root, "n", 5);
    EXPECT_EQ(pjson::getChildString(root, "s", "d"), "text");
    // A child of another type answers the default. The number 5 is not turned into text, nor the
    // text into a number.
    EXPECT_EQ(pjson::getChildString(root, "n", "d"), "d");
    EXPECT_EQ(pjson::getChildInt(root, "s", -1), -1);
    EXPECT_EQ(pjson::getChildInt(root, "n", -1), 5);
    EXPECT_TRUE(pjson::getChild(root, "s").is<picojson::object>());
    // A default-built value is null, and the getters treat it like an object without children. A
    // string as root is refused with an exception, as the last checks show.
    const pjson::pjson null;
    EXPECT_EQ(pjson::getChildString(null, "s", "d"), "d");
    EXPECT_TRUE(pjson::getChild(null, "s").is<picojson::object>());
    // getOrAddChild adds an object under a missing key only.
    pjson::getOrAddChild(root, "child");
    EXPECT_TRUE(root.get("child").is<picojson::object>());
    // With a string under the key the caller still gets an object, but the stored text stays. Such
    // an object reaches root only through setChild.
    EXPECT_TRUE(pjson::getOrAddChild(root, "s").is<picojson::object>());
    EXPECT_EQ(root.get("s").get<std::string>(), "text");

    pjson::pjson text("a");
    EXPECT_THROW(pjson::getOrAddChild(text, "k"), std::runtime_error);
    EXPECT_THROW(pjson::getChildInt(text, "k", 0), std::runtime_error);
    EXPECT_THROW(pjson::setChildBool(text, "k", true), std::runtime_error);
}

TEST_F(UserProfile, RecentProjectsComeFirstDropDoublesAndMissingFilesAndStopAtTen)
{
    const std::string dir = kvtest::makeTempDir("recent");
    // Eleven files, one more than the list may hold.
    QStringList files;
    for (int i = 0; i < 11; ++i)
        files.append(project(dir, "p" + std::to_string(i) + ".kvpj"));

    writeRecent({files[0], files[1], files[2]});
    // A project already in the list moves to the front and the others keep their order: 0, 1, 2
    // becomes 2, 0, 1.
    KvRecentFile::updateRecentFiles(files[2]);
    EXPECT_EQ(recent(), (QStringList{files[2], files[0], files[1]}));

    // The same path with backslashes counts once, written with slashes.
    QString backslashed = files[0];
    backslashed.replace('/', '\\');
    writeRecent({backslashed, files[0], dir.c_str() + QString("/missing.kvpj")});
    // An empty name adds nothing and only tidies the list.
    KvRecentFile::updateRecentFiles(QString());
    EXPECT_EQ(recent(), QStringList{files[0]});

    writeRecent(files);
    KvRecentFile::updateRecentFiles(QString());
    // The cut falls at the end: p0 to p9 stay and p10 goes.
    EXPECT_EQ(recent(), files.mid(0, 10));
}

TEST_F(UserProfile, RecentListWritesKeepTheOtherRecords)
{
    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson boot = pjson::getOrAddChild(profile->root(), "boot");
    pjson::setChildString(boot, "firstBootEditorVersion", "7.0.0");
    pjson::setChild(profile->root(), "boot", boot);
    pjson::pjson enquete = pjson::getOrAddChild(profile->root(), "usabilityEnquete");
    pjson::setChildString(enquete, "lastShowDate", "2026-01-02");
    pjson::setChild(profile->root(), "usabilityEnquete", enquete);
    // Saved first, so that both records are on disk before the list update writes the same file.
    ASSERT_TRUE(profile->save());
    KvRecentFile::updateRecentFiles(project(kvtest::makeTempDir("keep"), "a.kvpj"));
    const QJsonObject root = fileObject();
    EXPECT_EQ(root.value("boot").toObject().value("firstBootEditorVersion").toString(), "7.0.0");
    EXPECT_EQ(root.value("usabilityEnquete").toObject().value("lastShowDate").toString(), "2026-01-02");
    EXPECT_EQ(root.value("RecentProjects").toArray().size(), 1);
}

TEST(RecentFile, MenuLabelsNumberOneToNineThenZero)
{
    // The index counts from zero and the digit is the last one of index + 1, so the tenth entry
    // gets 0. The ampersand makes that digit the menu key in Qt.
    EXPECT_EQ(KvRecentFile::menuLabel(0, "a"), "(&1) a");
    EXPECT_EQ(KvRecentFile::menuLabel(8, "a"), "(&9) a");
    EXPECT_EQ(KvRecentFile::menuLabel(9, "a"), "(&0) a");
}

TEST(FindJsonValue, FollowsArraysOfObjectsByName)
{
    QJsonObject root = QJsonDocument::fromJson(R"({
        "a": [{"x": 1}, {"b": [{"y": 2}, {"c": "found"}]}, {"b": "later"}],
        "top": 3
    })").object();
    // Names are split at underscores. The first element of "a" that has a "b" is the second one,
    // and in its array the second object has "c".
    EXPECT_EQ(KvFindJsonValue(root, "a_b_c").toString(), "found");
    // The first match wins: this is the array of two, not the "later" of the third element.
    EXPECT_EQ(KvFindJsonValue(root, "a_b").toArray().size(), 2);
    // Null and undefined differ here. A single name, or a first name that is missing, gives null,
    // while a later name that is missing gives undefined.
    EXPECT_TRUE(KvFindJsonValue(root, "top").isNull());
    EXPECT_TRUE(KvFindJsonValue(root, "a_none").isUndefined());
    EXPECT_TRUE(KvFindJsonValue(root, "a_b_none").isUndefined());
    EXPECT_TRUE(KvFindJsonValue(root, "none_b").isNull());
    // Nine names are refused as undefined, while eight still give a value that is not undefined,
    // though "c" already ends in a string.
    EXPECT_TRUE(KvFindJsonValue(root, "a_b_c_d_e_f_g_h_i").isUndefined());
    EXPECT_FALSE(KvFindJsonValue(root, "a_b_c_d_e_f_g_h").isUndefined());
}

// The check every start makes leaves a list that needs no change as it is on disk (the same
// file, not rewritten), and still writes one that changed or a profile that has none yet.
TEST_F(UserProfile, AnUnchangedRecentListIsNotWrittenAgain)
{
    const std::string dir = kvtest::makeTempDir("unchanged");
    const QStringList files{project(dir, "a.kvpj"), project(dir, "b.kvpj")};
    // A write puts a new file in place, which shows as another inode even when the text is equal.
    // Zero stands for no file.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };

    writeRecent(files);
    const std::string before = kvtest::readFile(path);
    const ino_t written = inode();
    // The file is in Qt's form, not the saved one, and still stays: what counts here is the list,
    // not the layout of the text.
    KvRecentFile::updateRecentFiles(QString());
    EXPECT_EQ(kvtest::readFile(path), before);
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(recent(), files);

    // A project gone from disk leaves the list: that is written.
    std::filesystem::remove(files[1].toStdString());
    KvRecentFile::updateRecentFiles(QString());
    EXPECT_EQ(recent(), QStringList{files[0]});

    std::filesystem::remove(path);
    KvRecentFile::updateRecentFiles(QString());
    EXPECT_TRUE(fileObject().value("RecentProjects").isArray());
}

// Each start records its boot; on a later start that changes nothing the file on disk stays
// the same file (no write, no flush), and any change, or a file gone, is written.
TEST_F(UserProfile, ASaveThatChangesNothingLeavesTheFileAsItIs)
{
    const auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    KvRecordBoot(true);
    const std::string first = kvtest::readFile(path);
    ASSERT_NE(first.find("firstBootEditorVersion"), std::string::npos);
    const ino_t written = inode();
    // Without this a missing file would give zero both times, and the comparison below would pass.
    ASSERT_NE(written, ino_t(0));

    KvRecordBoot(false);
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(kvtest::readFile(path), first);

    // The same content in another form (not the indented one) is written in the saved form.
    kvtest::writeFile(path, R"({"boot":{"firstBootEditorVersion":"7.0.0"}})");
    const ino_t compact = inode();
    // Nothing in the record changes, but the text on disk differs from what save() would write, so
    // the file is replaced.
    KvRecordBoot(false);
    EXPECT_NE(inode(), compact);
    EXPECT_EQ(kvtest::readFile(path), "{\n  \"boot\": {\n    \"firstBootEditorVersion\": \"7.0.0\"\n  }\n}\n");

    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson boot = pjson::getOrAddChild(profile->root(), "boot");
    pjson::setChildInt(boot, "totalRunningTime", 3);
    pjson::setChild(profile->root(), "boot", boot);
    ASSERT_TRUE(profile->save());
    EXPECT_NE(kvtest::readFile(path).find("\"totalRunningTime\": 3"), std::string::npos);

    std::filesystem::remove(path);
    // Memory has not changed since the last save, so only a look at the disk can tell that a write
    // is needed.
    ASSERT_TRUE(profile->save());
    EXPECT_NE(kvtest::readFile(path).find("\"totalRunningTime\": 3"), std::string::npos);
}
