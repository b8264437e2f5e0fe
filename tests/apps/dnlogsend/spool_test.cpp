#include "logsendtest.h"

#include "service.h"
#include "support/httpstestserver.h"
#include "upload.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

using namespace dnlog;
using kvtest::HttpsTestServer;

TEST(LogSendSpool, RecordsJoinTheHoursFileWithTheMachineId)
{
    kvtest::LogSendScope scope;
    const std::string mid = makeMachineId();
    queueLogRecord(R"({"type":"Boot","procid":4711,"data":{"z":1,"a":[1,2.5,"x"]},"build":12572})");
    queueLogRecord("");
    queueLogRecord(R"({"mid":"forged","time":"2024-01-15 14:05:09","ver":100})");
    EXPECT_EQ(queuedLogRecordCount(), 2u);
    drainLogQueue();
    EXPECT_EQ(queuedLogRecordCount(), 0u);

    const std::string name = makeSpoolFileName("kv7");
    EXPECT_TRUE(std::regex_match(name, std::regex("20[0-9]{6}_[0-2][0-9]_kv7\\.json"))) << name;
    const std::string path = scope.spool + name;
    const std::string text = kvtest::readText(path);
    // Members in byte order of their names; "mid" set, a forged one replaced.
    EXPECT_EQ(text, "{\"Data\":[{\"build\":12572,\"data\":{\"a\":[1,2.5,\"x\"],\"z\":1},\"mid\":\"" + mid +
                        "\",\"procid\":4711,\"type\":\"Boot\"},{\"mid\":\"" + mid +
                        "\",\"time\":\"2024-01-15 14:05:09\",\"ver\":100}");
    EXPECT_TRUE(kvtest::parsesAsJson(text + "]}"));
    EXPECT_EQ(kvtest::modeOf(path) & 077, 0u);

    // Without a machine id a record is stored exactly as it came.
    logSendSettings().prefix = "";
    setInterfaceListerHook([] { return kvtest::machineWith({}); });
    const std::string raw = "{ \"b\" : 1, \"a\" : 2 }";
    queueLogRecord(raw);
    drainLogQueue();
    const std::string bare = makeSpoolFileName("");
    EXPECT_TRUE(std::regex_match(bare, std::regex("20[0-9]{6}_[0-2][0-9]\\.json"))) << bare;
    EXPECT_EQ(kvtest::readText(scope.spool + bare), "{\"Data\":[" + raw);
}

TEST(LogSendSpool, ANumberPastADoublesRangeRefusesItsRecordAloneAndKeepsTheQueue)
{
    kvtest::LogSendScope scope;
    SendLogServer server;
    server.sendlog(R"({"n":1})");
    for (const char* record : {R"({"procid":1e400})", R"({"procid":-1e400,"n":2})", R"({"a":[1,{"b":1e999}]})"})
        EXPECT_NO_THROW(server.sendlog(record)) << record;
    server.sendlog(R"({"n":3,"procid":12})");
    EXPECT_EQ(queuedLogRecordCount(), 2u);
    EXPECT_EQ(logSendSettings().processIds, (std::set<uint64_t>{12}));
    // Taken by the worker, such a record is stored as it came, never thrown on.
    EXPECT_EQ(addMachineIdToRecord(R"({"a":1e400})"), R"({"a":1e400})");
    picojson::value v;
    EXPECT_FALSE(parseJson("[1e400]", v));
    EXPECT_TRUE(parseJson("[1e300]", v));
}

TEST(LogSendSpool, ARecordThatWouldPassTheSizeLimitIsDropped)
{
    kvtest::LogSendScope scope(kvtest::kNoMachine);
    const std::string path = scope.spool + makeSpoolFileName("kv7");
    {
        std::ofstream(path) << "{\"Data\":[{}";
    }
    ASSERT_EQ(::truncate(path.c_str(), kMaxSpoolFileSize - 10), 0);
    queueLogRecord("{\"a\":12345678901234}"); // 20 bytes: dropped
    queueLogRecord("{\"a\":1234}");           // 10 bytes: fits, the separator not counted
    drainLogQueue();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kMaxSpoolFileSize + 1);
    std::ifstream in(path, std::ios::binary);
    in.seekg(kMaxSpoolFileSize - 10);
    std::string tail(11, '\0');
    in.read(tail.data(), 11);
    EXPECT_EQ(tail, ",{\"a\":1234}");
    EXPECT_EQ(queuedLogRecordCount(), 0u);
    ::unlink(path.c_str());
}

TEST(LogSendSpool, UploadsFollowTheIntervalAndTheStop)
{
    kvtest::LogSendScope scope(kvtest::kNoMachine);
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    const std::string record = "{\"n\":1,\"pad\":\"" + std::string(80, 'x') + "\"}";

    // The default hour: passes only write.
    queueLogRecord(record);
    drainLogQueue();
    drainLogQueue();
    EXPECT_TRUE(server.requests().empty());

    // Interval 0: every pass first uploads what is there.
    logSendSettings().interval = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    drainLogQueue();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, "{\"Data\":[" + record + "]}");

    // After the stop, what is queued is written and goes in the last cycle.
    logSendSettings().interval = 3600000;
    logSendSettings().dataPath = scope.folder;
    logSendSettings().passPeriod = 50;
    std::thread worker(logSendWorker);
    queueLogRecord(record);
    queueLogRecord(record);
    requestWorkerStop();
    worker.join();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].body, "{\"Data\":[" + record + "," + record + "]}");
    EXPECT_EQ(kvtest::listNames(scope.spool), (std::vector<std::string>{"sent"}));
}

TEST(LogSendSpool, DebugLogOnlyWhenItExists)
{
    kvtest::LogSendScope scope;
    const std::string log = scope.spool + "dnlogdebug.log";
    writeDebugLog("Logging started.");
    EXPECT_FALSE(kvtest::isFile(log));
    kvtest::writeText(log, "");
    writeDebugLog("Logging started.");
    writeDebugLog("Log received : {\"a\":1}");
    const std::string text = kvtest::readText(log);
    EXPECT_TRUE(std::regex_match(text, std::regex("20[0-9]{2}/[01][0-9]/[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] : "
                                                  "Logging started\\.\n"
                                                  "20[0-9]{2}/[01][0-9]/[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] : "
                                                  "Log received : \\{\"a\":1\\}\n")))
        << text;
}

TEST(LogSendSpool, TheSpoolFolderIsAbsoluteAndPrivate)
{
    kvtest::LogSendScope scope;
    ASSERT_EQ(scope.spool.back(), '/');
    EXPECT_EQ(sentDirectory(), scope.spool + "sent/");
    const std::string nested = scope.folder + "/a/b/c";
    setSpoolDirectory(nested + "/");
    EXPECT_EQ(spoolDirectory(), nested + "/");
    EXPECT_EQ(openSpoolFile("kv7"), nested + "/" + makeSpoolFileName("kv7"));
    EXPECT_EQ(kvtest::modeOf(scope.folder + "/a"), 0700u);
    EXPECT_EQ(kvtest::modeOf(nested), 0700u);
    setSpoolDirectory("");
    EXPECT_EQ(openSpoolFile("kv7"), "");

    LogSendSettings& s = logSendSettings();
    s.dataPath = "";
    s.appId = "Brixol Kelvora";
    EXPECT_EQ(defaultSpoolDirectory(), std::string(std::getenv("HOME")) + "/Documents/Dornfeld/dnlog/Brixol Kelvora");
    s.dataPath = "/data/Statistics";
    EXPECT_EQ(defaultSpoolDirectory(), "/data/Statistics");
}
