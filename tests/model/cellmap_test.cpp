/*
 * Exercises cell maps from end to end: writing and reading their XML files, sharing images through
 * the project, editing the cell list, rescaling after an image size change and merging a changed
 * file into a living map. The fixture gives each test a temporary folder with a 64 by 32 sheet.png
 * and a project rooted there, and small builders produce map files that differ in one respect.
 * Hooks, the target version and the alias table are shared by the whole process, so they are put
 * back after each test. Death tests and the last rescale test run without the fixture and
 * therefore without its project.
 */
#include "model/cell/cellmap.h"
#include "model/object/sourcetreehook.h"

#include "foundation/files/path.h"
#include "foundation/qtsupport/translations.h"
#include "foundation/text/pseudonym.h"
#include "foundation/xml/xmloarchive.h"
#include "model/cell/cell.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/message/msgstore.h"
#include "model/options/option.h"
#include "model/project/versioncompat.h"

#include "cellprojectfixture.h"
#include "celltestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// The children of a cell map's root, as the current editor writes them.
const std::vector<std::string> kRootChildren = {
    "name",          "exportPath",        "generator",        "packed",
    "imagePath",     "pixelSize",         "overrideTexSettings", "wrapMode",
    "filterMode",    "imagePathAtImport", "packInfoFilePath", "texPackSettings",
    "cells",         "useCellMapOptOption", "cellMapOptOption"};

class CellMapFile : public ::testing::Test {
protected:
    // Loaded once for the whole suite, since the tests change no translation; several checks
    // compare text that goes through this table.
    static void SetUpTestSuite() { qtliblayer::KvLoadTextTranslations(1); }
    // The size equals the pixelSize that requiredChildren() writes, so a plain load raises no
    // question about a changed image size.
    void SetUp() override { writeSheet("sheet.png", 64, 32); }
    // Both settings outlive the test object. A target of v6_0 or an alias for sheet.png left
    // behind would change what later tests save and load.
    void TearDown() override
    {
        KvSetEditorVersionToSave(KvEditorVersionId::v7_5_0);
        KvPseudonym::getInstance()->clear();
    }

    // Each test starts without these and leaves them as it found them.
    kvtest::HookScopeOf<&KvCellMap::setResizeCellMapsHook> m_resizeMaps{
        &KvCellMap::setResizeCellMapsHook, nullptr};
    kvtest::HookScopeOf<&KvCellMap::setResizeAnimationsHook> m_resizeAnimations{
        &KvCellMap::setResizeAnimationsHook, nullptr};
    kvtest::HookScopeOf<&KvCellMap::setEmitterCellMapNamesHook> m_emitterMaps{
        &KvCellMap::setEmitterCellMapNamesHook, nullptr};
    kvtest::HookScopeOf<&KvSetRemoveObjectFromSourceTreeHook> m_sourceTree{
        &KvSetRemoveObjectFromSourceTreeHook, nullptr};
    kvtest::HookScopeOf<&KvSetFallbackMessageBox> m_fallback{&KvSetFallbackMessageBox, nullptr};

    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this function but not
    // the calling test.
    void writeSheet(const std::string& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(QString::fromStdString(path(name)), "png"));
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // The caller gets a heap cell and normally hands it to a map with addCell. The tests delete by
    // hand just the cells that a map refused or that were removed and not added again.
    static KvCell* cell(const std::string& name, KvPoint2 pos = {}, KvPoint2 size = {32, 32})
    {
        auto* c = new KvCell();
        c->setName(name);
        c->pos = pos;
        c->size = size;
        return c;
    }

    // A cell map file around the given root children.
    std::string writeMap(const std::string& name, const std::string& children,
                         const std::string& root = "KelvoraCellMap")
    {
        const std::string file = path(name);
        kvtest::writeFile(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root +
                                    " version=\"2.02.00\">" + children + "</" + root + ">\n");
        return file;
    }

    // Gives the smallest set of root children used here, leaving out the one named by skip. For
    // example, skip "cells" yields the name and the other five elements, to which a test can
    // append its own cell list. The name element is not part of the table, so it cannot be
    // skipped.
    static std::string requiredChildren(const std::string& skip = {})
    {
        const std::pair<const char*, const char*> parts[] = {
            {"imagePath", "<imagePath>sheet.png</imagePath>"},
            {"pixelSize", "<pixelSize>64 32</pixelSize>"},
            {"imagePathAtImport", "<imagePathAtImport/>"},
            {"packInfoFilePath", "<packInfoFilePath/>"},
            {"texPackSettings", "<texPackSettings/>"},
            {"cells", "<cells><cell><name>a</name><pos>0 0</pos><size>8 8</size>"
                      "<pivot>0 0</pivot><rotated>0</rotated></cell></cells>"},
        };
        std::string text = "<name>m</name>";
        for (const auto& [name, xml] : parts)
            if (skip != name)
                text += xml;
        return text;
    }

    // A loaded image listed in the project, as cell maps find their images.
    KvImage* listedImage(const std::string& name)
    {
        // The image must be loaded and registered before a map uses it. The load is checked with
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        auto* image = new KvImage(name);
        EXPECT_TRUE(image->load());
        project.addResource(image);
        return image;
    }

    // Looks for the text anywhere in a line, so callers add a prefix or a trailing space where a
    // loose match would be ambiguous.
    static bool hasLine(const kvtest::LogLines& log, const std::string& text)
    {
        return std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    // Must stay above project, which is constructed from it: members are initialised in the order
    // of their declaration.
    std::string dir = kvtest::makeTempDir("cellmap");
    kvtest::CellProject project{dir};
};

// Answers every message box with one answer and counts the questions.
struct Answer {
    // The installed function keeps the address of this object, so the object must stay where it is
    // and outlive every question. The fixture's m_fallback replaces the function once the test is
    // over.
    explicit Answer(KvQueryResult answer)
    {
        KvSetFallbackMessageBox([this, answer](KvMsgDlgType, const std::string& text, unsigned) {
            ++asked;
            lastText = text;
            return answer;
        });
    }
    int asked = 0;
    std::string lastText;
};
} // namespace

TEST_F(CellMapFile, CurrentVersionWritesTheRootAndChildrenInOrder)
{
    KvCellMap map;
    map.setName("m");
    map.addCell(cell("b"));
    map.addCell(cell("a"));
    ASSERT_TRUE(map.saveToFileIndependently(path("m.kvce")));
    const std::string xml = kvtest::readFile(path("m.kvce"));
    EXPECT_NE(xml.find("<KelvoraCellMap version=\"2.02.00\""), std::string::npos) << xml;
    EXPECT_EQ(kvtest::childNames(xml), kRootChildren);
    EXPECT_EQ(kvtest::childNames(xml, "cells"), (std::vector<std::string>{"cell", "cell"}));
    // The user's order, not the name order.
    EXPECT_LT(xml.find("<name>b</name>"), xml.find("<name>a</name>"));
    EXPECT_NE(xml.find("<generator>Kelvora</generator>"), std::string::npos);
    EXPECT_NE(xml.find("<filterMode>linear</filterMode>"), std::string::npos);
    EXPECT_NE(xml.find("<wrapMode>clamp</wrapMode>"), std::string::npos);
    EXPECT_NE(xml.find("<shapePadding>8</shapePadding>"), std::string::npos);
}

TEST_F(CellMapFile, OlderTargetsLeaveOutTheOptimiserOptions)
{
    KvCellMap map;
    map.setName("m");
    KvSetEditorVersionToSave(KvEditorVersionId::v7_3_2);
    ASSERT_TRUE(map.saveToFileIndependently(path("old.kvce")));
    const std::string xml = kvtest::readFile(path("old.kvce"));
    EXPECT_NE(xml.find("version=\"2.01.01\""), std::string::npos) << xml;
    // The two optimiser elements stand last in kRootChildren, so dropping two of its fifteen names
    // leaves the thirteen expected. A new root child appended to that list would shift this cut.
    std::vector<std::string> expected(kRootChildren.begin(), kRootChildren.end() - 2);
    EXPECT_EQ(kvtest::childNames(xml), expected);

    // The format version in the root follows the chosen target: 2.01.01 for v7_3_2 above, 2.00.00
    // for v6_0 here.
    KvSetEditorVersionToSave(KvEditorVersionId::v6_0);
    map.saveToFileIndependently(path("older.kvce"));
    EXPECT_NE(kvtest::readFile(path("older.kvce")).find("version=\"2.00.00\""), std::string::npos);
}

TEST_F(CellMapFile, EmptyMapRoundTrips)
{
    KvCellMap map;
    map.setName("empty");
    ASSERT_TRUE(map.saveToFileIndependently(path("empty.kvce")));
    // The element is written even with no cells in it, which matters because a file without it
    // fails to load.
    EXPECT_NE(kvtest::readFile(path("empty.kvce")).find("<cells />"), std::string::npos);
    KvCellMap back;
    EXPECT_TRUE(back.loadFromFile(path("empty.kvce"), KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(back.getCells().empty());
}

TEST_F(CellMapFile, EachRequiredElementFailsTheLoadWhenMissing)
{
    // imagePathAtImport is left out of this list on purpose: its absence is logged but tolerated,
    // as the second half of the test shows.
    for (const char* required :
         {"imagePath", "pixelSize", "packInfoFilePath", "texPackSettings", "cells"}) {
        kvtest::LogLines log;
        const std::string file = writeMap("req.kvce", requiredChildren(required));
        KvCellMap map;
        map.filePath = file;
        EXPECT_FALSE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption)) << required;
        EXPECT_TRUE(hasLine(log, "3:Failed to read cell structure in cell map: " + file))
            << required;
        // The trailing space ends the element name. Without it, a search for "name:imagePath"
        // would also match a line about imagePathAtImport.
        EXPECT_TRUE(hasLine(log, "name:" + std::string(required) + " ")) << required;
    }
    kvtest::LogLines log;
    const std::string file = writeMap("opt.kvce", requiredChildren("imagePathAtImport"));
    KvCellMap map;
    EXPECT_TRUE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    EXPECT_TRUE(hasLine(log, "name:imagePathAtImport "));
    EXPECT_NE(map.findCellByName("a"), nullptr);
    EXPECT_EQ(map.getImgSize(), KvPoint2(64, 32));
}

TEST_F(CellMapFile, FailedLoadIsToldToTheMessageStore)
{
    KvMsgStore::Buffer buffer;
    KvMsgStore::setBuffer(&buffer);
    const std::string file = writeMap("bad.kvce", requiredChildren("cells"));
    KvCellMap map;
    EXPECT_FALSE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    ASSERT_EQ(buffer.m_messages.size(), 1);
    EXPECT_EQ(buffer.m_messages[0].getMain(), KvMsg::Main::CantRead);
    EXPECT_EQ(buffer.m_messages[0].getSub(), KvMsg::Sub::CellMap);
    EXPECT_EQ(buffer.m_messages[0].getDesc().toStdString(), file);
}

TEST_F(CellMapFile, UnreadableFileComesBackMissingAndClean)
{
    // The foreign root makes the load fail, yet createFromFile still returns an object. Callers
    // tell the failure by the missing flag, not by a null pointer.
    const std::string file = writeMap("p.kvce", requiredChildren(), "KelvoraProject");
    std::unique_ptr<KvCellMap> map(
        KvCellMap::createFromFile(file, KvFileObject::s_defaultFileIoOption));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->missing);
    EXPECT_FALSE(map->isDirty());
    EXPECT_TRUE(map->getCells().empty());
}

TEST_F(CellMapFile, DuplicateCellNamesKeepTheFirst)
{
    kvtest::LogLines log;
    const std::string twice =
        "<cells><cell><name>a</name><pos>1 1</pos></cell><cell><name>a</name><pos>2 2</pos>"
        "</cell><other><name>b</name></other></cells>";
    // The list has three children: "a" at 1 1, "a" again at 2 2, and an element called other with
    // the name "b". The second "a" is refused, which leaves two cells, and the load as a whole
    // still succeeds.
    std::string children = requiredChildren("cells") + twice;
    const std::string file = writeMap("dup.kvce", children);
    KvCellMap map;
    map.filePath = file;
    EXPECT_TRUE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    ASSERT_NE(map.findCellByName("a"), nullptr);
    EXPECT_EQ(map.findCellByName("a")->pos, KvPoint2(1, 1));
    // Every child counts as a cell, whatever its name.
    EXPECT_NE(map.findCellByName("b"), nullptr);
    EXPECT_EQ(map.getCellList().size(), 2u);
    EXPECT_TRUE(hasLine(log, "3:addCell failed. \"a\" already exists in " + file + "."));
}

TEST_F(CellMapFile, TextureModesReadForgivingly)
{
    const std::string file = writeMap(
        "modes.kvce", requiredChildren() + "<overrideTexSettings>1</overrideTexSettings>"
                                           "<wrapMode>spiral</wrapMode><filterMode>blur</filterMode>");
    KvCellMap map;
    ASSERT_TRUE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    // Unknown words do not fail the load, but the two modes differ: an unknown wrap mode is kept
    // as invalid, while an unknown filter mode falls back to linear.
    EXPECT_EQ(map.wrapMode, KvTexWrapMode::invalid);
    EXPECT_EQ(map.filterMode, KvTexFilterMode::linear);
    EXPECT_TRUE(map.overrideTexSettingsRead);

    KvCellMap plain;
    ASSERT_TRUE(plain.loadFromFile(writeMap("plain.kvce", requiredChildren()),
                                   KvFileObject::s_defaultFileIoOption));
    EXPECT_FALSE(plain.overrideTexSettingsRead);
    EXPECT_EQ(plain.wrapMode, KvTexWrapMode::clamp);
    // Without an override the project's modes apply.
    EXPECT_EQ(plain.getWrapMode(), KvTexWrapMode::repeat);
    EXPECT_EQ(plain.getFilterMode(), KvTexFilterMode::nearlest);
    // This map was read with the override set to 1, so getWrapMode returns its own field. The
    // plain map holds clamp in its field and still answers repeat, the project's mode.
    map.wrapMode = KvTexWrapMode::mirror;
    EXPECT_EQ(map.getWrapMode(), KvTexWrapMode::mirror);
}

TEST_F(CellMapFile, ForeignRootIsRefusedSilently)
{
    kvtest::LogLines log;
    const std::string file = writeMap("foreign.kvce", requiredChildren(), "KelvoraProject");
    KvCellMap map;
    EXPECT_FALSE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    // A wrong root is turned down without a log line, unlike a missing element inside the right
    // root, which is logged by name.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CellMapFile, LoadComputesUvsAndSharesTheImage)
{
    const std::string file = writeMap("uv.kvce", requiredChildren());
    KvCellMap first;
    KvCellMap second;
    ASSERT_TRUE(first.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    ASSERT_TRUE(second.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    ASSERT_NE(first.getImage(), nullptr);
    EXPECT_EQ(first.getImage(), second.getImage());
    EXPECT_EQ(first.getImage()->refCount(), 2);
    EXPECT_EQ(project.resources.size(), 1u);
    // Cell "a" starts at 0 0 and is 8 by 8, so its last corner is at pixel 8 8. In the 64 by 32
    // image that is 8/64 = 0.125 across and 8/32 = 0.25 down.
    EXPECT_EQ(first.findCellByName("a")->uvs[3], KvVector2(8 / 64.f, 8 / 32.f));

    // Starts as true so that the false below proves setImage wrote the result. The second map
    // still holds the image at that point, so it must stay in the project.
    bool removed = true;
    first.setImage(nullptr, {}, nullptr, true, &removed);
    EXPECT_FALSE(removed);
    int treeRemovals = 0;
    // Installed between the two releases, so the count covers the second one, where the last
    // holder lets go and the image leaves both the tree and the project.
    KvSetRemoveObjectFromSourceTreeHook([&](KvObject*) { ++treeRemovals; });
    second.setImage(nullptr, {}, nullptr, true, &removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(treeRemovals, 1);
    EXPECT_TRUE(project.resources.empty());
}

TEST_F(CellMapFile, MissingImageIsToldButTheMapLoads)
{
    KvMsgStore::Buffer buffer;
    KvMsgStore::setBuffer(&buffer);
    std::string children = requiredChildren();
    // "sheet.png" is nine characters long, which is the 9 here. The imagePath element comes before
    // any other mention, so the first match is the right one.
    children.replace(children.find("sheet.png"), 9, "gone.png");
    KvCellMap map;
    EXPECT_TRUE(map.loadFromFile(writeMap("gone.kvce", children),
                                 KvFileObject::s_defaultFileIoOption));
    ASSERT_EQ(buffer.m_messages.size(), 1);
    EXPECT_EQ(buffer.m_messages[0].getSub(), KvMsg::Sub::Image);
    EXPECT_EQ(buffer.m_messages[0].getDesc().toStdString(), "gone.png");
    ASSERT_NE(map.getImage(), nullptr);
    EXPECT_TRUE(map.getImage()->missing);
    // The placeholder has the map's size, so nothing asks about a new size.
    EXPECT_EQ(map.getImage()->getSize(), KvPoint2(64, 32));
}

TEST_F(CellMapFile, AbsoluteImagePathBecomesRelativeAndMarksTheMap)
{
    kvtest::LogLines log;
    std::string children = requiredChildren();
    children.replace(children.find("sheet.png"), 9, path("sheet.png"));
    KvCellMap map;
    const std::string file = writeMap("abs.kvce", children);
    map.filePath = file;
    ASSERT_TRUE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    EXPECT_EQ(map.imagePath, "sheet.png");
    // The path in memory now differs from the one in the file, and this flag records that the load
    // itself caused the difference.
    EXPECT_TRUE(map.changedWhileLoading);
    EXPECT_TRUE(hasLine(log, "1:<imagePath> was converted to relative path in " + file));
}

TEST_F(CellMapFile, ImagePathPassesTheAliasTable)
{
    // The alias target has the same size as sheet.png, so following the alias does not also bring
    // up a size change.
    writeSheet("renamed.png", 64, 32);
    KvPseudonym::getInstance()->set("sheet.png", "renamed.png");
    KvCellMap map;
    ASSERT_TRUE(map.loadFromFile(writeMap("alias.kvce", requiredChildren()),
                                 KvFileObject::s_defaultFileIoOption));
    EXPECT_EQ(map.imagePath, "renamed.png");
    EXPECT_TRUE(map.changedWhileLoading);
    EXPECT_TRUE(map.getImage()->isValid());
}

TEST_F(CellMapFile, CellListOperations)
{
    kvtest::LogLines log;
    KvCellMap map;
    KvCell* a = cell("a");
    KvCell* c = cell("c");
    map.addCell(a);
    map.addCell(c);
    KvCell stranger;
    stranger.setName("s");
    KvCell* b = cell("b");
    map.addCell(b, &stranger); // not in the map: appended
    KvCell* d = cell("d");
    // The second argument is the cell to insert before. The list goes from a, c to a, c, b with
    // the append above, and then to a, d, c, b.
    map.addCell(d, c);
    EXPECT_EQ(map.getCellList(), (std::vector<KvCell*>{a, d, c, b}));

    EXPECT_EQ(map.prevCell(a), nullptr);
    EXPECT_EQ(map.nextCell(b), nullptr);
    EXPECT_EQ(map.nextCell(a), d);
    EXPECT_EQ(map.prevCell(c), d);
    // A cell that is not in the map counts as standing before the first one: its next cell is a
    // and it has no previous cell. A null cell has no next one either.
    EXPECT_EQ(map.nextCell(&stranger), a);
    EXPECT_EQ(map.prevCell(&stranger), nullptr);
    EXPECT_EQ(map.nextCell(nullptr), nullptr);

    std::string suggestion;
    // A cell's own current name also counts as taken, so renaming "a" to "a" fails and the first
    // free numbered name is offered.
    EXPECT_FALSE(map.changeCellName(a, "a", &suggestion));
    EXPECT_EQ(suggestion, "a_1");
    EXPECT_TRUE(map.changeCellName(a, "z", nullptr));
    // Renaming leaves the order alone: the cell is now called "z" but is still first in the list.
    EXPECT_EQ(map.getCellList().front(), a);
    EXPECT_EQ(map.getUniqueCellName("cell_009"), "cell_009");

    KvCell* other = cell("z");
    map.addCell(other);
    EXPECT_TRUE(hasLine(log, "addCell failed. \"z\" already exists in"));
    // A refused cell gets no back pointer to the map and stays with the caller, hence the delete
    // that follows.
    EXPECT_EQ(other->map, nullptr);
    delete other;

    // Removal detaches the cell without freeing it: the map pointer is cleared and the cell is
    // marked as being deleted. Adding it again clears the mark and puts it at the end, not back in
    // its old place.
    map.removeCell(d);
    EXPECT_EQ(d->map, nullptr);
    EXPECT_TRUE(d->isDeleting());
    EXPECT_EQ(map.findCellByName("d"), nullptr);
    map.addCell(d);
    EXPECT_FALSE(d->isDeleting());
    EXPECT_EQ(map.getCellList().back(), d);

    c->pos = KvPoint2(3, 4);
    c->pivot = KvVector2(0.5f, 0);
    // Position and size alone are compared when no pivot is given. With one, the pivot must match
    // too, so 0 0 finds nothing for a cell whose pivot is 0.5 0.
    EXPECT_EQ(map.findCell(KvPoint2(3, 4), KvPoint2(32, 32)), c);
    const KvVector2 other_pivot(0, 0);
    EXPECT_EQ(map.findCell(KvPoint2(3, 4), KvPoint2(32, 32), &other_pivot), nullptr);
}

TEST_F(CellMapFile, SettingAnImageOfAnotherSizeAsksOnce)
{
    int requests = 0;
    KvCellMap::setResizeCellMapsHook([&](const KvPoint2& from, const KvPoint2& to, KvCellMap*) {
        ++requests;
        EXPECT_EQ(from, KvPoint2(100, 100));
        EXPECT_EQ(to, KvPoint2(64, 32));
    });
    KvImage& image = *listedImage("sheet.png");

    KvCellMap fresh; // pixel size 0, 0
    // A size of 0 0 means that none is known yet, so the map takes over the image's size without
    // asking.
    fresh.setImage(&image);
    EXPECT_EQ(fresh.getImgSize(), KvPoint2(64, 32));
    KvCellMap same;
    same.pixelSize = KvPoint2(64, 32);
    same.setImage(&image);
    EXPECT_EQ(requests, 0);

    KvCellMap other;
    other.pixelSize = KvPoint2(100, 100);
    other.setImage(&image);
    EXPECT_EQ(requests, 1);
    int callbacks = 0;
    KvCellMap third;
    third.pixelSize = KvPoint2(100, 100);
    // A callback passed to the call stands in for the shared hook: callbacks rises to 1 while
    // requests stays at 1 from the map before.
    third.setImage(&image, [&](KvCellMap*, KvCellMapChangeImage*, const KvPoint2&,
                               const KvPoint2&, bool*) { ++callbacks; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(requests, 1);
    // The four maps share one image, so each has to let go of it. The reference to it must not be
    // used after this loop, since the last release deletes the image.
    for (KvCellMap* map : {&fresh, &same, &other, &third})
        map->setImage(nullptr);
}

TEST_F(CellMapFile, ChangedImageSizeYesScalesTheCellsAndTheAnimations)
{
    Answer answer(KvQueryResult_Yes);
    KvCellMap map;
    map.filePath = "m.kvce";
    // The field already holds the new size, yet the cells below still get scaled, so the factors
    // come from the two sizes passed in and not from this field.
    map.pixelSize = KvPoint2(200, 50);
    KvCell* c = cell("c", KvPoint2(10, 10), KvPoint2(20, 20));
    c->ismesh = true;
    c->outerPoint = {KvVector2(3, 3)};
    map.addCell(c);
    // This pointer and the one passed to addAnimeReference are made-up addresses that serve as
    // identities. They may be passed along and compared but not dereferenced, which is why the
    // owner hook returns the animation without looking at its argument.
    auto* animation = reinterpret_cast<KvAnimation*>(0x40);
    kvtest::HookScope owner(&KvCell::setPartAnimeOwnerHook,
                            [&](KvPartAnime*) { return animation; });
    c->addAnimeReference(reinterpret_cast<KvPartAnime*>(0x41));
    std::vector<KvAnimation*> resized;
    KvVector3 scale;
    KvCellMap::setResizeAnimationsHook(
        [&](const std::vector<KvAnimation*>& list, const KvVector3& s, KvCellMap*) {
            resized = list;
            scale = s;
        });
    bool carryOn = false;
    KvCellMap::onImageSizeDifferent(&map, KvPoint2(100, 100), KvPoint2(200, 50), &carryOn);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_NE(answer.lastText.find("m.kvce"), std::string::npos) << answer.lastText;
    EXPECT_NE(answer.lastText.find("100 x 100"), std::string::npos) << answer.lastText;
    EXPECT_TRUE(carryOn);
    // The factors are 200/100 = 2 across and 50/100 = 0.5 down, so position 10 10 becomes 20 5 and
    // size 20 20 becomes 40 10. The outer point 3 3 would become 6 1.5 and ends at 6 1, cut to a
    // whole pixel.
    EXPECT_EQ(c->pos, KvPoint2(20, 5));
    EXPECT_EQ(c->size, KvPoint2(40, 10));
    EXPECT_EQ(c->outerPoint[0], KvVector2(6, 1));
    EXPECT_EQ(map.getImgSize(), KvPoint2(200, 50));
    EXPECT_EQ(resized, (std::vector<KvAnimation*>{animation}));
    // The animations get the same two factors, with 1 for depth because an image has none.
    EXPECT_EQ(scale, KvVector3(2, 0.5f, 1));
}

TEST_F(CellMapFile, ChangedImageSizeNoKeepsTheCellsAndCancelKeepsTheOldSize)
{
    for (KvQueryResult reply : {KvQueryResult_No, KvQueryResult_Cancel}) {
        Answer answer(reply);
        KvCellMap map;
        map.pixelSize = KvPoint2(100, 100);
        KvCell* c = cell("c", KvPoint2(10, 10), KvPoint2(20, 20));
        map.addCell(c);
        // Gives a baseline for the old size. The left edge lies at 10/100 = 0.1; with No the
        // pixels stay while the width becomes 200, so it moves to 10/200 = 0.05. Cancel must leave
        // the old values untouched.
        c->calcUvs();
        const auto oldUvs = c->uvs;
        // Starts as true so that Cancel has to write false itself.
        bool carryOn = true;
        KvCellMap::onImageSizeDifferent(&map, KvPoint2(100, 100), KvPoint2(200, 50), &carryOn);
        EXPECT_EQ(c->pos, KvPoint2(10, 10));
        EXPECT_EQ(c->size, KvPoint2(20, 20));
        if (reply == KvQueryResult_No) {
            EXPECT_TRUE(carryOn);
            EXPECT_EQ(map.getImgSize(), KvPoint2(200, 50));
            EXPECT_NE(c->uvs, oldUvs);
        } else {
            EXPECT_FALSE(carryOn);
            EXPECT_EQ(map.getImgSize(), KvPoint2(100, 100));
            EXPECT_EQ(c->uvs, oldUvs);
        }
    }
}

TEST_F(CellMapFile, ReloadMergesTheFileIntoTheLivingMap)
{
    const std::string file = path("live.kvce");
    const std::string before =
        "<cells><cell><name>keep</name><pos>1 1</pos><size>4 4</size><pivot>0.25 0.25</pivot>"
        "<rotated>0</rotated><ismesh>0</ismesh></cell>"
        "<cell><name>gone</name><pos>0 0</pos><size>2 2</size><pivot>0 0</pivot>"
        "<rotated>0</rotated></cell></cells>";
    writeMap("live.kvce", requiredChildren("cells") + before);
    KvCellMap map;
    map.filePath = file;
    ASSERT_TRUE(map.loadFromFile(file, KvFileObject::s_defaultFileIoOption));
    KvCell* keep = map.findCellByName("keep");
    KvCell* gone = map.findCellByName("gone");
    // The tag is set in memory and is not in either version of the file, so finding it after the
    // reload shows that the cell was updated in place, not rebuilt.
    keep->tags().insert("mine");

    const std::string after =
        "<cells><cell><name>new</name><pos>5 5</pos><size>3 3</size><pivot>0 0</pivot>"
        "<rotated>0</rotated></cell>"
        "<cell><name>keep</name><pos>9 9</pos><size>4 4</size><rotated>0</rotated></cell>"
        "</cells>";
    writeMap("live.kvce", requiredChildren("cells") + after + "<packed>1</packed>");
    int reloads = 0;
    {
        // The inner block limits the counting hook to this one reload, and comparing with &map
        // leaves reloads of other objects out of the count.
        kvtest::HookScope reloaded(&KvFileObject::setOnReloadHook,
                                   [&](std::type_index, KvFileObject* o,
                                       const KvFileIoOption*) { reloads += o == &map; });
        EXPECT_TRUE(map.reload(nullptr));
    }

    EXPECT_EQ(map.findCellByName("keep"), keep);
    EXPECT_EQ(keep->pos, KvPoint2(9, 9));
    EXPECT_EQ(keep->pivot, KvVector2(0.25f, 0.25f)); // no pivot in the new file
    EXPECT_TRUE(keep->hasTag("mine"));
    KvCell* added = map.findCellByName("new");
    ASSERT_NE(added, nullptr);
    // The new file lists "new" first, but cells already in the map keep their places and added
    // ones go to the end.
    EXPECT_EQ(map.getCellList().back(), added);
    EXPECT_EQ(added->map, &map);
    EXPECT_EQ(map.findCellByName("gone"), nullptr);
    // The cell that vanished from the file is detached but not freed, so pointers held elsewhere
    // can still read its state. That leaves the test to delete it at the end.
    EXPECT_TRUE(gone->isDeleting());
    EXPECT_EQ(gone->map, nullptr);
    EXPECT_TRUE(map.packed);
    EXPECT_FALSE(map.reloading);
    EXPECT_EQ(reloads, 1);
    // The added cell runs from 5 5 over 3 by 3 pixels, so its last corner is at 8 8. This shows
    // that the reload computes texture coordinates for new cells as well.
    EXPECT_EQ(added->uvs[3], KvVector2(8 / 64.f, 8 / 32.f));
    delete gone;
}

TEST_F(CellMapFile, PivotCheckOnSaveLogsOffPixelPivots)
{
    KvOption* options = KvOption::getInstance();
    options->getValues<bool>()["edit.AdjustCellPivotToPixelUnit"] = true;
    kvtest::LogLines log;
    KvCellMap map;
    map.addCell(cell("odd", {}, KvPoint2(3, 3)));
    map.addCell(cell("even", {}, KvPoint2(4, 4)));
    map.saveToFileIndependently(path("pivot.kvce"));
    // The options object is shared by all tests, so the switch goes off again right after the save
    // that needs it.
    options->getValues<bool>()["edit.AdjustCellPivotToPixelUnit"] = false;
    // A pivot of 0 0 is the centre of the cell. For 3 by 3 pixels that is 1.5 1.5, between pixels,
    // and gets logged; for 4 by 4 it is 2 2, a whole pixel, and does not.
    EXPECT_TRUE(hasLine(log, "2:Invalid Pivot -> odd Pivot[0.000000,0.000000] Pixel[1.500000,1.500000]"));
    EXPECT_FALSE(hasLine(log, "Invalid Pivot -> even"));
}

// Setting the image a map holds again keeps it: releasing it first would delete it.
TEST_F(CellMapFile, SettingTheImageItHoldsAgainKeepsIt)
{
    KvCellMap map;
    KvImage* image = listedImage("sheet.png");
    map.setImage(image);
    bool removed = true;
    map.setImage(image, {}, nullptr, false, &removed);
    EXPECT_FALSE(removed);
    EXPECT_EQ(map.getImage(), image);
    // Setting the same image again must not count the map twice, or the release below would leave
    // the image in the project.
    EXPECT_EQ(image->refCount(), 1);
    EXPECT_EQ(project.getResource("sheet.png"), image);
    map.setImage(nullptr);
    EXPECT_EQ(project.getResource("sheet.png"), nullptr);
}

TEST_F(CellMapFile, SameImageCellsPairWithTheFirstInNameOrder)
{
    KvCellMap map;
    map.setImage(listedImage("sheet.png"));
    KvCell* first = cell("a", KvPoint2(0, 0), KvPoint2(8, 8));
    KvCell* second = cell("b", KvPoint2(8, 0), KvPoint2(8, 8));
    KvCell* third = cell("c", KvPoint2(16, 0), KvPoint2(8, 8));
    KvCell* shifted = cell("d", KvPoint2(16, 0), KvPoint2(8, 8));
    // The pivot is the one thing apart from the name that sets this cell off from "c". It covers
    // the same pixels, so its absence from the pairs shows that the pivot is compared too.
    shifted->pivot = KvVector2(0.5f, 0);
    // The cells go in as c, d, b, a, so that pairing by list order would make "c" the first
    // partner. The expected pairs start from "a", which comes first by name.
    for (KvCell* c : {third, shifted, second, first})
        map.addCell(c);
    std::vector<std::pair<KvCell*, KvCell*>> pairs;
    EXPECT_TRUE(map.getSameImageCells(pairs));
    EXPECT_EQ(pairs, (std::vector<std::pair<KvCell*, KvCell*>>{{first, second}, {first, third}}));
    EXPECT_EQ(first->getBitsHash(), 0);
    map.setImage(nullptr);
}

TEST_F(CellMapFile, BatchOperationsReportWhetherEveryCellDidIt)
{
    KvCellMap map;
    // With no cells there is nothing that could fail, so the answer is true.
    EXPECT_TRUE(map.fitToImageAll());
    map.addCell(cell("a"));
    EXPECT_FALSE(map.fitToImageAll()); // no image
    EXPECT_TRUE(map.savePivotAll());
    // The pivot is already saved from the line before, so a second save has nothing to do and
    // counts as not done.
    EXPECT_FALSE(map.savePivotAll());
    EXPECT_TRUE(map.restorePivotAll());
    EXPECT_FALSE(map.compressOneColorAll(true));
}

TEST_F(CellMapFile, EffectsThatUseTheMapAreFoundOnce)
{
    KvFileObject first, second, third;
    project.effects = {&first, &second, &third};
    // The first effect names the map twice and must count once. The second gives "fx" without the
    // extension, which must not match. The map lies in a folder, so the match is on its file name,
    // not on its whole path.
    KvCellMap::setEmitterCellMapNamesHook([&](KvFileObject* effect) -> std::vector<std::string> {
        if (effect == &first)
            return {"other.kvce", "fx.kvce", "fx.kvce"};
        if (effect == &third)
            return {"fx.kvce"};
        return {"fx"};
    });
    KvCellMap map;
    map.filePath = "maps/fx.kvce";
    std::vector<KvFileObject*> found;
    EXPECT_EQ(map.getEffectReferences(&found), 2);
    EXPECT_EQ(found, (std::vector<KvFileObject*>{&first, &third}));
    // The list is optional: with null, the call still returns the count.
    EXPECT_EQ(map.getEffectReferences(nullptr), 2);
}

TEST_F(CellMapFile, PathsAndFileIdentity)
{
    project.cellMapDir = "maps";
    KvCellMap map;
    map.filePath = "a.kvce";
    EXPECT_EQ(map.projRelPath(), "maps/a.kvce");
    EXPECT_EQ(KvCellMap::defaultFileExtension(), "kvce");
    EXPECT_EQ(map.getFileFilter(), "CellMap files (*.kvce)");
    EXPECT_TRUE(KvCellMap::validateEditable(&map));
    EXPECT_FALSE(KvCellMap::validateEditable(nullptr));
    EXPECT_EQ(map.getTexSize(), KvPoint2(0, 0));

    // A new map starts from the project's packing settings.
    project.packSettings.margin = 7;
    EXPECT_EQ(KvCellMap().texPackSettings.margin, 7);
}

// Uses TEST and not TEST_F because the fixture would set up a project. The statement runs in a
// child process, so nothing it does is visible in this one.
TEST(CellMapDeathTest, LoadingWithoutACurrentProjectIsAProgrammingError)
{
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            const std::string dir = kvtest::makeTempDir("noproject");
            kvtest::writeFile(dir + "/m.kvce",
                              "<KelvoraCellMap version=\"2.02.00\"><name>m</name><imagePath>x.png"
                              "</imagePath><pixelSize>1 1</pixelSize><packInfoFilePath/>"
                              "<texPackSettings/><cells/></KelvoraCellMap>");
            KvCellMap map;
            map.loadFromFile(dir + "/m.kvce", KvFileObject::s_defaultFileIoOption);
        },
        "must exist->project");
}

// A cell that the map does not hold is a fatal error here, whereas a duplicate name in addCell is
// just logged. The expected text is a regular expression over the assertion's own wording, so
// renaming the variables in that assertion breaks the match.
TEST(CellMapDeathTest, RemovingACellOfAnotherMapIsAProgrammingError)
{
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            KvCellMap map;
            KvCell loose;
            map.removeCell(&loose);
        },
        "it != cells.end\\(\\)");
}

TEST_F(CellMapFile, UnchangedMapSavesByteForByteAsItWasRead)
{
    for (const char* name : {"roundtrip.kvce", "sheet.png"}) {
        // QFile::copy does not overwrite, and the fixture has already written a sheet.png, so the
        // old file has to go first.
        QFile::remove(QString::fromStdString(path(name)));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(kvtest::fixture(std::string("cellmap/") + name)),
                                QString::fromStdString(path(name))));
    }
    // The fixture carries no editor version, which changes with every release.
    const bool previous = KvXmlOArchive::setCreateEditorVersionTagEnabled(false);
    std::unique_ptr<KvCellMap> map(
        KvCellMap::createFromFile(path("roundtrip.kvce"), KvFileObject::s_defaultFileIoOption));
    ASSERT_FALSE(map->missing);
    // Had the load rewritten a path, this flag would be set and the saved bytes would differ from
    // the fixture.
    EXPECT_FALSE(map->changedWhileLoading);
    ASSERT_NE(map->getImage(), nullptr);
    EXPECT_TRUE(map->getImage()->isValid());
    ASSERT_EQ(map->getCellList().size(), 3u);
    EXPECT_EQ(map->getCellList()[0]->name(), "body");
    EXPECT_TRUE(map->findCellByName("mesh")->ismesh);
    EXPECT_TRUE(map->findCellByName("arm")->rotated);

    const bool saved = map->saveToFileIndependently(path("again.kvce"));
    // Restored before the result is checked, because a failing ASSERT would leave the test with
    // the tag still switched off.
    KvXmlOArchive::setCreateEditorVersionTagEnabled(previous);
    ASSERT_TRUE(saved);
    // Comparing whole files also pins what the other tests leave open, such as number formatting,
    // indentation and line ends. A deliberate change to the written form needs a new fixture.
    EXPECT_EQ(kvtest::readFile(path("again.kvce")),
              kvtest::readFile(kvtest::fixture("cellmap/roundtrip.kvce")));
}

TEST(CellMapRescale, TheMapsOwnSizeMayBeTheOldSize)
{
    KvCellMap map;
    map.pixelSize = KvPoint2(64, 32);
    auto* cell = new KvCell;
    cell->setName("c");
    cell->pos = KvPoint2(48, 8);
    cell->size = KvPoint2(16, 16);
    map.addCell(cell);
    // The callers of a size change hand in the map's own pixelSize as the old size.
    map.recalcUvsOfAllCells(map.pixelSize, KvPoint2(96, 48), true);
    // Both factors are 1.5, from 96/64 and 48/32, so position 48 8 becomes 72 12 and size 16 16
    // becomes 24 24. If pixelSize were overwritten before the old size is read, the factors would
    // be 1 and the cells would not move.
    EXPECT_EQ(map.pixelSize, KvPoint2(96, 48));
    EXPECT_EQ(cell->pos, KvPoint2(72, 12));
    EXPECT_EQ(cell->size, KvPoint2(24, 24));
}
