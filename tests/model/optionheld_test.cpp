// The records the option store holds for other parts of the editor: backups, the
// deprecated-feature converter, the old-version export, the optimiser, the PSD import, the
// defaults for new projects, and the records kept as they were read.

#include "model/options/backupsettings.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "model/options/heldsettings.h"
#include "model/options/importpsdoption.h"
#include "model/options/oldversionexportersettings.h"
#include "model/options/projectoptimizeroption.h"
#include "model/settings/projectsettings.h"
#include "optiontestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using opttest::readRecord;
using opttest::rootChildren;
using opttest::roundTrip;
using opttest::writeRecord;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Pins the stored form of a fresh record, then the limits applied while reading: 0 is raised to 1,
// 721 is lowered to 720, and 30 passes unchanged.
TEST(OptionBackupSettings, WritesSixChildrenAndClampsTheInterval)
{
    // The pairs are compared as an ordered list, so renaming, moving or adding a child fails here
    // even when the values stay the same.
    EXPECT_EQ(rootChildren(writeRecord(KvBackupSettings())),
              (Pairs{{"enabled", "1"}, {"performWhileIdling", "1"}, {"interval", "5"},
                     {"numOfHistorySaved", "5"}, {"timeToReady", "5"},
                     {"performWhenCrashed", "1"}}));
    // Only the first entry spells out std::pair; the list takes its element type from it and the
    // bare braces convert to that.
    for (const auto& [text, expected] : {std::pair{"0", 1}, {"721", 720}, {"30", 30}}) {
        KvBackupSettings s;
        // The folder is not among the six stored children, so reading has to leave the value set
        // beforehand.
        s.folder = "elsewhere";
        readRecord(std::string("<interval>") + text + "</interval>", s);
        EXPECT_EQ(s.interval, expected) << text;
        EXPECT_EQ(s.folder, "elsewhere");
    }
}

TEST(OptionDeprecatedFeaturesConverterSettings, StoresSixFieldsInItsOrder)
{
    // The float nearest to 0.15 is about 0.150000006, which gives 0.15000001 at eight significant
    // digits. The expected text depends on that precision as well as on the default.
    EXPECT_EQ(rootChildren(writeRecord(KvDeprecatedFeaturesConverterSettings())),
              (Pairs{{"flipConvertType", "localScale"}, {"dontPerform", "0"},
                     {"logFailedOnly", "1"}, {"destPlatform", ""},
                     {"convertToLocalScaleWithDontUseMatrix", "1"},
                     {"lowerLimitRate", "0.15000001"}}));

    KvDeprecatedFeaturesConverterSettings s;
    s.flipConvertType = KvFlipConvertType::imageFlipOrLocalScale;
    s.destPlatform = "kvp_for_unity";
    // 0.5 is exact in binary, so the trip through text can be checked with plain equality.
    s.lowerLimitRate = 0.5f;
    // These two are set away from their defaults on purpose: they are not stored, so the copy read
    // back must show 0 and false instead of 5 and true.
    s.successCount = 5;
    s.openCentered = true;
    const KvDeprecatedFeaturesConverterSettings back = roundTrip(s);
    EXPECT_EQ(back.flipConvertType, s.flipConvertType);
    EXPECT_EQ(back.destPlatform, s.destPlatform);
    EXPECT_EQ(back.lowerLimitRate, 0.5f);
    EXPECT_EQ(back.successCount, 0);
    EXPECT_FALSE(back.openCentered);
}

TEST(OptionDeprecatedFeaturesConverterSettings, FlipNamesAreExact)
{
    // Matching is case-sensitive, and text that fits no name gives invalid, the same result as the
    // word "invalid" itself.
    for (const auto& [text, expected] :
         {std::pair{"imageFlip", KvFlipConvertType::imageFlip},
          {"ImageFlip", KvFlipConvertType::invalid},
          {"", KvFlipConvertType::invalid},
          {"invalid", KvFlipConvertType::invalid}}) {
        // Starts from a valid value that no case expects, so a conversion that left its target
        // untouched on unknown text would be noticed.
        KvFlipConvertType v = KvFlipConvertType::localScale;
        KvFromString(&v, text);
        EXPECT_EQ(v, expected) << text;
    }
    EXPECT_EQ(KvToString(KvFlipConvertType::invalid), "invalid");
    // A number with no name is reported differently from the invalid enumerator, which does have
    // one.
    EXPECT_EQ(KvToString(static_cast<KvFlipConvertType>(3)), "not registered");

    KvDeprecatedFeaturesConverterSettings s;
    s.successCount = 5;
    s.failureCount = 2;
    s.unconvertedKeyCounts[KvAttributeKind::VCOL] = 3;
    // Clears the results of a run in place: both counters go to 0 and the per-kind counts are
    // emptied, not merely zeroed.
    s.initResult();
    EXPECT_EQ(s.successCount, 0);
    EXPECT_EQ(s.failureCount, 0);
    EXPECT_TRUE(s.unconvertedKeyCounts.empty());
}

TEST(OptionOldVersionExporterSettings, VersionsByTheirEnumeratorNames)
{
    // The size is asserted before indexing, because reading written[0] or written[1] from a
    // shorter list would be undefined.
    const auto written = rootChildren(writeRecord(KvOldVersionExporterSettings()));
    ASSERT_EQ(written.size(), 10u);
    EXPECT_EQ(written[0], (std::pair<std::string, std::string>{"destVersion", "v5_8"}));
    EXPECT_EQ(written[1], (std::pair<std::string, std::string>{"outputFolder", "./Exported/"}));

    // The stored text is the enumerator name, letter for letter: v7_3_1 gives 11, while a capital
    // V or the dotted form gives -1. Even num is accepted as a name and gives 15.
    for (const auto& [text, expected] : {std::pair{"v7_3_1", 11}, {"V7_3_1", -1},
                                         {"7.3.1", -1}, {"", -1}, {"num", 15}}) {
        KvOldVersionExporterSettings s;
        readRecord(std::string("<destVersion>") + text + "</destVersion>", s);
        EXPECT_EQ(static_cast<int>(s.destVersion), expected) << text;
    }
    // Tests both sides of the named range, -1 below it and 16 just past num. The result is an
    // empty string, and since empty text reads as -1, an unrecognised version stays unrecognised
    // when it is written and read again.
    EXPECT_EQ(KvToString(static_cast<KvEditorVersionId>(-1)), "");
    EXPECT_EQ(KvToString(static_cast<KvEditorVersionId>(16)), "");
}

TEST(OptionOldVersionExporterSettings, OnlyTheOlderKeysAreReportedMissing)
{
    // Has to exist before the read, so that the lines logged during it can be counted.
    kvtest::LogLines log;
    KvOldVersionExporterSettings s;
    // One of the ten written children is given. A missing createKVWFile passes silently and a
    // missing removeSetup is warned about, yet both end up true. The total of five pins how many
    // absences are reported, so a new key that warns when absent changes it.
    readRecord("<destVersion>v4_2</destVersion>", s);
    EXPECT_TRUE(s.createKVWFile);
    EXPECT_TRUE(s.removeSetup);
    EXPECT_EQ(opttest::missingWarnings(log, "createKVWFile"), 0);
    EXPECT_EQ(opttest::missingWarnings(log, "removeSetup"), 1);
    EXPECT_EQ(opttest::missingWarnings(log), 5);

    s.infoCount = 3;
    s.warningCount = 4;
    s.outputFiles = {"a.kvax"};
    s.resolvedOutputFolder = "/out";
    // Resets the counts and the file list but keeps the resolved folder, so code that starts
    // another export must not rely on this call to clear the folder.
    s.initResult();
    EXPECT_EQ(s.infoCount + s.warningCount, 0);
    EXPECT_TRUE(s.outputFiles.empty());
    EXPECT_EQ(s.resolvedOutputFolder, "/out");
}

TEST(OptionProjectOptimizerOption, DefaultsAndValuesRoundTrip)
{
    // Fixes all fourteen names with their order and defaults; the two paths are written as empty
    // elements instead of being left out.
    EXPECT_EQ(rootChildren(writeRecord(KvProjectOptimizerOption())),
              (Pairs{{"combineCellMap", "1"}, {"adjustSafeSize", "1"}, {"keepSquare", "0"},
                     {"inputIsFolder", "0"}, {"procSubFolders", "0"}, {"fitToImage", "0"},
                     {"margeSameImage", "0"}, {"compressOneColor", "0"},
                     {"includeZeroAlpha", "0"}, {"limitSize", "4096"}, {"borderPadding", "4"},
                     {"shapePadding", "8"}, {"inputPath", ""}, {"outputPath", ""}}));
    KvProjectOptimizerOption s;
    // 3000 is not a power of two; it must come back as given, with no rounding on the way.
    s.limitSize = 3000;
    // Characters outside ASCII show that the path survives the encoding used for writing and
    // reading.
    s.inputPath = "/Users/名前/プロジェクト.kvpj";
    EXPECT_EQ(roundTrip(s), s);
}

TEST(OptionImportPsdOption, DefaultsAndMissingKeys)
{
    const auto written = rootChildren(writeRecord(ImportPsdOption()));
    // Stops the test on a wrong count, since the checks below index as far as position 20.
    ASSERT_EQ(written.size(), 21u);
    EXPECT_EQ(written[9], (std::pair<std::string, std::string>{"sortmode", "rectmax"}));
    // The spellings pading_shape and padding_innner are the stored keys themselves. Changing them
    // in the record would change the written form expected here.
    EXPECT_EQ(written[11], (std::pair<std::string, std::string>{"pading_shape", "2"}));
    EXPECT_EQ(written[12], (std::pair<std::string, std::string>{"padding_innner", "0"}));
    EXPECT_EQ(written[20], (std::pair<std::string, std::string>{"queryOverwriteFile", "1"}));

    ImportPsdOption s;
    // No add_priority element is read below, so the 3 must survive: in this record a missing key
    // keeps the current value.
    s.add_priority = 3;
    // The sort mode is taken as free text, so a word other than the default is kept and written
    // back unchanged.
    readRecord("<sortmode>diagonal</sortmode><pading_shape>6</pading_shape>", s);
    EXPECT_EQ(s.sortmode, "diagonal");
    EXPECT_EQ(s.pading_shape, 6);
    EXPECT_EQ(s.add_priority, 3);
    EXPECT_EQ(roundTrip(s), s);
}

// ---- defaults for new projects

TEST(OptionProjectSettings, NewRecordAllowsTheKindsOfEveryPlayer)
{
    // Construction alone fills both lists, with no call to an initialising method. The first and
    // last kinds are checked as well as the count, which ties down the order at both ends.
    KvProjectSettings s;
    ASSERT_EQ(s.availableAttributes.size(), 38u);
    EXPECT_EQ(s.availableAttributes.front(), KvAttributeKind::CELL);
    EXPECT_EQ(s.availableAttributes.back(), KvAttributeKind::TCHG);
    // These six kinds are left out of the default list, so a project has to add them explicitly.
    for (const KvAttributeKind k : {KvAttributeKind::FLPH, KvAttributeKind::FLPV,
                                    KvAttributeKind::VCOL, KvAttributeKind::ANCX,
                                    KvAttributeKind::ANCY, KvAttributeKind::IMGX})
        EXPECT_EQ(std::count(s.availableAttributes.begin(), s.availableAttributes.end(), k), 0);
    EXPECT_EQ(s.availableFeatures.size(), 10u);

    // The flag must be set before the call, which consults it while building the list. A null
    // filter is allowed and leaves the version rule as the only restriction.
    s.strictVer4 = true;
    s.initializeAvailableAttrs(nullptr);
    for (const KvAttributeKind k : s.availableAttributes)
        EXPECT_TRUE(KvAttributeConst::get(k)->v4Compatible) << KvToString(k);

    // A filter is asked about one kind at a time and decides by its return value.
    struct OnlyPositions : KvProjectSettings::AttrFilter {
        bool accept(KvAttributeKind k) override
        {
            return k == KvAttributeKind::POSX || k == KvAttributeKind::POSY;
        }
    } filter;
    // The list is rebuilt, not extended: only the two accepted kinds remain from the previous
    // call, with POSX ahead of POSY.
    s.initializeAvailableAttrs(&filter);
    EXPECT_EQ(s.availableAttributes,
              (std::deque<KvAttributeKind>{KvAttributeKind::POSX, KvAttributeKind::POSY}));
}

TEST(OptionProjectSettings, ReadsItsMembersAndKeepsEveryOtherElement)
{
    // Mixes members the record interprets, such as strictVer4, with elements it only carries
    // along. NOPE is no known kind and is dropped from the list, while POSX and HIDE keep their
    // order.
    const std::string stored =
        "<animeBaseDirectory>anime</animeBaseDirectory>"
        "<player>kvp_for_unity</player>"
        "<strictVer4>1</strictVer4>"
        "<availableAttributes><item>POSX</item><item>NOPE</item><item>HIDE</item>"
        "</availableAttributes>"
        "<cellTags><value><name>t</name><color>FF112233</color></value></cellTags>"
        "<renderingSettings><outputType>GIF</outputType></renderingSettings>";
    KvProjectSettings s;
    // Set to true so that the reset is visible: here a missing element puts the member to false
    // instead of keeping its earlier value, unlike the import record above.
    s.vertexAnimeFloat = true;
    readRecord(stored, s);
    EXPECT_TRUE(s.strictVer4);
    EXPECT_EQ(s.availableAttributes,
              (std::deque<KvAttributeKind>{KvAttributeKind::POSX, KvAttributeKind::HIDE}));
    // Absent: no features at all, and vertex offsets as integers.
    EXPECT_TRUE(s.availableFeatures.empty());
    EXPECT_FALSE(s.vertexAnimeFloat);

    // Writing must bring back the elements the record does not interpret, nested ones included, or
    // saving a project would lose them.
    const std::string text = writeRecord(s);
    for (const char* kept : {"<animeBaseDirectory>anime</animeBaseDirectory>",
                             "<player>kvp_for_unity</player>", "<color>FF112233</color>",
                             "<outputType>GIF</outputType>"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // A second pass must give an equal record, so the first one already reached a stable form.
    KvProjectSettings again;
    readRecord(text, again);
    EXPECT_EQ(again, s);
}

TEST(OptionProjectSettings, WritesItsMembersInTheStoredOrder)
{
    const std::vector<std::string> written =
        opttest::names(rootChildren(writeRecord(KvProjectSettings())));
    const std::vector<std::string> stored = {
        "strictVer4",          "dontUseMatrixForTransform",     "rootPartFunctionAsVer4",
        "interpolateColorBlendAsVer4", "interpolateVertexOffsetAsVer4", "restrictXYAsInteger",
        "availableAttributes", "availableFeatures",             "vertexAnimeFloat"};
    // The members the option store reads come in this order among all the others.
    auto at = written.begin();
    // Each search starts where the last one matched, so a name that occurs only earlier is not
    // found. Other elements may stand in between, which leaves room for members outside this list.
    for (const std::string& name : stored) {
        at = std::find(at, written.end(), name);
        ASSERT_NE(at, written.end()) << name;
    }
}

TEST(OptionHeldSettings, KeepEverythingTheyRead)
{
    // Includes an attribute, nested elements and an empty element, the details that a reader
    // keeping only names and text would lose.
    const std::string stored = "<fps>60</fps><canvasSize>640 480</canvasSize>"
                               "<bgSettings><value><imagePath a=\"1\">x.png</imagePath></value>"
                               "<value /></bgSettings>";
    KvHeldSettings held;
    readRecord(stored, held);
    // Counts top-level elements only: fps, canvasSize and bgSettings, with both value entries
    // inside the last.
    EXPECT_EQ(held.elements.nodes.size(), 3u);
    EXPECT_EQ(opttest::compact(opttest::body(held)), stored);
    KvTexPackSettings pack;
    readRecord("<maxSize>4096 4096</maxSize>", pack);
    EXPECT_EQ(roundTrip(pack), pack);
}

} // namespace
