/*
 * Checks the enum names of the part types, bounds types, inherit types and rotation arrows, the
 * traits per part type, and the mask parameters. Names are tested in both directions, with the
 * different answers for unknown numbers and unknown texts. The mask parameters go through a
 * written document and back, and are also read from an element without content.
 */
#include "model/part/parttype.h"

#include "parttestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PartType, NamesOfEveryValueAndTheFallbacks)
{
    // The position in this list is the numeric value of the type, so the order matters.
    const std::vector<std::string> types = {
        "null",     "normal", "shape",     "text",       "nines", "instance",
        "armature", "effect", "mesh",      "movenode",   "constraint", "mask",
        "joint",    "bonepoint", "transform_constraint", "camera", "kvaudio"};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(KvToString(static_cast<KvPartType>(i)), types[size_t(i)]);
        // Starting from invalid makes a lookup that writes nothing fail the comparison.
        KvPartType back = KvPartType::invalid;
        KvFromString(&back, types[size_t(i)]);
        EXPECT_EQ(static_cast<int>(back), i);
    }
    // Two fallbacks are kept apart: 17, one past the last type, is "not registered", while the
    // invalid value has a name of its own.
    EXPECT_EQ(KvToString(static_cast<KvPartType>(17)), "not registered");
    EXPECT_EQ(KvToString(KvPartType::invalid), "invalid");

    const std::vector<std::string> bounds = {"none",   "quad",        "aabb",
                                             "circle", "circle_smin", "circle_smax"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(KvToString(static_cast<KvBoundsType>(i)), bounds[size_t(i)]);
    EXPECT_EQ(KvToString(static_cast<KvBoundsType>(6)), "not registered");
    EXPECT_EQ(KvToString(KvInheritType::parent), "parent");
    EXPECT_EQ(KvToString(KvInheritType::self), "self");
    EXPECT_EQ(KvToString(static_cast<KvInheritType>(2)), "not registered");
    EXPECT_EQ(KvToString(IkRotationArrow::arrowfree), "arrowfree");
    EXPECT_EQ(KvToString(IkRotationArrow::clockwise), "clockwise");
    EXPECT_EQ(KvToString(IkRotationArrow::anticlockwise), "anticlockwise");
    EXPECT_EQ(KvToString(static_cast<IkRotationArrow>(3)), "not registered");
    EXPECT_EQ(KvToString(IkRotationArrow::invalid), "invalid");
}

TEST(PartType, NamesMatchExactly)
{
    struct Case {
        std::string text;
        int type;
    };
    // A miss gives -1. "invalid" and "not registered" are texts that KvToString returns, yet
    // neither is accepted as a name. The last entry shows that the exact spelling does match.
    for (const Case& c : std::vector<Case>{{"Normal", -1},
                                           {"normal ", -1},
                                           {"invalid", -1},
                                           {"", -1},
                                           {"not registered", -1},
                                           {"normal", 1}}) {
        // The variable starts as a valid type, so reading -1 afterwards proves that a miss
        // overwrites it instead of leaving it alone.
        KvPartType t = KvPartType::mesh;
        KvFromString(&t, c.text);
        EXPECT_EQ(static_cast<int>(t), c.type) << c.text;
    }
    KvBoundsType b = KvBoundsType::none;
    KvFromString(&b, "circle_smin");
    EXPECT_EQ(b, KvBoundsType::circle_smin);
    KvInheritType i = KvInheritType::parent;
    KvFromString(&i, "Self");
    EXPECT_EQ(i, KvInheritType::invalid);
    IkRotationArrow a = IkRotationArrow::arrowfree;
    // The number of a value is not accepted in place of its name.
    KvFromString(&a, "1");
    EXPECT_EQ(a, IkRotationArrow::invalid);
}

TEST(PartType, TraitTable)
{
    // hasAlphaBlendType, canChangeType per type 0 to 16.
    const std::vector<std::pair<bool, bool>> expected = {
        {false, true}, {true, true},   {true, false},  {true, false},  {true, false},
        {false, false}, {false, false}, {false, false}, {true, true},  {false, false},
        {false, false}, {false, true}, {false, false}, {false, false}, {false, false},
        {false, false}, {false, false}};
    // Both columns are needed because the traits are independent: type 0 can change its type but
    // has no alpha blend type, type 2 is the reverse, and types 1 and 8 have both.
    for (int i = 0; i < 17; ++i) {
        const KvPartTypeTraits& t = KvGetPartTypeTraits(static_cast<KvPartType>(i));
        EXPECT_EQ(t.hasAlphaBlendType, expected[size_t(i)].first) << i;
        EXPECT_EQ(t.canChangeType, expected[size_t(i)].second) << i;
    }
    const KvPartTypeTraits& invalid = KvGetPartTypeTraits(KvPartType::invalid);
    EXPECT_FALSE(invalid.hasAlphaBlendType);
    EXPECT_FALSE(invalid.canChangeType);
    // The invalid type has an entry of its own; falling back to type 0 would report that its type
    // can be changed.
    EXPECT_NE(&invalid, &KvGetPartTypeTraits(KvPartType::null));
    // Repeated calls give the same entry, so callers may compare addresses.
    EXPECT_EQ(&KvGetPartTypeTraits(KvPartType::mask), &KvGetPartTypeTraits(KvPartType::mask));
}

TEST(PartType, MaskParametersCompareAndTravelAsXml)
{
    KvMaskPartParams soft;
    soft.isSoftMask = true;
    EXPECT_FALSE(soft == KvMaskPartParams());
    EXPECT_TRUE(KvMaskPartParams() == KvMaskPartParams());

    const std::string xml = xmltest::writeRoot([&](KvXmlOArchive& ar) {
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp<KvMaskPartParams>("maskParams", &soft)));
    });
    // The flag is written as the text "1".
    EXPECT_EQ(parttest::childrenAt(xml, {"maskParams"}),
              (parttest::Children{{"isSoftMask", "1"}}));
    parttest::readText(xml, [](KvXmlIArchive& ar) {
        KvMaskPartParams read;
        EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp<KvMaskPartParams>("maskParams", &read)));
        EXPECT_TRUE(read.isSoftMask);
    });
    // An element without the isSoftMask child still loads successfully, and the flag keeps its
    // default of false.
    parttest::readText(parttest::doc("<maskParams/>"), [](KvXmlIArchive& ar) {
        KvMaskPartParams read;
        ar.logReadFailures = false;
        EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp<KvMaskPartParams>("maskParams", &read)));
        EXPECT_FALSE(read.isSoftMask);
    });
}
