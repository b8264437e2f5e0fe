/*
 * Checks the mapping both ways between label colour names and packed colour values that hold alpha
 * in the top byte. The fixture puts its own lookup into the global colour table hook before a test
 * and restores the former one afterwards. A last test sets the hook to null and expects the same
 * seven colours without it.
 */
#include "model/clipboard/labelcolor.h"

#include "foundation/values/color.h"

#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
// The colour table as the editor ships it, registered the way the editor registers its own.
class LabelColors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keys carry a LabelColor prefix, while the tests ask for bare names such as Red.
        m_previous = KvSetColorTableLookup([](const std::string& name, bool* found) {
            static const std::map<std::string, unsigned> shipped = {
                {"LabelColorRed", 0xFFFF756E},    {"LabelColorOrange", 0xFFFAA755},
                {"LabelColorYellow", 0xFFE3DB5E}, {"LabelColorGreen", 0xFF95DE7D},
                {"LabelColorBlue", 0xFF89BDF8},   {"LabelColorViolet", 0xFFA28DDD},
                {"LabelColorGray", 0xFFACACAC}};
            const auto it = shipped.find(name);
            if (found)
                *found = it != shipped.end();
            const unsigned v = it == shipped.end() ? 0xFF808080 : it->second;
            // Shifts bind tighter than the mask: 0xFFFF756E splits into 255, 117, 110 and, last,
            // alpha 255.
            return KvTColor<unsigned char>(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF, v >> 24);
        });
    }
    void TearDown() override { KvSetColorTableLookup(std::move(m_previous)); }

private:
    KvColorTableLookup m_previous;
};
} // namespace

TEST_F(LabelColors, ValuesGiveTheirLabelNames)
{
    EXPECT_EQ(KvColorLabelNameFromValue(0xFFFF756E), "Red");
    EXPECT_EQ(KvColorLabelNameFromValue(0xFFACACAC), "Gray");
    EXPECT_EQ(KvColorLabelNameFromValue(0xFF123456), "");
    EXPECT_EQ(KvColorLabelNameFromValue(0x00FF756E), ""); // alpha counts
}

TEST_F(LabelColors, NamesGiveTheirColoursOrTheNumberTheySpell)
{
    struct Case {
        const char* name;
        unsigned value;
        bool number;  // spells a hexadecimal number: the flag is left alone
        bool inTable; // otherwise the flag says whether the table has the label
    };
    const Case cases[] = {
        {"Blue", 0xFF89BDF8, false, true},     {"Violet", 0xFFA28DDD, false, true},
        {"FF00FF00", 0xFF00FF00, true, false}, {"Beef", 0x0000BEEF, true, false},
        {"Pink", 0xFF808080, false, false},
    };
    for (const Case& c : cases) {
        // Two starting values tell a flag left alone from one that was written: for Beef it ends
        // as false, then true; for Pink it ends as false both times.
        for (bool start : {false, true}) {
            bool found = start;
            EXPECT_EQ(KvLabelColorValueFromName(c.name, &found), c.value) << c.name;
            EXPECT_EQ(found, c.number ? start : c.inTable) << c.name;
        }
    }
    // The flag pointer is optional, as the null here shows.
    for (const char* name : KvLabelColorNames)
        EXPECT_EQ(KvColorLabelNameFromValue(KvLabelColorValueFromName(name, nullptr)), name);
}

TEST(LabelColorsWithoutTable, TheGuiDescriptionsLabelColoursAnswer)
{
    kvtest::HookScope noTable(&KvSetColorTableLookup, nullptr);
    const std::map<std::string, unsigned> shipped = {
        {"Red", 0xFFFF756E},   {"Orange", 0xFFFAA755}, {"Yellow", 0xFFE3DB5E},
        {"Green", 0xFF95DE7D}, {"Blue", 0xFF89BDF8},   {"Violet", 0xFFA28DDD},
        {"Gray", 0xFFACACAC}};
    for (const auto& [name, value] : shipped) {
        bool found = false;
        EXPECT_EQ(KvLabelColorValueFromName(name, &found), value) << name;
        EXPECT_TRUE(found) << name;
        EXPECT_EQ(KvColorLabelNameFromValue(value), name);
    }
    // Starting from true proves that a miss is written to the flag. The grey it returns is not a
    // label itself, so it maps back to no name.
    bool found = true;
    EXPECT_EQ(KvLabelColorValueFromName("Pink", &found), 0xFF808080u);
    EXPECT_FALSE(found);
    EXPECT_EQ(KvColorLabelNameFromValue(0xFF808080), "");
}
