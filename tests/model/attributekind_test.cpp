/*
 * Checks the fixed table of attribute traits and the conversions between enum values and their
 * names. The reference text is split row by row and compared field by field with the record for
 * that kind, and the lookups by tag must lead to the very same record. The remaining tests cover
 * what lies outside the table: an unknown tag gives a fallback record and a log line, while a
 * number out of range ends the program. LogLines collects the logged messages, so the tests can
 * also tell when a lookup stays silent.
 */
#include "model/attr/attributekind.h"


#include "support/loglines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
using K = KvAttributeKind;

// The trait table as the file formats and the attribute panel know it, one row per kind:
// kind | tag | group | valueType | default | step | curveStep | curveColor | min | max |
// interpolatable auxFlag1 v4Compatible auxFlag2 | digits | auxFloat | auxInt
const char* const kReferenceTable = R"(
| 0 | "CELL" | none | cell | 0 | 0 | 1 | FF808080 | 0 | 0 | n n y n | -1 | -1 | -1 |
| 1 | "POSX" | position | dec | 0 | 1 | 10 | FFD00000 | -9999 | 9999 | y n y n | -1 | -1 | -1 |
| 2 | "POSY" | position | dec | 0 | 1 | 10 | FF00D000 | -9999 | 9999 | y n y n | -1 | -1 | -1 |
| 3 | "POSZ" | position | dec | 0 | 1 | 10 | FF0000D0 | -9999 | 9999 | y y n n | -1 | -1 | -1 |
| 4 | "ROTX" | rotation | dec | 0 | 1 | 15 | FFD00000 | -9999 | 9999 | y y n n | -1 | -1 | -1 |
| 5 | "ROTY" | rotation | dec | 0 | 1 | 15 | FF00D000 | -9999 | 9999 | y y n n | -1 | -1 | -1 |
| 6 | "ROTZ" | rotation | dec | 0 | 1 | 15 | FF0000D0 | -9999 | 9999 | y n y n | -1 | -1 | -1 |
| 7 | "SCLX" | scale | dec | 1 | 0.1 | 1 | FFD00000 | -9999 | 9999 | y n y n | -1 | -1 | -1 |
| 8 | "SCLY" | scale | dec | 1 | 0.1 | 1 | FF00D000 | -9999 | 9999 | y n y n | -1 | -1 | -1 |
| 9 | "LSCX" | lscale | dec | 1 | 0.1 | 1 | FFD00000 | -9999 | 9999 | y n n n | -1 | -1 | -1 |
| 10 | "LSCY" | lscale | dec | 1 | 0.1 | 1 | FF00D000 | -9999 | 9999 | y n n n | -1 | -1 | -1 |
| 11 | "ALPH" | none | dec | 1 | 0.01 | 0.1 | FF808080 | 0 | 1 | y n y n | -1 | -1 | -1 |
| 12 | "LALP" | none | dec | 1 | 0.01 | 0.1 | FF808080 | 0 | 1 | y n n n | -1 | -1 | -1 |
| 13 | "PRIO" | none | int | 0 | 1 | 10 | FF808080 | -9999 | 9999 | y n y n | -1 | -1 | -1 |
| 14 | "IFLH" | flip | boolean | 0 | 0 | 1 | FF808080 | 0 | 1 | n n y n | -1 | -1 | -1 |
| 15 | "IFLV" | flip | boolean | 0 | 0 | 1 | FF808080 | 0 | 1 | n n y n | -1 | -1 | -1 |
| 16 | "FLPH" | flip | boolean | 0 | 0 | 1 | FF808080 | 0 | 1 | n n y n | -1 | -1 | -1 |
| 17 | "FLPV" | flip | boolean | 0 | 0 | 1 | FF808080 | 0 | 1 | n n y n | -1 | -1 | -1 |
| 18 | "HIDE" | none | boolean | 0 | 0 | 1 | FF808080 | 0 | 1 | n n y n | -1 | -1 | -1 |
| 19 | "PCOL" | none | partsColor | 0 | 0 | 0.1 | FF808080 | 0 | 1 | y y n n | -1 | -1 | -1 |
| 20 | "VCOL" | none | color | 0 | 0 | 0.1 | FF808080 | 0 | 1 | y y y n | -1 | -1 | -1 |
| 21 | "SHDR" | none | shader | 0 | 0 | 1 | FF808080 | 0 | 0 | y n n n | -1 | -1 | -1 |
| 22 | "VERT" | none | vertex | 0 | 0 | 0.1 | FF808080 | 0 | 1 | y y y n | -1 | -1 | -1 |
| 23 | "PVTX" | pivot | dec | 0 | 0.1 | 1 | FFD00000 | -99 | 99 | y n y n | -1 | -1 | -1 |
| 24 | "PVTY" | pivot | dec | 0 | 0.1 | 1 | FF00D000 | -99 | 99 | y n y n | -1 | -1 | -1 |
| 25 | "ANCX" | anchor | dec | 0 | 0.1 | 1 | FFD00000 | -99 | 99 | y n n n | -1 | -1 | -1 |
| 26 | "ANCY" | anchor | dec | 0 | 0.1 | 1 | FF00D000 | -99 | 99 | y n n n | -1 | -1 | -1 |
| 27 | "SIZX" | size | dec | 1 | 1 | 10 | FFD00000 | 0 | 9999 | y n y n | -1 | -1 | -1 |
| 28 | "SIZY" | size | dec | 1 | 1 | 10 | FF00D000 | 0 | 9999 | y n y n | -1 | -1 | -1 |
| 29 | "UVTX" | uv | dec | 0 | 0.001 | 0.1 | FFD00000 | -9999 | 9999 | y n y n | 6 | 0.01 | 2 |
| 30 | "UVTY" | uv | dec | 0 | 0.001 | 0.1 | FF00D000 | -9999 | 9999 | y n y n | 6 | 0.01 | 2 |
| 31 | "UVRZ" | uv | dec | 0 | 0.1 | 1 | FF0000D0 | -9999 | 9999 | y y n n | -1 | -1 | -1 |
| 32 | "UVSX" | uv | dec | 1 | 0.1 | 0.1 | FFD00000 | -9999 | 9999 | y n n n | -1 | -1 | -1 |
| 33 | "UVSY" | uv | dec | 1 | 0.1 | 0.1 | FF00D000 | -9999 | 9999 | y n n n | -1 | -1 | -1 |
| 34 | "BNDR" | advanced | dec | 0 | 1 | 10 | FF808080 | 0 | 9999 | y n n n | -1 | -1 | -1 |
| 35 | "MASK" | advanced | int | 0 | 1 | 1 | FF808080 | 0 | 255 | y n n n | -1 | -1 | -1 |
| 36 | "USER" | advanced | user | 0 | 0 | 1 | FF808080 | 0 | 0 | n n y n | -1 | -1 | -1 |
| 37 | "SIGN" | advanced | signal | 0 | 0 | 1 | FF808080 | 0 | 0 | n n n n | -1 | -1 | -1 |
| 38 | "IPRM" | advanced | instance | 0 | 0 | 1 | FF808080 | 0 | 0 | n n n n | -1 | -1 | -1 |
| 39 | "EFCT" | advanced | effect | 0 | 0 | 1 | FF808080 | 0 | 0 | n n n n | -1 | -1 | -1 |
| 40 | "DEFM" | advanced | deform | 0 | 0 | 0.1 | FF808080 | 0 | 1 | y y y n | -1 | -1 | -1 |
| 41 | "ADIO" | none | audio | 0 | 0 | 0.1 | FF808080 | 0 | 1 | n y y n | -1 | -1 | -1 |
| 42 | "TCHG" | advanced | texchange | 0 | 0 | 0.1 | FF808080 | 0 | 1 | n y y n | -1 | -1 | -1 |
| 43 | "IMGX" | advanced | int | 0 | 0 | 1 | FF808080 | 0 | 9999 | y n y y | -1 | -1 | -1 |
| 44 | "IMGY" | advanced | int | 0 | 0 | 1 | FF808080 | 0 | 9999 | y n y y | -1 | -1 | -1 |
| 45 | "IMGW" | advanced | int | 0 | 0 | 1 | FF808080 | 0 | 9999 | y n y y | -1 | -1 | -1 |
| 46 | "IMGH" | advanced | int | 0 | 0 | 1 | FF808080 | 0 | 9999 | y n y y | -1 | -1 | -1 |
| 47 | "ORFX" | advanced | dec | 0 | 0 | 1 | FF808080 | 0 | 9999 | y n y y | -1 | -1 | -1 |
| 48 | "ORFY" | advanced | dec | 0 | 0 | 1 | FF808080 | 0 | 9999 | y n y y | -1 | -1 | -1 |
)";

// Splits a row at its bars and trims the blanks around each piece, so the columns may be padded
// freely. A row that starts | 0 | "CELL" | gives 0 and then "CELL" with its quotes still on. An
// empty line gives an empty vector, which the caller uses to skip it.
std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string cell;
    std::getline(in, cell, '|'); // before the first bar
    while (std::getline(in, cell, '|')) {
        // A piece of blanks alone has no first character to cut from; both searches return npos
        // and the piece becomes an empty string.
        const auto b = cell.find_first_not_of(' ');
        const auto e = cell.find_last_not_of(' ');
        out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    // Blanks after the closing bar would count as one more column and upset the check for 14.
    if (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

// Cuts off the first and last character without looking at them, so s must have at least two: the
// six characters of "POSX" in quotes become four.
std::string unquote(const std::string& s) { return s.substr(1, s.size() - 2); }

using kvtest::LogLines;
} // namespace

// The raw string begins and ends with a line break, which is why empty lines are skipped and rows
// counts just the filled ones.
TEST(AttributeTraits, EveryKindMatchesTheReferenceTable)
{
    // The reference table shortens two value type names; the others are spelled as KvToString
    // gives them.
    const std::map<std::string, std::string> valueTypeNames{{"dec", "decimal"}, {"int", "integer"}};
    std::stringstream table(kReferenceTable);
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        const std::vector<std::string> c = cells(line);
        if (c.empty())
            continue;
        ASSERT_EQ(c.size(), 14u) << line;
        const int kind = std::stoi(c[0]);
        // Rows must come in the order of the kinds without gaps, because the row count doubles as
        // the expected kind.
        ASSERT_EQ(kind, rows);
        SCOPED_TRACE(c[1]);
        const KvAttributeTraits* t = KvAttributeConst::get(kind);
        EXPECT_EQ(static_cast<int>(t->kind), kind);
        EXPECT_EQ(t->tag, unquote(c[1]));
        EXPECT_EQ(KvToString(t->group), c[2]);
        const auto alias = valueTypeNames.find(c[3]);
        EXPECT_EQ(KvToString(t->valueType), alias == valueTypeNames.end() ? c[3] : alias->second);
        // strtof rounds the text to float, as the literal 0.1f is rounded, so the fields can be
        // compared exactly. Read as a double, 0.1 would differ from the float.
        EXPECT_EQ(t->defaultValue, std::strtof(c[4].c_str(), nullptr));
        EXPECT_EQ(t->step, std::strtof(c[5].c_str(), nullptr));
        EXPECT_EQ(t->curveStep, std::strtof(c[6].c_str(), nullptr));
        // The colour is hexadecimal with eight digits; FFD00000 is too large for a signed 32-bit
        // int, hence stoul and not stoi.
        EXPECT_EQ(t->curveColor, std::stoul(c[7], nullptr, 16));
        EXPECT_EQ(t->minValue, std::strtof(c[8].c_str(), nullptr));
        EXPECT_EQ(t->maxValue, std::strtof(c[9].c_str(), nullptr));
        // Rebuilds the four letters in the column's order, interpolatable, auxFlag1, v4Compatible,
        // auxFlag2. POSZ, for example, gives "y y n n".
        const std::string flags = std::string(t->interpolatable ? "y" : "n") + " " +
                                  (t->auxFlag1 ? "y" : "n") + " " + (t->v4Compatible ? "y" : "n") +
                                  " " + (t->auxFlag2 ? "y" : "n");
        EXPECT_EQ(flags, c[10]);
        EXPECT_EQ(t->decimalDigits, std::stoi(c[11]));
        EXPECT_EQ(t->auxFloat, std::strtof(c[12].c_str(), nullptr));
        EXPECT_EQ(t->auxInt, std::stoi(c[13]));
        // Pointers are compared, not contents: a lookup by tag must end at the same record as the
        // lookup by number.
        EXPECT_EQ(KvAttributeConst::get(t->tag), t);
        EXPECT_EQ(KvAttributeConst::getPtr(t->tag), t);
        ++rows;
    }
    // Guards against a table that was cut short, since the loop alone would pass with fewer rows.
    // A new kind needs a new row and a new count here.
    EXPECT_EQ(rows, 49);
    EXPECT_EQ(static_cast<int>(K::num), 49);
}

TEST(AttributeTraits, UnknownTagsGiveTheInvalidRecord)
{
    LogLines log;
    const KvAttributeTraits* t = KvAttributeConst::get(std::string("????"));
    ASSERT_EQ(log.lines, std::vector<std::string>{"2:Not found attrTrait:????"});
    EXPECT_EQ(t->kind, K::invalid);
    EXPECT_EQ(t->tag, "????");
    EXPECT_EQ(t->group, KvAttributeGroup::none);
    EXPECT_EQ(t->valueType, KvValueType::integer);
    EXPECT_EQ(t->curveStep, 1.f);
    EXPECT_EQ(t->curveColor, 0xFF808080u);
    EXPECT_EQ(t->maxValue, 9999.f);
    EXPECT_TRUE(t->interpolatable && !t->auxFlag1 && t->v4Compatible && t->auxFlag2);
    EXPECT_EQ(t->decimalDigits, -1);
    EXPECT_EQ(t->auxFloat, 0.f);
    EXPECT_EQ(t->auxInt, 0);

    // getPtr is the quiet variant: it returns null for an unknown tag. Tags are matched with their
    // case, so "posx" is unknown too.
    EXPECT_EQ(KvAttributeConst::getPtr("????"), nullptr);
    EXPECT_EQ(KvAttributeConst::getPtr("posx"), nullptr);
    // The word "invalid" leads to the same fallback record but counts as known. The log still
    // holds one line, from the first lookup, so neither this call nor the two getPtr calls added
    // to it.
    EXPECT_EQ(KvAttributeConst::get(std::string("invalid")), t);
    EXPECT_EQ(log.lines.size(), 1u);
}

// Each death check runs its statement in a child process, so this one lives on to the next check.
// The upper bound in the message is exclusive: 49 itself is refused and 48, ORFY, is the last kind
// accepted.
TEST(AttributeTraits, KindsOutsideTheTableStopTheProgram)
{
    LogLines log; // the assertion's lines go through the log
    EXPECT_DEATH(KvAttributeConst::get(49), "out of range->kind=49 is out of 0~49");
    EXPECT_DEATH(KvAttributeConst::get(-1), "out of range->kind=-1 is out of 0~49");
    // Naming a kind goes through the same range check, so K::num has no name and stops the
    // program.
    EXPECT_DEATH(KvToString(K::num), "out of range->kind=49 is out of 0~49");
}

TEST(AttributeKindNames, TagsConvertBothWays)
{
    LogLines log;
    // Starts at a kind that neither of the next two calls expects, so a call that wrote nothing
    // would be noticed.
    KvAttributeKind kind = K::CELL;
    KvFromString(&kind, "POSX");
    EXPECT_EQ(kind, K::POSX);
    KvFromString(&kind, "invalid");
    EXPECT_EQ(kind, K::invalid);
    EXPECT_TRUE(log.lines.empty());
    // Puts a valid kind back first. Otherwise the invalid left by the earlier call would hide a
    // failed conversion that does not touch its target.
    KvFromString(&kind, "ORFY");
    KvFromString(&kind, "posx");
    EXPECT_EQ(kind, K::invalid);
    EXPECT_EQ(log.lines, std::vector<std::string>{"2:Not found attrTrait:posx"});

    EXPECT_EQ(KvToString(K::invalid), "invalid");
    EXPECT_EQ(KvToString(static_cast<K>(48)), "ORFY");
    // Takes each of the 49 kinds to its tag and back, which also shows that no two kinds share a
    // tag.
    for (int k = 0; k < 49; ++k) {
        KvFromString(&kind, KvToString(static_cast<K>(k)));
        EXPECT_EQ(static_cast<int>(kind), k);
    }
}

TEST(AttributeTraits, EnumerateNotV4CompatibleKindsInTableOrder)
{
    // These are the 18 kinds with n in the third flag column of the reference table, in the
    // table's order.
    const std::vector<K> lost{K::POSZ, K::ROTX, K::ROTY, K::LSCX, K::LSCY, K::LALP,
                              K::PCOL, K::SHDR, K::ANCX, K::ANCY, K::UVRZ, K::UVSX,
                              K::UVSY, K::BNDR, K::MASK, K::SIGN, K::IPRM, K::EFCT};
    KvIsNotV4CompatiAttrPred pred;
    // CELL is compatible, so the predicate would not pick it. Finding it still in front shows that
    // enumerate appends and does not clear.
    std::vector<K> list{K::CELL};
    KvAttributeConst::enumerate(&list, &pred);
    std::vector<K> expected{K::CELL};
    expected.insert(expected.end(), lost.begin(), lost.end());
    EXPECT_EQ(list, expected);

    std::set<K> set{K::CELL};
    KvAttributeConst::enumerate(&set, &pred);
    // The CELL put in beforehand and the 18 picked kinds make 19.
    EXPECT_EQ(set.size(), 19u);
    EXPECT_TRUE(set.count(K::CELL) && set.count(K::EFCT) && !set.count(K::POSX));
}

TEST(ValueTypeNames, TableAndFallbacks)
{
    // The position in this list is the enum value: boolean is 0 and texchange is 14.
    const std::vector<std::string> names{"boolean", "integer", "decimal", "cell", "partsColor",
                                         "color", "shader", "vertex", "user", "signal",
                                         "instance", "effect", "deform", "audio", "texchange"};
    for (int v = 0; v < 15; ++v) {
        EXPECT_EQ(KvToString(static_cast<KvValueType>(v)), names[static_cast<size_t>(v)]);
        // Starts at invalid so that boolean, whose value is 0, has to be written to pass.
        KvValueType back = KvValueType::invalid;
        KvFromString(&back, names[static_cast<size_t>(v)]);
        EXPECT_EQ(static_cast<int>(back), v);
    }
    EXPECT_EQ(KvToString(KvValueType::invalid), "invalid");
    EXPECT_EQ(KvToString(KvValueType::num), "num");
    // Unlike the attribute kinds, a value type without a name does not stop the program but gives
    // a fixed text.
    EXPECT_EQ(KvToString(static_cast<KvValueType>(16)), "not registered");
    KvValueType v = KvValueType::cell;
    // The capital letter makes the name unknown. The target is then set to invalid, not left at
    // cell.
    KvFromString(&v, "Decimal");
    EXPECT_EQ(v, KvValueType::invalid);
}

TEST(ColorBlendTargetNames, TableAndFallbacks)
{
    using B = KvColorBlendTarget;
    EXPECT_EQ(KvToString(B::whole), "whole");
    EXPECT_EQ(KvToString(B::vertex), "vertex");
    EXPECT_EQ(KvToString(B::invalid), "invalid");
    EXPECT_EQ(KvToString(static_cast<B>(2)), "not registered");
    // Tried on both sides of the named values, since a lookup that checks just the upper end would
    // let negative numbers through.
    EXPECT_EQ(KvToString(static_cast<B>(-2)), "not registered");
    struct Case {
        const char* name;
        B value;
    };
    // Names must match exactly: a capital letter, a trailing blank or an empty name gives invalid.
    // The fallback text "not registered" does not convert back either, so a value without a name
    // is lost on a round trip.
    for (const Case& c : {Case{"whole", B::whole}, Case{"vertex", B::vertex},
                          Case{"invalid", B::invalid}, Case{"Whole", B::invalid},
                          Case{"vertex ", B::invalid}, Case{"", B::invalid},
                          Case{"not registered", B::invalid}}) {
        // Set anew for each case, so the rows that expect invalid pass only if the call overwrites
        // its target.
        B out = B::whole;
        KvFromString(&out, c.name);
        EXPECT_EQ(out, c.value) << '"' << c.name << '"';
    }
}
