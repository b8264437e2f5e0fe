/*
 * Tests a value with four optional members, each paired with a flag that says whether it is
 * present. Writing follows the flags and reading sets them from the elements found, while
 * comparison and the text form also take in members whose flag is off.
 */
#include "model/attr/value/useranime.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

namespace {
using valuetest::readValue;
using valuetest::writtenValue;
} // namespace

TEST(UserAnime, OnlyPresentMembersAreWrittenInAFixedOrder)
{
    KvUserAnime v;
    EXPECT_EQ(writtenValue(v), "<value />");
    // The flags alone decide what is written, and the order is fixed by the writer: integer,
    // point, rect, string.
    v.useString = v.useInteger = v.usePoint = v.useRect = true;
    v.string = "id";
    v.integer = 7;
    v.point = KvPoint2(-1, 2);
    v.rect = KvTRect<int>(1, 2, 3, 4);
    EXPECT_EQ(writtenValue(v), "<value><integer>7</integer><point>-1 2</point>"
                               "<rect>1 2 3 4</rect><string>id</string></value>");
    v.usePoint = v.useRect = false;
    EXPECT_EQ(writtenValue(v), "<value><integer>7</integer><string>id</string></value>");
}

TEST(UserAnime, TheElementsPresentSetTheFlags)
{
    kvtest::LogLines log;
    KvUserAnime v;
    // Set beforehand to show that reading clears the flag of an absent element.
    v.usePoint = true;
    v.point = KvPoint2(5, 6);
    // The unknown element is skipped without an error or a log line, and the elements may come in
    // another order than the written one.
    ASSERT_TRUE(readValue("<value><string>tag</string><other>1</other>"
                          "<integer>3</integer></value>",
                          v));
    EXPECT_TRUE(v.useString);
    EXPECT_TRUE(v.useInteger);
    EXPECT_FALSE(v.usePoint);
    EXPECT_FALSE(v.useRect);
    EXPECT_EQ(v.string, "tag");
    EXPECT_EQ(v.integer, 3);
    EXPECT_EQ(v.point, KvPoint2(5, 6)); // kept, and still compared
    KvUserAnime other = v;
    other.point = KvPoint2();
    // The flag is off on both sides, yet the differing points make the values unequal.
    EXPECT_FALSE(v == other);
    EXPECT_TRUE(log.lines.empty());
}

TEST(UserAnime, TextListsEveryFlagAndMember)
{
    KvUserAnime v;
    v.useRect = true;
    v.string = "s";
    // The string is listed although its flag is false.
    EXPECT_EQ(v.ToString(), "useInteger: false \ninteger: 0 \nusePoint: false \n"
                            "point: x: 0 y: 0  \nuseRect: true \nrect: x: 0 y: 0 w: 0 h: 0  \n"
                            "useString: false \nstring: s \n");
}
