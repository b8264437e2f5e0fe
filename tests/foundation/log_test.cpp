#include "foundation/log/log.h"
#include "foundation/log/logfile.h"
#include "foundation/platform/appinitlog.h"
#include "foundation/platform/module.h"
#include "foundation/qtsupport/stringresource.h"

#include "logtestutil.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <streambuf>
#include <ostream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using kvlogtest::readLogLines;
using kvlogtest::sharedTempDir;
using kvlogtest::slurp;

namespace {
timespec localTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    timespec ts{};
    ts.tv_sec = std::mktime(&t);
    ts.tv_nsec = ms * 1000000L;
    return ts;
}

kvlog::LogRecord record(unsigned level, const std::string& text)
{
    kvlog::LogRecord r;
    r.level = level;
    r.time = localTime(2024, 3, 5, 9, 7, 2, 45);
    r.threadId = 1234;
    r.function = "KvLogOutput";
    r.line = 118;
    r.text = text;
    return r;
}

// What the outputs of one line saw, in the order they saw it.
std::vector<std::string> g_seen;

class RecordingBuf : public std::streambuf {
protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        g_seen.push_back("S:" + std::string(s, static_cast<size_t>(n)));
        return n;
    }
    int overflow(int c) override
    {
        if (c != EOF)
            g_seen.push_back("S:" + std::string(1, static_cast<char>(c)));
        return c;
    }
};

class RecordingListener final : public KvLogListener {
public:
    explicit RecordingListener(std::string tag) : m_tag(std::move(tag)) {}
    ~RecordingListener() = default;
    void OnCatchLog(unsigned level, std::string text, std::string link) override
    {
        g_seen.push_back(m_tag + ":" + std::to_string(level) + ":" + text + "|" + link);
        if (victim) {
            delete victim;
            victim = nullptr;
        }
    }
    RecordingListener* victim = nullptr;

private:
    std::string m_tag;
};

void recordingCallback(unsigned level, std::string text)
{
    g_seen.push_back("C:" + std::to_string(level) + ":" + text);
}

void startLogIn(const std::string& dir) { KvLogInit(dir + "/Kelvora.log"); }
} // namespace

TEST(LogFileLines, TextForm)
{
    struct Case {
        unsigned level;
        const char* line;
    } cases[] = {
        {0, "2024-03-05 09:07:02.045 DEBUG [1234] [KvLogOutput@118] hello\n"},
        {1, "2024-03-05 09:07:02.045 INFO  [1234] [KvLogOutput@118] hello\n"},
        {2, "2024-03-05 09:07:02.045 WARN  [1234] [KvLogOutput@118] hello\n"},
        {3, "2024-03-05 09:07:02.045 ERROR [1234] [KvLogOutput@118] hello\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvlog::formatTextLine(record(c.level, "hello")), c.line) << c.level;
}

TEST(LogFileLines, CsvFormQuotesAndCuts)
{
    EXPECT_STREQ(kvlog::csvHeader(), "Date;Time;Severity;TID;This;Function;Message\n");
    EXPECT_EQ(kvlog::formatCsvLine(record(2, "say \"hi\"")),
              "2024/03/05;09:07:02.045;WARN;1234;0;KvLogOutput@118;\"say \"\"hi\"\"\"\n");
    EXPECT_EQ(kvlog::formatCsvLine(record(1, "")),
              "2024/03/05;09:07:02.045;INFO;1234;0;KvLogOutput@118;\"\"\n");
    const std::string line = kvlog::formatCsvLine(record(3, std::string(40000, 'x')));
    EXPECT_NE(line.find(";\"" + std::string(32000, 'x') + "...\"\n"), std::string::npos);
}

TEST(LogFileLines, FormatByExtension)
{
    struct Case {
        const char* path;
        kvlog::LogFileFormat format;
    } cases[] = {
        {"/d/Kelvora.csv", kvlog::LogFileFormat::Csv},
        {"/d/Kelvora.CSV", kvlog::LogFileFormat::Text},
        {"/d/Kelvora.log", kvlog::LogFileFormat::Text},
        {"/d.csv/Kelvora", kvlog::LogFileFormat::Text},
        {"Kelvora", kvlog::LogFileFormat::Text},
        {"a.csv.log", kvlog::LogFileFormat::Text},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvlog::formatForPath(c.path), c.format) << c.path;
}

TEST(LogBanner, Text)
{
    const std::string dashes(77, '-');
    EXPECT_EQ(KvLogBanner("7.0.0.12572", false),
              dashes + "\n Brixol Kelvora Version 7.0.0.12572 \n" + dashes + "\n");
    EXPECT_EQ(KvLogBanner("7.0.0.12572", true),
              dashes + "\n Brixol Kelvora Version 7.0.0.12572 Beta\n" + dashes + "\n");
}

TEST(LogInit, BannerGivesExactlyThreeInfoLinesOfTheFileForm)
{
    const std::string dir = sharedTempDir("banner");
    EXPECT_EXIT(
        {
            setLogSignature(KvLogBanner("7.0.0.12572", false));
            KvLogInit(dir + "/Kelvora.log");
            kvlogtest::spit(dir + "/tid", std::to_string(KvModule::GetTid()));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto lines = readLogLines(dir + "/Kelvora.log");
    ASSERT_EQ(lines.size(), 3u);
    const std::string dashes(77, '-');
    const std::string texts[] = {dashes, " Brixol Kelvora Version 7.0.0.12572 ", dashes};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].wellFormed) << lines[i].raw;
        EXPECT_EQ(lines[i].severity, "INFO ");
        EXPECT_EQ(lines[i].threadId, slurp(dir + "/tid"));
        EXPECT_EQ(lines[i].text, texts[i]);
    }
}

TEST(LogInit, StartUpMakesTheDataFolderThenBannerThenMachineFacts)
{
    const std::string dir = sharedTempDir("appinit");
    const std::string data = dir + "/share/Kelvora7";
    EXPECT_EXIT(
        {
            AppInitLog(data, "7.0.0.12572", true);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto lines = readLogLines(data + "/Kelvora.log");
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[1].text, " Brixol Kelvora Version 7.0.0.12572 Beta");
    EXPECT_EQ(lines[2].text, std::string(77, '-'));
    EXPECT_EQ(lines[3].text, "***** PC Information *****");
    for (const auto& line : lines)
        EXPECT_EQ(line.severity, "INFO ") << line.raw;
}

TEST(LogInit, FirstCallWinsAndEmptySignatureWritesNothing)
{
    const std::string dir = sharedTempDir("firstcall");
    EXPECT_EXIT(
        {
            KvLogInit(dir + "/a.log");
            KvLogInit(dir + "/b.log");
            CHILD_CHECK(KvLogGetFullPath() == dir + "/a.log");
            KvLog(INF, "one %d", 1);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(dir + "/b.log"));
    const auto lines = readLogLines(dir + "/a.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "one 1");
}

TEST(LogInit, OversizedLogMovesToLogsFolder)
{
    struct Case {
        const char* key;
        uintmax_t size;
        bool moves;
    } cases[] = {{"limit", 10485760, false}, {"overlimit", 10485761, true}};
    for (const Case& c : cases) {
        const std::string dir = sharedTempDir(c.key);
        const std::string log = dir + "/Kelvora.log";
        if (!fs::exists(log)) {
            std::ofstream(log).put('x');
            fs::resize_file(log, c.size);
        }
        EXPECT_EXIT(
            {
                setLogSignature("banner\n");
                KvLogInit(log);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        std::vector<fs::path> backups;
        if (fs::exists(dir + "/logs"))
            for (const auto& e : fs::directory_iterator(dir + "/logs"))
                backups.push_back(e.path());
        if (c.moves) {
            ASSERT_EQ(backups.size(), 1u) << c.size;
            EXPECT_TRUE(std::regex_match(backups[0].filename().string(),
                                         std::regex(R"(\d{14}_Kelvora\.log)")))
                << backups[0];
            EXPECT_EQ(fs::file_size(backups[0]), c.size);
            const auto lines = readLogLines(log);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, "banner");
        } else {
            EXPECT_TRUE(backups.empty());
            EXPECT_GT(fs::file_size(log), c.size); // appended to
        }
    }
}

TEST(LogBackup, MovesOnlyAboveTheLimitAndCreatesAMissingFile)
{
    const std::string dir = kvtest::makeTempDir("backup");
    backupLog(dir + "/missing.log", "old", 3);
    EXPECT_TRUE(fs::exists(dir + "/missing.log"));
    EXPECT_EQ(fs::file_size(dir + "/missing.log"), 0u);
    EXPECT_FALSE(fs::exists(dir + "/old"));

    kvlogtest::spit(dir + "/three.log", "abc");
    backupLog(dir + "/three.log", "old", 3);
    EXPECT_TRUE(fs::exists(dir + "/three.log"));

    kvlogtest::spit(dir + "/four.log", "abcd");
    backupLog(dir + "/four.log", "nested/old", 3);
    EXPECT_FALSE(fs::exists(dir + "/four.log"));
    ASSERT_TRUE(fs::exists(dir + "/nested/old"));
    auto it = fs::directory_iterator(dir + "/nested/old");
    ASSERT_NE(it, fs::directory_iterator());
    EXPECT_EQ(slurp(it->path().string()), "abcd");
}

TEST(LogBackup, TempNameAtOffset)
{
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    getTemp(buffer, 4, 40);
    EXPECT_EQ(std::string(buffer, 4), "####");
    const std::string name(buffer + 4);
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{14}_Kelvora\.log)"))) << name;
    for (size_t i = 4 + name.size(); i < 44; ++i)
        EXPECT_EQ(buffer[i], '\0') << i;
    EXPECT_EQ(buffer[44], '#');
}

TEST(LogFile, CsvOnlyForLowerCaseExtension)
{
    const std::string dir = sharedTempDir("csv");
    EXPECT_EXIT(
        {
            KvLogInit(dir + "/Kelvora.csv");
            KvLog(WRN, "say \"hi\"");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string csv = slurp(dir + "/Kelvora.csv");
    EXPECT_TRUE(std::regex_match(
        csv, std::regex("Date;Time;Severity;TID;This;Function;Message\n"
                        R"(\d{4}/\d{2}/\d{2};\d{2}:\d{2}:\d{2}\.\d{3};WARN;\d+;0;)"
                        R"(KvLogOutput@\d+;"say ""hi"""\n)")))
        << csv;

    const std::string upper = sharedTempDir("csvupper");
    EXPECT_EXIT(
        {
            KvLogInit(upper + "/Kelvora.CSV");
            KvLog(WRN, "plain");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto lines = readLogLines(upper + "/Kelvora.CSV");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].wellFormed);
    EXPECT_EQ(lines[0].severity, "WARN ");
}

TEST(LogFile, AFifoInTheLogsPlaceIsNeverWaitedOn)
{
    // Opening a FIFO to write waits for a reader; the alarm ends a child that waits.
    const std::string dir = sharedTempDir("logfifo");
    // The death test's child runs the body again and finds the FIFO there.
    const std::string fifo = dir + "/Kelvora.log";
    ASSERT_TRUE(fs::is_fifo(fifo) || ::mkfifo(fifo.c_str(), 0600) == 0);
    EXPECT_EXIT(
        {
            ::alarm(5);
            kvlog::LogFileAppender file;
            const bool opened = file.open(fifo, kvlog::LogFileFormat::Text);
            std::_Exit(opened ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogOutput, FanOutOrderAndLevelAboveTheFile)
{
    const std::string dir = sharedTempDir("fanout");
    EXPECT_EXIT(
        {
            startLogIn(dir);
            RecordingBuf buf;
            std::ostream stream(&buf);
            KvLogAddOutputStream(&stream);
            RecordingListener listener("L");
            KvLogAddLogCallback(recordingCallback);
            KvLog(ERR, "e%d", 1);
            KvLog(static_cast<KvLogLevel>(4), std::string("four"));
            const std::vector<std::string> want(
                {"S:e1", "L:3:e1|", "C:3:e1", "S:four", "L:4:four|", "C:4:four"});
            CHILD_CHECK(g_seen == want);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto lines = readLogLines(dir + "/Kelvora.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, "ERROR");
    EXPECT_EQ(lines[0].text, "e1");
}

namespace {
using QtLines = std::vector<std::pair<QtMsgType, std::string>>;
QtLines g_qt;
void qtHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    g_qt.emplace_back(type, text.toStdString());
}
} // namespace

TEST(LogOutput, QtChannelsAndColours)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("qt"));
            qInstallMessageHandler(qtHandler);
            KvLog(DBG, "d");
            KvLog(INF, "i");
            KvLog(WRN, "w");
            KvLog(ERR, "e");
            KvLog(static_cast<KvLogLevel>(4), "x");
            qInstallMessageHandler(nullptr);
            const QtLines want({
                {QtDebugMsg, "\x1b[92m[DBG]d\x1b[0m"},
                {QtInfoMsg, "\x1b[37m[INF]i\x1b[0m"},
                {QtInfoMsg, "\x1b[33m[WRN]w\x1b[0m"},
                {QtCriticalMsg, "\x1b[91m[ERR]e\x1b[0m"},
            });
            CHILD_CHECK(g_qt == want);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogOutput, DroppedBeforeInitWithANotice)
{
    EXPECT_EXIT(
        {
            KvLogAddLogCallback(recordingCallback);
            KvLog(ERR, "lost");
            CHILD_CHECK(g_seen.empty());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "### KvLogInit");
}

TEST(LogOutput, PendingLinkGoesWithTheNextOutputLineOnly)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("link"));
            RecordingListener listener("L");
            KvLogPushLink("part://7");
            CHILD_CHECK(KvLogSetOutputEnabled(false) == true);
            KvLog(INF, "quiet");
            CHILD_CHECK(KvLogSetOutputEnabled(true) == false);
            KvLog(INF, "a");
            KvLog(INF, "b");
            const std::vector<std::string> want({"L:1:a|part://7", "L:1:b|"});
            CHILD_CHECK(g_seen == want);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogOutput, CallbacksAreASet)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("cbset"));
            KvLogRemoveLogCallback(recordingCallback); // never added: nothing happens
            KvLogAddLogCallback(recordingCallback);
            KvLogAddLogCallback(recordingCallback);
            KvLog(INF, "once");
            KvLogRemoveLogCallback(recordingCallback);
            KvLog(INF, "none");
            CHILD_CHECK(g_seen == std::vector<std::string>(1, "C:1:once"));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogOutput, ListenersLeaveWhenDestroyedEvenDuringALine)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("listeners"));
            {
                RecordingListener gone("G");
            }
            auto* first = new RecordingListener("A");
            first->victim = new RecordingListener("B"); // deleted while "A" handles the line
            KvLog(INF, "x");
            KvLog(INF, "y");
            delete first;
            KvLog(INF, "z");
            const std::vector<std::string> want({"A:1:x|", "A:1:y|"});
            CHILD_CHECK(g_seen == want);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {
bool g_leftBeforeRemoved = false;

// Stays inside its line until told to go on, so that another thread can try to remove it.
class SlowListener final : public KvLogListener {
public:
    ~SlowListener()
    {
        stopListening();
        g_leftBeforeRemoved = left;
    }
    void OnCatchLog(unsigned, std::string text, std::string) override
    {
        if (text != "slow")
            return;
        ++calls;
        inside = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = true;
    }
    std::atomic<bool> inside{false}, release{false}, left{false};
    std::atomic<int> calls{0};
};
} // namespace

TEST(LogOutput, RemovingAListenerWaitsForALineOfAnotherThreadInsideIt)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("slow"));
            auto* slow = new SlowListener;
            std::thread writer([] { KvLog(INF, "slow"); });
            while (!slow->inside)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            slow->release = true;
            delete slow; // returns only once the writer has left the listener
            CHILD_CHECK(g_leftBeforeRemoved);
            writer.join();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {
// Takes its time to be built while another thread logs; a line reaching it before it is
// whole would call the pure OnCatchLog of the base.
class LateListener final : public KvLogListener {
public:
    LateListener() : KvLogListener(Deferred{})
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ready = true;
        startListening();
    }
    ~LateListener() { stopListening(); }
    void OnCatchLog(unsigned, std::string, std::string) override
    {
        if (!ready)
            early = true;
        ++calls;
    }
    bool ready = false;
    std::atomic<bool> early{false};
    std::atomic<int> calls{0};
};
} // namespace

TEST(LogOutput, AListenerBuiltWhileAnotherThreadLogsHearsLinesOnlyOnceWhole)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("late"));
            std::atomic<bool> stop{false};
            std::thread writer([&stop] {
                while (!stop)
                    KvLog(INF, "line");
            });
            auto* late = new LateListener;
            while (late->calls < 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stop = true;
            writer.join();
            CHILD_CHECK(!late->early);
            delete late;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogOutput, FormattedLineIsCutStringFormIsNot)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("cut"));
            KvLogAddLogCallback(recordingCallback);
            const std::string longText(2000, 'y');
            KvLog(INF, "%s", longText.c_str());
            KvLog(INF, longText);
            CHILD_CHECK(g_seen.size() == 2);
            CHILD_CHECK(g_seen[0] == "C:1:" + longText.substr(0, 1022));
            CHILD_CHECK(g_seen[1] == "C:1:" + longText);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogId, MissingTextShowsTheNameAndTextsFormatArguments)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("logid"));
            KvLogAddLogCallback(recordingCallback);
            KvLogId(WRN, "NoSuchMessage");
            qtliblayer::qtlStringResource::setLookup(
                [](const std::string& context, const std::string& id) {
                    return context == "Message" && id == "Known"
                               ? QString::fromUtf8("%d files in %s")
                               : QString();
                });
            KvLogId(INF, "Known", 3, "d\xC3\xA9j\xC3\xA0");
            qtliblayer::qtlStringResource::setLookup(nullptr);
            const std::vector<std::string> want(
                {"C:2:ID:NoSuchMessage", "C:1:3 files in d\xC3\xA9j\xC3\xA0"});
            CHILD_CHECK(g_seen == want);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A line is formatted only where something takes it: the text of a KvLogId line is looked
// up only then. A line that the Qt log alone, or a callback alone, takes is as before.
TEST(LogOutput, ALineNothingTakesIsNotFormattedAndATakenOneIsWhole)
{
    EXPECT_EXIT(
        {
            // A folder as the log's path: no file opens.
            KvLogInit(kvtest::makeTempDir("untaken"));
            QLoggingCategory::setFilterRules("default.debug=false");
            qInstallMessageHandler(qtHandler);
            int lookups = 0;
            qtliblayer::qtlStringResource::setLookup(
                [&lookups](const std::string&, const std::string& id) {
                    ++lookups;
                    return id == "Known" ? QString::fromUtf8("%d of %s") : QString();
                });
            KvLogId(DBG, "Known", 1, "w");
            KvLog(DBG, "d%d", 1);
            CHILD_CHECK(lookups == 0);
            KvLogId(INF, "Known", 2, "x");
            CHILD_CHECK(lookups == 1);
            KvLogAddLogCallback(recordingCallback);
            KvLogId(DBG, "Known", 3, "y");
            KvLog(DBG, "d%d", 2);
            CHILD_CHECK(lookups == 2);
            KvLogSetOutputEnabled(false);
            KvLogId(ERR, "Known", 4, "z");
            KvLog(ERR, "e%d", 3);
            CHILD_CHECK(lookups == 2);
            qtliblayer::qtlStringResource::setLookup(nullptr);
            qInstallMessageHandler(nullptr);
            CHILD_CHECK(g_seen == std::vector<std::string>({"C:0:3 of y", "C:0:d2"}));
            CHILD_CHECK(g_qt == QtLines({{QtInfoMsg, "\x1b[37m[INF]2 of x\x1b[0m"}}));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LogSimple, WritesNothing)
{
    EXPECT_EXIT(
        {
            startLogIn(kvtest::makeTempDir("simple"));
            KvLogAddLogCallback(recordingCallback);
            KvLogSimple(L"wide");
            KvLogSimple(std::string("narrow"));
            CHILD_CHECK(g_seen.empty());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
