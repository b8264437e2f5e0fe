/*
 * Checks how the command-line parser sorts arguments into named groups. Options are declared
 * first, each tying a flag to a key; parse then puts the words after a flag into that key's group,
 * and words before the first flag into the group with the empty name. It returns the number of
 * flags met, and the groups are read back with exists and get.
 */
#include "foundation/cmdline/commandlineparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// Parses the arguments after a program name, as the editor does from index 1.
int parse(KvCommandLineParser& p, std::vector<std::string> args)
{
    args.insert(args.begin(), "Kelvora7");
    // The pointers lead into the strings of args, so the program name has to be inserted before
    // they are taken.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return p.parse(static_cast<int>(argv.size()), argv.data(), 1);
}

KvCommandLineParser editorParser()
{
    KvCommandLineParser p;
    p.addOption("--nogui", "nogui");
    p.addOption("--command", "command");
    return p;
}

} // namespace

TEST(CommandLineParser, GroupsFollowTheirFlags)
{
    struct Case {
        Values args;
        int flags;
        Values empty;
        Values command; // absent group when "-"
        bool nogui;
    };
    // A repeated flag starts its group anew: "x" is dropped and "y" stays, though both flags
    // count. Flags match exactly, so "--command=x" and "--NOGUI" are ordinary words.
    const std::vector<Case> cases = {
        {{"a", "--command", "b", "c"}, 1, {"a"}, {"b", "c"}, false},
        {{"--command", "x", "--command", "y"}, 2, {}, {"y"}, false},
        {{"p.kvpj", "--nogui", "--command", "@tasks.json"}, 2, {"p.kvpj"}, {"@tasks.json"}, true},
        {{"--nogui"}, 1, {}, {"-"}, true},
        {{"-v", "--command=x", "--NOGUI"}, 0, {"-v", "--command=x", "--NOGUI"}, {"-"}, false},
        {{"--command"}, 1, {}, {}, false},
    };
    for (const Case& c : cases) {
        KvCommandLineParser p = editorParser();
        SCOPED_TRACE(c.args.empty() ? std::string() : c.args[0]);
        EXPECT_EQ(parse(p, c.args), c.flags);
        ASSERT_NE(p.get(""), nullptr);
        EXPECT_EQ(p.get("")->values, c.empty);
        EXPECT_EQ(p.exists("nogui"), c.nogui);
        if (c.command == Values{"-"}) {
            EXPECT_FALSE(p.exists("command"));
            EXPECT_EQ(p.get("command"), nullptr);
        } else {
            // A flag with no words after it still makes a group, so an empty list differs from a
            // missing group.
            ASSERT_NE(p.get("command"), nullptr);
            EXPECT_EQ(p.get("command")->name, "command");
            EXPECT_EQ(p.get("command")->values, c.command);
        }
    }
}

TEST(CommandLineParser, NoArgumentsGiveOnlyTheEmptyGroup)
{
    KvCommandLineParser p = editorParser();
    EXPECT_EQ(parse(p, {}), 0);
    EXPECT_TRUE(p.exists(""));
    EXPECT_FALSE(p.exists("nogui"));
    EXPECT_FALSE(p.exists("command"));
    EXPECT_TRUE(p.get("")->values.empty());
}

TEST(CommandLineParser, SecondParseForgetsTheFirst)
{
    KvCommandLineParser p = editorParser();
    parse(p, {"a", "--nogui", "x"});
    EXPECT_EQ(parse(p, {"b"}), 0);
    EXPECT_FALSE(p.exists("nogui"));
    EXPECT_EQ(p.get("")->values, Values{"b"});
}

TEST(CommandLineParser, SeveralFlagsOneKeyAndRedeclaration)
{
    KvCommandLineParser p;
    p.addOption("-c", "command");
    p.addOption("--command", "command");
    // Declaring a flag again replaces its key, while several flags may share one key.
    p.addOption("--x", "first");
    p.addOption("--x", "second");
    EXPECT_EQ(parse(p, {"-c", "a", "--command", "b", "--x", "v"}), 3);
    EXPECT_EQ(p.get("command")->values, Values{"b"});
    EXPECT_FALSE(p.exists("first"));
    EXPECT_EQ(p.get("second")->values, Values{"v"});
}
