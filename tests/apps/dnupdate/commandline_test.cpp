#include "commandline.h"
#include "dnupdatetestsupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace dntest;

TEST(DnUpdateCommandLine, SwitchesAndValues)
{
    // A path that starts with "/" is a switch; a relative one names the file.
    const QString folder = tempDir();
    writeFile(folder + "/a file.txt", "x");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(folder);
    const QString file = "a file.txt";
    const struct {
        std::string text;
        std::vector<std::string> switches;
        std::vector<std::string> values;
    } cases[] = {
        {"-autocheck -silentcheck /json:{} ", {"autocheck", "silentcheck", "json:{}"}, {}},
        {"  value1 -x\tvalue2  ", {"x"}, {"value1", "value2"}},
        {"/json:{\"query\":\"a b\"} ", {"json:{\"query\":\"a"}, {"b\"}"}},
        {"\"/json:{query a b}\" \"plain text\" \"-\" ", {"json:{query a b}"}, {"plain text", "-"}},
        {"\"unterminated", {}, {"unterminated"}},
        {"-a " + file.toStdString(), {"a"}, {file.toStdString()}},
        {std::string(1500, 'v'), {}, {std::string(1024, 'v'), std::string(476, 'v')}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        CommandLine line;
        line.parseCommandLine("-stale");
        line.parseCommandLine(c.text.c_str());
        EXPECT_EQ(line.switches(), c.switches) << c.text;
        EXPECT_EQ(line.values(), c.values) << c.text;
    }
    QDir::setCurrent(cwd);
    CommandLine line;
    line.parseCommandLine("-kept");
    line.parseCommandLine(nullptr);
    EXPECT_EQ(line.switches(), std::vector<std::string>{"kept"});
}

TEST(DnUpdateCommandLine, SwitchesCompareWithoutCase)
{
    const struct {
        const char* text;
        bool autocheck;
        bool json;
        const char* value;
    } cases[] = {
        {"-AUTOCHECK", true, false, ""},
        {"/autocheck", true, false, ""},
        {"-autocheck", true, false, ""},
        {"-auto", false, false, ""},
        {"-autochecks", false, false, ""},
        {"/JSON:{\"Query\":\"AbC\"}", false, true, "{\"Query\":\"AbC\"}"},
        {"-json: -json:second", false, true, ""},
        {"-jsonx:{}", false, false, ""},
    };
    for (const auto& c : cases) {
        CommandLine line;
        line.parseCommandLine(c.text);
        EXPECT_EQ(line.hasSwitch("autocheck", false), c.autocheck) << c.text;
        std::string value = "unchanged";
        EXPECT_EQ(line.getSwitchValue("json", value, false), c.json) << c.text;
        EXPECT_EQ(value, c.json ? c.value : "unchanged") << c.text;
    }
    CommandLine line;
    line.parseCommandLine("-AutoCheck");
    EXPECT_FALSE(line.hasSwitch("autocheck", true));
    EXPECT_TRUE(line.hasSwitch("AutoCheck", true));
    EXPECT_EQ(DnJoinArguments({"prog", "-a", "/json:{}"}), "-a /json:{} ");
}

TEST(DnUpdateCommandLine, TheJsonArgumentRewritesTheFeedAddresses)
{
    const struct {
        const char* name;
        const char* json;
        bool applied;
        const char* versionInfo;
        const char* rss;
        QStringList filters;
    } cases[] = {
        {"editor's form",
         "{\"ReplaceVersionInfoURL\":[{\"dst\":\"\",\"src\":\"{EDITION}\"},{\"dst\":\".mac\",\"src\":\"{PLATFORM}\"}],"
         "\"filters\":[\"unknown\"],\"language\":\"en\",\"query\":\"?platform=mac&uid=1\"}",
         true, "https://h/check{A}.mac.xml?platform=mac&uid=1", "https://h/news.xml?x=1?platform=mac&uid=1", {"unknown"}},
        {"later replacements see earlier ones",
         "{\"query\":\"\",\"ReplaceVersionInfoURL\":[{\"src\":\"{A}\",\"dst\":\"{B}\"},{\"src\":\"{B}\",\"dst\":\"-b\"}],\"filters\":[]}",
         true, "https://h/check-b{EDITION}{PLATFORM}.xml", "https://h/news.xml?x=1", {}},
        {"not an object", "[1]", false, "https://h/check{A}{EDITION}{PLATFORM}.xml", "https://h/news.xml?x=1", {}},
        {"no filters", "{\"query\":\"?q\",\"ReplaceVersionInfoURL\":[]}", false,
         "https://h/check{A}{EDITION}{PLATFORM}.xml", "https://h/news.xml?x=1", {}},
        {"a filter of another type", "{\"query\":\"?q\",\"ReplaceVersionInfoURL\":[],\"filters\":[1]}", false,
         "https://h/check{A}{EDITION}{PLATFORM}.xml", "https://h/news.xml?x=1", {}},
        {"not JSON", "{\"query\":", false, "https://h/check{A}{EDITION}{PLATFORM}.xml", "https://h/news.xml?x=1", {}},
    };
    for (const auto& c : cases) {
        QString versionInfo = "https://h/check{A}{EDITION}{PLATFORM}.xml";
        QString rss = "https://h/news.xml?x=1";
        QStringList filters;
        EXPECT_EQ(DnApplyJsonArgument(c.json, versionInfo, rss, filters), c.applied) << c.name;
        EXPECT_EQ(versionInfo, c.versionInfo) << c.name;
        EXPECT_EQ(rss, c.rss) << c.name;
        EXPECT_EQ(filters, c.filters) << c.name;
    }
}

TEST(DnUpdateCommandLine, LeftoverPlaceholdersAreRemoved)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://h/check{A}.mac.xml?q=1", "https://h/check.mac.xml?q=1"},
        {"https://h/{A}x{A}y{B}", "https://h/xy"},
        {"https://h/a}b{c", "https://h/a}b{c"},
        {"https://h/a{open", "https://h/a"},
        {"https://h/plain", "https://h/plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DnRemovePlaceholders(c.in), c.out) << c.in;
}
