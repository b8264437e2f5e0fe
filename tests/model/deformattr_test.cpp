#include "model/attr/value/deformattr.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
using valuetest::asCell;
using valuetest::readValue;
using valuetest::writtenValue;

std::vector<KvVector2> loaded(const std::string& vsize, const std::string& vchg)
{
    KvDeformAttr v;
    v.verticeChgList.assign(3, KvVector2(9, 9)); // replaced by the load
    EXPECT_TRUE(readValue("<value><vsize>" + vsize + "</vsize><vchg>" + vchg + "</vchg></value>",
                          v));
    return v.verticeChgList;
}
} // namespace

TEST(DeformAttr, TheEncoderWritesMovedVerticesOnly)
{
    EXPECT_EQ(DeformEncoder({KvVector2(0, 0), KvVector2(1.5f, -2), KvVector2(0, 0),
                             KvVector2(0, 0.25f)}),
              "2 1 1.50 -2.00 3 0.00 0.25 ");
    EXPECT_EQ(DeformEncoder({}), "0 ");
    EXPECT_EQ(DeformEncoder(std::vector<KvVector2>(5)), "0 ");
    EXPECT_EQ(DeformEncoder({KvVector2(0.004f, 0)}), "1 0 0.00 0.00 ");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(DeformEncoder({KvVector2(0, nan)}).rfind("1 0 0.00 ", 0), 0u);
}

TEST(DeformAttr, SavesTheCountAndTheEncodedText)
{
    KvDeformAttr v;
    v.verticeChgList.assign(100, KvVector2());
    EXPECT_EQ(writtenValue(v), "<value><vsize>100</vsize><vchg>0 </vchg></value>");
    const std::vector<KvVector2> back = loaded("100", "0 ");
    ASSERT_EQ(back.size(), 100u);
    for (const KvVector2& offset : back)
        EXPECT_EQ(offset, KvVector2());

    v.verticeChgList = {KvVector2(0.004f, 0), KvVector2(), KvVector2(-1.25f, 3)};
    KvDeformAttr read;
    ASSERT_TRUE(readValue(writtenValue(v), read));
    EXPECT_EQ(read.verticeChgList,
              (std::vector<KvVector2>{KvVector2(), KvVector2(), KvVector2(-1.25f, 3)}));
}

TEST(DeformAttr, DamagedTextsYieldWhatWasReadBeforeTheDamage)
{
    kvtest::LogLines log;
    struct Case {
        const char* vsize;
        const char* vchg;
        std::vector<KvVector2> expected;
    };
    const Case cases[] = {
        {"3", "3 0 1.00 2.00", {KvVector2(1, 2), KvVector2(), KvVector2()}},
        {"2", "2 2 1 1 1 3 4", {KvVector2(), KvVector2(3, 4)}}, // index 2 lies past the end
        {"2", "1 -1 5 5", {KvVector2(), KvVector2()}},
        {"2", "2 0 1 x 1 2 2", {KvVector2(), KvVector2()}},
        {"2", "2 0 1 1  1 2 2", {KvVector2(1, 1), KvVector2()}}, // an empty token stops
        {"2", "many", {KvVector2(), KvVector2()}},
        {"2", "1 1 2.5abc 3", {KvVector2(), KvVector2(2.5f, 3)}},
        {"0", "1 0 1 1", {}},
        {"-4", "0 ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(c.vsize, c.vchg), c.expected) << c.vsize << " / " << c.vchg;
    EXPECT_TRUE(log.lines.empty());
}

TEST(DeformAttr, TheCellIsBoundByTheCallerAndNotCompared)
{
    valuetest::Model model;
    valuetest::Map* map = model.addMap("maps/a.kvce");
    valuetest::Cell* body = map->add("body");
    KvDeformAttr a(asCell(body));
    a.verticeChgList = {KvVector2(1, 2)};
    EXPECT_EQ(a.getMesh(), asCell(body));
    EXPECT_EQ(a.ToString(), " cell: body verticeChgList: #0 x: 1.000000 y: 2.000000  ");

    KvDeformAttr b;
    ASSERT_TRUE(readValue(writtenValue(a), b));
    EXPECT_EQ(b.getMesh(), nullptr);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.describe(), " cell: ??? verticeChgList: #0 x: 1.000000 y: 2.000000  ");
    b.setMesh(asCell(body));
    EXPECT_EQ(b.getMesh(), asCell(body));
    b.verticeChgList.push_back(KvVector2());
    EXPECT_FALSE(a == b);

    KvDeformAttr copy = a;
    map->remove("body");
    EXPECT_EQ(a.getMesh(), nullptr);
    EXPECT_EQ(copy.getMesh(), nullptr);
}
