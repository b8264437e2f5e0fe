/*
 * Checks how a KvCellAnime value ties a stored identity, a map index plus a cell name, to a live
 * cell. Most tests build a small model of maps and cells, bind or read a value, then look at the
 * cell it resolves to, the XML it writes and the captured log lines. Saving refreshes the identity
 * from the live cell, while loading goes the other way and looks the cell up by index, then by
 * name. The model has to be filled before a value is read, because the lookup happens during the
 * read.
 */
#include "model/attr/value/cellanime.h"

#include "attrvaluefakes.h"
#include "support/hookscope.h"
#include "foundation/qtsupport/translations.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
using valuetest::asCell;
using valuetest::readValue;
using valuetest::writtenValue;

// The index 1 means the second map added, so tests that load this text put maps/b.kvce after
// maps/a.kvce and file "head" in the second one.
const char* const kHead = "<value><mapId>1</mapId><name>head</name></value>";
} // namespace

TEST(CellAnime, SaveTakesTheIdentityFromTheLiveCell)
{
    valuetest::Model model;
    model.addMap("maps/a.kvce");
    valuetest::Map* second = model.addMap("maps/b.kvce");
    valuetest::Cell* cell = second->add("head");

    KvCellAnime v(asCell(cell));
    EXPECT_EQ(v.mapId, -1); // filled by the save
    EXPECT_EQ(writtenValue(v), kHead);
    EXPECT_EQ(v.mapId, 1);
    EXPECT_EQ(v.name, "head");

    // Renamed, and its map moved to the front of the pack's list.
    cell->setName("face");
    // The swap moves maps/b.kvce from index 1 to index 0, so the next save must write 0. An index
    // remembered from the first save would now point at the wrong map.
    std::swap(model.list[0], model.list[1]);
    EXPECT_EQ(writtenValue(v), "<value><mapId>0</mapId><name>face</name></value>");

    // Once the cell is gone the stored identity is written as it stands.
    second->remove("head"); // the map still files it under its old name
    EXPECT_EQ(v.cell(), nullptr);
    EXPECT_EQ(writtenValue(v), "<value><mapId>0</mapId><name>face</name></value>");
}

TEST(CellAnime, ADeletedCellIsFoundAgainByNameOnTheNextLoad)
{
    kvtest::LogLines log;
    valuetest::Model model;
    model.addMap("maps/a.kvce");
    valuetest::Map* map = model.addMap("maps/b.kvce");
    KvCellAnime v(asCell(map->add("head")));
    // The text is taken while the cell is alive, so it holds index 1 and "head". The later load
    // depends on those two values and on nothing from the old cell object.
    const std::string saved = writtenValue(v);
    map->remove("head");
    EXPECT_EQ(v.cell(), nullptr);

    valuetest::Cell* again = map->add("head");
    EXPECT_EQ(v.cell(), nullptr); // nothing re-resolves a value in memory
    KvCellAnime loaded;
    EXPECT_TRUE(readValue(saved, loaded));
    EXPECT_EQ(loaded.cell(), asCell(again));
    EXPECT_TRUE(log.lines.empty());
}

TEST(CellAnime, ACellBeingDeletedNoLongerResolves)
{
    valuetest::Model model;
    valuetest::Cell* cell = model.addMap("maps/a.kvce")->add("head");
    KvCellAnime v(asCell(cell));
    // The flag hides the cell without dropping the binding: once it is cleared, the same value
    // resolves to the same cell with no new lookup.
    cell->setDeleting(true);
    EXPECT_EQ(v.cell(), nullptr);
    cell->setDeleting(false);
    EXPECT_EQ(v.cell(), asCell(cell));
}

TEST(CellAnime, WithoutACellModelNothingBinds)
{
    // The hook must be empty before the value is constructed, since the constructor is where a
    // cell gets bound. The scope object puts the earlier hook back at the end of the test.
    kvtest::HookScope noCells(&KvSetCellModel, nullptr);
    valuetest::Cell cell;
    KvCellAnime v(asCell(&cell));
    EXPECT_EQ(v.cell(), nullptr);
}

TEST(CellAnime, UnresolvedLoadsAreLoggedAndKeepTheIdentity)
{
    // The expected messages below are the translated texts, so without the table every case with a
    // message would fail for an unrelated reason.
    ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
    struct Case {
        const char* what;
        std::string body;
        std::function<void(valuetest::Model&)> setUp;
        std::string message; // the text with its arguments; empty: resolves without a line
        std::string mapIdText;
    };
    const std::string outOfList = "The cell map index of the reference cell is out of the list.";
    const Case cases[] = {
        {"index below the list", "<value><mapId>-1</mapId><name>head</name></value>", {},
         outOfList + "\n Cell map index: -1\n Cell name: head\n ", "-1"},
        {"index past the list", "<value><mapId>2</mapId><name>head</name></value>", {},
         outOfList + "\n Cell map index: 2\n Cell name: head\n ", "2"},
        {"no pack published", kHead, [](valuetest::Model& m) { m.serializing = false; },
         outOfList + "\n Cell map index: 1\n Cell name: head\n ", "1"},
        {"map not in the project", kHead, [](valuetest::Model& m) { m.list[1] = nullptr; },
         "The cell map file of the reference cell does not exist.\n Cell map index: 1\n"
         " Cell name: head\n ",
         "1"},
        {"map failed to load", kHead, [](valuetest::Model& m) { m.list[1]->loaded = false; },
         "The cell map of the reference cell is not loaded.\n Cell map: maps/b.kvce\n"
         " Cell name: head\n Cell map index: 1\n ",
         "1"},
        {"no such cell", "<value><mapId>1</mapId><name>hand</name></value>", {},
         "The reference cell could not be found.\n Cell map: maps/b.kvce\n Cell name: hand\n"
         " Cell map index: 1\n ",
         "1"},
        {"found", kHead, {}, "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::LogLines log;
        valuetest::Model model;
        model.addMap("maps/a.kvce");
        valuetest::Cell* head = model.addMap("maps/b.kvce")->add("head");
        // An empty std::function throws when called, and several cases leave setUp as {}.
        if (c.setUp)
            c.setUp(model);
        KvCellAnime v;
        // The read succeeds in the failing cases too. An unresolved cell is reported through the
        // log and a null cell(), not through the return value.
        EXPECT_TRUE(readValue(c.body, v));
        EXPECT_EQ(std::to_string(v.mapId), c.mapIdText);
        if (c.message.empty()) {
            EXPECT_EQ(v.cell(), asCell(head));
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        EXPECT_EQ(v.cell(), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        // rfind with start position 0 can match at the very beginning only, so this is a prefix
        // test; whatever the line holds after the message is left open.
        EXPECT_EQ(log.lines[0].rfind("3:" + c.message, 0), 0u) << log.lines[0];
    }
}

TEST(CellAnime, AFailedLookupKeepsThePreviousBinding)
{
    kvtest::LogLines log;
    valuetest::Model model;
    valuetest::Cell* hand = model.addMap("maps/a.kvce")->add("hand");
    KvCellAnime v(asCell(hand));
    // Index 0 is valid, so the lookup gets as far as the cell name, and the empty name matches no
    // cell in that map.
    EXPECT_TRUE(readValue("<value><mapId>0</mapId></value>", v));
    EXPECT_EQ(v.name, ""); // a missing element reads as the empty name
    EXPECT_EQ(v.cell(), asCell(hand));
    EXPECT_EQ(log.lines.size(), 2u); // the archive's missing "name", then the lookup
}

TEST(CellAnime, IgnoringValidationReadsTheIdentityOnly)
{
    kvtest::LogLines log;
    valuetest::Model model;
    model.addMap("maps/a.kvce");
    model.addMap("maps/b.kvce")->add("head");
    // This flag is global and is reset by hand right after the read, before the checks, so that it
    // does not carry over into later tests.
    gIgnoreCellmapValidationInCellAnimeLoader = true;
    KvCellAnime v;
    EXPECT_TRUE(readValue(kHead, v));
    gIgnoreCellmapValidationInCellAnimeLoader = false;
    EXPECT_EQ(v.mapId, 1);
    EXPECT_EQ(v.name, "head");
    // Map 1 does hold a "head", so a null cell here shows that the lookup was skipped rather than
    // that it failed.
    EXPECT_EQ(v.cell(), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST(CellAnime, EqualMeansTheSameLiveCell)
{
    valuetest::Model model;
    valuetest::Map* map = model.addMap("maps/a.kvce");
    valuetest::Cell* head = map->add("head");
    KvCellAnime a(asCell(head));
    KvCellAnime b(asCell(head));
    a.name = "one";
    b.name = "two";
    EXPECT_TRUE(a == b);
    KvCellAnime c;
    KvCellAnime d;
    c.name = "x";
    d.mapId = 4;
    // Both values have no cell, which makes them equal although one differs in name and the other
    // in map index.
    EXPECT_TRUE(c == d);
    EXPECT_FALSE(a == c);

    // How a pointer prints is up to the standard library, so the expected text is produced by the
    // same kind of stream instead of being spelled out.
    std::ostringstream address;
    address << static_cast<const void*>(asCell(head));
    EXPECT_EQ(a.ToString(), address.str());
    std::ostringstream null;
    null << static_cast<const void*>(nullptr);
    EXPECT_EQ(c.describe(), null.str());
}
