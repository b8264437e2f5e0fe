// The "environment" usage record, gathered in a process without a window or OpenGL.
#include "usagetest.h"

#include "app/profile/userprofile.h"
#include "app/usage/brixolupdate.h"
#include "app/usage/environmentrecord.h"
#include "app/usage/usagehooks.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "model/options/option.h"
#include "support/fifo.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

std::string statePath()
{
    return QDir(qtliblayer::getApplicationDataFolder()).filePath("Brixol Update/setting.json").toStdString();
}

// The updater's state file for one scope; none for a null text.
class StateFile {
public:
    explicit StateFile(const char* text)
    {
        std::filesystem::remove(statePath());
        if (text) {
            std::filesystem::create_directories(std::filesystem::path(statePath()).parent_path());
            std::ofstream(statePath()) << text;
        }
    }
    ~StateFile() { std::filesystem::remove(statePath()); }
};

// The user profile's root for one scope.
class ProfileRoot {
public:
    explicit ProfileRoot(const char* json) : m_old(KvUserProfile::instance()->root())
    {
        picojson::parse(KvUserProfile::instance()->root(), json);
    }
    ~ProfileRoot() { KvUserProfile::instance()->root() = m_old; }

private:
    pjson::pjson m_old;
};

size_t countLine(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(EnvironmentRecord, WithoutAWindowTheBuildMachineAndEmptyGraphicsFactsAreReportedInByteOrder)
{
    StateFile none(nullptr);
    ProfileRoot profile("{}");
    kvtest::LogLines log;
    const picojson::object info = KvEnvironmentInfo();
    EXPECT_EQ(countLine(log.lines, "1:Not found Brixol Update setting file."), 1u);
    const std::string text = picojson::value(info).serialize();
    EXPECT_EQ(text.rfind("{\"MUID\":", 0), 0u) << text;
    EXPECT_EQ(info.at("formatver").serialize(), "3");
    EXPECT_EQ(info.at("kvVerBuild").serialize(), "\"12572\"");
    EXPECT_EQ(info.at("isBeta").serialize(), "false");
    EXPECT_EQ(info.at("MUID").to_str(), KvUsageMUID());
    EXPECT_EQ(info.at("edition").to_str(), "Pro");
    EXPECT_EQ(info.at("gpu").serialize(), R"({"device":"","glver":"","vendor":""})");
    EXPECT_EQ(info.at("dnupdate").serialize(), "-1");
    EXPECT_EQ(info.at("language").to_str(), "en");
    EXPECT_EQ(info.at("numOfScreens").serialize(), "0");
    EXPECT_EQ(info.at("screens").serialize(), "[]");
    EXPECT_EQ(info.at("totalRunningTime").serialize(), "0");
    EXPECT_EQ(info.at("useSmallToolButton").serialize(), "false");
    EXPECT_EQ(info.size(), 14u);
    // The missing "boot" was added to the profile in memory.
    EXPECT_EQ(KvUserProfile::instance()->root().serialize(), R"({"boot":{}})");

    ProfileRoot withTime(R"({"boot":{"totalRunningTime":42}})");
    EXPECT_EQ(KvEnvironmentInfo().at("totalRunningTime").serialize(), "42");
}

TEST(EnvironmentRecord, TheUpdatersShowOptionIsANumberTruncatedAndMinusOneOtherwise)
{
    const struct {
        const char* file;
        const char* dnupdate;
    } cases[] = {
        {R"({"ShowOption":2.7})", "2"}, {R"({"ShowOption":"2"})", "-1"}, {R"({"ShowOption":-3.9})", "-3"},
        {R"({"Other":1})", "-1"},       {"[2]", "-1"},                   {"{", "-1"},
        {R"({"ShowOption":1e12})", "2147483647"},
    };
    for (const auto& c : cases) {
        StateFile state(c.file);
        kvtest::LogLines log;
        EXPECT_EQ(KvEnvironmentInfo().at("dnupdate").serialize(), c.dnupdate) << c.file;
        EXPECT_EQ(countLine(log.lines, "1:Not found Brixol Update setting file."), 0u) << c.file;
    }
}

TEST(EnvironmentRecord, ANumberBeyondADoublesRangeInTheStateFileCostsOnlyItsMemberWithAWarning)
{
    const struct {
        const char* file;
        const char* dnupdate;
        const char* warned; // the member named in the warning
        size_t members;     // all kept, the bad one as null
    } cases[] = {
        {R"({"ShowHello":1,"ShowOption":1e400})", "-1", "ShowOption", 2},
        {R"({"ShowOption":2,"LastExecDate":"2024/01/15","ShowHello":-1e999})", "2", "ShowHello", 3},
        {R"({"ShowOption":[1E400]})", "-1", "ShowOption", 1},
    };
    for (const auto& c : cases) {
        StateFile state(c.file);
        kvtest::LogLines log;
        const picojson::value v = KvBrixolUpdate::loadSettingFile();
        ASSERT_TRUE(v.is<picojson::object>()) << c.file;
        EXPECT_EQ(v.get<picojson::object>().size(), c.members) << c.file;
        EXPECT_FALSE(v.get(c.warned).is<double>()) << c.file;
        EXPECT_EQ(KvEnvironmentInfo().at("dnupdate").serialize(), c.dnupdate) << c.file;
        const auto warnings = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find(std::string(":Ignored \"") + c.warned + "\" in " + statePath()) != std::string::npos;
        });
        // Once for the reading above, once for the record's.
        EXPECT_EQ(warnings, 2) << c.file;
    }
}

TEST(EnvironmentRecord, AFifoInTheStateFilesPlaceIsNoStateFile)
{
    StateFile none(nullptr);
    std::filesystem::create_directories(std::filesystem::path(statePath()).parent_path());
    kvtest::makeFifo(statePath());
    kvtest::LogLines log;
    std::string dnupdate;
    ASSERT_TRUE(kvtest::returnsWithin(
        statePath(), [&] { dnupdate = KvEnvironmentInfo().at("dnupdate").serialize(); }, 20000));
    EXPECT_EQ(dnupdate, "-1");
    EXPECT_EQ(countLine(log.lines, "1:Not found Brixol Update setting file."), 1u);
}

TEST(EnvironmentRecord, EachScreenIsItsOriginAndSizeInPlatformOrder)
{
    EXPECT_EQ(picojson::value(KvScreenList({QRect(0, 0, 2560, 1440), QRect(2560, 0, 1920, 1080)})).serialize(),
              R"([{"h":1440,"w":2560,"x":0,"y":0},{"h":1080,"w":1920,"x":2560,"y":0}])");
    EXPECT_EQ(picojson::value(KvScreenList({QRect(-1280, -200, 1280, 1024)})).serialize(),
              R"([{"h":1024,"w":1280,"x":-1280,"y":-200}])");
}

TEST(EnvironmentRecord, TheStateFileIsReadAlsoWhenSendingIsOffButNothingGoesOut)
{
    kvtest::ClientScope scope;
    kvtest::RecordSink sink;
    ASSERT_EQ(kvtest::initClient(), 0);
    StateFile none(nullptr);
    const bool old = KvOption::getInstance()->sendUsageStatistics;
    KvOption::getInstance()->sendUsageStatistics = false;
    kvtest::LogLines log;
    KvSendEnvironmentLog();
    KvOption::getInstance()->sendUsageStatistics = old;
    EXPECT_EQ(countLine(log.lines, "1:Not found Brixol Update setting file."), 1u);
    EXPECT_TRUE(sink.envelopes(0).empty());
    KvSendEnvironmentLog();
    const auto envelopes = sink.envelopes(1);
    ASSERT_EQ(envelopes.size(), 1u);
    EXPECT_EQ(envelopes[0].at("type").to_str(), "environment");
    EXPECT_NE(kvtest::dataOf(envelopes[0]).find(R"("environment":{"MUID":)"), std::string::npos);
}

} // namespace
