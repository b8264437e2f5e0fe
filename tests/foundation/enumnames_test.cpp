/*
 * Pins the tables that turn enum values into names and back, then a hash of class names. Values
 * outside a table give a fixed text and names outside it give -1, so the two directions agree for
 * registered values and for invalid. Expected numbers are written out, so a shifted name or value
 * shows up here.
 */
#include "foundation/values/classhash.h"
#include "foundation/values/enumnames.h"

#include <gtest/gtest.h>

TEST(EnumNames, ToString)
{
    EXPECT_EQ(KvToString(KvBlendType::overlay2), "overlay2");
    EXPECT_EQ(KvToString(KvBlendType::mix), "mix");
    // Blend values with names run from 0 to 11, so 12 is the first one past the end; -1 has a text
    // of its own and -2 has none.
    EXPECT_EQ(KvToString(static_cast<KvBlendType>(12)), "not registered");
    EXPECT_EQ(KvToString(KvBlendType::invalid), "invalid");
    EXPECT_EQ(KvToString(static_cast<KvBlendType>(-2)), "not registered");
    EXPECT_EQ(KvToString(KvFileFormat::kvpHtml5_json), "JSON (KVP for HTML5/RPGMV/TMC OSS API)");
    EXPECT_EQ(KvToString(KvFileFormat::zurOzUr6Info), "ZURozUR6 Info");
    EXPECT_EQ(KvToString(static_cast<KvFileFormat>(20)), "not registered");
    EXPECT_EQ(KvToString(KvLanguage::zh), "zh");
    EXPECT_EQ(KvToString(KvMeshDivType::boxdiv), "boxdiv");
    EXPECT_EQ(KvToString(KvSequenceType::top), "TOP");
    // The shared strings themselves, never copies.
    EXPECT_EQ(&KvToString(KvLanguage::invalid), &gInvalidEnumIndexString);
    EXPECT_EQ(&KvToString(static_cast<KvLanguage>(3)), &gNotRegisteredEnumIndexString);
    EXPECT_EQ(&KvToString(KvLanguage::en), &KvToString(KvLanguage::en));
    EXPECT_EQ(gKvEmptyString, "");
}

TEST(EnumNames, FromStringMatchesExactly)
{
    struct Case {
        const char* name;
        int value;
    } blend[] = {{"screen2", 10}, {"Screen2", -1}, {" screen2", -1}, {"invalid", -1},
                 {"not registered", -1}, {"mix", 0}, {"", -1}};
    for (const Case& c : blend) {
        // Starting from add makes a failed lookup visible: it must overwrite the value with -1,
        // not leave it alone.
        auto v = KvBlendType::add;
        KvFromString(&v, c.name);
        EXPECT_EQ(static_cast<int>(v), c.value) << c.name;
    }
    // A name read in place gives the same answers; a copy holding a zero byte matches no
    // name, not the name before the zero.
    const std::string tableOf[] = {"mix", "mul"};
    for (const Case& c : {Case{"mix", 0}, Case{"mul", 1}, Case{"mi", -1}, Case{"invalid", -1},
                          Case{"", -1}}) {
        EXPECT_EQ(KvEnumValue(c.name, tableOf), c.value) << c.name;
        EXPECT_EQ(KvEnumValue(std::string(c.name), tableOf), c.value) << c.name;
    }
    // The length 5 is given because a plain literal would end at the zero and match mix as 0.
    EXPECT_EQ(KvEnumValue(std::string("mix\0x", 5), tableOf), -1);
    auto s = KvSequenceType::last;
    KvFromString(&s, "TOP");
    EXPECT_EQ(s, KvSequenceType::top);
    KvFromString(&s, "top");
    EXPECT_EQ(s, KvSequenceType::invalid);
    auto f = KvFileFormat::invalid;
    KvFromString(&f, "Cocos2d SpriteSheet(.plist)");
    EXPECT_EQ(f, KvFileFormat::cocos2dKvPlist);
    auto l = KvLanguage::invalid;
    KvFromString(&l, "ja");
    EXPECT_EQ(l, KvLanguage::ja);
    auto m = KvMeshDivType::invalid;
    KvFromString(&m, "polyline");
    EXPECT_EQ(m, KvMeshDivType::polyline);
}

TEST(EnumNames, EveryNameReadsBackToItsValue)
{
    for (int i = -1; i < 20; ++i) {
        auto f = KvFileFormat::option;
        KvFromString(&f, KvToString(static_cast<KvFileFormat>(i)));
        EXPECT_EQ(static_cast<int>(f), i);
    }
    // -1 reads back because its name, invalid, matches no entry and unmatched names give -1. The
    // loop stops before 12, whose text "not registered" would come back as -1 too.
    for (int i = -1; i < 12; ++i) {
        auto b = KvBlendType::mix;
        KvFromString(&b, KvToString(static_cast<KvBlendType>(i)));
        EXPECT_EQ(static_cast<int>(b), i);
    }
}

TEST(ClassHash, FnvOverAllButTheFirstByte)
{
    EXPECT_EQ(KvClassHashFromName("abc"), 0x08A63507BDEBE675ULL);
    EXPECT_EQ(KvClassHashFromName("xbc"), 0x08A63507BDEBE675ULL);
    // One letter leaves nothing to hash once the first byte is skipped, so the result equals that
    // of the empty name.
    EXPECT_EQ(KvClassHashFromName("a"), 0xCBF29CE44FD0BFC1ULL);
    EXPECT_EQ(KvClassHashFromName(""), 0xCBF29CE44FD0BFC1ULL);
    EXPECT_EQ(fnv1a_hash("9KvPart"), KvClassHashFromName("9KvPart"));
    EXPECT_NE(KvClassHashFromName("9KvPart"), KvClassHashFromName("9KvCell"));
}
