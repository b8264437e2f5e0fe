#include "logsendtest.h"

#include "httpsclient.h"
#include "support/httpstestserver.h"
#include "upload.h"

#include <gtest/gtest.h>

using namespace dnlog;
using kvtest::HttpsTestServer;

namespace {


std::string hourName(int hour)
{
    char name[32];
    std::snprintf(name, sizeof name, "20240115_%02d_kv7.json", hour);
    return name;
}

int recordNumber(const std::string& body)
{
    picojson::value v;
    if (!kvtest::parsesAsJson(body, &v))
        return -1;
    return static_cast<int>(v.get("Data").get(0).get("n").get<int64_t>());
}

} // namespace

TEST(LogSendUpload, TheNewestTenAreSentInNameOrderAndArchived)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    for (int hour = 0; hour < 12; ++hour)
        kvtest::writeText(scope.spool + hourName(hour), kvtest::spoolText(hour, 200 + hour));
    // Not spool files: left alone.
    kvtest::writeText(scope.spool + "notes.json", kvtest::spoolText(99, 100));
    kvtest::writeText(scope.spool + "dnlogdebug.log", "");

    uploadSpoolFiles();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 10u);
    const std::string sent = scope.spool + "sent/";
    const auto archives = kvtest::listNames(sent);
    ASSERT_EQ(archives.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const int hour = i + 2;
        const std::string& body = requests[static_cast<size_t>(i)].body;
        EXPECT_EQ(body, kvtest::spoolText(hour, 200 + hour) + "]}");
        EXPECT_EQ(recordNumber(body), hour);
        // The archive: the spool stem with a time stamp, one entry equal to the body.
        const std::string& zip = archives[static_cast<size_t>(i)];
        const std::string stem = hourName(hour).substr(0, hourName(hour).size() - 5);
        EXPECT_EQ(zip.rfind(stem + "_", 0), 0u) << zip;
        EXPECT_EQ(zip.size(), stem.size() + 13) << zip;
        EXPECT_EQ(kvtest::runProgram({"unzip", "-tqq", sent + zip}), 0);
        std::string names;
        EXPECT_EQ(kvtest::runProgram({"unzip", "-Z1", sent + zip}, &names), 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), '\n'), 1) << names;
        EXPECT_EQ(names.rfind(stem + "_", 0), 0u) << names;
        std::string entry;
        EXPECT_EQ(kvtest::runProgram({"unzip", "-p", sent + zip}, &entry), 0);
        EXPECT_EQ(entry, body);
        EXPECT_EQ(kvtest::modeOf(sent + zip), 0600u);
    }
    EXPECT_EQ(kvtest::modeOf(sent), 0700u);
    // The two oldest went unsent, the rest once sent; no copy or zip is left.
    EXPECT_EQ(kvtest::listNames(scope.spool),
              (std::vector<std::string>{"dnlogdebug.log", "notes.json", "sent"}));
}

TEST(LogSendUpload, AFailedUploadLeavesEverySpoolFileAsItWas)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"), "500");
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    const std::vector<std::pair<std::string, std::string>> files = {
        {hourName(1), kvtest::spoolText(1, 300)},
        {hourName(2), kvtest::spoolText(2, 90) + "]}"},
        {hourName(3), kvtest::spoolText(3, 5000)},
    };
    for (const auto& [name, text] : files)
        kvtest::writeText(scope.spool + name, text);

    uploadSpoolFiles();
    uploadSpoolFiles();

    EXPECT_EQ(server.requests().size(), 6u);
    for (const auto& [name, text] : files)
        EXPECT_EQ(kvtest::readText(scope.spool + name), text) << name;
    EXPECT_TRUE(kvtest::listNames(scope.spool + "sent/").empty());
    EXPECT_EQ(kvtest::listNames(scope.spool).size(), files.size());

    // A closed copy is not closed twice.
    EXPECT_EQ(server.requests()[1].body, files[1].second);
    // With the server back, they all go.
    server.setAnswer("200");
    uploadSpoolFiles();
    EXPECT_EQ(server.requests().size(), 9u);
    EXPECT_EQ(kvtest::listNames(scope.spool), (std::vector<std::string>{"sent"}));
    EXPECT_EQ(kvtest::listNames(scope.spool + "sent/").size(), 3u);
}

TEST(LogSendUpload, SizesAndTheSentFolderAreBounded)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    const std::string sent = scope.spool + "sent/";
    ASSERT_TRUE(makePrivateDirectories(sent));
    std::vector<std::string> archives;
    for (int i = 0; i < 25; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "20230101_%02d_kv7_0000_%03d.zip", i, i);
        archives.push_back(name);
        kvtest::writeText(sent + name, "zip");
    }
    kvtest::writeText(sent + "keep.txt", "");
    kvtest::writeText(scope.spool + hourName(1), kvtest::spoolText(1, 63));
    kvtest::writeText(scope.spool + hourName(2), kvtest::spoolText(2, 64));
    kvtest::writeText(scope.spool + hourName(3), "");

    uploadSpoolFiles();

    // 63 bytes and empty: deleted unsent; 64 bytes: sent.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, kvtest::spoolText(2, 64) + "]}");
    EXPECT_EQ(kvtest::listNames(scope.spool), (std::vector<std::string>{"sent"}));
    // Twenty-five old archives and one new: the newest twenty stay, the new one among them.
    const auto left = kvtest::listNames(sent);
    ASSERT_EQ(left.size(), 21u);
    EXPECT_EQ(left.front(), archives[6]);
    EXPECT_EQ(left[19].rfind("20240115_02_kv7_", 0), 0u);
    EXPECT_EQ(left.back(), "keep.txt");
}

TEST(LogSendUpload, CopiesLeftByAnInterruptedCycleAreNotSentAgain)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    const std::string mid = makeMachineId();
    ASSERT_EQ(mid.size(), 40u);
    const std::string spoolFile = hourName(5);
    kvtest::writeText(scope.spool + spoolFile, kvtest::spoolText(5, 100));
    const std::vector<std::string> leftovers = {
        "20240115_05_kv7_3012_345_" + mid + ".json",
        "20240115_05_kv7_3012_345_" + mid + ".zip",
        "20240115_04_kv7_0959_001.json",
        "20240115_04_kv7_0959_001.zip",
    };
    for (const std::string& name : leftovers)
        kvtest::writeText(scope.spool + name, kvtest::spoolText(5, 100) + "]}");

    uploadSpoolFiles();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, kvtest::spoolText(5, 100) + "]}");
    EXPECT_EQ(kvtest::listNames(scope.spool), (std::vector<std::string>{"sent"}));

    struct NameCase {
        const char* name;
        const char* prefix;
        bool leftover;
    };
    const NameCase names[] = {
        {"20240115_14_kv7.json", "kv7", false},
        {"20240115_14_kv7_3012_345.json", "kv7", true},
        {"20240115_14_kv7_3012_345.zip", "kv7", true},
        {"20240115_14_kv7_3012_345.txt", "kv7", false},
        {"20240115_14_kv7_3012_34.json", "kv7", false},
        {"20240115_14_kv7_30a2_345.json", "kv7", false},
        {"20240115_14_abc_3012_345.json", "kv7", false},
        {"20240115_14_3012_345.json", "", true},
        {"20240115_14.json", "", false},
        {"20240115_14_kv7_3012_345_0123456789abcdef0123456789abcdef01234567.json", "kv7", true},
        {"20240115_14_kv7_3012_345_0123456789ABCDEF0123456789abcdef01234567.json", "kv7", false},
        {"20240115_14_kv7_3012_345_0123.json", "kv7", false},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(isLeftoverSendingFile(c.name, c.prefix), c.leftover) << c.name;
}

TEST(LogSendUpload, NamesCarryTheMachineIdOnlyWhenThereIsOne)
{
    {
        kvtest::LogSendScope scope;
        const std::string mid = makeMachineId();
        const std::string copy = makeSendingFileName(scope.spool + "20240115_14_kv7.json", true, false);
        ASSERT_EQ(copy.size(), (scope.spool + "20240115_14_kv7_MMSS_mmm_.json").size() + 40);
        EXPECT_EQ(copy.substr(copy.size() - 46), "_" + mid + ".json");
        const std::string zip = makeSendingFileName(scope.spool + "sent/20240115_14_kv7.json", false, true);
        EXPECT_EQ(zip.size(), (scope.spool + "sent/20240115_14_kv7_MMSS_mmm.zip").size());
        EXPECT_TRUE(isLeftoverSendingFile(copy.substr(scope.spool.size()), "kv7"));
    }
    {
        kvtest::LogSendScope scope(kvtest::kNoMachine);
        const std::string copy = makeSendingFileName(scope.spool + "20240115_14_kv7.json", true, false);
        EXPECT_EQ(copy.size(), (scope.spool + "20240115_14_kv7_MMSS_mmm.json").size());
    }
}
