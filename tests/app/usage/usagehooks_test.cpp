// The editor's usage hooks: start-up, the record builder, the counts and the exit.
#include "usagetest.h"

#include "app/usage/commandusage.h"
#include "app/usage/operationrecord.h"
#include "app/usage/usagehooks.h"
#include "app/usage/usagesettings.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "model/options/option.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace {

using kvtest::ClientScope;
using kvtest::RecordSink;

// The option "sendUsageStatistics" for one scope.
class SendingScope {
public:
    // The old value is kept per object, so scopes can nest: each one puts back what it found, not
    // a fixed default.
    explicit SendingScope(bool on) : m_old(KvOption::getInstance()->sendUsageStatistics)
    {
        KvOption::getInstance()->sendUsageStatistics = on;
    }
    ~SendingScope() { KvOption::getInstance()->sendUsageStatistics = m_old; }

private:
    bool m_old;
};

// The program seen as installed in a folder of its own, where no sender lies beside it.
class InstalledAt {
public:
    // m_old copies ApplicationPath before the body sets the new path. The order matters, as the
    // destructor has nothing else to restore from.
    explicit InstalledAt(const QString& program) : m_old(ApplicationPath) { KvSetInstalledFilePath(program); }
    ~InstalledAt() { KvSetInstalledFilePath(m_old); }

private:
    QString m_old;
};

// The counts outlive a single test, so they are cleared on entry, against leftovers of earlier
// code, and again on exit, for the tests that follow.
struct CountsScope {
    CountsScope()
    {
        KvClearCommandUsage();
        KvClearToggleSetupTriggers();
    }
    ~CountsScope()
    {
        KvClearCommandUsage();
        KvClearToggleSetupTriggers();
    }
};

// Compares whole lines, so the expected text has to include the level prefix such as "1:" and any
// leading spaces.
bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(UsageHooks, TheRecordBuilderWrapsTheMembersWithTheUserAndTheTimeOnlyWhileSendingIsOn)
{
    ClientScope scope;
    CountsScope counts;
    // The sink has to listen before the client is initialised, because the client connects to the
    // service path to see whether a sender is there.
    RecordSink sink;
    ASSERT_EQ(kvtest::initClient(), 0);
    // picojson's object is a sorted map: "b" is put in first, yet "a" comes first in the
    // serialised text. The double 2.0 is written as 2.
    picojson::object members;
    members["b"] = picojson::value(2.0);
    members["a"] = picojson::value("x");
    {
        // Inside this block the record must be dropped while the command is still counted. After
        // it the option returns to its value from the start of the test, which has to be on for
        // the second record to go out.
        SendingScope off(false);
        KvSendUsageRecord("operation", members);
        KvSendCommandLog("Undo");
    }
    // Adds the second "Undo" to the one from the block. It must not send anything by itself, as
    // exactly one envelope is expected below.
    KvSendCommandLog("Undo");
    KvSendUsageRecord("operation", members);
    const auto envelopes = sink.envelopes(1);
    ASSERT_EQ(envelopes.size(), 1u);
    EXPECT_EQ(envelopes[0].at("type").to_str(), "operation");
    // The raw string has the delimiter "re" because the pattern itself contains a closing bracket
    // followed by a quote, which would end a plain raw string. Group 1 is the user ID, group 2 the
    // time down to the second.
    const std::regex body(
        R"re(\{"ID":"(.*)","operation":\{"a":"x","b":2\},"time":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"\})re");
    std::smatch m;
    const std::string data = kvtest::dataOf(envelopes[0]);
    // Fatal, because the groups read afterwards are only filled by a successful match.
    ASSERT_TRUE(std::regex_match(data, m, body)) << data;
    EXPECT_EQ(m[1], KvUsageUID());
    // The builder's time is UTC, as the envelope's "time_utc" (within the same few seconds).
    EXPECT_EQ(m[2].str().substr(0, 13), envelopes[0].at("time_utc").to_str().substr(0, 13));
    // Counted also while sending was off.
    EXPECT_EQ(KvCommandUsageCounts().at("Undo"), 2);
}

TEST(UsageHooks, CommandsAndSetupTogglesAreCountedByNameIntoTheOperationRecord)
{
    CountsScope counts;
    // With nothing counted, all three members are still there, as an empty object, an empty list
    // and 0.
    EXPECT_EQ(picojson::value(KvOperationInfo()).serialize(),
              R"({"_etc":{},"commands":[],"numOfCommandIdExecuted":0})");
    for (const char* name : {"Undo", "Copy", "Undo", "Undo"})
        KvSendCommandLog(name);
    // The number is that of different commands, not of calls: one "Copy" and three "Undo" give 2,
    // not 4. The list is ordered by name, although "Undo" was counted first.
    EXPECT_EQ(picojson::value(KvOperationInfo()).serialize(),
              R"({"_etc":{},"commands":[{"count":1,"id":"Copy"},{"count":3,"id":"Undo"}],)"
              R"("numOfCommandIdExecuted":2})");
    for (const char* trigger : {"glbutton_Layout", "tree_Project", "glbutton_Layout"})
        KvLogSender_addToggleSetupTrigger(trigger);
    // The toggles have a table of their own below "_etc", again by name: two calls for
    // "glbutton_Layout" and one for "tree_Project".
    EXPECT_EQ(picojson::value(KvOperationInfo().at("_etc")).serialize(),
              R"({"toggleSetupTriggerCount":{"glbutton_Layout":2,"tree_Project":1}})");
}

TEST(UsageHooks, BootGoesOutAlsoWithSendingOffAndEverythingAfterItHonoursTheOption)
{
    // The types are listed in the order of arrival. With sending off, the command log and the exit
    // still run but must add nothing after "Boot".
    const struct {
        bool sending;
        std::vector<std::string> types;
    } cases[] = {{false, {"Boot"}}, {true, {"Boot", "operation", "Exit"}}};
    for (const auto& c : cases) {
        ClientScope scope;
        CountsScope counts;
        RecordSink sink;
        // Set before KvLogsenderInit(), so start-up already sees the option of this case.
        SendingScope sending(c.sending);
        kvtest::LogLines log;
        KvLogsenderInit();
        EXPECT_TRUE(has(log.lines, "1:Initializing dnlog...")) << c.sending;
        EXPECT_TRUE(has(log.lines, "1:  Success.")) << c.sending;
        KvSendCommandLog("Copy");
        KvLogsenderExit();
        std::vector<std::string> types;
        // Waits for as many envelopes as the case expects, then a moment longer, so that a surplus
        // record makes the comparison fail.
        for (const auto& e : sink.envelopes(c.types.size()))
            types.push_back(e.at("type").to_str());
        EXPECT_EQ(types, c.types) << c.sending;
        if (c.sending) {
            const auto envelopes = sink.envelopes(3);
            // Index 1 is the "operation" record, between "Boot" and "Exit". Its count is exactly 1
            // because CountsScope cleared the counts at the start of this pass.
            EXPECT_NE(kvtest::dataOf(envelopes[1]).find(R"("commands":[{"count":1,"id":"Copy"}])"),
                      std::string::npos);
        }
        const std::string spool = qtliblayer::getApplicationDataFolder().toStdString() + "/Statistics";
        EXPECT_EQ(getLogSavePath(), spool);
        struct stat st {};
        // The client only gets the folder as a path; this checks that after start-up it exists on
        // disk as a directory.
        ASSERT_EQ(::stat(spool.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(KvUsageMUID(), KvGetMachineUniqueID());
        EXPECT_EQ(KvUsageUID().size(), 40u);
    }
}

TEST(UsageHooks, AtExitEachCollectedProjectGoesOutInHashOrderAndTheTableEmpties)
{
    ClientScope scope;
    CountsScope counts;
    RecordSink sink;
    SendingScope sending(true);
    KvLogsenderInit();
    // A reference to the live table, not a copy, so the check for emptiness after the exit sees
    // what KvLogsenderExit() did to it.
    auto& table = KvProjectRecordTable();
    table.clear();
    // Filled as 30, 10, 20 so that the order of insertion differs from the expected order of
    // sending.
    for (const uint64_t hash : {uint64_t{30}, uint64_t{10}, uint64_t{20}})
        table[hash]["hash"] = picojson::value(std::to_string(hash));
    KvLogsenderExit();
    EXPECT_TRUE(table.empty());
    std::vector<std::string> projects;
    // Six envelopes are the three projects plus "Boot", "operation" and "Exit". Only the projects
    // are kept, in the order they arrived.
    for (const auto& e : sink.envelopes(6))
        if (e.at("type").to_str() == "project")
            projects.push_back(kvtest::dataOf(e));
    ASSERT_EQ(projects.size(), 3u);
    // The expected hashes follow from the index: 10 * (i + 1) gives 10, 20 and 30.
    for (size_t i = 0; i < projects.size(); ++i)
        EXPECT_NE(projects[i].find("\"project\":{\"hash\":\"" + std::to_string(10 * (i + 1)) + "\"}"),
                  std::string::npos)
            << projects[i];
}

TEST(UsageHooks, WithTheSenderMissingOneErrorLineNamesCode3AndNoRecordIsKept)
{
    ClientScope scope;
    CountsScope counts;
    const std::string root = kvtest::makeTempDir("installed");
    // The path lies in a fresh temporary folder and the program is never created there. It has to
    // be set before KvLogsenderInit(), which is where the sender fails to start.
    InstalledAt installed(QString::fromStdString(root + "/bin/Kelvora7"));
    kvtest::LogLines log;
    KvLogsenderInit();
    EXPECT_TRUE(has(log.lines,
                    "3:  Failed to initialize dnLogInitialize. possibly because dnlogsend could not be started. ret:3"));
    EXPECT_FALSE(has(log.lines, "1:  Success."));
    // After a failed start the save path is empty, unlike the Statistics folder that a successful
    // start leaves there.
    EXPECT_EQ(getLogSavePath(), "");
    KvLogsenderExit();
    // The exit is called although the start failed; it must not leave records waiting for a sender
    // that never came.
    EXPECT_EQ(dnlog::queuedRecords(), 0u);
}

TEST(UsageHooks, ServerSettingsComeFromAPrivateUsageFileOverTheBuildsValues)
{
    // The build's values serve as the baseline, so the rows below can name build.host or
    // build.password wherever a member must stay untouched.
    const KvUsageServerSettings build = KvDefaultUsageServerSettings();
    EXPECT_EQ(build.user, "kv7");
    EXPECT_EQ(build.userAgent, "dnlogsend KV7 macOS");
    EXPECT_EQ(build.port, "");
    // A port may be a JSON number or a string and ends up as text: 8443 gives "8443". Of the
    // numbers out of range, 1e400 and -1e999 exceed even a double, whose limit is about 1.8e308,
    // while 1e300 fits a double but is no port.
    const struct {
        const char* text;
        unsigned mode;
        std::string host, port, password;
        bool warned;
    } cases[] = {
        {R"({"host":"127.0.0.1","port":8443,"password":"Secret0123456789"})", 0600, "127.0.0.1", "8443",
         "Secret0123456789", false},
        {R"({"port":"9443"})", 0600, build.host, "9443", build.password, false},
        // Others could read the password: the file is not used.
        {R"({"host":"127.0.0.1","password":"Secret0123456789"})", 0644, build.host, "", build.password, true},
        {R"(["host"])", 0600, build.host, "", build.password, true},
        // A number out of range: that member keeps the build's value, the others are taken.
        {R"({"host":"127.0.0.1","port":1e400})", 0600, "127.0.0.1", "", build.password, true},
        {R"({"port":-1e999,"password":"Secret0123456789"})", 0600, build.host, "", "Secret0123456789", true},
        {R"({"port":1e300,"host":"127.0.0.1"})", 0600, "127.0.0.1", "", build.password, true},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no file or file mode is carried over from the one before.
        const std::string folder = kvtest::makeTempDir("usagejson");
        const std::string path = folder + "/usage.json";
        // The stream is a temporary, closed at the end of this statement. The text is therefore on
        // disk before the mode is changed and the file is read.
        std::ofstream(path) << c.text;
        ::chmod(path.c_str(), c.mode);
        kvtest::LogLines log;
        const KvUsageServerSettings s = KvReadUsageServerSettings(folder);
        EXPECT_EQ(s.host, c.host) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.password, c.password) << c.text;
        EXPECT_EQ(s.user, "kv7");
        // A case with a warning logs exactly one line, and a good file logs nothing.
        EXPECT_EQ(log.lines.size(), c.warned ? 1u : 0u) << c.text;
        // Both passwords in the table begin with "Secret", so this one search shows whether a
        // warning repeats the password it read.
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
    }
    // A folder without the file is the normal case and yields the build's host.
    EXPECT_EQ(KvReadUsageServerSettings(kvtest::makeTempDir("nousagejson")).host, build.host);
}

} // namespace
