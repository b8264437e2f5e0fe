/*
 * Checks what a failed assertion leaves behind: a line with the place and a line with the message
 * in the log, then the standard assertion's own text and the end of the process. The failures run
 * in death-test children, because a failed check ends its process, and a child starts its log
 * before it fails. The place text is also checked directly, without a failure.
 */
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"

#include "logtestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
std::string escapeRegex(const std::string& text)
{
    // Puts a backslash before each character with a meaning in a regular expression, so that "(p)"
    // becomes "\(p\)" and matches literally.
    std::string out;
    for (char c : text) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

void startLog() { KvLogInit(kvtest::makeTempDir("assert") + "/Kelvora.log"); }
} // namespace

TEST(AssertMessage, PlaceLineThenMessageLine)
{
    // The child writes the log and this process reads it after the child has ended, so both need
    // the same folder.
    const std::string dir = kvlogtest::sharedTempDir("assertmsg");
    EXPECT_EXIT(
        {
            KvLogInit(dir + "/Kelvora.log");
            KvPrintAssertMsg_("C:\\src\\a/b.cpp", 12, "f", "must exist->%s", "p");
            KvPrintAssertMsg_(nullptr, 3, "g", "%s", "100% sure");
            KvPrintAssertMsg_("/x/y/z.cpp", 7, "h", "%s", std::string(2000, 'q').c_str());
            std::_Exit(0); // logging a failed check does not end the process by itself
        },
        ::testing::ExitedWithCode(0), "");
    // The file name is cut after the last backslash if there is one, which leaves "a/b.cpp", and
    // otherwise after the last slash. A null file shows as three question marks; the literal is
    // split so that no trigraph forms before the bracket. A message of 2000 characters is cut to
    // 1022.
    const std::vector<std::string> want = {
        "##### ASSERTION FAILED!! at a/b.cpp(12) f()", "must exist->p",
        "##### ASSERTION FAILED!! at ??" "?(3) g()",      "100% sure",
        "##### ASSERTION FAILED!! at z.cpp(7) h()",    std::string(1022, 'q'),
    };
    const auto lines = kvlogtest::readLogLines(dir + "/Kelvora.log");
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(lines[i].severity, "ERROR");
        EXPECT_EQ(lines[i].text, want[i]);
    }
}

TEST(AssertCheck, FailedChecksLogTheirMessageAndFailTheStandardAssertion)
{
    int* p = nullptr;
    int value = 1;
    int* q = &value;
    int i = 5;
    int v = 7;
    // The condition is the expression as the standard assertion prints it. Macros that fail
    // whatever their argument assert a plain 0.
    struct Case {
        std::function<void()> fail;
        std::string message;
        std::string condition;
    } cases[] = {
        {[&] { KV_MUST_EXIST(p); }, "must exist->p", "(p) != nullptr"},
        {[&] { KV_MUST_BE_EMPTY(q); }, "must be empty->q", "(q) == nullptr"},
        {[&] { KV_ASSERT_RANGE(i, 0, 3); }, "out of range->i=5 is out of 0~3",
         "(i) >= (0) && (i) < (3)"},
        {[&] { KV_INVALID_ID(v); }, "invalid ID v=7", "0"},
        {[&] { KV_NO_IMPLEMENT(); }, "no implement", "0"},
        {[&] { KV_ASSERT(i % 2 == 0); }, "i % 2 == 0", "i % 2 == 0"},
        {[&] { KV_ASSERT_MSG(i < 0, "free %d%%", i); }, "free 5%", "i < 0"},
    };
    for (const Case& c : cases) {
        // The failing code sits in a lambda, so the function is reported as operator(). The order
        // of the parts is checked as well: place, message, then the standard text.
        const std::string pattern = "ASSERTION FAILED!! at assert_test\\.cpp\\([0-9]+\\) " +
                                    std::string("operator\\(\\)\\(\\).*\\[ERR\\]") +
                                    escapeRegex(c.message) + ".*assert_test\\.cpp:[0-9]+: " +
                                    "operator\\(\\): Assertion `" + escapeRegex(c.condition) +
                                    "' failed";
        EXPECT_DEATH(
            {
                startLog();
                c.fail();
            },
            pattern)
            << c.message;
    }
}

TEST(AssertCheck, PassingChecksDoNothing)
{
    int value = 0;
    int* p = &value;
    KV_MUST_EXIST(p);
    // The upper bound is exclusive, so 0 is the only whole number that passes a range of 0 to 1.
    KV_ASSERT_RANGE(value, 0, 1);
    KV_ASSERT(value == 0);
    KV_ASSERT_MSG(true, "%s", "never");
    SUCCEED();
}

TEST(AssertCheck, SharedDirectoryIsNotProvided)
{
    EXPECT_DEATH(
        {
            startLog();
            KvPath::sharedDirectory();
        },
        "\\[ERR\\]no implement.*Assertion `0' failed");
}

TEST(PlaceText, PartsOnlyWhenGiven)
{
    // Without file, line and function only the formatted message is left. A line of 0 counts as
    // given and is printed.
    EXPECT_STREQ(KvDebugGetStringWithPlace(nullptr, -1, nullptr, "x=%d", 5), "x=5");
    EXPECT_STREQ(KvDebugGetStringWithPlace("/src/undo\\updater.cpp", 12, "f", "m%s", "!"),
                 "updater.cpp (12) f() m!");
    EXPECT_STREQ(KvDebugGetStringWithPlace("a.cpp", 0, nullptr, "%s", "z"), "a.cpp (0) z");
    const std::string longText(2000, 'w');
    EXPECT_EQ(std::string(KvDebugGetStringWithPlace(nullptr, -1, nullptr, "%s",
                                                    longText.c_str())),
              longText.substr(0, 1022));
}
