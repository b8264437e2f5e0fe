/*
 * Tests a cell, a named rectangle on a cell map's image, from its texture coordinates and pivot to
 * its XML form, its renaming and copying, and the work on its pixels. The fixture gives the tests
 * one map, and attachImage() puts a saved and reloaded picture behind it, which the pixel
 * functions need before they can do anything. Tests of the XML write a cell with saveElement() or
 * feed text to loadElement(), and the output depends on a save version that is shared by the whole
 * process. References from part animations are tested with made-up addresses, as only their
 * identity counts.
 */
#include "model/cell/cell.h"

#include "model/attr/value/cellanime.h"
#include "model/attr/value/modelhooks.h"
#include "model/cell/cellmap.h"
#include "model/cell/cellmodel.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/project/versioncompat.h"

#include "celltestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// Tests that need the map, a picture or files of their own use this fixture; those on a lone cell
// use plain TEST.
class CellFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The save version is global and some tests lower it. Setting it back here also works
        // after a failed ASSERT, which ends the test body but not TearDown.
        KvSetEditorVersionToSave(KvEditorVersionId::v7_5_0);
    }

    // A map whose image is a loaded file of that picture.
    void attachImage(const QImage& picture)
    {
        // The running number gives each picture its own file, so a second call in one test does
        // not overwrite the first.
        const std::string file = dir + "/sheet" + std::to_string(++images) + ".png";
        ASSERT_TRUE(picture.save(QString::fromStdString(file), "png"));
        auto* image = new KvImage(file);
        ASSERT_TRUE(image->load());
        // The image belongs to this list from here on, and the map is handed the plain pointer.
        owned.emplace_back(image);
        map.setImage(image);
    }

    // The cell goes into the map, and the tests use the returned pointer without deleting it.
    KvCell* addCell(const std::string& name, KvPoint2 pos, KvPoint2 size)
    {
        auto* cell = new KvCell();
        cell->setName(name);
        cell->pos = pos;
        cell->size = size;
        map.addCell(cell);
        return cell;
    }

    std::string file(const std::string& name) const { return dir + "/" + name; }

    std::string dir = kvtest::makeTempDir("cell");
    // Members are destroyed in reverse order, so standing before the map keeps the images alive
    // until the map is gone.
    std::vector<std::unique_ptr<KvImage>> owned;
    KvCellMap map;
    int images = 0;
};

bool hasLine(const kvtest::LogLines& log, const std::string& part)
{
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

QImage transparent(int width, int height)
{
    // A new QImage has uninitialised pixels, so the fill is what makes it transparent.
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    return image;
}
} // namespace

TEST(CellTextureSize, PowersOfTwoUpTo2To30)
{
    // Values round up to the next power of two, 513 to 1024 for example, and zero or less gives 1.
    // The result stops at 2^30, as 2^31 does not fit a signed int; for the largest inputs it is
    // therefore smaller than the value.
    const std::pair<int, int> cases[] = {{0, 1},       {1, 1},           {-5, 1},
                                         {2, 2},       {3, 4},           {4, 4},
                                         {513, 1024},  {(1 << 29) + 1, 1 << 30},
                                         {0x7fffffff, 1 << 30}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(KvGL_convPow2(value), expected) << value;
}

TEST_F(CellFixture, UvsAddressThePowerOfTwoTexture)
{
    // The 300 x 200 image sits in a 512 x 256 texture, and coordinates are divided by the
    // texture's size, not the image's.
    map.pixelSize = KvPoint2(300, 200);
    KvCell* cell = addCell("a", KvPoint2(10, 20), KvPoint2(30, 40));
    cell->calcUvs();
    // Corner order is top left, top right, bottom left, bottom right; the far edges are 10 + 30 =
    // 40 and 20 + 40 = 60.
    const std::array<KvVector2, 4> straight = {KvVector2(10 / 512.f, 20 / 256.f),
                                               KvVector2(40 / 512.f, 20 / 256.f),
                                               KvVector2(10 / 512.f, 60 / 256.f),
                                               KvVector2(40 / 512.f, 60 / 256.f)};
    EXPECT_EQ(cell->uvs, straight);

    cell->rotated = true;
    cell->calcUvs();
    // Rotation leaves the area on the image alone and only deals the same four corners out in
    // another order: top right, bottom right, top left, bottom left.
    const std::array<KvVector2, 4> turned = {straight[1], straight[3], straight[0], straight[2]};
    EXPECT_EQ(cell->uvs, turned);
}

TEST(CellDeathTest, UvsOfACellOutsideAMapAreAProgrammingError)
{
    // The block runs in a child process, and the pattern is searched in what that process writes
    // to stderr.
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            KvCell cell;
            cell.calcUvs();
        },
        "must exist->map");
}

TEST(CellPivot, SaveAndRestoreKeepThePivotPixel)
{
    KvCell cell;
    // A new cell is 32 x 32 at the origin, and pivot (0, 0) is its centre, hence pixel (16, 16).
    EXPECT_EQ(cell.getPixelFromPivot(), KvPoint2(16, 16));
    // Without a saved state, restoring does nothing and says so by its result.
    EXPECT_FALSE(cell.restorePivot());
    EXPECT_EQ(cell.pivot, KvVector2(0, 0));

    EXPECT_TRUE(cell.savePivot());
    cell.pos.x += 4;
    cell.pivot = KvVector2(0.3f, 0.3f);
    EXPECT_FALSE(cell.savePivot()); // the first state stays
    EXPECT_TRUE(cell.restorePivot());
    // The saved pixel 16 is 12 from the moved left edge, and 12 / 32 - 0.5 = -0.125. The 0.3 set
    // in between is overwritten.
    EXPECT_FLOAT_EQ(cell.pivot.x, -0.125f);
    EXPECT_FLOAT_EQ(cell.pivot.y, 0.0f);
    // Restoring uses the saved state up, so a second call finds none.
    EXPECT_FALSE(cell.restorePivot());
}

TEST(CellPivot, BottomEdgeIsTheYReference)
{
    KvCell cell;
    // The pivot's y grows upwards, from -0.5 at the bottom edge to 0.5 at the top, while image
    // rows grow downwards.
    cell.pos = KvPoint2(0, 10);
    cell.size = KvPoint2(10, 10);
    cell.pivot = KvVector2(0.5f, -0.5f); // the bottom right corner, image row 20
    cell.savePivot();
    cell.pos = KvPoint2(0, 5);
    cell.size = KvPoint2(10, 20); // the bottom edge stays at row 25 - 0: now 25
    cell.restorePivot();
    // The saved pixel column is 10, and 10 / 10 - 0.5 gives 0.5 again, since neither the left edge
    // nor the width changed.
    EXPECT_FLOAT_EQ(cell.pivot.x, 0.5f);
    // Pixel 0 from the old bottom (row 20) is 5 above the new bottom (row 25).
    EXPECT_FLOAT_EQ(cell.pivot.y, 5.0f / 20.0f - 0.5f);
}

TEST(CellReferences, CountsPerPartAnimation)
{
    KvCell cell;
    // The address is a mere key for counting; there is no object behind it, so nothing may
    // dereference it.
    auto* partAnime = reinterpret_cast<KvPartAnime*>(0x10);
    cell.addAnimeReference(partAnime);
    cell.addAnimeReference(partAnime);
    // Releasing returns the count that is left. At 0 the entry disappears from the map of counts,
    // and a further release gives 0 again instead of going negative.
    EXPECT_EQ(cell.releaseAnimeReference(partAnime), 1);
    EXPECT_EQ(cell.releaseAnimeReference(partAnime), 0);
    EXPECT_TRUE(cell.animeReferenceCounts().empty());
    EXPECT_EQ(cell.releaseAnimeReference(partAnime), 0);
}

TEST_F(CellFixture, OnlyLivingPartAnimationsOfAnAnimationCount)
{
    auto* alive = reinterpret_cast<KvPartAnime*>(0x10);
    auto* orphan = reinterpret_cast<KvPartAnime*>(0x20);
    auto* other = reinterpret_cast<KvPartAnime*>(0x30);
    auto* animation = reinterpret_cast<KvAnimation*>(0x100);
    // The addresses have no objects behind them, so this hook answers which animation a part
    // animation belongs to. The orphan gets null and must drop out of the results.
    kvtest::HookScope owner(&KvCell::setPartAnimeOwnerHook, [&](KvPartAnime* p) {
        return p == orphan ? nullptr : animation;
    });

    KvCell cell;
    cell.addAnimeReference(alive);
    cell.addAnimeReference(orphan);
    cell.addAnimeReference(other);
    std::vector<KvPartAnime*> partAnimes;
    EXPECT_EQ(cell.getPartAnimeReferences(&partAnimes), 2);
    EXPECT_EQ(partAnimes, (std::vector<KvPartAnime*>{alive, other}));
    // The list is optional; with null the function just counts.
    EXPECT_EQ(cell.getPartAnimeReferences(nullptr), 2);

    std::vector<KvAnimation*> animations;
    // Two living part animations share one animation, which gives 1. The second call passes the
    // list already filled and must not add the animation again.
    EXPECT_EQ(cell.getAnimeReferences(animations), 1);
    EXPECT_EQ(cell.getAnimeReferences(animations), 1); // each animation once
}

TEST_F(CellFixture, XmlOfTheCurrentVersionHoldsEveryElementInOrder)
{
    KvCell cell;
    cell.setName("hero");
    cell.divtype = KvMeshDivType::boxdiv;
    const std::string xml = kvtest::saveElement(file("cell.xml"), "cell", cell);
    // The whole list is compared, so an element that is added, dropped or moved in the writer
    // fails here.
    EXPECT_EQ(kvtest::childNames(xml, "cell"),
              (std::vector<std::string>{"name", "pos", "size", "pivot", "rotated", "trimmed",
                                        "untrimmedSize", "orgImageName", "posStable", "ismesh",
                                        "divtype", "divw", "divh", "innerPoint", "outerPoint",
                                        "meshPointList", "meshTriList"}));
    EXPECT_NE(xml.find("<size>32 32</size>"), std::string::npos);
    EXPECT_NE(xml.find("<divtype>boxdiv</divtype>"), std::string::npos);
}

TEST_F(CellFixture, OlderTargetsLeaveOutWhatTheyLack)
{
    KvCell cell;
    cell.setName("old");
    // Writing for this version drops trimmed and untrimmedSize, and divw and divh are not there
    // either. The version set further down also loses divtype and all the mesh elements.
    KvSetEditorVersionToSave(KvEditorVersionId::v7_1_2);
    EXPECT_EQ(kvtest::childNames(kvtest::saveElement(file("v8.xml"), "cell", cell), "cell"),
              (std::vector<std::string>{"name", "pos", "size", "pivot", "rotated", "orgImageName",
                                        "posStable", "ismesh", "divtype", "innerPoint",
                                        "outerPoint", "meshPointList", "meshTriList"}));
    KvSetEditorVersionToSave(KvEditorVersionId::v5_8);
    EXPECT_EQ(kvtest::childNames(kvtest::saveElement(file("v1.xml"), "cell", cell), "cell"),
              (std::vector<std::string>{"name", "pos", "size", "pivot", "rotated", "orgImageName",
                                        "posStable"}));
}

TEST_F(CellFixture, MeshAndListsSurviveWriteAndRead)
{
    KvCell cell;
    cell.setName("mesh");
    cell.tags().insert("t");
    cell.setOrder(3);
    cell.pos = KvPoint2(1, 2);
    cell.size = KvPoint2(3, 4);
    // Fractions such as 0.25 and 0.5 are exact in binary, so the values can be compared with ==
    // after going through text.
    cell.pivot = KvVector2(0.25f, -0.5f);
    cell.trimmed = true;
    cell.untrimmedSize = KvPoint2(7, 8);
    cell.orgImageName = "src.psd";
    cell.posStable = true;
    cell.ismesh = true;
    // Outline points are whole numbers because reading cuts their fractions off; the mesh points
    // may keep theirs.
    cell.innerPoint = {KvVector2(1, 1)};
    cell.outerPoint = {KvVector2(0, 0), KvVector2(3, 0), KvVector2(3, 4)};
    cell.meshPointList = {KvVector2(0.5f, 0), KvVector2(3, 0), KvVector2(3, 4)};
    // At least one triangle is needed, or the mesh flag would be dropped on reading.
    cell.meshTriList = {KvTriangle(0, 1, 2)};
    const std::string xml = kvtest::saveElement(file("mesh.xml"), "cell", cell);

    KvCell back;
    ASSERT_TRUE(kvtest::loadElement(file("mesh2.xml"), xml, "cell", back));
    EXPECT_EQ(back.name(), "mesh");
    EXPECT_TRUE(back.hasTag("t"));
    EXPECT_EQ(back.order(), 3);
    EXPECT_EQ(back.pos, cell.pos);
    EXPECT_EQ(back.size, cell.size);
    EXPECT_EQ(back.pivot, cell.pivot);
    EXPECT_TRUE(back.trimmed);
    EXPECT_EQ(back.untrimmedSize, cell.untrimmedSize);
    EXPECT_EQ(back.orgImageName, "src.psd");
    // The two Read flags tell that the elements were in the file, as opposed to members still
    // holding their defaults.
    EXPECT_TRUE(back.posStable && back.posStableRead && back.pivotRead);
    EXPECT_TRUE(back.ismesh);
    EXPECT_EQ(back.innerPoint, cell.innerPoint);
    EXPECT_EQ(back.outerPoint, cell.outerPoint);
    EXPECT_EQ(back.meshPointList, cell.meshPointList);
    EXPECT_EQ(back.meshTriList, cell.meshTriList);
}

TEST_F(CellFixture, ReadingRepairsLegacyAndPartialData)
{
    struct Case {
        std::string body;
        KvMeshDivType divtype;
        int divw;
        bool ismesh;
        bool rotated;
    };
    const std::string mesh = "<outerPoint><value>0 0</value></outerPoint>"
                             "<meshPointList><value>0 0</value></meshPointList>";
    // The spelling "unkown" is accepted as unknown, while a word like bogus gives invalid. The
    // divw of 5 is taken for boxdiv alone; for the other types shown it stays 1. The two mesh
    // cases show an order: a mesh flag without triangles is dropped first, so that cell keeps its
    // rotation, and only a mesh that remains one loses it.
    const Case cases[] = {
        {"<divtype>unkown</divtype><divw>5</divw>", KvMeshDivType::unknown, 1, false, false},
        {"<divtype>boxdiv</divtype><divw>5</divw>", KvMeshDivType::boxdiv, 5, false, false},
        {"<divtype>polyline</divtype><divw>5</divw>", KvMeshDivType::polyline, 1, false, false},
        {"<divtype>bogus</divtype>", KvMeshDivType::invalid, 1, false, false},
        // a mesh without triangles is no mesh
        {"<rotated>1</rotated><ismesh>1</ismesh>" + mesh, KvMeshDivType::unknown, 1, false, true},
        // a mesh cell is never rotated
        {"<rotated>1</rotated><ismesh>1</ismesh>" + mesh +
             "<meshTriList><value>0 0 0</value></meshTriList>",
         KvMeshDivType::unknown, 1, true, false},
    };
    for (const Case& c : cases) {
        KvCell cell;
        ASSERT_TRUE(kvtest::loadElement(file("case.xml"), "<Root><cell>" + c.body + "</cell></Root>",
                                        "cell", cell));
        EXPECT_EQ(cell.divtype, c.divtype) << c.body;
        EXPECT_EQ(cell.divw, c.divw) << c.body;
        EXPECT_EQ(cell.ismesh, c.ismesh) << c.body;
        EXPECT_EQ(cell.rotated, c.rotated) << c.body;
    }
}

TEST_F(CellFixture, OutlinePointsLoadAsWholeNumbers)
{
    KvCell cell;
    ASSERT_TRUE(kvtest::loadElement(
        file("points.xml"),
        "<Root><cell><innerPoint><value>1.9 -0.5</value></innerPoint>"
        "<outerPoint><value>12.7 -3.2</value></outerPoint>"
        "<meshPointList><value>12.7 -3.2</value></meshPointList></cell></Root>",
        "cell", cell));
    // Fractions are cut towards zero: 12.7 becomes 12 and -3.2 becomes -3, where rounding down
    // would give -4. Likewise 1.9 becomes 1 and -0.5 becomes 0.
    EXPECT_EQ(cell.outerPoint, (std::vector<KvVector2>{KvVector2(12, -3)}));
    EXPECT_EQ(cell.innerPoint, (std::vector<KvVector2>{KvVector2(1, 0)}));
    EXPECT_EQ(cell.meshPointList, (std::vector<KvVector2>{KvVector2(12.7f, -3.2f)}));
}

TEST_F(CellFixture, OnlyTheFirstFourMembersWarnWhenMissing)
{
    // The collector has to exist before the load, as the warnings come while reading.
    kvtest::LogLines log;
    KvCell cell;
    // A pivot other than the default shows below that a missing element leaves the member as it
    // was.
    cell.pivot = KvVector2(0.1f, 0.2f);
    ASSERT_TRUE(kvtest::loadElement(file("sparse.xml"), "<Root><cell><name>n</name></cell></Root>",
                                    "cell", cell));
    // The blank at the end of each text matters: without it "name:pos" would also match a line
    // about posStable.
    for (const char* name : {"name:pos ", "name:size ", "name:pivot ", "name:rotated "})
        EXPECT_TRUE(hasLine(log, name)) << name;
    EXPECT_FALSE(hasLine(log, "name:trimmed "));
    EXPECT_FALSE(hasLine(log, "name:posStable "));
    EXPECT_FALSE(cell.pivotRead);
    EXPECT_FALSE(cell.posStableRead);
    EXPECT_EQ(cell.pivot, KvVector2(0.1f, 0.2f));
    EXPECT_EQ(cell.size, KvPoint2(32, 32));
}

TEST_F(CellFixture, CellInAMapIsRenamedThroughTheMap)
{
    KvCell* a = addCell("a", {}, {});
    addCell("b", {}, {});
    std::string suggestion;
    // The name b is taken, so the rename is refused and a free name is suggested.
    EXPECT_FALSE(a->changeName("b", &suggestion));
    EXPECT_EQ(suggestion, "b_1");
    EXPECT_TRUE(a->changeName("c", nullptr));
    // Lookup follows the rename: the new name finds the cell and the old one finds nothing.
    EXPECT_EQ(map.findCellByName("c"), a);
    EXPECT_EQ(map.findCellByName("a"), nullptr);

    // With no map there are no other names to clash with, so b is accepted here.
    KvCell loose;
    EXPECT_TRUE(loose.changeName("b", nullptr));
    EXPECT_EQ(loose.name(), "b");
}

TEST_F(CellFixture, CopiesTakeSettingsButNotTheCache)
{
    attachImage(transparent(8, 8));
    KvCell* original = addCell("orig", KvPoint2(1, 1), KvPoint2(2, 2));
    original->tags().insert("kept");
    ASSERT_NE(original->updateBitmap(), nullptr);

    // The copy constructor takes over the name and the map pointer, but the bitmap cache is
    // separate, so both cells end up with a bitmap of their own.
    KvCell copy(*original);
    EXPECT_EQ(copy.name(), "orig");
    EXPECT_EQ(copy.map, &map);
    EXPECT_NE(copy.updateBitmap(), original->updateBitmap());

    KvCell target;
    target.tags().insert("mine");
    target.setOrder(9);
    original->ismesh = true;
    original->meshTriList = {KvTriangle(1, 2, 3)};
    // Name, area and mesh are taken over. Tags, order and map belong to the target and stay: it
    // keeps "mine" and 9, and is still in no map.
    target.copySettingsFrom(*original);
    EXPECT_EQ(target.name(), "orig");
    EXPECT_EQ(target.pos, KvPoint2(1, 1));
    EXPECT_TRUE(target.ismesh);
    EXPECT_EQ(target.meshTriList.size(), 1u);
    EXPECT_TRUE(target.hasTag("mine"));
    EXPECT_FALSE(target.hasTag("kept"));
    EXPECT_EQ(target.order(), 9);
    EXPECT_EQ(target.map, nullptr);
}

TEST_F(CellFixture, PixelOperationsNeedAnImageBitmap)
{
    KvCell* cell = addCell("x", KvPoint2(0, 0), KvPoint2(4, 4));
    KvCell other;
    // The fixture's map has no image yet, so these calls return false, and the hash is 0, which
    // stands for no hash.
    EXPECT_FALSE(cell->fitToImage());
    EXPECT_FALSE(cell->compressOneColor(false));
    EXPECT_FALSE(cell->testSameImage(&other));
    EXPECT_EQ(cell->updateBitsHash(), 0);
    EXPECT_EQ(cell->getBitsHash(), 0);
}

TEST_F(CellFixture, FitShrinksToTheVisiblePixels)
{
    QImage picture = transparent(16, 16);
    picture.setPixelColor(5, 6, Qt::red);
    picture.setPixelColor(9, 7, Qt::red);
    attachImage(picture);
    KvCell* cell = addCell("fit", KvPoint2(2, 2), KvPoint2(10, 10));
    // The red pixels lie at (5, 6) and (9, 7), so the box starts at (5, 6) and measures 9 - 5 + 1
    // = 5 by 7 - 6 + 1 = 2.
    EXPECT_TRUE(cell->fitToImage());
    EXPECT_EQ(cell->pos, KvPoint2(5, 6));
    EXPECT_EQ(cell->size, KvPoint2(5, 2));

    // An area with no visible pixel keeps its size rather than shrinking to nothing, and the call
    // still succeeds.
    KvCell* empty = addCell("empty", KvPoint2(12, 12), KvPoint2(3, 3));
    EXPECT_TRUE(empty->fitToImage());
    EXPECT_EQ(empty->size, KvPoint2(3, 3));
}

TEST_F(CellFixture, OneColourAreasCompressToOnePixel)
{
    QImage picture(8, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::blue);
    // One pixel that differs in the right half is enough to keep the mixed cell from being
    // compressed.
    picture.setPixelColor(7, 3, QColor(1, 2, 3, 0));
    attachImage(picture);
    KvCell* plain = addCell("plain", KvPoint2(0, 0), KvPoint2(4, 4));
    KvCell* mixed = addCell("mixed", KvPoint2(4, 0), KvPoint2(4, 4));
    EXPECT_TRUE(plain->compressOneColor(false));
    EXPECT_EQ(plain->size, KvPoint2(1, 1));
    EXPECT_EQ(plain->getDecompressedSize(), KvPoint2(1, 1));
    // True does not mean that the cell shrank: this one keeps its 4 x 4.
    EXPECT_TRUE(mixed->compressOneColor(false));
    EXPECT_EQ(mixed->size, KvPoint2(4, 4));
}

TEST_F(CellFixture, SamePixelsCompareAndHashAlike)
{
    QImage picture = transparent(8, 4);
    picture.setPixelColor(1, 1, Qt::green);
    picture.setPixelColor(5, 1, Qt::green);
    attachImage(picture);
    // Pixels are compared relative to the cell. Left and right both have green at (1, 1), as 5 - 4
    // = 1, while the shifted cell sees it at (2, 1), as 5 - 3 = 2.
    KvCell* left = addCell("left", KvPoint2(0, 0), KvPoint2(4, 4));
    KvCell* right = addCell("right", KvPoint2(4, 0), KvPoint2(4, 4));
    KvCell* shifted = addCell("shifted", KvPoint2(3, 0), KvPoint2(4, 4));
    EXPECT_TRUE(left->testSameImage(right));
    EXPECT_FALSE(left->testSameImage(shifted));
    EXPECT_FALSE(left->testSameImage(nullptr));
    EXPECT_EQ(left->updateBitsHash(), right->updateBitsHash());
    // getBitsHash() returns what updateBitsHash() stored, and clearing sets it back to 0.
    EXPECT_NE(left->getBitsHash(), 0);
    left->clearBitsHash();
    EXPECT_EQ(left->getBitsHash(), 0);
}

TEST_F(CellFixture, CachedBitmapIsCutAgainOnlyWhenTheAreaChanges)
{
    QImage picture = transparent(8, 8);
    picture.setPixelColor(2, 3, Qt::red);
    attachImage(picture);
    KvCell* cell = addCell("cut", KvPoint2(2, 3), KvPoint2(3, 2));
    KvBitmap* bitmap = cell->updateBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getWidth(), 3);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_EQ(bitmap->image->pixelColor(0, 0), QColor(Qt::red));
    const QImage* first = bitmap->image;
    // The same image pointer shows that an unchanged area is not cut a second time.
    EXPECT_EQ(cell->updateBitmap()->image, first);

    cell->pos = KvPoint2(1, 3);
    // After a move the KvBitmap object stays the same and its picture is renewed, so holders of
    // that pointer see the new area. The red pixel is now at 2 - 1 = 1.
    EXPECT_EQ(cell->updateBitmap(), bitmap);
    EXPECT_EQ(bitmap->image->pixelColor(1, 0), QColor(Qt::red));

    // A mesh cell cuts the bounding box of its outline.
    cell->ismesh = true;
    // Outline points count from the cell's pos. Their x runs from 1 to 3.9, cut to 3, and y from 0
    // to 2, giving 2 x 2. The cut starts at (1 + 1, 3 + 0), right on the red pixel.
    cell->outerPoint = {KvVector2(1, 0), KvVector2(3.9f, 1), KvVector2(2, 2)};
    cell->updateBitmap();
    EXPECT_EQ(bitmap->getWidth(), 2);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_EQ(bitmap->image->pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(CellFixture, CellReferencesFollowTheMapsTakeOutAndPutBack)
{
    // Installs the cell map model for this test and puts the previous one back at its end. Being
    // declared first, it is destroyed last, so the model is still in place while the value below
    // goes away.
    struct ModelScope {
        IKvCellModel* previous = KvSetCellModel(KvGetCellMapModel());
        ~ModelScope() { KvSetCellModel(previous); }
    } scope;
    KvCell* cell = addCell("head", {}, {});
    KvCellAnime value(cell);
    EXPECT_EQ(value.cell(), cell);
    EXPECT_EQ(KvCellModel().cellMapOf(cell), &map);
    EXPECT_EQ(KvCellModel().findCellByName(&map, "head"), cell);

    // Taking the cell out marks it as deleting but does not free it, so the pointer may still be
    // used and added again.
    map.removeCell(cell);
    EXPECT_TRUE(cell->isDeleting());
    EXPECT_EQ(value.cell(), nullptr);
    map.addCell(cell);
    // The value finds its cell again without being set anew: it kept the reference and merely
    // answered null while the cell was out of the map.
    EXPECT_EQ(value.cell(), cell);
}
