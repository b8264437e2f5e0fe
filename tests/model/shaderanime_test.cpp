/*
 * Tests how a shader animation value binds its two cell slots, writes itself as XML, reads back
 * and compares. Each test builds a model with one map that holds the cell "noise". A slot keeps a
 * map id and name besides the bound cell, so a value read from XML is checked both for what it
 * bound and for what it would save again.
 */
#include "model/attr/value/shaderanime.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

namespace {
using valuetest::asCell;
using valuetest::readValue;
using valuetest::writtenValue;
} // namespace

TEST(ShaderAnime, SlotsOutsideZeroAndOneAreIgnored)
{
    valuetest::Model model;
    valuetest::Cell* cell = model.addMap("maps/a.kvce")->add("noise");
    KvShaderAnime v;
    // 2 and -1 are the nearest indices outside the range, and storing there must not spill into
    // slot 0 or 1.
    v.setCell(2, asCell(cell));
    v.setCell(-1, asCell(cell));
    EXPECT_EQ(v.getCell(0), nullptr);
    EXPECT_EQ(v.getCell(1), nullptr);
    v.setCell(1, asCell(cell));
    EXPECT_EQ(v.getCell(1), asCell(cell));
    EXPECT_EQ(v.getCell(2), nullptr);
    EXPECT_EQ(v.getCell(-1), nullptr);
}

TEST(ShaderAnime, WritesIdParametersAndBothSlots)
{
    valuetest::Model model;
    valuetest::Cell* cell = model.addMap("maps/a.kvce")->add("noise");
    KvShaderAnime v;
    v.id = "glow";
    v.param[0] = 0.5f;
    v.param[7] = -2;
    v.setCell(1, asCell(cell));
    // An unbound slot still gets its element, with map id -1 and an empty name. The bound one
    // carries 0, the id of the first map.
    EXPECT_EQ(writtenValue(v),
              "<value><id>glow</id><param0>0.5</param0><param1>0</param1><param2>0</param2>"
              "<param3>0</param3><param4>0</param4><param5>0</param5><param6>0</param6>"
              "<param7>-2</param7><map0><mapId>-1</mapId><name></name></map0>"
              "<map1><mapId>0</mapId><name>noise</name></map1></value>");
    EXPECT_EQ(v.ToString().rfind("id: glow \nparam[i]: 0.500000 \n", 0), 0u);
    EXPECT_NE(v.ToString().find("getCell( i )->name: noise \n"), std::string::npos);
    EXPECT_EQ(v.ToString().find("getCell( i )->name: noise \ngetCell"), std::string::npos);
}

TEST(ShaderAnime, LoadsSilentlyAndKeepsMissingSlotsForTheNextSave)
{
    kvtest::LogLines log;
    valuetest::Model model;
    model.addMap("maps/a.kvce")->add("noise");
    const std::string file = "<value><id>glow</id><param3>1.5</param3>"
                             "<map0><mapId>0</mapId><name>noise</name></map0>"
                             "<map1><mapId>0</mapId><name>gone</name></map1></value>";
    KvShaderAnime v;
    ASSERT_TRUE(readValue(file, v));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(gIgnoreCellmapValidationInCellAnimeLoader);
    EXPECT_EQ(v.id, "glow");
    EXPECT_EQ(v.param[3], 1.5f);
    ASSERT_NE(v.getCell(0), nullptr);
    EXPECT_EQ(v.getCell(1), nullptr);
    // No cell is called "gone", so slot 1 stays null, but its name survives. Dropping it would
    // lose the reference at the next save.
    EXPECT_EQ(v.map[1].name, "gone");
    EXPECT_NE(writtenValue(v).find("<map1><mapId>0</mapId><name>gone</name></map1>"),
              std::string::npos);

    // A slot in a map that failed to load stays unbound too.
    model.list[0]->loaded = false;
    // A fresh value is read, so no binding made for v can carry over.
    KvShaderAnime w;
    ASSERT_TRUE(readValue(file, w));
    EXPECT_EQ(w.getCell(0), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST(ShaderAnime, EqualityLooksAtParametersCellsAndId)
{
    valuetest::Model model;
    valuetest::Cell* cell = model.addMap("maps/a.kvce")->add("noise");
    KvShaderAnime a;
    KvShaderAnime b;
    b.map[0].name = "other"; // identities are not compared
    EXPECT_TRUE(a == b);
    b.setCell(0, asCell(cell));
    EXPECT_FALSE(a == b);
    // Copying a back removes the previous difference, so each comparison fails for one reason
    // only.
    b = a;
    b.id = "x";
    EXPECT_FALSE(a == b);
    b = a;
    b.param[5] = 1;
    EXPECT_FALSE(a == b);
}
