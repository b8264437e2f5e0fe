/*
 * Feeds JSON task lists, task files and argv arrays to the parsers and checks the tasks, argument
 * values, return values and log lines that come out. KvTaskFileParser is tested alone first; then
 * KvParseEditorCommandLine fills such a parser from a command line, placing a project path as a
 * task ahead of those read from the file. Where a test looks at messages, its LogLines object is
 * declared before the parsing call, so that it is there to take the lines.
 */
#include "app/shell/startup/application.h"
#include "app/shell/tasks/taskfileparser.h"
#include "foundation/files/path.h"

#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Compares whole lines, so the leading digit and colon and any path must match exactly; a line
// that only begins with the text does not count.
bool logged(const kvtest::LogLines& log, const std::string& line)
{
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}

// One "args" object and what the three readers of a task give for it. A present argument is not
// always a true flag: 0 and "yes" are both found, yet their flag is false.
struct ArgsCase {
    const char* json;
    bool present;
    bool flag;
    const char* text;
};

} // namespace

TEST(TaskFileParser, ArgumentsTakeTheirKindFromTheJsonType)
{
    // Any number but zero is true, negative or fractional ones included. Null, an array and an
    // object leave no argument at all, while the parse itself still succeeds.
    const ArgsCase cases[] = {
        {R"({"withGUI": 1.5})", true, true, ""},
        {R"({"withGUI": 0})", true, false, ""},
        {R"({"withGUI": null})", false, false, ""},
        {R"({"withGUI": [1]})", false, false, ""},
        {R"({"withGUI": {"a": 1}})", false, false, ""},
        {R"({"withGUI": true})", true, true, ""},
        {R"({"withGUI": false})", true, false, ""},
        {R"({"withGUI": "yes"})", true, false, "yes"},
        {R"({"withGUI": -3})", true, true, ""},
    };
    for (const ArgsCase& c : cases) {
        KvTaskFileParser list;
        // The case's text is spliced in as the value of "args", and "}]}" closes the task, the
        // list and the root object.
        ASSERT_TRUE(list.createFromString(std::string(R"({"version":1,"tasks":[{"command":"x","args":)") +
                                          c.json + "}]}"))
            << c.json;
        ASSERT_EQ(list.tasks.size(), 1u);
        const KvTaskArg* arg = list.tasks[0].arg("withGUI");
        EXPECT_EQ(arg != nullptr, c.present) << c.json;
        // Asked for an argument that is absent too, flag() must give false and text() an empty
        // string.
        EXPECT_EQ(list.tasks[0].flag("withGUI"), c.flag) << c.json;
        EXPECT_EQ(list.tasks[0].text("withGUI"), c.text) << c.json;
    }
}

TEST(TaskFileParser, NumbersBecomeIntegersOrFloatsByTheirFraction)
{
    KvTaskFileParser list;
    // The version is cut, not rounded: 2.9 reads as 2. An argument written with a decimal point
    // but no fraction, like -2.0, is still an integer.
    ASSERT_TRUE(list.createFromString(
        R"({"version":2.9,"tasks":[{"command":"x","args":{"i":7,"n":-2.0,"f":0.25,"big":1e12}}]})"));
    EXPECT_EQ(list.version, 2);
    const KvTask& task = list.tasks[0];
    EXPECT_EQ(task.arg("i")->scalar.i, 7);
    EXPECT_EQ(task.arg("n")->scalar.i, -2);
    EXPECT_FLOAT_EQ(task.arg("f")->scalar.f, 0.25f);
    // Beyond the 32-bit range the integer saturates.
    EXPECT_EQ(task.arg("big")->scalar.i, 2147483647);
}

TEST(TaskFileParser, AFailingElementKeepsTheTasksReadBeforeIt)
{
    kvtest::LogLines log;
    KvTaskFileParser list;
    // The second task lacks "args", which fails the whole parse, but the first has already been
    // stored and stays in the list.
    EXPECT_FALSE(list.createFromString(
        R"({"version":1,"tasks":[{"command":"close_project","args":{}},{"command":"close_project"}]})"));
    ASSERT_EQ(list.tasks.size(), 1u);
    EXPECT_EQ(list.tasks[0].command, "close_project");
    // An exact match, so nothing follows "desc:" for this failure.
    EXPECT_TRUE(logged(log, "3:Failed to parse commands. desc:"));
}

TEST(TaskFileParser, MalformedListsFailWithTheReason)
{
    // In order: cut-off text, an array as root, no version, a version that is a string, no tasks,
    // tasks that are no array, a task that is no object, a command that is no string, and args
    // that are an array.
    const char* lists[] = {
        "{", "[]", R"({"tasks":[]})", R"({"version":"1","tasks":[]})", R"({"version":1})",
        R"({"version":1,"tasks":{}})", R"({"version":1,"tasks":[1]})",
        R"({"version":1,"tasks":[{"command":3,"args":{}}]})",
        R"({"version":1,"tasks":[{"command":"x","args":[]}]})",
    };
    for (const char* text : lists) {
        // A new log for each text, so that the last line read below belongs to this parse.
        kvtest::LogLines log;
        KvTaskFileParser list;
        EXPECT_FALSE(list.createFromString(text)) << text;
        ASSERT_FALSE(log.lines.empty()) << text;
        // rfind from position 0 tests the beginning only, since a reason may follow "desc:".
        EXPECT_EQ(log.lines.back().rfind("3:Failed to parse commands. desc:", 0), 0u) << text;
    }
}

TEST(TaskFileParser, AMissingFileIsNamed)
{
    kvtest::LogLines log;
    KvTaskFileParser list;
    const std::string path = kvtest::makeTempDir("tasks") + "/none.json";
    EXPECT_FALSE(list.createFromFile(path));
    EXPECT_TRUE(logged(log, "3:Failed to open file:" + path));
}

namespace {
struct CommandLine {
    std::vector<std::string> words;
    // The pointers lead into the strings of words, so the array is good only while this object
    // lives and its words stay unchanged. The closing null follows the convention of main's argv
    // and is not counted in argc.
    std::vector<char*> argv()
    {
        std::vector<char*> out;
        for (std::string& w : words)
            out.push_back(w.data());
        out.push_back(nullptr);
        return out;
    }
};
} // namespace

TEST(EditorCommandLine, AProjectBeforeTheSwitchesBecomesTheFirstTask)
{
    const std::string dir = kvtest::makeTempDir("cmd");
    kvtest::writeFile(dir + "/tasks.json", R"({"version":1,"tasks":[{"command":"close_project","args":{}}]})");
    struct Case {
        std::vector<std::string> words;
        bool noGui;
        // The task file holds one task; a project path taken from the line adds another, hence 2.
        size_t tasks;
        bool projectGiven;
        bool withGui;
    };
    const Case cases[] = {
        {{"kv", "game.kvpj", "--nogui", "--command", "@" + dir + "/tasks.json"}, true, 2, true, false},
        {{"kv", "game.kvpj", "--command", "@" + dir + "/tasks.json"}, false, 2, true, true},
        // After the task file's name the path is a second value of "--command", ignored.
        {{"kv", "--nogui", "--command", "@" + dir + "/tasks.json", "game.kvpj"}, true, 1, false, false},
        // Without "--command" a path is no task.
        {{"kv", "game.kvpj", "--nogui"}, true, 0, false, false},
    };
    for (const Case& c : cases) {
        CommandLine line{c.words};
        std::vector<char*> argv = line.argv();
        KvCommandLineParser parser;
        KvTaskFileParser tasks;
        bool noGui = false, projectGiven = false;
        ASSERT_TRUE(KvParseEditorCommandLine(static_cast<int>(c.words.size()), argv.data(), parser,
                                             tasks, &noGui, &projectGiven));
        EXPECT_EQ(noGui, c.noGui);
        EXPECT_EQ(projectGiven, c.projectGiven);
        // Stops the test on a wrong count, before the elements are indexed below.
        ASSERT_EQ(tasks.tasks.size(), c.tasks);
        if (c.projectGiven) {
            EXPECT_EQ(tasks.tasks[0].command, "open_project");
            EXPECT_EQ(tasks.tasks[0].text("filePath"), "game.kvpj");
            // The added task's flag is the reverse of the "--nogui" switch: false in the first
            // case, true in the second.
            EXPECT_EQ(tasks.tasks[0].flag("withGUI"), c.withGui);
            EXPECT_EQ(tasks.tasks[1].command, "close_project");
        }
    }
}

TEST(EditorCommandLine, ARelativeTaskFileIsReadByItsFullPath)
{
    kvtest::LogLines log;
    CommandLine line{{"kv", "--nogui", "--command", "@no-such-tasks.json"}};
    std::vector<char*> argv = line.argv();
    KvCommandLineParser parser;
    KvTaskFileParser tasks;
    bool noGui = false, projectGiven = false;
    // The unreadable task file makes the whole call fail. The "@" is dropped from the name before
    // the path is made full, as the two log lines show.
    EXPECT_FALSE(KvParseEditorCommandLine(4, argv.data(), parser, tasks, &noGui, &projectGiven));
    const std::string full = KvPath::getFullPath("no-such-tasks.json");
    EXPECT_TRUE(logged(log, "1:Read from file: " + full));
    EXPECT_TRUE(logged(log, "3:Failed to open file:" + full));
}
