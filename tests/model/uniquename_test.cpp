/*
 * Tests how a taken name or file path gets a free one by adding or raising a "_number" suffix. The
 * name tests supply the used names as a map or a predicate, while the file tests create real
 * entries in a temporary directory and compare whole paths. Most expectations sit in tables whose
 * loop streams the input, so a failing row identifies itself. The remaining tests cover the length
 * limit, running out of numbers, relative paths and the fallback of the integer parser.
 */
#include "model/project/uniquename.h"

#include "foundation/files/path.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
// Only null pointers to it are stored, so an incomplete type is enough.
class KvCell;
using Names = std::map<std::string, KvCell*>;

// Builds the set of used names. Only the keys matter; a name listed twice would collapse into one
// entry.
Names names(std::initializer_list<const char*> list)
{
    Names m;
    for (const char* n : list)
        m[n] = nullptr;
    return m;
}

// Length in the unit the limit is counted in: "あ" is three UTF-8 bytes but one unit, an emoji
// outside the basic plane is four bytes and two units.
qsizetype utf16Length(const std::string& text) { return QString::fromStdString(text).size(); }

// The temporary stream is closed at the end of the statement, so the file is on disk before the
// next call looks for it.
void touch(const std::string& path) { std::ofstream(path) << "x"; }
} // namespace

TEST(UniqueName, NumbersAndContinuedNumbers)
{
    struct Case {
        Names used;
        const char* base;
        // Asks for a number even when the base is free: "sequence" becomes "sequence_1", but
        // "walk_3" already has one and stays.
        bool alwaysNumber;
        // When false, an existing suffix counts as part of the stem, so a taken "cell_1" becomes
        // "cell_1_1" instead of "cell_2".
        bool continueNumber;
        const char* want;
    };
    // Continuing keeps the width of the digits: "cell_007" is taken, 7 goes to 8, and the result
    // is "cell_008". A free base such as "cell_99" comes back unchanged although lower numbers are
    // unused.
    const Case cases[] = {
        {names({"cell", "cell_1"}), "cell", false, true, "cell_2"},
        {names({"cell", "cell_1"}), "cell_1", false, true, "cell_2"},
        {names({"cell", "cell_1", "cell_007"}), "cell_007", false, true, "cell_008"},
        {names({"cell", "cell_1"}), "cell_99", false, true, "cell_99"},
        {names({}), "sequence", true, true, "sequence_1"},
        {names({}), "walk_3", true, true, "walk_3"},
        // A number 0 does not go on by itself, so a number is still asked for.
        {names({}), "walk_0", true, true, "walk_1"},
        {names({"left_arm"}), "left_arm", false, true, "left_arm_1"},
        {names({"cell_1"}), "cell_1", false, false, "cell_1_1"},
        {names({"cell_09"}), "cell_09", false, true, "cell_10"},
        {names({"cell_", "cell_1"}), "cell_", false, true, "cell__1"},
        // Too large for an int: no number of its own.
        {names({"a_99999999999"}), "a_99999999999", false, true, "a_99999999999_1"},
        // A continued number is capped just below the largest it may reach.
        {names({"a_999999999"}), "a_999999999", false, true, "a_1000000000"},
        {names({"cell", "cell_1"}), "cell", true, true, "cell_2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvGetUniqueName(c.used, c.base, c.alwaysNumber, 128, c.continueNumber), c.want)
            << c.base;
}

TEST(UniqueName, LengthLimitCutsTheStemNotTheFirstCandidate)
{
    // Two characters over the limit of 128 used below.
    const std::string longName(130, 'n');
    const std::string cut = KvGetUniqueName(names({longName.c_str()}), longName, false, 128, true);
    // The suffix counts towards the limit: 126 characters of stem plus the two of "_1" make 128.
    EXPECT_EQ(cut, std::string(126, 'n') + "_1");
    // A free name is returned whole, even at 130 characters; only numbered candidates are
    // shortened.
    EXPECT_EQ(KvGetUniqueName(names({}), longName, false, 128, true), longName);

    // Lengths count UTF-16 units, not bytes.
    std::string wide;
    // 127 units plus "_1" would be 129, so exactly one character has to go. In bytes the name is
    // 381 long, so a byte count would cut far more.
    for (int i = 0; i < 127; ++i)
        wide += "あ";
    const std::string wideCut = KvGetUniqueName(names({wide.c_str()}), wide, false, 128, true);
    EXPECT_EQ(utf16Length(wideCut), 128);
    EXPECT_EQ(wideCut.substr(wideCut.size() - 2), "_1");

    // The cut never keeps half of a surrogate pair.
    const std::string emoji = std::string(125, 'a') + "\xF0\x9F\x98\x80"; // 127 units
    // "_1" leaves room for 126 units, which would end between the two halves of the emoji. The
    // whole character is dropped, giving 125 + 2 = 127 units.
    const std::string emojiCut = KvGetUniqueName(names({emoji.c_str()}), emoji, false, 128, true);
    EXPECT_EQ(emojiCut, std::string(125, 'a') + "_1");
}

TEST(UniqueName, GivesUpAfterNineHundredNinetyNineThousandCandidates)
{
    // The predicate calls every candidate taken, which forces the search to run to its end.
    int tests = 0;
    std::string last;
    const std::string result = KvGetUniqueName_(
        [&](const std::string& name) {
            ++tests;
            last = name;
            return true;
        },
        "x", false, 128, true);
    // Exhaustion is reported through the returned text, so a caller has to compare for it.
    EXPECT_EQ(result, "!ERROR!");
    // One test for the bare "x", then one for each of "x_1" to "x_999999".
    EXPECT_EQ(tests, 1 + 999999);
    EXPECT_EQ(last, "x_999999");
}

TEST(UniqueFileName, FreeTakenAndContinuedPaths)
{
    const std::string dir = kvtest::makeTempDir("unique");
    for (const char* f : {"anim.kvae", "anim_09.kvae", "solo_0.kvae", "take.kvae", "take_1.kvae",
                          "zero_0.kvae", "zero.kvae", "x_999.kvae", "walk_3.kvae", "seq_007.kvqe",
                          "seq_008.kvqe", "noext", "a.b.png"})
        touch(dir + "/" + f);
    // An existing directory blocks a name just as a file does.
    KvPath::createDirectory(dir + "/shots");

    struct Case {
        const char* path;
        bool continueNumber;
        // The highest number that may be tried; "x_999" is already there and comes back as it is.
        int maxNumber;
        const char* want;
    };
    // From "solo_0" the plain name is tried before number 1, and "solo.kvae" is free. From
    // "seq_007" the search passes the taken 008 and ends at 009. Only the last dot starts the
    // extension, hence "a.b_1.png".
    const Case cases[] = {
        {"free.kvae", true, 999, "free.kvae"},
        {"anim.kvae", true, 999, "anim_1.kvae"},
        {"anim_09.kvae", true, 999, "anim_10.kvae"},
        {"solo_0.kvae", true, 999, "solo.kvae"},
        {"zero_0.kvae", true, 999, "zero_1.kvae"}, // the plain name is taken too
        {"take.kvae", true, 999, "take_2.kvae"},
        {"x_999.kvae", true, 999, "x_999.kvae"},
        {"walk_3.kvae", false, 999, "walk_3_1.kvae"},
        {"seq_007.kvqe", true, 999, "seq_009.kvqe"},
        {"noext", true, 999, "noext_1"},
        {"a.b.png", true, 999, "a.b_1.png"},
        // A folder in the way gets its number beside it, not inside it.
        {"shots", true, 999, "shots_1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvGetUniqueFileName(dir + "/" + c.path, c.continueNumber, c.maxNumber),
                  dir + "/" + c.want)
            << c.path;
}

TEST(UniqueFileName, AllTakenWarnsAndGivesTheLastTried)
{
    const std::string dir = kvtest::makeTempDir("uniquefull");
    for (const char* f : {"x.kvae", "x_1.kvae", "x_2.kvae"})
        touch(dir + "/" + f);
    // Has to exist before the calls whose warnings it collects.
    kvtest::LogLines log;
    // All three candidates exist, so the returned path is a taken one; only the warning tells the
    // caller.
    EXPECT_EQ(KvGetUniqueFileName(dir + "/x.kvae", true, 2), dir + "/x_2.kvae");
    // With a maximum of 0 there is no numbered candidate, and the last one tried is the path
    // itself.
    EXPECT_EQ(KvGetUniqueFileName(dir + "/x.kvae", true, 0), dir + "/x.kvae");
    const std::vector<std::string> want = {
        "2:No creatable filepath with digits found for " + dir + "/x.kvae. maxNumber:2.",
        "2:No creatable filepath with digits found for " + dir + "/x.kvae. maxNumber:0.",
    };
    EXPECT_EQ(log.lines, want);

    // A number at or above the limit returns the path itself, without a word.
    log.lines.clear();
    EXPECT_EQ(KvGetUniqueFileName(dir + "/x_2.kvae", true, 2), dir + "/x_2.kvae");
    EXPECT_TRUE(log.lines.empty());
}

TEST(UniqueFileName, BareNamesStayRelative)
{
    const std::string dir = kvtest::makeTempDir("uniquerel");
    touch(dir + "/anim.kvae");
    // The current directory belongs to the whole process, so it is saved here and put back before
    // the result is checked.
    const std::string before = KvPath::currentDirectory();
    ASSERT_TRUE(KvPath::setCurrentDirectory(dir));
    const std::string got = KvGetUniqueFileName("anim.kvae", true, 999);
    KvPath::setCurrentDirectory(before);
    EXPECT_EQ(got, "anim_1.kvae");
}

TEST(ToIntDef, NumbersAndFailures)
{
    struct Case {
        const char* text;
        int want;
    };
    // The failing rows are empty text, trailing or leading letters, and a value one above the
    // largest int. No valid row equals the default of -7, so a fallback cannot pass for a parsed
    // number.
    const Case cases[] = {
        {"12", 12}, {"-5", -5}, {"2147483647", 2147483647},
        {"", -7},   {"1x", -7}, {"x", -7}, {"2147483648", -7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToIntDef(c.text, -7), c.want) << c.text;
}
