/*
 * Checks that the texture, coordinate-unit and attribute-group enums turn into text and back. Each
 * test hands expectNames the spellings in numeric order, because the helper casts a name's index
 * to the enum value; it then tries values and texts outside the table. Reordering or adding an
 * enumerator means changing the list here as well.
 */
#include "model/attr/attributegroup.h"
#include "model/attr/coordunit.h"
#include "model/attr/texmode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Every value of the table names itself, reads back from its name, and the fallbacks hold.
template <typename E>
void expectNames(const std::vector<std::string>& names)
{
    for (size_t i = 0; i < names.size(); ++i) {
        const E value = static_cast<E>(i);
        EXPECT_EQ(KvToString(value), names[i]);
        // Starting at invalid makes a lookup that writes nothing fail the comparison.
        E back = E::invalid;
        KvFromString(&back, names[i]);
        EXPECT_EQ(back, value) << names[i];
    }
    EXPECT_EQ(KvToString(E::invalid), "invalid");
    EXPECT_EQ(KvToString(static_cast<E>(names.size())), "not registered");
    EXPECT_EQ(KvToString(static_cast<E>(-2)), "not registered");
    for (const std::string& text : {std::string("invalid"), std::string("not registered"),
                                    std::string(), names[0] + " ", " " + names[0]}) {
        // Starts at a valid value, so the check passes only when a failed lookup writes invalid.
        E out = static_cast<E>(0);
        KvFromString(&out, text);
        EXPECT_EQ(out, E::invalid) << '"' << text << '"';
    }
}
} // namespace

TEST(ModeNames, TexWrapMode) { expectNames<KvTexWrapMode>({"clamp", "repeat", "mirror"}); }

TEST(ModeNames, TexFilterModeKeepsItsSpelling)
{
    expectNames<KvTexFilterMode>({"nearlest", "linear"});
    KvTexFilterMode mode = KvTexFilterMode::linear;
    KvFromString(&mode, "nearest");
    EXPECT_EQ(mode, KvTexFilterMode::invalid);
}

TEST(ModeNames, CoordUnit) { expectNames<KvCoordUnit>({"rate", "pix"}); }

TEST(ModeNames, AttributeGroup)
{
    expectNames<KvAttributeGroup>({"none", "position", "rotation", "scale", "lscale", "flip",
                                   "pivot", "anchor", "size", "uv", "advanced"});
    KvAttributeGroup group = KvAttributeGroup::none;
    // Matching is case-sensitive, so the capital P makes this an unknown name.
    KvFromString(&group, "Position");
    EXPECT_EQ(group, KvAttributeGroup::invalid);
}
