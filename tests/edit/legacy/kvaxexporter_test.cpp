/*
 * Exports small animations to the XML motion format and checks the resulting text, the log lines
 * and the files left on disk. The fixture loads an image, lays a cell map over it and makes a pack
 * with one animation; a test then adds parts, cells and keys, calls write() and searches the text
 * it returns. Some of the searched pieces include the tabs and line breaks between elements, so a
 * change of layout breaks them too. The last test asks the same exporter for other formats and
 * loads the binary result back.
 */
#include "edit/legacy/kvaxexporter.h"

#include "edit/legacy/kvaloader.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/qtsupport/translations.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include "legacytestsupport.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
using K = KvAttributeKind;
using IT = KvInterpolationType;

// One pack with one cell map over the fixture sheet, outside any project.
class MiniPack : public legacytest::LegacyTest {
protected:
    void SetUp() override
    {
        LegacyTest::SetUp();
        image = std::make_unique<KvImage>(kvtest::fixture("project/sheet.png"));
        // An image that is not loaded makes the export of a cell fail, which a test below brings
        // about on purpose.
        ASSERT_TRUE(image->load());
        map = std::make_unique<KvCellMap>();
        map->filePath = "m.kvce";
        map->setName("m");
        map->pixelSize = KvPoint2(64, 32);
        map->setImage(image.get());
        pack = std::make_unique<KvAnimePack>();
        pack->filePath = "p.kvae";
        anime = pack->createAnimeNonUndo("walk", true, false);
    }
    void TearDown() override
    {
        // Released in the reverse order of use: the keys in the pack refer to cells of the map,
        // and the map refers to the image.
        pack.reset();
        map.reset();
        image.reset();
        LegacyTest::TearDown();
    }

    KvCell* cell(const std::string& name, int width, KvVector2 pivot)
    {
        // Handed over to the map by addCell; nothing here deletes it.
        auto* c = new KvCell;
        c->setName(name);
        c->size = KvPoint2(width, 16);
        c->pivot = pivot;
        map->addCell(c);
        c->calcUvs();
        return c;
    }
    KvPart* part(const std::string& name, KvPart* parent = nullptr)
    {
        return legacytest::addPart(*pack, name, KvPartType::normal, parent);
    }
    template <class T>
    KvKeyframe* key(KvPart* p, K kind, int time, const T& value, IT ip = IT::none)
    {
        return legacytest::addKey(anime, p, kind, time, value, ip);
    }
    std::string write(const KvKvaxExportSettings& settings = listUsed())
    {
        // The path is the same for each call, so a test can change the model and write again, and
        // the text returned is that of the latest export.
        const std::string path = dir + "/a.kvax";
        EXPECT_TRUE(KvKvaxExporter::save(path, anime, settings));
        return kvtest::readFile(path);
    }
    static KvKvaxExportSettings listUsed()
    {
        KvKvaxExportSettings s;
        s.listAllCellMaps = false;
        return s;
    }
    static bool has(const std::string& text, const std::string& piece)
    {
        return text.find(piece) != std::string::npos;
    }

    std::unique_ptr<KvImage> image;
    std::unique_ptr<KvCellMap> map;
    std::unique_ptr<KvAnimePack> pack;
    KvAnimation* anime = nullptr;
};
} // namespace

TEST_F(MiniPack, OriginsFollowTheDecimalAndRoundingSettings)
{
    struct Case {
        int width;
        float pivotX;
        int decimals;
        bool roundDown;
        const char* expected;
    };
    // The origin is the width times (0.5 + pivot). A width of 25 with pivot 0 gives 12.5, written
    // padded and with two decimals, while 24 gives a whole 12 without decimals. A pivot of 0.008
    // gives 12.7, which is 12 when rounding down and 13 otherwise. A pivot of -1 gives -12.5:
    // rounding down goes towards zero here, to -12, and the other setting gives -13.
    const Case cases[] = {
        {25, 0, 2, true, "<OriginX>  12.50</OriginX>"},
        {24, 0, 2, true, "<OriginX>12</OriginX>"},
        {25, 0.008f, 0, true, "<OriginX>12</OriginX>"},
        {25, 0.008f, 0, false, "<OriginX>13</OriginX>"},
        {25, -1, 0, true, "<OriginX>-12</OriginX>"},
        {25, -1, 0, false, "<OriginX>-13</OriginX>"},
    };
    KvPart* p = part("p");
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        KvCell* shown = cell("c" + std::to_string(i++), c.width, KvVector2(c.pivotX, 0));
        // Drops the keys of the previous case. The part itself stays and gets a key for the next
        // cell.
        anime->removePartAnime(p, true);
        key(p, K::CELL, 0, KvCellAnime(shown));
        KvKvaxExportSettings settings = listUsed();
        settings.numberOfPivotDecimals = c.decimals;
        settings.roundDownwardPivotValue = c.roundDown;
        EXPECT_TRUE(has(write(settings), c.expected));
    }
}

TEST_F(MiniPack, OnePivotKeyFoldsIntoTheOriginAndTwoBecomeOriginKeys)
{
    KvPart* p = part("p");
    key(p, K::CELL, 0, KvCellAnime(cell("c", 20, KvVector2(0, 0))));
    key(p, K::PVTX, 0, 0.25f);
    std::string text = write();
    // 20 * (0.5 + 0.25) is 15: a single pivot key is added to the pivot of the cell, and no key is
    // written for it.
    EXPECT_TRUE(has(text, "<OriginX>15</OriginX>"));
    EXPECT_FALSE(has(text, "Tag=\"ORFX\""));
    key(p, K::PVTX, 10, 0.5f);
    text = write();
    // With a second key the origin is that of the cell alone again, 20 * 0.5 = 10, and the pivot
    // values go out as keys.
    EXPECT_TRUE(has(text, "<OriginX>10</OriginX>"));
    EXPECT_TRUE(has(text, "Tag=\"ORFX\""));
}

TEST_F(MiniPack, ANormalPartWithoutACellIsWrittenAsABoundingPart)
{
    KvPart* lost = part("lost");
    // This key exists but holds no cell. The part below has no cell key at all; it becomes type 3
    // as well, but without a log line.
    key(lost, K::CELL, 2, KvCellAnime());
    KvPart* plain = part("plain");
    key(plain, K::POSX, 0, 1.0f);
    kvtest::LogLines log;
    const std::string text = write();
    const std::string warning = "2:The part type is changed to bounding part due to invalid "
                                "reference cell. Part name:";
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), warning + "lost frame:2"), 1);
    // Compares only the start of the line, so it counts the warning for any part; a total of one
    // shows that the second part gave none.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [&](const std::string& line) { return line.find(warning) == 0; }),
              1);
    EXPECT_TRUE(has(text, "<Type>3</Type>\n\t\t\t<Name>lost</Name>"));
    EXPECT_TRUE(has(text, "<Type>3</Type>\n\t\t\t<Name>plain</Name>"));
}

TEST_F(MiniPack, MirroredAnglesAreWrittenInvertedAndTheModelKeepsItsValues)
{
    KvPart* parent = part("parent");
    // The negative scale is on the parent, so the angle of the child is turned because of a
    // mirroring it inherits, not because of its own scale.
    key(parent, K::SCLX, 0, -1.0f);
    KvPart* child = part("child", parent);
    KvKeyframe* angle = key(child, K::ROTZ, 0, 30.0f, IT::linear);
    key(child, K::ROTZ, 5, 30.0f);
    const std::string text = write();
    EXPECT_TRUE(has(text, "<Value>-30.000</Value>"));
    EXPECT_FALSE(has(text, "<Value>30.000</Value>"));
    // The key before an equal key lost its interpolation for the write only.
    EXPECT_TRUE(has(text, "<Key Time=\"0\">\n\t\t\t\t\t\t<Value>-30.000"));
    // An export must leave the animation as it was: neither the turned sign nor the dropped
    // interpolation may reach the keys of the model.
    EXPECT_EQ(static_cast<KvTAttrValue<float>*>(angle->value)->value, 30.0f);
    EXPECT_EQ(angle->ipType, IT::linear);

    // With the reversal off, the angle goes out as stored, and an element in the document says so.
    KvKvaxExportSettings asStored = listUsed();
    asStored.reverseZRotSignForNegativeScale = false;
    const std::string stored = write(asStored);
    EXPECT_TRUE(has(stored, "<NotInvertedAngleValueSign>1</NotInvertedAngleValueSign>"));
    EXPECT_TRUE(has(stored, "<Value>30.000</Value>"));
}

TEST_F(MiniPack, FlipsBecomeImageFlipsAndExistingImageFlipsStay)
{
    KvPart* p = part("p");
    // This flip has no key at 6, where its value from 4 still holds. The other flip turns true
    // there, and the two cancel out, which gives 0.
    key(p, K::IFLH, 4, true);
    key(p, K::FLPH, 4, false);
    key(p, K::FLPH, 6, true);
    const std::string text = write();
    // At 4 the image flip key stays true; at 6 the flip meets the held image flip.
    EXPECT_TRUE(has(text, "<Key Time=\"4\">\n\t\t\t\t\t\t<Value>1</Value>"));
    EXPECT_TRUE(has(text, "<Key Time=\"6\">\n\t\t\t\t\t\t<Value>0</Value>"));
}

TEST_F(MiniPack, ValuesAreLimitedAndTurnedToTheFormatsAxes)
{
    KvPart* p = part("p");
    // Priorities are limited to the range from -128 to 127.
    key(p, K::PRIO, 0, int32_t(300));
    key(p, K::PRIO, 1, int32_t(-300));
    // The vertical axis points the other way in the format, so the value and its curve values
    // change sign. 10.7 becomes -10.7 and is cut towards zero to -10, where rounding would give
    // -11.
    KvKeyframe* y = key(p, K::POSY, 0, 10.7f, IT::bezier);
    y->curve.startValue = 2;
    y->curve.endValue = -3;
    KvKeyframe* angle = key(p, K::ROTZ, 0, 0.0f, IT::hermite);
    // The curve values of an angle go from degrees to radians: 90 becomes 1.571, half of pi.
    angle->curve.startValue = 90;
    key(p, K::POSZ, 0, 1.0f);
    kvtest::LogLines log;
    const std::string text = write();
    EXPECT_TRUE(has(text, "<Value>127</Value>"));
    EXPECT_TRUE(has(text, "<Value>-128</Value>"));
    EXPECT_TRUE(has(text, "CurveStartV=\"-2.000\" CurveEndT=\"0.000\" CurveEndV=\"3.000\">\n"
                          "\t\t\t\t\t\t<Value>-10</Value>"));
    EXPECT_TRUE(has(text, "CurveType=\"2\" CurveStartT=\"0.000\" CurveStartV=\"1.571\""));
    EXPECT_FALSE(has(text, "Tag=\"POSZ\""));
    // One line in all. The part has no cell key either, and its change to a bounding part is
    // silent in that case.
    EXPECT_EQ(log.lines, std::vector<std::string>{"2:Incompatible attribute to export kvax: POSZ"});
}

TEST_F(MiniPack, PacksNameTheirFilesAfterTheAnimations)
{
    KvKvaxExportSettings settings = listUsed();
    // With this setting off, a single animation keeps the requested file name. Once the pack holds
    // two, the name of the animation is added to both files although the setting is unchanged.
    settings.addAnimeNameEvenIfSingle = false;
    std::vector<std::string> files;
    ASSERT_TRUE(KvKvaxExporter::save(dir + "/p.kvax", pack.get(), settings, &files));
    EXPECT_EQ(files, std::vector<std::string>{dir + "/p.kvax"});

    pack->createAnimeNonUndo("a:b", true, false);
    // A folder where the first file should go makes that write fail; both stay listed.
    KvPath::createDirectory(dir + "/p_a_b.kvax");
    // Emptied so that the next check does not depend on whether the call replaces the list or
    // appends to it.
    files.clear();
    kvtest::LogLines log;
    EXPECT_FALSE(KvKvaxExporter::save(dir + "/p.kvax", pack.get(), settings, &files));
    // The failing file comes first although its animation was created last. That walk is still
    // written afterwards shows that one failure does not stop the rest, while the result as a
    // whole is false.
    EXPECT_EQ(files, (std::vector<std::string>{dir + "/p_a_b.kvax", dir + "/p_walk.kvax"}));
    EXPECT_TRUE(KvFile::exists(dir + "/p_walk.kvax"));
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"2:[KvaxExporter] Additive animation name was renamed "
                                       "for variable name. a:b -> a_b"});
    // The cast picks the overload for a single animation. A null animation is answered with false.
    EXPECT_FALSE(KvKvaxExporter::save(dir + "/x.kvax", static_cast<KvAnimation*>(nullptr),
                                      settings));
}

TEST_F(MiniPack, AMissingImageFailsTheWholeFile)
{
    KvPart* p = part("p");
    key(p, K::CELL, 0, KvCellAnime(cell("c", 20, KvVector2(0, 0))));
    // The map still points to the image object, which is no longer loaded. The export has to
    // notice this without leaving a partial file behind.
    image->release();
    kvtest::LogLines log;
    EXPECT_FALSE(KvKvaxExporter::save(dir + "/a.kvax", anime, listUsed()));
    EXPECT_FALSE(KvFile::exists(dir + "/a.kvax"));
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "3:The image referred from cellmap is invalid. cellmap: m"});
}

TEST_F(MiniPack, OtherOutputFormatsGoThroughTheirConverters)
{
    KvPart* p = part("p");
    key(p, K::POSX, 0, 1.0f);
    key(p, K::POSX, 6, -3.0f, IT::linear);
    KvKvaxExportSettings settings = listUsed();
    // The player formats have no converter in this system: nothing is written, and the
    // export fails with a line naming the format.
    {
        kvtest::LogLines log;
        settings.outputFormat = KvFileFormat::kvpHtml5_json;
        EXPECT_FALSE(KvKvaxExporter::save(dir + "/a.json", anime, settings));
        EXPECT_FALSE(KvFile::exists(dir + "/a.json"));
        // No XML document of that name may be left in the temporary folder either.
        EXPECT_FALSE(KvFile::exists(KvPath::getTempPath() + "/a.kvax"));
        ASSERT_EQ(log.lines.size(), 1u);
        // rfind with position 0 tests only the start of the line. The size is asserted before,
        // since indexing an empty list would be undefined.
        EXPECT_EQ(log.lines[0].rfind("3:No converter writes the player format ", 0), 0u)
            << log.lines[0];
    }
    // The binary motion format is written through the XML document.
    settings.outputFormat = KvFileFormat::oldAnimeBinary;
    ASSERT_TRUE(KvKvaxExporter::save(dir + "/a.kva", anime, settings));
    int status = 0;
    KVAL_DATA* data = kvaLoadFile((dir + "/a.kva").c_str(), &status);
    ASSERT_NE(data, nullptr);
    // The pack brings a root of its own, which is written first with type 1, so the part made here
    // is the second.
    ASSERT_EQ(data->partsNum, 2);
    EXPECT_EQ(data->parts[0].partType, 1);
    const KVAL_PARTS& written = data->parts[1];
    EXPECT_STREQ(written.name, "p");
    ASSERT_EQ(written.posxNum, 2);
    // The binary format stores the value in thousandths: 1.0 becomes 1000 and -3.0 becomes -3000.
    EXPECT_EQ(written.posx[0].value, 1000);
    EXPECT_EQ(written.posx[1].time, 6);
    EXPECT_EQ(written.posx[1].value, -3000);
    // The loaded data belongs to the caller, and a plain pointer holds it here, so it is freed by
    // hand.
    kvaDataFree(data);
}
