/*
 * Checks four sides of one value type: writing it as XML, reading it back, comparing and printing
 * it. The value carries two descriptions of a deformation, four corner offsets and a skew, with
 * useSkew choosing between them. TargetVersion sets the editor version that writing and reading go
 * by, so the same value takes different forms inside and outside its scope.
 */
#include "model/attr/value/vertexanime.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

namespace {
using valuetest::readValue;
using valuetest::TargetVersion;
using valuetest::writtenValue;

using Version = KvEditorVersionId;

// Fills both the corners and the skew, so that a test can tell from the output which of them was
// used. The offsets are in the order LT, RT, LB, RB and must agree with kFloatCorners.
KvVertexAnime skewed()
{
    KvVertexAnime v;
    v.offsets = {KvVector2(0.5f, -0.5f), KvVector2(1.5f, -1.7f), KvVector2(0, 0),
                 KvVector2(2.25f, 3)};
    v.useSkew = true;
    v.skew = KvVector2(4, -1.5f);
    return v;
}

const char* const kFloatCorners =
    "<LT>0.5 -0.5</LT><RT>1.5 -1.7</RT><LB>0 0</LB><RB>2.25 3</RB>";
} // namespace

TEST(VertexAnime, TheFormFollowsTheEditorVersionSavedFor)
{
    struct Case {
        Version version;
        std::string expected;
    };
    // 6.0 takes integer corners. The expected numbers fit adding 0.5 and cutting toward zero: 1.5
    // gives 2, while -1.7 gives -1.2 and so -1, where rounding to the nearest would give -2.
    const Case cases[] = {
        {Version::v7_5_0, "<value><useSkew>1</useSkew><skew>4 -1.5</skew></value>"},
        {Version::v7_1_0, "<value><useSkew>1</useSkew><skew>4 -1.5</skew></value>"},
        {Version::v6_6_3, std::string("<value>") + kFloatCorners + "</value>"},
        {Version::v6_2, std::string("<value>") + kFloatCorners + "</value>"},
        {Version::v6_0, "<value><LT>1 0</LT><RT>2 -1</RT><LB>0 0</LB><RB>2 3</RB></value>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        TargetVersion target(c.version);
        const KvVertexAnime v = skewed();
        EXPECT_EQ(writtenValue(v), c.expected);
        // Saving for an older editor leaves the value as it was.
        EXPECT_TRUE(v.useSkew);
    }
    KvVertexAnime plain = skewed();
    plain.useSkew = false;
    EXPECT_EQ(writtenValue(plain), std::string("<value>") + kFloatCorners + "</value>");
}

TEST(VertexAnime, LoadingReadsTheSkewOnlyWhereTheVersionKnowsIt)
{
    kvtest::LogLines log;
    // Holds both forms at once, so the fields that get filled show which form the reader chose.
    const std::string both =
        std::string("<value><useSkew>1</useSkew><skew>4 -1.5</skew>") + kFloatCorners + "</value>";
    {
        KvVertexAnime v;
        ASSERT_TRUE(readValue(both, v));
        EXPECT_TRUE(v.useSkew);
        EXPECT_EQ(v.skew, KvVector2(4, -1.5f));
        EXPECT_EQ(v.offsets[0], KvVector2()); // corners are not read for a skew value
    }
    {
        TargetVersion target(Version::v6_6_3);
        KvVertexAnime v;
        // Set beforehand to show that loading for 6.6.3 turns the flag off, not merely leaves it
        // alone.
        v.useSkew = true;
        ASSERT_TRUE(readValue(both, v));
        EXPECT_FALSE(v.useSkew);
        EXPECT_EQ(v.offsets[1], KvVector2(1.5f, -1.7f));
    }
    EXPECT_TRUE(log.lines.empty());
    {
        // No "useSkew": the corners, as integers or floats alike, without a warning for it.
        KvVertexAnime v;
        ASSERT_TRUE(readValue("<value><LT>1 0</LT><RT>2 -1</RT><LB>0 0</LB><RB>2 3</RB></value>",
                              v));
        EXPECT_FALSE(v.useSkew);
        EXPECT_EQ(v.offsets[1], KvVector2(2, -1));
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(VertexAnime, EqualityFollowsTheLeftSideFlag)
{
    // The two values share a skew but differ in flag and first corner, so the result depends on
    // which one stands on the left.
    KvVertexAnime a = skewed();
    KvVertexAnime b = skewed();
    b.useSkew = false;
    b.offsets[0] = KvVector2(9, 9);
    EXPECT_TRUE(a == b);  // compares the skews only
    EXPECT_FALSE(b == a); // compares the corners only
    EXPECT_EQ(a.ToString(),
              "offsets[i]: x: 0.500000 y: -0.500000  offsets[i]: x: 1.500000 y: -1.700000  "
              "offsets[i]: x: 0.000000 y: 0.000000  offsets[i]: x: 2.250000 y: 3.000000  ");
}
